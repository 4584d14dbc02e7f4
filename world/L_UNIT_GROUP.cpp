/*
 * Runs one soldier group: its member list, a leader standing in the middle of the first line, and
 * the tiles of a formation laid out from the leader's anchor and the group's facing. Command
 * methods only note a command and its parameters in NewCommand and Param; WorkOnGroup, called once
 * per group turn, works off a running battle or storm first, then a pending turn of the formation,
 * then the running command or the newly noted one. Members are driven through the unit pool (Goto,
 * ResetToNothing, command data words), way lists come from the way list pool, and each member's
 * group word holds OwnIndex. Per-command state (target, send target, storm line and delay, the
 * formed flag) is kept in the group's state words. The group is freed through the group pool once
 * its last member is killed or bound away.
 */
#include "world/L_UNIT_GROUP.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "framework/QorvanApp.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_CURSOR.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MAPCHECK.h"
#include "world/L_MISSILE_POOL.h"
#include "world/L_ORDER_POOL.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WAYLIST_POOL.h"
#include "world/L_WORLD_HOOKS.h"

// One row per group direction: columns 0 and 1 are the step from one place in a line to the next,
// columns 2 and 3 the step from one line to the one behind it. For direction 0 a line runs along
// +x and the lines stack along +y; for direction 1 a line runs (1,1) and the lines stack (-1,1).
const s32 L_UNIT_GROUP_DIRECTION_MATRIX[8][4] = {
    {1, 0, 0, 1},   {1, 1, -1, 1},   {0, 1, -1, 0}, {-1, 1, -1, -1},
    {-1, 0, 0, -1}, {-1, -1, 1, -1}, {0, -1, 1, 0}, {1, -1, 1, 1},
};

// A group record counts as in use while SoldierClass is not 0xFF; ClearUse writes 0xFF to mark it
// free.
u32 L_UNIT_GROUP_InUse(const void *record) {
    return static_cast<const L_UNIT_GROUP *>(record)->SoldierClass != 0xFF;
}

void L_UNIT_GROUP_ClearUse(void *record) { static_cast<L_UNIT_GROUP *>(record)->SoldierClass = 0xFF; }

// Sum of the absolute offsets times about 1/√2, truncated: dx 3, dy 4 gives 7 x 0.7071 = 4.95, so
// 4. Used to pick the nearest member or target.
u32 L_UNIT_GROUP_TileDistance(s32 dx, s32 dy) {
    return static_cast<u32>(std::trunc(static_cast<double>(std::abs(dx) + std::abs(dy)) * 0.707106781186595));
}

// The larger absolute offset: dx 3, dy -5 gives 5. The shooting ranges (3 to 9, 3 to 11) and the
// battle search limit are measured with it.
u32 L_UNIT_GROUP_RangeDistance(s32 dx, s32 dy) {
    const s32 ax = std::abs(dx), ay = std::abs(dy);
    return static_cast<u32>(ax > ay ? ax : ay);
}

// False without a map or with one narrower or lower than 2 tiles, and false when the cursor cannot
// move in d; nx and ny are written only on success.
bool L_UNIT_GROUP_StepTile(u8 x, u8 y, u8 d, u8 &nx, u8 &ny) {
    if (!lpMAP || lpMAP->width < 2 || lpMAP->height < 2)
        return false;
    L_CURSOR cursor;
    cursor.Construct(lpMAP->width, lpMAP->height, x, y);
    if (!cursor.Move(d))
        return false;
    nx = cursor.x;
    ny = cursor.y;
    return true;
}

// Even directions are always allowed; an odd direction needs its own flag bit on the current tile,
// and any d of 8 or more is refused.
bool L_UNIT_GROUP_StepAllowed(u8 x, u8 y, u8 d) {
    static const u8 diagonalBit[8] = {0, 0x10, 0, 0x20, 0, 0x40, 0, 0x80};
    return d < 8 && (!diagonalBit[d] || (lpMAP->GetMapPos(x, y)->Flags & diagonalBit[d]) != 0);
}

// Only a unit in the GOING command has a way list in its command data; the list goes back to the
// pool and the word becomes NONE, so the unit no longer refers to it.
void L_UNIT_GROUP_FreeWaylist(L_UNIT *unit) {
    if (unit->Command != L_UNIT_COMMAND_GOING)
        return;
    u16 list = unit->CommandU16(L_UNIT_GROUP_UNIT_WAYLIST);
    if (lpWAYLISTPOOL)
        lpWAYLISTPOOL->RemoveWaylist(list);
    unit->SetCommandU16(L_UNIT_GROUP_UNIT_WAYLIST, L_UNIT_GROUP::NONE);
}

namespace {

constexpr u16 NONE = L_UNIT_GROUP::NONE;
constexpr u8 RANGED = 2; // the soldier class that shoots
// 255 marks "no direction": no pending turn in TurnTarget, no direction to take in SEND_DIR, no
// turn in a unit's TargetDirection.
constexpr u8 NO_DIRECTION = 255;

// No validity check; callers use LiveUnit first where the index may be stale.
L_UNIT *Unit(u16 index) { return lpUNITPOOL->GetPtr(index); }

bool LiveUnit(u16 index) { return lpUNITPOOL && lpUNITPOOL->Pool.IsValidIndex(index); }

bool ValidPosition(s32 x, s32 y) { return lpMAP && lpMAP->CheckValidLongPosition(x, y); }

// Bit 0 of the tile flags; the position must already be on the map.
bool Walkable(s32 x, s32 y) { return (lpMAP->GetMapPos(x, y)->Flags & 1) != 0; }

bool IsSoldierType(u8 type) { return type >= L_UNIT_TYPE_FIRST_SOLDIER && type < L_UNIT_TYPE_FIRST_ANIMAL; }

// The unit's command data for walking after the unit was made to go (InitCommandData set
// the rest): destination and way list.
void SetOut(L_UNIT *unit, u8 x, u8 y, u16 list) {
    unit->SetCommandU8(L_UNIT_GROUP_UNIT_DEST_X, x);
    unit->SetCommandU8(L_UNIT_GROUP_UNIT_DEST_Y, y);
    unit->SetCommandU16(L_UNIT_GROUP_UNIT_WAYLIST, list);
}

// One step of a turn from direction towards target as a unit turns: the shorter way, a tie
// of four clockwise when the target is the greater number. 1 when the turn is finished.
u32 TurnStep(u8 &direction, u8 target) {
    // d is the plain difference, so 1 or 7 means neighbours (7 covers 0 and 7). Example: from 2
    // towards 6 the clockwise distance is 4 and the target is greater, so one step gives 3 and
    // returns 0; the next call goes 3 to 4. From 6 towards 2 the tie goes the other way, to 5.
    const s32 d = std::abs(static_cast<s32>(target) - static_cast<s32>(direction));
    if (d == 0)
        return 1;
    if (d == 1 || d == 7) {
        direction = target;
        return 1;
    }
    const u32 clockwise = (target - direction + 8) % 8;
    const bool right = clockwise < 4 || (clockwise == 4 && target > direction);
    direction = static_cast<u8>((direction + (right ? 1 : 7)) % 8);
    return 0;
}

} // namespace

// --- command notes ---

u32 L_UNIT_GROUP::SetNewCommand(u8 command, u32 p0, u32 p1, u32 p2) {
    // Only notes the command: a later call before the group's turn overwrites an earlier one, and
    // WorkOnGroup carries it out and clears NewCommand. Always returns 1.
    NewCommand = command;
    Param[0] = p0;
    Param[1] = p1;
    Param[2] = p2;
    return 1;
}

// A direction of 255 keeps the group's facing on arrival; any other value is taken modulo 8 when
// the leader arrives on the target.
u32 L_UNIT_GROUP::CommandSendTo(u8 x, u8 y, u8 direction) {
    return SetNewCommand(L_UNIT_GROUP_SEND, x, y, direction);
}

u32 L_UNIT_GROUP::CommandAttack(u8 x, u8 y) { return SetNewCommand(L_UNIT_GROUP_ATTACK, x, y, 0); }

u32 L_UNIT_GROUP::CommandStop() { return SetNewCommand(L_UNIT_GROUP_STOP, 0, 0, 0); }

u32 L_UNIT_GROUP::CommandTurnRight() { return SetNewCommand(L_UNIT_GROUP_TURN_RIGHT, 0, 0, 0); }

u32 L_UNIT_GROUP::CommandTurnLeft() { return SetNewCommand(L_UNIT_GROUP_TURN_LEFT, 0, 0, 0); }

u32 L_UNIT_GROUP::CommandHalve() { return SetNewCommand(L_UNIT_GROUP_HALVE, 0, 0, 0); }

u32 L_UNIT_GROUP::CommandBerserk() { return SetNewCommand(L_UNIT_GROUP_BERSERK, 0, 0, 0); }

u32 L_UNIT_GROUP::CommandOrderFood() { return SetNewCommand(L_UNIT_GROUP_FOOD, 0, 0, 0); }

u32 L_UNIT_GROUP::CommandAddLine() { return AddLine(); }

u32 L_UNIT_GROUP::AddLine() {
    // Counts on from a width still pending, so two calls before the group's turn add two. Example:
    // UnitsPerLine 3, Count 10: the first call notes 4, the second 5. Nothing is noted once the
    // width reaches Count, yet 1 is returned.
    const u32 base = NewCommand == L_UNIT_GROUP_LINE_WIDTH ? Param[0] : UnitsPerLine;
    if (Count > base)
        SetNewCommand(L_UNIT_GROUP_LINE_WIDTH, base + 1, 0, 0);
    return 1;
}

u32 L_UNIT_GROUP::CommandSubLine() { return SubLine(); }

u32 L_UNIT_GROUP::SubLine() {
    // May note 0; WorkOnGroup raises it to 1 through CheckForValidLineAmount.
    const u32 base = NewCommand == L_UNIT_GROUP_LINE_WIDTH ? Param[0] : UnitsPerLine;
    return SetNewCommand(L_UNIT_GROUP_LINE_WIDTH, base ? base - 1 : 0, 0, 0);
}

u32 L_UNIT_GROUP::CommandBind(u16 otherGroup) { return Bind(otherGroup); }

u32 L_UNIT_GROUP::Bind(u16 otherGroup) {
    // A group bound into itself would list its members twice and then be freed under them.
    if (!lpUNITGROUPPOOL || otherGroup == OwnIndex || !lpUNITGROUPPOOL->Pool.IsValidIndex(otherGroup))
        return 0;
    L_UNIT_GROUP *other = lpUNITGROUPPOOL->GetPtr(otherGroup);
    // Only groups of the same player and soldier class merge.
    if (other->Player != Player || other->SoldierClass != SoldierClass)
        return 0;
    // Always takes the other group's first member; AddUnit rewrites the unit's group word to
    // OwnIndex before RemoveUnit shifts the other list down. Stops when this group is full,
    // leaving the rest behind.
    while (other->Count > 0 && Count < MAX_MEMBERS) {
        const u16 unit = other->Members[0];
        AddUnit(unit);
        other->RemoveUnit(unit);
    }
    if (other->Count == 0) {
        GLOBAL_GAME_DATA.CheckForLostIrration(otherGroup);
        u16 gone = otherGroup;
        lpUNITGROUPPOOL->RemoveGroup(gone);
    } else {
        // A group left partly filled keeps its line width within its new count and elects again,
        // since its leader may have moved across.
        other->CheckForValidLineAmount();
        other->CalculateNewGroupLeader();
    }
    // The new members can change which slot holds the leader.
    CalculateNewGroupLeader();
    return 1;
}

// --- members, leader, formation ---

void L_UNIT_GROUP::Init(u16 ownIndex, u16 unit) {
    // The first unit gives the group its player, its soldier class and its facing.
    const L_UNIT *u = Unit(unit);
    // Clears the state words, Param, anchors and command fields in one go before the fields below
    // are set.
    memset(this, 0, sizeof(*this));
    OwnIndex = ownIndex;
    Player = u->Player;
    SoldierClass = u->GetSoldierType();
    Leader = NONE;
    UnitsPerLine = 1;
    Count = 0;
    for (u16 &m : Members)
        m = NONE;
    // OwnIndex must already be set: AddUnit writes it into the unit's group word.
    AddUnit(unit);
    // Idle before the first election, so that the group's first turn forms it up.
    Command = L_UNIT_GROUP_IDLE;
    NewCommand = L_UNIT_GROUP_IDLE;
    SetStateU32(FORMED, 0);
    TurnTarget = NO_DIRECTION;
    Direction = u->Direction & 7;
    // With Command and NewCommand both idle the election notes STOP, so the first turn stops the
    // member and forms the group.
    CalculateNewGroupLeader();
}

// A full group returns 0 and leaves the unit's group word alone. The list order is the slot order
// of the formation, so a new member takes the last place.
u32 L_UNIT_GROUP::AddUnit(u16 unit) {
    if (Count >= MAX_MEMBERS)
        return 0;
    Members[Count++] = unit;
    Unit(unit)->SetTypeU16(L_UNIT_GROUP_UNIT_GROUP, OwnIndex);
    return 1;
}

// The later members move down one slot so the list stays contiguous, which also moves each of them
// one place in the formation. The unit's group word is not touched; 0 when the unit was not
// listed.
u32 L_UNIT_GROUP::RemoveUnit(u16 unit) {
    for (u32 i = 0; i < Count && i < MAX_MEMBERS; i++) {
        if (Members[i] != unit)
            continue;
        for (u32 j = i + 1; j < Count && j < MAX_MEMBERS; j++)
            Members[j - 1] = Members[j];
        Members[--Count] = NONE;
        return 1;
    }
    return 0;
}

u32 L_UNIT_GROUP::IsMember(u16 unit) const {
    for (u32 i = 0; i < Count && i < MAX_MEMBERS; i++)
        if (Members[i] == unit)
            return 1;
    return 0;
}

// Clears the leader flag on every member, then takes the slot in the middle of the first line,
// UnitsPerLine / 2, capped at the last member. Example: width 5, 12 members gives slot 2; width 8,
// 3 members gives slot 4, capped to 2. The anchor moves to the new leader's tile.
void L_UNIT_GROUP::CalculateNewGroupLeader() {
    for (u32 i = 0; i < Count; i++)
        Unit(Members[i])->SetTypeU16(L_UNIT_GROUP_UNIT_LEADER, 0);
    if (Count == 0) {
        Leader = NONE;
        return;
    }
    u32 slot = UnitsPerLine / 2u;
    if (slot >= Count)
        slot = Count - 1u;
    Leader = Members[slot];
    L_UNIT *leader = Unit(Leader);
    leader->SetTypeU16(L_UNIT_GROUP_UNIT_LEADER, 1);
    AnchorX = leader->X;
    AnchorY = leader->Y;
    if (Command == L_UNIT_GROUP_IDLE && NewCommand == L_UNIT_GROUP_IDLE)
        NewCommand = L_UNIT_GROUP_STOP;
}

// Walks the list backwards so that RemoveUnit's shifting never skips an entry. Drops every member
// that is no longer a live soldier of this player listed in this group. Returns 0 when no member
// is left; the group itself is not freed here.
u32 L_UNIT_GROUP::ElectLeaderAfterLoss() {
    for (u32 i = Count; i-- > 0;) {
        const u16 unit = Members[i];
        const bool member = LiveUnit(unit) && IsSoldierType(Unit(unit)->Type) &&
                            Unit(unit)->Player == Player &&
                            Unit(unit)->TypeU16(L_UNIT_GROUP_UNIT_GROUP) == OwnIndex;
        if (!member)
            RemoveUnit(unit);
    }
    if (Count == 0)
        return 0;
    CheckForValidLineAmount();
    CalculateNewGroupLeader();
    return 1;
}

// Keeps the width between 1 and Count; with no members it ends at 1.
void L_UNIT_GROUP::CheckForValidLineAmount() {
    if (UnitsPerLine > Count)
        UnitsPerLine = Count;
    if (UnitsPerLine == 0)
        UnitsPerLine = 1;
}

// Half the line width back along the line from the anchor. Example: direction 0, width 5, anchor
// (40,30): half is 2, so the first place is (38,30).
void L_UNIT_GROUP::GetLeftUpperPositionFromLeader(s32 &x, s32 &y) const {
    const s32 *m = L_UNIT_GROUP_DIRECTION_MATRIX[Direction & 7];
    const s32 half = static_cast<u8>(UnitsPerLine / 2u);
    x = AnchorX - half * m[0];
    y = AnchorY - half * m[1];
}

// The live leader's own tile, else the anchor.
void L_UNIT_GROUP::GetPositionFromLeader(s32 &x, s32 &y) const {
    if (LiveUnit(Leader)) {
        x = Unit(Leader)->X;
        y = Unit(Leader)->Y;
    } else {
        x = AnchorX;
        y = AnchorY;
    }
}

// Slot s stands in column s % width and row s / width. Example: direction 0, width 5, anchor
// (40,30): slot 7 is column 2, row 1, so (38,30) + (2,0) + (0,1) = (40,31). The leader's slot,
// width / 2, always falls on the anchor itself.
void L_UNIT_GROUP::GetMemberPosition(u32 slot, s32 &x, s32 &y) const {
    const s32 *m = L_UNIT_GROUP_DIRECTION_MATRIX[Direction & 7];
    const u32 width = UnitsPerLine ? UnitsPerLine : 1u;
    GetLeftUpperPositionFromLeader(x, y);
    const s32 column = static_cast<s32>(slot % width), row = static_cast<s32>(slot / width);
    x += column * m[0] + row * m[2];
    y += column * m[1] + row * m[3];
}

// 1 when no member still needs moving or turning. Members storming or beyond, places off the map,
// and places that are not walkable are skipped without holding the formation up. A member on its
// place but mid-step or turning holds it up; one facing wrong is turned unless it is going. A
// member off its place is sent there, unless already going, which keeps its current destination; a
// refused Goto does not hold the formation up.
u32 L_UNIT_GROUP::RecheckFormation() {
    u32 done = 1;
    for (u32 k = 0; k < Count; k++) {
        L_UNIT *u = Unit(Members[k]);
        if (u->Command >= L_UNIT_COMMAND_BERSERK)
            continue;
        s32 px, py;
        GetMemberPosition(k, px, py);
        if (!ValidPosition(px, py))
            continue;
        if (u->X == px && u->Y == py) {
            if (u->StepRemaining != 0 || u->TargetDirection != NO_DIRECTION) {
                done = 0;
            } else if (u->Direction != Direction && u->Command != L_UNIT_COMMAND_GOING) {
                u->TurnToDir(Direction);
                done = 0;
            }
        } else if (Walkable(px, py)) {
            if (u->Command == L_UNIT_COMMAND_GOING)
                done = 0;
            else if (u->Goto(static_cast<u8>(px), static_cast<u8>(py), 1, 0))
                done = 0;
        }
    }
    return done;
}

// --- turning, stopping, sending ---

u32 L_UNIT_GROUP::WorkOnRotation() {
    // Nothing happens until a turn is pending and the formation stands; RecheckFormation has then
    // already given out the moves. Each call turns the group one eighth through TurnStep and
    // returns 1; the turn is dropped once the target is reached.
    if (TurnTarget > 7 || !RecheckFormation())
        return 0;
    if (TurnTarget == Direction) {
        TurnTarget = NO_DIRECTION;
        return 0;
    }
    if (TurnStep(Direction, TurnTarget))
        TurnTarget = NO_DIRECTION;
    return 1;
}

// Turns at once by one eighth, 7 wraps to 0; the members follow through RecheckFormation.
void L_UNIT_GROUP::StartTurnRight() { Direction = static_cast<u8>((Direction + 1) & 7); }

// Adding 7 turns left by one eighth, 0 wraps to 7.
void L_UNIT_GROUP::StartTurnLeft() { Direction = static_cast<u8>((Direction + 7) & 7); }

// Only records the target; WorkOnGroup works it off one step per turn.
void L_UNIT_GROUP::RotateToDirection(u8 direction) { TurnTarget = direction; }

// Members whose command is at or above this value are left to what they do when the group stops or
// is sent: a shooting group leaves working members alone, others only those storming or beyond.
u8 L_UNIT_GROUP::CommandsToBreakOff() const {
    return SoldierClass == RANGED ? L_UNIT_COMMAND_WORKING : L_UNIT_COMMAND_BERSERK;
}

// Members below the threshold lose their way lists and go idle. The anchor moves to the leader's
// tile so the formation re-forms where the leader stands, and any pending turn is dropped.
void L_UNIT_GROUP::StartStopping() {
    for (u32 k = 0; k < Count; k++) {
        L_UNIT *u = Unit(Members[k]);
        if (u->Command >= CommandsToBreakOff())
            continue;
        L_UNIT_GROUP_FreeWaylist(u);
        u->ResetToNothing();
    }
    if (LiveUnit(Leader)) {
        AnchorX = Unit(Leader)->X;
        AnchorY = Unit(Leader)->Y;
    }
    TurnTarget = NO_DIRECTION;
}

// One way is searched from the leader's tile; without a valid target, a live leader, a pool, a
// free list or a found way it returns 0 and changes nothing. Each member gets its own copy of that
// list and a destination at its offset from the leader: leader (10,10), member (11,12), target
// (30,20) gives (31,22), or the target itself when that lies off the map. A member left without a
// copy is reset. The searched list is freed and the anchor becomes the target.
u32 L_UNIT_GROUP::StartSending(u8 x, u8 y) {
    if (!ValidPosition(x, y) || !LiveUnit(Leader) || !lpWAYLISTPOOL)
        return 0;
    const L_UNIT *leader = Unit(Leader);
    const s32 lx = leader->X, ly = leader->Y;
    u16 way = lpWAYLISTPOOL->AddWaylist();
    if (way == NONE)
        return 0;
    if (!lpWAYLISTPOOL->GetPtr(way)->SearchWay(leader->X, leader->Y, x, y, L_WAYLIST_MODE_WALKABLE, 1,
                                               L_WAYLIST::DEFAULT_LIMIT)) {
        lpWAYLISTPOOL->RemoveWaylist(way);
        return 0;
    }
    for (u32 k = 0; k < Count; k++) {
        L_UNIT *u = Unit(Members[k]);
        if (u->Command >= CommandsToBreakOff())
            continue;
        L_UNIT_GROUP_FreeWaylist(u);
        u->Command = L_UNIT_COMMAND_GOING;
        u->InitCommandData();
        const u16 copy = lpWAYLISTPOOL->AddWaylist();
        if (copy == NONE) {
            u->SetCommandU16(L_UNIT_GROUP_UNIT_WAYLIST, NONE);
            u->ResetToNothing();
            continue;
        }
        *lpWAYLISTPOOL->GetPtr(copy) = *lpWAYLISTPOOL->GetPtr(way);
        // Side by side: each keeps its offset from the leader at the end of the way.
        s32 dx = x + (u->X - lx), dy = y + (u->Y - ly);
        if (!ValidPosition(dx, dy)) {
            dx = x;
            dy = y;
        }
        SetOut(u, static_cast<u8>(dx), static_cast<u8>(dy), copy);
        u->SetCommandU8(L_UNIT_GROUP_UNIT_WALKING_STATE, 0);
    }
    lpWAYLISTPOOL->RemoveWaylist(way);
    AnchorX = x;
    AnchorY = y;
    TurnTarget = NO_DIRECTION;
    return 1;
}

// The tile decides: a building attacks its house, refused when the house is the player's own or
// the relation entry is not 0; a unit must be attackable by this player; an empty tile becomes a
// plain send keeping the current facing. The choice is written to NewCommand, which WorkOnGroup
// reads back. The attacking cases stop the members first.
u32 L_UNIT_GROUP::SetAttackDestination(u8 x, u8 y) {
    if (!ValidPosition(x, y))
        return 0;
    const L_MAPPOS *tile = lpMAP->GetMapPos(x, y);
    if (tile->IsBuilding()) {
        const u16 house = lpMAP->SearchForNextBuilding(x, y);
        if (!lpHOUSEPOOL || !lpHOUSEPOOL->Pool.IsValidIndex(house))
            return 0;
        const u8 owner = lpHOUSEPOOL->GetPtr(house)->Player;
        if (owner == Player || GLOBAL_GAME_DATA.Player[Player & 7].Relation[owner & 7] != 0)
            return 0;
        NewCommand = L_UNIT_GROUP_ATTACKING_HOUSE;
        SetStateU16(TARGET, house);
        StartStopping();
        return 1;
    }
    if (tile->Unit != NONE) {
        if (!LiveUnit(tile->Unit) || !Unit(tile->Unit)->CanAttackUnit(Player))
            return 0;
        NewCommand = L_UNIT_GROUP_ATTACKING_UNITS;
        SetStateU16(TARGET, tile->Unit);
        StartStopping();
        return 1;
    }
    SetStateU8(SEND_X, x);
    SetStateU8(SEND_Y, y);
    SetStateU8(SEND_DIR, Direction);
    NewCommand = L_UNIT_GROUP_SEND;
    return StartSending(x, y);
}

// --- halving ---

u32 L_UNIT_GROUP::HalveGroup() {
    // Needs at least two members. In a mixed group every member of the first type found that
    // differs from the leader's type moves; otherwise the back half moves: 7 members move slots 3
    // to 6, keeping 3. AddNewGroup is handed the first mover, and this group then drops it from
    // its list.
    if (Count < 2 || !lpUNITGROUPPOOL)
        return 0;
    u16 movers[MAX_MEMBERS];
    u32 moving = 0;
    const u8 leaderType = LiveUnit(Leader) ? Unit(Leader)->Type : Unit(Members[0])->Type;
    u8 otherType = 0xFF;
    for (u32 k = 0; k < Count && otherType == 0xFF; k++)
        if (Unit(Members[k])->Type != leaderType)
            otherType = Unit(Members[k])->Type;
    if (otherType != 0xFF) {
        for (u32 k = 0; k < Count; k++)
            if (Unit(Members[k])->Type == otherType)
                movers[moving++] = Members[k];
    } else {
        for (u32 k = Count / 2u; k < Count; k++)
            movers[moving++] = Members[k];
    }
    const u16 fresh = lpUNITGROUPPOOL->AddNewGroup(movers[0]);
    if (fresh == NONE) {
        // The first mover's group word was not touched: it stays where it is.
        return 0;
    }
    L_UNIT_GROUP *other = lpUNITGROUPPOOL->GetPtr(fresh);
    RemoveUnit(movers[0]);
    for (u32 i = 1; i < moving; i++) {
        other->AddUnit(movers[i]);
        RemoveUnit(movers[i]);
    }
    // The new group keeps this group's line width only when it has members enough for one full
    // line.
    if (other->Count >= UnitsPerLine) {
        other->UnitsPerLine = UnitsPerLine;
        other->CalculateNewGroupLeader();
    }
    // Both groups stop where they stand; this one then fits its width to the smaller count and
    // elects again.
    other->StartStopping();
    StartStopping();
    CheckForValidLineAmount();
    CalculateNewGroupLeader();
    return 1;
}

// --- battle ---

void L_UNIT_GROUP::EnableBattleMode() {
    // Entered once; members not storming lose their way lists and go idle. The command is set
    // directly, not noted.
    if (Command == L_UNIT_GROUP_BATTLE)
        return;
    for (u32 k = 0; k < Count; k++) {
        L_UNIT *u = Unit(Members[k]);
        if (u->Command >= L_UNIT_COMMAND_BERSERK)
            continue;
        L_UNIT_GROUP_FreeWaylist(u);
        u->ResetToNothing();
    }
    TurnTarget = NO_DIRECTION;
    Command = L_UNIT_GROUP_BATTLE;
}

// Gathers the tiles of up to 50 units that fighting members are aimed at; with none it returns 0
// and WorkOnGroup ends the battle.
u32 L_UNIT_GROUP::WorkOnBattleMode() {
    u8 targetX[50], targetY[50];
    u32 targets = 0;
    for (u32 k = 0; k < Count && targets < 50; k++) {
        const L_UNIT *u = Unit(Members[k]);
        if (u->Command != L_UNIT_COMMAND_FIGHTING)
            continue;
        const u16 t = u->CommandU16(L_UNIT_GROUP_UNIT_TARGET);
        if (!LiveUnit(t))
            continue;
        targetX[targets] = Unit(t)->X;
        targetY[targets] = Unit(t)->Y;
        targets++;
    }
    if (targets == 0)
        return 0;
    // At most a third of the members (at least one) are sent per turn: 10 members send 3, 2 send
    // 1. A member counts against this even when no way is found for it.
    u32 sendable = Count / 3u;
    if (sendable == 0)
        sendable = 1;
    for (u32 k = 0; k < Count && sendable > 0; k++) {
        L_UNIT *u = Unit(Members[k]);
        // Members mid-step, storming or beyond, or already going are skipped.
        if (u->StepRemaining != 0 || u->Command >= L_UNIT_COMMAND_BERSERK ||
            u->Command == L_UNIT_COMMAND_GOING)
            continue;
        sendable--;
        u32 best = 0, bestDistance = 0xFFFFFFFF;
        for (u32 i = 0; i < targets; i++) {
            const u32 d = L_UNIT_GROUP_TileDistance(targetX[i] - u->X, targetY[i] - u->Y);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        const u8 tx = targetX[best], ty = targetY[best];
        u16 list = lpWAYLISTPOOL ? lpWAYLISTPOOL->AddWaylist() : NONE;
        // The search limit is twice the range: member (10,10), target (14,11) gives range 4 and a
        // limit of 8. A failed search frees the list and resets the member.
        const u32 limit = 2u * L_UNIT_GROUP_RangeDistance(tx - u->X, ty - u->Y);
        if (list != NONE &&
            lpWAYLISTPOOL->GetPtr(list)->SearchWay(u->X, u->Y, tx, ty, L_WAYLIST_MODE_FREE, 0, limit)) {
            u->Command = L_UNIT_COMMAND_GOING;
            u->InitCommandData();
            SetOut(u, tx, ty, list);
            u->SetCommandU8(L_UNIT_GROUP_UNIT_WALKING_STATE, 0);
        } else {
            if (list != NONE)
                lpWAYLISTPOOL->RemoveWaylist(list);
            u->ResetToNothing();
        }
    }
    return 1;
}

// --- storming ---

void L_UNIT_GROUP::StartBerserking() {
    SetStateU16(STORM_DELAY, 2);
    if (UnitsPerLine == 0)
        return;
    const u32 line = StateU16(STORM_LINE);
    for (u32 k = 0; k < Count; k++) {
        if (k / UnitsPerLine != line)
            continue;
        const u16 index = Members[k];
        L_UNIT *u = Unit(index);
        if (u->Command >= L_UNIT_COMMAND_BERSERK)
            continue;
        L_UNIT_GROUP_FreeWaylist(u);
        u->Command = L_UNIT_COMMAND_BERSERK;
        u->SetCommandU32(L_UNIT_GROUP_UNIT_BERSERK_FLAG, 0);
        u->SetCommandU16(L_UNIT_GROUP_UNIT_STEPS, static_cast<u16>(QorvanApp::RandomValue(6) + 7));
        u->TargetDirection = NO_DIRECTION;
        u->Action = 0;
        u->WalkingAction = 255;
        const u32 frames =
            u->Type < L_UNIT_TYPES
                ? L_UNIT_DESCRIPTION[u->Type].Animation[L_UNIT_DESCRIPTION_STRUCT::ACTION_RUN][0].FrameCount
                : 0;
        u->AnimCounter = static_cast<u16>(QorvanApp::RandomValue(frames));
        if (u->StepRemaining == 0 && L_UNIT_GROUP_StepAllowed(u->X, u->Y, u->Direction) &&
            !lpUNITPOOL->MoveUnitToDir(index, u->Direction))
            u->ResetToNothing();
    }
}

u32 L_UNIT_GROUP::WorkOnBerserking() {
    // The next line runs on the turn the delay runs out: lines two turns apart.
    const u16 delay = StateU16(STORM_DELAY);
    if (delay != 0) {
        SetStateU16(STORM_DELAY, static_cast<u16>(delay - 1));
        if (delay > 1)
            return 0;
    }
    const u32 line = StateU16(STORM_LINE);
    if (UnitsPerLine == 0 || Count / UnitsPerLine <= line)
        return 1;
    SetStateU16(STORM_LINE, static_cast<u16>(line + 1));
    StartBerserking();
    return 0;
}

// --- ranged fire ---

u32 L_UNIT_GROUP::SearchForEnemies() {
    // Asks the map check for up to 20 enemies seen from the leader in the group's facing. Fighting
    // members count as found. Every other member below storming takes the first enemy at range 3
    // to 11 that no member has taken this turn, else the first in range. The search returns at the
    // first member with no enemy in range, so members after it are not looked at.
    if (!LiveUnit(Leader) || !lpMISSILEPOOL)
        return 0;
    const L_UNIT *leader = Unit(Leader);
    u16 enemies[20];
    const u16 n = L_MAPCHECK_SearchEnemiesForArcher(leader->X, leader->Y, Direction, enemies, 20, Player);
    if (n == 0)
        return 0;
    u32 taken[20] = {};
    u32 found = 0;
    for (u32 k = 0; k < Count; k++) {
        L_UNIT *u = Unit(Members[k]);
        if (u->Command == L_UNIT_COMMAND_FIGHTING) {
            found = 1;
            continue;
        }
        if (u->Command >= L_UNIT_COMMAND_BERSERK)
            continue;
        s32 pick = -1, first = -1;
        for (u32 i = 0; i < n && i < 20; i++) {
            if (enemies[i] == NONE)
                continue;
            if (!LiveUnit(enemies[i]) || !Unit(enemies[i])->CanAttackUnit(Player)) {
                enemies[i] = NONE; // struck out for the rest of the search
                continue;
            }
            const L_UNIT *e = Unit(enemies[i]);
            const u32 d = L_UNIT_GROUP_RangeDistance(e->X - u->X, e->Y - u->Y);
            if (d < 3 || d > 11)
                continue;
            found = 1;
            if (first < 0)
                first = static_cast<s32>(i);
            if (pick < 0 && taken[i] == 0)
                pick = static_cast<s32>(i);
        }
        if (pick < 0)
            pick = first;
        if (pick < 0)
            return found;
        const u16 target = enemies[pick];
        const L_UNIT *e = Unit(target);
        // A trial shot tells the direction to shoot in.
        u16 missile = lpMISSILEPOOL->AddMissile(u->X, u->Y, e->X, e->Y, u->Type, u->Player);
        if (missile == NONE)
            continue;
        const u8 direction = lpMISSILEPOOL->GetPtr(missile)->Direction;
        lpMISSILEPOOL->RemoveMissile(missile);
        L_UNIT_GROUP_FreeWaylist(u);
        u->Command = L_UNIT_COMMAND_FIGHTING;
        u->SetCommandU16(L_UNIT_GROUP_UNIT_TARGET, target);
        u->SetCommandU16(L_UNIT_GROUP_UNIT_PAUSE, static_cast<u16>(QorvanApp::RandomValue(20)));
        u->AnimCounter = 0;
        u->Action = 1;
        u->WalkingAction = 255;
        u->TargetDirection = direction;
        taken[pick]++;
    }
    return found;
}

// The member nearest by TileDistance, the first one on a tie; NONE when the group is empty.
u16 L_UNIT_GROUP::GetNearestUnit(u8 x, u8 y) const {
    u16 best = NONE;
    u32 bestDistance = 0xFFFFFFFF;
    for (u32 k = 0; k < Count; k++) {
        const L_UNIT *u = Unit(Members[k]);
        const u32 d = L_UNIT_GROUP_TileDistance(u->X - x, u->Y - y);
        if (d < bestDistance) {
            bestDistance = d;
            best = Members[k];
        }
    }
    return best;
}

// --- attacking ---

u32 L_UNIT_GROUP::WorkOnUnitAttacking() {
    // A target that is gone notes STOP. A shooting group aimed at a soldier switches to the member
    // of that soldier's group nearest its own leader.
    u16 target = StateU16(TARGET);
    if (!LiveUnit(target)) {
        NewCommand = L_UNIT_GROUP_STOP;
        return 0;
    }
    if (SoldierClass == RANGED && LiveUnit(Leader)) {
        const L_UNIT *leader = Unit(Leader);
        const L_UNIT *t = Unit(target);
        if (IsSoldierType(t->Type)) {
            const u16 group = t->TypeU16(L_UNIT_GROUP_UNIT_GROUP);
            if (lpUNITGROUPPOOL && lpUNITGROUPPOOL->Pool.IsValidIndex(group)) {
                const u16 nearest = lpUNITGROUPPOOL->GetPtr(group)->GetNearestUnit(leader->X, leader->Y);
                if (LiveUnit(nearest)) {
                    target = nearest;
                    SetStateU16(TARGET, target);
                    t = Unit(target);
                }
            }
        }
        const u32 d = L_UNIT_GROUP_RangeDistance(t->X - leader->X, t->Y - leader->Y);
        // Within range 3 to 9 of the leader the group takes the leader's facing to search; when a
        // member starts shooting the group goes into battle, otherwise the old facing is restored.
        if (d >= 3 && d <= 9) {
            const u8 old = Direction;
            Direction = leader->Direction & 7;
            // Members out of range of every enemy are still idle: they close in below.
            if (SearchForEnemies())
                Command = L_UNIT_GROUP_BATTLE;
            else
                Direction = old;
        }
    } else if (SoldierClass != RANGED && !Unit(target)->CanAttackUnit(Player)) {
        NewCommand = L_UNIT_GROUP_STOP;
        return 0;
    }
    const L_UNIT *t = Unit(target);
    // Every waiting member walks towards the target's tile each turn.
    for (u32 k = 0; k < Count; k++) {
        L_UNIT *u = Unit(Members[k]);
        if (u->Command == L_UNIT_COMMAND_WAITING)
            u->Goto(t->X, t->Y, 1, 0);
    }
    return 1;
}

// A house that is gone notes STOP. Shooters within range 3 to 9 of the door attack; waiting
// shooters farther off walk to the door.
u32 L_UNIT_GROUP::WorkOnHouseAttacking() {
    const u16 houseIndex = StateU16(TARGET);
    if (!lpHOUSEPOOL || !lpHOUSEPOOL->Pool.IsValidIndex(houseIndex)) {
        NewCommand = L_UNIT_GROUP_STOP;
        return 0;
    }
    const L_HOUSE *house = lpHOUSEPOOL->GetPtr(houseIndex);
    if (SoldierClass == RANGED) {
        u8 doorX = house->X, doorY = house->Y;
        house->GetAbsDoorPosition(doorX, doorY);
        for (u32 k = 0; k < Count; k++) {
            L_UNIT *u = Unit(Members[k]);
            if (u->Command >= L_UNIT_COMMAND_ATTACKING_HOUSE)
                continue;
            const u32 d = L_UNIT_GROUP_RangeDistance(doorX - u->X, doorY - u->Y);
            if (d >= 3 && d <= 9)
                u->AttackHouse(houseIndex);
            else if (d > 9 && u->Command == L_UNIT_COMMAND_WAITING)
                u->Goto(doorX, doorY, 1, 0);
        }
        return 1;
    }
    // Up to 20 places around the house, stored as x, y pairs. A waiting member on one keeps it and
    // attacks facing the house; any other waiting member walks to the first place not given this
    // turn that is walkable and empty. Places are given out again each turn.
    u8 places[40];
    u32 n = house->GetPositionsForHouseAttack(places, 20);
    if (n > 20)
        n = 20;
    bool given[20] = {};
    for (u32 k = 0; k < Count; k++) {
        L_UNIT *u = Unit(Members[k]);
        if (u->Command != L_UNIT_COMMAND_WAITING)
            continue;
        u32 on = n;
        for (u32 i = 0; i < n; i++)
            if (places[2 * i] == u->X && places[2 * i + 1] == u->Y)
                on = i;
        if (on < n) {
            given[on] = true;
            u->AttackHouse(houseIndex, lpMAP->GetDirectionToHouse(u->X, u->Y, house->X, house->Y));
            continue;
        }
        for (u32 i = 0; i < n; i++) {
            const u8 px = places[2 * i], py = places[2 * i + 1];
            if (given[i] || !ValidPosition(px, py) || !Walkable(px, py) ||
                lpMAP->GetMapPos(px, py)->Unit != NONE)
                continue;
            given[i] = true;
            u->Goto(px, py, 1, 0);
            break;
        }
    }
    return 1;
}

// Members below storming with Food at 200 or less and no order pending get a food order; Food 201
// is skipped. The pending flag is set only when the order was created.
void L_UNIT_GROUP::StartFoodOrdering() {
    if (!lpORDERPOOL)
        return;
    for (u32 k = 0; k < Count; k++) {
        L_UNIT *u = Unit(Members[k]);
        if (u->Command >= L_UNIT_COMMAND_BERSERK || u->Food > 200 ||
            u->TypeU32(L_UNIT_GROUP_UNIT_FOOD_PENDING) != 0)
            continue;
        if (lpORDERPOOL->CreateFoodOrder(Members[k]) != NONE)
            u->SetTypeU32(L_UNIT_GROUP_UNIT_FOOD_PENDING, 1);
    }
}

// --- the group's turn ---

void L_UNIT_GROUP::WorkOnGroup() {
    // 1, 2: battle and storm run before anything new is looked at.
    if (Command == L_UNIT_GROUP_BATTLE) {
        // A shooting battle goes on while SearchForEnemies finds something; when it ends the STOP
        // note is carried out later in this same turn.
        if (SoldierClass == RANGED) {
            if (!SearchForEnemies()) {
                Command = L_UNIT_GROUP_IDLE;
                NewCommand = L_UNIT_GROUP_STOP;
            }
        } else {
            if (WorkOnBattleMode())
                return;
            Command = L_UNIT_GROUP_IDLE;
            NewCommand = L_UNIT_GROUP_STOP;
        }
    } else if (Command == L_UNIT_GROUP_BERSERK) {
        // The storm ends with a STOP note once WorkOnBerserking reports all lines started.
        if (SoldierClass != RANGED && !WorkOnBerserking())
            return;
        NewCommand = L_UNIT_GROUP_STOP;
    }

    // 3: a turn of the formation goes before a waiting command.
    const u8 pending = NewCommand;
    // The turn runs only while some command other than send, stop, berserk or idle waits; while it
    // makes progress that command waits for a later turn. Send and stop drop the pending turn
    // themselves.
    if (pending != L_UNIT_GROUP_SEND && pending != L_UNIT_GROUP_STOP && pending != L_UNIT_GROUP_BERSERK &&
        pending != L_UNIT_GROUP_IDLE && TurnTarget != NO_DIRECTION && WorkOnRotation()) {
        RecheckFormation();
        return;
    }

    // 4: nothing new: the current command goes on.
    if (pending == L_UNIT_GROUP_IDLE) {
        switch (Command) {
        case L_UNIT_GROUP_SEND:
            // The send ends when the leader waits: on the anchor the group takes SEND_DIR,
            // elsewhere the anchor moves to where the leader stopped. The formed flag is cleared
            // so the idle case re-forms the group.
            if (LiveUnit(Leader) && Unit(Leader)->Command == L_UNIT_COMMAND_WAITING) {
                const L_UNIT *leader = Unit(Leader);
                if (leader->X == AnchorX && leader->Y == AnchorY) {
                    if (StateU8(SEND_DIR) != NO_DIRECTION)
                        Direction = StateU8(SEND_DIR) & 7;
                } else {
                    AnchorX = leader->X;
                    AnchorY = leader->Y;
                }
                Command = L_UNIT_GROUP_IDLE;
                NewCommand = L_UNIT_GROUP_IDLE;
                SetStateU32(FORMED, 0);
            }
            break;
        case L_UNIT_GROUP_ATTACKING_UNITS:
            WorkOnUnitAttacking();
            break;
        case L_UNIT_GROUP_ATTACKING_HOUSE:
            WorkOnHouseAttacking();
            break;
        case L_UNIT_GROUP_IDLE:
            // RecheckFormation runs each turn until it reports the formation standing, then rests
            // until the flag is cleared again.
            if (StateU32(FORMED) == 0)
                SetStateU32(FORMED, RecheckFormation());
            if (SoldierClass == RANGED && SearchForEnemies())
                NewCommand = L_UNIT_GROUP_BATTLE;
            break;
        default:
            break;
        }
        return;
    }

    // 5: the new command is carried out.
    u8 command = L_UNIT_GROUP_IDLE;
    switch (pending) {
    case L_UNIT_GROUP_SEND:
        // The send state is stored even when the send is refused.
        SetStateU8(SEND_X, static_cast<u8>(Param[0]));
        SetStateU8(SEND_Y, static_cast<u8>(Param[1]));
        SetStateU8(SEND_DIR, static_cast<u8>(Param[2]));
        if (Param[0] < 256 && Param[1] < 256 &&
            StartSending(static_cast<u8>(Param[0]), static_cast<u8>(Param[1])))
            command = L_UNIT_GROUP_SEND;
        break;
    case L_UNIT_GROUP_ATTACK:
        if (Param[0] < 256 && Param[1] < 256 &&
            ValidPosition(static_cast<s32>(Param[0]), static_cast<s32>(Param[1])) &&
            SetAttackDestination(static_cast<u8>(Param[0]), static_cast<u8>(Param[1]))) {
            // SetAttackDestination has put send, unit attack or house attack into NewCommand; a
            // shooting group's house attack first acts on the next turn.
            command = NewCommand;
            if (command == L_UNIT_GROUP_ATTACKING_UNITS)
                WorkOnUnitAttacking();
            else if (command == L_UNIT_GROUP_ATTACKING_HOUSE && SoldierClass != RANGED)
                WorkOnHouseAttacking();
        }
        break;
    case L_UNIT_GROUP_STOP:
        // A group stopped while sending takes the leader's facing.
        if (Command == L_UNIT_GROUP_SEND && LiveUnit(Leader))
            Direction = Unit(Leader)->Direction & 7;
        StartStopping();
        RecheckFormation();
        break;
    case L_UNIT_GROUP_TURN_RIGHT:
    case L_UNIT_GROUP_TURN_LEFT:
        if (pending == L_UNIT_GROUP_TURN_RIGHT)
            StartTurnRight();
        else
            StartTurnLeft();
        StartStopping();
        RecheckFormation();
        break;
    case L_UNIT_GROUP_LINE_WIDTH: {
        // A copy: the conditional would bind a reference to the packed record's field.
        const u32 width = Param[0];
        // A width of 0 ends as 1 and one above Count as Count after CheckForValidLineAmount.
        UnitsPerLine = static_cast<u16>(width > MAX_MEMBERS ? MAX_MEMBERS : width);
        CheckForValidLineAmount();
        CalculateNewGroupLeader();
        RecheckFormation();
        break;
    }
    case L_UNIT_GROUP_HALVE:
        HalveGroup();
        break;
    case L_UNIT_GROUP_BERSERK:
        // Only soldier class 0 storms; for any other class the note is dropped and the group goes
        // idle.
        if (SoldierClass == 0) {
            SetStateU16(STORM_LINE, 0);
            StartBerserking();
            if (LiveUnit(Leader))
                L_HOOK_Play2DObjectFromDisk(Unit(Leader)->Type, 11, Unit(Leader)->X, Unit(Leader)->Y);
            command = L_UNIT_GROUP_BERSERK;
        }
        break;
    case L_UNIT_GROUP_FOOD:
        StartFoodOrdering();
        break;
    default:
        break;
    }
    // The note is used once: NewCommand is cleared after SetAttackDestination's value was read,
    // and an idle result asks for a fresh formation check.
    Command = command;
    if (command == L_UNIT_GROUP_IDLE)
        SetStateU32(FORMED, 0);
    NewCommand = L_UNIT_GROUP_IDLE;
}

// Sets facing and width at once, without a note; the election notes STOP when the group is idle.
void L_UNIT_GROUP::SetParameter(u8 direction, u16 unitsPerLine) {
    Direction = direction & 7;
    UnitsPerLine = unitsPerLine;
    CheckForValidLineAmount();
    CalculateNewGroupLeader();
}

// Units not listed are ignored. With the last member gone, CheckForLostIrration runs and the group
// is handed to RemoveGroup.
void L_UNIT_GROUP::UnitKilled(u16 unit) {
    if (!RemoveUnit(unit))
        return;
    if (Count == 0) {
        GLOBAL_GAME_DATA.CheckForLostIrration(OwnIndex);
        u16 index = OwnIndex;
        if (lpUNITGROUPPOOL)
            lpUNITGROUPPOOL->RemoveGroup(index);
        return;
    }
    CheckForValidLineAmount();
    CalculateNewGroupLeader();
}

void L_UNIT_GROUP::UnitRemoved(u16 unit) {
    // Only the group whose unit attack aims at that unit stops.
    if (Command == L_UNIT_GROUP_ATTACKING_UNITS && StateU16(TARGET) == unit)
        NewCommand = L_UNIT_GROUP_STOP;
}

void L_UNIT_GROUP::HouseRemoved(u16 house) {
    if (Command == L_UNIT_GROUP_ATTACKING_HOUSE && StateU16(TARGET) == house)
        NewCommand = L_UNIT_GROUP_STOP;
}

// Looks only at members within TileDistance 14 of (x,y). The first fighting member replaces any
// non-fighter, and after that only nearer fighters replace it: an idle member at 3 and a fighting
// one at 10 give the fighting one. x and y become that member's tile; with none in reach it
// returns 0 and leaves them.
u32 L_UNIT_GROUP::GetNearestPositionForAIAttack(u8 &x, u8 &y) const {
    u16 best = NONE;
    u32 bestDistance = 0;
    bool fighting = false;
    for (u32 k = 0; k < Count; k++) {
        const L_UNIT *u = Unit(Members[k]);
        const u32 d = L_UNIT_GROUP_TileDistance(u->X - x, u->Y - y);
        if (d > 14)
            continue;
        const bool fights = u->Command == L_UNIT_COMMAND_FIGHTING;
        if (!fighting) {
            if (fights || best == NONE || d < bestDistance) {
                best = Members[k];
                bestDistance = d;
                fighting = fights;
            }
        } else if (fights && d < bestDistance) {
            best = Members[k];
            bestDistance = d;
        }
    }
    if (best == NONE)
        return 0;
    x = Unit(best)->X;
    y = Unit(best)->Y;
    return 1;
}
