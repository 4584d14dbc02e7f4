/*
 * Keeps the players' markings in a fixed-size pool and mirrors each one into the tiles' per-player
 * marking nibbles. A house site writes nibble 2 on every body cell of its footprint; every other
 * kind writes its own tile. AddMarking first asks CanMark, then fills a slot, raises the
 * per-player counters and writes the nibbles. Both RemoveMarking overloads undo those steps in
 * reverse order, and the one that takes a tile also releases any constructor walking to the
 * marking. Save and Load write and read the counters ahead of the pool image. CheckIntegrity
 * rebuilds the counters and nibbles from the records and compares them with the live ones.
 */
#include "world/L_MARKING_POOL.h"

#include <cstring>
#include <vector>

#include "framework/QorvanApp.h"
#include "framework/QorvanEndian.h"
#include "framework/QorvanFile.h"
#include "world/EndianConvert.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_CURSOR.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MAPCHECK.h"
#include "world/L_READER.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WAYLIST_POOL.h"
#include "world/L_WORLD_HOOKS.h"

L_MARKING_POOL *lpMARKINGPOOL = nullptr;

u32 L_MARKING_InUse(const void *record) { return static_cast<const L_MARKING *>(record)->Player != 0xFF; }

void L_MARKING_ClearUse(void *record) { static_cast<L_MARKING *>(record)->Player = 0xFF; }

namespace {

constexpr u8 CONSTRUCTOR = 9;
constexpr u8 MODE_GOING_TO_MARKING = 3;

bool HasMap() { return lpMAP && lpMAP->tiles; }

// Visits the tiles of the body cells of a house site whose entrance is (x, y) that lie on
// the map.
template <typename Visit> void ForSiteBody(u8 x, u8 y, u8 houseType, Visit visit) {
    const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[houseType];
    // The walk covers the whole 10 x 10 footprint, and only cells flagged as building count.
    for (u32 row = 0; row < 10; row++)
        for (u32 col = 0; col < 10; col++) {
            if (!(d.Footprint[row][col] & L_HOUSE_DESCRIPTION_STRUCT::CELL_BUILDING))
                continue;
            s32 tx, ty;
            d.GetCellPosition(x, y, col, row, tx, ty);
            // Cells off the map are skipped, so a site near the edge marks fewer tiles.
            // CheckIntegrity uses this same walk, so its expected nibbles match what
            // SetHouseMarkings wrote.
            if (lpMAP->CheckValidLongPosition(tx, ty))
                visit(lpMAP->GetMapPos(tx, ty), tx, ty);
        }
}

// The house of the player that the building tile (x, y) belongs to, 0xFFFF none.
u16 OwnHouseAt(u8 player, u8 x, u8 y) {
    const u16 house = lpMAP->SearchForNextBuilding(x, y);
    // A house index that is missing or invalid counts as no house, as does a house of another
    // player.
    if (house == 0xFFFF || !lpHOUSEPOOL || !lpHOUSEPOOL->Pool.IsValidIndex(house))
        return 0xFFFF;
    return lpHOUSEPOOL->GetPtr(house)->Player == player ? house : 0xFFFF;
}

// A constructor of the player at work (command 8) on the tile keeps other markings off it.
bool ConstructorWorksOn(const L_MAPPOS *t, u8 player) {
    if (t->Unit == 0xFFFF || !lpUNITPOOL || !lpUNITPOOL->Pool.IsValidIndex(t->Unit))
        return false;
    const L_UNIT *u = lpUNITPOOL->GetPtr(t->Unit);
    return u->Player == player && u->Type == CONSTRUCTOR && u->Command == L_UNIT_COMMAND_WORKING;
}

} // namespace

u32 L_MARKING_POOL::Construct(u32 capacity) {
    // The counters are zeroed here as well as in the constructor, so a pool built again starts
    // from zero.
    memset(Markings, 0, sizeof(Markings));
    memset(HouseSites, 0, sizeof(HouseSites));
    return Pool.Construct(capacity, sizeof(L_MARKING), L_MARKING_InUse, L_MARKING_ClearUse);
}

void L_MARKING_POOL::Destruct() {
    Pool.Destruct();
    memset(Markings, 0, sizeof(Markings));
    memset(HouseSites, 0, sizeof(HouseSites));
}

u32 L_MARKING_POOL::CanMark(u8 player, u8 kind, u8 x, u8 y, u8 houseType, u8 *cells) {
    if (cells)
        memset(cells, 5, 100); // nothing to show
    if (player > 7 || !HasMap() || !lpMAP->CheckValidPosition(x, y))
        return 0;
    const L_MAPPOS *t = lpMAP->GetMapPos(x, y);
    // No kind of marking, the demolish tool included, may be placed on a tile the player has not
    // explored.
    if (!(t->Reconnaissance & (1u << player)))
        return 0;
    const u8 own = t->GetMarking(player);
    switch (kind) {
    case 0: // the demolish tool
        // AddMarking writes the house type only on the local player's entrance tile, and 0xFF on
        // the other body cells, so demolishing is refused on those other cells. For other players
        // every cell of the site is accepted.
        if (own != 0) {
            // A house site is removed from its own tile only, which the local player's
            // site-type byte tells apart from the other body cells.
            const bool bodyCell =
                own == 2 && player == GLOBAL_GAME_DATA.LocalPlayer && t->HouseSiteType == 0xFF;
            return bodyCell ? 0 : 1;
        }
        if (!t->IsBuilding())
            return 0;
        // On a building tile with no marking, demolishing needs a house of the player's own, found
        // through the building search.
        return OwnHouseAt(player, x, y) != 0xFFFF;
    case 1:
        // A street needs the street-allowed flag (bit 2), no street already there and no marking
        // of this player.
        if (t->IsStreet() || !(t->Flags & 4) || own != 0)
            return 0;
        return !ConstructorWorksOn(t, player);
    case 2:
        return L_MAPCHECK_CanBuildHouseMarking(x, y, houseType, player, cells);
    case 3:
    case 4:
    case 5:
    case 6:
        // Fields, vineyards and the other area kinds need ground for fields (bit 3), no marking of
        // this player and no border of any kind.
        if (!(t->Flags & 8) || own != 0 || t->GetBorderType() != 0)
            return 0;
        return !ConstructorWorksOn(t, player);
    default:
        return 1;
    }
}

u16 L_MARKING_POOL::AddMarking(u8 player, u8 x, u8 y, u8 kind, u8 houseType) {
    // Only the kinds a marking can be: the tile's nibble holds them, and a kind-0 record
    // would be a marking no tile shows.
    if (kind < 1 || kind > 6 || !CanMark(player, kind, x, y, houseType))
        return NONE;
    // When the pool is full, nothing is counted and no tile is touched.
    const u32 index = Pool.AddElement();
    if (index == L_POOL::NONE)
        return NONE;
    L_MARKING *m = GetPtr(index);
    m->Player = player;
    m->X = x;
    m->Y = y;
    m->Kind = kind;
    m->Flags = 0;
    if (kind == 1 || kind == 2)
        m->HouseType = houseType;
    if (kind == 2)
        HouseSites[player]++;
    Markings[player]++;
    if (kind == 2) {
        // The body cells are marked first and the entrance's house type is written after. The
        // other way round, SetHouseMarkings would overwrite the entrance with 0xFF whenever the
        // entrance is itself a body cell.
        SetHouseMarkings(x, y, houseType, player, 1);
        if (player == GLOBAL_GAME_DATA.LocalPlayer)
            lpMAP->GetMapPos(x, y)->HouseSiteType = houseType;
    } else {
        // This writes only this tile's nibble for this player; other players' nibbles keep their
        // values.
        lpMAP->GetMapPos(x, y)->SetMarking(player, kind);
    }
    return static_cast<u16>(index);
}

u32 L_MARKING_POOL::SetHouseMarkings(u8 x, u8 y, u8 houseType, u8 player, u32 on) {
    if (houseType >= L_HOUSE_TYPES || player > 7 || !HasMap())
        return 0;
    const bool local = player == GLOBAL_GAME_DATA.LocalPlayer;
    ForSiteBody(x, y, houseType, [&](L_MAPPOS *t, s32, s32) {
        if (on) {
            t->SetMarking(player, 2);
            if (local)
                t->HouseSiteType = 0xFF;
        } else {
            // Unmarking clears the nibble only; HouseSiteType keeps whatever was written.
            t->ClearMarking(player);
        }
    });
    return 1;
}

void L_MARKING_POOL::RemoveMarking(u16 &index) {
    // An invalid index aborts, and the caller's handle is still reset, so it never keeps naming a
    // dead slot.
    if (index == NONE || !Pool.IsValidIndex(index)) {
        QorvanApp::Abort();
        index = NONE;
        return;
    }
    // The record is copied before the slot is released, so its fields stay readable afterwards.
    const L_MARKING m = *GetPtr(index);
    const u8 p = m.Player & 7;
    if (m.Kind == 2) {
        // The counters are lowered only while above 0, so a count that has already drifted cannot
        // wrap around to a huge value.
        if (HouseSites[p])
            HouseSites[p]--;
        else
            QorvanApp::Abort();
        SetHouseMarkings(m.X, m.Y, m.HouseType, p, 0);
    } else if (HasMap() && lpMAP->CheckValidPosition(m.X, m.Y)) {
        lpMAP->GetMapPos(m.X, m.Y)->ClearMarking(p);
    }
    if (Markings[p])
        Markings[p]--;
    else
        QorvanApp::Abort();
    Pool.RemoveElement(index);
    index = NONE;
}

void L_MARKING_POOL::RemoveMarking(u8 player, u8 x, u8 y) {
    if (player > 7 || !HasMap() || !lpMAP->CheckValidPosition(x, y))
        return;
    if (lpMAP->GetMapPos(x, y)->IsBuilding()) {
        // The demolish tool on a finished house asks the local player to confirm; the
        // command itself removes nothing.
        const u16 house = OwnHouseAt(player, x, y);
        if (house != 0xFFFF && player == GLOBAL_GAME_DATA.LocalPlayer)
            L_HOOK_OpenDemolishPage(house);
        return;
    }
    u32 seen = 0;
    // The scan stops once it has seen as many of the player's markings as Markings[player] holds,
    // so it depends on that count being right.
    for (u32 i = 0; i <= Pool.HighestUsed && i < Pool.Capacity && seen < Markings[player]; i++) {
        L_MARKING *m = GetPtr(i);
        if (!L_MARKING_InUse(m) || m->Player != player)
            continue;
        // A marking is counted before its position is tested, so markings elsewhere on the map
        // also use up the count.
        seen++;
        // Only a marking whose own tile is this one matches; for a house site that is the
        // entrance, which fits CanMark's refusal on the other body cells.
        if (m->X != x || m->Y != y)
            continue;
        u16 index = static_cast<u16>(i);
        // The constructor is released while the index still names this marking, because it is
        // found by comparing its stored index with this one.
        InformConstructor(player, index);
        if (m->Kind == 2)
            SetHouseMarkings(x, y, m->HouseType, player, 0);
        RemoveMarking(index);
        return;
    }
}

void L_MARKING_POOL::InformConstructor(u8 player, u16 index) {
    if (!lpUNITPOOL)
        return;
    const L_POOL &units = lpUNITPOOL->Pool;
    for (u32 i = 0; i <= units.HighestUsed && i < units.Capacity; i++) {
        L_UNIT *u = lpUNITPOOL->GetPtr(i);
        // A unit matches only if it is the player's constructor in mode 3 and its word 47 holds
        // this marking's index.
        if (!L_UNIT_InUse(u) || u->Type != CONSTRUCTOR || u->Player != player ||
            u->Mode != MODE_GOING_TO_MARKING || u->TypeU16(47) != index)
            continue;
        u->SetTypeU16(47, NONE);
        if (u->Command == L_UNIT_COMMAND_GOING && u->CommandU16(36) != L_WAYLIST_POOL::NONE &&
            lpWAYLISTPOOL) {
            u16 list = u->CommandU16(36);
            // RemoveWaylist takes the handle by reference, and the updated value is written back
            // into the unit.
            lpWAYLISTPOOL->RemoveWaylist(list);
            u->SetCommandU16(36, list);
        }
        u->ResetToNothing();
        // Only the first matching constructor is released.
        return;
    }
}

u16 L_MARKING_POOL::SearchNextMarking(u8 player, u8 x, u8 y) {
    if (player > 7)
        return NONE;
    if (lpCURSOR)
        lpCURSOR->SetPosition(x, y);
    u16 best = NONE;
    u32 bestDistance = 0;
    u32 remaining = Markings[player];
    for (u32 i = 0; i <= Pool.HighestUsed && i < Pool.Capacity && remaining > 0; i++) {
        const L_MARKING *m = GetPtr(i);
        if (!L_MARKING_InUse(m) || m->Player != player)
            continue;
        remaining--;
        // Markings already claimed by a constructor count towards the early stop but are never
        // chosen.
        if (m->Flags & 1)
            continue; // a constructor is on its way
        const s32 dx = m->X - x, dy = m->Y - y;
        // The distance is the Manhattan sum scaled by 0.7071 and truncated; for example, dx 3 and
        // dy -4 give 7 x 0.7071 = 4.95, which becomes 4. Because the comparison is strict, on a
        // tie the lower slot wins.
        const u32 distance = static_cast<u32>(
            (static_cast<double>((dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy))) * 0.707106781186595);
        if (best == NONE || distance < bestDistance) {
            best = static_cast<u16>(i);
            bestDistance = distance;
        }
    }
    return best;
}

u32 L_MARKING_POOL::Save(void *file) {
    if (!file)
        return 0;
    // The 64 bytes hold eight little-endian marking counts, then eight little-endian house-site
    // counts at offset 32.
    u8 counts[64];
    for (u32 p = 0; p < 8; p++) {
        QorvanEndian::PutLongLSB(counts + 4 * p, Markings[p]);
        QorvanEndian::PutLongLSB(counts + 32 + 4 * p, HouseSites[p]);
    }
    if (QorvanFile::FileWrite(file, counts, sizeof(counts)) != static_cast<s32>(sizeof(counts)))
        return 0;
    return Pool.WriteToFile(file);
}

bool L_MARKING_POOL::ValidRecord(const L_MARKING &m) {
    // Free slots pass whatever bytes they hold.
    if (!L_MARKING_InUse(&m))
        return true;
    if (m.Player > 7 || m.Kind < 1 || m.Kind > 6 || m.Flags > 1)
        return false;
    if (m.Kind == 2 && m.HouseType >= L_HOUSE_TYPES)
        return false;
    // Without a map, the position cannot be checked and is accepted.
    return !lpMAP || lpMAP->CheckValidPosition(m.X, m.Y);
}

u32 L_MARKING_POOL::Load(void *file) {
    if (!file)
        return 0;
    u32 markings[8], sites[8];
    {
        L_READER in(file);
        for (u32 &c : markings)
            c = in.LongLSB();
        for (u32 &c : sites)
            c = in.LongLSB();
        // A header cut short fails before the pool is touched.
        if (in.Error())
            return 0;
    }
    if (!L_POOL_LoadRecords(Pool, file, L_MARKING_InUse, L_MARKING_ClearUse, EndianConvert_L_MARKING,
                            ValidRecord))
        return 0;
    // The counts are the saved ones, not recounted from the records.
    memcpy(Markings, markings, sizeof(Markings));
    memcpy(HouseSites, sites, sizeof(HouseSites));
    return 1;
}

bool L_MARKING_POOL::CheckIntegrity(std::string *why) const {
    auto fail = [why](const char *reason) {
        if (why)
            *why = std::string("marking pool: ") + reason;
        return false;
    };
    if (!Pool.CheckIntegrity())
        return fail("bookkeeping");
    u32 markings[8] = {}, sites[8] = {};
    // Every slot up to the capacity is checked, free ones included, and the free ones pass through
    // ValidRecord's early return.
    for (u32 i = 0; i < Pool.Capacity; i++) {
        const L_MARKING &m = *GetPtr(i);
        if (!ValidRecord(m))
            return fail("a marking of no player, kind, house type or tile");
        if (!L_MARKING_InUse(&m))
            continue;
        // ValidRecord has already limited Player to 0..7, so the index stays in range.
        markings[m.Player]++;
        sites[m.Player] += m.Kind == 2;
    }
    if (memcmp(markings, Markings, sizeof(markings)) != 0 || memcmp(sites, HouseSites, sizeof(sites)) != 0)
        return fail("per-player counts differ from the markings");
    if (!HasMap())
        return true;

    // The nibbles the markings put into the tiles, each tile's nibble of a player owned by
    // at most one marking.
    std::vector<u32> expected(static_cast<size_t>(lpMAP->width) * lpMAP->height, 0);
    bool overlap = false;
    auto put = [&](s32 x, s32 y, u8 player, u8 kind) {
        u32 &word = expected[static_cast<size_t>(y) * lpMAP->width + static_cast<size_t>(x)];
        // A nibble that is already set means two markings of one player reach the same tile, for
        // example two overlapping house sites.
        if (word & L_MAPPOS_MARKING_MASKS[player])
            overlap = true;
        word |= static_cast<u32>(kind) << (4 * player);
    };
    for (u32 i = 0; i < Pool.Capacity; i++) {
        const L_MARKING &m = *GetPtr(i);
        if (!L_MARKING_InUse(&m))
            continue;
        if (m.Kind == 2)
            ForSiteBody(m.X, m.Y, m.HouseType, [&](L_MAPPOS *, s32 x, s32 y) { put(x, y, m.Player, 2); });
        else
            put(m.X, m.Y, m.Player, m.Kind);
    }
    if (overlap)
        return fail("two markings of one player on a tile");
    for (size_t i = 0; i < expected.size(); i++)
        if (lpMAP->tiles[i].Markings != expected[i])
            return fail("a tile's marking nibbles differ from the markings");
    return true;
}
