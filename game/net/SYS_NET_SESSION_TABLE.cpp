#include "game/net/SYS_NET_SESSION_TABLE.h"

#include <cstring>

static_assert(sizeof(Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT) == L_NET_SESSION::TABLE_SIZE,
              "the world reads the lobby table");

void SYS_NET_SESSION_TABLE::GetTable(u8 *out) {
    Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT stored = table;
    EndianConvert_Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT(&stored);
    memcpy(out, &stored, TABLE_SIZE);
}

u32 SYS_NET_SESSION_TABLE::SetTable(const u8 *bytes, u32 length) {
    if (!bytes || length != TABLE_SIZE)
        return 0;
    memcpy(&table, bytes, TABLE_SIZE);
    EndianConvert_Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT(&table);
    for (Z_MAIN_MULTIPLAYER_PLAYER_STRUCT &slot : table.Player)
        slot.Name[sizeof slot.Name - 1] = 0;
    return 1;
}

void SYS_NET_SESSION_TABLE::SetSlotUsed(u8 slot, u32 used) {
    if (slot < SLOTS)
        table.Player[slot].Used = used;
}

void SYS_NET_SESSION_TABLE::SetSlotHost(u8 slot, u32 host) {
    if (slot < SLOTS)
        table.Player[slot].Host = host;
}
