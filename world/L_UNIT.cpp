/*
 * Implements a unit's behaviour in the world: walking by waylists, turning, serf deliveries, going
 * home, fighting and dying. Commands and types keep their state in packed command and type data
 * words read and written by name. InitCommandData sets up each command's words and InitMiscData
 * each type's. Goto switches a unit to going only after a way has been found. Other pools are
 * reached through checked lookups that give null for an index their pool's IsValidIndex refuses.
 */
#include "world/L_UNIT.h"

#include <cstdlib>

#include "framework/QorvanApp.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_ORDER_POOL.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WAYLIST_POOL.h"
#include "world/L_WORLD_HOOKS.h"

// Direction 0 is y-1, 2 is x+1, 4 is y+1 and 6 is x-1. Odd values are the diagonals between them,
// so d+1 is always the next step around.
const s8 L_UNIT_DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
const s8 L_UNIT_DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
// Only the diagonal directions carry a bit, and it is tested against the flags of the starting
// tile.
const u8 L_UNIT_DIAGONAL_BIT[8] = {0, 0x10, 0, 0x20, 0, 0x40, 0, 0x80};
// Attack checks look at the four straight neighbours before the four diagonal ones.
const u8 L_UNIT_ATTACK_DIRECTION_SEQUENCE[8] = {0, 2, 4, 6, 1, 3, 5, 7};

u32 L_UNIT_InUse(const void *record) { return static_cast<const L_UNIT *>(record)->Type != 0xFF; }

void L_UNIT_ClearUse(void *record) { static_cast<L_UNIT *>(record)->Type = 0xFF; }

// A neighbour must lie within 0..width-2 and 0..height-2, so the last row and column are never
// entered. For example, on a map of width 64, x 62 with d 2 gives 63 and is refused.
bool L_UNIT_Neighbour(u8 x, u8 y, u8 d, u8 &nx, u8 &ny) {
    if (d > 7 || !lpMAP || lpMAP->width < 2 || lpMAP->height < 2)
        return false;
    const s32 tx = x + L_UNIT_DX[d], ty = y + L_UNIT_DY[d];
    if (tx < 0 || ty < 0 || tx > static_cast<s32>(lpMAP->width) - 2 ||
        ty > static_cast<s32>(lpMAP->height) - 2)
        return false;
    nx = static_cast<u8>(tx);
    ny = static_cast<u8>(ty);
    return true;
}

bool L_UNIT_DiagonalAllowed(u8 x, u8 y, u8 d) {
    // A direction above 7, or a straight one, is always allowed. A diagonal is allowed only when
    // the tile's flags hold its bit. lpMAP is not checked here.
    return d > 7 || !L_UNIT_DIAGONAL_BIT[d] || (lpMAP->GetMapPos(x, y)->Flags & L_UNIT_DIAGONAL_BIT[d]) != 0;
}

u8 L_UNIT_DirectionTo(u8 x, u8 y, u8 tx, u8 ty) {
    // dx and dy are the signs of the offsets, so the direction points at the target however far
    // away it is. For example, from (5,5) to (9,2) dx is 1 and dy is -1, which gives d 1.
    const s32 dx = (tx > x) - (tx < x), dy = (ty > y) - (ty < y);
    for (u8 d = 0; d < 8; d++)
        if (L_UNIT_DX[d] == dx && L_UNIT_DY[d] == dy)
            return d;
    return 0; // the tile itself
}

bool L_UNIT_IsNeighbour(u8 x, u8 y, u8 tx, u8 ty) {
    const s32 dx = tx - x, dy = ty - y;
    // True only for the eight adjacent tiles, never for the tile itself.
    return (dx != 0 || dy != 0) && dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
}

namespace {

// The element is fetched only when the pool exists and accepts the index.
template <typename T, typename P> T *Checked(const P *pool, u16 index) {
    return pool && pool->Pool.IsValidIndex(index) ? reinterpret_cast<T *>(pool->Pool.GetElementPtr(index))
                                                  : nullptr;
}

} // namespace

L_UNIT *L_UNIT_CheckedUnit(u16 index) { return Checked<L_UNIT>(lpUNITPOOL, index); }

L_HOUSE *L_UNIT_CheckedHouse(u16 index) { return Checked<L_HOUSE>(lpHOUSEPOOL, index); }

L_ORDER *L_UNIT_CheckedOrder(u16 index) { return Checked<L_ORDER>(lpORDERPOOL, index); }

L_MARKING *L_UNIT_CheckedMarking(u16 index) { return Checked<L_MARKING>(lpMARKINGPOOL, index); }

namespace {

L_ORDER *Order(u16 index) { return L_UNIT_CheckedOrder(index); }
L_HOUSE *House(u16 index) { return L_UNIT_CheckedHouse(index); }
L_UNIT *Unit(u16 index) { return L_UNIT_CheckedUnit(index); }

// Ware and food orders keep a u16 house or unit index, low byte first, in the two destination
// bytes. Position orders use the same bytes as x and y.
u16 OrderUnit(const L_ORDER &o) { return static_cast<u16>(o.Destination[0] | (o.Destination[1] << 8)); }

// The index is set to NONE even without an order pool, and callers store that NONE back into the
// serf's word.
void FinishOrder(u16 &index) {
    if (lpORDERPOOL)
        lpORDERPOOL->FinishOrder(index);
    index = L_UNIT::NONE;
}

} // namespace

void L_UNIT::FreeWaylist() {
    // Only command 1 holds a waylist word; for other commands these bytes are left alone.
    if (Command != 1)
        return;
    u16 list = CommandU16(GO_WAYLIST);
    if (list != NONE && lpWAYLISTPOOL)
        lpWAYLISTPOOL->RemoveWaylist(list);
    SetCommandU16(GO_WAYLIST, NONE);
}

void L_UNIT::ResetHitPoints() { HitPoints = Type < L_UNIT_TYPES ? L_UNIT_DESCRIPTION[Type].MaxHitPoints : 0; }

void L_UNIT::WorkOnMoving() {
    AnimCounter++;
    // StepRemaining falls by Speed and stops at 0. For example, 3 left at speed 5 gives 0.
    StepRemaining = Speed > StepRemaining ? 0 : static_cast<u16>(StepRemaining - Speed);
}

// Commands not listed keep whatever their command data holds.
void L_UNIT::InitCommandData() {
    switch (Command) {
    case L_UNIT_COMMAND_GOING:
        SetCommandU8(GO_DEST_X, 0);
        SetCommandU8(GO_DEST_Y, 0);
        SetCommandU16(GO_WAYLIST, NONE);
        SetCommandU8(GO_STATE, L_UNIT_WALKING);
        break;
    case L_UNIT_COMMAND_WAITING:
        SetCommandU16(WAIT_COUNTER, 0);
        break;
    case L_UNIT_COMMAND_IN_HOUSE:
        SetCommandU16(VISITOR_NEXT, NONE);
        SetCommandU16(VISITOR_HOUSE, NONE);
        break;
    case L_UNIT_COMMAND_STAYING:
        SetCommandU16(STAYING_HOUSE, NONE);
        SetCommandU16(STAYING_NEXT, NONE);
        SetCommandU16(STAYING_SPARE, 0);
        break;
    default:
        break;
    }
}

void L_UNIT::InitMiscData() {
    // A serf starts carrying ware 255 with no order, and a constructor starts with no street
    // order.
    if (Type == L_UNIT_TYPE_SERF) {
        SetTypeU8(SERF_WARE, 255);
        SetTypeU16(SERF_ORDER, NONE);
    } else if (Type == L_UNIT_TYPE_CONSTRUCTOR) {
        SetTypeU16(BUILDER_WORD, NONE);
    }
}

u32 L_UNIT::Goto(u8 x, u8 y, u32 targetCheck, u32 roadFlag) {
    if (!lpWAYLISTPOOL || !lpMAP)
        return 0;
    u16 index = lpWAYLISTPOOL->AddWaylist();
    if (index == NONE)
        return 0;
    L_WAYLIST *list = lpWAYLISTPOOL->GetPtr(index);
    // Streets are tried first when asked for, or when both ends are street tiles. A walkable
    // search is the fallback.
    const bool streets = lpMAP->CheckValidPosition(x, y) && lpMAP->CheckValidPosition(X, Y) &&
                         lpMAP->GetMapPos(x, y)->IsStreet() && lpMAP->GetMapPos(X, Y)->IsStreet();
    u32 found = 0;
    if (roadFlag || streets)
        found = list->SearchWay(X, Y, x, y, L_WAYLIST_MODE_STREET, targetCheck, L_WAYLIST::DEFAULT_LIMIT);
    if (!found)
        found = list->SearchWay(X, Y, x, y, L_WAYLIST_MODE_WALKABLE, targetCheck, L_WAYLIST::DEFAULT_LIMIT);
    // On failure the new waylist is given back, and the unit keeps its old command and way.
    if (!found) {
        lpWAYLISTPOOL->RemoveWaylist(index);
        return 0;
    }
    // The old waylist is freed only now that a new way exists. This happens before Command
    // changes, so FreeWaylist still sees the old command.
    FreeWaylist();
    Command = L_UNIT_COMMAND_GOING;
    InitCommandData();
    SetCommandU8(GO_DEST_X, x);
    SetCommandU8(GO_DEST_Y, y);
    SetCommandU16(GO_WAYLIST, index);
    return 1;
}

namespace {

// To the door of a house, over streets where it can (road flag) or the shortest way.
u32 GotoDoor(L_UNIT &unit, u16 house, u32 roadFlag) {
    const L_HOUSE *h = House(house);
    if (!h)
        return 0;
    u8 x = h->X, y = h->Y;
    // GetAbsDoorPosition turns the house position into the door position.
    h->GetAbsDoorPosition(x, y);
    return unit.Goto(x, y, 1, roadFlag);
}

} // namespace

u32 L_UNIT::GotoHouse(u16 house) { return GotoDoor(*this, house, 1); }

u32 L_UNIT::GotoHouseDirectly(u16 house) { return GotoDoor(*this, house, 0); }

void L_UNIT::InitWaiting(u8 direction, u8 ticks) {
    // The walk is blocked for the given ticks, and Direction is set at once without turning.
    SetCommandU8(GO_STATE, L_UNIT_BLOCKED);
    SetCommandU8(GO_WAIT, ticks);
    Direction = direction;
}

u32 L_UNIT::WorkOnRotation() {
    // A target above 7 means no turn is pending, and the turn is reported as done.
    if (TargetDirection > 7) {
        TargetDirection = NO_DIRECTION;
        return 1;
    }
    const s32 d = std::abs(TargetDirection - Direction);
    if (d == 0) {
        TargetDirection = NO_DIRECTION;
        return 1;
    }
    // Adjacent directions, including 7 and 0, are reached in a single step.
    if (d == 1 || 8 - d == 1) {
        Direction = TargetDirection;
        TargetDirection = NO_DIRECTION;
        return 1;
    }
    // Otherwise the unit moves one step the shorter way, and when both ways are four steps it
    // turns upward. For example, from Direction 1 toward target 6, clockwise is 5 and counter is
    // 3, so the unit steps to 0 and returns 0 to be called again.
    const s32 clockwise = (TargetDirection - Direction + 8) % 8;
    const s32 counter = (Direction - TargetDirection + 8) % 8;
    bool right;
    if (clockwise != counter)
        right = clockwise < counter;
    else // four steps either way
        right = TargetDirection > Direction;
    Direction = static_cast<u8>((Direction + (right ? 1 : 7)) & 7);
    return 0;
}

u32 L_UNIT::TurnToDir(u8 direction) {
    // Returns 1 when the turn is done at once. On 0, TargetDirection stays set for later
    // WorkOnRotation calls.
    if (Direction == direction)
        return 1;
    TargetDirection = direction;
    return WorkOnRotation();
}

u32 L_UNIT::StartConstructing(u8 x, u8 y, u8 houseType) {
    // Mode and the builder words are set before Goto, so they stay changed even when no way is
    // found.
    Mode = 5;
    SetTypeU8(BUILDER_PHASE, 0);
    SetTypeU8(BUILDER_HOUSE_TYPE, houseType);
    return Goto(x, y, 1, 0);
}

u32 L_UNIT::StartStreetConstructing(u8 x, u8 y) {
    // Mode 4 and the counter are set only after a way has been found.
    if (!Goto(x, y, 1, 0))
        return 0;
    Mode = 4;
    SetTypeU8(BUILDER_COUNTER, 25);
    return 1;
}

void L_UNIT::ChangeType(u8 type) {
    // The type words are reset for the new type; the command words are kept.
    Type = type;
    InitMiscData();
}

void L_UNIT::WorkOnOrder(u16 house) {
    if (Type != L_UNIT_TYPE_SERF)
        return;
    u16 orderIndex = TypeU16(SERF_ORDER);
    L_ORDER *order = Order(orderIndex);
    L_HOUSE *h = House(house);
    if (!order || !h || order->Kind == L_ORDER_JOB)
        return;
    // At the source house the serf takes the ware. The house's goods and ordered count fall, and
    // the order loses its source and returns to state 0. If the house has none, the order ends.
    if (order->Source == house) {
        if (h->DecrementGoods(order->Ware)) {
            h->DecOrderedGoods(order->Ware);
            SetTypeU8(SERF_WARE, order->Ware);
            order->Source = NONE;
            order->State = 0;
        } else {
            // FinishOrder sets orderIndex to NONE, and that NONE is what the serf stores.
            FinishOrder(orderIndex);
            SetTypeU16(SERF_ORDER, orderIndex);
        }
        return;
    }
    // At any other house the serf delivers: the house adds the ware, the serf carries nothing and
    // the order ends.
    h->AddResource(order->Ware);
    SetTypeU8(SERF_WARE, 255);
    FinishOrder(orderIndex);
    SetTypeU16(SERF_ORDER, orderIndex);
}

u32 L_UNIT::CanBeChased() const {
    // Only a waiting person that is not in the middle of a step can be chased.
    return IsPerson() && Command == L_UNIT_COMMAND_WAITING && StepRemaining == 0;
}

void L_UNIT::ResetToNothing() {
    Command = L_UNIT_COMMAND_WAITING;
    Mode = 0;
    Home = NONE;
    // Mind 5 survives the reset; any other mind becomes 255.
    if (Mind != 5)
        Mind = 255;
    InitCommandData();
    InitMiscData();
}

void L_UNIT::ReleaseStreetOrder() {
    u16 order = TypeU16(BUILDER_WORD);
    if (Order(order))
        FinishOrder(order);
    SetTypeU16(BUILDER_WORD, NONE);
}

void L_UNIT::StartEating(u8) {
    // Clears the pending food word, fills Food to 250 and clears the mind.
    SetTypeU32(SOLDIER_FOOD_PENDING, 0);
    Food = 250;
    Mind = 255;
}

u32 L_UNIT::CheckForDirectOrdering() {
    if (Type != L_UNIT_TYPE_SERF || !lpMAP)
        return 0;
    u16 orderIndex = TypeU16(SERF_ORDER);
    L_ORDER *order = Order(orderIndex);
    if (!order || order->State != 0)
        return 0;
    switch (order->Kind) {
    case L_ORDER_WARE: {
        const u16 destination = OrderUnit(*order);
        const L_HOUSE *h = House(destination);
        // A ware is handed over directly only when it is ware 1 or 2, the house's Mode is 0 or 1
        // and the serf is still going.
        if ((order->Ware != 1 && order->Ware != 2) || !h || h->Mode > 1 || Command != L_UNIT_COMMAND_GOING)
            return 0;
        // A building site takes its boards and stones from any tile next to its entrance,
        // the tile north of the door the serf walks to.
        const u8 ex = CommandU8(GO_DEST_X), ey = static_cast<u8>(CommandU8(GO_DEST_Y) - 1);
        // For example, a door at (20,15) gives the entrance (20,14), and a serf at (21,13) is next
        // to it.
        if (!L_UNIT_IsNeighbour(X, Y, ex, ey))
            return 0;
        WorkOnOrder(destination);
        return 1;
    }
    case L_ORDER_POSITION: {
        const u8 tx = order->Destination[0], ty = order->Destination[1];
        if (!L_UNIT_IsNeighbour(X, Y, tx, ty) || !lpMAP->CheckValidPosition(tx, ty))
            return 0;
        // Only the constructor waiting for this very delivery gives the order back; a
        // soldier or a constructor with other work standing there keeps its own words.
        L_UNIT *there = Unit(lpMAP->GetMapPos(tx, ty)->Unit);
        if (there && there->Type == L_UNIT_TYPE_CONSTRUCTOR && there->TypeU16(BUILDER_WORD) == orderIndex) {
            there->ReleaseStreetOrder();
            SetTypeU16(SERF_ORDER, NONE);
        } else {
            FinishOrder(orderIndex);
            SetTypeU16(SERF_ORDER, orderIndex);
        }
        return 1;
    }
    case L_ORDER_FOOD: {
        // The food order's destination bytes name the soldier.
        L_UNIT *soldier = Unit(OrderUnit(*order));
        if (!soldier || !L_UNIT_IsNeighbour(X, Y, soldier->X, soldier->Y))
            return 0;
        soldier->StartEating(order->Ware);
        FinishOrder(orderIndex);
        SetTypeU16(SERF_ORDER, orderIndex);
        return 1;
    }
    default:
        return 0;
    }
}

u32 L_UNIT::TryToGoEating() {
    if (!lpHOUSEPOOL)
        return 0;
    // Mode 1 and SetMind(0, 250) take effect only after a way to the inn has been found.
    const u16 inn = lpHOUSEPOOL->SearchNextInnForDinner(X, Y, Player);
    if (inn == NONE || !GotoHouse(inn))
        return 0;
    Mode = 1;
    SetMind(0, 250);
    return 1;
}

namespace {

u32 SendHome(L_UNIT &unit, u32 directly) {
    // When no way is found, the home house gets a job order for this unit type if it still exists,
    // and the unit gives up its home.
    if (unit.Home == L_UNIT::NONE)
        return 0;
    if (directly ? unit.GotoHouseDirectly(unit.Home) : unit.GotoHouse(unit.Home)) {
        unit.SetMind(1, 200);
        return 1;
    }
    if (lpORDERPOOL && House(unit.Home))
        lpORDERPOOL->CreateJobOrder(unit.Home, unit.Type);
    unit.Home = L_UNIT::NONE;
    return 0;
}

} // namespace

u32 L_UNIT::SendBackToHome() { return SendHome(*this, 0); }

u32 L_UNIT::SendBackToHomeDirectly() { return SendHome(*this, 1); }

u32 L_UNIT::TryToSendToOrderer() {
    if (Type != L_UNIT_TYPE_SERF)
        return 0;
    u16 orderIndex = TypeU16(SERF_ORDER);
    L_ORDER *order = Order(orderIndex);
    if (!order)
        return 0;
    // The order returns to state 0 before its kind is looked at, even when the way then fails.
    order->State = 0;
    switch (order->Kind) {
    case L_ORDER_WARE:
        // Clearing Source makes the next WorkOnOrder at a house deliver rather than collect.
        if (!GotoHouse(OrderUnit(*order)))
            return 0;
        order->Source = NONE;
        return 1;
    case L_ORDER_POSITION:
        if (!Goto(order->Destination[0], order->Destination[1], 0, 0))
            return 0;
        break;
    case L_ORDER_FOOD: {
        L_UNIT *soldier = Unit(OrderUnit(*order));
        if (!soldier || !Goto(soldier->X, soldier->Y, 0, 0)) {
            // The soldier's pending food word is cleared, so the soldier no longer waits on this
            // order.
            if (soldier)
                soldier->SetTypeU32(SOLDIER_FOOD_PENDING, 0);
            FinishOrder(orderIndex);
            SetTypeU16(SERF_ORDER, orderIndex);
            return 0;
        }
        break;
    }
    // A job order needs no walk here.
    case L_ORDER_JOB:
        return 1;
    default:
        return 0;
    }
    // A position or food order whose target is already next to the serf is done at once; the serf
    // then drops the new way and waits.
    if (CheckForDirectOrdering()) {
        FreeWaylist();
        ResetToNothing();
    }
    return 1;
}

void L_UNIT::WorkOnMind() {
    // Each call counts MindTimer down, and Mind falls back to 255 once the timer is 0.
    if (MindTimer == 0)
        Mind = 255;
    else
        MindTimer--;
}

L_UNIT_GROUP *L_UNIT::GetPtrToGroup() const {
    const u16 group = TypeU16(SOLDIER_GROUP);
    // The group word is read first but is used only for a soldier with a valid group index.
    if (!IsSoldier() || !lpUNITGROUPPOOL || !lpUNITGROUPPOOL->Pool.IsValidIndex(group))
        return nullptr;
    return lpUNITGROUPPOOL->GetPtr(group);
}

// Sorts soldier unit types into classes 0..3, and gives 255 for every other type.
u8 L_UNIT::GetSoldierType() const {
    switch (Type) {
    case 14:
    case 15:
    case 16:
    case 23:
        return 0;
    case 19:
    case 20:
        return 1;
    case 17:
    case 18:
        return 2;
    case 21:
    case 22:
        return 3;
    default:
        return 255;
    }
}

u32 L_UNIT::SearchNextFreePosition(u8 &x, u8 &y) const {
    if (!lpMAP)
        return 0;
    const u8 startX = x, startY = y;
    u8 cx = x, cy = y;
    // One step of the ring walk; true when it reached a walkable tile other than the start.
    auto step = [&](u8 d) {
        u8 nx, ny;
        if (!L_UNIT_Neighbour(cx, cy, d, nx, ny))
            return false;
        cx = nx;
        cy = ny;
        return (cx != startX || cy != startY) && (lpMAP->GetMapPos(cx, cy)->Flags & 1);
    };
    // The search walks square rings outward. Each ring starts one diagonal step in direction 5,
    // then goes side tiles in directions 0, 2, 4 and 6. Sides grow from 2 to 10, so tiles up to 5
    // away are tried. A step that would leave the map leaves the cursor where it is.
    for (u32 side = 2; side <= 10; side += 2) {
        bool found = step(5);
        for (u8 d : {0, 2, 4, 6})
            for (u32 i = 0; i < side && !found; i++)
                found = step(d);
        if (found) {
            x = cx;
            y = cy;
            return 1;
        }
    }
    return 0;
}

u32 L_UNIT::SearchNewWayToDestination() {
    if (!lpWAYLISTPOOL)
        return 0;
    u16 index = lpWAYLISTPOOL->AddWaylist();
    if (index == NONE)
        return 0;
    L_WAYLIST *list = lpWAYLISTPOOL->GetPtr(index);
    const u8 dx = CommandU8(GO_DEST_X), dy = CommandU8(GO_DEST_Y);
    // The street-free mode is tried first, then the free mode. When both fail, the unit keeps its
    // old way.
    if (!list->SearchWay(X, Y, dx, dy, L_WAYLIST_MODE_STREET_FREE, 1, L_WAYLIST::DEFAULT_LIMIT) &&
        !list->SearchWay(X, Y, dx, dy, L_WAYLIST_MODE_FREE, 1, L_WAYLIST::DEFAULT_LIMIT)) {
        lpWAYLISTPOOL->RemoveWaylist(index);
        if (!IsSoldier())
            return 0;
        // A soldier makes for the nearest place it can stand on instead.
        u8 x = dx, y = dy;
        // Goto replaces the command with a walk to the nearest free tile and frees the old way
        // only on success.
        return SearchNextFreePosition(x, y) ? Goto(x, y, 0, 0) : 0;
    }
    // Unlike Goto, this keeps the command and the destination and replaces only the way and the
    // walking state.
    FreeWaylist();
    SetCommandU16(GO_WAYLIST, index);
    SetCommandU8(GO_STATE, L_UNIT_WALKING);
    return 1;
}

u32 L_UNIT::CanAttackUnit(u8 player) const {
    // A unit that is not a person, is at a door, in a house, dying or staying, or belongs to the
    // attacker's player cannot be attacked. Otherwise an attack is allowed when the attacker's
    // relation toward this unit's player is 0.
    if (Type == 0xFF || !IsPerson() || player > 7)
        return 0;
    if (Command == L_UNIT_COMMAND_HOUSE_DOOR || Command == L_UNIT_COMMAND_DYING ||
        Command == L_UNIT_COMMAND_IN_HOUSE || Command == L_UNIT_COMMAND_STAYING)
        return 0;
    if (Player == player)
        return 0;
    return GLOBAL_GAME_DATA.Player[player].Relation[Player & 7] == 0 ? 1 : 0;
}

u16 L_UNIT::CheckForEnemyUnits() const {
    if (!lpMAP)
        return NONE;
    // The first attackable neighbour in the sequence is returned.
    for (u8 d : L_UNIT_ATTACK_DIRECTION_SEQUENCE) {
        u8 nx, ny;
        if (!L_UNIT_Neighbour(X, Y, d, nx, ny))
            continue;
        const u16 index = lpMAP->GetMapPos(nx, ny)->Unit;
        const L_UNIT *other = Unit(index);
        if (other && other->CanAttackUnit(Player))
            return index;
    }
    return NONE;
}

u32 L_UNIT::AttackEnemy(u16 unit) {
    const L_UNIT *enemy = Unit(unit);
    if (!enemy || !L_UNIT_IsNeighbour(X, Y, enemy->X, enemy->Y))
        return 0;
    Command = L_UNIT_COMMAND_FIGHTING;
    SetCommandU16(TARGET, unit);
    // The first blow waits a random pause from QorvanApp::RandomValue(4).
    SetCommandU16(PAUSE, static_cast<u16>(QorvanApp::RandomValue(4)));
    AnimCounter = 0;
    Action = 1;
    WalkingAction = 255;
    TurnToDir(L_UNIT_DirectionTo(X, Y, enemy->X, enemy->Y));
    // Only a fight against a soldier switches the attacker's group, if it has one, into battle
    // mode.
    if (enemy->IsSoldier())
        if (L_UNIT_GROUP *group = GetPtrToGroup())
            group->EnableBattleMode();
    return 1;
}

namespace {

void StartHouseAttack(L_UNIT &unit, u16 house, u32 pauses) {
    unit.Command = L_UNIT_COMMAND_ATTACKING_HOUSE;
    unit.SetCommandU16(L_UNIT::TARGET, house);
    unit.SetCommandU16(L_UNIT::PAUSE, static_cast<u16>(QorvanApp::RandomValue(pauses)));
    unit.AnimCounter = 0;
    unit.Action = 1;
    unit.WalkingAction = 255;
}

} // namespace

u32 L_UNIT::AttackHouse(u16 house, u8 direction) {
    // With a direction the pause range is 4 and the unit turns. Without one the range is 8 and the
    // unit keeps its heading.
    StartHouseAttack(*this, house, 4);
    TurnToDir(direction);
    return 1;
}

u32 L_UNIT::AttackHouse(u16 house) {
    StartHouseAttack(*this, house, 8);
    return 1;
}

void L_UNIT::StartDying() {
    FreeWaylist();
    Command = L_UNIT_COMMAND_DYING;
    AnimCounter = 0;
    u16 frames = 1;
    // The dying countdown is the frame count of the dying animation for the current heading, minus
    // 1. For example, 8 frames give 7.
    if (Type < L_UNIT_TYPES) {
        frames = L_UNIT_DESCRIPTION[Type]
                     .Animation[L_UNIT_DESCRIPTION_STRUCT::ACTION_DYING][Direction & 7]
                     .FrameCount;
        if (frames == 0) // the loader refuses it; a hand-made table must not wrap the count
            frames = 1;
    }
    SetCommandU16(DYING_FRAMES, static_cast<u16>(frames - 1));
    L_HOOK_Play2DObjectFromDisk(Type, 10, X, Y);
}
