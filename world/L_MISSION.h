// The mission reader: a script of keywords that sets up a game on the world the game object
// has just built (players, map, houses, streets, fields, units, groups, wares, what may be
// built, the computer players' character and attack plans, alliances, goals), executed
// keyword by keyword in one pass. Scripts are members of the missions archive, stored
// scrambled with one key shared with the data kit (L_MISSION_SCRAMBLE_KEY).
//
// Syntax after unscrambling: a keyword is '!' and a label (letters, digits, '_' and ':'),
// matched exactly against L_MISSION_TOKEN_LIST; its numbers follow, each found by skipping
// to the next digit or '-'; a file name is a label in which '.' and '\' count too. Text
// outside keywords is ignored. "!IF <condition>" ... "!ENDIF" nest; the conditions are
// VALID_PLAYER, MEDIUM_WARES and MANY_WARES.
//
// A script is outside input. Every number of a keyword is checked against its range (tile
// positions against the map, players 0..7, house types 0..28, unit types 0..34, wares
// 0..26, slots and indexes against their tables) and a keyword with one out of range is
// ignored as a whole; so are the player keywords while the current player is none (after
// SET_CURR_PLAYER found no seat) and the keywords that write a computer player's records
// while the current player has none. A script that names a map that cannot be read is
// refused before anything of it runs.
#pragma once
#include <string>

#include "framework/QorTypes.h"
#include "world/ai/C_MILITARY_ATTACK_STRUCT.h"

// Every byte of a stored script is combined with this key by exclusive-or. The data kit
// writes its scripts with the same key.
constexpr u8 L_MISSION_SCRAMBLE_KEY = 0xA7;
// Scrambles or unscrambles (the same operation) n bytes in place.
void L_MISSION_Scramble(u8 *bytes, u32 n);

// Keyword ids: the entry's position in L_MISSION_TOKEN_LIST, except 1 and 2, which swap.
enum eL_MISSION_TOKEN : u16 {
    L_MISSION_SET_HUMAN_PLAYER = 0,
    L_MISSION_SET_MAX_PLAYER = 1,
    L_MISSION_SET_CURR_PLAYER = 2,
    L_MISSION_SET_AI_PLAYER = 3,
    L_MISSION_SET_MAP_COLOR = 4,
    L_MISSION_SET_NEW_REMAP = 5,
    L_MISSION_SET_TACTIC = 6,
    L_MISSION_SET_STOCK = 7,
    L_MISSION_SET_HOUSE = 8,
    L_MISSION_SET_HOUSE_DAMAGE = 9,
    L_MISSION_SET_FIELD = 10,
    L_MISSION_SET_WINEFIELD = 11,
    L_MISSION_SET_STREET = 12,
    L_MISSION_SET_UNIT = 13,
    L_MISSION_SET_UNIT_BY_STOCK = 14,
    L_MISSION_SET_GROUP = 15,
    L_MISSION_SET_GROUP_FOOD = 16,
    L_MISSION_SEND_GROUP = 17,
    L_MISSION_ATTACK_POSITION = 18,
    L_MISSION_RELEASE_ALL_HOUSES = 19,
    L_MISSION_RELEASE_HOUSE = 20,
    L_MISSION_BLOCK_HOUSE = 21,
    L_MISSION_SET_MAP = 22,
    L_MISSION_CLEAR_UP = 23,
    L_MISSION_CENTER_SCREEN = 24,
    L_MISSION_ADD_WARE = 25,
    L_MISSION_ADD_WARE_TO_SECOND = 26,
    L_MISSION_ADD_WARE_TO_ALL = 27,
    L_MISSION_ADD_WEAPON = 28,
    L_MISSION_SET_AI_START_POSITION = 29,
    L_MISSION_SET_AI_DEFENSE = 30,
    L_MISSION_SET_AI_NO_BUILD = 31,
    L_MISSION_SET_AI_CHARACTER = 32,
    L_MISSION_TOWN_DEFENSE = 33,
    L_MISSION_RECRUTS = 34,
    L_MISSION_CONSTRUCTORS = 35,
    L_MISSION_WORKER_FACTOR = 36,
    L_MISSION_ATTACK_FACTOR = 37,
    L_MISSION_TROUP_PARAM = 38,
    L_MISSION_RECRUT_COUNT = 39,
    L_MISSION_SET_AI_ATTACK = 40,
    L_MISSION_TARGET = 41,
    L_MISSION_TYPE = 42,
    L_MISSION_TOTAL_AMOUNT = 43,
    L_MISSION_TROUP_AMOUNT = 44,
    L_MISSION_REMOVE = 45,
    L_MISSION_MISC = 46,
    L_MISSION_RANGE = 47,
    L_MISSION_COUNTER = 48,
    L_MISSION_POSITION = 49,
    L_MISSION_COPY_AI_ATTACK = 50,
    L_MISSION_ADD_ATTACK_MAIN_POS = 51,
    L_MISSION_ADD_ATTACK_SUB_POS = 52,
    L_MISSION_ENABLE_PLAYER = 53,
    L_MISSION_ADD_GOAL = 54,
    L_MISSION_ADD_LOST_GOAL = 55,
    L_MISSION_SET_MULTIPLAYER = 56,
    L_MISSION_DISTRIBUTE_MULTIPLAYER_POSITIONS = 57,
    L_MISSION_SET_ALLIANCE = 58,
    L_MISSION_MEDIUM_WARES = 59,
    L_MISSION_MANY_WARES = 60,
    L_MISSION_VALID_PLAYER = 61,
    L_MISSION_IF = 62,
    L_MISSION_ENDIF = 63,
    L_MISSION_END = 64, // unknown labels
};

struct L_MISSION_TOKEN {
    u16 Id;
    char Name[200];
};
// 65 entries, searched in order until the entry whose id is 64.
extern const L_MISSION_TOKEN L_MISSION_TOKEN_LIST[65];

class PARSER;

class L_MISSION {
  public:
    static constexpr u16 NONE = 0xFFFF;
    static constexpr u16 ATTACK_RANGE = 200; // range of an attack plan until the script sets one

    u16 CurrentPlayer; // the player the player keywords apply to; 0xFFFF none

    // The reader's state during one script.
    u16 LastHouse;                   // 0xFFFF none
    u16 LastGroup;                   // 0xFFFF none
    C_MILITARY_ATTACK_STRUCT Attack; // the attack plan being built
    u8 MultiplayerPosition[6];       // per lobby slot, 0xFF not in use
    u32 Multiplayer;                 // SET_MULTIPLAYER seen
    s32 IfDepth;
    s32 IfTrue; // IF levels whose condition held; below the depth, keywords are skipped

    L_MISSION() { ResetReader(); }

    // Current player 0; nothing is freed.
    void Clear() { CurrentPlayer = 0; }
    void Destruct() { Clear(); }
    // Clear; with flag 0 the script is run: AccessOnFile's result, else 0.
    u32 Construct(const char *name, u32 flag);
    // Loads, unscrambles and runs the script: 1, or 0 when it is missing or names a map that
    // cannot be read (then nothing of it has run; Error() says why).
    u32 AccessOnFile(const char *name);
    // The first argument of the first SET_MAX_PLAYER anywhere in the text (also inside an IF
    // block whose condition would fail), held to 1..8; 0xFFFF without one or without file.
    u16 GetMaxPlayer(const char *name);
    // The keyword id of a label, 64 when unknown.
    u16 CheckToken(const char *label) const;
    // amount of a military ware (16..26) into the player's first barracks, each counter
    // held to 255: 1 when a barracks was found.
    u32 AddWeapon(u8 player, u8 ware, u32 amount);
    // Every member of the group gets food 250.
    void SetGroupFood(u16 group);
    // Places a soldier group of count soldiers, per line to a line, its first line centred
    // on (x, y) facing the direction: the group's index, or 0xFFFF when the leader cannot be
    // placed. Places for the others that are taken are replaced by a bounded walk of the
    // stepping cursor to free ground; placing stops when that walk finds none or the unit
    // pool is full.
    u16 SetGroup(u8 unitType, u8 player, u8 x, u8 y, u8 direction, u16 unitsPerLine, u16 count);

    // Why the last AccessOnFile refused its script; "" after a run.
    const std::string &Error() const { return LastError; }

  private:
    // The number arguments of the keyword being run. A number the text no longer holds keeps
    // what an earlier keyword left in its place.
    s32 Arg[8];
    std::string LastError;

    void ResetReader();
    // The script's bytes, unscrambled, as a block of the framework's allocator; null when
    // missing.
    u8 *LoadScript(const char *name, u32 &size);
    // Reads n numbers into Arg[0..n-1].
    void ReadArgs(PARSER &parser, u32 n);
    // 1 when every map the script names can be read.
    u32 CheckMaps(PARSER &parser, std::string &bad);
    // Runs one keyword (not IF or ENDIF); 0 stops the script (a map could not be had).
    u32 Execute(u16 id, PARSER &parser);
    void ExecuteAI(u16 id, PARSER &parser);
    void ExecuteGoal(u16 id, PARSER &parser);
    void DistributePositions();
    // The current player as a player index, or 8 when there is none.
    u8 Current() const { return CurrentPlayer < 8 ? static_cast<u8>(CurrentPlayer) : 8; }
};
