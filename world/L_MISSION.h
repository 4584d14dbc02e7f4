// The mission reader: a script of keywords that sets up a game on the world the game object
// has just built (players, map, houses, streets, fields, units, groups, wares, what may be
// built, the computer players' character and attack plans, alliances, goals), executed
// keyword by keyword in one pass. Scripts are members of the missions archive, stored
// scrambled with one key shared with the data kit.
#pragma once
#include "framework/QorTypes.h"
#include "world/ai/C_MILITARY_ATTACK_STRUCT.h"

// Keyword ids: the entry's position in L_MISSION_TOKEN_LIST, except 1 and 2, which swap.
enum eL_MISSION_TOKEN : u16 {
    L_MISSION_SET_HUMAN_PLAYER = 0,
    L_MISSION_SET_MAX_PLAYER = 1,
    L_MISSION_SET_CURR_PLAYER = 2,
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

class L_MISSION {
  public:
    u16 CurrentPlayer; // the player the player keywords apply to

    // The reader's state during one script.
    u16 LastHouse;                   // 0xFFFF none
    u16 LastGroup;                   // 0xFFFF none
    C_MILITARY_ATTACK_STRUCT Attack; // the attack plan being built
    u8 MultiplayerPosition[6];       // 0xFF
    u32 Multiplayer;                 // SET_MULTIPLAYER seen
    u32 IfDepth;
    u32 IfTrue; // IF levels whose condition held

    L_MISSION()
        : CurrentPlayer(0), LastHouse(0xFFFF), LastGroup(0xFFFF),
          Attack(), MultiplayerPosition{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, Multiplayer(0), IfDepth(0),
          IfTrue(0) {}

    // Current player 0; nothing is freed.
    void Clear() { CurrentPlayer = 0; }
    void Destruct() { Clear(); }
    // Clear; with flag 0 the script is run.
    u32 Construct(const char *name, u32 flag);
    // Loads, unscrambles and runs the script: 1, or 0 when it is missing or refused.
    u32 AccessOnFile(const char *name);
    // The first argument of the first SET_MAX_PLAYER, 0xFFFF without one or without file.
    u16 GetMaxPlayer(const char *name);
    // The keyword id of a label, 64 when unknown.
    u16 CheckToken(const char *label) const;
    // amount of a weapon ware into the player's first barracks: 1 when one was found.
    u32 AddWeapon(u8 player, u8 ware, u32 amount);
    // Every member of the group gets food 250.
    void SetGroupFood(u16 group);
    // Places a soldier group: its index or 0xFFFF.
    u16 SetGroup(u8 unitType, u8 player, u8 x, u8 y, u8 direction, u16 unitsPerLine, u16 count);
};
