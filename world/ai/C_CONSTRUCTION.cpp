/*
 * Finds a site for one house of the computer player, marks it, links its door to the roads and
 * waits until it is built. A construction is a state machine advanced by one call of
 * WorkOnConstruction per builder step: while searching it tries one square area, or one region for
 * mines and the quarry, per step. The square is scanned row by row outward from its middle for a
 * block of tiles that the chosen predicates accept, and the nearest fitting door gets a
 * house-marking command. The outcome of each command arrives later through SetHouseMarkingResult,
 * IncrementStreetMarkings, StreetMarkingRefused, Adjusting and Acknowledge, which move the state
 * on. The site predicates share C_CONSTRUCTION_Player and the MainPredicate/AdditionalPredicate
 * pair, which SearchPositionsForHouseMask sets before every scan.
 */
#include "world/ai/C_CONSTRUCTION.h"

#include <cstring>

#include "world/C_REGION_POOL.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_CURSOR.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_POOL.h"
#include "world/ai/C_CONNECT.h"

// Pair 0 is never read: area 0 is the square around the start itself.
const s32 C_CONSTRUCTION_AREA_FACTORS[76][2] = {
    {-1, 0},  {1, 0},  {0, -1},  {0, 1},  {-1, -1}, {1, -1}, {-1, 1},  {1, 1},   {-2, 0},  {2, 0},
    {0, -2},  {0, 2},  {-2, -1}, {2, -1}, {-2, 1},  {2, 1},  {-1, -2}, {1, -2},  {-1, 2},  {1, 2},
    {-2, -2}, {2, -2}, {-2, 2},  {2, 2},  {-3, 0},  {3, 0},  {0, -3},  {0, 3},   {-3, -1}, {-3, 1},
    {3, -1},  {3, 1},  {-1, -3}, {1, -3}, {-1, 3},  {1, 3},  {-3, -2}, {-3, 2},  {3, -2},  {3, 2},
    {-2, -3}, {2, -3}, {2, 3},   {-2, 3}, {-3, -3}, {3, -3}, {-3, 3},  {3, 3},   {-4, 0},  {4, 0},
    {-4, 1},  {4, 1},  {-4, -1}, {4, -1}, {0, -4},  {0, 4},  {1, -4},  {1, 4},   {-1, 4},  {-1, -4},
    {2, -4},  {2, 4},  {-2, -4}, {-2, 4}, {3, -4},  {3, 4},  {-3, 4},  {-3, -4}, {-4, -2}, {4, -2},
    {-4, 2},  {4, 2},  {-4, -3}, {4, -3}, {-4, 3},  {4, 3},
};
// The player whose markings and ownership the site predicates test. SearchPositionsForHouseMask
// sets it before each scan, so a predicate called outside a scan tests for whichever player
// scanned last.
u8 C_CONSTRUCTION_Player = 0;

namespace {

typedef L_HOUSE_DESCRIPTION_STRUCT HD;
typedef u32 (*SitePredicate)(u8 x, u8 y);

const u8 COAL_MINE = 3, IRON_MINE = 4, GOLD_MINE = 5, FARM = 8, STOREHOUSE = 11, QUARRY = 14, INN = 27,
         WINERY = 28;
const u8 CONSTRUCTOR = 9;
// At most this many candidate doors are collected per area; the scan stops at the fifteenth.
const u32 MAX_CANDIDATES = 15;
// Each square is 25 tiles across, centred on the start; the squares lie 18 tiles apart,
// so neighbouring ones overlap by 7.
const s32 AREA_SIZE = 25, AREA_HALF = 12, AREA_STEP = 18;

// The pair the current search tests with: CheckLine reads them.
SitePredicate MainPredicate = C_CONSTRUCTION_CanBuildNormal;
// It need only pass on one tile of the current run, not on every tile. The normal predicate always
// passes, so any run long enough will do.
SitePredicate AdditionalPredicate = C_CONSTRUCTION_AdditionalCanBuildNormal;

// Null when there is no map or the position is off it. Callers may therefore pass -1, y + 1 or x +
// 3 without checking the map edges themselves.
const L_MAPPOS *TileAt(s32 x, s32 y) {
    return lpMAP && lpMAP->tiles && lpMAP->CheckValidLongPosition(x, y) ? lpMAP->GetMapPos(x, y) : nullptr;
}

// Both bounds are included: PatternIn(t, 166, 170) accepts the five patterns 166..170.
bool PatternIn(const L_MAPPOS *t, u8 low, u8 high) { return t->Pattern >= low && t->Pattern <= high; }

// A constructor of any player at work on the tile.
bool WorkingConstructorOn(const L_MAPPOS *t) {
    // Any player's constructor counts, because a site under someone else's working constructor is
    // just as occupied.
    if (t->Unit == L_UNIT_POOL::NONE || !lpUNITPOOL || !lpUNITPOOL->Pool.IsValidIndex(t->Unit))
        return false;
    const L_UNIT *u = lpUNITPOOL->GetPtr(t->Unit);
    return u->Type == CONSTRUCTOR && u->Command == L_UNIT_COMMAND_WORKING;
}

// What the iron and gold mines share: mountain ground the player has not built or marked.
u32 CanBuildMine(u8 x, u8 y, u8 low, u8 high) {
    const L_MAPPOS *t = TileAt(x, y);
    const u8 p = C_CONSTRUCTION_Player;
    // The tile must be in the pattern range, have texture direction 0 and flag bit 1 set, and
    // carry no building.
    if (!t || !PatternIn(t, low, high) || t->GetTextureDirection() != 0 || !(t->Flags & 1) || t->IsBuilding())
        return 0;
    // Only the player's own street refuses the tile; another player's street passes this test.
    if (t->IsStreet() && t->Owner == p)
        return 0;
    return t->GetMarking(p) == 0 && t->GetBorderType() == 0;
}

u32 PatternAbove(u8 x, u8 y, u8 low, u8 high) {
    // Tests the tile above (x, y). On row 0 there is none, so TileAt gives null and the result is
    // 0.
    const L_MAPPOS *t = TileAt(x, static_cast<s32>(y) - 1);
    return t && PatternIn(t, low, high);
}

bool IsMine(u8 type) { return type == COAL_MINE || type == IRON_MINE || type == GOLD_MINE; }
bool IsResourceHouse(u8 type) { return IsMine(type) || type == QUARRY; }

// Street markings for the tiles of a row that the player may mark.
void MarkStreets(u8 player, s32 left, s32 right, s32 y) {
    // Each tile is first offered to CanMark, so commands go only to tiles the player may mark;
    // refused tiles are skipped without a word and the row stays partly unpaved.
    for (s32 x = left; x <= right; x++)
        if (TileAt(x, y) && lpMARKINGPOOL->CanMark(player, L_MAPPOS_MARKING_STREET, static_cast<u8>(x),
                                                   static_cast<u8>(y), 0))
            lpCOMMANDPOOL->AddNewCommand(player, L_COMMAND_ADD_MARKING, static_cast<u32>(x),
                                         static_cast<u32>(y), L_MAPPOS_MARKING_STREET, 0);
}

} // namespace

u32 C_CONSTRUCTION_CanBuildNormal(u8 x, u8 y) {
    const L_MAPPOS *t = TileAt(x, y);
    const u8 p = C_CONSTRUCTION_Player;
    // TempCalc must be 0. For normal houses the region fill in SearchPositionsForHouseMask has
    // written the coal, iron and gold regions there, and other searches leave their own values in
    // the same scratch words.
    return t && t->TempCalc == 0 && t->GetMarking(p) == 0 && t->Owner != p && t->GetBorderType() == 0 &&
           !WorkingConstructorOn(t) && (t->Flags & 2);
}

u32 C_CONSTRUCTION_CanBuildCoalMine(u8 x, u8 y) {
    const L_MAPPOS *t = TileAt(x, y);
    const u8 p = C_CONSTRUCTION_Player;
    // Unlike the normal test, this one ignores the scratch words and borders and tests the coal
    // patterns 152..155 instead.
    return t && t->GetMarking(p) == 0 && t->Owner != p && PatternIn(t, 152, 155) &&
           !WorkingConstructorOn(t) && (t->Flags & 2);
}

u32 C_CONSTRUCTION_CanBuildIronMine(u8 x, u8 y) { return CanBuildMine(x, y, 166, 170); }

u32 C_CONSTRUCTION_CanBuildGoldMine(u8 x, u8 y) { return CanBuildMine(x, y, 171, 175); }

u32 C_CONSTRUCTION_AdditionalCanBuildNormal(u8, u8) { return 1; }

// Repeats the main coal predicate's pattern test, so every run that passes the main predicate
// passes this one too.
u32 C_CONSTRUCTION_AdditionalCanBuildCoalMine(u8 x, u8 y) {
    const L_MAPPOS *t = TileAt(x, y);
    return t && PatternIn(t, 152, 155);
}

// Iron needs ore patterns 148..151 on the tile above, and gold needs 144..147; the body itself
// stands on the patterns of CanBuildMine.
u32 C_CONSTRUCTION_AdditionalCanBuildIronMine(u8 x, u8 y) { return PatternAbove(x, y, 148, 151); }

u32 C_CONSTRUCTION_AdditionalCanBuildGoldMine(u8 x, u8 y) { return PatternAbove(x, y, 144, 147); }

void C_CONSTRUCTION::InitNew(u8 player, u8 houseType, u8 startX, u8 startY) {
    // Zeroing the whole object first clears the site, the street counts and the step count along
    // with the fields set below.
    memset(this, 0, sizeof(*this));
    Area = 0;
    HouseType = houseType;
    State = C_CONSTRUCTION_SEARCHING;
    RegionRank = 0;
    Player = player;
    StepCount = 0;
    StartX = startX;
    StartY = startY;
    House = L_HOUSE_POOL::NONE;
    Marking = L_MARKING_POOL::NONE;
}

u32 C_CONSTRUCTION::GetNextArea() {
    if (IsResourceHouse(HouseType)) {
        // The ranks go round; a rank past the regions there are ends the search instead.
        RegionRank = RegionRank >= 100 ? 0 : static_cast<u8>(RegionRank + 1);
        return 1;
    }
    // Areas run 0..75. Past area 75 the result is 0 and Area stays where it is, which the callers
    // turn into giving up or C_CONSTRUCTION_FAILED.
    if (Area >= 75)
        return 0;
    Area++;
    return 1;
}

void C_CONSTRUCTION::CalcCurrentArea() {
    // Example: start (100, 80) at area 1, whose pair is {1, 0}. The square begins at left 88, top
    // 68 and is moved 18 tiles right, to left 106.
    SearchArea.Assign(StartX - AREA_HALF, StartY - AREA_HALF, AREA_SIZE, AREA_SIZE);
    // The Area < 76 test keeps a value that did not come from GetNextArea from reading past the 76
    // table rows.
    if (Area != 0 && Area < 76)
        SearchArea.Move(AREA_STEP * C_CONSTRUCTION_AREA_FACTORS[Area][0],
                        AREA_STEP * C_CONSTRUCTION_AREA_FACTORS[Area][1]);
    if (lpMAP)
        lpMAP->CheckArea(SearchArea);
}

u32 C_CONSTRUCTION::CheckLine(s32 x, s32 y, u32 n) {
    for (u32 k = 0; k < n; k++) {
        const s32 tx = x + static_cast<s32>(k);
        // A tile off the map ends the line as 0, just as a refused tile does, so a block never
        // hangs over the map edge.
        if (!TileAt(tx, y) || !MainPredicate(static_cast<u8>(tx), static_cast<u8>(y)))
            return 0;
    }
    return 1;
}

u32 C_CONSTRUCTION::SearchPositionsForHouseMask(bCoord *list, u32 max) {
    // Gives the number of doors written to list, 0..max, and nothing else of list is touched.
    if (!lpMAP || !lpMAP->tiles || HouseType >= L_HOUSE_TYPES || max == 0)
        return 0;
    const HD &d = L_HOUSE_DESCRIPTION[HouseType];
    const s32 w = d.BlockWidth, h = d.BlockHeight;
    if (w == 0 || h == 0)
        return 0;
    // Set before the predicates are chosen and before any of them runs, because they read the
    // player from it.
    C_CONSTRUCTION_Player = Player;
    switch (HouseType) {
    case COAL_MINE:
        MainPredicate = C_CONSTRUCTION_CanBuildCoalMine;
        AdditionalPredicate = C_CONSTRUCTION_AdditionalCanBuildCoalMine;
        break;
    case IRON_MINE:
        MainPredicate = C_CONSTRUCTION_CanBuildIronMine;
        AdditionalPredicate = C_CONSTRUCTION_AdditionalCanBuildIronMine;
        break;
    case GOLD_MINE:
        MainPredicate = C_CONSTRUCTION_CanBuildGoldMine;
        AdditionalPredicate = C_CONSTRUCTION_AdditionalCanBuildGoldMine;
        break;
    default:
        MainPredicate = C_CONSTRUCTION_CanBuildNormal;
        AdditionalPredicate = C_CONSTRUCTION_AdditionalCanBuildNormal;
        // Normal houses keep off the coal, gold and iron regions and the ring around them: the
        // regions write their kind into the scratch words, which the predicate wants 0 (a stone
        // region writes 0 and does not stop them).
        lpMAP->ClearTempCalcWords();
        if (lpMAP->regions)
            lpMAP->regions->FillArea(SearchArea);
        break;
    }

    // The scan works on a copy, so clipping it to the map leaves SearchArea itself as it was.
    SYS_RECT a = SearchArea;
    if (!lpMAP->CheckArea(a))
        return 0;
    // Right and bottom are exclusive, as for every rectangle of the map.
    const s32 middle = a.top + (a.bottom > a.top ? a.bottom - a.top : a.top - a.bottom) / 2;
    u32 found = 0;
    s32 up = middle, down = middle + 1;
    // Each round scans one row upward and then one downward, so rows near the middle come first.
    // The loop ends only when both directions have passed the edges.
    while (up >= a.top || down < a.bottom) {
        for (u32 pass = 0; pass < 2; pass++) {
            const bool upward = pass == 0;
            const s32 y = upward ? up : down;
            if (upward ? y < a.top : y >= a.bottom)
                continue;
            if (upward)
                up--;
            else
                down++;
            // An upward row is read from the right, a downward row from the left.
            u32 run = 0, additional = 0;
            // The run counter and the additional flag start fresh on every row, so a block never
            // joins tiles from two rows in its top line.
            for (s32 i = 0; i < a.right - a.left; i++) {
                const s32 x = upward ? a.right - 1 - i : a.left + i;
                if (!MainPredicate(static_cast<u8>(x), static_cast<u8>(y))) {
                    run = 0;
                    additional = 0;
                    continue;
                }
                run++;
                if (!additional)
                    additional = AdditionalPredicate(static_cast<u8>(x), static_cast<u8>(y));
                // The run is not reset after a hit. Each further accepted tile of a long run
                // offers the same block shifted by one, so candidates can overlap.
                if (run < static_cast<u32>(w) || !additional)
                    continue;
                // An upward row is read right to left, so the run lies to the right of x; a
                // downward run ends at x. Example: w 3, downward, x 50 gives left 48.
                const s32 left = upward ? x : x - w + 1;
                bool block = true;
                // The run found is the block's top row; rows y + 1 .. y + h - 1 must each pass
                // CheckLine across the same w columns.
                for (s32 row = y + 1; row < y + h && block; row++)
                    block = TileAt(left, row) && CheckLine(left, row, static_cast<u32>(w));
                if (!block)
                    continue;
                // The door lies at the block's origin plus the description's block and entrance
                // offsets, and it is this door position that is marked and returned.
                const s32 mx = left + d.BlockX + d.EntranceX, my = y + d.BlockY + d.EntranceY;
                if (!TileAt(mx, my) ||
                    !L_MAPCHECK_CanBuildHouseMarking(static_cast<u8>(mx), static_cast<u8>(my), HouseType,
                                                     Player, nullptr))
                    continue;
                list[found].x = static_cast<u8>(mx);
                list[found].y = static_cast<u8>(my);
                // Stopping at max keeps the writes within the caller's list of max entries.
                if (++found >= max)
                    return found;
            }
        }
    }
    return found;
}

u32 C_CONSTRUCTION::WorkOnSearchPosition() {
    // Any missing pool, or a house type past the table, counts as a square with nothing in it, so
    // the caller simply moves on.
    if (!lpMAP || !lpMAP->tiles || !lpMARKINGPOOL || !lpCOMMANDPOOL || HouseType >= L_HOUSE_TYPES)
        return C_CONSTRUCTION_NOTHING_HERE;
    if (IsResourceHouse(HouseType)) {
        // Mines and the quarry search the rank-th nearest region of their kind, grown where the
        // house body may reach beyond the resource tiles (a mine's body stands below its ore).
        u8 kind = C_REGION_COAL;
        // These say how far the region's rectangle is grown. Coal is not grown, iron and gold by 1
        // each side and 4 below, the quarry by 3 each side and 5 below.
        s32 side = 0, below = 0;
        if (HouseType == IRON_MINE || HouseType == GOLD_MINE) {
            kind = HouseType == IRON_MINE ? C_REGION_IRON : C_REGION_GOLD;
            side = 1;
            below = 4;
        } else if (HouseType == QUARRY) {
            kind = C_REGION_STONE;
            side = 3;
            below = 5;
        }
        const C_REGION_POOL *regions = lpMAP->regions;
        const u16 index =
            regions ? regions->SearchNearestRegion(StartX, StartY, kind, RegionRank) : C_REGION_POOL::NONE;
        const C_REGION_STRUCT *region = index != C_REGION_POOL::NONE ? regions->GetPtr(index) : nullptr;
        if (!region)
            return C_CONSTRUCTION_NO_REGION;
        const SYS_RECT &r = region->Area;
        SearchArea.Assign(r.left, r.top, r.right > r.left ? r.right - r.left : r.left - r.right,
                          r.bottom > r.top ? r.bottom - r.top : r.top - r.bottom);
        SearchArea.left -= side;
        SearchArea.right += side;
        SearchArea.bottom += below;
    } else {
        CalcCurrentArea();
    }
    if (!lpMAP->CheckArea(SearchArea))
        return C_CONSTRUCTION_NOTHING_HERE;

    bCoord candidates[MAX_CANDIDATES];
    u32 left = SearchPositionsForHouseMask(candidates, MAX_CANDIDATES);
    if (left == 0)
        return C_CONSTRUCTION_NOTHING_HERE;

    if (lpCURSOR)
        lpCURSOR->SetPosition(StartX, StartY);
    // The nearest candidate first (the earlier one on ties); one the player may not mark,
    // or whose door can take no street, is dropped.
    u8 x = 0, y = 0;
    for (;;) {
        if (left == 0)
            return C_CONSTRUCTION_NOTHING_HERE;
        // Strict less-than keeps the earliest candidate among equal distances, and earlier means
        // nearer the middle rows of the scan.
        u32 best = 0, bestDistance = 0xFFFFFFFF;
        for (u32 i = 0; i < left; i++) {
            const u32 distance = L_MAP_Distance(StartX, StartY, candidates[i].x, candidates[i].y);
            if (distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        x = candidates[best].x;
        y = candidates[best].y;
        const L_MAPPOS *below = TileAt(x, y + 1);
        // The house marking must be allowed, and the tile below the door must exist and either be
        // a street already or take a street marking.
        if (lpMARKINGPOOL->CanMark(Player, L_MAPPOS_MARKING_HOUSE, x, y, HouseType) && below &&
            (below->IsStreet() ||
             lpMARKINGPOOL->CanMark(Player, L_MAPPOS_MARKING_STREET, x, static_cast<u8>(y + 1), 0)))
            break;
        // Dropping shifts the rest down, keeping their order, so ties still resolve to the earlier
        // one.
        for (u32 i = best; i + 1 < left; i++)
            candidates[i] = candidates[i + 1];
        left--;
    }

    // When the command pool takes no command the state stays searching and Area is unchanged, so
    // the next step scans the same area again.
    if (!lpCOMMANDPOOL->AddNewCommand(Player, L_COMMAND_ADD_MARKING, x, y, L_MAPPOS_MARKING_HOUSE, HouseType))
        return C_CONSTRUCTION_RETRY;
    // The state is set before the command has run; SetHouseMarkingResult moves it on once the
    // result comes back.
    State = C_CONSTRUCTION_MARKED;
    SiteX = x;
    SiteY = y;
    // The storehouse and the inn get a square of street in front; farms and vineyards a row
    // along their fields.
    if (HouseType == STOREHOUSE || HouseType == INN) {
        // Example: a storehouse door at (40, 30) gets street on x 39..41 in rows 31 and 32. A farm
        // gets x 38..43 on row 31, and a winery x 37..42.
        MarkStreets(Player, x - 1, x + 1, y + 1);
        MarkStreets(Player, x - 1, x + 1, y + 2);
    } else if (HouseType == FARM) {
        MarkStreets(Player, x - 2, x + 3, y + 1);
    } else if (HouseType == WINERY) {
        MarkStreets(Player, x - 3, x + 2, y + 1);
    }
    return C_CONSTRUCTION_GO_ON;
}

u32 C_CONSTRUCTION::WorkOnStreetConstruction() {
    // The road starts from the tile below the door. StreetsPlaced is cleared here, so only marking
    // results that arrive after this step count towards the road.
    if (State == C_CONSTRUCTION_CONNECTING) {
        StreetsPlaced = 0;
        const u16 n = C_CONNECT_TryToConnectStreet(Player, SiteX, static_cast<u8>(SiteY + 1));
        // 0xFFFE means no door of the player lies 1..20 tiles away, and 0xFFFF means one lies in
        // range but none could be reached.
        if (n == 0xFFFE)
            return C_CONSTRUCTION_NO_NEIGHBOUR;
        if (n == 0xFFFF)
            return C_CONSTRUCTION_NOTHING_HERE;
        // A road needing no markings (n 0) passes on the next step at once, since 0 >= 0.
        StreetsExpected = n;
        State = C_CONSTRUCTION_STREETS;
        return C_CONSTRUCTION_ROAD_WORK;
    }
    if (State == C_CONSTRUCTION_STREETS) {
        // One builder step later the marking commands have run and told us how they went.
        if (StreetsPlaced >= StreetsExpected) {
            State = C_CONSTRUCTION_BORDERS;
            return C_CONSTRUCTION_GO_ON;
        }
        // Fewer results than markings put, even by one, count as a failed road: the caller removes
        // the site and tries the next area.
        return C_CONSTRUCTION_NOTHING_HERE;
    }
    return C_CONSTRUCTION_GO_ON;
}

u32 C_CONSTRUCTION::BuildBorderNearPosition(u8 x, u8 y, u8 borderKind) {
    u8 search = L_MAPCHECK_SEARCH_AI_FENCES, marking = L_MAPPOS_MARKING_AI_BORDER;
    // Kind 0 searches for fences and marks AI border, 1 searches for fields, and 2 searches for
    // vineyards.
    if (borderKind == 1) {
        search = L_MAPCHECK_SEARCH_AI_FIELD;
        marking = L_MAPPOS_MARKING_FIELD;
    } else if (borderKind == 2) {
        search = L_MAPCHECK_SEARCH_AI_WINEYARD;
        marking = L_MAPPOS_MARKING_VINEYARD;
    }
    // The ring search writes at most its hit limit + 1 tiles.
    bCoord found[32];
    const u16 n = L_MAPCHECK_SearchForObject(search, x, y, found, Player);
    for (u32 i = 0; i < n && lpCOMMANDPOOL; i++)
        lpCOMMANDPOOL->AddNewCommand(Player, L_COMMAND_ADD_MARKING, found[i].x, found[i].y, marking, 0);
    // 1 when the search found at least one tile; the commands themselves may still be refused
    // later.
    return n != 0 ? 1 : 0;
}

u16 C_CONSTRUCTION::SiteHouse() const {
    if (!lpHOUSEPOOL || HouseType >= L_HOUSE_TYPES)
        return L_HOUSE_POOL::NONE;
    const HD &d = L_HOUSE_DESCRIPTION[HouseType];
    // The house's own position is the door minus the entrance offset, the reverse of the step that
    // placed the door in SearchPositionsForHouseMask.
    const s32 hx = SiteX - d.EntranceX, hy = SiteY - d.EntranceY;
    // The house the constructors reported, or else the one standing on the site's position:
    // the report is any house of the player started meanwhile, not necessarily this one.
    const L_MAPPOS *t = TileAt(hx, hy);
    const u16 candidates[2] = {House, t ? t->House : L_HOUSE_POOL::NONE};
    for (u16 h : candidates) {
        if (h == L_HOUSE_POOL::NONE || !lpHOUSEPOOL->Pool.IsValidIndex(h))
            continue;
        const L_HOUSE *house = lpHOUSEPOOL->GetPtr(h);
        // A house counts only when player, type and position all match. A reported index, or a
        // tile's house, that belongs to something else gives none.
        if (house->Player == Player && house->Type == HouseType && house->X == hx && house->Y == hy)
            return h;
    }
    return L_HOUSE_POOL::NONE;
}

u16 C_CONSTRUCTION::SiteMarking() const {
    // A stored index is trusted only while its pool slot still holds this player's house marking
    // at the site; a slot reused for another marking gives none.
    if (Marking == L_MARKING_POOL::NONE || !lpMARKINGPOOL || !lpMARKINGPOOL->Pool.IsValidIndex(Marking))
        return L_MARKING_POOL::NONE;
    const L_MARKING *m = lpMARKINGPOOL->GetPtr(Marking);
    if (m->Player != Player || m->Kind != L_MAPPOS_MARKING_HOUSE || m->X != SiteX || m->Y != SiteY)
        return L_MARKING_POOL::NONE;
    return Marking;
}

void C_CONSTRUCTION::RemoveHouseElements() {
    // The street markings already put stay: they may serve the next site too.
    const u16 house = SiteHouse();
    // When a house stands, only it is destroyed and the function returns; Marking keeps its value.
    if (house != L_HOUSE_POOL::NONE) {
        // The house pool tells the builder, which starts this construction over at area 0.
        lpHOUSEPOOL->DestroyHouse(house);
        House = L_HOUSE_POOL::NONE;
        return;
    }
    House = L_HOUSE_POOL::NONE;
    // The marking is removed by position, and only after SiteMarking has confirmed that it is
    // still this site's marking.
    if (SiteMarking() != L_MARKING_POOL::NONE)
        lpMARKINGPOOL->RemoveMarking(Player, SiteX, SiteY);
    Marking = L_MARKING_POOL::NONE;
}

u32 C_CONSTRUCTION::WorkOnConstruction() {
    // Counts every step, in whatever state it happens.
    StepCount++;
    switch (State) {
    case C_CONSTRUCTION_SEARCHING:
        switch (WorkOnSearchPosition()) {
        case C_CONSTRUCTION_NOTHING_HERE:
            // Example: nothing fits in area 75, so GetNextArea gives 0 and the construction gives
            // up.
            return GetNextArea() ? C_CONSTRUCTION_GO_ON : C_CONSTRUCTION_GIVE_UP;
        case C_CONSTRUCTION_NO_REGION:
            return C_CONSTRUCTION_GIVE_UP;
        case C_CONSTRUCTION_RETRY:
            return C_CONSTRUCTION_RETRY;
        default:
            return C_CONSTRUCTION_GO_ON;
        }
    case C_CONSTRUCTION_CONNECTING:
    case C_CONSTRUCTION_STREETS: {
        const u32 r = WorkOnStreetConstruction();
        if (r == C_CONSTRUCTION_NOTHING_HERE) {
            // The site is removed before moving on, so a failed road leaves no house marking
            // behind; any street markings already put stay where they are.
            RemoveHouseElements();
            if (!GetNextArea())
                return C_CONSTRUCTION_GIVE_UP;
            State = C_CONSTRUCTION_SEARCHING;
            return C_CONSTRUCTION_GO_ON;
        }
        if (r == C_CONSTRUCTION_NO_NEIGHBOUR) {
            RemoveHouseElements();
            return C_CONSTRUCTION_GIVE_UP;
        }
        return r;
    }
    case C_CONSTRUCTION_BORDERS:
        // Only farms and wineries need field or vineyard markings around them. If none could be
        // found, the site is dropped just as after a failed road.
        if ((HouseType == FARM || HouseType == WINERY) &&
            !BuildBorderNearPosition(SiteX, SiteY, HouseType == FARM ? 1 : 2)) {
            RemoveHouseElements();
            if (!GetNextArea())
                return C_CONSTRUCTION_GIVE_UP;
            State = C_CONSTRUCTION_SEARCHING;
            return C_CONSTRUCTION_GO_ON;
        }
        // Every other house type goes straight from its road to waiting.
        State = C_CONSTRUCTION_WAITING;
        return C_CONSTRUCTION_GO_ON;
    case C_CONSTRUCTION_WAITING:
        // A site can vanish without a word to the builder (a constructor that finds the
        // house pool full drops it): then the same house is sought again from area 0.
        if (SiteHouse() == L_HOUSE_POOL::NONE && SiteMarking() == L_MARKING_POOL::NONE)
            InitNew(Player, HouseType, StartX, StartY);
        return C_CONSTRUCTION_GO_ON;
    case C_CONSTRUCTION_FINISHED:
        return C_CONSTRUCTION_DONE;
    // Reached after SetHouseMarkingResult ran out of areas, and reported to the builder on the
    // next step.
    case C_CONSTRUCTION_FAILED:
        return C_CONSTRUCTION_GIVE_UP;
    default:
        // 1 and 2: waiting for the marking result.
        return C_CONSTRUCTION_GO_ON;
    }
}

void C_CONSTRUCTION::SetHouseMarkingResult(u32 success, u16 marking) {
    // The marking index is kept so that SiteMarking can check it later.
    if (success) {
        State = C_CONSTRUCTION_CONNECTING;
        Marking = marking;
        return;
    }
    // A refused marking tries the next area. Only normal houses can reach C_CONSTRUCTION_FAILED
    // here, since GetNextArea always gives 1 for mines and the quarry.
    State = GetNextArea() ? C_CONSTRUCTION_SEARCHING : C_CONSTRUCTION_FAILED;
}

void C_CONSTRUCTION::IncrementStreetMarkings() {
    // Stops at 0xFFFF, so the count never wraps to 0.
    if (StreetsPlaced < 0xFFFF)
        StreetsPlaced++;
}

void C_CONSTRUCTION::StreetMarkingRefused(u8 x, u8 y) {
    // A refusal counts as a placed marking only while the road is being laid, and only for the
    // tile below the door that the player's own constructor paves. Any other refusal leaves the
    // count short and the road fails.
    if (State == C_CONSTRUCTION_STREETS && x == SiteX && y == static_cast<u8>(SiteY + 1) &&
        C_CONNECT_ConstructorPavesDoorStep(Player, x, y, SiteHouse()))
        IncrementStreetMarkings();
}

// Stored without checks; SiteHouse checks it against the site before it is used.
void C_CONSTRUCTION::Adjusting(u16 house) { House = house; }

// The next WorkOnConstruction then reports C_CONSTRUCTION_DONE.
void C_CONSTRUCTION::Acknowledge() { State = C_CONSTRUCTION_FINISHED; }
