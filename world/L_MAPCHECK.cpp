#include "world/L_MAPCHECK.h"

#include <cstring>

#include "base/SYS_RECT.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_CURSOR.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_MAP.h"
#include "world/L_UNIT_POOL.h"
#include "world/X_MAPELEMENT_STRUCT.h"

const L_MAPCHECK_SEARCH_DEFINE L_MAPCHECK_SEARCH_DEFINES[9] = {
    {L_MAPCHECK_CheckForWalk, 20, 0},         {L_MAPCHECK_CheckForTree, 11, 6},
    {L_MAPCHECK_CheckForTreePlanting, 10, 4}, {L_MAPCHECK_CheckForGrain, 8, 3},
    {L_MAPCHECK_CheckForWine, 8, 4},          {L_MAPCHECK_CheckForCrusher, 14, 6},
    {L_MAPCHECK_CheckForAIField, 8, 20},      {L_MAPCHECK_CheckForAIWineyard, 8, 15},
    {L_MAPCHECK_CheckForAIFences, 12, 14},
};

namespace {

// The tile under test of the ring search, read by the predicates.
const L_MAPPOS *testTile = nullptr;
u8 testX = 0;
u8 testY = 0;
u8 searchPlayer = 0;

bool Walkable(const L_MAPPOS *t) { return (t->Flags & 1) != 0; }
bool NoUnit(const L_MAPPOS *t) { return t->Unit == 0xFFFF; }
bool IsStonePattern(u8 p) { return p >= 128 && p <= 137; }

// ---------------------------------------------------------------- masks

constexpr u16 ENEMY_MASKS = 50;   // 50..58
constexpr u16 ARCHER_MASKS = 411; // 411..419
constexpr u16 CIRCLES = 420;      // 420..435: radius 1..16
constexpr u32 MASK_COUNT = 9 + 9 + 16;

void Set(L_MAPCHECK_MASK &m, s32 x, s32 y) { m.Cells[y * m.Width + x] = 1; }

// The area in front of a unit looking in direction d (8: around it). The unit stands just
// outside the area's edge that the placement table of the searches names. Straight
// directions give a wedge that widens with the distance ahead; diagonal ones a quarter disc
// from the corner next to the unit; around, a disc.
void BuildSearchMask(L_MAPCHECK_MASK &m, bool archer, u32 d) {
    const s32 depth = archer ? 12 : 8;
    const s32 halfWidth = archer ? 7 : 4;
    const bool around = d == 8, diagonal = d % 2 == 1;
    const s32 size = around ? 2 * (archer ? 11 : 7) + 1 : diagonal ? depth - 2 : 0;
    const bool upright = d == 0 || d == 4;
    const s32 w = around || diagonal ? size : upright ? 2 * halfWidth + 1 : depth;
    const s32 h = around || diagonal ? size : upright ? depth : 2 * halfWidth + 1;
    m.Width = static_cast<u8>(w);
    m.Height = static_cast<u8>(h);
    for (s32 y = 0; y < h; y++)
        for (s32 x = 0; x < w; x++) {
            bool on;
            if (around) {
                const s32 r = w / 2, dx = x - r, dy = y - r;
                on = dx * dx + dy * dy <= r * r + r;
            } else if (diagonal) {
                const s32 dx = (d == 1 || d == 3) ? x + 1 : w - x;
                const s32 dy = (d == 3 || d == 5) ? y + 1 : h - y;
                on = dx * dx + dy * dy <= depth * depth;
            } else {
                // Distance forward from the unit and sideways from its line of sight.
                s32 ahead = 0, side = 0;
                switch (d) {
                case 0:
                    ahead = h - y, side = x - w / 2;
                    break;
                case 4:
                    ahead = y + 1, side = x - w / 2;
                    break;
                case 2:
                    ahead = x + 1, side = y - h / 2;
                    break;
                default: // 6
                    ahead = w - x, side = y - h / 2;
                    break;
                }
                const s32 half = archer ? 1 + ahead / 2 : 1 + ahead;
                on = (side < 0 ? -side : side) <= half;
            }
            if (on)
                Set(m, x, y);
        }
}

// The exploring circle of radius r: (2r + 1) tiles square.
void BuildCircle(L_MAPCHECK_MASK &m, s32 r) {
    m.Width = m.Height = static_cast<u8>(2 * r + 1);
    for (s32 y = -r; y <= r; y++)
        for (s32 x = -r; x <= r; x++)
            if (x * x + y * y <= r * r + r)
                Set(m, r + x, r + y);
}

struct MaskTable {
    L_MAPCHECK_MASK mask[MASK_COUNT];
    MaskTable() {
        memset(mask, 0, sizeof(mask));
        for (u32 d = 0; d < 9; d++) {
            BuildSearchMask(mask[d], false, d);
            BuildSearchMask(mask[9 + d], true, d);
        }
        for (s32 r = 1; r <= 16; r++)
            BuildCircle(mask[18 + r - 1], r);
    }
};

// ---------------------------------------------------------------- shaped searches

// The mask placed in front of (x, y) and clipped to the map: false when nothing of it is
// left. (left, top) is where the mask's cell (0, 0) lies.
bool PlaceMask(const L_MAPCHECK_MASK &m, u8 x, u8 y, u8 direction, SYS_RECT &area, s32 &left, s32 &top) {
    const s32 w = m.Width, h = m.Height;
    static const s8 LEFT[9] = {2, 0, 0, 0, 2, 1, 1, 1, 2}; // 0: x, 1: x - w, 2: x - w/2
    static const s8 TOP[9] = {1, 1, 2, 0, 0, 0, 2, 1, 2};  // 0: y, 1: y - h, 2: y - h/2
    left = LEFT[direction] == 0 ? x : LEFT[direction] == 1 ? x - w : x - w / 2;
    top = TOP[direction] == 0 ? y : TOP[direction] == 1 ? y - h : y - h / 2;
    area.Assign(left, top, w, h);
    return lpMAP->CheckArea(area) != 0;
}

// Visits the units standing on the mask's tiles row by row, west to east, until visit
// returns false.
template <typename Visit> void VisitUnitsInMask(u16 sprite, u8 x, u8 y, u8 direction, Visit visit) {
    if (direction > 8 || !lpMAP || !lpMAP->tiles || !lpUNITPOOL)
        return;
    const L_MAPCHECK_MASK *m = L_MAPCHECK_GetMask(static_cast<u16>(sprite + direction));
    SYS_RECT area;
    s32 left, top;
    if (!PlaceMask(*m, x, y, direction, area, left, top))
        return;
    for (s32 ty = area.top; ty < area.bottom; ty++)
        for (s32 tx = area.left; tx < area.right; tx++) {
            if (!m->At(static_cast<u32>(tx - left), static_cast<u32>(ty - top)))
                continue;
            const u16 unit = lpMAP->GetMapPos(tx, ty)->Unit;
            if (unit == 0xFFFF || !lpUNITPOOL->Pool.IsValidIndex(unit))
                continue;
            if (!visit(unit, *lpUNITPOOL->GetPtr(unit)))
                return;
        }
}

} // namespace

const L_MAPCHECK_MASK *L_MAPCHECK_GetMask(u16 sprite) {
    static const MaskTable table;
    if (sprite >= ENEMY_MASKS && sprite < ENEMY_MASKS + 9)
        return &table.mask[sprite - ENEMY_MASKS];
    if (sprite >= ARCHER_MASKS && sprite < ARCHER_MASKS + 9)
        return &table.mask[9 + sprite - ARCHER_MASKS];
    if (sprite >= CIRCLES && sprite < CIRCLES + 16)
        return &table.mask[18 + sprite - CIRCLES];
    return nullptr;
}

// ---------------------------------------------------------------- ring search predicates

u32 L_MAPCHECK_CheckForWalk() { return Walkable(testTile) && NoUnit(testTile); }

u32 L_MAPCHECK_CheckForTree() {
    return testTile->IsValidTreeToLumber() && Walkable(testTile) && NoUnit(testTile);
}

u32 L_MAPCHECK_CheckForTreePlanting() {
    const L_MAPPOS *t = testTile;
    if (!t->CanPlantTree() || t->IsStreet())
        return 0;
    // Not on the first or last valid row or column: every neighbour is a valid position.
    if (testX == 0 || testY == 0 || testX + 2u >= lpMAP->width || testY + 2u >= lpMAP->height)
        return 0;
    u32 ok = 1;
    lpCURSOR->SaveValues();
    for (u8 dir = 0; dir < 8 && ok; dir++) {
        lpCURSOR->SetPosition(testX, testY);
        if (!lpCURSOR->Move(dir))
            continue;
        const L_MAPPOS *n = lpMAP->GetMapPos(lpCURSOR->x, lpCURSOR->y);
        if (n->IsAnyTree())
            ok = 0;
        // Room for the crown: nothing built north and west of the tree.
        const bool crownSide = dir == 0 || dir == 1 || dir == 6 || dir == 7;
        if (crownSide && (n->IsBuilding() || n->IsStreet() || n->GetBorderType() != 0))
            ok = 0;
    }
    lpCURSOR->RestoreValues();
    return ok;
}

u32 L_MAPCHECK_CheckForGrain() {
    const L_MAPPOS *t = testTile;
    if (t->GetBorderType() != 1 || t->Owner != searchPlayer || !Walkable(t))
        return 0;
    return t->MapElement == 59 || ((t->Pattern == 62 || t->Pattern == 63) && !t->IsStreet());
}

u32 L_MAPCHECK_CheckForWine() {
    return Walkable(testTile) && testTile->Owner == searchPlayer && testTile->MapElement == 57;
}

u32 L_MAPCHECK_CheckForCrusher() {
    if (!Walkable(testTile) || !NoUnit(testTile) || testY == 0)
        return 0;
    return IsStonePattern(lpMAP->GetMapPos(testX, testY - 1)->Pattern);
}

u32 L_MAPCHECK_CheckForAIField() { return (testTile->Flags & 8) && testTile->GetMarking(searchPlayer) == 0; }

u32 L_MAPCHECK_CheckForAIWineyard() { return L_MAPCHECK_CheckForAIField(); }

u32 L_MAPCHECK_CheckForAIFences() { return L_MAPCHECK_CheckForAIField(); }

// ---------------------------------------------------------------- ring search

u16 L_MAPCHECK_SearchForObject(u8 kind, u8 x, u8 y, bCoord *out, u8 player) {
    if (kind > 8 || !lpMAP || !lpMAP->tiles || !lpCURSOR || !lpMAP->CheckValidPosition(x, y))
        return 0;
    const L_MAPCHECK_SEARCH_DEFINE &def = L_MAPCHECK_SEARCH_DEFINES[kind];
    searchPlayer = player;
    lpCURSOR->SetPosition(x, y);
    if (def.Radius < 2)
        return 0;
    // The last valid column and row: the square never grows past them.
    const s32 lastX = static_cast<s32>(lpMAP->width) - 2, lastY = static_cast<s32>(lpMAP->height) - 2;
    s32 w = 1, h = 1;
    bool topMay = true, leftMay = true, rightMay = true, bottomMay = true;
    u16 hits = 0;

    // Tests one tile; true when the hit limit is passed and the search ends.
    auto test = [&](s32 tx, s32 ty) {
        testX = static_cast<u8>(tx);
        testY = static_cast<u8>(ty);
        testTile = lpMAP->GetMapPos(tx, ty);
        if (!def.Predicate())
            return false;
        out[hits].x = testX;
        out[hits].y = testY;
        hits++;
        return hits > def.HitLimit;
    };

    for (u32 ring = 1; ring < def.Radius; ring++) {
        const s32 top = topMay && lpCURSOR->Move(0) ? 1 : 0;
        topMay = top != 0;
        const s32 left = leftMay && lpCURSOR->Move(6) ? 1 : 0;
        leftMay = left != 0;
        if (rightMay && lpCURSOR->x + w + left > lastX)
            rightMay = false;
        const s32 right = rightMay ? 1 : 0;
        if (bottomMay && lpCURSOR->y + h + top > lastY)
            bottomMay = false;
        const s32 bottom = bottomMay ? 1 : 0;
        w += left + right;
        h += top + bottom;
        const s32 cx = lpCURSOR->x, cy = lpCURSOR->y;

        if (top)
            for (s32 i = 0; i < w; i++)
                if (test(cx + i, cy))
                    return hits;
        if (bottom)
            for (s32 i = 0; i < w; i++)
                if (test(cx + i, cy + h - 1))
                    return hits;
        // The side columns without the rows just tested; the cursor stands on their first
        // row meanwhile (and stays there when the search ends inside them).
        if (top)
            lpCURSOR->Move(4);
        const s32 firstRow = cy + top, endRow = cy + h - bottom;
        if (left)
            for (s32 j = firstRow; j < endRow; j++)
                if (test(cx, j))
                    return hits;
        if (right)
            for (s32 j = firstRow; j < endRow; j++)
                if (test(cx + w - 1, j))
                    return hits;
        if (top)
            lpCURSOR->MoveBack(4);
    }
    return hits;
}

// ---------------------------------------------------------------- house site

u32 L_MAPCHECK_CanBuildHouseMarking(u8 x, u8 y, u8 houseType, u8 player, u8 *result) {
    if (result)
        memset(result, 5, 100);
    if (houseType >= L_HOUSE_TYPES || player > 7 || !lpMAP || !lpMAP->tiles)
        return 0;
    const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[houseType];
    const bool mine = houseType == 4 || houseType == 5;
    const u8 groundFirst = houseType == 4 ? 166 : 171;
    u32 ok = 1;
    for (u32 row = 0; row < 10; row++)
        for (u32 col = 0; col < 10; col++) {
            const u8 f = d.Footprint[row][col];
            s32 tx, ty;
            d.GetCellPosition(x, y, col, row, tx, ty);
            const bool valid = lpMAP->CheckValidLongPosition(tx, ty) != 0;
            const L_MAPPOS *t = valid ? lpMAP->GetMapPos(tx, ty) : nullptr;
            u8 *verdict = result ? result + row * 10 + col : nullptr;
            auto fail = [&](u8 v) {
                ok = 0;
                if (verdict)
                    *verdict = v;
            };

            bool open = true;
            if (f & L_HOUSE_DESCRIPTION_STRUCT::CELL_ELEMENT) {
                open = t && (t->MapElement == X_MAPELEMENT_NONE ||
                             (t->MapElement < X_MAPELEMENT_COUNT && X_MAPELEMENTS[t->MapElement].OpenGround));
                if (!open)
                    fail(1);
            }
            if (f & L_HOUSE_DESCRIPTION_STRUCT::CELL_BUILDING) {
                // A body cell must also carry no street (a house never swallows one), and one
                // whose element failed above never shows as fitting.
                bool fits = open && t && (t->Reconnaissance & (1u << player)) && !t->IsBuilding() &&
                            t->GetMarking(player) == 0 && t->GetBorderType() == 0 && !t->IsStreet();
                if (fits && mine)
                    fits = t->Pattern >= groundFirst && t->Pattern <= groundFirst + 4 &&
                           t->GetTextureDirection() == 0 && Walkable(t);
                else if (fits)
                    fits = (t->Flags & 2) != 0;
                const bool own = tx == x && ty == y;
                if (!fits)
                    ok = 0;
                if (verdict)
                    *verdict = own ? (fits ? 3 : 2) : fits ? 0 : mine ? 4 : 1;
            } else if (f & L_HOUSE_DESCRIPTION_STRUCT::CELL_CLEARANCE) {
                const bool fits =
                    t && !t->IsBuilding() && t->GetMarking(player) != 2 && t->GetBorderType() != 3;
                if (!fits)
                    fail(1);
            }
        }
    return ok;
}

// ---------------------------------------------------------------- searches for foreign units

u16 L_MAPCHECK_SearchEnemiesForArcher(u8 x, u8 y, u8 direction, u16 *out, u16 max, u8 player) {
    u16 count = 0;
    if (max == 0 || !out)
        return 0;
    VisitUnitsInMask(ARCHER_MASKS, x, y, direction, [&](u16 index, const L_UNIT &u) {
        if (u.Player != player)
            out[count++] = index;
        return count < max;
    });
    return count;
}

u16 L_MAPCHECK_SearchEnemy(u8 x, u8 y, u8 direction, u8 player) {
    if (player > 7)
        return 0xFFFF;
    // Players 0..5 that the player's record holds hostile; 6 and 7 never count here.
    u32 hostile = 0;
    const GLOBAL_PLAYER_DATA_STRUCT &r = GLOBAL_GAME_DATA.Player[player];
    for (u8 p = 0; p < 6; p++)
        if (p != player && r.Relation[p] == 0)
            hostile |= 1u << p;
    u16 found = 0xFFFF;
    VisitUnitsInMask(ENEMY_MASKS, x, y, direction, [&](u16 index, const L_UNIT &u) {
        if (u.Player < 8 && (hostile & (1u << u.Player))) {
            found = index;
            return false;
        }
        return true;
    });
    return found;
}
