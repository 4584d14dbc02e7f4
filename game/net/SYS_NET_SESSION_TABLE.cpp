/*
 * Presents the lobby's global table to the world; whole-table reads and writes go through the
 * stored-byte conversion, and slot setters ignore slots of SLOTS or more.
 */
#include "game/net/SYS_NET_SESSION_TABLE.h"

// GetTable writes exactly this many bytes into the world's buffer.
static_assert(sizeof(Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT) == L_NET_SESSION::TABLE_SIZE,
              "the world reads the lobby table");

SYS_NET_SESSION_TABLE Z_MAIN_SESSION_TABLE(Z_MAIN_MULTIPLAYER_DATA);

void SYS_NET_SESSION_TABLE::GetTable(u8 *out) { Z_MAIN_WriteMultiplayerTable(table, out); }

u32 SYS_NET_SESSION_TABLE::SetTable(const u8 *bytes, u32 length) {
    return Z_MAIN_ReadMultiplayerTable(bytes, length, table);
}

void SYS_NET_SESSION_TABLE::SetSlotUsed(u8 slot, u32 used) {
    if (slot < SLOTS)
        table.Player[slot].Used = used;
}

void SYS_NET_SESSION_TABLE::SetSlotHost(u8 slot, u32 host) {
    if (slot < SLOTS)
        table.Player[slot].Host = host;
}
