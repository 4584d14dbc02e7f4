// The unit pool's work with orders and houses: idle units get job and ware orders, units
// step through house doors, live in houses as visitors or inhabitants, finish their walks,
// and are told when a house or an order is gone.
//
// Units in a house form two chains through their command data: visitors (command 10, next
// at 34, house at 36) from the house's word at 33, inhabitants (command 11, house at 34,
// next at 36) from its word at 35; both end with 0xFFFF and grow at the end. A chain is
// walked at most as many steps as the pool holds, so a broken one cannot hang a tick.
#include <cstdlib>
#include <cstring>

#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_CURSOR.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MAPCHECK.h"
#include "world/L_MARKING.h"
#include "world/L_ORDER_POOL.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_GROUP.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WAYLIST_POOL.h"

namespace {

const u16 NONE = 0xFFFF;

// Unit record offsets used here.
const u32 GO_DEST_X = 34, GO_DEST_Y = 35, GO_WAYLIST = 36;               // command 1
const u32 DOOR_HOUSE = 34, DOOR_ENTERING = 36, DOOR_A = 40, DOOR_B = 41; // command 3
const u32 VISITOR_NEXT = 34, VISITOR_HOUSE = 36, VISITOR_TIMER = 38;     // command 10
const u32 STAYING_HOUSE = 34, STAYING_NEXT = 36;                         // command 11
const u32 SERF_WARE = 45, SERF_ORDER = 46;                               // type 0
const u32 BUILDER_WORD = 47;                                             // type 9
const u32 OUTDOOR_RESULT = 45;                                           // types 1, 4, 10
const u32 SOLDIER_GROUP = 47;                                            // types 14..23
// House record offsets used here.
const u32 HOUSE_ANIM = 26, HOUSE_TIMER = 29, HOUSE_FIRST_VISITOR = 33, HOUSE_FIRST_INHABITANT = 35;
const u32 HOUSE_WORKER_HOME = 37, HOUSE_WORKER_PRESENT = 40, HOUSE_WORK_X = 41, HOUSE_WORK_Y = 42;
const u32 BARRACKS_RECRUITS = 52;

const u8 SERF = 0, CONSTRUCTOR = 9, RECRUIT = 13, BARRACKS = 21;
const u32 MAX_IDLE_SERFS = 59;

// The directions a unit leaves a house in from the tile inside its door: south, then
// south-east, then south-west.
const u8 L_UNIT_POOL_HOUSE_LEAVING_DIR[3] = {4, 3, 5};

bool IsSoldier(const L_UNIT *u) { return u->Type >= 14 && u->Type <= 23; }

// The slots a walk over a pool's records looks at: up to its highest used one.
u32 Slots(const L_POOL &pool) {
    if (!pool.Records || !pool.Capacity)
        return 0;
    return pool.HighestUsed < pool.Capacity ? pool.HighestUsed + 1 : pool.Capacity;
}

// The tile (x, y) when it is a valid position of the world's map, else null.
L_MAPPOS *Tile(s32 x, s32 y) {
    return lpMAP && lpMAP->tiles && lpMAP->CheckValidLongPosition(x, y) ? lpMAP->GetMapPos(x, y) : nullptr;
}

// The neighbour of (x, y) in direction d as the map's cursor steps; false at the edge.
bool Neighbour(u8 x, u8 y, u8 d, u8 &nx, u8 &ny) {
    if (!lpMAP)
        return false;
    L_CURSOR c;
    c.Construct(lpMAP->width, lpMAP->height, x, y);
    if (!c.Move(d))
        return false;
    nx = c.x;
    ny = c.y;
    return true;
}

// The destination word of a ware or job order (a house) or a food order (a unit).
u16 Destination(const L_ORDER *o) {
    u16 v;
    memcpy(&v, o->Destination, sizeof(v));
    return v;
}

// The distance by which the nearest candidate is chosen.
u32 TileDistance(s32 x1, s32 y1, s32 x2, s32 y2) {
    return static_cast<u32>((std::abs(x1 - x2) + std::abs(y1 - y2)) * 0.707106781186595);
}

} // namespace

// --- shared helpers ---

L_HOUSE *L_UNIT_POOL::WorkHouse(u16 house) {
    return lpHOUSEPOOL && lpHOUSEPOOL->Pool.IsValidIndex(house) ? lpHOUSEPOOL->GetPtr(house) : nullptr;
}

L_ORDER *L_UNIT_POOL::WorkOrder(u16 order) {
    return lpORDERPOOL && lpORDERPOOL->Pool.IsValidIndex(order) ? lpORDERPOOL->GetPtr(order) : nullptr;
}

void L_UNIT_POOL::FreeWay(L_UNIT *unit) {
    if (unit->Command != L_UNIT_COMMAND_GOING)
        return;
    u16 list = unit->CommandU16(GO_WAYLIST);
    if (list != NONE && lpWAYLISTPOOL && lpWAYLISTPOOL->Pool.IsValidIndex(list))
        lpWAYLISTPOOL->RemoveWaylist(list);
    unit->SetCommandU16(GO_WAYLIST, NONE);
}

void L_UNIT_POOL::ResetWorker(L_UNIT *unit) {
    FreeWay(unit);
    // A serf that could not set out with its order gives it back before the reset drops its
    // order word; otherwise the order would stay on its way with nobody to carry it.
    if (unit->Type == SERF && lpORDERPOOL && WorkOrder(unit->TypeU16(SERF_ORDER)))
        lpORDERPOOL->WorkerLost(unit->TypeU16(SERF_ORDER));
    unit->ResetToNothing();
}

// --- giving out orders ---

void L_UNIT_POOL::UpdateOrders() {
    const u32 players = GLOBAL_GAME_DATA.PlayerCount < 8 ? GLOBAL_GAME_DATA.PlayerCount : 8;
    for (u32 p = 0; p < players; p++)
        if (GLOBAL_GAME_DATA.Player[p].Active)
            AccessOrder(static_cast<u8>(p));
}

void L_UNIT_POOL::AccessOrder(u8 player) {
    if (!lpORDERPOOL)
        return;

    // Job orders: the idle unit of the lowest index of each type.
    u16 available[L_UNIT_TYPES];
    for (u16 &a : available)
        a = NONE;
    bool any = false;
    for (u32 i = 0; i < Slots(Pool); i++) {
        const L_UNIT *u = GetPtr(i);
        if (u->Type == 0xFF || u->Type >= L_UNIT_TYPES || u->Player != player ||
            u->Command != L_UNIT_COMMAND_WAITING || available[u->Type] != NONE)
            continue;
        available[u->Type] = static_cast<u16>(i);
        any = true;
    }
    if (any) {
        u16 best[L_UNIT_TYPES];
        for (u16 &b : best)
            b = NONE;
        lpORDERPOOL->SortJobOrders(player, available, best);
        for (u32 t = 0; t < L_UNIT_TYPES; t++) {
            L_ORDER *o = WorkOrder(best[t]);
            if (!o || available[t] == NONE)
                continue;
            o->Age = 0;
            const u16 house = Destination(o);
            L_UNIT *u = GetPtr(available[t]);
            if (!u->GotoHouse(house))
                continue; // out of reach: the unit waits on, the order stays
            u->Mode = 2;
            u->SetMind(1, 200);
            u->Home = house;
            u16 done = best[t];
            lpORDERPOOL->FinishOrder(done);
        }
    }

    // Ware orders: the idle serfs, in index order.
    u16 serfs[MAX_IDLE_SERFS];
    u32 count = 0;
    for (u32 i = 0; i < Slots(Pool) && count < MAX_IDLE_SERFS; i++) {
        const L_UNIT *u = GetPtr(i);
        if (u->Type == SERF && u->Player == player && u->Command == L_UNIT_COMMAND_WAITING)
            serfs[count++] = static_cast<u16>(i);
    }
    if (!count)
        return;
    L_ORDER_SORT_ENTRY list[MAX_IDLE_SERFS];
    const u32 listed = lpORDERPOOL->SortWareOrders(count, player, list);
    for (u32 e = 0; e < listed && e < MAX_IDLE_SERFS && count; e++) {
        L_ORDER *o = WorkOrder(list[e].Order);
        if (!o)
            continue;
        // The nearest serf to the source's door; the earlier one in the list on a tie.
        u32 nearest = 0, best = 0xFFFFFFFF;
        for (u32 k = 0; k < count; k++) {
            const L_UNIT *u = GetPtr(serfs[k]);
            const u32 d = TileDistance(u->X, u->Y, list[e].X, list[e].Y);
            if (d < best) {
                best = d;
                nearest = k;
            }
        }
        o->Age = 0;
        L_UNIT *serf = GetPtr(serfs[nearest]);
        if (!serf->GotoHouse(o->Source))
            continue;
        o->State = 2;
        serf->Mind = 255;
        serf->SetTypeU16(SERF_ORDER, list[e].Order);
        for (u32 k = nearest + 1; k < count; k++)
            serfs[k - 1] = serfs[k];
        count--;
    }
}

// --- house doors ---

void L_UNIT_POOL::InitHouseMoving(u16 index, u8 direction, u8, u8 a, u8 b) {
    L_UNIT *u = GetPtr(index);
    u->Direction = direction & 7;
    if (L_MAPPOS *from = Tile(u->X, u->Y))
        if (from->Unit == index)
            from->Unit = NONE;
    u8 x = u->X, y = u->Y;
    if (Neighbour(u->X, u->Y, u->Direction, x, y)) {
        u->X = x;
        u->Y = y;
    }
    if (L_MAPPOS *to = Tile(u->X, u->Y))
        to->Unit = index;
    u->StepRemaining = 256;
    u->SwapFlag = 0;

    u16 speed = static_cast<u16>((u->Type < L_UNIT_TYPES ? L_UNIT_DESCRIPTION[u->Type].Speed : 0) + a);
    if (u->Direction & 1)
        speed = static_cast<u16>(static_cast<u16>(speed * 2) / 3);
    u->Speed = speed ? speed : 1; // a step of speed 0 would never end

    // Pixel offsets from the new tile back to where the step started; the door's own
    // offsets bend the straight steps through it.
    static const s16 X0[8] = {20, -20, -40, -60, -20, 20, 40, 60}; // plus sx * b
    static const s8 SX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    static const s16 Y0[8] = {40, 40, 0, -40, -40, -40, 0, 40}; // plus sy * a
    static const s8 SY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    const u8 d = u->Direction;
    u->OffsetX = static_cast<s16>(X0[d] + SX[d] * b);
    u->OffsetY = static_cast<s16>(Y0[d] + SY[d] * a);
    u->WorkOnMoving();
}

void L_UNIT_POOL::EnterHouse(u16 index, u16 house) {
    L_UNIT *u = GetPtr(index);
    L_HOUSE *h = WorkHouse(house);
    if (!h) {
        ResetWorker(u);
        return;
    }
    if (h->Mode <= 1) {
        // A building site takes the ware at its door.
        FreeWay(u);
        u->WorkOnOrder(house);
        u->ResetToNothing();
        return;
    }
    // One unit at a time through the door: another still stepping onto the tile inside it
    // (through the door or on a walk) keeps this one waiting outside. A unit standing there
    // (one that stepped aside onto it, or was chased there) does not: it may be waiting for
    // this very door tile, and each would wait for the other for ever. The door step takes
    // the tile over from it, as a unit placed on an occupied tile stands there unregistered.
    u8 x = u->X, y = u->Y;
    if (Neighbour(u->X, u->Y, 0, x, y)) {
        const L_MAPPOS *inside = Tile(x, y);
        if (inside && inside->Unit != NONE && inside->Unit != index && Pool.IsValidIndex(inside->Unit) &&
            GetPtr(inside->Unit)->StepRemaining != 0)
            return;
    }
    const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[h->Type];
    FreeWay(u);
    u->Command = L_UNIT_COMMAND_HOUSE_DOOR;
    u->SetCommandU16(DOOR_HOUSE, house);
    u->SetCommandU32(DOOR_ENTERING, 1);
    u->SetCommandU8(DOOR_A, d.DoorA);
    u->SetCommandU8(DOOR_B, static_cast<u8>(d.DoorB - 20));
    InitHouseMoving(index, 0, 1, d.DoorA, d.DoorB);
}

u32 L_UNIT_POOL::LeaveHouse(u16 index, u16 house) {
    L_UNIT *u = GetPtr(index);
    const L_HOUSE *h = WorkHouse(house);
    if (!h || !lpMAP)
        return 0;
    u8 x = h->X, y = h->Y;
    h->GetAbsDoorPosition(x, y);
    if (y == 0)
        return 0;
    const u8 ix = x, iy = static_cast<u8>(y - 1); // the tile inside the door
    const L_MAPPOS *inside = Tile(ix, iy);
    if (!inside || (inside->Unit != NONE && inside->Unit != index))
        return 0;
    for (u8 dir : L_UNIT_POOL_HOUSE_LEAVING_DIR) {
        u8 nx, ny;
        if (!Neighbour(ix, iy, dir, nx, ny))
            continue;
        const L_MAPPOS *t = Tile(nx, ny);
        if (!t || !(t->Flags & 1))
            continue;
        if (t->Unit != NONE) {
            if (t->Unit == index || !Pool.IsValidIndex(t->Unit) || !GetPtr(t->Unit)->CanBeChased() ||
                !ChaseAway(t->Unit))
                continue;
            if (Tile(nx, ny)->Unit != NONE)
                continue; // chased, but the tile is still held
        }
        const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[h->Type];
        u->X = ix;
        u->Y = iy;
        u->Command = L_UNIT_COMMAND_HOUSE_DOOR;
        u->SetCommandU16(DOOR_HOUSE, house);
        u->SetCommandU32(DOOR_ENTERING, 0);
        u->SetCommandU8(DOOR_A, 0);
        u->SetCommandU8(DOOR_B, 0);
        InitHouseMoving(index, dir, 0, d.DoorA, d.DoorB);
        return 1;
    }
    return 0;
}

void L_UNIT_POOL::WorkOnEnterHouse(u16 index, L_UNIT *unit) {
    const u16 house = unit->CommandU16(DOOR_HOUSE);
    L_HOUSE *h = WorkHouse(house);
    if (!h) {
        unit->ResetToNothing();
        return;
    }
    if (unit->CommandU32(DOOR_ENTERING)) {
        if (unit->Mode == 6) {
            // An outdoor worker home from its job: empty-handed the house rests, otherwise
            // it works up what was brought.
            if (unit->TypeU32(OUTDOOR_RESULT) == 0) {
                h->Mode = 3;
                h->SetModeU16(HOUSE_ANIM, 0);
                h->SetModeU16(HOUSE_TIMER, L_HOUSE_DESCRIPTION[h->Type].RestTime);
            } else {
                h->StartOutdoorHouseProduction();
            }
        }
        if (unit->Type == SERF)
            unit->WorkOnOrder(house);
        if (unit->Home == house || unit->Mode == 1)
            AddUnitToStayInHouse(house, index);
        else
            AddUnitToHouse(house, index);
        return;
    }

    // Leaving: the unit stands outside.
    if (IsSoldier(unit))
        SearchSoldierToBind(index);
    u32 started = 0;
    switch (unit->Mode) {
    case 2:
        started = unit->SendBackToHome();
        break;
    case 1:
        started = unit->TryToGoEating() || unit->SendBackToHome();
        break;
    case 6:
        started =
            unit->Goto(h->TypeU8(HOUSE_WORK_X), h->TypeU8(HOUSE_WORK_Y), 1, 0) || unit->SendBackToHome();
        break;
    default:
        if (unit->Type == SERF)
            started = unit->TryToSendToOrderer();
        break;
    }
    if (!started)
        ResetWorker(unit);
}

void L_UNIT_POOL::WorkOnUnitWaitingInHouse(u16 index, L_UNIT *unit) {
    u16 timer = unit->CommandU16(VISITOR_TIMER);
    if (timer) {
        unit->SetCommandU16(VISITOR_TIMER, --timer);
        if (timer)
            return;
    }
    // The door step overwrites the visitor's words: keep them for the unlinking.
    const u16 house = unit->CommandU16(VISITOR_HOUSE), next = unit->CommandU16(VISITOR_NEXT);
    if (!LeaveHouse(index, house)) {
        unit->SetCommandU16(VISITOR_TIMER, 5);
        return;
    }
    L_HOUSE *h = WorkHouse(house);
    if (h && lpORDERPOOL && unit->Type == SERF && unit->TypeU16(SERF_ORDER) == NONE && unit->Food > 39) {
        const u16 order = lpORDERPOOL->FindOrderToTransportFrom(house);
        if (L_ORDER *o = WorkOrder(order)) {
            if (o->State == 2)
                ResetWorkerForOrder(o->Player, order);
            unit->SetTypeU16(SERF_ORDER, order);
            o->State = 0;
            if (h->DecrementGoods(o->Ware)) {
                h->DecOrderedGoods(o->Ware);
                unit->SetTypeU8(SERF_WARE, o->Ware);
            }
        }
    }
    RemoveUnitFromHouse(house, index, next);
}

// --- the chains ---

namespace {

// Appends a unit to a house's chain (first at house offset firstAt, next at unit offset
// nextAt). A unit already in it stays where it is; a chain that does not end within as many
// steps as the pool holds is left alone; a link to a free record ends the chain there.
void AppendToChain(L_UNIT_POOL &pool, L_HOUSE *h, u16 index, u32 firstAt, u32 nextAt) {
    u16 tail = NONE, at = h->ModeU16(firstAt);
    u32 steps = 0;
    for (; steps < pool.Pool.Capacity && pool.Pool.IsValidIndex(at); steps++) {
        if (at == index)
            return;
        tail = at;
        at = pool.GetPtr(at)->CommandU16(nextAt);
    }
    if (steps == pool.Pool.Capacity)
        return;
    pool.GetPtr(index)->SetCommandU16(nextAt, NONE);
    if (tail == NONE)
        h->SetModeU16(firstAt, index);
    else
        pool.GetPtr(tail)->SetCommandU16(nextAt, index);
}

// Takes a unit out of a house's chain; next is what followed it.
void UnlinkFromChain(L_UNIT_POOL &pool, L_HOUSE *h, u16 index, u16 next, u32 firstAt, u32 nextAt) {
    u16 at = h->ModeU16(firstAt);
    if (at == index) {
        h->SetModeU16(firstAt, next);
        return;
    }
    for (u32 steps = 0; steps < pool.Pool.Capacity && pool.Pool.IsValidIndex(at); steps++) {
        L_UNIT *link = pool.GetPtr(at);
        const u16 after = link->CommandU16(nextAt);
        if (after == index) {
            link->SetCommandU16(nextAt, next);
            return;
        }
        at = after;
    }
}

} // namespace

void L_UNIT_POOL::AddUnitToHouse(u16 house, u16 index, u32 visitor) {
    if (!visitor) {
        AddUnitToStayInHouse(house, index);
        return;
    }
    L_UNIT *u = GetPtr(index);
    L_HOUSE *h = WorkHouse(house);
    // A unit already waiting in the house keeps its place (and its link) in the chain.
    const bool inChain = u->Command == L_UNIT_COMMAND_IN_HOUSE && u->CommandU16(VISITOR_HOUSE) == house;
    const u16 next = u->CommandU16(VISITOR_NEXT);
    u->Command = L_UNIT_COMMAND_IN_HOUSE;
    u->InitCommandData();
    u->SetCommandU16(VISITOR_NEXT, inChain ? next : NONE);
    u->SetCommandU16(VISITOR_HOUSE, house);
    u->SetCommandU16(VISITOR_TIMER, 15);
    if (L_MAPPOS *t = Tile(u->X, u->Y))
        if (t->Unit == index)
            t->Unit = NONE;
    if (h)
        AppendToChain(*this, h, index, HOUSE_FIRST_VISITOR, VISITOR_NEXT);
}

void L_UNIT_POOL::RemoveUnitFromHouse(u16 house, u16 index, u16 next) {
    if (L_HOUSE *h = WorkHouse(house))
        UnlinkFromChain(*this, h, index, next, HOUSE_FIRST_VISITOR, VISITOR_NEXT);
}

void L_UNIT_POOL::AddUnitToStayInHouse(u16 house, u16 index) {
    L_UNIT *u = GetPtr(index);
    L_HOUSE *h = WorkHouse(house);
    if (h && u->Home == house) {
        if (h->Type == BARRACKS) {
            // A recruit moving in: the barracks at once orders the next one.
            if (u->Mode != 1) {
                if (lpORDERPOOL) {
                    const u16 order = lpORDERPOOL->CreateJobOrder(house, RECRUIT);
                    if (L_ORDER *o = WorkOrder(order))
                        o->Age = 0;
                }
                h->SetTypeU16(BARRACKS_RECRUITS, static_cast<u16>(h->TypeU16(BARRACKS_RECRUITS) + 1));
            }
        } else {
            h->SetModeU8(HOUSE_WORKER_HOME, 1);
            h->SetModeU8(HOUSE_WORKER_PRESENT, 1);
        }
    }
    const bool inChain = u->Command == L_UNIT_COMMAND_STAYING && u->CommandU16(STAYING_HOUSE) == house;
    const u16 next = u->CommandU16(STAYING_NEXT);
    u->Command = L_UNIT_COMMAND_STAYING;
    u->InitCommandData();
    u->SetCommandU16(STAYING_HOUSE, house);
    u->SetCommandU16(STAYING_NEXT, inChain ? next : NONE);
    if (L_MAPPOS *t = Tile(u->X, u->Y))
        if (t->Unit == index)
            t->Unit = NONE;
    if (h)
        AppendToChain(*this, h, index, HOUSE_FIRST_INHABITANT, STAYING_NEXT);
}

void L_UNIT_POOL::RemoveStayingUnitFromHouse(u16 house, u16 index) {
    L_UNIT *u = GetPtr(index);
    if (L_HOUSE *h = WorkHouse(house))
        UnlinkFromChain(*this, h, index, u->CommandU16(STAYING_NEXT), HOUSE_FIRST_INHABITANT, STAYING_NEXT);
    u->InitMiscData();
    AddUnitToHouse(house, index);
}

// --- the end of a walk ---

void L_UNIT_POOL::FinishUnitWalk(u16 index, L_UNIT *unit) {
    FreeWay(unit);
    switch (unit->Mode) {
    case 1: {
        // Come to eat: the house north of the door.
        if (!unit->TurnToDir(0))
            return;
        const u16 house = lpMAP ? lpMAP->SearchForNextBuilding(unit->X, unit->Y) : NONE;
        if (WorkHouse(house)) {
            EnterHouse(index, house);
            return;
        }
        if (!unit->SendBackToHome())
            unit->ResetToNothing();
        return;
    }
    case 2:
        if (WorkHouse(unit->Home)) {
            if (unit->TurnToDir(0))
                EnterHouse(index, unit->Home);
            return;
        }
        break;
    case 3:
        StartConstructor(index, unit);
        return;
    case 4:
    case 5:
        WorkOnConstructor(index, unit);
        return;
    case 6:
        FinishOutdoorJob(unit, index);
        return;
    default:
        if (unit->Type != SERF)
            break;
        u16 order = unit->TypeU16(SERF_ORDER);
        L_ORDER *o = WorkOrder(order);
        if (!o)
            break;
        // At the source's door (the tile below its entrance) the serf goes in for the ware.
        const L_HOUSE *source = WorkHouse(o->Source);
        if (source && unit->Y > 0 && source->CheckDoorPosition(unit->X, static_cast<u8>(unit->Y - 1))) {
            if (unit->TurnToDir(0))
                EnterHouse(index, o->Source);
            return;
        }
        switch (o->Kind) {
        case L_ORDER_FOOD:
            if (unit->CheckForDirectOrdering())
                break;
            if (unit->TryToSendToOrderer())
                return;
            // A failed start may have finished the order already.
            order = unit->TypeU16(SERF_ORDER);
            if (WorkOrder(order))
                lpORDERPOOL->WorkerLost(order);
            unit->SetTypeU16(SERF_ORDER, NONE);
            break;
        case L_ORDER_POSITION:
            lpORDERPOOL->FinishOrder(order);
            unit->SetTypeU16(SERF_ORDER, NONE);
            break;
        default:
            if (unit->TurnToDir(0))
                EnterHouse(index, Destination(o));
            return;
        }
        break;
    }
    unit->ResetToNothing();
}

void L_UNIT_POOL::WorkOnEatingUnit(u16, L_UNIT *) {}

// --- when an order or a house goes ---

void L_UNIT_POOL::ResetWorkerForOrder(u8 player, u16 order) {
    for (u32 i = 0; i < Slots(Pool); i++) {
        L_UNIT *u = GetPtr(i);
        if (u->Type == SERF && u->Player == player && u->TypeU16(SERF_ORDER) == order) {
            u->SetTypeU16(SERF_ORDER, NONE);
            return;
        }
    }
}

void L_UNIT_POOL::OrderRemoved(u16 order, u8 player) {
    for (u32 i = 0; i < Slots(Pool); i++) {
        L_UNIT *u = GetPtr(i);
        if (u->Type != SERF || u->Player != player || u->TypeU16(SERF_ORDER) != order ||
            u->Command == L_UNIT_COMMAND_WAITING)
            continue;
        u->SetTypeU16(SERF_ORDER, NONE);
        u->SetTypeU8(SERF_WARE, 255);
        // Without its way list the going handler resets it on its next turn.
        FreeWay(u);
        return;
    }
}

u32 L_UNIT_POOL::HouseRemoved(u16 index, u8 x, u8 y) {
    if (!Pool.IsValidIndex(index))
        return 0;
    L_UNIT *u = GetPtr(index);
    bCoord place[4];
    if (L_MAPCHECK_SearchForObject(L_MAPCHECK_SEARCH_WALK, x, y, place, u->Player) == 0) {
        RemoveUnit(index);
        return 0;
    }
    L_MAPPOS *t = Tile(place[0].x, place[0].y);
    if (!t) {
        RemoveUnit(index);
        return 0;
    }
    u->X = place[0].x;
    u->Y = place[0].y;
    u->StepRemaining = 0;
    u->OffsetX = 0;
    u->OffsetY = 0;
    t->Unit = index;
    // Out of a house, the unit's command words name no way list yet.
    u->Command = L_UNIT_COMMAND_WAITING;
    u->InitCommandData();
    if (u->Type == SERF && u->TypeU16(SERF_ORDER) != NONE && u->TryToSendToOrderer())
        return 1;
    if (u->Mode == 1 && u->SendBackToHome())
        return 1;
    ResetWorker(u);
    return 1;
}

void L_UNIT_POOL::MoveUnitsOffHouse(u16 house) {
    const L_HOUSE *h = WorkHouse(house);
    if (!h || !lpMAP)
        return;
    const L_HOUSE_DESCRIPTION_STRUCT &d = h->Definition();
    u8 doorX = h->X, doorY = h->Y;
    h->GetAbsDoorPosition(doorX, doorY);
    for (u32 row = 0; row < L_HOUSE_DESCRIPTION_STRUCT::GRID; row++)
        for (u32 col = 0; col < L_HOUSE_DESCRIPTION_STRUCT::GRID; col++) {
            if (!(d.Footprint[row][col] & L_HOUSE_DESCRIPTION_STRUCT::CELL_BUILDING))
                continue;
            const s32 x = h->X - 5 + static_cast<s32>(col), y = h->Y - 5 + static_cast<s32>(row);
            if (!lpMAP->CheckValidLongPosition(x, y))
                continue;
            L_MAPPOS *t = lpMAP->GetMapPos(static_cast<u8>(x), static_cast<u8>(y));
            const u16 index = t->Unit;
            if (!Pool.IsValidIndex(index))
                continue;
            L_UNIT *u = GetPtr(index);
            if (u->X != x || u->Y != y || u->Command == L_UNIT_COMMAND_DYING)
                continue;
            // The nearest free walkable tile round the door (the door itself is not tried).
            bCoord place[4];
            if (L_MAPCHECK_SearchForObject(L_MAPCHECK_SEARCH_WALK, doorX, doorY, place, u->Player) == 0)
                continue;
            L_MAPPOS *to = lpMAP->GetMapPos(place[0].x, place[0].y);
            t->Unit = NONE;
            to->Unit = index;
            u->X = place[0].x;
            u->Y = place[0].y;
            u->StepRemaining = 0;
            u->OffsetX = 0;
            u->OffsetY = 0;
            if (u->Command == L_UNIT_COMMAND_GOING && u->IsPerson()) {
                // Its way list started on the tile it left. Without a way on, a constructor
                // leaves its marking to the next one, as a blocked one does.
                if (!u->Goto(u->CommandU8(L_UNIT::GO_DEST_X), u->CommandU8(L_UNIT::GO_DEST_Y), 1, 0)) {
                    if (u->Type == CONSTRUCTOR && u->Mode == 3) {
                        if (L_MARKING *m = L_UNIT_CheckedMarking(u->TypeU16(L_UNIT::BUILDER_WORD)))
                            m->Flags &= static_cast<u8>(~1u);
                        u->SetTypeU16(L_UNIT::BUILDER_WORD, NONE);
                    }
                    ResetWorker(u);
                }
            } else if (u->Command == L_UNIT_COMMAND_WORKING && u->Type == CONSTRUCTOR) {
                ResetWorker(u);
            }
        }
}

void L_UNIT_POOL::SearchInhabitentOfHouseAndClearHome(u16 house) {
    for (u32 i = 0; i < Slots(Pool); i++) {
        L_UNIT *u = GetPtr(i);
        if (u->Type < L_UNIT_TYPE_FIRST_ANIMAL && u->Home == house)
            u->Home = NONE;
    }
}

void L_UNIT_POOL::ResetAllUnitsEnteringHouse(u16 house) {
    for (u32 i = 0; i < Slots(Pool); i++) {
        L_UNIT *u = GetPtr(i);
        if (u->Type == 0xFF || u->Command != L_UNIT_COMMAND_HOUSE_DOOR || u->CommandU16(DOOR_HOUSE) != house)
            continue;
        u32 started = 0;
        if (u->Mode == 1 || u->Mode == 2)
            started = u->SendBackToHome();
        else if (u->Type == SERF)
            started = u->TryToSendToOrderer();
        if (!started)
            ResetWorker(u);
    }
}

void L_UNIT_POOL::ResetAllUnitsGoingToInn(u16 house) {
    const L_HOUSE *h = WorkHouse(house);
    if (!h)
        return;
    u8 x = h->X, y = h->Y;
    h->GetAbsDoorPosition(x, y);
    for (u32 i = 0; i < Slots(Pool); i++) {
        L_UNIT *u = GetPtr(i);
        if (u->Type == 0xFF || u->Player != h->Player || u->Command != L_UNIT_COMMAND_GOING || u->Mode != 1 ||
            u->CommandU8(GO_DEST_X) != x || u->CommandU8(GO_DEST_Y) != y)
            continue;
        if (!u->SendBackToHome())
            ResetWorker(u);
    }
}

void L_UNIT_POOL::ResetAllHouseConstructors(u16 house) {
    for (u32 i = 0; i < Slots(Pool); i++) {
        L_UNIT *u = GetPtr(i);
        if (u->Type != CONSTRUCTOR || u->Mode != 5 || u->TypeU16(BUILDER_WORD) != house)
            continue;
        u->SetTypeU16(BUILDER_WORD, NONE);
        ResetWorker(u);
    }
}

u32 L_UNIT_POOL::SearchSoldierToBind(u16 index) {
    if (!Pool.IsValidIndex(index) || !lpMAP || !lpUNITGROUPPOOL)
        return 0;
    const L_UNIT *u = GetPtr(index);
    const u8 kind = u->GetSoldierType();
    const u16 own = u->TypeU16(SOLDIER_GROUP);
    if (!IsSoldier(u) || kind == 255 || !lpUNITGROUPPOOL->Pool.IsValidIndex(own))
        return 0;
    L_CURSOR c;
    c.Construct(lpMAP->width, lpMAP->height, u->X, u->Y);
    static const u8 SIDES[4] = {0, 2, 4, 6};
    for (u32 side = 2; side <= 6; side += 2) {
        c.Move(5);
        for (u8 d : SIDES)
            for (u32 i = 0; i < side; i++) {
                if (!c.Move(d))
                    continue;
                const L_MAPPOS *t = Tile(c.x, c.y);
                if (!t || !(t->Flags & 1) || t->Unit == index || !Pool.IsValidIndex(t->Unit))
                    continue;
                const L_UNIT *other = GetPtr(t->Unit);
                if (!IsSoldier(other) || other->Player != u->Player || other->GetSoldierType() != kind ||
                    other->Command >= 8 || other->Command == L_UNIT_COMMAND_HOUSE_DOOR)
                    continue;
                const u16 theirs = other->TypeU16(SOLDIER_GROUP);
                if (theirs == own || !lpUNITGROUPPOOL->Pool.IsValidIndex(theirs))
                    continue;
                if (lpUNITGROUPPOOL->GetPtr(theirs)->CommandBind(own))
                    return 1;
            }
    }
    return 0;
}
