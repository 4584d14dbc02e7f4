#include "game/net/Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT.h"

#include "framework/QorvanEndian.h"

namespace {

// The u32 fields of a slot.
const u32 SLOT_LONGS[] = {0, 4, 53, 57, 61};

} // namespace

void EndianConvert_Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT(Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT *table) {
    u8 *bytes = reinterpret_cast<u8 *>(table);
    for (u32 s = 0; s < 6; s++) {
        u8 *slot = bytes + s * sizeof(Z_MAIN_MULTIPLAYER_PLAYER_STRUCT);
        for (u32 offset : SLOT_LONGS)
            QorvanEndian::ConvertLongLSB(slot + offset);
    }
    QorvanEndian::ConvertLongLSB(bytes + 396);
}
