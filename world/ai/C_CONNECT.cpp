#include "world/ai/C_CONNECT.h"
#include "world/ai/C_BEST_OF.h"

#include "world/L_COMMAND_POOL.h"
#include "world/L_CURSOR.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_POOL.h"

bCoord C_CONNECTION_POSITION_LIST_A[C_CONNECT_FRONTIER];
bCoord C_CONNECTION_POSITION_LIST_B[C_CONNECT_FRONTIER];

namespace {

const u16 UNSEEN = 0, START = 1, BLOCKED = 0xFFFF;
const u16 NO_WAY = 0xFFFF, NO_HOUSE_NEAR = 0xFFFE;
const u8 CONSTRUCTOR = 9;
// North, east, south, west: the order of the wave and of the ties on the way back.
const u8 DIRECTIONS[4] = {0, 2, 4, 6};

bool Valid(u8 x, u8 y) { return lpMAP && lpMAP->tiles && lpMAP->CheckValidPosition(x, y); }

// A constructor's work on a tile, as the road planner sees it. A constructor phase (unit
// type data byte 45): 2 and 3 lay a street, 9 levels a site (mode 4 is street, field or
// vineyard work; mode 5 house work).
enum eConstructorWork : u8 {
    WORK_NONE,   // no constructor at work there (or another player's, not on a street)
    WORK_STREET, // a street is being laid there: the road needs no marking
    WORK_PAVES,  // the player's own constructor levels the new site from its door, the first
                 // tile of the way, and paves that tile itself
    WORK_BLOCKS, // any other work of the player's own constructor: the marking pool refuses a
                 // street marking under it, so the road must go round
};
const u8 PHASE_STREET_WAITING = 2, PHASE_STREET = 3, PHASE_LEVELLING = 9;

eConstructorWork ConstructorWork(const L_MAPPOS *t, u8 player, bool start) {
    if (t->Unit == L_UNIT_POOL::NONE || !lpUNITPOOL || !lpUNITPOOL->Pool.IsValidIndex(t->Unit))
        return WORK_NONE;
    const L_UNIT *u = lpUNITPOOL->GetPtr(t->Unit);
    if (u->Type != CONSTRUCTOR || u->Command != L_UNIT_COMMAND_WORKING)
        return WORK_NONE;
    const u8 phase = u->TypeU8(L_UNIT::BUILDER_PHASE);
    if (u->Mode == 4 && (phase == PHASE_STREET_WAITING || phase == PHASE_STREET))
        return WORK_STREET;
    if (u->Player != player)
        return WORK_NONE;
    // Left unmarked anywhere else, the tile would stay a gap in the road for good once the
    // constructor has gone: nothing marks it again, and the site waits for wares for ever.
    return start && u->Mode == 5 && phase == PHASE_LEVELLING ? WORK_PAVES : WORK_BLOCKS;
}

// A tile whose street a constructor at work makes anyway. Any other tile of the way is
// marked; one under the player's own constructor at other work (only the start can be, the
// wave goes round the rest) is then refused, and the builder gives the site up.
bool LeftToConstructor(eConstructorWork work) { return work == WORK_STREET || work == WORK_PAVES; }

// The wave value a tile gets: 0xFFFF when the road may not cross it, else 2w, or 2w - 1 for a
// street so that the way back keeps to streets where it can.
u16 WaveValue(const L_MAPPOS *t, u8 player, u32 wave) {
    if (t->GetBorderType() != 0 || !(t->IsStreet() || (t->Flags & 4)))
        return BLOCKED;
    // A house's body never takes a street. A construction's tiles keep the flags they had
    // until something recomputes them; once the site's border has gone with its first step,
    // those flags alone would let a road be marked across the house, a road never laid.
    if (t->IsBuilding())
        return BLOCKED;
    // The player's own markings are in the way (a field, a house site), except its roads.
    const u8 own = t->GetMarking(player);
    if (own != 0 && own != L_MAPPOS_MARKING_STREET)
        return BLOCKED;
    if (!t->IsStreet() && own != L_MAPPOS_MARKING_STREET && ConstructorWork(t, player, false) == WORK_BLOCKS)
        return BLOCKED;
    return static_cast<u16>(t->IsStreet() ? 2 * wave - 1 : 2 * wave);
}

const L_HOUSE *PlayersHouse(u32 index, u8 player) {
    if (!lpHOUSEPOOL || !lpHOUSEPOOL->Pool.IsValidIndex(index))
        return nullptr;
    const L_HOUSE *h = lpHOUSEPOOL->GetPtr(index);
    return h->Player == player ? h : nullptr;
}

u32 HighestHouse() { return lpHOUSEPOOL && lpHOUSEPOOL->Pool.Used ? lpHOUSEPOOL->Pool.HighestUsed + 1 : 0; }

} // namespace

u16 C_CONNECT_ConnectPositions(u8 player, u8 x0, u8 y0, u8 x1, u8 y1) {
    if (player > 7 || !lpCURSOR || !Valid(x0, y0) || !Valid(x1, y1))
        return NO_WAY;
    lpCURSOR->SetPosition(x0, y0);
    // The wave searches a band around the straight line: a way much longer than that is not
    // worth a road.
    const u32 limit = (L_MAP_Distance(x0, y0, x1, y1) + 3) * 2;
    lpMAP->ClearTempCalcWords();
    lpMAP->SetTempCalc(lpMAP->GetMapPos(x0, y0), START);
    bCoord *current = C_CONNECTION_POSITION_LIST_A, *next = C_CONNECTION_POSITION_LIST_B;
    current[0].x = x0;
    current[0].y = y0;
    u32 currentCount = 1;
    for (u32 wave = 2; wave < limit && currentCount != 0; wave++) {
        u32 nextCount = 0;
        for (u32 i = 0; i < currentCount; i++)
            for (u8 dir : DIRECTIONS) {
                lpCURSOR->SetPosition(current[i].x, current[i].y);
                if (!lpCURSOR->Move(dir))
                    continue;
                const u8 x = lpCURSOR->x, y = lpCURSOR->y;
                L_MAPPOS *t = lpMAP->GetMapPos(x, y);
                if (t->TempCalc != UNSEEN)
                    continue;
                lpMAP->SetTempCalc(t, WaveValue(t, player, wave));
                if (t->TempCalc == BLOCKED)
                    continue;
                // A frontier that overflows loses its excess for the rest of the search.
                if (nextCount < C_CONNECT_FRONTIER) {
                    next[nextCount].x = x;
                    next[nextCount].y = y;
                    nextCount++;
                }
                if (x == x1 && y == y1)
                    return C_CONNECT_BuildStreetToPosition(player, x1, y1);
            }
        bCoord *swap = current;
        current = next;
        next = swap;
        currentCount = nextCount;
    }
    return NO_WAY;
}

u16 C_CONNECT_BuildStreetToPosition(u8 player, u8 x, u8 y) {
    if (player > 7 || !lpCURSOR || !lpCOMMANDPOOL || !Valid(x, y))
        return NO_WAY;
    lpCURSOR->SetPosition(x, y);
    u16 count = 0;
    // Every step goes to a smaller wave value, so the start is reached in fewer steps than the
    // map has tiles; the bound keeps a walk over scratch words that changed under it finite.
    const u32 steps = lpMAP->width * lpMAP->height;
    for (u32 step = 0; step < steps; step++) {
        const u8 cx = lpCURSOR->x, cy = lpCURSOR->y;
        const L_MAPPOS *t = lpMAP->GetMapPos(cx, cy);
        if (!t->IsStreet() && t->GetMarking(player) != L_MAPPOS_MARKING_STREET &&
            !LeftToConstructor(ConstructorWork(t, player, t->TempCalc == START))) {
            if (!lpCOMMANDPOOL->AddNewCommand(player, L_COMMAND_ADD_MARKING, cx, cy, L_MAPPOS_MARKING_STREET,
                                              0))
                return NO_WAY;
            count++;
        }
        if (t->TempCalc == START)
            return count;
        u16 best = BLOCKED;
        u8 bestX = 0, bestY = 0;
        for (u8 dir : DIRECTIONS) {
            lpCURSOR->SetPosition(cx, cy);
            if (!lpCURSOR->Move(dir))
                continue;
            const u16 v = lpMAP->GetMapPos(lpCURSOR->x, lpCURSOR->y)->TempCalc;
            if (v != UNSEEN && v < best) {
                best = v;
                bestX = lpCURSOR->x;
                bestY = lpCURSOR->y;
            }
        }
        if (best == BLOCKED)
            return NO_WAY;
        lpCURSOR->SetPosition(bestX, bestY);
    }
    return NO_WAY;
}

u16 C_CONNECT_TryToConnectStreet(u8 player, u8 x, u8 y) {
    C_BEST_OF<4> near; // the nearest houses: the highest key is the smallest distance
    for (u32 i = 0; i < HighestHouse(); i++) {
        const L_HOUSE *h = PlayersHouse(i, player);
        if (!h)
            continue;
        u8 dx, dy;
        h->GetAbsDoorPosition(dx, dy);
        const u32 distance = L_MAP_Distance(x, y, dx, dy);
        if (distance >= 1 && distance <= 20)
            near.Offer(i, -static_cast<s64>(distance));
    }
    if (near.count == 0)
        return NO_HOUSE_NEAR;
    for (u32 k = 0; k < near.count; k++) {
        u8 dx, dy;
        lpHOUSEPOOL->GetPtr(near.entry[k])->GetAbsDoorPosition(dx, dy);
        const u16 n = C_CONNECT_ConnectPositions(player, x, y, dx, dy);
        if (n != NO_WAY)
            return n;
    }
    return NO_WAY;
}

u16 C_CONNECT_RecheckConnections(u8 player, u16 &index) {
    if (const L_HOUSE *house = PlayersHouse(index, player)) {
        u8 doorX, doorY;
        house->GetAbsDoorPosition(doorX, doorY);
        C_BEST_OF<5> near; // the nearest houses: the highest key is the smallest distance
        for (u32 i = 0; i < HighestHouse(); i++) {
            const L_HOUSE *h = PlayersHouse(i, player);
            if (!h || i == index)
                continue;
            const u32 distance = L_MAP_Distance(doorX, doorY, h->X, h->Y);
            if (distance < 11)
                near.Offer(i, -static_cast<s64>(distance));
        }
        // Stop once one link needed street markings: one repair at a time.
        for (u32 k = 0; k < near.count; k++) {
            u8 dx, dy;
            lpHOUSEPOOL->GetPtr(near.entry[k])->GetAbsDoorPosition(dx, dy);
            const u16 n = C_CONNECT_ConnectPositions(player, doorX, doorY, dx, dy);
            if (n != NO_WAY && n != 0)
                break;
        }
    }
    index = lpHOUSEPOOL && lpHOUSEPOOL->Pool.Used && index < lpHOUSEPOOL->Pool.HighestUsed
                ? static_cast<u16>(index + 1)
                : 0;
    return 0;
}
