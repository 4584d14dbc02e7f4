// A unit group (group pool element, 192 bytes; stored so in save games, byte order by
// EndianConvert_L_UNIT_GROUP). Soldier class 0xFF marks a free record.
//
// The operations of one group are non-virtual members (L_UNIT_GROUP.cpp); the record stays
// plain data. Commands are only noted (SetNewCommand) and carried out when the group pool
// gives the group its turn (WorkOnGroup).
#pragma once
#include "framework/QorStored.h"
#include "world/L_RECORD_FIELD.h"

QOR_STORED_BEGIN
struct L_UNIT_GROUP {
    u8 Player;
    u8 SoldierClass;  // 0..3; 0xFF marks the record free
    u16 Leader;       // unit index of the leader
    u8 Direction;     // the formation's facing
    u8 TurnTarget;    // direction being turned to, 255 none
    u16 UnitsPerLine; // 1..count
    u16 Count;        // members
    u16 Members[80];  // unit indices from the start, 0xFFFF after the last
    u8 Command;
    u8 NewCommand; // 13 none
    u8 AnchorX;
    u8 AnchorY;
    // By command: 0 u8 target x, y, direction; 2, 3 u16 target unit or house; 10 u16 line
    // being sent, u16 delay; 13 u32 formation found complete; otherwise four bytes.
    u8 CommandState[4];
    u32 Param[3]; // parameters of the new command
    u16 OwnIndex; // the group's pool index

    static constexpr u32 MAX_MEMBERS = 80;
    static constexpr u16 NONE = 0xFFFF;
    static constexpr u32 COMMAND_STATE = 174; // record offset of CommandState
    // Record offsets of the fields inside the command state, by command.
    static constexpr u32 SEND_X = 174;      // 0 sending: u8 target
    static constexpr u32 SEND_Y = 175;      //
    static constexpr u32 SEND_DIR = 176;    //   u8 direction to face at the end, 255 keep
    static constexpr u32 TARGET = 174;      // 2, 3 attacking: u16 unit or house
    static constexpr u32 STORM_LINE = 174;  // 10 berserk: u16 line being sent
    static constexpr u32 STORM_DELAY = 176; //   u16 group turns until the next line runs
    static constexpr u32 FORMED = 174;      // 13 idle: u32 1 once the formation was complete

    // Typed access to the command state (record offsets 174..177).
    u8 StateU8(u32 at) const { return L_RECORD_Get<u8>(CommandState, at, COMMAND_STATE, 4); }
    u16 StateU16(u32 at) const { return L_RECORD_Get<u16>(CommandState, at, COMMAND_STATE, 4); }
    u32 StateU32(u32 at) const { return L_RECORD_Get<u32>(CommandState, at, COMMAND_STATE, 4); }
    void SetStateU8(u32 at, u8 v) { L_RECORD_Put<u8>(CommandState, at, COMMAND_STATE, 4, v); }
    void SetStateU16(u32 at, u16 v) { L_RECORD_Put<u16>(CommandState, at, COMMAND_STATE, 4, v); }
    void SetStateU32(u32 at, u32 v) { L_RECORD_Put<u32>(CommandState, at, COMMAND_STATE, 4, v); }

    // Command notes: each stores the new command and its parameters; 1.
    u32 SetNewCommand(u8 command, u32 p0, u32 p1, u32 p2);
    u32 CommandSendTo(u8 x, u8 y, u8 direction);
    u32 CommandAttack(u8 x, u8 y);
    u32 CommandStop();
    u32 CommandTurnRight();
    u32 CommandTurnLeft();
    u32 CommandHalve();
    u32 CommandBerserk();
    u32 CommandOrderFood();
    u32 CommandAddLine();
    u32 AddLine();
    u32 CommandSubLine();
    u32 SubLine();
    // Done at once: 1 when both groups are of the same player and class.
    u32 CommandBind(u16 otherGroup);
    u32 Bind(u16 otherGroup);

    // A new group for one soldier.
    void Init(u16 ownIndex, u16 unit);
    // 0 when full (80 members).
    u32 AddUnit(u16 unit);
    // 0 when not a member.
    u32 RemoveUnit(u16 unit);
    void CalculateNewGroupLeader();
    void CheckForValidLineAmount();
    // The formation: the corner of the first line (anchor minus half a line), the leader's
    // tile, and the place of the member in slot k (off the map when the formation reaches
    // past its edge).
    void GetLeftUpperPositionFromLeader(s32 &x, s32 &y) const;
    void GetPositionFromLeader(s32 &x, s32 &y) const;
    void GetMemberPosition(u32 slot, s32 &x, s32 &y) const;
    // Sends every member to its place: 1 when all stand there.
    u32 RecheckFormation();
    // One step of the formation's turn: 1 when a step was taken.
    u32 WorkOnRotation();
    void StartTurnRight();
    void StartTurnLeft();
    void RotateToDirection(u8 direction);
    void StartStopping();
    u32 StartSending(u8 x, u8 y);
    u32 SetAttackDestination(u8 x, u8 y);
    u32 HalveGroup();
    void EnableBattleMode();
    // 1 while fighting goes on.
    u32 WorkOnBattleMode();
    void StartBerserking();
    // 1 when the storm is done.
    u32 WorkOnBerserking();
    // Ranged targeting: 1 when targets were found.
    u32 SearchForEnemies();
    // The member nearest to (x, y), 0xFFFF for an empty group.
    u16 GetNearestUnit(u8 x, u8 y) const;
    u32 WorkOnUnitAttacking();
    u32 WorkOnHouseAttacking();
    void StartFoodOrdering();
    // The group's turn.
    void WorkOnGroup();
    void SetParameter(u8 direction, u16 unitsPerLine);
    void UnitKilled(u16 unit);
    void UnitRemoved(u16 unit);
    void HouseRemoved(u16 house);
    // For the computer player: 1 with (x, y) replaced by a member's tile, or 0.
    u32 GetNearestPositionForAIAttack(u8 &x, u8 &y) const;
    // A group whose leader is gone: members that are no longer live soldiers of its own
    // leave the list, and the rest elect a leader. 1 when members are left.
    u32 ElectLeaderAfterLoss();
    // 1 when the unit is a member of this group.
    u32 IsMember(u16 unit) const;
    // Members whose command is below this one break off what they do when the group stops
    // or sets out (soldiers storming, fighting or in a house go on; a ranged group's
    // shooters are called back too).
    u8 CommandsToBreakOff() const;
};
QOR_STORED_END
QOR_STORED_SIZE(L_UNIT_GROUP, 192);
QOR_STORED_OFFSET(L_UNIT_GROUP, Members, 10);
QOR_STORED_OFFSET(L_UNIT_GROUP, Command, 170);
QOR_STORED_OFFSET(L_UNIT_GROUP, CommandState, 174);
QOR_STORED_OFFSET(L_UNIT_GROUP, Param, 178);
QOR_STORED_OFFSET(L_UNIT_GROUP, OwnIndex, 190);

// Group commands (Command and NewCommand).
enum eL_UNIT_GROUP_COMMAND : u8 {
    L_UNIT_GROUP_SEND = 0,
    L_UNIT_GROUP_ATTACK = 1,
    L_UNIT_GROUP_ATTACKING_UNITS = 2,
    L_UNIT_GROUP_ATTACKING_HOUSE = 3,
    L_UNIT_GROUP_STOP = 4,
    L_UNIT_GROUP_TURN_RIGHT = 5,
    L_UNIT_GROUP_TURN_LEFT = 6,
    L_UNIT_GROUP_LINE_WIDTH = 7,
    L_UNIT_GROUP_BATTLE = 8,
    L_UNIT_GROUP_HALVE = 9,
    L_UNIT_GROUP_BERSERK = 10,
    L_UNIT_GROUP_FOOD = 12,
    L_UNIT_GROUP_IDLE = 13,
};

// Per direction the column vector (cx, cy) and the row vector (rx, ry) of the formation.
extern const s32 L_UNIT_GROUP_DIRECTION_MATRIX[8][4];

// Record offsets of the soldier's fields that groups and fights read and write (the unit
// record, L_UNIT.h): its command data while going, fighting or storming, and its type data.
constexpr u32 L_UNIT_GROUP_UNIT_DEST_X = 34;        // going: u8 destination
constexpr u32 L_UNIT_GROUP_UNIT_DEST_Y = 35;        //
constexpr u32 L_UNIT_GROUP_UNIT_WAYLIST = 36;       //   u16 way list
constexpr u32 L_UNIT_GROUP_UNIT_WALKING_STATE = 38; //   u8 walking state
constexpr u32 L_UNIT_GROUP_UNIT_TARGET = 34;        // attacking: u16 unit or house
constexpr u32 L_UNIT_GROUP_UNIT_PAUSE = 36;         //   u16 ticks between cycles
constexpr u32 L_UNIT_GROUP_UNIT_STEPS = 34;         // berserk: u16 steps left
constexpr u32 L_UNIT_GROUP_UNIT_BERSERK_FLAG = 36;  //   u32 1 while running with the bonus
constexpr u32 L_UNIT_GROUP_UNIT_LEADER = 45;        // soldier: u16 1 for the leader
constexpr u32 L_UNIT_GROUP_UNIT_GROUP = 47;         //   u16 group
constexpr u32 L_UNIT_GROUP_UNIT_FOOD_PENDING = 50;  //   u32 a food order is on its way

struct L_UNIT;

// Distances between tiles: the one for choosing the nearest, trunc((|dx| + |dy|) x
// 0.7071...), and the one of fighting ranges, the larger of |dx| and |dy|.
u32 L_UNIT_GROUP_TileDistance(s32 dx, s32 dy);
u32 L_UNIT_GROUP_RangeDistance(s32 dx, s32 dy);
// The tile one step from (x, y) in direction d as the map cursor steps; false at the
// map's edge.
bool L_UNIT_GROUP_StepTile(u8 x, u8 y, u8 d, u8 &nx, u8 &ny);
// 1 when the tile allows a step in direction d from it: a straight one always, a diagonal
// one when the tile's flag bit for it (0x10 north-east .. 0x80 north-west) is set.
bool L_UNIT_GROUP_StepAllowed(u8 x, u8 y, u8 d);
// A going unit gives its way list back (the word becomes 0xFFFF); others are untouched.
void L_UNIT_GROUP_FreeWaylist(L_UNIT *unit);

// The group pool's slot callbacks: in use while the soldier class is not 0xFF.
u32 L_UNIT_GROUP_InUse(const void *record);
void L_UNIT_GROUP_ClearUse(void *record);
