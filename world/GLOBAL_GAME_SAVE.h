// A save game read whole and checked beside the running game before any of it is taken:
// the game object's image, the computer players, the world and the message section. Loading
// a saved game and starting a network game from the transferred save both read through it,
// so a file that fails any check, whoever sent it, changes nothing of the running game.
//
// The file, section by section (little-endian):
//   1 the game object's 8796-byte image (GLOBAL_GAME_DATA_STORED);
//   2 for each player record 0..7 whose computer flag is set, in order, its computer
//     player's save block (C_CENTRAL);
//   3 the world section (L_GLOBALS_SaveAll);
//   4 the message section (L_MESSAGE_SECTION);
// and nothing after it.
#pragma once
#include <string>

#include "world/GLOBAL_GAME_DATA_STORED.h"
#include "world/L_GLOBALS.h"
#include "world/L_MESSAGE_SECTION.h"

class C_CENTRAL;

class GLOBAL_GAME_SAVE {
  public:
    GLOBAL_GAME_DATA_STORED Image; // host order; its pointer slots 0
    C_CENTRAL *ComputerPlayer[8];  // by player, null for a player without the computer flag
    L_GLOBALS_WORLD World;
    L_MESSAGE_SECTION Messages;

    // Nothing held.
    GLOBAL_GAME_SAVE();
    // Frees the computer players and the world it still holds.
    ~GLOBAL_GAME_SAVE();
    GLOBAL_GAME_SAVE(const GLOBAL_GAME_SAVE &) = delete;
    GLOBAL_GAME_SAVE &operator=(const GLOBAL_GAME_SAVE &) = delete;

    // Writes the running game (GLOBAL_GAME_DATA and the world globals) as a save game, its
    // messages from the message pool: 1, or 0 when a section could not be had or written.
    static u32 Write(void *file, std::string *why);

    // Reads a whole save game from the open file (what this object held before is freed)
    // and checks it: every section by its own reader (sizes, counts, capacities, ranges and
    // indices), then everything together by the world check (tile words against the pools,
    // chains, members, way lists, orders and carriers, the game object against its computer
    // players) with the read game swapped in under the globals for the check and back out
    // after it. 1 accepted; 0 refused, Error() saying why. The running game is unchanged
    // either way.
    u32 Read(void *file);
    const std::string &Error() const { return error; }

    // Exchanges the game object's stored image and its computer players with GLOBAL_GAME_DATA's
    // and the world with the world globals (the map cursor, the connection and the package
    // payloads stay where they are).
    void Swap();
    // Frees what the object holds; an empty message section.
    void Release();

  private:
    std::string error;
    bool ReadSections(void *file);
    bool CheckWhole();
};
