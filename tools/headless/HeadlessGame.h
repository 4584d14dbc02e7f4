// A game with no screen and no sound device: a mission of a data folder (the folder that
// holds data/, as the data kit writes it) loaded into the world and stepped tick by tick
// with the game object's own logic tick. The headless runner, its tests and the benchmark of
// the tick use it.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "framework/QorTypes.h"
#include "world/L_TALLY.h"

// Pairs (type, count) leave out the types with none.
struct HeadlessPlayer {
    u8 player;
    bool computer;
    u32 houses;                                   // finished
    u32 sites;                                    // under construction
    u32 soldiers;                                 // unit types 14..23
    std::vector<std::pair<u8, u32>> units;        // by unit type
    std::vector<std::pair<u8, u32>> wares;        // in the player's storehouses, by ware
    std::vector<std::pair<u8, u32>> housesByType; // finished, by house type
    std::vector<std::pair<u8, u32>> sitesByType;  // under construction, by house type
    u32 counts[L_TALLY_KINDS];                    // what happened since the start (L_TALLY)
    std::vector<std::pair<u8, u32>> produced;     // wares the player's houses made, by ware
};

class HeadlessGame {
  public:
    HeadlessGame() {}
    ~HeadlessGame() { Stop(); }
    HeadlessGame(const HeadlessGame &) = delete;
    HeadlessGame &operator=(const HeadlessGame &) = delete;

    // The data folder becomes the content folder; the language and both archives are read,
    // the world gets its ways into the missions archive, the game object builds a game in
    // mission mode and the script "data/mission/mission<n>.dat" fills it. false, with the
    // reason, when the data folder, a definition file, the missions archive or the mission
    // cannot be had (nothing is left running then).
    bool Start(const std::string &dataFolder, u32 mission, std::string &why);
    // The same with a script of the missions archive named in full ("data/mission/...").
    bool Start(const std::string &dataFolder, const std::string &script, std::string &why);
    // The same, but the game comes from the save game at savePath (any path) instead of a
    // script: false, with the loader's reason, when the file does not open or is refused.
    bool StartFromSave(const std::string &dataFolder, const std::string &savePath, std::string &why);
    // Writes the running game as a save game at savePath (any path; replaced only when the
    // whole save was written) and goes on as a game loaded from that file does: the world's
    // generator is seeded again with 666, as a load seeds it, so the game that goes on and a
    // game loaded from the file run alike. false, with the reason, when nothing was written
    // (the game then goes on untouched).
    bool Save(const std::string &savePath, std::string &why);
    // Hands a player of the running game to a computer player with the default character,
    // as a script's SET_AI_PLAYER and SET_AI_START_POSITION at the player's start (where
    // its first storehouse was placed) would, and lets its army take its first look around
    // as a mission's computer players do. A player that a computer plays already keeps its
    // own. false, with the reason, for a player not in the game.
    bool HandToComputer(u32 player, std::string &why);
    // One logic tick: 1 the game goes on, 2 won, 3 lost.
    u32 Tick();
    // Ends the game, frees the world and gives the content folder back.
    void Stop();
    bool Running() const { return running; }
    // Whether the reason of the last failed start or save was printed on the standard error
    // already (the game reports its own save and load failures there).
    bool ReasonPrinted() const { return printed; }

    u32 CurrentTick() const;
    // The game object's mission number (a loaded game's from its save).
    u32 Mission() const;
    std::string Hash() const;
    // Every player below the player count: its statistics record and what happened to it.
    std::vector<HeadlessPlayer> Statistics() const;

  private:
    bool running = false;
    bool printed = false;
    std::string savedContent; // the content folder before Start
    // The data folder as the content folder, its definitions, language and archives, and the
    // world's hooks: true, or false with why and nothing left running.
    bool Prepare(const std::string &dataFolder, std::string &why);
};
