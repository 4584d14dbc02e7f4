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
    // The soldier's group record (no check).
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
