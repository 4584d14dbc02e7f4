#include "world/L_UNIT_GENERAL_DESCRIPTION_STRUCT.h"

// trunc(9 sin(i x 0.0490873852109375)) written out, so that no maths library can make
// peers or machines differ.
const u16 L_UNIT_GENERAL_MOVEMENT_SINUS_TABLE[64] = {
    0, 0, 0, 1, 1, 2, 2, 3, 3, 3, 4, 4, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    9, 8, 8, 8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 7, 6, 6, 6, 6, 5, 5, 5, 4, 4, 3, 3, 3, 2, 2, 1, 1, 0, 0,
};

void L_UNIT_GENERAL_CREATE_SINUS_TABLE() {}
