// One palette colour: three bytes, red, green, blue (0..255 each).
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct GFX_RGB {
    u8 red;
    u8 green;
    u8 blue;
};
QOR_STORED_END
QOR_STORED_SIZE(GFX_RGB, 3);
