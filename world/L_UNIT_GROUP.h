// A unit group (group pool element, 192 bytes; stored so in save games, byte order by
// EndianConvert_L_UNIT_GROUP). Soldier class 0xFF marks a free record.
//
// The operations of one group are non-virtual members (L_UNIT_GROUP.cpp); the record stays
// plain data. Commands are only noted (SetNewCommand) and carried out when the group pool
// gives the group its turn (WorkOnGroup).
#pragma once
#include "framework/QorStored.h"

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
    void GetLeftUpperPositionFromLeader(s32 &x, s32 &y) const;
    void GetPositionFromLeader(s32 &x, s32 &y) const;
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

// The group pool's slot callbacks: in use while the soldier class is not 0xFF.
u32 L_UNIT_GROUP_InUse(const void *record);
void L_UNIT_GROUP_ClearUse(void *record);
