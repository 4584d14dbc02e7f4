// The computer player's builder on fixture maps: the site predicates, the search squares,
// the candidate scan, and the builder's states as seen through the commands it queues (the
// command pool records them; the tests run them when the game would), from the choice of a
// site to the finished house, and every way a site is given up; the town upkeep; and the
// builder's save block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "WorldFill.h"
#include "common/FixtureWorld.h"
#include "common/TestTmp.h"
#include "world/C_REGION_POOL.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WORLD_CHECK.h"
#include "world/ai/C_BUILDING.h"
#include "world/ai/C_CENTRAL.h"
#include "world/ai/C_CONSTRUCTION.h"

namespace {

typedef L_HOUSE_DESCRIPTION_STRUCT HD;
const u8 AI = 1;
const u8 WOODCUTTER = 9, FARM = 8, STOREHOUSE = 11, COAL_MINE = 3, IRON_MINE = 4, GOLD_MINE = 5, QUARRY = 14;
const u8 STREET = 1, SITE = 2, FIELD = 3;

std::vector<std::string> Open(u32 w, u32 h, char c = '.') {
    return std::vector<std::string>(h, std::string(w, c));
}

// A command as queued, copied out of the packed record.
struct Command {
    u32 player, kind, p[4];
};

// The commands queued from the slot on; the queue is left as it is.
std::vector<Command> Queued(u32 from = 0) {
    std::vector<Command> list;
    for (u32 i = from; i < lpCOMMANDPOOL->Count; i++) {
        const L_COMMAND_POOL_COMMANDO c = lpCOMMANDPOOL->Main[i];
        list.push_back({c.Player, c.Kind, {c.Param[0], c.Param[1], c.Param[2], c.Param[3]}});
    }
    return list;
}

u32 CountMarkings(const std::vector<Command> &list, u32 kind) {
    u32 n = 0;
    for (const Command &c : list)
        n += c.kind == L_COMMAND_ADD_MARKING && c.p[2] == kind;
    return n;
}

std::string Broken() {
    std::string why;
    return L_WORLD_CheckIntegrity(&why) ? std::string() : why;
}

// A world whose player 1 is a computer player with a builder (its central control holds
// nothing else), starting at (30, 25) on an explored meadow; with a storehouse there unless
// asked not to.
struct AiWorld : FixtureWorld {
    C_BUILDING *builder = nullptr;
    u16 storehouse = L_HOUSE_POOL::NONE;

    explicit AiWorld(bool withStorehouse = true, const std::vector<std::string> &map = Open(60, 50))
        : FixtureWorld(map, 2) {
        EXPECT_TRUE(Ok()) << Error();
        lpMAP->ClearUpAll(AI);
        GLOBAL_GAME_DATA.Player[AI].Computer = 1;
        C_CENTRAL *central = new C_CENTRAL;
        central->Construct(AI);
        central->ForbidBuilding(); // the tests hand the builder its houses
        GLOBAL_GAME_DATA.ComputerPlayer[AI] = central;
        builder = central->Building;
        builder->StartX = 30;
        builder->StartY = 25;
        if (withStorehouse)
            storehouse = lpHOUSEPOOL->AddFinishedHouse(30, 25, STOREHOUSE, AI);
    }
    ~AiWorld() {
        delete GLOBAL_GAME_DATA.ComputerPlayer[AI];
        GLOBAL_GAME_DATA.ComputerPlayer[AI] = nullptr;
    }

    C_CONSTRUCTION &Site() { return builder->Construction; }
    u32 State() const { return builder->Construction.State; }
    // One builder step; the commands it queued (they run with the queue's next run).
    std::vector<Command> Step() {
        const u32 before = lpCOMMANDPOOL->Count;
        builder->WorkOnHouseConstructions();
        return Queued(before);
    }
    // The queue runs, as on the next logic tick.
    void Run() { lpCOMMANDPOOL->WorkOnAllCommands(); }
    // Steps and runs until the construction reaches the state (at most n steps).
    bool StepUntil(u32 state, u32 n = 20) {
        for (u32 i = 0; i < n && State() != state; i++) {
            Step();
            Run();
        }
        return State() == state;
    }
    // A constructor takes the house-site marking up and starts the house there.
    u16 StartHouse() {
        u16 m = Site().Marking;
        const L_MARKING *marking = lpMARKINGPOOL->GetPtr(m);
        const HD &d = L_HOUSE_DESCRIPTION[marking->HouseType];
        const u8 x = static_cast<u8>(marking->X - d.EntranceX), y = static_cast<u8>(marking->Y - d.EntranceY);
        const u8 type = marking->HouseType;
        lpMARKINGPOOL->RemoveMarking(m);
        const u16 h = lpHOUSEPOOL->AddHouse(x, y, type, AI);
        lpHOUSEPOOL->GetPtr(h)->StartConstruction();
        builder->HouseAdjusting(h);
        return h;
    }
};

TEST(AiSitePredicates, EachPredicateOnItsTiles) {
    AiWorld world(false, Open(20, 12));
    C_CONSTRUCTION_Player = AI;
    struct Case {
        const char *name;
        u32 (*predicate)(u8, u8);
        std::function<void(L_MAPPOS *, L_MAPPOS *above)> put;
        u32 expected;
    } cases[] = {
        {"normal on meadow", C_CONSTRUCTION_CanBuildNormal, [](L_MAPPOS *, L_MAPPOS *) {}, 1},
        {"normal on a region's scratch word", C_CONSTRUCTION_CanBuildNormal,
         [](L_MAPPOS *t, L_MAPPOS *) { lpMAP->SetTempCalc(t, C_REGION_COAL); }, 0},
        {"normal on an own marking", C_CONSTRUCTION_CanBuildNormal,
         [](L_MAPPOS *t, L_MAPPOS *) { t->SetMarking(AI, STREET); }, 0},
        {"normal on a foreign marking", C_CONSTRUCTION_CanBuildNormal,
         [](L_MAPPOS *t, L_MAPPOS *) { t->SetMarking(0, STREET); }, 1},
        {"normal on own ground", C_CONSTRUCTION_CanBuildNormal,
         [](L_MAPPOS *t, L_MAPPOS *) { t->Owner = AI; }, 0},
        {"normal on foreign ground", C_CONSTRUCTION_CanBuildNormal,
         [](L_MAPPOS *t, L_MAPPOS *) { t->Owner = 0; }, 1},
        {"normal on a border", C_CONSTRUCTION_CanBuildNormal,
         [](L_MAPPOS *t, L_MAPPOS *) { t->SetBorderType(1); }, 0},
        {"normal too steep", C_CONSTRUCTION_CanBuildNormal,
         [](L_MAPPOS *t, L_MAPPOS *) { t->Flags = static_cast<u8>(t->Flags & ~2); }, 0},
        {"normal under a working constructor", C_CONSTRUCTION_CanBuildNormal,
         [](L_MAPPOS *, L_MAPPOS *) {
             lpUNITPOOL->GetPtr(FillUnit(5, 5, 9, 0))->Command = L_UNIT_COMMAND_WORKING;
         },
         0},
        {"normal under a walking constructor", C_CONSTRUCTION_CanBuildNormal,
         [](L_MAPPOS *, L_MAPPOS *) { lpUNITPOOL->GetPtr(FillUnit(5, 5, 9, 0))->Command = 1; }, 1},
        {"coal on coal", C_CONSTRUCTION_CanBuildCoalMine, [](L_MAPPOS *t, L_MAPPOS *) { t->Pattern = 152; },
         1},
        {"coal on meadow", C_CONSTRUCTION_CanBuildCoalMine, [](L_MAPPOS *, L_MAPPOS *) {}, 0},
        {"coal ignores scratch words", C_CONSTRUCTION_CanBuildCoalMine,
         [](L_MAPPOS *t, L_MAPPOS *) {
             t->Pattern = 155;
             lpMAP->SetTempCalc(t, 1);
         },
         1},
        {"iron on its ground", C_CONSTRUCTION_CanBuildIronMine,
         [](L_MAPPOS *t, L_MAPPOS *) {
             t->Pattern = 166;
             t->SetTextureDirection(0);
         },
         1},
        {"iron turned texture", C_CONSTRUCTION_CanBuildIronMine,
         [](L_MAPPOS *t, L_MAPPOS *) {
             t->Pattern = 170;
             t->SetTextureDirection(1);
         },
         0},
        {"iron on an own street", C_CONSTRUCTION_CanBuildIronMine,
         [](L_MAPPOS *t, L_MAPPOS *) {
             t->Pattern = 168;
             t->SetStreet(1, 0);
             t->Owner = AI;
         },
         0},
        {"iron on a foreign street", C_CONSTRUCTION_CanBuildIronMine,
         [](L_MAPPOS *t, L_MAPPOS *) {
             t->Pattern = 168;
             t->SetTextureDirection(0);
             t->SetStreet(1, 0);
             t->Owner = 0;
         },
         1},
        {"iron on a building", C_CONSTRUCTION_CanBuildIronMine,
         [](L_MAPPOS *t, L_MAPPOS *) {
             t->Pattern = 168;
             t->SetBuilding(1);
         },
         0},
        {"gold on its ground", C_CONSTRUCTION_CanBuildGoldMine,
         [](L_MAPPOS *t, L_MAPPOS *) {
             t->Pattern = 175;
             t->SetTextureDirection(0);
         },
         1},
        {"gold on iron ground", C_CONSTRUCTION_CanBuildGoldMine,
         [](L_MAPPOS *t, L_MAPPOS *) { t->Pattern = 166; }, 0},
        {"additional normal", C_CONSTRUCTION_AdditionalCanBuildNormal,
         [](L_MAPPOS *t, L_MAPPOS *) { t->Flags = 0; }, 1},
        {"additional coal", C_CONSTRUCTION_AdditionalCanBuildCoalMine,
         [](L_MAPPOS *t, L_MAPPOS *) { t->Pattern = 153; }, 1},
        {"additional iron: ore above", C_CONSTRUCTION_AdditionalCanBuildIronMine,
         [](L_MAPPOS *, L_MAPPOS *a) { a->Pattern = 151; }, 1},
        {"additional iron: ore here", C_CONSTRUCTION_AdditionalCanBuildIronMine,
         [](L_MAPPOS *t, L_MAPPOS *) { t->Pattern = 151; }, 0},
        {"additional gold: ore above", C_CONSTRUCTION_AdditionalCanBuildGoldMine,
         [](L_MAPPOS *, L_MAPPOS *a) { a->Pattern = 144; }, 1},
        {"additional gold: iron above", C_CONSTRUCTION_AdditionalCanBuildGoldMine,
         [](L_MAPPOS *, L_MAPPOS *a) { a->Pattern = 148; }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        L_MAPPOS *t = world.Tile(5, 5), *above = world.Tile(5, 4);
        const L_MAPPOS keep = *t, keepAbove = *above;
        c.put(t, above);
        EXPECT_EQ(c.expected, c.predicate(5, 5));
        if (t->Unit != L_UNIT_POOL::NONE)
            lpUNITPOOL->Pool.RemoveElement(t->Unit);
        *t = keep;
        *above = keepAbove;
    }
    EXPECT_EQ(0u, C_CONSTRUCTION_AdditionalCanBuildIronMine(5, 0)) << "no row above the first";
}

TEST(AiSearchArea, SquaresAroundTheStartAndTheirOrder) {
    AiWorld world(false, Open(100, 80));
    struct Case {
        u8 area, sx, sy;
        SYS_RECT rect;
    } cases[] = {
        {0, 50, 40, {38, 28, 63, 53}},   {1, 50, 40, {56, 28, 81, 53}}, // pair 1: (1, 0)
        {2, 50, 40, {38, 10, 63, 35}},                                  // pair 2: (0, -1)
        {1, 80, 60, {86, 48, 100, 73}},  // clipped to the map's valid tiles (right exclusive)
        {75, 20, 20, {80, 62, 100, 80}}, // pair 75: (4, 3)
        {0, 5, 5, {0, 0, 18, 18}},       // clipped at the top-left
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.area));
        C_CONSTRUCTION site;
        site.InitNew(AI, WOODCUTTER, c.sx, c.sy);
        site.Area = c.area;
        site.CalcCurrentArea();
        EXPECT_EQ(+c.rect.left, +site.SearchArea.left);
        EXPECT_EQ(+c.rect.top, +site.SearchArea.top);
        EXPECT_EQ(+c.rect.right, +site.SearchArea.right);
        EXPECT_EQ(+c.rect.bottom, +site.SearchArea.bottom);
    }

    // 75 more squares for a normal house; ranks 0..100 round and round for mines and quarry.
    C_CONSTRUCTION site;
    site.InitNew(AI, WOODCUTTER, 50, 40);
    u32 areas = 0;
    while (site.GetNextArea())
        areas++;
    EXPECT_EQ(75u, areas);
    EXPECT_EQ(75u, +site.Area);
    site.InitNew(AI, QUARRY, 50, 40);
    site.RegionRank = 99;
    EXPECT_EQ(1u, site.GetNextArea());
    EXPECT_EQ(100u, +site.RegionRank);
    EXPECT_EQ(1u, site.GetNextArea());
    EXPECT_EQ(0u, +site.RegionRank);
}

TEST(AiCandidateScan, RightAndBottomEdgesAreExclusive) {
    AiWorld world(false);
    const HD &d = L_HOUSE_DESCRIPTION[WOODCUTTER];
    ASSERT_EQ(2u, d.BlockWidth);
    C_CONSTRUCTION site;
    site.InitNew(AI, WOODCUTTER, 30, 25);
    // One row (10) and two columns (10, 11): a single 2-wide block fits, whose lower row (11)
    // lies below the area, as the scan allows.
    site.SearchArea = {10, 10, 12, 11};
    bCoord list[15];
    ASSERT_EQ(1u, site.SearchPositionsForHouseMask(list, 15));
    EXPECT_EQ(10 + d.BlockX + d.EntranceX, list[0].x);
    EXPECT_EQ(10 + d.BlockY + d.EntranceY, list[0].y);
    // A column more gives a second block; a row more gives blocks in row 11.
    site.SearchArea = {10, 10, 13, 11};
    EXPECT_EQ(2u, site.SearchPositionsForHouseMask(list, 15));
    site.SearchArea = {10, 10, 12, 12};
    EXPECT_EQ(2u, site.SearchPositionsForHouseMask(list, 15));
    // At most max.
    site.SearchArea = {10, 10, 30, 20};
    EXPECT_EQ(4u, site.SearchPositionsForHouseMask(list, 4));
}

TEST(AiCandidateScan, TheNearestCandidateIsTakenAndOfTwoAsNearTheEarlierOne) {
    // The first area around (30, 25) on an open meadow gives its candidates along row 26 from
    // the right: (41, 26) first, down to (27, 26). The nearest, (30, 26), cannot take its
    // street (water below it); of the two next at distance 1, (31, 26) is found before
    // (29, 26) and is taken, not any farther one found earlier.
    AiWorld world(false);
    world.Tile(30, 27)->Pattern = FixtureWorld::PatternOf('w');
    world.Tile(30, 27)->Flags = 0;
    C_CONSTRUCTION site;
    site.InitNew(AI, WOODCUTTER, 30, 25);
    site.CalcCurrentArea();
    bCoord list[15];
    const u32 n = site.SearchPositionsForHouseMask(list, 15);
    std::vector<std::pair<int, int>> found;
    for (u32 i = 0; i < n; i++)
        found.push_back({list[i].x, list[i].y});
    const auto at = [&](int x) {
        return std::find(found.begin(), found.end(), std::make_pair(x, 26)) - found.begin();
    };
    ASSERT_LT(static_cast<size_t>(at(30)), found.size()) << "(30, 26) is a candidate";
    ASSERT_LT(static_cast<size_t>(at(29)), found.size());
    ASSERT_LT(at(31), at(29));
    ASSERT_GT(at(31), 0) << "a farther candidate comes first";
    EXPECT_EQ(1u, L_MAP_Distance(30, 25, 31, 26));
    EXPECT_EQ(1u, L_MAP_Distance(30, 25, 29, 26));

    lpCOMMANDPOOL->Count = 0;
    site.InitNew(AI, WOODCUTTER, 30, 25);
    ASSERT_EQ(u32(C_CONSTRUCTION_GO_ON), site.WorkOnSearchPosition());
    EXPECT_EQ(31, site.SiteX);
    EXPECT_EQ(26, site.SiteY);
}

TEST(AiCandidateScan, NormalHousesKeepOffOreButNotOffStone) {
    // A 2 x 2 house in a 12 x 12 area: with a coal region over everything but its last two
    // columns (which the region's ring also covers) nothing fits; a stone region in the same
    // place stops nothing.
    for (u8 kind : {C_REGION_COAL, C_REGION_IRON, C_REGION_GOLD, C_REGION_STONE}) {
        SCOPED_TRACE(int(kind));
        AiWorld world(false);
        SYS_RECT region = {10, 10, 20, 22};
        ASSERT_NE(C_REGION_POOL::NONE, lpMAP->regions->AddRegion(region, kind));
        C_CONSTRUCTION site;
        site.InitNew(AI, WOODCUTTER, 30, 25);
        site.SearchArea = {10, 10, 22, 22};
        bCoord list[15];
        const u32 n = site.SearchPositionsForHouseMask(list, 15);
        if (kind == C_REGION_STONE)
            EXPECT_EQ(15u, n);
        else
            EXPECT_EQ(0u, n);
    }
}

TEST(AiMines, MinesSearchOnlyTheirRegions) {
    // No coal region at all: the coal mine fails at once and its type is blocked.
    AiWorld world;
    ASSERT_EQ(1u, world.builder->AddHouseToBuild(COAL_MINE));
    EXPECT_TRUE(world.Step().empty());
    EXPECT_EQ(u32(C_CONSTRUCTION_IDLE), world.State());
    EXPECT_EQ(70u, +world.builder->Block[COAL_MINE]);

    // Coal ground in a region below the town: the mine's site lies in it.
    for (s32 y = 30; y < 36; y++)
        for (s32 x = 34; x < 42; x++)
            lpMAP->GetMapPos(x, y)->Pattern = 152;
    SYS_RECT region = {34, 30, 42, 36};
    ASSERT_NE(C_REGION_POOL::NONE, lpMAP->regions->AddRegion(region, C_REGION_COAL));
    world.builder->Block[COAL_MINE] = 0;
    ASSERT_EQ(1u, world.builder->AddHouseToBuild(COAL_MINE));
    const std::vector<Command> sent = world.Step();
    ASSERT_EQ(1u, CountMarkings(sent, SITE));
    EXPECT_EQ(u32(C_CONSTRUCTION_MARKED), world.State());
    EXPECT_GE(world.Site().SiteX, 34);
    EXPECT_LT(world.Site().SiteX, 42);
    EXPECT_GE(world.Site().SiteY, 30);
    EXPECT_LT(world.Site().SiteY, 36);
    // No second region: the next rank finds none and the mine fails.
    world.Site().State = C_CONSTRUCTION_SEARCHING;
    world.Site().RegionRank = 1;
    world.Step();
    EXPECT_EQ(u32(C_CONSTRUCTION_IDLE), world.State());
    EXPECT_EQ(70u, +world.builder->Block[COAL_MINE]);
}

TEST(AiBuilder, WalksThroughItsStatesToAFinishedHouse) {
    AiWorld world;
    ASSERT_NE(L_HOUSE_POOL::NONE, world.storehouse);
    ASSERT_EQ(1u, world.builder->AddHouseToBuild(WOODCUTTER));
    EXPECT_EQ(0u, world.builder->AddHouseToBuild(FARM)) << "one house at a time";

    // Search: one house-site marking command, nearest candidate to the start.
    std::vector<Command> sent = world.Step();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(AI, sent[0].player);
    EXPECT_EQ(u32(L_COMMAND_ADD_MARKING), sent[0].kind);
    EXPECT_EQ(u32(SITE), sent[0].p[2]);
    EXPECT_EQ(u32(WOODCUTTER), sent[0].p[3]);
    EXPECT_EQ(u32(C_CONSTRUCTION_MARKED), world.State());
    const u8 sx = world.Site().SiteX, sy = world.Site().SiteY;
    EXPECT_EQ(sx, sent[0].p[0]);
    EXPECT_EQ(sy, sent[0].p[1]);
    EXPECT_LE(L_MAP_Distance(30, 25, sx, sy), 5u);

    // The command runs and reports its marking: the road comes next.
    world.Run();
    EXPECT_EQ(u32(C_CONSTRUCTION_CONNECTING), world.State());
    EXPECT_EQ(1u, lpMARKINGPOOL->HouseSites[AI]);
    EXPECT_NE(L_MARKING_POOL::NONE, world.Site().SiteMarking());

    // Road: street markings from the site's door to the storehouse's.
    sent = world.Step();
    EXPECT_EQ(u32(C_CONSTRUCTION_STREETS), world.State());
    EXPECT_EQ(1u, +world.builder->RoadWork);
    const u32 streets = CountMarkings(sent, STREET);
    EXPECT_GT(streets, 0u);
    EXPECT_EQ(streets, sent.size());
    EXPECT_EQ(streets, +world.Site().StreetsExpected);
    world.Run();
    EXPECT_EQ(streets, +world.Site().StreetsPlaced);

    // Every street marking placed: no borders for a woodcutter, then waiting.
    EXPECT_TRUE(world.Step().empty());
    EXPECT_EQ(u32(C_CONSTRUCTION_BORDERS), world.State());
    EXPECT_EQ(0u, +world.builder->RoadWork);
    world.Step();
    EXPECT_EQ(u32(C_CONSTRUCTION_WAITING), world.State());
    EXPECT_TRUE(world.Step().empty());
    EXPECT_EQ(u32(C_CONSTRUCTION_WAITING), world.State()) << "the site is still there";

    // Constructors start the house and finish it: the builder is free again.
    const u16 house = world.StartHouse();
    EXPECT_EQ(house, +world.Site().House);
    world.Step();
    EXPECT_EQ(u32(C_CONSTRUCTION_WAITING), world.State()) << "the house stands on the site";
    lpHOUSEPOOL->GetPtr(house)->FinishConstruction();
    EXPECT_EQ(u32(C_CONSTRUCTION_FINISHED), world.State());
    world.Step();
    EXPECT_EQ(u32(C_CONSTRUCTION_IDLE), world.State());
    EXPECT_EQ(0u, +world.builder->Block[WOODCUTTER]);
    EXPECT_EQ("", Broken());
}

TEST(AiBuilder, AnyFinishedHouseEndsTheConstructionUnderWay) {
    // The callbacks name no house: another house of the player that is finished frees the
    // builder as well, while its own site is still waiting for its road.
    AiWorld world;
    world.builder->AddHouseToBuild(WOODCUTTER);
    ASSERT_TRUE(world.StepUntil(C_CONSTRUCTION_CONNECTING));
    const u16 other = lpHOUSEPOOL->AddHouse(20, 10, FARM, AI);
    lpHOUSEPOOL->GetPtr(other)->StartConstruction();
    lpHOUSEPOOL->GetPtr(other)->FinishConstruction();
    EXPECT_EQ(u32(C_CONSTRUCTION_FINISHED), world.State());
    world.Step();
    EXPECT_EQ(u32(C_CONSTRUCTION_IDLE), world.State());
    EXPECT_EQ(1u, lpMARKINGPOOL->HouseSites[AI]) << "the site stays for the constructors";
}

TEST(AiBuilder, FarmGetsFieldsAroundItsSite) {
    AiWorld world;
    world.builder->AddHouseToBuild(FARM);
    const std::vector<Command> search = world.Step();
    EXPECT_EQ(1u, CountMarkings(search, SITE));
    EXPECT_EQ(6u, CountMarkings(search, STREET)) << "a row of street along the fields";
    ASSERT_TRUE(world.StepUntil(C_CONSTRUCTION_BORDERS));
    const std::vector<Command> fields = world.Step();
    EXPECT_EQ(u32(C_CONSTRUCTION_WAITING), world.State());
    EXPECT_GT(CountMarkings(fields, FIELD), 0u);
    EXPECT_EQ(fields.size(), CountMarkings(fields, FIELD));
}

TEST(AiBuilder, FarmWithoutFieldGroundGivesItsSiteUp) {
    AiWorld world;
    world.builder->AddHouseToBuild(FARM);
    ASSERT_TRUE(world.StepUntil(C_CONSTRUCTION_BORDERS));
    for (u32 i = 0; i < lpMAP->width * lpMAP->height; i++)
        lpMAP->tiles[i].Flags = static_cast<u8>(lpMAP->tiles[i].Flags & ~8);
    world.Step();
    EXPECT_EQ(u32(C_CONSTRUCTION_SEARCHING), world.State());
    EXPECT_EQ(1u, +world.Site().Area);
    EXPECT_EQ(0u, lpMARKINGPOOL->HouseSites[AI]);
}

TEST(AiBuilder, SiteFarFromEveryHouseBlocksItsType) {
    // No house of the player within 20 tiles of the site: the type is never tried again.
    AiWorld world(false);
    lpHOUSEPOOL->AddFinishedHouse(5, 45, STOREHOUSE, AI);
    world.builder->AddHouseToBuild(WOODCUTTER);
    ASSERT_TRUE(world.StepUntil(C_CONSTRUCTION_CONNECTING));
    EXPECT_TRUE(world.Step().empty());
    EXPECT_EQ(u32(C_CONSTRUCTION_IDLE), world.State());
    EXPECT_EQ(70u, +world.builder->Block[WOODCUTTER]);
    EXPECT_EQ(0u, lpMARKINGPOOL->HouseSites[AI]) << "the site marking is taken back";
    EXPECT_EQ("", Broken());
}

TEST(AiBuilder, RefusedSiteMarkingMovesOnToTheNextArea) {
    AiWorld world;
    world.builder->AddHouseToBuild(WOODCUTTER);
    world.Step();
    // Somebody builds on the site before the command runs.
    world.Tile(world.Site().SiteX, world.Site().SiteY)->SetBuilding(1);
    world.Run();
    EXPECT_EQ(u32(C_CONSTRUCTION_SEARCHING), world.State());
    EXPECT_EQ(1u, +world.Site().Area);
    // At the last area a refusal ends the construction: the type is blocked.
    world.Step();
    world.Site().Area = 75;
    world.Tile(world.Site().SiteX, world.Site().SiteY)->SetBuilding(1);
    world.Run();
    EXPECT_EQ(u32(C_CONSTRUCTION_FAILED), world.State());
    world.Step();
    EXPECT_EQ(u32(C_CONSTRUCTION_IDLE), world.State());
    EXPECT_EQ(70u, +world.builder->Block[WOODCUTTER]);
}

TEST(AiBuilder, RoadNotMarkedWholeGivesTheSiteUp) {
    AiWorld world;
    world.builder->AddHouseToBuild(WOODCUTTER);
    ASSERT_TRUE(world.StepUntil(C_CONSTRUCTION_CONNECTING));
    const std::vector<Command> road = world.Step();
    ASSERT_GT(road.size(), 1u);
    // One street marking is refused when it runs (an own constructor works on its tile).
    lpUNITPOOL->GetPtr(FillUnit(u8(road[0].p[0]), u8(road[0].p[1]), 9, AI))->Command = L_UNIT_COMMAND_WORKING;
    world.Run();
    EXPECT_EQ(road.size() - 1, +world.Site().StreetsPlaced);
    world.Step();
    EXPECT_EQ(u32(C_CONSTRUCTION_SEARCHING), world.State());
    EXPECT_EQ(1u, +world.Site().Area);
    EXPECT_EQ(0u, lpMARKINGPOOL->HouseSites[AI]);
    EXPECT_EQ(road.size() - 1, lpMARKINGPOOL->Markings[AI]) << "the street markings stay";
}

TEST(AiBuilder, FullCommandBufferRepeatsTheSearch) {
    AiWorld world;
    world.builder->AddHouseToBuild(WOODCUTTER);
    while (lpCOMMANDPOOL->AddNewCommand(0, L_COMMAND_REPAIR, 0, 0, 0, 0)) {
    }
    world.builder->WorkOnHouseConstructions();
    EXPECT_EQ(u32(C_CONSTRUCTION_SEARCHING), world.State());
    EXPECT_EQ(0u, +world.Site().Area);
    EXPECT_EQ(0u, +world.builder->Block[WOODCUTTER]);
    world.Run();
    EXPECT_EQ(1u, CountMarkings(world.Step(), SITE));
}

TEST(AiBuilder, LostSiteStartsTheSameHouseOverAtTheFirstArea) {
    struct Case {
        const char *name;
        std::function<void(AiWorld &)> lose;
    } cases[] = {
        // The house pool tells the builder of a site it destroys.
        {"started house destroyed",
         [](AiWorld &w) {
             const u16 h = w.StartHouse();
             lpHOUSEPOOL->DestroyHouse(h);
         }},
        // Nobody tells it of a marking that vanishes (a constructor that found no room for
        // the house): the waiting builder sees it itself.
        {"site marking gone",
         [](AiWorld &w) {
             u16 m = w.Site().Marking;
             lpMARKINGPOOL->RemoveMarking(m);
             w.Step();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AiWorld world;
        world.builder->AddHouseToBuild(WOODCUTTER);
        ASSERT_TRUE(world.StepUntil(C_CONSTRUCTION_WAITING));
        world.Site().Area = 7;
        c.lose(world);
        EXPECT_EQ(u32(C_CONSTRUCTION_SEARCHING), world.State());
        EXPECT_EQ(0u, +world.Site().Area);
        EXPECT_EQ(WOODCUTTER, +world.Site().HouseType);
        EXPECT_EQ(L_HOUSE_POOL::NONE, +world.Site().House);
        EXPECT_EQ(L_MARKING_POOL::NONE, +world.Site().Marking);
        EXPECT_EQ(1u, CountMarkings(world.Step(), SITE)) << "a new site is sought";
    }
}

TEST(AiBuilder, GivingUpLeavesAnotherPlayersMarkingInTheStaleSlot) {
    AiWorld world(false);
    lpMAP->ClearUpAll(0);
    lpHOUSEPOOL->AddFinishedHouse(5, 45, STOREHOUSE, AI); // too far: the site will be given up
    world.builder->AddHouseToBuild(WOODCUTTER);
    ASSERT_TRUE(world.StepUntil(C_CONSTRUCTION_CONNECTING));
    // The site marking went (its constructor could not reach it); player 0 marked a site of
    // its own on the same tile, in the same slot.
    const u8 sx = world.Site().SiteX, sy = world.Site().SiteY;
    u16 m = world.Site().Marking;
    lpMARKINGPOOL->RemoveMarking(m);
    ASSERT_EQ(world.Site().Marking, lpMARKINGPOOL->AddMarking(0, sx, sy, SITE, WOODCUTTER));
    world.Step();
    EXPECT_EQ(70u, +world.builder->Block[WOODCUTTER]);
    EXPECT_EQ(1u, lpMARKINGPOOL->HouseSites[0]);
    EXPECT_EQ(SITE, world.Tile(sx, sy)->GetMarking(0));
    EXPECT_EQ("", Broken());
}

TEST(AiBuilder, UpkeepRepairsEverythingAndPullsDownExhaustedHouses) {
    AiWorld world;
    const u16 mine = lpHOUSEPOOL->AddFinishedHouse(10, 10, COAL_MINE, AI);
    const u16 full = lpHOUSEPOOL->AddFinishedHouse(20, 10, IRON_MINE, AI);
    const u16 site = lpHOUSEPOOL->AddHouse(40, 10, WOODCUTTER, AI);
    const u16 foreign = lpHOUSEPOOL->AddFinishedHouse(50, 10, COAL_MINE, 0);
    for (u16 h : {world.storehouse, mine, full, foreign})
        lpHOUSEPOOL->GetPtr(h)->Mode = 5;
    lpHOUSEPOOL->GetPtr(full)->SetModeU8(L_HOUSE::OUTPUT_STOCK, 1);
    lpHOUSEPOOL->GetPtr(full)->SetModeU8(L_HOUSE::REPAIR, 1);
    lpCOMMANDPOOL->Count = 0;
    world.builder->RecheckAllHouses();
    std::vector<std::pair<u32, u32>> expected = {
        {L_COMMAND_REPAIR, world.storehouse}, {L_COMMAND_REPAIR, mine}, {L_COMMAND_DESTROY_HOUSE, mine}};
    std::vector<std::pair<u32, u32>> sent;
    for (const Command &c : Queued()) {
        EXPECT_EQ(AI, c.player);
        sent.push_back({c.kind, c.p[0]});
    }
    EXPECT_EQ(expected, sent);
    (void)site;

    // The builder's step 15 of every 32 does it.
    lpCOMMANDPOOL->Count = 0;
    for (u32 i = 0; i < 14; i++)
        world.builder->WorkOnHouseConstructions();
    EXPECT_EQ(0u, lpCOMMANDPOOL->Count);
    world.builder->WorkOnHouseConstructions();
    EXPECT_EQ(3u, lpCOMMANDPOOL->Count);
}

TEST(AiBuilderSave, FailedTypeStaysBlockedAcrossSaveAndLoad) {
    AiWorld world(false);
    lpHOUSEPOOL->AddFinishedHouse(5, 45, STOREHOUSE, AI);
    world.builder->AddHouseToBuild(WOODCUTTER);
    ASSERT_TRUE(world.StepUntil(C_CONSTRUCTION_IDLE));
    ASSERT_EQ(70u, +world.builder->Block[WOODCUTTER]);
    world.builder->AddHouseToBuild(FARM);
    world.Step();

    const std::string path = TestTmpDir() + "/builder.bin";
    const std::vector<u8> bytes = SavedBytes(path, [&](void *f) { return world.builder->Save(f); });
    ASSERT_EQ(sizeof(C_BUILDING), bytes.size());
    EXPECT_EQ(AI, bytes[0]);
    EXPECT_EQ(70u, bytes[42 + 2 * WOODCUTTER] | bytes[43 + 2 * WOODCUTTER] << 8)
        << "little-endian block word";

    C_BUILDING loaded;
    loaded.Construct(0);
    ASSERT_EQ(1u, LoadedFrom(path, bytes, [&](void *f) { return loaded.Load(f); }));
    EXPECT_EQ(0, memcmp(&loaded, world.builder, sizeof(C_BUILDING)));
    EXPECT_EQ(70u, +loaded.Block[WOODCUTTER]);
    // The loaded builder goes on with its farm and never takes the woodcutter up again.
    *world.builder = loaded;
    EXPECT_EQ(u32(C_CONSTRUCTION_MARKED), world.State());
    EXPECT_EQ(FARM, +world.Site().HouseType);
}

TEST(AiBuilderSave, LoadRefusesBlocksThatWouldSteerOutOfRange) {
    AiWorld world;
    world.builder->AddHouseToBuild(WOODCUTTER);
    const std::string path = TestTmpDir() + "/builder.bin";
    const std::vector<u8> good = SavedBytes(path, [&](void *f) { return world.builder->Save(f); });
    ASSERT_EQ(106u, good.size());
    struct Case {
        const char *name;
        u32 at;
        u8 value;
    } cases[] = {
        {"player", 0, 8},
        {"step counter", 3, 32},
        {"area", 4, 76},
        {"house type", 5, 29},
        {"state", 6, 9},
        {"region rank", 10, 101},
        {"construction player", 11, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<u8> bad = good;
        bad[c.at] = c.value;
        C_BUILDING before = *world.builder;
        EXPECT_EQ(0u, LoadedFrom(path, bad, [&](void *f) { return world.builder->Load(f); }));
        EXPECT_EQ(0, memcmp(&before, world.builder, sizeof(C_BUILDING)));
    }
    std::vector<u8> cut(good.begin(), good.end() - 1);
    EXPECT_EQ(0u, LoadedFrom(path, cut, [&](void *f) { return world.builder->Load(f); }));
}

} // namespace
