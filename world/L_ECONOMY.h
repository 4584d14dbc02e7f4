// A player's ware distribution (783 bytes inside the player record, single bytes): for
// each house type (row) and ware (column) the share that houses of that type receive when
// the player's wares are distributed. The economy page edits it through commands.
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct L_ECONOMY {
    u8 Value[29][27]; // house type x ware

    // Every cell 5, then the predefined cells.
    void ResetAll();
};
QOR_STORED_END
QOR_STORED_SIZE(L_ECONOMY, 783);
