/*
 * Converts the lobby's table between host order and its 403 stored bytes and checks tables peers
 * send. A read copies into a local, swaps it, checks the options and zeroes the name tails before
 * replacing the output, so a refused table leaves the output untouched.
 */
#include "game/net/Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT.h"

#include <cstring>

#include "framework/QorvanEndian.h"

Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT Z_MAIN_MULTIPLAYER_DATA;

namespace {

// The u32 fields of a slot.
const u32 SLOT_LONGS[] = {0, 4, 53, 57, 61};

} // namespace

void EndianConvert_Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT(Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT *table) {
    u8 *bytes = reinterpret_cast<u8 *>(table);
    for (u32 s = 0; s < Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT::SLOTS; s++) {
        // Slot s starts s × 66 bytes in; e.g. slot 2's UserId sits at 132 + 53 = 185.
        u8 *slot = bytes + s * sizeof(Z_MAIN_MULTIPLAYER_PLAYER_STRUCT);
        for (u32 offset : SLOT_LONGS)
            QorvanEndian::ConvertLongLSB(slot + offset);
    }
    // Map follows the six 66-byte slots, at 6 × 66 = 396.
    QorvanEndian::ConvertLongLSB(bytes + 396);
}

u8 Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT::GetPlayerFromID(u32 user) const {
    // Free slots have user id 0, so 0 must not match one.
    if (user == 0)
        return NO_SLOT;
    for (u8 s = 0; s < SLOTS; s++)
        if (Player[s].Used && Player[s].UserId == user)
            return s;
    return NO_SLOT;
}

void Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT::SetName(u32 slot, const char *name) {
    if (slot >= SLOTS)
        return;
    char *field = Player[slot].Name;
    memset(field, 0, sizeof Player[slot].Name);
    // At most 24 characters are copied; bytes 24..43 stay zero from the memset, so the name always
    // ends within its field.
    for (u32 i = 0; name && i < NAME_CHARACTERS && name[i]; i++)
        field[i] = name[i];
}

u32 Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT::UsedSlots() const {
    u32 n = 0;
    for (const Z_MAIN_MULTIPLAYER_PLAYER_STRUCT &p : Player)
        n += p.Used ? 1 : 0;
    return n;
}

u32 Z_MAIN_ReadMultiplayerTable(const u8 *bytes, u32 length, Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &out) {
    if (!bytes || length != sizeof(Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT))
        return 0;
    Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT table;
    memcpy(&table, bytes, sizeof table);
    EndianConvert_Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT(&table);
    if (table.WareOption > Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT::MAX_WARE_OPTION || table.RandomPositions > 1 ||
        table.MaxPlayers > Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT::SLOTS)
        return 0;
    const u32 tail = Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT::NAME_CHARACTERS;
    for (Z_MAIN_MULTIPLAYER_PLAYER_STRUCT &slot : table.Player)
        memset(slot.Name + tail, 0, sizeof slot.Name - tail);
    out = table;
    return 1;
}

void Z_MAIN_WriteMultiplayerTable(const Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &table, u8 *out) {
    // Swapping a copy leaves the caller's table in host order.
    Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT stored = table;
    EndianConvert_Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT(&stored);
    memcpy(out, &stored, sizeof stored);
}
