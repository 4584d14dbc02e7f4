#include "world/L_UNIT_POOL.h"

#include <cstring>

#include "world/EndianConvert.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MAPMODIFY.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_ORDER_POOL.h"
#include "world/L_STATISTIC.h"
#include "world/L_STOCK_POOL.h"
#include "world/L_TALLY.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_WAYLIST_POOL.h"
#include "world/L_WORLD_HOOKS.h"
#include "world/ai/C_BUILDING.h"
#include "world/ai/C_CENTRAL.h"

L_UNIT_POOL *lpUNITPOOL = nullptr;

namespace {

const u16 NONE = L_UNIT_POOL::NONE;

L_MAPPOS *Tile(u8 x, u8 y) { return lpMAP->GetMapPos(x, y); }

L_HOUSE *House(u16 index) { return L_UNIT_CheckedHouse(index); }
L_ORDER *Order(u16 index) { return L_UNIT_CheckedOrder(index); }
L_MARKING *Marking(u16 index) { return L_UNIT_CheckedMarking(index); }

// A constructor walking to a marking leaves it to the next constructor.
void ReleaseMarking(L_UNIT *unit) {
    if (L_MARKING *m = Marking(unit->TypeU16(L_UNIT::BUILDER_WORD)))
        m->Flags &= static_cast<u8>(~1u);
    unit->SetTypeU16(L_UNIT::BUILDER_WORD, NONE);
}

// A person that starts dying of hunger is lost to its player.
void CountLoss(const L_UNIT *unit) {
    L_TALLY_Count(unit->Player, L_TALLY_UNITS_LOST);
    L_TALLY_Count(unit->Player, L_TALLY_UNITS_STARVED);
}

// The unit on the tile ahead in direction d, or null (also at the map's edge).
L_UNIT *UnitAhead(const L_UNIT *unit, u8 d) {
    u8 x, y;
    if (!L_UNIT_Neighbour(unit->X, unit->Y, d, x, y))
        return nullptr;
    return L_UNIT_CheckedUnit(Tile(x, y)->Unit);
}

} // namespace

u32 L_UNIT_POOL::Construct(u32 capacity) {
    return Pool.Construct(capacity, sizeof(L_UNIT), L_UNIT_InUse, L_UNIT_ClearUse);
}

u16 L_UNIT_POOL::AddUnit(u8 type, u8 player, u8 x, u8 y) {
    // Missions and houses name the tile; one off the map or an unknown type is refused.
    if (type >= L_UNIT_TYPES || player > 7 || !lpMAP || !lpMAP->CheckValidPosition(x, y))
        return NONE;
    const u32 slot = Pool.AddElement();
    if (slot == L_POOL::NONE)
        return NONE;
    const u16 index = static_cast<u16>(slot);
    L_UNIT *u = GetPtr(index);
    memset(u, 0, sizeof(L_UNIT));
    L_MAPPOS *tile = Tile(x, y);
    if (tile->Unit == NONE)
        tile->Unit = index;
    u->X = x;
    u->Y = y;
    u->Direction = 5;
    u->Type = type;
    u->TargetDirection = L_UNIT::NO_DIRECTION;
    u->LastSprite = 0xFFFF;
    u->Mode = 0;
    u->Action = 255;
    u->WalkingAction = 255;
    u->Mind = 255;
    u->AnimCounter = 0;
    u->StepRemaining = 0;

    if (!u->IsPerson()) {
        // Animals are going for good; their way list word stays empty.
        u->Command = L_UNIT_COMMAND_GOING;
        u->InitCommandData();
        u->InitMiscData();
        u->HitPoints = 4;
        const u8 kind = L_UNIT_DESCRIPTION[type].AnimalKind;
        u->Player = (kind == 2 || kind == 3) ? 6 : 7;
        u->Home = NONE;
        return index;
    }

    u->Player = player;
    u->Reserved4 = 0;
    u->Home = NONE;
    u->Food = 150;
    u->Command = L_UNIT_COMMAND_WAITING;
    u->ResetHitPoints();
    u->InitCommandData();
    u->InitMiscData();
    if (lpSTATISTIC)
        lpSTATISTIC->AddUnit(player, type);
    if (u->IsSoldier()) {
        u->SetTypeU16(L_UNIT::SOLDIER_LEADER, 0);
        u->SetTypeU32(L_UNIT::SOLDIER_FOOD_PENDING, 0);
        u->SetTypeU16(L_UNIT::SOLDIER_GROUP, NONE); // the group writes its own index
        if (!JoinAGroup(index)) {
            u16 gone = index;
            RemoveUnit(gone);
            return NONE;
        }
    }
    if (lpMAPMODIFY)
        lpMAPMODIFY->ClearUpUnit(index);
    return index;
}

bool L_UNIT_POOL::JoinAGroup(u16 index) {
    if (!lpUNITGROUPPOOL)
        return false;
    if (lpUNITGROUPPOOL->AddNewGroup(index) != NONE)
        return true;
    // The group pool is full: the first group of the player and class that takes it, trying
    // at most as many groups as the player has.
    L_UNIT *u = GetPtr(index);
    const u8 soldierClass = u->GetSoldierType();
    u32 tries = lpUNITGROUPPOOL->GroupCount[u->Player];
    const L_POOL &groups = lpUNITGROUPPOOL->Pool;
    for (u32 g = 0; g < groups.Capacity; g++) {
        if (!groups.IsValidIndex(g))
            continue;
        L_UNIT_GROUP *group = lpUNITGROUPPOOL->GetPtr(g);
        if (group->Player != u->Player || group->SoldierClass != soldierClass)
            continue;
        if (tries == 0)
            return false;
        if (group->AddUnit(index))
            return true;
        tries--;
    }
    return false;
}

u16 L_UNIT_POOL::AddUnitNearByStock(u8 type, u8 player) {
    if (!lpSTOCKPOOL || !lpMAP)
        return NONE;
    for (u32 s = 0; s < lpSTOCKPOOL->Pool.Capacity; s++) {
        if (!lpSTOCKPOOL->Pool.IsValidIndex(s))
            continue;
        const L_STOCK *stock = lpSTOCKPOOL->GetPtr(s);
        const L_HOUSE *house = House(stock->House);
        if (stock->Player != player || !house || !lpMAP->CheckValidPosition(house->X, house->Y))
            continue;
        // Rings of odd side around the storehouse: one step north-west to the ring's corner,
        // then its north side eastwards, its east side southwards and its south side
        // westwards; the west side is left out.
        u8 cornerX = house->X, cornerY = house->Y;
        for (u32 side = 3; side <= 29; side += 2) {
            u8 x = cornerX, y = cornerY;
            L_UNIT_Neighbour(x, y, 7, x, y);
            cornerX = x;
            cornerY = y;
            for (u8 d : {2, 4, 6})
                for (u32 i = 0; i < side; i++) {
                    if (!L_UNIT_Neighbour(x, y, d, x, y))
                        continue;
                    const L_MAPPOS *t = Tile(x, y);
                    if ((t->Flags & 1) && t->Unit == NONE)
                        return AddUnit(type, player, x, y);
                }
        }
    }
    return NONE;
}

void L_UNIT_POOL::DetachUnit(u16 index, L_UNIT *u) {
    u->FreeWaylist();
    if (!u->IsPerson())
        return;
    // Orders: a serf gives back what it carries; food orders for a soldier are dropped.
    if (u->Type == L_UNIT_TYPE_SERF) {
        const u16 order = u->TypeU16(L_UNIT::SERF_ORDER);
        if (Order(order) && lpORDERPOOL)
            lpORDERPOOL->WorkerLost(order);
        u->SetTypeU16(L_UNIT::SERF_ORDER, NONE);
    }
    if (u->IsSoldier()) {
        if (L_UNIT_GROUP *group = u->GetPtrToGroup())
            group->UnitKilled(index);
        u->SetTypeU16(L_UNIT::SOLDIER_GROUP, NONE);
        if (lpORDERPOOL)
            lpORDERPOOL->UnitLost(index);
    }
    // A unit inside a house leaves the house's chain (and a guest its seat at the inn).
    if (u->Command == L_UNIT_COMMAND_IN_HOUSE)
        UnlinkFromHouse(index, u->CommandU16(L_UNIT::VISITOR_HOUSE), 33, L_UNIT::VISITOR_NEXT);
    else if (u->Command == L_UNIT_COMMAND_STAYING)
        UnlinkFromHouse(index, u->CommandU16(L_UNIT::STAYING_HOUSE), 35, L_UNIT::STAYING_NEXT);
    // Whoever still aims at it.
    for (u32 i = 0; i <= Pool.HighestUsed && i < Pool.Capacity; i++) {
        L_UNIT *other = GetPtr(i);
        if (other->Type != 0xFF && other->IsSoldier() && other->Command == L_UNIT_COMMAND_FIGHTING &&
            other->CommandU16(L_UNIT::TARGET) == index)
            other->ResetToNothing();
    }
    if (lpUNITGROUPPOOL)
        for (u32 g = 0; g < lpUNITGROUPPOOL->Pool.Capacity; g++)
            if (lpUNITGROUPPOOL->Pool.IsValidIndex(g))
                lpUNITGROUPPOOL->GetPtr(g)->UnitRemoved(index);
    if (lpHOUSEPOOL)
        lpHOUSEPOOL->CheckForLookoutTowerTarget(index);
}

void L_UNIT_POOL::UnlinkFromHouse(u16 index, u16 houseIndex, u32 firstAt, u32 nextAt) {
    L_HOUSE *house = House(houseIndex);
    if (!house || house->Mode < 2)
        return; // only finished houses hold units
    const u16 next = GetPtr(index)->CommandU16(nextAt);
    u16 at = house->ModeU16(firstAt);
    if (at == index) {
        house->SetModeU16(firstAt, next);
    } else {
        // The chain is bounded by the pool: a broken one is not followed for ever.
        for (u32 steps = 0; at != NONE && steps < Pool.Capacity; steps++) {
            if (!Pool.IsValidIndex(at))
                break;
            L_UNIT *link = GetPtr(at);
            const u16 after = link->CommandU16(nextAt);
            if (after == index) {
                link->SetCommandU16(nextAt, next);
                break;
            }
            at = after;
        }
    }
    // The inn's guests hold seats by unit index.
    if (house->Type == 27)
        for (u32 seat = 0; seat < 6; seat++)
            if (house->TypeU16(41 + 2 * seat) == index) {
                house->SetTypeU16(41 + 2 * seat, NONE);
                if (house->TypeU8(59) > 0)
                    house->SetTypeU8(59, static_cast<u8>(house->TypeU8(59) - 1));
            }
}

u32 L_UNIT_POOL::RemoveUnit(u16 &index) {
    if (!Pool.IsValidIndex(index)) {
        index = NONE;
        return 1;
    }
    L_UNIT *u = GetPtr(index);
    DetachUnit(index, u);
    if (lpMAP && lpMAP->CheckValidPosition(u->X, u->Y) && Tile(u->X, u->Y)->Unit == index)
        Tile(u->X, u->Y)->Unit = NONE;
    if (u->IsPerson() && lpSTATISTIC)
        lpSTATISTIC->RemoveUnit(u->Player, u->Type);
    Pool.RemoveElement(index);
    index = NONE;
    return 1;
}

u32 L_UNIT_POOL::KillUnit(u16 &index) {
    if (!Pool.IsValidIndex(index))
        return 0xFF;
    L_UNIT *u = GetPtr(index);
    // The marking of a street, field or vineyard left unmade goes back on its tile once the
    // constructor is gone: it was taken up when he began, and without it the player's
    // order would vanish with him, unbuilt and without a word.
    const u8 unmade = u->Type == L_UNIT_TYPE_CONSTRUCTOR ? UnmadeMarking(u) : u8(L_MAPPOS_MARKING_NONE);
    const u8 player = u->Player, x = u->X, y = u->Y;
    if (u->IsPerson()) {
        u->FreeWaylist();
        if (L_HOUSE *home = House(u->Home)) {
            if (lpORDERPOOL)
                lpORDERPOOL->CreateJobOrder(u->Home, u->Type);
            if (home->Type != 21) {
                home->Mode = 2;
                home->SetModeU8(40, 0); // no worker present
            }
        }
        u->Home = NONE;
        if (u->Type == L_UNIT_TYPE_CONSTRUCTOR)
            KillConstructor(u);
    }
    // The group, the orders, a house's chain and whoever aims at it are cleaned up by the
    // removal.
    const u32 removed = RemoveUnit(index);
    if (unmade != L_MAPPOS_MARKING_NONE && lpMARKINGPOOL)
        lpMARKINGPOOL->AddMarking(player, x, y, unmade, 0);
    return removed;
}

u8 L_UNIT_POOL::UnmadeMarking(const L_UNIT *u) {
    if (u->Mode != 4)
        return L_MAPPOS_MARKING_NONE;
    // Until the work's last step the tile carries no street and no border, so the marking
    // fits it again; once made, the marking's own rules refuse it.
    switch (u->TypeU8(L_UNIT::BUILDER_PHASE)) {
    case 2:
    case 3:
        return L_MAPPOS_MARKING_STREET;
    case 4:
        return L_MAPPOS_MARKING_FIELD;
    case 6:
    case 7:
        return L_MAPPOS_MARKING_VINEYARD;
    default:
        return L_MAPPOS_MARKING_NONE;
    }
}

// What the constructor was doing is read from its mode and phase, not its command: a unit
// that dies reaches this in command 9 (dying), and read by command a fallen constructor left
// its marking taken, its delivery order standing and the site it levelled to nobody, for
// good (a computer player's builder waited for that house for ever).
void L_UNIT_POOL::KillConstructor(L_UNIT *u) {
    const u8 phase = u->TypeU8(L_UNIT::BUILDER_PHASE);
    u16 word = u->TypeU16(L_UNIT::BUILDER_WORD);
    if (u->Mode == 3) {
        ReleaseMarking(u);
    } else if (u->Mode == 4 && (phase == 2 || phase == 5 || phase == 6 || phase == 8)) {
        if (L_ORDER *order = Order(word)) {
            if (order->State == 1) {
                if (L_HOUSE *source = House(order->Source))
                    source->DecOrderedGoods(order->Ware);
            } else if (order->State == 0 || order->State == 2) {
                OrderRemoved(word, u->Player);
            }
            lpORDERPOOL->FinishOrder(word);
        }
        u->SetTypeU16(L_UNIT::BUILDER_WORD, NONE);
    } else if (u->Mode == 5 && phase == 9) {
        if (House(word))
            lpHOUSEPOOL->DestroyHouse(word);
        u->SetTypeU16(L_UNIT::BUILDER_WORD, NONE);
    }
}

void L_UNIT_POOL::WorkOnAllUnits() {
    if (!Pool.Records || !Pool.Capacity || !lpMAP)
        return;
    // Units created during the tick in slots above today's highest wait for the next tick;
    // one that takes a freed slot further on in this walk has its turn at once.
    const u32 last = Pool.HighestUsed < Pool.Capacity ? Pool.HighestUsed : Pool.Capacity - 1;
    for (u32 i = 0; i <= last; i++) {
        L_UNIT *u = GetPtr(i);
        if (u->Type == 0xFF)
            continue;
        const u16 index = static_cast<u16>(i);
        if (!u->IsPerson()) {
            if (u->StepRemaining != 0) {
                u->WorkOnMoving();
            } else if (u->TargetDirection == L_UNIT::NO_DIRECTION) {
                WorkOnAnimal(index, u);
            } else if (u->WorkOnRotation()) {
                // The moving tick comes whether or not the step was free: the animation
                // goes on while the animal stands.
                MoveUnitToDir(index, u->Direction);
                u->WorkOnMoving();
            }
            continue;
        }
        if (u->Mind != 255)
            u->WorkOnMind();
        if (u->Command == L_UNIT_COMMAND_DYING) {
            WorkOnDyingUnit(index, u);
            continue;
        }
        if (u->StepRemaining != 0) {
            u->WorkOnMoving();
            continue;
        }
        if (u->TargetDirection != L_UNIT::NO_DIRECTION && !u->WorkOnRotation())
            continue;
        switch (u->Command) {
        case L_UNIT_COMMAND_WAITING:
            WorkOnWaitingUnit(index, u);
            break;
        case L_UNIT_COMMAND_GOING:
            WorkOnGoingUnit(index, u);
            break;
        case L_UNIT_COMMAND_RESET:
            u->ResetToNothing();
            break;
        case L_UNIT_COMMAND_HOUSE_DOOR:
            WorkOnEnterHouse(index, u);
            break;
        case L_UNIT_COMMAND_ATTACKING_HOUSE:
            WorkOnHouseAttackingUnit(index, u);
            break;
        case L_UNIT_COMMAND_BERSERK:
            WorkOnBerserkingUnit(index, u);
            break;
        case L_UNIT_COMMAND_FIGHTING:
            WorkOnAttackingUnit(index, u);
            break;
        case L_UNIT_COMMAND_WORKING:
            WorkOnWorkingUnit(index, u);
            break;
        case L_UNIT_COMMAND_IN_HOUSE:
            WorkOnUnitWaitingInHouse(index, u);
            break;
        case L_UNIT_COMMAND_STAYING:
            u->AnimCounter++;
            break;
        default: // 7 does nothing
            break;
        }
    }
}

u32 L_UNIT_POOL::MoveUnitToDir(u16 index, u8 direction) {
    L_UNIT *u = GetPtr(index);
    if (direction > 7)
        return 0;
    u->Direction = direction;
    u8 x, y;
    if (!L_UNIT_Neighbour(u->X, u->Y, direction, x, y))
        return 0; // the edge of the map
    L_MAPPOS *to = Tile(x, y);
    if (to->Unit != NONE || (u->IsPerson() && !(to->Flags & 1)))
        return 0;
    L_MAPPOS *from = Tile(u->X, u->Y);
    if (from->Unit == index)
        from->Unit = NONE;
    u->X = x;
    u->Y = y;
    u->SwapFlag = 0;
    to->Unit = index;
    u->StepRemaining = 256;

    const L_UNIT_DESCRIPTION_STRUCT &def = L_UNIT_DESCRIPTION[u->Type];
    u16 speed = def.Speed;
    if (u->Command == L_UNIT_COMMAND_BERSERK && u->CommandU32(L_UNIT::BERSERK_FLAG))
        speed = static_cast<u16>(speed + def.BerserkBonus);
    if (direction & 1)
        speed = static_cast<u16>(static_cast<u16>(speed * 2) / 3);
    // The loader refuses speed 0; a hand-made table must not leave a unit stepping for ever.
    u->Speed = speed ? speed : 1;

    // The pixel offset back to where the step started, the height step folded into y.
    const s32 oldLift = from->Height - static_cast<s8>(from->YCenter);
    const s32 newLift = to->Height - static_cast<s8>(to->YCenter);
    const s8 h = static_cast<s8>(oldLift - newLift);
    u->OffsetX = static_cast<s16>(-40 * L_UNIT_DX[direction]);
    u->OffsetY = static_cast<s16>(-40 * L_UNIT_DY[direction] - h);
    if (u->IsPerson() && lpMAPMODIFY)
        lpMAPMODIFY->ClearUpUnit(index);
    return 1;
}

void L_UNIT_POOL::WorkOnGoingUnit(u16 index, L_UNIT *unit) {
    switch (unit->CommandU8(L_UNIT::GO_STATE)) {
    case L_UNIT_WALKING:
        WalkOn(index, unit);
        break;
    case L_UNIT_BLOCKED:
        WaitInFront(index, unit);
        break;
    case L_UNIT_AVOIDING:
        WorkOnAvoiding(unit, index);
        break;
    case L_UNIT_GOING_AROUND:
        WorkOnGoingAround(index, unit);
        break;
    case L_UNIT_GOING_BESIDE:
        WorkOnGoingBeside(index, unit);
        break;
    default:
        break;
    }
}

bool L_UNIT_POOL::AttackNeighbour(L_UNIT *unit) {
    if (!unit->IsMeleeSoldier())
        return false;
    const u16 enemy = unit->CheckForEnemyUnits();
    if (enemy == NONE)
        return false;
    unit->FreeWaylist();
    unit->AttackEnemy(enemy);
    return true;
}

void L_UNIT_POOL::WalkOn(u16 index, L_UNIT *unit) {
    if (AttackNeighbour(unit))
        return;
    if (unit->Food <= 24) {
        if (unit->Mind == 255)
            unit->SetMind(5, 80);
        if (unit->Food == 0) {
            unit->StartDying();
            CountLoss(unit);
            return;
        }
    }
    const u8 destX = unit->CommandU8(L_UNIT::GO_DEST_X), destY = unit->CommandU8(L_UNIT::GO_DEST_Y);
    if (unit->X == destX && unit->Y == destY) {
        unit->FreeWaylist();
        FinishUnitWalk(index, unit);
        return;
    }
    const u16 listIndex = unit->GetWaylist();
    if (!lpWAYLISTPOOL || !lpWAYLISTPOOL->Pool.IsValidIndex(listIndex)) {
        unit->ResetToNothing();
        return;
    }
    L_WAYLIST *list = lpWAYLISTPOOL->GetPtr(listIndex);
    const u8 next = list->GetPreviewDirection(1);
    if (next == L_WAYLIST::NO_DIRECTION) {
        // The list ran out before the destination: a fresh way or nothing.
        unit->FreeWaylist();
        if (!unit->Goto(destX, destY, 1, 0))
            unit->ResetToNothing();
        return;
    }
    if (!unit->TurnToDir(next))
        return;
    if (unit->Type == L_UNIT_TYPE_SERF && unit->CheckForDirectOrdering()) {
        unit->FreeWaylist();
        unit->ResetToNothing();
        return;
    }
    if (unit->IsSoldier() && !L_UNIT_DiagonalAllowed(unit->X, unit->Y, next)) {
        unit->SearchNewWayToDestination();
        return;
    }
    const u8 d = list->GetNextDirection();
    if (MoveUnitToDir(index, d)) {
        unit->WorkOnMoving();
        return;
    }
    const L_UNIT *ahead = UnitAhead(unit, unit->Direction);
    if (ahead && ahead->Command == L_UNIT_COMMAND_WORKING) {
        if (unit->SearchNewWayToDestination())
            return;
    } else if (ahead && unit->IsSoldier() && ahead->IsSoldier() &&
               ahead->Command == L_UNIT_COMMAND_ATTACKING_HOUSE) {
        // Besiegers stand where the walker wanted to: as near as it gets.
        if (ahead->X == destX && ahead->Y == destY) {
            unit->FreeWaylist();
            unit->ResetToNothing();
            return;
        }
        if (unit->SearchNewWayToDestination())
            return;
    }
    unit->InitWaiting(unit->Direction, static_cast<u8>(unit->X % 4 + 5));
    unit->SetCommandU8(L_UNIT::GO_FLAGS, 0);
    unit->SetCommandU8(L_UNIT::GO_RETRY, 0);
}

void L_UNIT_POOL::WaitInFront(u16 index, L_UNIT *unit) {
    const u8 d = unit->Direction;
    u8 x = unit->X, y = unit->Y;
    const bool onMap = L_UNIT_Neighbour(unit->X, unit->Y, d, x, y);
    if (onMap && Tile(x, y)->Unit != NONE) {
        const u8 wait = unit->CommandU8(L_UNIT::GO_WAIT);
        if (wait != 0) {
            unit->SetCommandU8(L_UNIT::GO_WAIT, static_cast<u8>(wait - 1));
            return;
        }
        if (StartAvoiding(index, unit, 0))
            return;
        u8 retry = static_cast<u8>(unit->CommandU8(L_UNIT::GO_RETRY) + 1);
        unit->SetCommandU8(L_UNIT::GO_RETRY, retry);
        unit->InitWaiting(d, 5);
        if (retry < 6)
            return;
        // Before a partner anywhere around: the unit on its destination.
        if (TakeOverDestination(index, unit, d) || TryToSearchUnitAndExchange(index, unit))
            return;
        retry = static_cast<u8>(unit->CommandU8(L_UNIT::GO_RETRY) + 2);
        unit->SetCommandU8(L_UNIT::GO_RETRY, retry);
        if (retry <= 15)
            return;
        unit->SetCommandU8(L_UNIT::GO_RETRY, 0);
        if (unit->SearchNewWayToDestination())
            return;
        unit->InitWaiting(d, 10);
        unit->SetCommandU8(L_UNIT::GO_FLAGS, 0);
        return;
    }
    if (!onMap || !(Tile(x, y)->Flags & 1)) {
        // The way is cut (a house or a field went up on it).
        if (unit->Mode == 6) {
            if (unit->SendBackToHomeDirectly())
                return;
        } else if (unit->Type != L_UNIT_TYPE_SERF) {
            if (unit->SearchNewWayToDestination())
                return;
        } else {
            const u16 order = unit->TypeU16(L_UNIT::SERF_ORDER);
            if (order != NONE) {
                if (Order(order))
                    lpORDERPOOL->WorkerLost(order);
                unit->SetTypeU16(L_UNIT::SERF_ORDER, NONE);
            } else if (unit->SearchNewWayToDestination()) {
                return;
            }
        }
        if (unit->Type == L_UNIT_TYPE_CONSTRUCTOR && unit->Mode == 3)
            ReleaseMarking(unit);
        unit->FreeWaylist();
        unit->ResetToNothing();
        return;
    }
    unit->SetCommandU8(L_UNIT::GO_STATE, L_UNIT_WALKING);
    if (MoveUnitToDir(index, d))
        unit->WorkOnMoving();
}

void L_UNIT_POOL::WorkOnWaitingUnit(u16 index, L_UNIT *unit) {
    u16 c = unit->CommandU16(L_UNIT::WAIT_COUNTER);
    if (c % 4 == 0 && unit->Food < 40) {
        if (unit->Food == 0) {
            unit->StartDying();
            CountLoss(unit);
            return;
        }
        if (unit->IsSoldier()) {
            if (unit->Mind == 255) {
                unit->SetMind(0, 500);
                if (unit->Player == GLOBAL_GAME_DATA.LocalPlayer && unit->TypeU16(L_UNIT::SOLDIER_LEADER) &&
                    !unit->TypeU32(L_UNIT::SOLDIER_FOOD_PENDING) && unit->Food > 35) {
                    L_HOOK_AddMessage(L_HOOK_GetGameText(L_GAME_TEXT_UNIT_HAVE_TO_EAT), 2, unit->X, unit->Y);
                    L_HOOK_RefreshAllMessages();
                    L_HOOK_PlayObject(32);
                }
            }
        } else if (unit->TryToGoEating()) {
            return;
        }
    }
    if (c > 13) {
        if (unit->Type == L_UNIT_TYPE_CONSTRUCTOR) {
            if (LookForConstruction(index, unit))
                return;
        } else if (!unit->IsSoldier()) {
            if (c > 120) {
                if (unit->Mind == 255)
                    unit->SetMind(6, 40);
                unit->SetCommandU16(L_UNIT::WAIT_COUNTER, 0);
                return;
            }
            unit->SetCommandU16(L_UNIT::WAIT_COUNTER, static_cast<u16>(c + 1));
            return;
        } else if (AttackNeighbour(unit)) {
            return;
        }
        c = 0;
    }
    unit->SetCommandU16(L_UNIT::WAIT_COUNTER, static_cast<u16>(c + 1));
}

bool L_UNIT_POOL::LookForConstruction(u16 index, L_UNIT *unit) {
    const u16 m = lpMARKINGPOOL ? lpMARKINGPOOL->SearchNextMarking(unit->Player, unit->X, unit->Y) : NONE;
    if (L_MARKING *marking = Marking(m)) {
        if (unit->Goto(marking->X, marking->Y, 1, 0)) {
            unit->SetTypeU16(L_UNIT::BUILDER_WORD, m);
            marking->Flags |= 1;
            unit->Mode = 3;
            unit->SetMind(2, 60);
            return true;
        }
        // Out of reach: the marking goes, and a computer player hears of its house site.
        const GLOBAL_PLAYER_DATA_STRUCT &owner = GLOBAL_GAME_DATA.Player[marking->Player & 7];
        const C_CENTRAL *central = GLOBAL_GAME_DATA.GetCentral(marking->Player);
        if (marking->Kind == L_MAPPOS_MARKING_HOUSE && owner.Computer && central && central->Building)
            central->Building->HouseIsRemoved(marking->HouseType, marking->X, marking->Y, 0);
        u16 gone = m;
        lpMARKINGPOOL->RemoveMarking(gone);
    }
    const u16 house =
        lpHOUSEPOOL ? lpHOUSEPOOL->SearchForHouseInConstruction(unit->Player, unit->X, unit->Y) : NONE;
    if (house == NONE)
        return false;
    DirectConstruct(index, house);
    return true;
}

void L_UNIT_POOL::WorkOnDyingUnit(u16 index, L_UNIT *unit) {
    const u16 frames = unit->CommandU16(L_UNIT::DYING_FRAMES);
    if (frames != 0) {
        unit->AnimCounter++;
        unit->SetCommandU16(L_UNIT::DYING_FRAMES, static_cast<u16>(frames - 1));
        return;
    }
    u16 dead = index;
    KillUnit(dead);
}

void L_UNIT_POOL::UpdateFoodCounter() {
    for (u32 i = 0; i <= Pool.HighestUsed && i < Pool.Capacity; i++) {
        L_UNIT *u = GetPtr(i);
        if (u->Type == 0xFF || !u->IsPerson())
            continue;
        if (u->Food != 0)
            u->Food--;
        if (u->Command != L_UNIT_COMMAND_DYING && u->HitPoints < L_UNIT_DESCRIPTION[u->Type].MaxHitPoints)
            u->HitPoints++;
    }
}

u32 L_UNIT_POOL::CheckForValidSoldier(u16 index, u8 player) const {
    if (!Pool.IsValidIndex(index))
        return 0;
    const L_UNIT *u = GetPtr(index);
    return u->Player == player && u->IsSoldier() ? 1 : 0;
}

u32 L_UNIT_POOL::Save(void *file) {
    if (!file || !Pool.Records)
        return 0;
    EndianConvert_Array(EndianConvert_L_UNIT, Pool.Records, Pool.Capacity);
    const u32 ok = Pool.WriteToFile(file);
    EndianConvert_Array(EndianConvert_L_UNIT, Pool.Records, Pool.Capacity);
    return ok;
}

namespace {

bool DirectionOrNone(u8 d) { return d <= 7 || d == 255; }
bool IndexOrNone(u16 index, u32 capacity) { return index == NONE || index < capacity; }
bool ActionOrNone(u8 a) { return a < L_UNIT_ACTIONS || a == 255; }

// What a record from a save may hold: every value the game uses as an array index or as
// the index of a record is in range. Whether a named record is in use is checked where it
// is followed, since the other pools are loaded after the units.
bool ValidRecord(const L_UNIT &u, u32 unitCapacity) {
    if (u.Type == 0xFF)
        return true; // free: nothing of it is read
    if (u.Type >= L_UNIT_TYPES || u.Player > 7 || u.Direction > 7 || !DirectionOrNone(u.TargetDirection) ||
        u.StepRemaining > 256 || !ActionOrNone(u.Action) || !ActionOrNone(u.WalkingAction) || u.Command > 11)
        return false;
    if (!lpMAP || !lpMAP->CheckValidPosition(u.X, u.Y))
        return false;
    if (!IndexOrNone(u.Home, L_HOUSE_POOL::CAPACITY))
        return false;
    switch (u.Command) {
    case L_UNIT_COMMAND_GOING: {
        if (!IndexOrNone(u.CommandU16(L_UNIT::GO_WAYLIST), L_WAYLIST_POOL::CAPACITY))
            return false;
        const u8 state = u.CommandU8(L_UNIT::GO_STATE);
        if (state == L_UNIT_AVOIDING)
            return DirectionOrNone(u.CommandU8(L_UNIT::GO_BLOCKED)) &&
                   DirectionOrNone(u.CommandU8(L_UNIT::GO_SIDE)) &&
                   DirectionOrNone(u.CommandU8(L_UNIT::GO_BACK));
        if (state == L_UNIT_GOING_AROUND || state == L_UNIT_GOING_BESIDE)
            return DirectionOrNone(u.CommandU8(L_UNIT::GO_NEXT));
        break;
    }
    case L_UNIT_COMMAND_HOUSE_DOOR:
        return IndexOrNone(u.CommandU16(L_UNIT::DOOR_HOUSE), L_HOUSE_POOL::CAPACITY);
    case L_UNIT_COMMAND_ATTACKING_HOUSE:
        return IndexOrNone(u.CommandU16(L_UNIT::TARGET), L_HOUSE_POOL::CAPACITY);
    case L_UNIT_COMMAND_FIGHTING:
        return IndexOrNone(u.CommandU16(L_UNIT::TARGET), unitCapacity);
    case L_UNIT_COMMAND_IN_HOUSE:
        return IndexOrNone(u.CommandU16(L_UNIT::VISITOR_NEXT), unitCapacity) &&
               IndexOrNone(u.CommandU16(L_UNIT::VISITOR_HOUSE), L_HOUSE_POOL::CAPACITY);
    case L_UNIT_COMMAND_STAYING:
        return IndexOrNone(u.CommandU16(L_UNIT::STAYING_HOUSE), L_HOUSE_POOL::CAPACITY) &&
               IndexOrNone(u.CommandU16(L_UNIT::STAYING_NEXT), unitCapacity);
    default:
        break;
    }
    return true;
}

} // namespace

u32 L_UNIT_POOL::Load(void *file) {
    L_POOL loaded;
    if (!Pool.ReadPoolImage(file, loaded))
        return 0;
    EndianConvert_Array(EndianConvert_L_UNIT, loaded.Records, loaded.Capacity);
    for (u32 i = 0; i < loaded.Capacity; i++) {
        const L_UNIT &u = *reinterpret_cast<const L_UNIT *>(loaded.GetElementPtr(i));
        if (!ValidRecord(u, loaded.Capacity))
            return 0;
        // A serf's ware and a soldier's group are indices too.
        if (u.Type == L_UNIT_TYPE_SERF &&
            (u.TypeU8(L_UNIT::SERF_WARE) > 26 && u.TypeU8(L_UNIT::SERF_WARE) != 255))
            return 0;
    }
    Pool.Swap(loaded);
    return 1;
}

void L_UNIT_POOL::ClearUnbackedTileWords() {
    if (!lpMAP || !lpMAP->tiles)
        return;
    for (u32 y = 0; y < lpMAP->height; y++)
        for (u32 x = 0; x < lpMAP->width; x++) {
            L_MAPPOS *t = lpMAP->GetMapPos(static_cast<s32>(x), static_cast<s32>(y));
            if (t->Unit == NONE)
                continue;
            const L_UNIT *u = Pool.IsValidIndex(t->Unit) ? GetPtr(t->Unit) : nullptr;
            if (!u || u->X != x || u->Y != y || u->Command == L_UNIT_COMMAND_IN_HOUSE ||
                u->Command == L_UNIT_COMMAND_STAYING)
                t->Unit = NONE;
        }
}

bool L_UNIT_POOL::CheckIntegrity(std::string *why) const {
    auto fail = [why](const std::string &text) {
        if (why)
            *why = "unit pool: " + text;
        return false;
    };
    if (!Pool.CheckIntegrity())
        return fail("bookkeeping");
    if (!Pool.Records)
        return true;
    auto at = [](u32 i) { return " (unit " + std::to_string(i) + ")"; };
    // Tile -> unit: a tile names a live unit standing on it, outside any house.
    if (lpMAP && lpMAP->tiles)
        for (u32 y = 0; y < lpMAP->height; y++)
            for (u32 x = 0; x < lpMAP->width; x++) {
                const u16 index = lpMAP->GetMapPos(static_cast<s32>(x), static_cast<s32>(y))->Unit;
                if (index == NONE)
                    continue;
                if (!Pool.IsValidIndex(index))
                    return fail("a tile names a free or unknown unit" + at(index));
                const L_UNIT *u = GetPtr(index);
                if (u->X != x || u->Y != y)
                    return fail("a tile names a unit standing elsewhere" + at(index));
                if (u->Command == L_UNIT_COMMAND_IN_HOUSE || u->Command == L_UNIT_COMMAND_STAYING)
                    return fail("a tile names a unit inside a house" + at(index));
            }
    // Unit -> tile and way lists: a stepping unit is on its tile's word; a way list is
    // live and held by one unit only, and every live list is held (none leaks).
    std::string held(lpWAYLISTPOOL ? lpWAYLISTPOOL->Pool.Capacity : 0, '\0');
    u32 lists = 0;
    for (u32 i = 0; i <= Pool.HighestUsed && i < Pool.Capacity; i++) {
        const L_UNIT *u = GetPtr(i);
        if (u->Type == 0xFF)
            continue;
        if (lpMAP && !lpMAP->CheckValidPosition(u->X, u->Y))
            return fail("a unit off the map" + at(i));
        const bool inside = u->Command == L_UNIT_COMMAND_IN_HOUSE || u->Command == L_UNIT_COMMAND_STAYING;
        if (lpMAP && !inside && u->StepRemaining != 0 && lpMAP->GetMapPos(u->X, u->Y)->Unit != i)
            return fail("a stepping unit is not on its tile's word" + at(i));
        const u16 list = u->GetWaylist();
        if (list == NONE || !lpWAYLISTPOOL)
            continue;
        if (!lpWAYLISTPOOL->Pool.IsValidIndex(list))
            return fail("a unit holds a free way list" + at(i));
        if (held[list])
            return fail("two units hold one way list" + at(i));
        held[list] = 1;
        lists++;
    }
    if (lpWAYLISTPOOL && lists != lpWAYLISTPOOL->Pool.Used)
        return fail("a way list is held by no unit");
    return true;
}
