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
    Z_MAIN_MULTIPLAYER_PLAYER_STRUCT Player[6];
    u32 Map;            // 0..49 a network map, 50 and above a saved network game
    u8 WareOption;      // 0..2
    u8 RandomPositions; // 0 or 1
    u8 MaxPlayers;      // of the chosen map
};
QOR_STORED_END
QOR_STORED_SIZE(Z_MAIN_MULTIPLAYER_PLAYER_STRUCT, 66);
QOR_STORED_OFFSET(Z_MAIN_MULTIPLAYER_PLAYER_STRUCT, Name, 8);
QOR_STORED_OFFSET(Z_MAIN_MULTIPLAYER_PLAYER_STRUCT, UserId, 53);
QOR_STORED_OFFSET(Z_MAIN_MULTIPLAYER_PLAYER_STRUCT, Position, 65);
QOR_STORED_SIZE(Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT, 403);
QOR_STORED_OFFSET(Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT, Map, 396);
QOR_STORED_OFFSET(Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT, MaxPlayers, 402);

// Little-endian stored bytes to host order and back (the same swap both ways).
void EndianConvert_Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT(Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT *table);
