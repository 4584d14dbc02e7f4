// The buildability flags of the tiles (byte 6 of the tile record).
#pragma once
#include "base/SYS_RECT.h"

// Recomputes the buildability flags of every tile in the rectangle (clipped to the map).
void L_WHATTOBUILD_Update(SYS_RECT rect);
