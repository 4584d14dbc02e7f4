// What the lobby's two source files share: its constants and its texts.
#pragma once
#include "framework/QorTypes.h"

// Lobby map numbers from here on stand for saved network games ("gamem%3.3d.sav" with the
// number map - 50).
constexpr u32 Z_MAIN_LOBBY_SAVED_GAME = 50;
// The version the sessions are created with and the menu shows.
constexpr const char *Z_MAIN_VERSION = "1.32Linux Demo";
// Slot texts of the menu library: a free seat, a closed one; a chat line about a player
// who was removed ("%s").
constexpr u16 TEXT_SLOT_FREE = 32;
constexpr u16 TEXT_SLOT_CLOSED = 33;
constexpr u16 TEXT_PLAYER_REMOVED = 36;

// The menu text with that id; "" when there is none.
const char *Z_MAIN_LobbyText(u16 id);
