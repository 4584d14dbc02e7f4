/*
 * ResetAll fills the whole table with DEFAULT, then overrides eight fixed cells.
 */
#include "world/L_ECONOMY.h"

#include <cstring>

const u8 L_ECONOMY_PREDEFINES[8][3] = {
    {10, 2, 5}, {19, 2, 3}, {12, 9, 2}, {16, 9, 3}, {15, 5, 3}, {2, 5, 4}, {10, 6, 4}, {19, 6, 2},
};

void L_ECONOMY::ResetAll() {
    memset(Value, DEFAULT, sizeof Value);
    // Entries are row, column, value: {10, 2, 5} sets Value[10][2] to 5.
    for (const u8 *cell : L_ECONOMY_PREDEFINES)
        Value[cell[0]][cell[1]] = cell[2];
}
