// The lobby's table (403 bytes, packed, sent byte for byte between peers, little-endian;
// byte order by EndianConvert_Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT): six player slots and the
// game options. The host owns it and sends it whole; the game start and the in-game
// network read it afterwards (through SYS_NET_SESSION_TABLE). Held in host order in memory.
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct Z_MAIN_MULTIPLAYER_PLAYER_STRUCT {
    u32 Used;      // a player holds the slot
    u32 Host;      // the holder is the session host
    char Name[44]; // the holder's name (at most 24 characters), or the free or closed text
    u8 Slot;       // slot index 0..5
    u32 UserId;    // the network library's user id of the holder, 0 when free
    u32 Open;      // the slot exists on the chosen map and may be taken
    u32 Unused61;
    u8 Position; // start position, written by the host when random positions are on
};

struct Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT {
    static constexpr u32 SLOTS = 6;
    static constexpr u32 NAME_CHARACTERS = 24; // a name's characters; bytes 24..43 stay 0
    static constexpr u8 NO_SLOT = 0xFF;
    static constexpr u8 MAX_WARE_OPTION = 2;

    Z_MAIN_MULTIPLAYER_PLAYER_STRUCT Player[SLOTS];
    u32 Map;            // 0..49 a network map, 50 and above a saved network game
    u8 WareOption;      // 0..2
    u8 RandomPositions; // 0 or 1
    u8 MaxPlayers;      // of the chosen map, 0..6

    // The index of the used slot the user holds; NO_SLOT for none (or user 0).
    u8 GetPlayerFromID(u32 user) const;
    // All 44 name bytes of a slot zeroed, then at most 24 characters of name (null: none).
    void SetName(u32 slot, const char *name);
    // Slots in use.
    u32 UsedSlots() const;
};
QOR_STORED_END
QOR_STORED_SIZE(Z_MAIN_MULTIPLAYER_PLAYER_STRUCT, 66);
QOR_STORED_OFFSET(Z_MAIN_MULTIPLAYER_PLAYER_STRUCT, Name, 8);
QOR_STORED_OFFSET(Z_MAIN_MULTIPLAYER_PLAYER_STRUCT, Slot, 52);
QOR_STORED_OFFSET(Z_MAIN_MULTIPLAYER_PLAYER_STRUCT, UserId, 53);
QOR_STORED_OFFSET(Z_MAIN_MULTIPLAYER_PLAYER_STRUCT, Open, 57);
QOR_STORED_OFFSET(Z_MAIN_MULTIPLAYER_PLAYER_STRUCT, Position, 65);
QOR_STORED_SIZE(Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT, 403);
QOR_STORED_OFFSET(Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT, Map, 396);
QOR_STORED_OFFSET(Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT, WareOption, 400);
QOR_STORED_OFFSET(Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT, RandomPositions, 401);
QOR_STORED_OFFSET(Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT, MaxPlayers, 402);

// Little-endian stored bytes to host order and back (the same swap both ways).
void EndianConvert_Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT(Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT *table);

// A table as a peer sent it (outside input), checked whole: exactly 403 bytes, ware option
// at most 2, random positions 0 or 1, at most 6 maximum players. Each name's bytes 24..43
// are zeroed (an honest table has them 0 already), so every name ends within its field.
// 1 and `out` replaced (host order); 0 and `out` unchanged.
u32 Z_MAIN_ReadMultiplayerTable(const u8 *bytes, u32 length, Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &out);
// The table's 403 stored bytes.
void Z_MAIN_WriteMultiplayerTable(const Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &table, u8 *out);

// The lobby's table (the global the game start and the in-game network read).
extern Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT Z_MAIN_MULTIPLAYER_DATA;
