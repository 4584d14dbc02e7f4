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

// Why a client leaves the lobby or the transfer (its status line on the connection screen).
constexpr const char *Z_MAIN_WHY_LOST = "The connection to the host was lost.";
constexpr const char *Z_MAIN_WHY_REMOVED = "You were removed from the game.";
constexpr const char *Z_MAIN_WHY_CLOSED = "The host has closed the game.";
constexpr const char *Z_MAIN_WHY_HOST_LEFT = "The host has left the game.";
constexpr const char *Z_MAIN_WHY_STARTED = "The game has started without you.";

// What waits for the end of a frame's message work (Z_MAIN_DESKTOP::LobbyPending): however
// many messages asked for it, each widget is refreshed once (the table waits as
// Z_MAIN_DESKTOP::TableOwed).
enum : u8 {
    Z_MAIN_LOBBY_PENDING_PLAYERS = 2,
    Z_MAIN_LOBBY_PENDING_MAP = 4,
    Z_MAIN_LOBBY_PENDING_PARAMETERS = 8,
    Z_MAIN_LOBBY_PENDING_START = 16,
};

// The host sends its table to everybody at most this often (ms): however often the users'
// messages change it (a seat taken and left again each frame), each player's link carries a
// few tables a second, the latest within this time.
constexpr u32 Z_MAIN_LOBBY_TABLE_GAP_MS = 250;

// The menu text with that id; "" when there is none.
const char *Z_MAIN_LobbyText(u16 id);

// The window's events while a peer waits inside a call (the host's start and transfer waits).
void Z_MAIN_PumpWindow();

// The saved-game transfer: the save goes in chunks of 4000 bytes, the last one holding the
// rest. A save is at least the game object's image and at most 64 MiB.
constexpr u32 Z_MAIN_TRANSFER_CHUNK = 4000;
constexpr u32 Z_MAIN_TRANSFER_MIN_SIZE = 8796;
constexpr u32 Z_MAIN_TRANSFER_MAX_SIZE = 64u << 20;
// How long a wait of the lobby goes without any answer before it gives up on the silent.
constexpr u32 Z_MAIN_LOBBY_WAIT_MS = 30000;
// The number of chunks of a save of that size (its size / 4000 rounded up).
u16 Z_MAIN_TransferChunkCount(u32 size);
// The length of chunk index of a save of that size: 4000, the rest for the last; 0 past it.
u32 Z_MAIN_TransferChunkLength(u32 size, u32 index);

// The transfer's save in the storage folder ("temp.sav"), removed once the game is built
// from it: a later start never finds an old one. true when none is left.
bool Z_MAIN_RemoveTransferredSave();

struct Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT;
// The game object's image at the start of a save (8796 bytes, in the file's byte order): each
// player 0..5 that is active while the table's seat of the same number is not used becomes
// inactive. The image is converted by its byte-order map into a stored record, changed there
// and converted back.
void Z_MAIN_MarkEmptySeatsInactive(u8 *image, const Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &table);
