#include "world/L_UNIT_GENERAL_DESCRIPTION_STRUCT.h"

#include <cmath>

u16 L_UNIT_GENERAL_MOVEMENT_SINUS_TABLE[64];

void L_UNIT_GENERAL_CREATE_SINUS_TABLE() {
    for (int i = 0; i < 64; i++)
        L_UNIT_GENERAL_MOVEMENT_SINUS_TABLE[i] =
            static_cast<u16>(std::trunc(9.0 * std::sin(i * 0.0490873852109375)));
}
