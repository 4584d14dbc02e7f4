// The unit pool's evasion: a walker whose next tile holds another unit chases an idle unit
// off it, swaps places with one coming the other way, splits a blocked diagonal into two
// straight steps, steps around the blocked tile or steps aside and back.
//
// The moves find their neighbours by position, not through the shared map cursor, so they
// leave it where their callers put it.
#include "framework/QorvanApp.h"
#include "world/L_MAP.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WAYLIST_POOL.h"

namespace {

const u16 NONE = L_UNIT_POOL::NONE;

// A chase pushes at most this many units in a row; a longer chain counts as failed, so a
// crowd of idle units cannot make one step cost the whole crowd.
constexpr u32 CHASE_DEPTH = 16;

u8 Reverse(u8 d) { return static_cast<u8>((d + 4) & 7); }

// The unit standing on the tile in direction d, NONE for none or the map's edge.
u16 UnitIndexAt(const L_UNIT *from, u8 d) {
    u8 x, y;
    if (!L_UNIT_Neighbour(from->X, from->Y, d, x, y))
        return NONE;
    return lpMAP->GetMapPos(x, y)->Unit;
}

// Gives the unit only when the index is valid and the unit can be chased; otherwise null. Callers
// can then test and chase in one condition, and NONE or an empty tile fails the test.
L_UNIT *Chaseable(const L_UNIT_POOL &pool, u16 index) {
    if (!pool.Pool.IsValidIndex(index))
        return nullptr;
    L_UNIT *u = pool.GetPtr(index);
    return u->CanBeChased() ? u : nullptr;
}

// One step to a walkable tile without a unit; nothing changes when it cannot be taken.
bool StepIfFree(L_UNIT_POOL &pool, u16 index, L_UNIT *unit, u8 d) {
    u8 x, y;
    if (!L_UNIT_Neighbour(unit->X, unit->Y, d, x, y))
        return false;
    const L_MAPPOS *t = lpMAP->GetMapPos(x, y);
    // Bit 1 of the tile flags marks ground a unit may walk on. The position is committed only if
    // MoveUnitToDir succeeds, and only then does WorkOnMoving start the step.
    if (t->Unit != NONE || !(t->Flags & 1) || !pool.MoveUnitToDir(index, d))
        return false;
    unit->WorkOnMoving();
    return true;
}

// The going command's flag byte holds the once-per-walk evasion marks: around, beside, swapped and
// searched. SetFlag only adds marks; WorkOnGoingAround clears the whole byte.
u8 Flags(const L_UNIT *unit) { return unit->CommandU8(L_UNIT::GO_FLAGS); }

void SetFlag(L_UNIT *unit, u8 flag) {
    unit->SetCommandU8(L_UNIT::GO_FLAGS, static_cast<u8>(Flags(unit) | flag));
}

} // namespace

// Tries the cheapest remedies first. A chased blocker costs a one-tick wait. Next comes splitting
// a diagonal (skipped when the blocker is a working constructor, which will not leave), then a
// swap. Then comes going around via the waylist. Last comes the side-and-back evasion, and only
// when enterEvasion is non-zero. Returns 1 when the unit has something to do.
u32 L_UNIT_POOL::StartAvoiding(u16 index, L_UNIT *unit, u32 enterEvasion) {
    const u8 d = unit->Direction;
    const u16 blockerIndex = UnitIndexAt(unit, d);
    if (!Pool.IsValidIndex(blockerIndex))
        return 0;
    const L_UNIT *blocker = GetPtr(blockerIndex);
    if (blocker->CanBeChased() && ChaseAway(blockerIndex)) {
        unit->InitWaiting(d, 1);
        return 1;
    }
    bool swapped;
    if (blocker->Type == L_UNIT_TYPE_CONSTRUCTOR && blocker->Command == L_UNIT_COMMAND_WORKING) {
        swapped = StartExchanging(index, unit, d);
    } else {
        if (TryToGoBeside(unit, index))
            return 1;
        swapped = StartExchanging(index, unit, d);
    }
    if (swapped) {
        unit->SetCommandU8(L_UNIT::GO_STATE, L_UNIT_WALKING);
        return 1;
    }
    const u8 state = blocker->CommandU8(L_UNIT::GO_STATE);
    // A blocker already evading is waited out for 25 ticks rather than evaded, so two evading
    // units do not circle each other. This covers a blocker in a state at or past going around, or
    // one avoiding that has not yet stepped aside.
    const bool evading =
        blocker->Command == L_UNIT_COMMAND_GOING &&
        (state >= L_UNIT_GOING_AROUND ||
         (state == L_UNIT_AVOIDING && blocker->CommandU8(L_UNIT::GO_BACK) == L_UNIT::NO_DIRECTION));
    const u16 list = unit->GetWaylist();
    if (evading || !lpWAYLISTPOOL || !lpWAYLISTPOOL->Pool.IsValidIndex(list)) {
        unit->InitWaiting(d, 25);
        return 0;
    }
    L_WAYLIST *way = lpWAYLISTPOOL->GetPtr(list);
    // The preview is the step after the blocked one. A detour lands on the tile beyond the blocked
    // tile, so one direction is taken from the list to match.
    if (ToGoAround(index, unit, d, way->GetPreviewDirection(1))) {
        way->GetNextDirection();
        return 1;
    }
    if (!enterEvasion)
        return 0;
    // GO_BLOCKED set to no direction makes the WorkOnAvoiding call below take its first-call
    // branch and choose a side.
    unit->SetCommandU8(L_UNIT::GO_STATE, L_UNIT_AVOIDING);
    unit->SetCommandU8(L_UNIT::GO_BLOCKED, L_UNIT::NO_DIRECTION);
    return WorkOnAvoiding(unit, index);
}

// Returns 0 only when the tile is off the map, empty but not walkable, or holds a unit that can be
// neither chased nor swapped with. After a successful chase, stepAfterChase decides whether the
// step is taken now or left to a later turn.
u32 L_UNIT_POOL::TrySideStep(u16 index, L_UNIT *unit, u8 d, bool stepAfterChase) {
    if (StepIfFree(*this, index, unit, d))
        return 1;
    const u16 there = UnitIndexAt(unit, d);
    if (there == NONE)
        return 0;
    if (Chaseable(*this, there) && ChaseAway(there))
        return stepAfterChase ? (StepIfFree(*this, index, unit, d) ? 1 : 0) : 1;
    return StartExchanging(index, unit, d);
}

// The state lives in the command bytes. GO_BLOCKED unset means a first call. GO_SIDE set with
// GO_BACK unset means the unit is stepping aside. Both set means it is stepping back. GO_SIDE
// cleared means it is back in line. Every call also counts patience.
u32 L_UNIT_POOL::WorkOnAvoiding(L_UNIT *unit, u16 index) {
    if (AttackNeighbour(unit))
        return 1;
    if (unit->Type == L_UNIT_TYPE_SERF && unit->CheckForDirectOrdering()) {
        unit->FreeWaylist();
        unit->ResetToNothing();
        return 1;
    }

    // The first call chooses the side to step to.
    if (unit->CommandU8(L_UNIT::GO_BLOCKED) == L_UNIT::NO_DIRECTION) {
        const u8 d = unit->Direction;
        unit->SetCommandU8(L_UNIT::GO_BLOCKED, d);
        unit->SetCommandU8(L_UNIT::GO_SIDE, L_UNIT::NO_DIRECTION);
        unit->SetCommandU8(L_UNIT::GO_BACK, L_UNIT::NO_DIRECTION);
        unit->SetCommandU16(L_UNIT::GO_PATIENCE, 0);
        // Sides are tried from d+1 round to d+7. For d = 2 that is 3, 4, 5, 6, 7, 0, 1, which
        // includes turning right round to 6.
        for (u8 k = 1; k < 8; k++) {
            const u8 side = static_cast<u8>((d + k) & 7);
            u8 x, y;
            if (!L_UNIT_Neighbour(unit->X, unit->Y, side, x, y) ||
                !L_UNIT_DiagonalAllowed(unit->X, unit->Y, side))
                continue;
            const L_MAPPOS *t = lpMAP->GetMapPos(x, y);
            if (t->Unit == NONE) {
                if (!(t->Flags & 1))
                    continue;
            } else if (Chaseable(*this, t->Unit)) {
                ChaseAway(t->Unit); // the side is taken whether the chase works or not
            } else {
                continue;
            }
            unit->SetCommandU8(L_UNIT::GO_SIDE, side);
            return 1;
        }
        return 0; // the next call turns back and waits
    }

    const u8 destX = unit->CommandU8(L_UNIT::GO_DEST_X), destY = unit->CommandU8(L_UNIT::GO_DEST_Y);
    const u16 patience = static_cast<u16>(unit->CommandU16(L_UNIT::GO_PATIENCE) + 1);
    unit->SetCommandU16(L_UNIT::GO_PATIENCE, patience);
    // After 141 calls the evasion is given up. A unit not yet beside its destination looks for a
    // new way. One beside it just faces it and waits. Its patience is not reset, so every later
    // call does the same until it moves on.
    if (patience > 140) {
        if (!L_UNIT_IsNeighbour(unit->X, unit->Y, destX, destY)) {
            unit->SetCommandU16(L_UNIT::GO_PATIENCE, 0);
            if (unit->SearchNewWayToDestination())
                return 1;
            return unit->Goto(destX, destY, 0, 1);
        }
        const u8 towards = L_UNIT_DirectionTo(unit->X, unit->Y, destX, destY);
        if (unit->TurnToDir(towards))
            unit->InitWaiting(towards, 10);
        return 1;
    }

    const u8 side = unit->CommandU8(L_UNIT::GO_SIDE), back = unit->CommandU8(L_UNIT::GO_BACK);
    // TurnToDir returns false while the unit is still turning, and returning 1 keeps the evasion
    // going on the next call.
    if (side <= 7 && back == L_UNIT::NO_DIRECTION) {
        // Stepping aside.
        if (!unit->TurnToDir(side))
            return 1;
        if (StepIfFree(*this, index, unit, side)) {
            unit->SetCommandU8(L_UNIT::GO_BACK, Reverse(side));
            return 1;
        }
        const u16 there = UnitIndexAt(unit, side);
        // A chased unit frees the side tile, but GO_BACK stays unset, so the step itself is taken
        // on the next call.
        if (Chaseable(*this, there) && ChaseAway(there))
            return 1;
        if (StartExchanging(index, unit, side)) {
            unit->SetCommandU8(L_UNIT::GO_BACK, Reverse(side));
            return 1;
        }
        const u8 current = unit->Direction;
        // When the chosen side will not open, the two directions next to the current facing are
        // tried, current+7 and then current+1. Whichever works becomes the new side.
        for (u8 turn : {7, 1}) {
            const u8 other = static_cast<u8>((current + turn) & 7);
            if (TrySideStep(index, unit, other, true)) {
                unit->SetCommandU8(L_UNIT::GO_SIDE, other);
                unit->SetCommandU8(L_UNIT::GO_BACK, Reverse(other));
                return 1;
            }
        }
        return 0;
    }
    if (side <= 7) {
        // Stepping back.
        if (back > 7 || !unit->TurnToDir(back))
            return 1;
        const u16 there = UnitIndexAt(unit, back);
        if (there != NONE) {
            if (Chaseable(*this, there) && ChaseAway(there))
                return 1;
            if (StartExchanging(index, unit, back)) {
                unit->SetCommandU8(L_UNIT::GO_SIDE, L_UNIT::NO_DIRECTION);
                return 1;
            }
            return 0;
        }
        // GO_SIDE is cleared before the step, whether or not the step succeeds. The next call
        // therefore goes to the back-in-line branch.
        unit->SetCommandU8(L_UNIT::GO_SIDE, L_UNIT::NO_DIRECTION);
        StepIfFree(*this, index, unit, back);
        return 1;
    }
    // Back in line: face the way that was blocked and wait to try it again.
    u8 blocked = unit->CommandU8(L_UNIT::GO_BLOCKED);
    if (blocked > 7)
        blocked = unit->Direction;
    if (unit->TurnToDir(blocked))
        unit->InitWaiting(blocked, 2);
    return 1;
}

// Needs the tile beyond the blocked one, so a preview direction from the waylist is required. A
// diagonal continuing as the same diagonal has no such tile: from (0,0) past (1,1) to (2,2), only
// (1,1) touches both ends. A straight line past (1,0) to (2,0) offers (1,-1) and (1,1).
u32 L_UNIT_POOL::ToGoAround(u16 index, L_UNIT *unit, u8 blockedDirection, u8 nextDirection) {
    if ((Flags(unit) & L_UNIT_EVADED_AROUND) || blockedDirection > 7 || nextDirection > 7 ||
        (blockedDirection == nextDirection && (blockedDirection & 1)))
        return 0;
    u8 bx, by, tx, ty;
    if (!L_UNIT_Neighbour(unit->X, unit->Y, blockedDirection, bx, by) ||
        !L_UNIT_Neighbour(bx, by, nextDirection, tx, ty))
        return 0;
    // A tile beside the blocked one that touches both the unit and the tile beyond; the
    // last one found, or the first on a street.
    bool found = false;
    u8 cx = 0, cy = 0;
    for (u8 d = 0; d < 8; d++) {
        u8 x, y;
        if (!L_UNIT_Neighbour(bx, by, d, x, y) || !L_UNIT_IsNeighbour(unit->X, unit->Y, x, y) ||
            !L_UNIT_IsNeighbour(tx, ty, x, y))
            continue;
        const L_MAPPOS *t = lpMAP->GetMapPos(x, y);
        if (!(t->Flags & 1))
            continue;
        // Every candidate that holds a chaseable unit is chased as it is met, even if a later
        // candidate is the one chosen.
        if (t->Unit != NONE && !(Chaseable(*this, t->Unit) && ChaseAway(t->Unit)))
            continue;
        if (!L_UNIT_DiagonalAllowed(unit->X, unit->Y, L_UNIT_DirectionTo(unit->X, unit->Y, x, y)))
            continue;
        found = true;
        cx = x;
        cy = y;
        if (t->IsStreet())
            break;
    }
    if (!found)
        return 0;
    const u16 spare = static_cast<u16>(unit->X % 4);
    if (!StepIfFree(*this, index, unit, L_UNIT_DirectionTo(unit->X, unit->Y, cx, cy)))
        return 0; // a later chase pushed a unit onto the chosen tile
    // GO_NEXT leads from the detour tile to the tile beyond the blocked one, and WorkOnGoingAround
    // turns the unit to face it.
    unit->SetCommandU8(L_UNIT::GO_NEXT, L_UNIT_DirectionTo(cx, cy, tx, ty));
    SetFlag(unit, L_UNIT_EVADED_AROUND);
    unit->SetCommandU8(L_UNIT::GO_STATE, L_UNIT_GOING_AROUND);
    unit->SetCommandU16(L_UNIT::GO_SPARE, spare);
    return 1;
}

// Only for a diagonal facing (odd d), once per walk. The diagonal becomes two straight steps, d+s
// and then d-s. For d = 1 with s = -1 that is step 0 then 2, which ends on the same tile the
// diagonal would reach.
u32 L_UNIT_POOL::TryToGoBeside(L_UNIT *unit, u16 index) {
    const u8 d = unit->Direction;
    if ((Flags(unit) & L_UNIT_EVADED_BESIDE) || !(d & 1))
        return 0;
    for (s32 s : {-1, 1}) {
        const u8 straight = static_cast<u8>((d + s) & 7);
        u8 x, y;
        if (!L_UNIT_Neighbour(unit->X, unit->Y, straight, x, y))
            continue;
        bool done = StepIfFree(*this, index, unit, straight);
        if (!done) {
            const u16 there = lpMAP->GetMapPos(x, y)->Unit;
            if (there == NONE)
                continue;
            if (Chaseable(*this, there) && ChaseAway(there))
                done = StepIfFree(*this, index, unit, straight);
            else
                done = StartExchanging(index, unit, straight) != 0;
        }
        if (done) {
            unit->SetCommandU8(L_UNIT::GO_STATE, L_UNIT_GOING_BESIDE);
            SetFlag(unit, L_UNIT_EVADED_BESIDE);
            unit->SetCommandU8(L_UNIT::GO_NEXT, static_cast<u8>((d - s) & 7));
            unit->SetCommandU16(L_UNIT::GO_SPARE, 0);
            return 1;
        }
    }
    return 0;
}

// otherIndex is written as soon as a neighbour exists, even when the answer is false. A waiting
// unit always swaps. A going unit swaps only when blocked or going beside while facing the walker
// head-on, or when avoiding and its pending step back leads onto the walker's tile.
bool L_UNIT_POOL::CanExchange(const L_UNIT *walker, u8 d, u16 &otherIndex) const {
    u8 x, y;
    if (!L_UNIT_Neighbour(walker->X, walker->Y, d, x, y))
        return false;
    otherIndex = lpMAP->GetMapPos(x, y)->Unit;
    if (!Pool.IsValidIndex(otherIndex))
        return false;
    const L_UNIT *o = GetPtr(otherIndex);
    if (o->StepRemaining != 0)
        return false;
    // Both must be able to stand where the other stood.
    if ((walker->IsPerson() && !(lpMAP->GetMapPos(x, y)->Flags & 1)) ||
        (o->IsPerson() && !(lpMAP->GetMapPos(walker->X, walker->Y)->Flags & 1)))
        return false;
    if (o->Command == L_UNIT_COMMAND_WAITING)
        return true;
    if (o->Command != L_UNIT_COMMAND_GOING)
        return false;
    const u8 state = o->CommandU8(L_UNIT::GO_STATE);
    if (state == L_UNIT_BLOCKED || state == L_UNIT_GOING_BESIDE)
        return o->Direction == Reverse(d);
    if (state == L_UNIT_AVOIDING)
        return o->CommandU8(L_UNIT::GO_SIDE) != L_UNIT::NO_DIRECTION &&
               o->CommandU8(L_UNIT::GO_BACK) == Reverse(d);
    return false;
}

u32 L_UNIT_POOL::StartExchanging(u16 index, L_UNIT *unit, u8 d) {
    u16 otherIndex;
    if ((Flags(unit) & L_UNIT_EVADED_SWAPPED) || !CanExchange(unit, d, otherIndex))
        return 0;
    Exchange(index, unit, d, otherIndex);
    return 1;
}

// Only when the next tile is the walker's own destination and a blocked or avoiding unit stands on
// it. Unlike CanExchange, it does not check the other unit's facing.
u32 L_UNIT_POOL::TakeOverDestination(u16 index, L_UNIT *unit, u8 d) {
    u8 x, y;
    if ((Flags(unit) & L_UNIT_EVADED_SWAPPED) || !L_UNIT_Neighbour(unit->X, unit->Y, d, x, y) ||
        x != unit->CommandU8(L_UNIT::GO_DEST_X) || y != unit->CommandU8(L_UNIT::GO_DEST_Y))
        return 0;
    const u16 otherIndex = lpMAP->GetMapPos(x, y)->Unit;
    if (!Pool.IsValidIndex(otherIndex))
        return 0;
    L_UNIT *o = GetPtr(otherIndex);
    const u8 state = o->CommandU8(L_UNIT::GO_STATE);
    if (o->StepRemaining != 0 || o->Command != L_UNIT_COMMAND_GOING ||
        (state != L_UNIT_BLOCKED && state != L_UNIT_AVOIDING) ||
        !(lpMAP->GetMapPos(unit->X, unit->Y)->Flags & 1) || !(lpMAP->GetMapPos(x, y)->Flags & 1))
        return 0;
    Exchange(index, unit, d, otherIndex);
    unit->SetCommandU8(L_UNIT::GO_STATE, L_UNIT_WALKING);
    // Pushed out of its line, it waits no longer: its patience has run out, so its next turn
    // looks for a way from where it now stands.
    o->SetCommandU8(L_UNIT::GO_STATE, L_UNIT_AVOIDING);
    o->SetCommandU8(L_UNIT::GO_BLOCKED, o->Direction);
    o->SetCommandU8(L_UNIT::GO_SIDE, L_UNIT::NO_DIRECTION);
    o->SetCommandU8(L_UNIT::GO_BACK, L_UNIT::NO_DIRECTION);
    // 140 is one short of the limit. The pushed unit's next WorkOnAvoiding call raises it to 141,
    // which is above 140, and so goes straight to the patience branch.
    o->SetCommandU16(L_UNIT::GO_PATIENCE, 140);
    return 1;
}

void L_UNIT_POOL::Exchange(u16 index, L_UNIT *unit, u8 d, u16 otherIndex) {
    L_UNIT *o = GetPtr(otherIndex);
    // Both tiles are emptied before either move, so each unit's target tile holds no unit when it
    // is moved. The other unit moves first, in the reverse direction.
    lpMAP->GetMapPos(unit->X, unit->Y)->Unit = NONE;
    lpMAP->GetMapPos(o->X, o->Y)->Unit = NONE;
    if (MoveUnitToDir(otherIndex, Reverse(d)))
        o->WorkOnMoving();
    if (MoveUnitToDir(index, d))
        unit->WorkOnMoving();
    o->SwapFlag = 1;
    unit->SwapFlag = 1;
    // Only the initiating walker is marked as having swapped, so the unit it swapped with may
    // still swap later in its own walk.
    SetFlag(unit, L_UNIT_EVADED_SWAPPED);
    if (o->Command == L_UNIT_COMMAND_GOING) {
        switch (o->CommandU8(L_UNIT::GO_STATE)) {
        case L_UNIT_BLOCKED:
            o->SetCommandU8(L_UNIT::GO_STATE, L_UNIT_WALKING);
            break;
        case L_UNIT_GOING_BESIDE:
            // The swap moved it in its facing direction. If that equals GO_NEXT, the swap was the
            // second straight step and its diagonal is complete.
            if (o->Direction == o->CommandU8(L_UNIT::GO_NEXT))
                o->SetCommandU8(L_UNIT::GO_STATE, L_UNIT_WALKING);
            break;
        case L_UNIT_AVOIDING:
            // The swap was its step back.
            if (o->CommandU8(L_UNIT::GO_BACK) != L_UNIT::NO_DIRECTION) {
                o->SetCommandU8(L_UNIT::GO_BACK, Reverse(o->CommandU8(L_UNIT::GO_SIDE)));
                // With GO_SIDE cleared, its next WorkOnAvoiding call takes the back-in-line
                // branch.
                o->SetCommandU8(L_UNIT::GO_SIDE, L_UNIT::NO_DIRECTION);
            }
            break;
        default:
            break;
        }
    }
}

u32 L_UNIT_POOL::TryToSearchUnitAndExchange(u16 index, L_UNIT *unit) {
    if (Flags(unit) & L_UNIT_EVADED_SEARCHED)
        return 0;
    const u8 old = unit->Direction;
    // The first direction from 0 upward in which a swap succeeds is recorded as a step aside with
    // a matching step back. WorkOnAvoiding's stepping-back branch then returns the unit.
    for (u8 d = 0; d < 8; d++) {
        if (!StartExchanging(index, unit, d))
            continue;
        unit->SetCommandU8(L_UNIT::GO_STATE, L_UNIT_AVOIDING);
        unit->SetCommandU8(L_UNIT::GO_BLOCKED, old);
        unit->SetCommandU8(L_UNIT::GO_SIDE, d);
        unit->SetCommandU8(L_UNIT::GO_BACK, Reverse(d));
        // The patience of this evasion starts now, not where an earlier one left it.
        unit->SetCommandU16(L_UNIT::GO_PATIENCE, 0);
        SetFlag(unit, L_UNIT_EVADED_SEARCHED);
        return 1;
    }
    return 0;
}

u32 L_UNIT_POOL::ChaseAway(u16 index) { return ChaseAwayFrom(index, 0); }

u32 L_UNIT_POOL::ChaseAwayFrom(u16 index, u32 depth) {
    if (depth >= CHASE_DEPTH || !Pool.IsValidIndex(index) || !lpMAP)
        return 0;
    L_UNIT *u = GetPtr(index);
    // Marked as reset while its neighbours are looked at, so no chain chases it twice.
    u->Command = L_UNIT_COMMAND_RESET;
    // At most eight neighbours, so the fixed array cannot overflow.
    struct Candidate {
        u8 direction;
        u16 carried; // a unit to push on first, NONE for a free tile
    } candidates[8];
    u32 count = 0;
    for (u8 d = 0; d < 8; d++) {
        u8 x, y;
        if (!L_UNIT_Neighbour(u->X, u->Y, d, x, y))
            continue;
        const L_MAPPOS *t = lpMAP->GetMapPos(x, y);
        if (!(t->Flags & 1))
            continue;
        if (t->Unit == NONE)
            candidates[count++] = {d, NONE};
        else if (Chaseable(*this, t->Unit))
            candidates[count++] = {d, t->Unit};
    }
    if (count == 0) {
        u->Command = L_UNIT_COMMAND_WAITING;
        return 0;
    }
    // One candidate is drawn at random and no other is tried if it fails. Every failure leaves the
    // unit with the waiting command, not the command it had before.
    const Candidate pick = candidates[QorvanApp::RandomValue(count)];
    // A neighbour that holds a unit is cleared by chasing that unit one level deeper. This
    // continues until the depth limit of 16 stops the chain.
    if (pick.carried != NONE && !ChaseAwayFrom(pick.carried, depth + 1)) {
        u->Command = L_UNIT_COMMAND_WAITING;
        return 0;
    }
    if (!StepIfFree(*this, index, u, pick.direction)) {
        u->Command = L_UNIT_COMMAND_WAITING;
        return 0;
    }
    return 1; // it keeps command 2 and is reset on its next turn
}

// Returns true only once the unit faces GO_NEXT. While it turns, or when it attacks instead, the
// caller does nothing and tries again on the next turn.
bool L_UNIT_POOL::FacingOnAfterEvading(L_UNIT *unit, u8 &next) {
    if (AttackNeighbour(unit))
        return false;
    next = unit->CommandU8(L_UNIT::GO_NEXT);
    return next <= 7 && unit->TurnToDir(next);
}

void L_UNIT_POOL::WorkOnGoingAround(u16, L_UNIT *unit) {
    u8 next;
    if (!FacingOnAfterEvading(unit, next))
        return;
    unit->InitWaiting(next, 2);
    // Clearing the flag byte lets every evasion be tried again on the rest of the walk. Going
    // beside does not clear it.
    unit->SetCommandU8(L_UNIT::GO_FLAGS, 0);
}

void L_UNIT_POOL::WorkOnGoingBeside(u16, L_UNIT *unit) {
    u8 next;
    if (FacingOnAfterEvading(unit, next))
        unit->InitWaiting(next, 8);
}
