/*
 * Changes map tiles: clears a house footprint or turns it to rubble, reveals circles for a player,
 * lays and removes field fences, picks street pieces, wears down stone and ore, plants trees, and
 * advances growth one map row per call. Most methods first check that a map is loaded in the
 * global lpMAP. House footprints are walked through a 10 x 10 grid centred on the entrance. The
 * border and stone methods step to neighbours through the global lpCURSOR and require it. Random
 * looks come from QorvanApp::RandomValue. Changed areas are passed to L_WHATTOBUILD_Update or
 * lpMAP->UpdateArea.
 */
#include "world/L_MAPMODIFY.h"

#include "base/SYS_RECT.h"
#include "framework/QorvanApp.h"
#include "world/L_CURSOR.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MAPCHECK.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WHATTOBUILD.h"
#include "world/X_MAPELEMENT_STRUCT.h"
#include "world/X_PATTERN_DESCRIPTION_STRUCT.h"

L_MAPMODIFY *lpMAPMODIFY = nullptr;

// The four side directions 0, 2, 4, 6, each with two fence bits. Opposite directions carry the
// same two bits swapped, so the bit a tile drops towards its neighbour is the one the neighbour
// drops looking back.
const L_MAPMODIFY_BORDER_DEFINE L_MAPMODIFY_BORDER_DEFINES[4] = {
    {0, 0x10, 0x40}, {2, 0x20, 0x80}, {4, 0x40, 0x10}, {6, 0x80, 0x20}};

// Neighbour offsets (dx, dy) with the bit each adds to the street mask in SetStreetPattern.
const L_MAPMODIFY_STREETS_DEFINE L_MAPMODIFY_STREETS_DEFINES[4] = {
    {-1, 0, 1}, {1, 0, 2}, {0, -1, 4}, {0, 1, 8}};

// The six tiles whose heights ReduceStoneAmount smooths: columns x and x + 1, rows y - 1 to y + 1.
const s8 L_MAPMODIFY_ADJUSTING_POSITIONS[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, -1}, {1, -1}};

// One row per resource type of ReduceResource. When the last unit of a tile is taken, one of its
// six patterns is picked at random.
const u8 L_MAPMODIFY_RESOURCE_END_PATTERN[3][6] = {
    {156, 157, 157, 158, 158, 159}, {160, 161, 162, 163, 164, 164}, {35, 35, 37, 37, 35, 36}};

// A random index picks a tree, so repeated numbers weigh the choice; 107 has three of the twelve
// entries.
const u8 L_MAPMODIFY_TREE_NORMAL_GROUP[12] = {88, 92, 92, 97, 97, 102, 107, 107, 107, 112, 112, 116};
const u8 L_MAPMODIFY_TREE_FIR_GROUP[11] = {149, 149, 153, 153, 157, 157, 157, 162, 162, 162, 167};
const u8 L_MAPMODIFY_TREE_PRAIRIE_GROUP[4] = {92, 121, 121, 121};

namespace {

bool HasMap() { return lpMAP && lpMAP->tiles; }

SYS_RECT Rect(s32 x, s32 y, s32 w, s32 h) {
    SYS_RECT r;
    r.Assign(x, y, w, h);
    return r;
}

// The 3 x 3 area around a tile.
SYS_RECT Around(s32 x, s32 y) { return Rect(x - 1, y - 1, 3, 3); }

bool IsStonePattern(u8 p) { return p >= 128 && p <= 137; }

// Null for a number past the element table, so callers must test before reading an element's
// flags.
const X_MAPELEMENT_STRUCT *Element(u8 e) { return e < X_MAPELEMENT_COUNT ? &X_MAPELEMENTS[e] : nullptr; }

// Visits the footprint cells of a house at (x, y) that carry the flag and lie on the map,
// row by row: visit(tile, x, y, row).
template <typename Visit> void ForFootprint(u8 x, u8 y, u8 houseType, u8 flag, Visit visit) {
    if (houseType >= L_HOUSE_TYPES || !HasMap())
        return;
    const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[houseType];
    for (u32 row = 0; row < 10; row++)
        for (u32 col = 0; col < 10; col++) {
            if (!(d.Footprint[row][col] & flag))
                continue;
            // Cell (col, row) lies at (x - 5 + col, y - 5 + row), so the entrance tile (x, y) is
            // cell (5, 5), and cell (0, 0) is at (x - 5, y - 5).
            const s32 tx = x - 5 + static_cast<s32>(col), ty = y - 5 + static_cast<s32>(row);
            if (lpMAP->CheckValidLongPosition(tx, ty))
                visit(lpMAP->GetMapPos(tx, ty), tx, ty, row);
        }
}

// The neighbour in a cursor direction through the global cursor (which is left on the
// tile itself); null when the step would leave the valid area.
L_MAPPOS *Neighbour(u8 x, u8 y, u8 dir) {
    lpCURSOR->SetPosition(x, y);
    if (!lpCURSOR->Move(dir))
        return nullptr;
    L_MAPPOS *n = lpMAP->GetMapPos(lpCURSOR->x, lpCURSOR->y);
    lpCURSOR->MoveBack(dir);
    return n;
}

} // namespace

void L_MAPMODIFY::ClearHouseBlocks(u8 x, u8 y, u8 houseType) {
    ForFootprint(x, y, houseType, L_HOUSE_DESCRIPTION_STRUCT::CELL_BUILDING, [](L_MAPPOS *t, s32, s32, u32) {
        t->MapElement = X_MAPELEMENT_NONE;
        t->SetBuilding(0);
        t->Owner = 0xFF;
    });
    // This 10 x 10 rectangle covers exactly the footprint grid walked above.
    if (HasMap())
        L_WHATTOBUILD_Update(Rect(x - 5, y - 5, 10, 10));
}

void L_MAPMODIFY::SetHouseRubble(u8 x, u8 y, u8 houseType) {
    s32 firstRow = -1, lastRow = -1;
    ForFootprint(
        x, y, houseType, L_HOUSE_DESCRIPTION_STRUCT::CELL_BUILDING, [&](L_MAPPOS *t, s32, s32, u32 row) {
            t->MapElement = X_MAPELEMENT_NONE;
            // The street value is chosen at random, so the rubble does not look uniform.
            t->SetStreet(static_cast<u8>(4 + 2 * QorvanApp::RandomValue(2)), t->GetTextureDirection());
            if (firstRow < 0)
                firstRow = static_cast<s32>(row);
            // The first row of the body and the first cell of each further row stay
            // bare, so the rubble leaves a way in.
            const bool firstInRow = lastRow != static_cast<s32>(row);
            lastRow = static_cast<s32>(row);
            // Cells are visited row by row. For example, a body of rows 3 to 5 with three cells
            // each leaves row 3 bare, plus the first cell of rows 4 and 5. That gives 4 rubble
            // cells out of 9.
            if (static_cast<s32>(row) != firstRow && !firstInRow)
                t->MapElement = static_cast<u8>(68 + QorvanApp::RandomValue(6));
        });
    if (!HasMap())
        return;
    // One tile wider on each side than the footprint grid.
    const SYS_RECT area = Rect(x - 6, y - 6, 12, 12);
    L_WHATTOBUILD_Update(area);
    lpMAP->UpdateArea(area, 0xFF);
}

u8 L_MAPMODIFY::GetAverageHeight(u8 x, u8 y, u8 houseType) {
    u32 sum = 0, count = 0;
    ForFootprint(x, y, houseType, L_HOUSE_DESCRIPTION_STRUCT::CELL_LEVELLING,
                 [&](L_MAPPOS *t, s32, s32, u32) {
                     sum += t->Height;
                     count++;
                 });
    // Integer mean of the levelling cells that lie on the map. Heights 10, 11 and 11 give 32 / 3 =
    // 10. When no such cell is on the map, the result is 0 rather than a division by zero.
    return count ? static_cast<u8>(sum / count) : 0;
}

void L_MAPMODIFY::CreateCircle(u8 x, u8 y, u8 radius, u8 player) {
    // The player's bit is built as 1 << player in a u8, which holds players 0 to 7.
    if (!HasMap() || player > 7)
        return;
    if (radius == 0)
        radius = 1;
    if (radius > 16)
        radius = 16;
    // Radius 1 to 16 selects the exploring-circle masks 420 to 435.
    const L_MAPCHECK_MASK *m = L_MAPCHECK_GetMask(static_cast<u16>(419 + radius));
    const s32 left = x - m->Width / 2, top = y - m->Height / 2;
    SYS_RECT area = Rect(left, top, m->Width, m->Height);
    if (!lpMAP->CheckArea(area))
        return;
    const u8 bit = static_cast<u8>(1u << player);
    for (s32 ty = area.top; ty < area.bottom; ty++)
        for (s32 tx = area.left; tx < area.right; tx++) {
            L_MAPPOS *t = lpMAP->GetMapPos(tx, ty);
            // The mask is indexed from left and top, not from the area's bounds, so the lookup
            // stays right whatever CheckArea leaves of the area. Tiles the player has already seen
            // are skipped, so AddChanged receives only newly revealed tiles.
            if (!m->At(static_cast<u32>(tx - left), static_cast<u32>(ty - top)) || (t->Reconnaissance & bit))
                continue;
            t->SetReconnaissance(player);
            lpMAP->AddChanged(t, bit);
        }
}

void L_MAPMODIFY::ClearUpUnit(u16 unit) {
    if (!lpUNITPOOL || !lpUNITPOOL->Pool.IsValidIndex(unit))
        return;
    const L_UNIT *u = lpUNITPOOL->GetPtr(unit);
    if (u->Type >= L_UNIT_TYPES)
        return;
    const u16 sight = L_UNIT_DESCRIPTION[u->Type].Sight;
    // Reveals around the unit with its own sight, capped at the largest circle, for the unit's own
    // player.
    CreateCircle(u->X, u->Y, static_cast<u8>(sight > 16 ? 16 : sight), u->Player);
}

void L_MAPMODIFY::ClearUpHouse(u16 house, u8 player) {
    if (!lpHOUSEPOOL || !lpHOUSEPOOL->Pool.IsValidIndex(house))
        return;
    const L_HOUSE *h = lpHOUSEPOOL->GetPtr(house);
    if (h->Type >= L_HOUSE_TYPES)
        return;
    const u16 radius = L_HOUSE_DESCRIPTION[h->Type].Radius;
    // Uses the house type's radius, but reveals for the player passed in, not for any owner stored
    // in the house.
    CreateCircle(h->X, h->Y, static_cast<u8>(radius > 16 ? 16 : radius), player);
}

void L_MAPMODIFY::SetBorder(u8 player, u8 kind, u8 x, u8 y) {
    if (!HasMap() || !lpCURSOR || !lpMAP->CheckValidPosition(x, y))
        return;
    // Only the low four bits are the kind. Setting 0xF0 first raises all four fence bits, and the
    // loop below then drops those that face joining tiles.
    kind &= 0x0F;
    L_MAPPOS *t = lpMAP->GetMapPos(x, y);
    t->Owner = player;
    t->Border = static_cast<u8>(0xF0 | kind);
    if (kind == 1) {
        lpMAP->SetTexture(x, y, 0, 62);
        t->SetTextureDirection(0);
        t->Street = 0;
    } else if (kind == 2) {
        t->MapElement = 54;
        t->Street = 0;
    }
    // Fields of one owner and kind join: the fence between them goes.
    for (const L_MAPMODIFY_BORDER_DEFINE &side : L_MAPMODIFY_BORDER_DEFINES) {
        // A neighbour joins only when it has the same owner and the same kind. Both sides then
        // lose the fence between them, one bit each.
        L_MAPPOS *n = Neighbour(x, y, side.Direction);
        if (!n || n->Owner != player || n->GetBorderType() != kind)
            continue;
        n->Border = static_cast<u8>(n->Border & ~side.NeighbourBit);
        t->Border = static_cast<u8>(t->Border & ~side.OwnBit);
    }
    L_WHATTOBUILD_Update(Around(x, y));
}

// The player argument is not read. Only tiles that have a border kind are changed.
void L_MAPMODIFY::ClearBorder(u8, u8 x, u8 y) {
    if (!HasMap() || !lpCURSOR || !lpMAP->CheckValidPosition(x, y))
        return;
    L_MAPPOS *t = lpMAP->GetMapPos(x, y);
    const u8 kind = t->GetBorderType();
    if (kind == 0)
        return;
    t->SetBorderType(0);
    // The neighbours of the same kind get their fence towards this tile back.
    for (const L_MAPMODIFY_BORDER_DEFINE &side : L_MAPMODIFY_BORDER_DEFINES) {
        L_MAPPOS *n = Neighbour(x, y, side.Direction);
        if (n && n->GetBorderType() == kind)
            n->Border = static_cast<u8>(n->Border | side.NeighbourBit);
    }
}

void L_MAPMODIFY::SetConstructionBorder(u8 houseType, u8 player, u8 x, u8 y, u32 on, u16) {
    ForFootprint(x, y, houseType, L_HOUSE_DESCRIPTION_STRUCT::CELL_BUILDING,
                 [&](L_MAPPOS *, s32 tx, s32 ty, u32) {
                     // Each body cell is fenced with kind 3. Adjacent body cells join as they are
                     // set, so the fence is left only on the outside of the body.
                     if (on)
                         SetBorder(player, 3, static_cast<u8>(tx), static_cast<u8>(ty));
                     else
                         ClearBorder(player, static_cast<u8>(tx), static_cast<u8>(ty));
                 });
}

void L_MAPMODIFY::SetStreetPattern(u8 x, u8 y, u8 player) {
    if (!HasMap() || !lpMAP->CheckValidPosition(x, y))
        return;
    u32 mask = 0;
    for (const L_MAPMODIFY_STREETS_DEFINE &s : L_MAPMODIFY_STREETS_DEFINES) {
        const s32 nx = x + s.dx, ny = y + s.dy;
        // Neighbours off the map count as no street.
        if (lpMAP->CheckValidLongPosition(nx, ny) && lpMAP->GetMapPos(nx, ny)->IsStreet())
            mask |= s.Bit;
    }
    // By the neighbour bits (1 west, 2 east, 4 north, 8 south): the piece and its rotation.
    // Straight pieces and the crossing have looks to choose from; only they draw.
    enum : u8 { EAST_WEST = 0x10, NORTH_SOUTH = 0x11, ANY = 0x12 };
    static const u8 PIECES[16][2] = {
        {1, 0},           {1, EAST_WEST}, {1, EAST_WEST},   {1, EAST_WEST}, {1, NORTH_SOUTH}, {2, 2},
        {2, 3},           {3, 3},         {1, NORTH_SOUTH}, {2, 1},         {2, 0},           {3, 1},
        {1, NORTH_SOUTH}, {3, 2},         {3, 0},           {4, ANY},
    };
    // Example: mask 5 (west and north) gives piece 2 with rotation 2, which is stored below as
    // street value 2 * 2 - 1 = 3. Mask 3 (west and east) gives piece 1 with a random odd rotation.
    const u8 piece = PIECES[mask][0];
    u8 rotation = PIECES[mask][1];
    if (rotation == EAST_WEST)
        rotation = static_cast<u8>(2 * QorvanApp::RandomValue(2) + 1);
    else if (rotation == NORTH_SOUTH)
        rotation = static_cast<u8>(2 * QorvanApp::RandomValue(2));
    else if (rotation == ANY)
        rotation = static_cast<u8>(QorvanApp::RandomValue(4));
    L_MAPPOS *t = lpMAP->GetMapPos(x, y);
    const u8 border = t->GetBorderType();
    // A field fence or field on this tile gives way to the street. The neighbour walk of
    // ClearBorder needs the cursor, and the kind is reset even when the cursor is missing.
    if (border == 1 || border == 2) {
        t->MapElement = X_MAPELEMENT_NONE;
        if (lpCURSOR)
            ClearBorder(player, x, y);
        t->SetBorderType(0);
    }
    t->SetStreet(static_cast<u8>(2 * piece - 1), rotation);
    t->Owner = player;
}

void L_MAPMODIFY::SetNewStreet(u8 x, u8 y, u8 player) {
    if (!HasMap() || !lpMAP->CheckValidPosition(x, y))
        return;
    SetStreetPattern(x, y, player);
    // Every street in the 3 x 3 block is pieced again, so that each neighbour's mask now counts
    // the new street.
    for (s32 ty = y - 1; ty <= y + 1; ty++)
        for (s32 tx = x - 1; tx <= x + 1; tx++)
            if (lpMAP->CheckValidLongPosition(tx, ty) && lpMAP->GetMapPos(tx, ty)->IsStreet())
                SetStreetPattern(static_cast<u8>(tx), static_cast<u8>(ty), player);
    // The four corners of the tile (the 2 x 2 heights with top-left (x, y)) are levelled.
    const SYS_RECT corners = Rect(x, y, 2, 2);
    lpMAP->AdjustHeight(corners);
    L_WHATTOBUILD_Update(corners);
}

void L_MAPMODIFY::UpdateStone(u8 x, u8 y) {
    if (!HasMap() || !lpMAP->CheckValidPosition(x, y))
        return;
    L_MAPPOS *t = lpMAP->GetMapPos(x, y);
    // Stone tiles keep their pattern. Only the ground around them takes an edge look.
    if (IsStonePattern(t->Pattern))
        return;
    // Sides in the order north, east, south, west (texture directions 0..3).
    static const s32 DX[4] = {0, 1, 0, -1}, DY[4] = {-1, 0, 1, 0};
    bool stone[4];
    u32 count = 0;
    for (u32 s = 0; s < 4; s++) {
        const s32 nx = x + DX[s], ny = y + DY[s];
        stone[s] = lpMAP->CheckValidLongPosition(nx, ny) && IsStonePattern(lpMAP->GetMapPos(nx, ny)->Pattern);
        count += stone[s];
    }
    // The first side that has stone, in the order north, east, south, west.
    const u32 first = stone[0] ? 0 : stone[1] ? 1 : stone[2] ? 2 : 3;
    switch (count) {
    case 0:
        // Plain ground again: the whole pattern byte, set 0 pattern 0.
        t->Pattern = 0;
        break;
    case 1:
        t->SetPattern(139);
        t->SetTextureDirection(static_cast<u8>(first));
        break;
    case 2:
        // Two facing stone sides give pattern 140, turned 0 for north and south and 1 for east and
        // west. Two adjacent sides give 138 turned towards the first stone side. The exception is
        // north and west, which gives 3; stones to the east and south, for example, give direction
        // 1.
        if ((stone[0] && stone[2]) || (stone[1] && stone[3])) {
            t->SetPattern(140);
            t->SetTextureDirection(stone[0] ? 0 : 1);
        } else {
            t->SetPattern(138);
            t->SetTextureDirection(static_cast<u8>(stone[0] && stone[3] ? 3 : first));
        }
        break;
    case 3:
        t->SetPattern(141);
        // With three stone sides, the pattern is turned towards the one open side. A tile ringed
        // by four stones falls to the default and keeps its pattern.
        t->SetTextureDirection(static_cast<u8>(!stone[0] ? 0 : !stone[1] ? 1 : !stone[2] ? 2 : 3));
        break;
    default:
        break;
    }
}

u32 L_MAPMODIFY::ReduceStoneAmount(u8 x, u8 y) {
    if (!HasMap() || !lpCURSOR || !lpMAP->CheckValidPosition(x, y))
        return 0;
    L_MAPPOS *t = lpMAP->GetMapPos(x, y);
    const u8 p = t->Pattern;
    if (!IsStonePattern(p))
        return 0;
    // Patterns 128 to 137 form two runs of five: 128 to 132 are stages 0 to 4, and 133 to 137
    // again 0 to 4. Stage 0 is the last piece of stone.
    const u32 stage = (p - 128u) % 5;

    // The ground around the stone settles towards its mean.
    u32 sum = 0, n = 0;
    for (const s8 *d : L_MAPMODIFY_ADJUSTING_POSITIONS)
        if (lpMAP->CheckValidLongPosition(x + d[0], y + d[1])) {
            sum += lpMAP->GetMapPos(x + d[0], y + d[1])->Height;
            n++;
        }
    for (const s8 *d : L_MAPMODIFY_ADJUSTING_POSITIONS)
        if (lpMAP->CheckValidLongPosition(x + d[0], y + d[1])) {
            L_MAPPOS *a = lpMAP->GetMapPos(x + d[0], y + d[1]);
            // Each of the six tiles moves a little towards their mean. Example: with a sum of 60
            // over six tiles, a tile of height 16 becomes (60 + 160) / 16 = 13.
            a->Height = static_cast<u8>((sum + 10u * a->Height) / (n + 10));
        }

    if (stage != 0) {
        // The stone shrinks by one stage and stays a stone tile.
        t->Pattern = static_cast<u8>(p - 1);
    } else {
        t->Pattern = 0;
        for (u32 pass = 0; pass < 3; pass++) {
            for (u8 dir = 0; dir < 8; dir += 2) {
                // The global cursor's state is saved and restored around each step, so callers
                // find it unchanged.
                lpCURSOR->SaveValues();
                lpCURSOR->SetPosition(x, y);
                if (lpCURSOR->Move(dir))
                    UpdateStone(lpCURSOR->x, lpCURSOR->y);
                lpCURSOR->RestoreValues();
            }
            UpdateStone(x, y);
        }
    }
    lpMAP->AdjustHeight(Rect(x, y + 1, 2, 3));
    lpMAP->UpdateArea(Rect(x - 2, y - 4, 5, 7), 0xFF);
    return 1;
}

u32 L_MAPMODIFY::ReduceResource(u8 type, s32 x, s32 y, s32 w, s32 h) {
    // Only types 0 to 2 exist. Each type owns four patterns from 144 + 4 * type, holding amounts 0
    // to 3.
    if (!HasMap() || type > 2)
        return 0;
    SYS_RECT area = Rect(x, y, w, h);
    if (!lpMAP->CheckArea(area))
        return 0;
    const u8 base = static_cast<u8>(144 + 4 * type);
    // The distance of a row or column from the nearer edge of the area.
    auto edge = [](s32 at, s32 origin, s32 size) {
        s32 d = at - origin < 0 ? origin - at : at - origin;
        // Example: with width 5, offsets 0 to 4 give distances 0, 1, 2, 1, 0.
        return d > size - 3 ? size - d - 1 : d;
    };
    // The first ore tile always beats the start value; later ones with an equal amount
    // replace it, so the last in scan order wins.
    s32 best = -1, bestX = 0, bestY = 0;
    for (s32 ty = area.top; ty < area.bottom; ty++)
        for (s32 tx = area.left; tx < area.right; tx++) {
            const u8 p = lpMAP->GetMapPos(tx, ty)->Pattern;
            if (p < base || p > base + 3)
                continue;
            const s32 amount = p - base;
            // Lower amounts than the best so far are skipped, so the tile with the highest
            // qualifying amount is taken.
            if (amount < best)
                continue;
            const s32 dx = edge(tx, x, w), dy = edge(ty, y, h);
            // The outer ring keeps its ore until the inner tiles are spent.
            const bool qualifies = (dx == 0 || dy == 0)   ? amount >= 2
                                   : (dx == 1 || dy == 1) ? amount >= 1
                                                          : true;
            if (!qualifies)
                continue;
            best = amount;
            bestX = tx;
            bestY = ty;
        }
    if (best < 0)
        return 0;
    L_MAPPOS *t = lpMAP->GetMapPos(bestX, bestY);
    // A tile with ore left loses one unit. A tile at amount 0 is spent and takes one of its type's
    // end patterns at random.
    if (best != 0)
        t->Pattern = static_cast<u8>(t->Pattern - 1);
    else
        t->Pattern = L_MAPMODIFY_RESOURCE_END_PATTERN[type][QorvanApp::RandomValue(6)];
    lpMAP->UpdateArea(Rect(bestX - 2, bestY - 2, 5, 5), 0xFF);
    return 1;
}

u32 L_MAPMODIFY::SetNewTree(u8 x, u8 y) {
    if (!HasMap() || !lpMAP->CheckValidPosition(x, y))
        return 0;
    L_MAPPOS *t = lpMAP->GetMapPos(x, y);
    if (!t->CanPlantTree())
        return 0;
    // The terrain kind of the tile's pattern picks the tree group: 0 and 3 normal, 2 fir, 8
    // prairie. Any other kind plants nothing and returns 0.
    switch (X_PATTERN_DESCRIPTION[t->Pattern].TerrainKind) {
    case 0:
    case 3:
        t->MapElement = L_MAPMODIFY_TREE_NORMAL_GROUP[QorvanApp::RandomValue(12)];
        return 1;
    case 2:
        t->MapElement = L_MAPMODIFY_TREE_FIR_GROUP[QorvanApp::RandomValue(11)];
        return 1;
    case 8:
        t->MapElement = L_MAPMODIFY_TREE_PRAIRIE_GROUP[QorvanApp::RandomValue(4)];
        return 1;
    default:
        return 0;
    }
}

void L_MAPMODIFY::GrowElement(L_MAPPOS *t, s32 x, s32 y) {
    // An element whose next number holds no element (no first frame, or past the table) is
    // the last stage: it disappears.
    const u32 next = t->MapElement + 1u;
    if (next >= X_MAPELEMENT_COUNT || X_MAPELEMENTS[next].Animation.Frame[0] == X_ANIMATION::NO_FRAME) {
        t->MapElement = X_MAPELEMENT_NONE;
        // The tile is free again, so the area around it is passed on for build checks.
        L_WHATTOBUILD_Update(Around(x, y));
    } else {
        t->MapElement = static_cast<u8>(next);
    }
}

void L_MAPMODIFY::CheckForGrowing(u32 rowCounter) {
    // Drawn before the map test, so each call uses up one random value whatever happens next.
    const u32 r = QorvanApp::RandomValue(3) + 1;
    if (!HasMap())
        return;
    // At least 176 rows make a cycle, so on shorter maps some calls find no row. Example: height
    // 128 and counter 150 give row 150, which lies off the map, so nothing grows.
    const u32 rows = lpMAP->height > 176 ? lpMAP->height : 176;
    const s32 y = static_cast<s32>(rowCounter % rows);
    if (y >= static_cast<s32>(lpMAP->height))
        return;
    for (s32 x = 0; x < static_cast<s32>(lpMAP->width); x++) {
        L_MAPPOS *t = lpMAP->GetMapPos(x, y);
        const X_MAPELEMENT_STRUCT *e = Element(t->MapElement);
        switch (t->Pattern) {
        // Each visit moves pattern 61 to 59 and 59 to 60, the sown field.
        case 61:
            lpMAP->SetTexture(x, y, 0, 59);
            break;
        case 59:
            lpMAP->SetTexture(x, y, 0, 60);
            break;
        case 60: // sown field
            if (t->IsStreet())
                break;
            // An empty tile, or one whose element leaves open ground, is sown with element 58 in a
            // random variant. An element that grows advances on every visit.
            if (!e || e->OpenGround) {
                t->MapElement = 58;
                t->SetMapElementRandom(static_cast<u8>(QorvanApp::RandomValue(3)));
            } else if (e->Grows) {
                GrowElement(t, x, y);
            }
            break;
        default:
            // Off the sown field, only growers whose Light value is a multiple of this call's r
            // advance. With r = 2, tiles with odd Light wait.
            if (e && e->Grows && t->Light % r == 0)
                GrowElement(t, x, y);
            break;
        }
    }
}
