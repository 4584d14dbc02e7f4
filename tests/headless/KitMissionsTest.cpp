// The kit's missions loaded by the game's own loader from the kit's missions archive: every
// script sets up exactly the towns the kit describes (houses, streets, units, wares, who the
// computer runs), the network maps seat whoever the lobby holds, and the demo's mission can
// be won and lost by its goals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "HeadlessData.h"
#include "common/TestFiles.h"
#include "common/TestLobby.h"
#include "tools/headless/HeadlessGame.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MAPCHECK.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_NET_SESSION.h"
#include "world/L_STATISTIC.h"
#include "world/L_STOCK.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WORLD_CHECK.h"

namespace {

std::string Slashes(std::string name) {
    for (char &c : name)
        if (c == '\\')
            c = '/';
    return name;
}

// Soldiers can be placed only once the group pool founds groups.
bool GroupsBuilt() {
    for (u32 g = 0; lpUNITGROUPPOOL && g < lpUNITGROUPPOOL->Pool.Capacity; g++)
        if (lpUNITGROUPPOOL->Pool.IsValidIndex(g))
            return true;
    return false;
}

// The town as the world holds it against the kit's description of it.
void ExpectTown(const MkMission &m, const MkMissionTown &t, u8 player, u8 wareFactor) {
    const GLOBAL_GAME_DATA_STRUCT &g = GLOBAL_GAME_DATA;
    SCOPED_TRACE(m.name + " player " + std::to_string(player));
    EXPECT_EQ(+g.Player[player].Active, 1u);
    EXPECT_EQ(g.Player[player].Computer != 0, t.computer);
    EXPECT_EQ(g.GetCentral(player) != nullptr, t.computer);
    const L_STATISTIC_STRUCT *s = lpSTATISTIC->GetPtr(player);
    EXPECT_EQ(+s->HousesAll, t.houses.size());
    for (const MkMissionHouse &h : t.houses) {
        const u16 index = lpMAP->GetMapPos(h.x, h.y)->House;
        ASSERT_NE(index, 0xFFFF) << "house type " << int(h.type) << " at " << int(h.x) << "," << int(h.y);
        const L_HOUSE *house = lpHOUSEPOOL->GetPtr(index);
        EXPECT_EQ(house->Type, h.type);
        EXPECT_EQ(house->Player, player);
        EXPECT_GE(house->Mode, 2);
    }
    for (const auto &st : t.streets)
        EXPECT_TRUE(lpMAP->GetMapPos(st.first, st.second)->IsStreet())
            << int(st.first) << "," << int(st.second);
    u32 units[35] = {};
    for (const auto &u : t.units)
        units[u.first] += u.second;
    const bool groups = GroupsBuilt();
    for (const MkMissionGroup &gr : t.groups)
        units[gr.type] += groups ? gr.count : 0;
    for (u32 type = 0; type < 35; type++)
        EXPECT_EQ(+s->Units[type], units[type]) << "unit type " << type;
    if (t.houses.empty() || t.houses[0].type != 11)
        return;
    const L_STOCK *stock =
        lpHOUSEPOOL->GetPtr(lpMAP->GetMapPos(t.houses[0].x, t.houses[0].y)->House)->GetPtrToStock();
    ASSERT_NE(stock, nullptr);
    u32 wares[27] = {};
    for (const auto &w : t.wares)
        wares[w.first] += w.second;
    for (const auto &w : t.moreWares)
        wares[w.first] += wareFactor * w.second;
    for (u32 w = 0; w < 27; w++)
        EXPECT_EQ(+stock->Amount[w], wares[w]) << "ware " << w;
}

// The members of the missions archive: the demo's mission 0, the campaign's 1..20, the
// computer's own game 90 and the two network maps.
std::vector<std::string> MissionNames() {
    std::vector<std::string> names;
    for (u32 m = 0; m <= 20; m++)
        names.push_back("data\\mission\\mission" + std::to_string(m) + ".dat");
    names.push_back("data\\mission\\mission90.dat");
    names.push_back("data\\mission\\mmission0.dat");
    names.push_back("data\\mission\\mmission1.dat");
    return names;
}

TEST(KitMissions, TheArchiveHoldsTheDemoTheCampaignAndTheNetworkMaps) {
    std::vector<std::string> written;
    for (const MkMission &m : MkMissions_All())
        written.push_back(m.name);
    EXPECT_EQ(written, MissionNames());
    const std::vector<u32> briefed = MkMissions_Briefed();
    ASSERT_EQ(briefed.size(), 20u);
    for (u32 m = 1; m <= 20; m++)
        EXPECT_EQ(briefed[m - 1], m);
}

class KitMission : public ::testing::TestWithParam<std::string> {};

// The mission loaded by the game's own loader, a network map with every seat taken, each at
// its own position, with many wares.
bool StartKitMission(HeadlessGame &game, const MkMission &m, std::string &why) {
    TestLobby lobby;
    lobby.seats = m.players;
    lobby.wares = 2;
    L_NET_SESSION *saved = lpNETSESSION;
    if (m.network)
        lpNETSESSION = &lobby;
    const bool started = game.Start(HeadlessDataFolder(), Slashes(m.name), why);
    lpNETSESSION = saved;
    return started;
}

// Loaded by the game's own loader, each sets up exactly the towns the kit describes and plays
// with the world checked after every tick: the campaign's missions 2,000 ticks, in which none is
// decided, the others 120.
TEST_P(KitMission, SetsUpTheTownsTheKitDescribesAndPlays) {
    ASSERT_FALSE(HeadlessDataFolder().empty());
    MkMission m;
    ASSERT_TRUE(MkMissions_Make(GetParam(), m)) << GetParam();
    EXPECT_EQ(m.name, GetParam());
    HeadlessGame game;
    std::string why;
    ASSERT_TRUE(StartKitMission(game, m, why)) << m.name << ": " << why;
    EXPECT_EQ(GLOBAL_GAME_DATA.PlayerCount, m.players) << m.name;
    ASSERT_EQ(m.towns.size(), m.players) << m.name;
    for (const MkMissionTown &t : m.towns)
        ExpectTown(m, t, t.position, m.network ? 2 : 0);
    // Single-player missions have goals for the player, one at least that must be done;
    // network games end by towns.
    u32 goals = 0, mustDo = 0;
    for (const GLOBAL_PLAYER_MISSION_STRUCT &goal : GLOBAL_GAME_DATA.Player[0].Goal) {
        goals += goal.Type != 0xFF;
        mustDo += goal.Type != 0xFF && goal.MustDo;
    }
    EXPECT_EQ(goals > 0, !m.network) << m.name;
    EXPECT_EQ(mustDo > 0, !m.network) << m.name;
    // Animals live on the map.
    u32 animals = 0;
    for (u32 i = 0; i < lpUNITPOOL->Pool.Capacity; i++)
        animals += lpUNITPOOL->Pool.IsValidIndex(i) && lpUNITPOOL->GetPtr(i)->Type >= 24;
    EXPECT_GT(animals, 0u) << m.name;
    std::string fault;
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&fault)) << m.name << ": " << fault;
    const u32 mission = GLOBAL_GAME_DATA.MissionNumber;
    const bool campaign = !m.network && mission >= 1 && mission <= 20;
    const u32 ticks = campaign ? 2000 : 120;
    for (u32 tick = 0; tick < ticks && fault.empty(); tick++) {
        const u32 going = game.Tick();
        EXPECT_TRUE(L_WORLD_CheckIntegrity(&fault)) << m.name << " tick " << tick << ": " << fault;
        if (campaign) {
            ASSERT_EQ(going, 1u) << m.name << " is decided at tick " << tick;
        }
    }
}

// What a house that works the land finds from its door, as the world's own searches do: a
// woodcutter's trees and a quarry's stone as their workers look for them, the ground a farm's
// fields and a winery's vines are laid on as a computer player looks for it. Enough of it
// that the search stops at its limit: a grove, a hill, a stretch of field ground, not a
// stray tile.
struct LandWork {
    u8 houseType;
    eL_MAPCHECK_SEARCH search;
    const char *what;
};
const LandWork LAND_WORK[] = {{9, L_MAPCHECK_SEARCH_TREE, "trees to fell"},
                              {14, L_MAPCHECK_SEARCH_CRUSHER, "stone to cut"},
                              {8, L_MAPCHECK_SEARCH_AI_FIELD, "ground for fields"},
                              {28, L_MAPCHECK_SEARCH_AI_WINEYARD, "ground for vines"}};
// The mines dig what lies under their ore faces: a mine stands only on the ground below one.
const u8 MINES[] = {3, 4, 5};

// The towns a mission gives work from their first minutes: every house that works the land
// stands within its worker's reach of what it works, and every house that needs a worker has
// it at home within the first 2,000 ticks (the barracks' recruits come from the school).
TEST_P(KitMission, ItsTownsHousesStandByTheirWorkAndHaveTheirWorkers) {
    ASSERT_FALSE(HeadlessDataFolder().empty());
    MkMission m;
    ASSERT_TRUE(MkMissions_Make(GetParam(), m)) << GetParam();
    HeadlessGame game;
    std::string why;
    ASSERT_TRUE(StartKitMission(game, m, why)) << m.name << ": " << why;
    std::vector<std::pair<const MkMissionTown *, u16>> houses;
    for (const MkMissionTown &t : m.towns)
        for (const MkMissionHouse &h : t.houses) {
            const u16 index = lpMAP->GetMapPos(h.x, h.y)->House;
            ASSERT_NE(index, 0xFFFF) << m.name << " house type " << int(h.type);
            houses.push_back({&t, index});
        }
    for (const auto &th : houses) {
        const L_HOUSE *h = lpHOUSEPOOL->GetPtr(th.second);
        const std::string where = m.name + " player " + std::to_string(th.first->position) + " house type " +
                                  std::to_string(h->Type) + " at " + std::to_string(h->X) + "," +
                                  std::to_string(h->Y);
        EXPECT_EQ(std::find(std::begin(MINES), std::end(MINES), h->Type), std::end(MINES))
            << where << ": a town's mine is not checked for its ore";
        for (const LandWork &w : LAND_WORK) {
            if (w.houseType != h->Type)
                continue;
            u8 x, y;
            h->GetAbsDoorPosition(x, y);
            bCoord found[21];
            EXPECT_GT(L_MAPCHECK_SearchForObject(w.search, x, y, found, h->Player),
                      L_MAPCHECK_SEARCH_DEFINES[w.search].HitLimit)
                << where << ": too few " << w.what << " in reach";
        }
    }
    for (u32 tick = 0; tick < 2000; tick++)
        game.Tick();
    for (const auto &th : houses) {
        const L_HOUSE *h = lpHOUSEPOOL->GetPtr(th.second);
        if (L_HOUSE_DESCRIPTION[h->Type].WorkerType == 255 || h->Type == 21)
            continue;
        // 2 waits for the worker, 5 found nothing more to work.
        EXPECT_TRUE(h->Mode == 3 || h->Mode == 4)
            << m.name << " player " << int(th.first->position) << " house type " << int(h->Type) << " at "
            << int(h->X) << "," << int(h->Y) << " in mode " << int(h->Mode);
    }
}

INSTANTIATE_TEST_SUITE_P(Archive, KitMission, ::testing::ValuesIn(MissionNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             std::string name = info.param.substr(info.param.rfind('\\') + 1);
                             return name.substr(0, name.find('.'));
                         });

TEST(KitMissions, TheArchiveIsTheSameEveryRunAndItsScriptsAreScrambled) {
    const std::string &data = HeadlessDataFolder();
    ASSERT_FALSE(data.empty());
    const std::string again = TestTmpDir();
    ASSERT_TRUE(MkMissions_Write(again.c_str()));
    const std::vector<u8> first = TestReadBytes(data + "/data/missions-eng.dat");
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(first == TestReadBytes(again + "/data/missions-eng.dat"));
    // No keyword stands in the archive as plain text.
    const std::string bytes(first.begin(), first.end());
    EXPECT_EQ(bytes.find("SET_MAP"), std::string::npos);
    EXPECT_NE(bytes.find("data\\mission\\mission0.dat"), std::string::npos);
}

// The town that falls: every house of the player destroyed.
void DestroyTown(u8 player) {
    for (u32 i = 0; i < lpHOUSEPOOL->Pool.Capacity; i++)
        if (lpHOUSEPOOL->Pool.IsValidIndex(i) && lpHOUSEPOOL->GetPtr(i)->Player == player)
            lpHOUSEPOOL->DestroyHouse(static_cast<u16>(i));
}

// Ticks until the goals decide (2 won, 3 lost) or the limit has passed (1).
u32 PlayUntilDecided(HeadlessGame &game, u32 limit) {
    std::string fault;
    for (u32 i = 0; i < limit; i++) {
        const u32 result = game.Tick();
        EXPECT_TRUE(L_WORLD_CheckIntegrity(&fault)) << fault;
        if (result != 1 || !fault.empty())
            return result;
    }
    return 1;
}

TEST(KitMissions, TheDemosMissionIsWonWithBothRivalTownsAndLostWithTheOwn) {
    const std::string &data = HeadlessDataFolder();
    ASSERT_FALSE(data.empty());
    HeadlessGame game;
    std::string why;
    ASSERT_TRUE(game.Start(data, 0, why)) << why;
    // The player's goals: both rival towns must fall, the own must not; the tutorial helps.
    const GLOBAL_PLAYER_MISSION_STRUCT *goal = GLOBAL_GAME_DATA.Player[0].Goal;
    EXPECT_EQ(goal[0].Type, 3);
    EXPECT_EQ(goal[0].Param[0], 1);
    EXPECT_EQ(+goal[0].MustDo, 1u);
    EXPECT_EQ(goal[1].Type, 3);
    EXPECT_EQ(goal[1].Param[0], 2);
    EXPECT_EQ(+goal[1].MustDo, 1u);
    EXPECT_EQ(goal[2].Type, 3);
    EXPECT_EQ(goal[2].Param[0], 0);
    EXPECT_EQ(+goal[2].IsDefeat, 1u);
    EXPECT_EQ(goal[3].Type, 1);
    EXPECT_EQ(GLOBAL_GAME_DATA.LocalPlayer, 0);
    // Undecided while every town stands; one rival town is not enough.
    EXPECT_EQ(PlayUntilDecided(game, 300), 1u);
    DestroyTown(1);
    EXPECT_EQ(PlayUntilDecided(game, 300), 1u);
    DestroyTown(2);
    EXPECT_EQ(PlayUntilDecided(game, 300), 2u);

    ASSERT_TRUE(game.Start(data, 0, why)) << why;
    DestroyTown(0);
    EXPECT_EQ(PlayUntilDecided(game, 300), 3u);
}

// What a new player tries first: the build button, a house, a place in sight. At its start the
// demo's town may build at least one house type whose construction wares its storehouse holds,
// with constructors to build it and a site for it inside the first view (the smaller layout's
// 15 x 15 tiles round the town's start, its edge left out), as the world's own site check
// judges it.
TEST(KitMissions, TheDemosTownCanBuildAHouseInItsFirstView) {
    const std::string &data = HeadlessDataFolder();
    ASSERT_FALSE(data.empty());
    HeadlessGame game;
    std::string why;
    ASSERT_TRUE(game.Start(data, 0, why)) << why;
    MkMission demo;
    ASSERT_TRUE(MkMissions_Make("data\\mission\\mission0.dat", demo));
    const MkMissionTown &town = demo.towns[0];
    const L_STATISTIC_STRUCT *s = lpSTATISTIC->GetPtr(0);
    const u8 CONSTRUCTOR = 9;
    EXPECT_GT(+s->Units[CONSTRUCTOR], 0u);
    const L_STOCK *stock =
        lpHOUSEPOOL->GetPtr(lpMAP->GetMapPos(town.houses[0].x, town.houses[0].y)->House)->GetPtrToStock();
    ASSERT_NE(stock, nullptr);

    const s32 left = town.start.x - 15 / 2, top = town.start.y - 15 / 2;
    std::vector<u32> buildable;
    for (u8 type = 0; type < L_HOUSE_TYPES; type++) {
        const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[type];
        if (!s->HouseReleased[type] ||
            stock->Amount[L_HOUSE_CONSTRUCTION_WARES[0]] < d.ConstructionWares[0] ||
            stock->Amount[L_HOUSE_CONSTRUCTION_WARES[1]] < d.ConstructionWares[1])
            continue;
        bool site = false;
        for (s32 y = top + 1; y < top + 14 && !site; y++)
            for (s32 x = left + 1; x < left + 14 && !site; x++)
                site = lpMAP->CheckValidLongPosition(x, y) &&
                       lpMARKINGPOOL->CanMark(0, 2, static_cast<u8>(x), static_cast<u8>(y), type);
        if (site)
            buildable.push_back(type);
    }
    EXPECT_FALSE(buildable.empty());
}

} // namespace
