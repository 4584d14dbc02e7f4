#include "world/L_WAYLIST.h"

#include <cstring>

#include "world/L_MAP.h"

namespace {

struct FrontierTile {
    u8 x, y;
};

// The two frontier lists, shared by all searches: the ring being expanded and the next.
FrontierTile frontierA[L_WAYLIST::FRONTIER_SIZE];
FrontierTile frontierB[L_WAYLIST::FRONTIER_SIZE];

const s32 DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
const s32 DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
// The walk/build flag bit that allows a diagonal step from a tile (0 for straight steps).
const u8 DIAGONAL_BIT[8] = {0, 0x10, 0, 0x20, 0, 0x40, 0, 0x80};
// The trace-back looks straight first, then diagonal.
const u8 TRACE_ORDER[8] = {0, 2, 4, 6, 1, 3, 5, 7};

template <u8 MODE> inline bool Admits(const L_MAPPOS *t) {
    if (!(t->Flags & 1))
        return false;
    if ((MODE == L_WAYLIST_MODE_STREET || MODE == L_WAYLIST_MODE_STREET_FREE) && !(t->Street & 1))
        return false;
    if ((MODE == L_WAYLIST_MODE_STREET_FREE || MODE == L_WAYLIST_MODE_FREE) && t->Unit != 0xFFFF)
        return false;
    return true;
}

enum WaveResult { WAVE_FAILED, WAVE_REACHED };

// The wave: ring after ring from the start until the target is reached. Neighbours are
// looked at in the order north, north-west, north-east, south, south-west, south-east,
// west, east; each tile's scratch word is set once: the ring number for a tile the mode
// admits (and the target), 0xFFFF for one it does not.
template <u8 MODE> WaveResult Wave(L_MAP &map, u8 fromX, u8 fromY, const L_MAPPOS *target, u32 limit) {
    const s32 w = static_cast<s32>(map.width);
    const s32 lastX = w - 1, lastY = static_cast<s32>(map.height) - 1;
    L_MAPPOS *const tiles = map.tiles;
    FrontierTile *frontier = frontierA, *next = frontierB;
    u32 frontierCount = 1, nextCount = 0;
    frontier[0] = FrontierTile{fromX, fromY};
    u32 ring = limit;
    bool overflow = false;

    // Visits one neighbour; true when it is the target. Inlined: a wave that floods the map
    // visits every tile up to eight times.
    auto visit = [&](L_MAPPOS * n, s32 nx, s32 ny) __attribute__((always_inline))->bool {
        if (n->TempCalc != 0)
            return false;
        if (n == target) {
            map.MarkTempCalc(n, static_cast<u16>(ring));
            return true;
        }
        if (Admits<MODE>(n)) {
            if (nextCount == L_WAYLIST::FRONTIER_SIZE) {
                overflow = true;
                return false;
            }
            map.MarkTempCalc(n, static_cast<u16>(ring));
            next[nextCount++] = FrontierTile{static_cast<u8>(nx), static_cast<u8>(ny)};
        } else {
            map.MarkTempCalc(n, L_WAYLIST::SCRATCH_BLOCKED);
        }
        return false;
    };

    while (ring != 0 && frontierCount != 0) {
        nextCount = 0;
        for (u32 i = 0; i < frontierCount; i++) {
            const s32 x = frontier[i].x, y = frontier[i].y;
            L_MAPPOS *t = tiles + (y * w + x);
            const u8 f = t->Flags;
            const bool north = y > 0;
            const bool south = y < lastY;
            const bool west = x > 0;
            const bool east = x < lastX;
            if (north) {
                if (visit(t - w, x, y - 1))
                    return WAVE_REACHED;
                if (west && (f & 0x80) && visit(t - w - 1, x - 1, y - 1))
                    return WAVE_REACHED;
                if (east && (f & 0x10) && visit(t - w + 1, x + 1, y - 1))
                    return WAVE_REACHED;
            }
            if (south) {
                if (visit(t + w, x, y + 1))
                    return WAVE_REACHED;
                if (west && (f & 0x40) && visit(t + w - 1, x - 1, y + 1))
                    return WAVE_REACHED;
                if (east && (f & 0x20) && visit(t + w + 1, x + 1, y + 1))
                    return WAVE_REACHED;
            }
            if (west && visit(t - 1, x - 1, y))
                return WAVE_REACHED;
            if (east && visit(t + 1, x + 1, y))
                return WAVE_REACHED;
            // A ring wider than the frontier list cannot be followed; such a search is
            // refused like an unreachable target.
            if (overflow)
                return WAVE_FAILED;
        }
        if (nextCount == 0)
            return WAVE_FAILED;
        ring--;
        FrontierTile *swap = frontier;
        frontier = next;
        next = swap;
        frontierCount = nextCount;
    }
    return WAVE_FAILED;
}

} // namespace

u32 L_WAYLIST::SearchWay(u8 fromX, u8 fromY, u8 toX, u8 toY, u8 mode, u32 targetCheck, u32 limit) {
    if (fromX == toX && fromY == toY)
        return 1;
    L_MAP *map = lpMAP;
    if (!map || !map->tiles || fromX >= map->width || fromY >= map->height || toX >= map->width ||
        toY >= map->height || mode > L_WAYLIST_MODE_FREE)
        return 0;
    const L_MAPPOS *target = map->GetMapPos(toX, toY);
    if (targetCheck) {
        if (!(target->Flags & 1))
            return 0;
        if (mode == L_WAYLIST_MODE_STREET && !target->IsStreet())
            return 0;
    }
    // Ring numbers at or above the start mark would read as the start or as blocked.
    if (limit > DEFAULT_LIMIT)
        limit = DEFAULT_LIMIT;
    map->ClearTempCalcWords();
    map->SetTempCalc(map->GetMapPos(fromX, fromY), SCRATCH_START);
    WaveResult result = WAVE_FAILED;
    switch (mode) {
    case L_WAYLIST_MODE_STREET:
        result = Wave<L_WAYLIST_MODE_STREET>(*map, fromX, fromY, target, limit);
        break;
    case L_WAYLIST_MODE_WALKABLE:
        result = Wave<L_WAYLIST_MODE_WALKABLE>(*map, fromX, fromY, target, limit);
        break;
    case L_WAYLIST_MODE_STREET_FREE:
        result = Wave<L_WAYLIST_MODE_STREET_FREE>(*map, fromX, fromY, target, limit);
        break;
    default:
        result = Wave<L_WAYLIST_MODE_FREE>(*map, fromX, fromY, target, limit);
        break;
    }
    if (result != WAVE_REACHED)
        return 0;
    return Generate(toX, toY);
}

u32 L_WAYLIST::Generate(u8 x, u8 y) {
    L_MAP *map = lpMAP;
    if (!map || !map->tiles || x >= map->width || y >= map->height)
        return 0;
    const s32 w = static_cast<s32>(map->width), h = static_cast<s32>(map->height);
    // The runs from the target back to the start; written into the list only when the
    // start is reached, so a failed trace-back leaves the list as it was.
    u8 dirs[MAX_RUNS], counts[MAX_RUNS];
    u32 runs = 0;
    s32 cx = x, cy = y;
    for (;;) {
        const u8 f = map->GetMapPos(cx, cy)->Flags;
        s32 best = -1;
        u32 bestValue = 0;
        for (u8 d : TRACE_ORDER) {
            if (DIAGONAL_BIT[d] && !(f & DIAGONAL_BIT[d]))
                continue;
            const s32 nx = cx + DX[d], ny = cy + DY[d];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                continue;
            const u16 v = map->GetMapPos(nx, ny)->TempCalc;
            if (v != SCRATCH_BLOCKED && v > bestValue) {
                best = d;
                bestValue = v;
            }
        }
        if (best < 0)
            return 0;
        cx += DX[best];
        cy += DY[best];
        map->SetTempCalc(map->GetMapPos(cx, cy), 0);
        if (runs && dirs[runs - 1] == best && counts[runs - 1] < MAX_RUN_LENGTH) {
            counts[runs - 1]++;
        } else {
            if (runs == MAX_RUNS)
                return 0;
            dirs[runs] = static_cast<u8>(best);
            counts[runs] = 1;
            runs++;
        }
        if (bestValue == SCRATCH_START)
            break;
    }
    // Reversed and turned around, so that the list leads from the start to the target.
    for (u32 i = 0; i < runs; i++) {
        Direction[i] = static_cast<u8>((dirs[runs - 1 - i] + 4) & 7);
        Count[i] = counts[runs - 1 - i];
    }
    for (u32 i = runs; i < MAX_RUNS; i++)
        Direction[i] = NO_DIRECTION;
    RunCount = static_cast<u16>(runs);
    Cursor = 0;
    return 1;
}

u8 L_WAYLIST::GetNextDirection() {
    // A list from a save game may claim more runs than it holds; and a walk past the last
    // step must not leave the list.
    const u32 runs = RunCount < MAX_RUNS ? RunCount : MAX_RUNS;
    if (Cursor >= runs)
        return NO_DIRECTION;
    if (Count[Cursor] == 0) {
        if (Cursor + 1u >= runs)
            return NO_DIRECTION;
        Cursor++;
    }
    if (Count[Cursor])
        Count[Cursor]--;
    return Direction[Cursor];
}

u8 L_WAYLIST::GetPreviewDirection(u32 n) const {
    const u32 runs = RunCount < MAX_RUNS ? RunCount : MAX_RUNS;
    u32 i = Cursor;
    if (i >= runs)
        return NO_DIRECTION;
    // c: the steps left in run i once the steps looked over so far are taken. Entering a
    // run takes its first step, so n steps ahead is exactly what the n-th GetNextDirection
    // would return.
    u32 c = Count[i];
    for (u32 k = 0; k < n; k++) {
        if (c == 0) {
            if (++i >= runs)
                return NO_DIRECTION;
            c = Count[i] ? Count[i] - 1u : 0u;
        } else {
            c--;
        }
    }
    return Direction[i];
}
