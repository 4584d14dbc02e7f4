// A computer player of the demo's mission builds its town from a storehouse and a barracks: within
// 14,000 ticks it finishes the houses of its first sequence in their order, every door of
// its town is linked to the storehouse by street, and the runner, in a fresh process, ends
// in the same world. The world is checked after every tick: the check costs most of the
// run's time, so each of four tests plays the whole game and checks its quarter of the ticks.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "HeadlessData.h"
#include "HeadlessRunner.h"
#include "tools/headless/HeadlessGame.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_CURSOR.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_WAYLIST.h"
#include "world/L_WAYLIST_POOL.h"
#include "world/L_WORLD_CHECK.h"
#include "world/ai/C_CENTRAL.h"

namespace {

constexpr u8 GREY = 2; // the rival in the south, nearest to its stone
constexpr u8 STOREHOUSE = 11, BARRACKS = 21;
constexpr u32 TICKS = 14000, FIRST_HOUSES = 8, CHECKED_PARTS = 4;

// The player's houses that are finished now, by pool index (0xFF where none).
std::vector<u8> FinishedHouses(u8 player) {
    std::vector<u8> types(lpHOUSEPOOL->Pool.Capacity, 0xFF);
    for (u32 i = 0; i < lpHOUSEPOOL->Pool.Capacity; i++)
        if (lpHOUSEPOOL->Pool.IsValidIndex(i)) {
            const L_HOUSE *h = lpHOUSEPOOL->GetPtr(i);
            if (h->Player == player && h->Mode >= 2)
                types[i] = h->Type;
        }
    return types;
}

// A serf's way over streets only, from one door to another: what a ware needs to be carried.
bool LinkedByStreet(u8 fromX, u8 fromY, u8 toX, u8 toY) {
    u16 list = lpWAYLISTPOOL->AddWaylist();
    if (list == L_WAYLIST_POOL::NONE)
        return false;
    lpCURSOR->SaveValues();
    const u32 found = lpWAYLISTPOOL->GetPtr(list)->SearchWay(fromX, fromY, toX, toY, L_WAYLIST_MODE_STREET, 1,
                                                             L_WAYLIST::DEFAULT_LIMIT);
    lpCURSOR->RestoreValues();
    lpWAYLISTPOOL->RemoveWaylist(list);
    return found != 0;
}

class ComputerTown : public ::testing::TestWithParam<u32> {};

TEST_P(ComputerTown, BuildsItsFirstHousesInOrderLinkedByStreetWithin14000Ticks) {
    const u32 checkFrom = GetParam() * TICKS / CHECKED_PARTS,
              checkTo = (GetParam() + 1) * TICKS / CHECKED_PARTS;
    const std::string &data = HeadlessDataFolder();
    ASSERT_FALSE(data.empty());
    HeadlessGame game;
    std::string why;
    // The runner plays the same ticks in a fresh process meanwhile.
    std::future<RunResult> fresh = std::async(
        std::launch::async, Runner,
        std::vector<std::string>{data, "--mission", "0", "--ticks", std::to_string(TICKS), "--json"}, false);
    ASSERT_TRUE(game.Start(data, 0, why)) << why;
    ASSERT_NE(GLOBAL_GAME_DATA.GetCentral(GREY), nullptr);

    // It starts with its storehouse and barracks; each house that is finished afterwards is
    // noted.
    std::vector<u8> seen = FinishedHouses(GREY), built;
    u16 storehouse = L_HOUSE_POOL::NONE;
    for (u32 i = 0; i < seen.size(); i++) {
        ASSERT_TRUE(seen[i] == 0xFF || seen[i] == STOREHOUSE || seen[i] == BARRACKS)
            << "house type " << int(seen[i]);
        if (seen[i] == STOREHOUSE)
            storehouse = static_cast<u16>(i);
    }
    ASSERT_NE(storehouse, L_HOUSE_POOL::NONE);
    std::string fault;
    for (u32 t = 0; t < TICKS; t++) {
        ASSERT_EQ(game.Tick(), 1u);
        if (t >= checkFrom && t < checkTo) {
            ASSERT_TRUE(L_WORLD_CheckIntegrity(&fault)) << "tick " << game.CurrentTick() << ": " << fault;
        }
        const std::vector<u8> now = FinishedHouses(GREY);
        for (u32 i = 0; i < now.size(); i++)
            if (now[i] != 0xFF && now[i] != seen[i])
                built.push_back(now[i]);
        seen = now;
    }
    const std::string hash = game.Hash();

    // The first sequence, in its order (a house may finish and later be pulled down, as an
    // exhausted quarry is).
    ASSERT_GE(built.size(), FIRST_HOUSES);
    EXPECT_EQ(std::vector<u8>(built.begin(), built.begin() + FIRST_HOUSES),
              std::vector<u8>(C_CENTRAL_FIRST_HOUSE_SEQUENCE, C_CENTRAL_FIRST_HOUSE_SEQUENCE + FIRST_HOUSES));

    // Every finished house is linked to the storehouse (a site's road may still be under way).
    u8 storeX, storeY;
    lpHOUSEPOOL->GetPtr(storehouse)->GetAbsDoorPosition(storeX, storeY);
    u32 linked = 0;
    for (u32 i = 0; i < lpHOUSEPOOL->Pool.Capacity; i++) {
        if (!lpHOUSEPOOL->Pool.IsValidIndex(i) || i == storehouse)
            continue;
        const L_HOUSE *h = lpHOUSEPOOL->GetPtr(i);
        if (h->Player != GREY || h->Mode < 2)
            continue;
        u8 x, y;
        h->GetAbsDoorPosition(x, y);
        EXPECT_TRUE(LinkedByStreet(x, y, storeX, storeY))
            << "house type " << int(h->Type) << " door " << int(x) << "," << int(y);
        linked++;
    }
    EXPECT_GE(linked, FIRST_HOUSES - 1);
    game.Stop();

    // The runner's fresh process ends in the same world.
    const RunResult r = fresh.get();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(JsonValue(r.out, "hash"), "\"" + hash + "\"");
}

INSTANTIATE_TEST_SUITE_P(Quarters, ComputerTown, ::testing::Range(0u, CHECKED_PARTS),
                         [](const ::testing::TestParamInfo<u32> &info) {
                             return "CheckedFromTick" + std::to_string(info.param * TICKS / CHECKED_PARTS);
                         });

} // namespace
