// The unit record (unit pool element, 58 bytes; stored so in the unit pool image of save
// games, byte order by EndianConvert_L_UNIT). Type 0xFF marks a free record.
//
// Command data (bytes 34..44) by command byte:
//   0 waiting: u16 34 waiting counter
//   1 going: u8 34, 35 destination; u16 36 way list; u8 38 walking state; u8 39 evasion flags;
//     u8 40; u8 41 (a u16 at 41 in walking states 3 and 5); u8 42; u16 43 patience (state 2)
//   3 house door: u16 34 house; u32 36 entering (1) or leaving (0); u8 40, 41 door offsets
//   4, 6 attacking: u16 34 target house or unit; u16 36 pause counter
//   5 berserk: u16 34 steps left; u32 36 berserk flag
//   9 dying: u16 34 frames left
//   10 waiting in a house: u16 34 next visitor; u16 36 house; u16 38 timer
//   11 staying in a house: u16 34 house; u16 36 next inhabitant
// Type data (bytes 45..53) by unit type:
//   0 serf: u8 45 ware carried; u16 46 order
//   9 constructor: u8 45 phase; u8 46 counter; u16 47 marking, order or house; u8 49 target
//     height; u8 50 house type; u8 51 levelling steps left
//   1, 4, 10 outdoor workers: u32 45 job result; u16 49 work timer; u8 51 work direction
//   14..23 soldiers: u16 45 leader flag; u16 47 group; u8 49 food-message flag;
//     u32 50 food order pending
//
// The multi-byte fields inside the command and type data are read and written only through
// the typed accessors below, by record offset (CommandU16(36) is a going unit's way list).
//
// The operations of one unit are non-virtual members (L_UNIT.cpp); the record stays plain
// data. What a unit does on each tick is the unit pool's (L_UNIT_POOL).
#pragma once
#include "framework/QorStored.h"
#include "world/L_RECORD_FIELD.h"

struct L_UNIT_GROUP;

// The command byte: what the unit does.
enum eL_UNIT_COMMAND : u8 {
    L_UNIT_COMMAND_WAITING = 0,
    L_UNIT_COMMAND_GOING = 1,
    L_UNIT_COMMAND_RESET = 2,
    L_UNIT_COMMAND_HOUSE_DOOR = 3,
    L_UNIT_COMMAND_ATTACKING_HOUSE = 4,
    L_UNIT_COMMAND_BERSERK = 5,
    L_UNIT_COMMAND_FIGHTING = 6,
    L_UNIT_COMMAND_NONE = 7,
    L_UNIT_COMMAND_WORKING = 8,
    L_UNIT_COMMAND_DYING = 9,
    L_UNIT_COMMAND_IN_HOUSE = 10,
    L_UNIT_COMMAND_STAYING = 11,
};

QOR_STORED_BEGIN
struct L_UNIT {
    u8 Type; // unit type 0..34; 0xFF marks the record free
    u16 HitPoints;
    u8 Player;     // owner 0..7
    u32 Reserved4; // 0 for a new person; not read
    u8 X;          // tile the unit stands on
    u8 Y;
    u8 Direction;       // 0..7, clockwise from north
    u8 TargetDirection; // direction being turned to; 255 none
    u16 LastSprite;     // body sprite last drawn; 0xFFFF for a new unit
    u16 AnimCounter;
    u8 Food;           // 150 for a new person; 0 starving
    u16 MindTimer;     // ticks the mind lasts
    u8 Mind;           // thought shown above the unit; 255 none
    u16 Home;          // house-pool index, 0xFFFF none
    u16 Speed;         // step units per tick of the current step
    u16 StepRemaining; // 256 at the start of a tile step, 0 standing
    s16 OffsetX;       // pixel offset from the new tile to where the step started
    s16 OffsetY;
    u32 SwapFlag;       // 1 after a step that swapped places with another unit
    u8 CommandData[11]; // by command, see above
    u8 TypeData[9];     // by unit type, see above
    u8 Command;
    u8 Mode;
    u8 Action;        // row of the type's animation table being played, 255 none
    u8 WalkingAction; // 255 default

    static constexpr u32 COMMAND_DATA = 34; // record offset of CommandData
    static constexpr u32 TYPE_DATA = 45;    // record offset of TypeData
    static constexpr u16 NONE = 0xFFFF;     // no index
    static constexpr u8 NO_DIRECTION = 255;

    // Record offsets of the fields inside the command data, by command.
    static constexpr u32 WAIT_COUNTER = 34;  // 0 waiting: u16 ticks idle
    static constexpr u32 GO_DEST_X = 34;     // 1 going: u8 destination
    static constexpr u32 GO_DEST_Y = 35;     //
    static constexpr u32 GO_WAYLIST = 36;    //   u16 way list, 0xFFFF none
    static constexpr u32 GO_STATE = 38;      //   u8 walking state (eL_UNIT_WALKING_STATE)
    static constexpr u32 GO_FLAGS = 39;      //   u8 evasion flags (L_UNIT_EVADED_*)
    static constexpr u32 GO_WAIT = 40;       //   state 1: u8 ticks still to wait
    static constexpr u32 GO_RETRY = 41;      //   state 1: u8 retries
    static constexpr u32 GO_BLOCKED = 40;    //   state 2: u8 direction first blocked, 255 none
    static constexpr u32 GO_SIDE = 41;       //   state 2: u8 side direction, 255 none
    static constexpr u32 GO_BACK = 42;       //   state 2: u8 direction back, 255 not aside
    static constexpr u32 GO_PATIENCE = 43;   //   state 2: u16 ticks spent evading
    static constexpr u32 GO_NEXT = 40;       //   states 3, 5: u8 direction to take next
    static constexpr u32 GO_SPARE = 41;      //   states 3, 5: u16 set, not read
    static constexpr u32 DOOR_HOUSE = 34;    // 3 house door: u16 house
    static constexpr u32 DOOR_ENTERING = 36; //   u32 1 entering, 0 leaving
    static constexpr u32 DOOR_Y_OFFSET = 40; //   u8
    static constexpr u32 DOOR_X_OFFSET = 41; //   u8 door x pixel offset - 20
    static constexpr u32 TARGET = 34;        // 4, 6 attacking: u16 house or unit
    static constexpr u32 PAUSE = 36;         //   u16 ticks
    static constexpr u32 BERSERK_STEPS = 34; // 5 berserk: u16 steps left
    static constexpr u32 BERSERK_FLAG = 36;  //   u32 1 while running with the bonus
    static constexpr u32 DYING_FRAMES = 34;  // 9 dying: u16 frames left
    static constexpr u32 VISITOR_NEXT = 34;  // 10 in a house: u16 next visitor
    static constexpr u32 VISITOR_HOUSE = 36; //   u16 house
    static constexpr u32 VISITOR_TIMER = 38; //   u16 ticks
    static constexpr u32 STAYING_HOUSE = 34; // 11 staying: u16 house
    static constexpr u32 STAYING_NEXT = 36;  //   u16 next inhabitant
    static constexpr u32 STAYING_SPARE = 38; //   u16 0
    // Record offsets of the fields inside the type data, by unit type.
    static constexpr u32 SERF_WARE = 45;       // 0 serf: u8 ware carried, 255 none
    static constexpr u32 SERF_ORDER = 46;      //   u16 order
    static constexpr u32 BUILDER_PHASE = 45;   // 9 constructor: u8 phase
    static constexpr u32 BUILDER_COUNTER = 46; //   u8
    static constexpr u32 BUILDER_WORD = 47;    //   u16 marking, order or house
    static constexpr u32 BUILDER_HEIGHT = 49;  //   u8 target height
    static constexpr u32 BUILDER_HOUSE_TYPE = 50;
    static constexpr u32 BUILDER_LEVELLING = 51;    // u8 steps left, 255 none
    static constexpr u32 OUTDOOR_RESULT = 45;       // 1, 4, 10: u32 1 something was produced
    static constexpr u32 OUTDOOR_TIMER = 49;        //   u16
    static constexpr u32 OUTDOOR_DIRECTION = 51;    // u8 work direction, 255 none
    static constexpr u32 SOLDIER_LEADER = 45;       // 14..23: u16 1 for the group's leader
    static constexpr u32 SOLDIER_GROUP = 47;        //   u16 group
    static constexpr u32 SOLDIER_FOOD_MESSAGE = 49; // u8
    static constexpr u32 SOLDIER_FOOD_PENDING = 50; // u32 a food order is on its way

    // What the type is.
    bool IsPerson() const { return Type < 24; }
    bool IsAnimal() const { return Type >= 24 && Type < 35; }
    bool IsSoldier() const { return Type >= 14 && Type <= 23; }
    // Soldiers that fight with their hands (all but the two ranged types 17 and 18).
    bool IsMeleeSoldier() const { return IsSoldier() && Type != 17 && Type != 18; }
    // The way list of a going unit, 0xFFFF none (or not going).
    u16 GetWaylist() const { return Command == 1 ? CommandU16(GO_WAYLIST) : NONE; }
    // Frees the way list of a going unit (the word becomes 0xFFFF).
    void FreeWaylist();

    // Typed access to the command data (record offsets 34..44) and type data (45..53).
    u8 CommandU8(u32 at) const { return Cmd<u8>(at); }
    u16 CommandU16(u32 at) const { return Cmd<u16>(at); }
    u32 CommandU32(u32 at) const { return Cmd<u32>(at); }
    void SetCommandU8(u32 at, u8 v) { SetCmd<u8>(at, v); }
    void SetCommandU16(u32 at, u16 v) { SetCmd<u16>(at, v); }
    void SetCommandU32(u32 at, u32 v) { SetCmd<u32>(at, v); }
    u8 TypeU8(u32 at) const { return Typ<u8>(at); }
    u16 TypeU16(u32 at) const { return Typ<u16>(at); }
    u32 TypeU32(u32 at) const { return Typ<u32>(at); }
    void SetTypeU8(u32 at, u8 v) { SetTyp<u8>(at, v); }
    void SetTypeU16(u32 at, u16 v) { SetTyp<u16>(at, v); }
    void SetTypeU32(u32 at, u32 v) { SetTyp<u32>(at, v); }

    // --- operations of one unit (L_UNIT.cpp) ---
    void ResetHitPoints();
    // One tick of a step: animation counter + 1, step remaining - speed (at least 0).
    void WorkOnMoving();
    // The command data for the current command; the type data for the type.
    void InitCommandData();
    void InitMiscData();
    // A way to (x, y): 1 set out, 0 none found (the unit unchanged).
    u32 Goto(u8 x, u8 y, u32 targetCheck, u32 roadFlag);
    u32 GotoHouse(u16 house);
    u32 GotoHouseDirectly(u16 house);
    // Walking state 1 (waiting in front of a blocked tile) for ticks, facing direction.
    void InitWaiting(u8 direction, u8 ticks);
    // One step of turning: 1 when the unit faces its target direction.
    u32 WorkOnRotation();
    u32 TurnToDir(u8 direction);
    u32 StartConstructing(u8 x, u8 y, u8 houseType);
    u32 StartStreetConstructing(u8 x, u8 y);
    void ChangeType(u8 type);
    // A serf at a house does its ware order there.
    void WorkOnOrder(u16 house);
    u32 CanBeChased() const;
    void ResetToNothing();
    void ReleaseStreetOrder();
    void StartEating(u8 ware);
    // A walking serf completes its order on the spot: 1 done.
    u32 CheckForDirectOrdering();
    void SetMode(u8 mode) { Mode = mode; }
    void SetCommand(u8 command) { Command = command; }
    void SetMind(u8 mind, u16 ticks) {
        Mind = mind;
        MindTimer = ticks;
    }
    u32 TryToGoEating();
    u32 SendBackToHome();
    u32 SendBackToHomeDirectly();
    u32 TryToSendToOrderer();
    void WorkOnMind();
    // The soldier's group record; null when the unit is no soldier or its group word names no
    // group in use.
    L_UNIT_GROUP *GetPtrToGroup() const;
    // Soldier class 0..3, 255 for other types.
    u8 GetSoldierType() const;
    // The nearest walkable tile around (x, y) in rings of side 2..10: 1 with (x, y) set.
    u32 SearchNextFreePosition(u8 &x, u8 &y) const;
    u32 SearchNewWayToDestination();
    // 1 when the given player may attack this unit.
    u32 CanAttackUnit(u8 player) const;
    // The first neighbour unit this unit may attack, 0xFFFF none.
    u16 CheckForEnemyUnits() const;
    u32 AttackEnemy(u16 unit);
    u32 AttackHouse(u16 house, u8 direction);
    // Ranged soldiers: the same without turning.
    u32 AttackHouse(u16 house);
    void StartDying();

  private:
    template <typename T> T Cmd(u32 at) const {
        return L_RECORD_Get<T>(CommandData, at, COMMAND_DATA, sizeof(CommandData));
    }
    template <typename T> void SetCmd(u32 at, T v) {
        L_RECORD_Put<T>(CommandData, at, COMMAND_DATA, sizeof(CommandData), v);
    }
    template <typename T> T Typ(u32 at) const {
        return L_RECORD_Get<T>(TypeData, at, TYPE_DATA, sizeof(TypeData));
    }
    template <typename T> void SetTyp(u32 at, T v) {
        L_RECORD_Put<T>(TypeData, at, TYPE_DATA, sizeof(TypeData), v);
    }
};
QOR_STORED_END
QOR_STORED_SIZE(L_UNIT, 58);
QOR_STORED_OFFSET(L_UNIT, Reserved4, 4);
QOR_STORED_OFFSET(L_UNIT, LastSprite, 12);
QOR_STORED_OFFSET(L_UNIT, MindTimer, 17);
QOR_STORED_OFFSET(L_UNIT, Home, 20);
QOR_STORED_OFFSET(L_UNIT, OffsetY, 28);
QOR_STORED_OFFSET(L_UNIT, SwapFlag, 30);
QOR_STORED_OFFSET(L_UNIT, CommandData, 34);
QOR_STORED_OFFSET(L_UNIT, TypeData, 45);
QOR_STORED_OFFSET(L_UNIT, Command, 54);
QOR_STORED_OFFSET(L_UNIT, WalkingAction, 57);

// The unit pool's slot callbacks: in use while the type is not 0xFF.
u32 L_UNIT_InUse(const void *record);
void L_UNIT_ClearUse(void *record);

// Walking states of a going unit (command data byte 38).
enum eL_UNIT_WALKING_STATE : u8 {
    L_UNIT_WALKING = 0,      // along the way list
    L_UNIT_BLOCKED = 1,      // waiting in front of a blocked tile
    L_UNIT_AVOIDING = 2,     // stepping aside and back
    L_UNIT_GOING_AROUND = 3, // stepped beside the blocked tile, turning to rejoin
    L_UNIT_GOING_BESIDE = 5, // a diagonal step split into two straight ones
};

// Evasion flags (command data byte 39): each move once per blocked episode.
constexpr u8 L_UNIT_EVADED_BESIDE = 0x02;
constexpr u8 L_UNIT_EVADED_SWAPPED = 0x04;
constexpr u8 L_UNIT_EVADED_SEARCHED = 0x08;
constexpr u8 L_UNIT_EVADED_AROUND = 0x10;

// Directions 0..7 clockwise from north: the step in x and y.
extern const s8 L_UNIT_DX[8];
extern const s8 L_UNIT_DY[8];
// The walk/build flag bit of a tile that allows the diagonal step in a direction from it
// (0 for the straight directions).
extern const u8 L_UNIT_DIAGONAL_BIT[8];
// Where a unit looks for enemies: straight neighbours before diagonal ones.
extern const u8 L_UNIT_ATTACK_DIRECTION_SEQUENCE[8];

// The tile one step in direction d from (x, y), as the map cursor steps: within columns
// 0..width - 2 and rows 0..height - 2 of the world's map. false, and nothing set, at the
// map's edge or for a direction above 7.
bool L_UNIT_Neighbour(u8 x, u8 y, u8 d, u8 &nx, u8 &ny);
// 1 when a unit on (x, y) may step diagonally in direction d (always for a straight one).
bool L_UNIT_DiagonalAllowed(u8 x, u8 y, u8 d);
// The direction from (x, y) towards (tx, ty) by the signs of the differences.
u8 L_UNIT_DirectionTo(u8 x, u8 y, u8 tx, u8 ty);
// 1 when the two tiles touch (not the same tile).
bool L_UNIT_IsNeighbour(u8 x, u8 y, u8 tx, u8 ty);

struct L_HOUSE;
struct L_ORDER;
struct L_MARKING;
// The record an index held by a unit names, checked before it is followed (records come
// from save games too): null when the pool is missing or the record is free.
L_UNIT *L_UNIT_CheckedUnit(u16 index);
L_HOUSE *L_UNIT_CheckedHouse(u16 index);
L_ORDER *L_UNIT_CheckedOrder(u16 index);
L_MARKING *L_UNIT_CheckedMarking(u16 index);
