// A player's ware distribution (783 bytes inside the player record, single bytes): for
// each house type (row) and ware (column) the share that houses of that type receive when
// the player's wares are distributed. The economy page edits it through commands.
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct L_ECONOMY {
    static constexpr u32 ROWS = 29;    // house types
    static constexpr u32 COLUMNS = 27; // wares
    static constexpr u8 DEFAULT = 5;

    u8 Value[29][27]; // house type x ware

    // Every cell 5, then the predefined cells.
    void ResetAll();
};
QOR_STORED_END
QOR_STORED_SIZE(L_ECONOMY, 783);

// The cells that differ from the default: row (house type), column (ware), value.
extern const u8 L_ECONOMY_PREDEFINES[8][3];
