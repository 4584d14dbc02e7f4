#include "tools/mkdata/MkMissions.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>

#include "tools/mkdata/MkArchive.h"
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkDefines.h"
#include "tools/mkdata/MkHouses.h"
#include "tools/mkdata/MkOutput.h"
#include "world/L_CURSOR.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_MAP.h"
#include "world/L_MAPCHECK.h"
#include "world/L_MISSION.h"
#include "world/X_MAPELEMENT_STRUCT.h"

namespace {

// House types, wares and unit types the missions name.
enum : u8 {
    SAWMILL = 0,
    IRON_SMELTER = 1,
    WEAPONSMITH = 2,
    COAL_MINE = 3,
    IRON_MINE = 4,
    GOLD_MINE = 5,
    BAKERY = 7,
    FARM = 8,
    WOODCUTTER = 9,
    ARMOURER = 10,
    STOREHOUSE = 11,
    SCHOOL = 13,
    QUARRY = 14,
    GOLD_SMELTER = 15,
    PIG_FARM = 16,
    BOWYER = 19,
    BARRACKS = 21,
    MILL = 22,
    BUTCHER = 24,
    TANNERY = 25,
    INN = 27,
    WINERY = 28,
};
enum : u8 {
    LOGS = 0,
    STONE = 1,
    BOARDS = 2,
    IRON = 6,
    GOLD = 7,
    WINE = 8,
    GRAIN = 9,
    BREAD = 10,
    SAUSAGES = 13,
    AXE = 20,
    WOODEN_SHIELD = 16,
    LEATHER_ARMOUR = 18,
};
enum : u8 {
    SERF = 0,
    MINER = 3,
    CARPENTER = 8,
    BUILDER = 9,
    SMELTER = 11,
    MILITIA = 14,
    AXE_FIGHTER = 15,
    SWORDSMAN = 16,
    BOWMAN = 17,
    DEER = 24,
    DUCK = 30,
    FISH = 32,
};
// Goal texts of the game's text library.
enum : u16 {
    TEXT_RED_TOWN_FALLEN = 511,
    TEXT_GREY_TOWN_FALLEN = 512,
    TEXT_OWN_TOWN_FALLEN = 513,
    TEXT_BANDITS_BEATEN = 514,
    TEXT_WINTER = 515,
    TEXT_RIVAL_TOWN_FALLEN = 516,
    TEXT_BLACK_TOWN_FALLEN = 517,
    TEXT_CAMP_FALLEN = 518,
    TEXT_RAIDERS_BEATEN = 519,
    TEXT_TIME_UP = 520,
};

// The layout's extent from the storehouse: the road rows lie 1 and 7 below its entrance row,
// the houses run east to this column.
const s32 ROW_B = 6, EAST = 20;

// The game's own site check and searches on a copy of the map that every player has explored.
class SiteCheck {
  public:
    explicit SiteCheck(const MkMapDesign &design) {
        ok = MkMaps_Build(design, map);
        for (u32 i = 0; ok && i < map.width * map.height; i++)
            map.tiles[i].Reconnaissance = 0xFF;
        cursor.Construct(map.width, map.height, 0, 0);
        saved = lpMAP;
        savedCursor = lpCURSOR;
        lpMAP = &map;
        lpCURSOR = &cursor;
    }
    ~SiteCheck() {
        lpMAP = saved;
        lpCURSOR = savedCursor;
    }
    SiteCheck(const SiteCheck &) = delete;
    SiteCheck &operator=(const SiteCheck &) = delete;

    bool Fits(u8 type, s32 x, s32 y, u8 player) const {
        const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[type];
        const s32 ex = x + d.EntranceX, ey = y + d.EntranceY;
        return ok && map.CheckValidLongPosition(ex, ey) &&
               L_MAPCHECK_CanBuildHouseMarking(static_cast<u8>(ex), static_cast<u8>(ey), type, player,
                                               nullptr);
    }
    // Whether the worker of a house whose door is (x, y) finds enough of its work there: the
    // search stops at its limit, so a grove or a hill is in reach, not a stray tile.
    bool WorkInReach(eL_MAPCHECK_SEARCH kind, s32 x, s32 y, u8 player) const {
        bCoord found[21];
        return ok && map.CheckValidLongPosition(x, y) &&
               L_MAPCHECK_SearchForObject(kind, static_cast<u8>(x), static_cast<u8>(y), found, player) >
                   L_MAPCHECK_SEARCH_DEFINES[kind].HitLimit;
    }
    const L_MAP &Map() const { return map; }
    bool ok = false;

  private:
    L_MAP map;
    L_CURSOR cursor;
    L_MAP *saved = nullptr;
    L_CURSOR *savedCursor = nullptr;
};

// What a town's tiles hold while it is laid out.
class TownGround {
  public:
    enum : u8 { BODY = 1, DOOR = 2, FOOTPRINT = 4, STREET = 8, SOLDIERS = 16 };
    explicit TownGround(const L_MAP &m) : map(&m), tiles(static_cast<size_t>(m.width) * m.height, 0) {}

    u8 At(s32 x, s32 y) const { return map->CheckValidLongPosition(x, y) ? tiles[Index(x, y)] : 0; }
    void Mark(s32 x, s32 y, u8 what) {
        if (map->CheckValidLongPosition(x, y))
            tiles[Index(x, y)] |= what;
    }
    void MarkHouse(u8 type, s32 x, s32 y) {
        ForCells(type, x, y, [&](s32 tx, s32 ty, u8 cell) { Mark(tx, ty, cell); });
    }
    // Whether a house fits among what the town holds: its body on nothing of the town, its
    // door on nothing but a street, and no other house's body or door on its footprint.
    bool HouseFits(u8 type, s32 x, s32 y) const {
        bool fits = true;
        ForCells(type, x, y, [&](s32 tx, s32 ty, u8 cell) {
            const u8 held = At(tx, ty);
            const u8 allowed = cell == BODY ? 0 : cell == DOOR ? STREET : FOOTPRINT | STREET | SOLDIERS;
            fits = fits && map->CheckValidLongPosition(tx, ty) && !(held & ~allowed);
        });
        return fits;
    }
    // A street may run here: ground that takes one, no element in the way, no house body.
    bool StreetGround(s32 x, s32 y) const {
        if (!map->CheckValidLongPosition(x, y) || (At(x, y) & (BODY | SOLDIERS)))
            return false;
        const L_MAPPOS *t = map->GetMapPos(x, y);
        return (t->Flags & 4) &&
               (t->MapElement == X_MAPELEMENT_NONE || X_MAPELEMENTS[t->MapElement].OpenGround);
    }
    // For every tile the way from the town's streets to it, by street tiles of StreetGround,
    // at most `reach` long: the tile it is reached from, -1 on a street of the town, -2 not
    // reached.
    std::vector<s32> Ways(s32 reach) const {
        const s32 w = map->width;
        std::vector<s32> from(tiles.size(), -2), queue, next;
        for (s32 i = 0; i < static_cast<s32>(tiles.size()); i++)
            if (tiles[static_cast<size_t>(i)] & STREET) {
                from[static_cast<size_t>(i)] = -1;
                queue.push_back(i);
            }
        for (s32 step = 0; step < reach && !queue.empty(); step++) {
            next.clear();
            for (s32 i : queue) {
                static const s32 DX[4] = {0, 1, 0, -1}, DY[4] = {-1, 0, 1, 0};
                for (u32 d = 0; d < 4; d++) {
                    const s32 nx = i % w + DX[d], ny = i / w + DY[d];
                    if (!StreetGround(nx, ny) || from[static_cast<size_t>(ny * w + nx)] != -2)
                        continue;
                    from[static_cast<size_t>(ny * w + nx)] = i;
                    next.push_back(ny * w + nx);
                }
            }
            queue.swap(next);
        }
        return from;
    }
    static bool Reached(const std::vector<s32> &ways, size_t index) { return ways[index] != -2; }
    // Whether Ways reached (x, y).
    bool Reached(const std::vector<s32> &ways, s32 x, s32 y) const {
        return map->CheckValidLongPosition(x, y) && Reached(ways, Index(x, y));
    }
    // The street tiles of a way to a reached (x, y) from the town's streets, in order, the
    // street it leaves left out (none when (x, y) is a street of the town).
    std::vector<std::pair<u8, u8>> WayTo(const std::vector<s32> &ways, s32 x, s32 y) const {
        std::vector<std::pair<u8, u8>> way;
        if (!Reached(ways, x, y))
            return way;
        for (s32 i = static_cast<s32>(Index(x, y)); ways[static_cast<size_t>(i)] >= 0;
             i = ways[static_cast<size_t>(i)])
            way.insert(way.begin(), {static_cast<u8>(i % map->width), static_cast<u8>(i / map->width)});
        return way;
    }

  private:
    const L_MAP *map;
    std::vector<u8> tiles;
    size_t Index(s32 x, s32 y) const { return static_cast<size_t>(y) * map->width + static_cast<size_t>(x); }
    // f(x, y, BODY, DOOR or FOOTPRINT) for every cell of the house's footprint.
    template <typename F> void ForCells(u8 type, s32 x, s32 y, F f) const {
        const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[type];
        s32 ex, ey, doorX, doorY;
        d.GetEntrancePosition(x, y, ex, ey);
        d.GetDoorPosition(x, y, doorX, doorY);
        for (u32 row = 0; row < 10; row++)
            for (u32 col = 0; col < 10; col++) {
                const u8 flags = d.Footprint[row][col];
                if (!flags)
                    continue;
                s32 tx, ty;
                d.GetCellPosition(ex, ey, col, row, tx, ty);
                f(tx, ty,
                  (flags & L_HOUSE_DESCRIPTION_STRUCT::CELL_BUILDING) ? BODY
                  : tx == doorX && ty == doorY                        ? DOOR
                                                                      : FOOTPRINT);
            }
    }
};

// The houses that work the land around them, and what their workers look for there.
struct LandWork {
    u8 type;
    eL_MAPCHECK_SEARCH search;
};
const LandWork LAND_WORK[] = {{WOODCUTTER, L_MAPCHECK_SEARCH_TREE}, {QUARRY, L_MAPCHECK_SEARCH_CRUSHER}};
const LandWork *LandWorkOf(u8 type) {
    for (const LandWork &w : LAND_WORK)
        if (w.type == type)
            return &w;
    return nullptr;
}

// How far from the town's streets a house that works the land may stand, in street tiles.
const s32 LAND_REACH = 30;
// A house that works the land stands where its worker finds its work, on the site nearest the
// town's streets, and a street joins its door to them. false when there is none in reach.
bool PlaceByTheLand(const SiteCheck &check, TownGround &ground, MkMissionTown &town, u8 player,
                    const LandWork &work) {
    const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[work.type];
    // Sites by the length of the street to their door, nearest first (then north to south,
    // west to east).
    struct Site {
        size_t length;
        s32 y, x;
        bool operator<(const Site &o) const {
            return length != o.length ? length < o.length : y != o.y ? y < o.y : x < o.x;
        }
    };
    std::vector<Site> sites;
    const std::vector<s32> ways = ground.Ways(LAND_REACH);
    const s32 sx = town.start.x, sy = town.start.y;
    for (s32 y = sy - LAND_REACH; y <= sy + LAND_REACH; y++)
        for (s32 x = sx - LAND_REACH; x <= sx + LAND_REACH; x++) {
            s32 doorX, doorY;
            d.GetDoorPosition(x, y, doorX, doorY);
            if (ground.Reached(ways, doorX, doorY) && ground.HouseFits(work.type, x, y) &&
                check.Fits(work.type, x, y, player) && check.WorkInReach(work.search, doorX, doorY, player))
                sites.push_back({ground.WayTo(ways, doorX, doorY).size(), y, x});
        }
    std::sort(sites.begin(), sites.end());
    for (const Site &site : sites) {
        // The way found before the house stood may cross its body.
        TownGround with = ground;
        with.MarkHouse(work.type, site.x, site.y);
        s32 doorX, doorY;
        d.GetDoorPosition(site.x, site.y, doorX, doorY);
        const std::vector<s32> around = with.Ways(LAND_REACH);
        if (!with.Reached(around, doorX, doorY))
            continue;
        const std::vector<std::pair<u8, u8>> way = with.WayTo(around, doorX, doorY);
        town.houses.push_back({work.type, static_cast<u8>(site.x), static_cast<u8>(site.y), true});
        ground = with;
        for (const auto &t : way) {
            town.streets.push_back(t);
            ground.Mark(t.first, t.second, TownGround::STREET);
        }
        return true;
    }
    return false;
}

// A town round its start: the storehouse, row A north of the first road, row B between the
// roads; the houses that work the land stand apart where their work is, each joined to the
// roads by a street of its own. A house whose site the check refuses is left out.
MkMissionTown LayOut(const SiteCheck &check, u8 position, u8 player, bool computer, const MkMapStart &start,
                     const std::vector<u8> &rowA, const std::vector<u8> &rowB) {
    MkMissionTown town;
    town.position = position;
    town.computer = computer;
    town.start = start;
    const s32 ox = start.x - 8, oy = start.y - 2;
    TownGround ground(check.Map());
    // The ground north and south of the rows where the mission's soldiers stand.
    for (s32 x = start.x - 9; x <= start.x + 9; x++)
        for (s32 dy = 0; dy < 5; dy++) {
            ground.Mark(x, start.y - 9 + dy, TownGround::SOLDIERS);
            ground.Mark(x, start.y + 7 + dy, TownGround::SOLDIERS);
        }
    auto place = [&](u8 t, s32 x, s32 y) {
        if (!check.Fits(t, x, y, player))
            return;
        town.houses.push_back({t, static_cast<u8>(x), static_cast<u8>(y), false});
        ground.MarkHouse(t, x, y);
    };
    place(STOREHOUSE, ox, oy);
    std::vector<u8> apart;
    auto row = [&](const std::vector<u8> &types, s32 left, s32 y) {
        for (u8 t : types) {
            if (LandWorkOf(t)) {
                apart.push_back(t);
                continue;
            }
            const MkHouseSpec &s = MkHouses_Spec(t);
            if (left + s.width - 1 > ox + EAST)
                break;
            place(t, left + s.entranceColumn, y);
            left += s.width + 2;
        }
    };
    row(rowA, ox + 6, oy);
    row(rowB, ox, oy + ROW_B);
    auto street = [&](s32 x, s32 y) {
        town.streets.push_back({static_cast<u8>(x), static_cast<u8>(y)});
        ground.Mark(x, y, TownGround::STREET);
    };
    for (s32 x = ox - 2; x <= ox + EAST; x++) {
        street(x, oy + 1);
        street(x, oy + ROW_B + 1);
    }
    for (s32 y = oy + 2; y <= oy + ROW_B; y++)
        street(ox - 2, y);
    for (u8 t : apart)
        PlaceByTheLand(check, ground, town, player, *LandWorkOf(t));
    // One worker for every house that needs one, so the houses start working.
    std::vector<std::pair<u8, u16>> workers;
    for (const MkMissionHouse &h : town.houses) {
        const u8 worker = L_HOUSE_DESCRIPTION[h.type].WorkerType;
        if (worker == 255 || h.type == BARRACKS)
            continue;
        bool counted = false;
        for (auto &w : workers)
            if (w.first == worker) {
                w.second++;
                counted = true;
            }
        if (!counted)
            workers.push_back({worker, 1});
    }
    town.units = workers;
    return town;
}

// A soldier group on the town ground south of the second road.
MkMissionGroup GroupBelow(const MkMapStart &start, u8 type, s32 dx, u8 count) {
    return {type, static_cast<u8>(start.x + dx), static_cast<u8>(start.y + ROW_B + 2), 4, 3, count};
}

// A soldier group on the town ground north of the storehouse's row, facing north.
MkMissionGroup GroupFacingNorth(const MkMapStart &start, u8 type, s32 dx, u8 count) {
    return {type, static_cast<u8>(start.x + dx), static_cast<u8>(start.y - 8), 0, 3, count};
}

// A soldier group at the southern edge of the town ground, out of the way of the streets and
// houses that a computer player builds round its start (soldiers standing in a street turn
// it into a queue, and a grown town's serfs then lock each other in).
MkMissionGroup GroupAtEdge(const MkMapStart &start, u8 type, s32 dx, u8 count) {
    return {type, static_cast<u8>(start.x + dx), static_cast<u8>(start.y + 17), 4, 3, count};
}

// The units a town starts with beside the workers of its houses: serfs, builders, and the two
// miners and the smelter of its gold chain, who wait until their houses stand. Every unit a
// town adds later is trained at its school for gold; a town that spent its gold before its
// gold mine had a miner could never train one again.
void AddStartingUnits(MkMissionTown &town, u16 serfs, u16 builders) {
    town.units.insert(town.units.begin(), {{SERF, serfs}, {BUILDER, builders}, {MINER, 2}, {SMELTER, 1}});
}

class Script {
  public:
    std::ostringstream out;
    void Line(const std::string &text) { out << text << "\n"; }
    template <typename... A> void Key(const char *keyword, A... args) {
        out << "!" << keyword;
        ((out << " " << +args), ...);
        out << "\n";
    }
};

// The script lines of one town (the current player is set by the caller).
void WriteTown(Script &s, const MkMissionTown &town, bool network) {
    const MkMapStart &st = town.start;
    if (town.computer) {
        s.Key("SET_AI_PLAYER");
        s.Key("SET_AI_START_POSITION", st.x, st.y);
    } else {
        // A network map's seats are taken by the lobby; a mission's human player joins here.
        if (!network)
            s.Key("ENABLE_PLAYER", town.position);
        s.Key("CLEAR_UP", st.x, st.y, 16);
    }
    for (const MkMissionHouse &h : town.houses) {
        // A house apart may stand beyond the ground the player has seen, where no house
        // takes its site.
        if (h.apart && !town.computer)
            s.Key("CLEAR_UP", h.x, h.y, 6);
        if (h.type == STOREHOUSE)
            s.Key("SET_STOCK", h.x, h.y);
        else
            s.Key("SET_HOUSE", h.type, h.x, h.y);
    }
    for (const auto &t : town.streets)
        s.Key("SET_STREET", t.first, t.second);
    for (const auto &w : town.wares)
        s.Key("ADD_WARE", w.first, w.second);
    for (const auto &w : town.weapons)
        s.Key("ADD_WEAPON", w.first, w.second);
    if (network && !town.moreWares.empty()) {
        s.Line("!IF MEDIUM_WARES");
        for (const auto &w : town.moreWares)
            s.Key("ADD_WARE", w.first, w.second);
        s.Line("!ENDIF");
        s.Line("!IF MANY_WARES");
        for (const auto &w : town.moreWares)
            s.Key("ADD_WARE", w.first, w.second);
        s.Line("!ENDIF");
    }
    for (const auto &u : town.units)
        for (u16 i = 0; i < u.second; i++)
            s.Key("SET_UNIT_BY_STOCK", u.first);
    for (const MkMissionGroup &g : town.groups) {
        s.Key("SET_GROUP", g.type, g.x, g.y, g.direction, g.perLine, g.count);
        s.Key("SET_GROUP_FOOD");
    }
    if (!town.computer)
        s.Key("CENTER_SCREEN", st.x, st.y);
}

// A computer player that builds and trains; with a war tick, one that trains recruits for its
// barracks from that tick on and then attacks whenever its troops are ready.
void WriteCharacter(Script &s, u8 constructors, u8 recruits, u32 warTick) {
    s.Line("!SET_AI_CHARACTER CONSTRUCTORS " + std::to_string(constructors));
    s.Line("!SET_AI_CHARACTER RECRUTS " + std::to_string(recruits));
    // A serf for every finished house: more crowd the streets round the storehouse.
    s.Line("!SET_AI_CHARACTER WORKER_FACTOR 10");
    // Every group holds a place at the town's edge, out of its streets.
    s.Line("!SET_AI_CHARACTER TOWN_DEFENSE 100");
    // A threat is answered by up to twice its soldiers.
    s.Line("!SET_AI_CHARACTER ATTACK_FACTOR 200");
    s.Line("!SET_AI_CHARACTER TROUP_PARAM 0 6 3");
    s.Line("!SET_AI_CHARACTER TROUP_PARAM 1 6 3");
    s.Line("!SET_AI_CHARACTER RECRUT_COUNT " + std::to_string(warTick));
    if (warTick == 0)
        return;
    // Again and again (a plan of type 2 waits for its troops, not for its tick): two groups of
    // foot soldiers (class 0, the militia and axe fighters a barracks trains first) of at
    // least ten men in all go for the nearest enemy's nearest house. (A plan counts groups
    // per class: one wanting six groups of one class and three of another never found them.)
    s.Line("!SET_AI_ATTACK TYPE 2");
    s.Line("!SET_AI_ATTACK COUNTER " + std::to_string(warTick));
    s.Line("!SET_AI_ATTACK TARGET 1");
    s.Line("!SET_AI_ATTACK TOTAL_AMOUNT 10");
    s.Line("!SET_AI_ATTACK TROUP_AMOUNT 0 2");
    s.Line("!COPY_AI_ATTACK 0");
}

// Fish and ducks in the lakes, deer in the groves, where the ground is theirs. With a share
// (seat, seats) only every seats-th lake and grove from the seat's on: a network map lets
// each seat that is taken bring the animals of its part.
void WriteAnimals(Script &s, const MkMapDesign &design, const L_MAP &map, u32 seat = 0, u32 seats = 1) {
    auto water = [&](s32 x, s32 y) {
        if (!map.CheckValidLongPosition(x, y))
            return false;
        const u8 p = map.GetMapPos(x, y)->Pattern;
        return p >= 44 && p <= 51;
    };
    auto walkable = [&](s32 x, s32 y) {
        return map.CheckValidLongPosition(x, y) && (map.GetMapPos(x, y)->Flags & 1);
    };
    for (size_t i = seat; i < design.lakes.size(); i += seats) {
        const MkMapCircle &l = design.lakes[i];
        if (water(l.x, l.y))
            s.Key("SET_UNIT", FISH, l.x, l.y);
        if (water(l.x + 2, l.y + 1))
            s.Key("SET_UNIT", FISH, l.x + 2, l.y + 1);
        if (water(l.x - 2, l.y))
            s.Key("SET_UNIT", DUCK, l.x - 2, l.y);
    }
    for (size_t i = seat; i < design.groves.size(); i += seats) {
        const MkMapCircle &g = design.groves[i];
        for (s32 d = 0; d <= 3; d++)
            if (walkable(g.x + d, g.y)) {
                s.Key("SET_UNIT", DEER, g.x + d, g.y);
                break;
            }
    }
}

// Enough food for every unit's first meals and gold for the first workers, until the town's
// own food chain and gold mine run (the computer towns' from about tick 30,000). A laid-out
// town that a computer player takes over reaches its mines only between ticks 50,000 and
// 70,000: its gold must last until then, or a miner lost meanwhile is never replaced.
const std::vector<std::pair<u8, u16>> TOWN_WARES = {{LOGS, 20}, {STONE, 40}, {BOARDS, 40},   {GOLD, 150},
                                                    {WINE, 40}, {BREAD, 60}, {SAUSAGES, 40}, {GRAIN, 10}};
const std::vector<std::pair<u8, u16>> BUILDER_WARES = {{LOGS, 20}, {STONE, 60}, {BOARDS, 60},  {GOLD, 40},
                                                       {WINE, 50}, {BREAD, 60}, {SAUSAGES, 50}};

// A town the computer runs: a storehouse alone (no street), with the wares, constructors and
// serfs to build the town itself, and six axe fighters.
MkMissionTown ComputerTown(const SiteCheck &check, u8 player, const MkMapStart &start) {
    MkMissionTown town = LayOut(check, player, player, true, start, {}, {});
    town.streets.clear();
    town.wares = BUILDER_WARES;
    AddStartingUnits(town, 26, 8);
    town.groups = {GroupAtEdge(start, AXE_FIGHTER, 0, 6)};
    return town;
}

// Of a laid-out town's streets only those of the first road up to the easternmost door of its
// first row: the street that joins the storehouse's door to the doors beside it.
std::vector<std::pair<u8, u8>> StreetsBetweenDoors(const MkMissionTown &town) {
    s32 east = -1;
    for (const MkMissionHouse &h : town.houses)
        if (h.y == town.houses[0].y)
            east = std::max(east, static_cast<s32>(h.x));
    std::vector<std::pair<u8, u8>> streets;
    for (const auto &t : town.streets)
        if (t.second == town.houses[0].y + 1 && t.first <= east)
            streets.push_back(t);
    return streets;
}

// A lord's town that the computer runs and that makes war: the storehouse with a barracks
// beside it on a street (the house a computer player builds last, after its whole economy,
// comes with the town, so that its first soldiers march before tick 100,000).
MkMissionTown WarlordTown(const SiteCheck &check, u8 player, const MkMapStart &start) {
    MkMissionTown town = LayOut(check, player, player, true, start, {BARRACKS}, {});
    town.streets = StreetsBetweenDoors(town);
    town.wares = BUILDER_WARES;
    AddStartingUnits(town, 26, 8);
    town.groups = {GroupAtEdge(start, AXE_FIGHTER, 0, 6)};
    // Axes for the first militia, until the lord's own bowyer makes them.
    town.weapons = {{AXE, 12}};
    return town;
}

// A single-player script's map, player count and the player at the screen (player 0).
void WriteHeader(Script &s, const MkMission &m) {
    s.Line(std::string("!SET_MAP ") + MkMaps_Name(m.map));
    s.Key("SET_MAX_PLAYER", m.players);
    s.Key("SET_HUMAN_PLAYER", 0);
}

MkMission Demo() {
    MkMission m;
    m.name = "data\\mission\\mission0.dat";
    m.map = MK_MAP_DEMO;
    m.network = false;
    m.players = 3;
    const MkMapDesign &design = MkMaps_Design(m.map);
    SiteCheck check(design);
    // A barracks with arms for ten axe fighters: the lords attack from about tick 40,000.
    MkMissionTown human = LayOut(check, 0, 0, false, design.starts[0], {SCHOOL, INN, BARRACKS},
                                 {WOODCUTTER, QUARRY, SAWMILL, FARM, MILL});
    human.wares = TOWN_WARES;
    AddStartingUnits(human, 10, 3);
    human.groups = {GroupBelow(design.starts[0], MILITIA, 0, 6)};
    human.weapons = {{AXE, 10}, {WOODEN_SHIELD, 10}, {LEATHER_ARMOUR, 10}};
    m.towns.push_back(human);
    // The rivals start from a storehouse and a barracks and build their towns themselves.
    for (u8 p = 1; p <= 2; p++)
        m.towns.push_back(WarlordTown(check, p, design.starts[p]));

    Script s;
    s.Line("Mission 0: three towns round the lake. The player holds the north-west, the Red");
    s.Line("Lord the north-east and the Grey Lord the south.");
    WriteHeader(s, m);
    for (const MkMissionTown &t : m.towns) {
        s.Key("SET_CURR_PLAYER", t.position);
        WriteTown(s, t, false);
        if (t.computer) {
            // The two lords are allies against the player.
            s.Key("SET_ALLIANCE", 3 - t.position, 1);
            WriteCharacter(s, 4, 6, 30000 + 6000 * t.position);
        }
    }
    s.Key("SET_CURR_PLAYER", 0);
    WriteAnimals(s, design, check.Map());
    s.Line("Won when both rival towns have fallen, lost with the own town; the tutorial helps.");
    s.Key("ADD_GOAL", 3, 1, TEXT_RED_TOWN_FALLEN, 1);
    s.Key("ADD_GOAL", 3, 1, TEXT_GREY_TOWN_FALLEN, 2);
    s.Key("ADD_LOST_GOAL", 3, 0, TEXT_OWN_TOWN_FALLEN, 0);
    s.Key("ADD_GOAL", 1, 0, 0);
    m.script = s.out.str();
    return m;
}

MkMission NewSettlement() {
    MkMission m;
    m.name = "data\\mission\\mission1.dat";
    m.map = MK_MAP_FIRST;
    m.network = false;
    m.players = 2;
    const MkMapDesign &design = MkMaps_Design(m.map);
    SiteCheck check(design);
    // The settlers bring an inn: their food lasts until the farm, the mill and the bakery they
    // are to build feed it.
    MkMissionTown human =
        LayOut(check, 0, 0, false, design.starts[0], {SCHOOL, INN}, {WOODCUTTER, QUARRY, SAWMILL});
    human.wares = TOWN_WARES;
    AddStartingUnits(human, 10, 3);
    m.towns.push_back(human);
    MkMissionTown neighbour = LayOut(check, 1, 1, true, design.starts[1], {SCHOOL}, {WOODCUTTER, QUARRY});
    neighbour.wares = BUILDER_WARES;
    AddStartingUnits(neighbour, 8, 3);
    m.towns.push_back(neighbour);

    Script s;
    s.Line("Mission 1: the new settlement. A friendly neighbour settles the south-east.");
    WriteHeader(s, m);
    for (const MkMissionTown &t : m.towns) {
        s.Key("SET_CURR_PLAYER", t.position);
        s.Key("SET_ALLIANCE", 1 - t.position, 1);
        WriteTown(s, t, false);
        if (t.computer) {
            WriteCharacter(s, 3, 0, 0);
            s.Key("SET_AI_DEFENSE", t.start.x, t.start.y + 8, 4, 0, 12, 1);
        }
    }
    s.Key("SET_CURR_PLAYER", 0);
    WriteAnimals(s, design, check.Map());
    s.Line("The food chain for the inn before winter: a farm, a mill and a bakery.");
    s.Key("ADD_GOAL", 0, 1, 0, FARM, 1);
    s.Key("ADD_GOAL", 0, 1, 0, MILL, 1);
    s.Key("ADD_GOAL", 0, 1, 0, BAKERY, 1);
    s.Key("ADD_LOST_GOAL", 2, 0, TEXT_WINTER, 120000);
    m.script = s.out.str();
    return m;
}

MkMission ForestRoad() {
    MkMission m;
    m.name = "data\\mission\\mission2.dat";
    m.map = MK_MAP_FOREST_ROAD;
    m.network = false;
    m.players = 2;
    const MkMapDesign &design = MkMaps_Design(m.map);
    SiteCheck check(design);
    MkMissionTown human =
        LayOut(check, 0, 0, false, design.starts[0], {SCHOOL, INN, BARRACKS}, {WOODCUTTER, QUARRY, SAWMILL});
    human.wares = TOWN_WARES;
    human.wares.push_back({IRON, 10});
    AddStartingUnits(human, 10, 3);
    // The town's soldiers stand north of it, facing the forest the bandits come from.
    human.groups = {GroupFacingNorth(design.starts[0], SWORDSMAN, -4, 6),
                    GroupFacingNorth(design.starts[0], BOWMAN, 4, 3)};
    m.towns.push_back(human);
    // The bandits build nothing: a camp in the forest, a storehouse of plunder and food with an
    // inn for its serfs, who bring the soldiers their food; two bands that attack first and two
    // that follow.
    MkMissionTown bandits = LayOut(check, 1, 1, true, design.starts[1], {INN}, {});
    bandits.streets = StreetsBetweenDoors(bandits);
    bandits.wares = {{BREAD, 100}, {SAUSAGES, 60}, {WINE, 60}};
    bandits.units = {{SERF, 8}};
    bandits.groups = {
        GroupBelow(design.starts[1], AXE_FIGHTER, -4, 9), GroupBelow(design.starts[1], MILITIA, 4, 9),
        GroupBelow(design.starts[1], AXE_FIGHTER, -12, 9), GroupBelow(design.starts[1], MILITIA, 12, 9)};
    m.towns.push_back(bandits);

    Script s;
    s.Line("Mission 2: the forest road. Bandits camp in the great forest to the north.");
    WriteHeader(s, m);
    s.Key("SET_CURR_PLAYER", 0);
    WriteTown(s, human, false);
    // Arms for ten axe fighters, for the recruits the school trains.
    s.Key("ADD_WEAPON", AXE, 10);
    s.Key("ADD_WEAPON", WOODEN_SHIELD, 10);
    s.Key("ADD_WEAPON", LEATHER_ARMOUR, 10);
    s.Key("SET_CURR_PLAYER", 1);
    WriteTown(s, bandits, false);
    s.Key("SET_AI_NO_BUILD");
    // At tick 12000 two bands come for the town's storehouse...
    s.Line("!SET_AI_ATTACK TYPE 1");
    s.Line("!SET_AI_ATTACK COUNTER 12000");
    s.Line("!SET_AI_ATTACK TARGET 3");
    s.Key("SET_AI_ATTACK POSITION", human.houses[0].x, human.houses[0].y);
    s.Line("!SET_AI_ATTACK TOTAL_AMOUNT 18");
    s.Line("!SET_AI_ATTACK TROUP_AMOUNT 0 2");
    s.Key("COPY_AI_ATTACK", 0);
    // ... and at tick 40000 the others with whoever came back, eighteen men, for the town's
    // houses (the plan counts the first groups of a class it wants: all four, or the two
    // worn bands alone would never make eighteen).
    s.Line("!SET_AI_ATTACK COUNTER 40000");
    s.Line("!SET_AI_ATTACK TARGET 1");
    s.Line("!SET_AI_ATTACK TROUP_AMOUNT 0 4");
    s.Key("COPY_AI_ATTACK", 1);
    s.Key("ADD_ATTACK_MAIN_POS", 0, design.starts[0].x, design.starts[0].y - 20);
    s.Key("ADD_ATTACK_SUB_POS", 0, 0, design.starts[0].x, design.starts[0].y - 10);
    s.Key("SET_CURR_PLAYER", 0);
    WriteAnimals(s, design, check.Map());
    s.Line("Won when the bandit army is beaten, lost with the own town.");
    s.Key("ADD_GOAL", 4, 1, TEXT_BANDITS_BEATEN, 1);
    s.Key("ADD_LOST_GOAL", 3, 0, TEXT_OWN_TOWN_FALLEN, 0);
    m.script = s.out.str();
    return m;
}

// Four lords on the Twin Valleys of network map 0, each run by the computer, in the four
// corner towns: a game the computer plays on its own, to be watched (the headless runner
// plays it). Not part of the campaign, whose missions the menu numbers up to 20.
MkMission FourLords() {
    MkMission m;
    m.name = "data\\mission\\mission90.dat";
    m.map = MK_MAP_TWIN_VALLEYS;
    m.network = false;
    m.players = 4;
    const MkMapDesign &design = MkMaps_Design(m.map);
    SiteCheck check(design);
    const u8 corners[4] = {0, 2, 3, 5};
    for (u8 p = 0; p < m.players; p++)
        m.towns.push_back(ComputerTown(check, p, design.starts[corners[p]]));

    Script s;
    s.Line("Mission 90: four lords in the corners of the Twin Valleys, every town run by the");
    s.Line("computer.");
    WriteHeader(s, m);
    for (const MkMissionTown &t : m.towns) {
        s.Key("SET_CURR_PLAYER", t.position);
        WriteTown(s, t, false);
        WriteCharacter(s, 4, 6, 0);
    }
    s.Key("SET_CURR_PLAYER", 0);
    s.Key("CENTER_SCREEN", m.towns[0].start.x, m.towns[0].start.y);
    WriteAnimals(s, design, check.Map());
    s.Line("Seen from the first lord: won when the three other towns have fallen, lost with the own.");
    for (u8 p = 1; p < m.players; p++)
        s.Key("ADD_GOAL", 3, 1, TEXT_RIVAL_TOWN_FALLEN, p);
    s.Key("ADD_LOST_GOAL", 3, 0, TEXT_OWN_TOWN_FALLEN, 0);
    m.script = s.out.str();
    return m;
}

// A network map: seats by position, wares by the lobby's option.
MkMission Network(const char *name, MkMapId id, const char *about) {
    MkMission m;
    m.name = name;
    m.map = id;
    m.network = true;
    const MkMapDesign &design = MkMaps_Design(id);
    m.players = static_cast<u8>(design.starts.size());
    SiteCheck check(design);
    Script s;
    s.Line(about);
    s.Line(std::string("!SET_MAP ") + MkMaps_Name(m.map));
    s.Key("SET_MULTIPLAYER");
    s.Key("SET_MAX_PLAYER", m.players);
    s.Key("DISTRIBUTE_MULTIPLAYER_POSITIONS");
    for (u8 p = 0; p < m.players; p++) {
        MkMissionTown town =
            LayOut(check, p, p, false, design.starts[p], {SCHOOL, INN}, {WOODCUTTER, QUARRY});
        town.wares = BUILDER_WARES;
        town.moreWares = {{BOARDS, 30}, {STONE, 30}, {BREAD, 10}};
        AddStartingUnits(town, 8, 3);
        town.groups = {GroupBelow(design.starts[p], MILITIA, 0, 6)};
        s.Key("SET_CURR_PLAYER", p);
        s.Line("!IF VALID_PLAYER");
        WriteTown(s, town, true);
        WriteAnimals(s, design, check.Map(), p, m.players);
        s.Line("!ENDIF");
        m.towns.push_back(town);
    }
    m.script = s.out.str();
    return m;
}

// ---- The campaign's missions 3 to 20 ----
// Each is a variation of a kit map: who starts where, what the player's town brings, which
// towns the computer runs and what wins. Every mission asks the player to act: a house the
// town does not build by itself, or a rival's town or camp taken; doing nothing loses it
// (the time runs out, or the rivals' attacks take the town) or leaves it undecided.

// The player's town: settlers (school and inn, the wood and stone houses) or a garrison (a
// barracks with arms, and a farm and a mill beside them).
enum CampaignTownKind : u8 { SETTLERS, GARRISON };
// The others: a neighbour who builds and never makes war (the ally of every player), a lord
// who builds and attacks from his war tick on, or raiders who build nothing and attack twice
// from a camp with food.
enum CampaignRole : u8 { NEIGHBOUR, WARLORD, RAIDERS };

struct CampaignRival {
    CampaignRole role;
    u8 start;    // the map's start
    u32 warTick; // a lord's war tick; the raiders' first attack (the second 28,000 ticks later)
    u8 bands;    // the raiders' soldier groups of nine (2 or 4)
};

struct CampaignGroup {
    u8 type;
    s32 dx;
    u8 count;
};

struct CampaignGoal {
    u8 type; // 0 a house count of the player, 2 a time, 3 a town fallen, 4 an army gone
    bool mustDo, defeat;
    u16 text;
    u32 a, b; // house type and count; tick; player
};

struct CampaignMission {
    u32 number;
    MkMapId map;
    const char *about; // the script's first line
    u8 start;          // the player's start
    CampaignTownKind kind;
    std::vector<CampaignGroup> groups; // the player's soldiers; facing north when the rivals come from there
    bool facingNorth;
    std::vector<std::pair<u8, u16>> moreWares;
    std::vector<CampaignRival> rivals; // players 1, 2, ... in order
    std::vector<CampaignGoal> goals;
};

CampaignGoal Build(u8 house, u32 count) { return {0, true, false, 0, house, count}; }
CampaignGoal TimeUp(u32 tick) { return {2, false, true, TEXT_TIME_UP, tick, 0}; }
CampaignGoal Fallen(u8 player, u16 text) { return {3, true, false, text, player, 0}; }
CampaignGoal Beaten(u8 player) { return {4, true, false, TEXT_RAIDERS_BEATEN, player, 0}; }
const CampaignGoal OWN_TOWN_FALLEN = {3, false, true, TEXT_OWN_TOWN_FALLEN, 0, 0};
// The lords by their player number.
u16 LordFallen(u8 player) {
    return player == 1 ? TEXT_RED_TOWN_FALLEN : player == 2 ? TEXT_GREY_TOWN_FALLEN : TEXT_BLACK_TOWN_FALLEN;
}

const std::vector<CampaignMission> &CampaignMissions() {
    const CampaignGoal ownTown = OWN_TOWN_FALLEN;
    static const std::vector<CampaignMission> missions = {
        {3,
         MK_MAP_FIRST,
         "Mission 3: stone and ore, at the eastern end of the first valley.",
         1,
         SETTLERS,
         {},
         false,
         {{IRON, 10}},
         {{NEIGHBOUR, 0, 0, 0}},
         {Build(COAL_MINE, 1), Build(IRON_MINE, 1), Build(IRON_SMELTER, 1), TimeUp(120000)}},
        {4,
         MK_MAP_TWIN_VALLEYS,
         "Mission 4: the river crossing. The Red Lord holds the east bank.",
         1,
         GARRISON,
         {{MILITIA, 0, 6}, {BOWMAN, 6, 3}},
         false,
         {},
         {{WARLORD, 3, 30000, 0}},
         {Fallen(1, LordFallen(1)), ownTown}},
        {5,
         MK_MAP_DEMO,
         "Mission 5: the market town in the south, between two friendly towns.",
         2,
         SETTLERS,
         {},
         false,
         {{GRAIN, 20}},
         {{NEIGHBOUR, 0, 0, 0}, {NEIGHBOUR, 1, 0, 0}},
         {Build(PIG_FARM, 1), Build(BUTCHER, 1), Build(WINERY, 1), Build(FARM, 1), TimeUp(150000)}},
        {6,
         MK_MAP_FOREST_ROAD,
         "Mission 6: the northern pass. Raiders hold the forest on the way north.",
         0,
         GARRISON,
         {{SWORDSMAN, -4, 6}, {BOWMAN, 4, 6}},
         true,
         {{IRON, 10}},
         {{RAIDERS, 1, 10000, 4}},
         {Fallen(1, TEXT_CAMP_FALLEN), Beaten(1), ownTown}},
        {7,
         MK_MAP_DUEL,
         "Mission 7: the old fort. The Red Lord has taken the eastern hill.",
         0,
         GARRISON,
         {{AXE_FIGHTER, 0, 6}},
         false,
         {},
         {{WARLORD, 1, 36000, 0}},
         {Fallen(1, LordFallen(1)), ownTown}},
        {8,
         MK_MAP_TWIN_VALLEYS,
         "Mission 8: the highlands of the north-west, with friends on both banks.",
         0,
         SETTLERS,
         {},
         false,
         {},
         {{NEIGHBOUR, 1, 0, 0}, {NEIGHBOUR, 3, 0, 0}},
         {Build(GOLD_MINE, 1), Build(GOLD_SMELTER, 1), Build(SCHOOL, 2), TimeUp(150000)}},
        {9,
         MK_MAP_DEMO,
         "Mission 9: the siege. Two lords close in on the north-eastern town.",
         1,
         GARRISON,
         {{MILITIA, -4, 6}, {AXE_FIGHTER, 4, 6}},
         false,
         {},
         {{WARLORD, 0, 24000, 0}, {WARLORD, 2, 28000, 0}},
         {Fallen(1, LordFallen(1)), Fallen(2, LordFallen(2)), ownTown}},
        {10,
         MK_MAP_FIRST,
         "Mission 10: the counter-strike down the first valley.",
         0,
         GARRISON,
         {{AXE_FIGHTER, -4, 6}, {BOWMAN, 4, 3}},
         false,
         {},
         {{WARLORD, 1, 30000, 0}},
         {Fallen(1, LordFallen(1)), ownTown}},
        {11,
         MK_MAP_DEMO,
         "Mission 11: the armoury by the lake, with a friendly town in the south.",
         0,
         SETTLERS,
         {},
         false,
         {{IRON, 20}},
         {{NEIGHBOUR, 2, 0, 0}},
         {Build(BARRACKS, 1), Build(WEAPONSMITH, 1), Build(ARMOURER, 1), Build(BOWYER, 1), TimeUp(150000)}},
        {12,
         MK_MAP_TWIN_VALLEYS,
         "Mission 12: the southern hills, held by two lords across the river.",
         2,
         GARRISON,
         {{SWORDSMAN, -4, 6}, {BOWMAN, 4, 6}},
         false,
         {{IRON, 10}},
         {{WARLORD, 5, 30000, 0}, {WARLORD, 3, 36000, 0}},
         {Fallen(1, LordFallen(1)), Fallen(2, LordFallen(2)), ownTown}},
        {13,
         MK_MAP_DUEL,
         "Mission 13: the marshes. Raiders camp in the west.",
         1,
         GARRISON,
         {{AXE_FIGHTER, -4, 6}, {BOWMAN, 4, 6}},
         false,
         {},
         {{RAIDERS, 0, 12000, 4}},
         {Fallen(1, TEXT_CAMP_FALLEN), Beaten(1), ownTown}},
        {14,
         MK_MAP_TWIN_VALLEYS,
         "Mission 14: the eastern march, with a friend in the south-east.",
         3,
         GARRISON,
         {{SWORDSMAN, -4, 6}, {AXE_FIGHTER, 4, 6}},
         false,
         {},
         {{NEIGHBOUR, 5, 0, 0}, {WARLORD, 0, 30000, 0}, {WARLORD, 1, 36000, 0}},
         {Fallen(2, LordFallen(2)), Fallen(3, LordFallen(3)), ownTown}},
        {15,
         MK_MAP_FIRST,
         "Mission 15: the iron valley, which the Red Lord wants too.",
         0,
         SETTLERS,
         {{MILITIA, 0, 6}},
         false,
         {{IRON, 10}},
         {{WARLORD, 1, 50000, 0}},
         {Build(IRON_MINE, 1), Build(IRON_SMELTER, 1), Build(WEAPONSMITH, 1), Fallen(1, LordFallen(1)),
          ownTown}},
        {16,
         MK_MAP_DEMO,
         "Mission 16: the frozen north-east before the winter.",
         1,
         SETTLERS,
         {},
         false,
         {{SAUSAGES, 20}},
         {{NEIGHBOUR, 0, 0, 0}, {NEIGHBOUR, 2, 0, 0}},
         {Build(PIG_FARM, 1), Build(TANNERY, 1), Build(ARMOURER, 1), Build(SCHOOL, 2), TimeUp(120000)}},
        {17,
         MK_MAP_FOREST_ROAD,
         "Mission 17: the great forest and the raiders' stronghold in it.",
         0,
         GARRISON,
         {{AXE_FIGHTER, -4, 6}, {BOWMAN, 4, 3}},
         true,
         {},
         {{RAIDERS, 1, 8000, 4}},
         {Fallen(1, TEXT_CAMP_FALLEN), Beaten(1), ownTown}},
        {18,
         MK_MAP_DUEL,
         "Mission 18: the high keep of the Red Lord in the west.",
         1,
         GARRISON,
         {{SWORDSMAN, -4, 6}, {BOWMAN, 4, 6}},
         false,
         {{IRON, 10}},
         {{WARLORD, 0, 24000, 0}},
         {Fallen(1, LordFallen(1)), ownTown}},
        {19,
         MK_MAP_TWIN_VALLEYS,
         "Mission 19: two enemies at once, a lord and his raiders.",
         1,
         GARRISON,
         {{SWORDSMAN, -4, 6}, {BOWMAN, 4, 6}},
         false,
         {{IRON, 10}},
         {{WARLORD, 3, 30000, 0}, {RAIDERS, 5, 14000, 2}},
         {Fallen(1, LordFallen(1)), Beaten(2), Fallen(2, TEXT_CAMP_FALLEN), ownTown}},
        {20,
         MK_MAP_TWIN_VALLEYS,
         "Mission 20: the crown of Tarvolk. Three lords hold the east bank.",
         1,
         GARRISON,
         {{SWORDSMAN, -6, 6}, {AXE_FIGHTER, 0, 6}, {BOWMAN, 6, 6}},
         false,
         {{IRON, 20}},
         {{WARLORD, 3, 30000, 0}, {WARLORD, 4, 36000, 0}, {WARLORD, 5, 42000, 0}},
         {Fallen(1, LordFallen(1)), Fallen(2, LordFallen(2)), Fallen(3, LordFallen(3)), ownTown}},
    };
    return missions;
}

// Whether two players of a campaign mission are allies: a neighbour is everybody's, the
// rivals of the player are each other's.
bool CampaignAllies(const CampaignMission &c, u8 p, u8 q) {
    if (p == q)
        return false;
    auto role = [&](u8 player) { return c.rivals[player - 1].role; };
    if ((p && role(p) == NEIGHBOUR) || (q && role(q) == NEIGHBOUR))
        return true;
    return p != 0 && q != 0;
}

// The raiders' camp: a storehouse of plunder and food with an inn for its serfs, who bring the
// soldiers their food, and its bands of nine, the first half of them to attack first.
MkMissionTown RaidersCamp(const SiteCheck &check, u8 player, const MkMapStart &start, u8 bands) {
    MkMissionTown camp = LayOut(check, player, player, true, start, {INN}, {});
    camp.streets = StreetsBetweenDoors(camp);
    camp.wares = {{BREAD, 100}, {SAUSAGES, 60}, {WINE, 60}};
    camp.units = {{SERF, 8}};
    const s32 dx[4] = {-4, 4, -12, 12};
    for (u8 b = 0; b < bands && b < 4; b++)
        camp.groups.push_back(GroupBelow(start, b % 2 ? MILITIA : AXE_FIGHTER, dx[b], 9));
    return camp;
}

// The raiders attack the nearest of the player's houses twice: with half their bands at the
// first tick, with all that are left 28,000 ticks later.
void WriteRaiders(Script &s, u32 firstTick, u8 bands) {
    s.Key("SET_AI_NO_BUILD");
    s.Line("!SET_AI_ATTACK TYPE 1");
    s.Line("!SET_AI_ATTACK COUNTER " + std::to_string(firstTick));
    s.Line("!SET_AI_ATTACK TARGET 1");
    s.Line("!SET_AI_ATTACK TOTAL_AMOUNT " + std::to_string(9 * (bands / 2)));
    s.Line("!SET_AI_ATTACK TROUP_AMOUNT 0 " + std::to_string(bands / 2));
    s.Key("COPY_AI_ATTACK", 0);
    s.Line("!SET_AI_ATTACK COUNTER " + std::to_string(firstTick + 28000));
    s.Line("!SET_AI_ATTACK TROUP_AMOUNT 0 " + std::to_string(bands));
    s.Key("COPY_AI_ATTACK", 1);
}

MkMission Campaign(const CampaignMission &c) {
    MkMission m;
    m.name = "data\\mission\\mission" + std::to_string(c.number) + ".dat";
    m.map = c.map;
    m.network = false;
    m.players = static_cast<u8>(1 + c.rivals.size());
    const MkMapDesign &design = MkMaps_Design(m.map);
    SiteCheck check(design);
    const MkMapStart &home = design.starts[c.start];
    MkMissionTown human =
        c.kind == GARRISON ? LayOut(check, 0, 0, false, home, {SCHOOL, INN, BARRACKS},
                                    {WOODCUTTER, QUARRY, SAWMILL, FARM, MILL})
                           : LayOut(check, 0, 0, false, home, {SCHOOL, INN}, {WOODCUTTER, QUARRY, SAWMILL});
    human.wares = TOWN_WARES;
    human.wares.insert(human.wares.end(), c.moreWares.begin(), c.moreWares.end());
    AddStartingUnits(human, 10, 3);
    for (const CampaignGroup &g : c.groups)
        human.groups.push_back(c.facingNorth ? GroupFacingNorth(home, g.type, g.dx, g.count)
                                             : GroupBelow(home, g.type, g.dx, g.count));
    if (c.kind == GARRISON)
        human.weapons = {{AXE, 10}, {WOODEN_SHIELD, 10}, {LEATHER_ARMOUR, 10}};
    m.towns.push_back(human);
    for (u8 p = 1; p < m.players; p++) {
        const CampaignRival &r = c.rivals[p - 1];
        const MkMapStart &start = design.starts[r.start];
        if (r.role == WARLORD) {
            m.towns.push_back(WarlordTown(check, p, start));
        } else if (r.role == RAIDERS) {
            m.towns.push_back(RaidersCamp(check, p, start, r.bands));
        } else {
            MkMissionTown neighbour = LayOut(check, p, p, true, start, {SCHOOL}, {WOODCUTTER, QUARRY});
            neighbour.wares = BUILDER_WARES;
            AddStartingUnits(neighbour, 8, 3);
            m.towns.push_back(neighbour);
        }
    }

    Script s;
    s.Line(c.about);
    WriteHeader(s, m);
    for (const MkMissionTown &t : m.towns) {
        s.Key("SET_CURR_PLAYER", t.position);
        for (u8 q = 0; q < m.players; q++)
            if (CampaignAllies(c, t.position, q))
                s.Key("SET_ALLIANCE", q, 1);
        WriteTown(s, t, false);
        if (!t.computer)
            continue;
        const CampaignRival &r = c.rivals[t.position - 1];
        if (r.role == WARLORD) {
            WriteCharacter(s, 4, 6, r.warTick);
        } else if (r.role == RAIDERS) {
            WriteRaiders(s, r.warTick, r.bands);
        } else {
            WriteCharacter(s, 3, 0, 0);
            s.Key("SET_AI_DEFENSE", t.start.x, t.start.y + 8, 4, 0, 12, 1);
        }
    }
    s.Key("SET_CURR_PLAYER", 0);
    WriteAnimals(s, design, check.Map());
    for (const CampaignGoal &g : c.goals) {
        const char *key = g.defeat ? "ADD_LOST_GOAL" : "ADD_GOAL";
        const u32 mustDo = g.mustDo ? 1 : 0;
        if (g.type == 0)
            s.Key(key, 0, mustDo, 0, g.a, g.b);
        else
            s.Key(key, g.type, mustDo, g.text, g.a);
    }
    m.script = s.out.str();
    return m;
}

} // namespace

namespace {

// Each mission of the archive by its member name, made on demand.
struct MissionMaker {
    std::string name;
    std::function<MkMission()> make;
};

const std::vector<MissionMaker> &Makers() {
    static const std::vector<MissionMaker> makers = [] {
        std::vector<MissionMaker> list = {{"data\\mission\\mission0.dat", Demo},
                                          {"data\\mission\\mission1.dat", NewSettlement},
                                          {"data\\mission\\mission2.dat", ForestRoad}};
        for (const CampaignMission &c : CampaignMissions())
            list.push_back(
                {"data\\mission\\mission" + std::to_string(c.number) + ".dat", [&c] { return Campaign(c); }});
        list.push_back({"data\\mission\\mission90.dat", FourLords});
        list.push_back({"data\\mission\\mmission0.dat", [] {
                            return Network(
                                "data\\mission\\mmission0.dat", MK_MAP_TWIN_VALLEYS,
                                "Network map 0, Twin Valleys: six seats, three on each side of the river.");
                        }});
        list.push_back({"data\\mission\\mmission1.dat", [] {
                            return Network("data\\mission\\mmission1.dat", MK_MAP_DUEL,
                                           "Network map 1, The Duel: two seats.");
                        }});
        return list;
    }();
    return makers;
}

} // namespace

std::vector<MkMission> MkMissions_All() {
    MkDefines_FillTables();
    MkHouses_FillTables();
    std::vector<MkMission> missions;
    for (const MissionMaker &m : Makers())
        missions.push_back(m.make());
    return missions;
}

bool MkMissions_Make(const std::string &name, MkMission &mission) {
    MkDefines_FillTables();
    MkHouses_FillTables();
    for (const MissionMaker &m : Makers())
        if (m.name == name) {
            mission = m.make();
            return true;
        }
    return false;
}

std::vector<u32> MkMissions_Briefed() {
    std::vector<u32> briefed;
    for (u32 m = 1; m <= 20; m++)
        briefed.push_back(m);
    return briefed;
}

bool MkMissions_Write(const char *dataFolder) {
    const std::vector<MkMission> missions = MkMissions_All();
    std::vector<MkArchiveMember> members;
    for (const MkMission &m : missions) {
        MkArchiveMember script{m.name, std::vector<u8>(m.script.begin(), m.script.end())};
        L_MISSION_Scramble(script.bytes.data(), static_cast<u32>(script.bytes.size()));
        members.push_back(std::move(script));
    }
    for (u8 id = 0; id < MK_MAPS; id++) {
        L_MAP map;
        if (!MkMaps_Build(MkMaps_Design(static_cast<MkMapId>(id)), map))
            return false;
        MkArchiveMember member{MkMaps_Name(static_cast<MkMapId>(id)), MkMaps_Bytes(map, dataFolder)};
        if (member.bytes.empty())
            return false;
        members.push_back(std::move(member));
    }
    return MkArchive_Write(dataFolder, "data/missions-eng.dat", members);
}

MKDATA_WRITER(missions, 320, MkMissions_Write);
