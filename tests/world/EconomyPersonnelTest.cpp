// A computer player's economy (which wares its houses lack) and personnel (what its school
// trains next).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CentralWorld.h"
#include "WorldFill.h"
#include "common/FixtureWorld.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_ORDER_POOL.h"
#include "world/ai/C_ECONOMY.h"
#include "world/ai/C_MILITARY.h"
#include "world/ai/C_PERSONNEL.h"

namespace {

// Twelve rows of 20 '.' characters form the layout each FixtureWorld is built from.
const std::vector<std::string> FIELD(12, std::string(20, '.'));

constexpr u8 P = 1;

TEST(Economy, RanksTheWaresThePlayersHousesLackMostFirst) {
    FixtureWorld world(FIELD, 3);
    ASSERT_TRUE(world.Ok()) << world.Error();
    // Inputs and outputs of the kit's houses: sawmill 0 -> 2, woodcutter -> 0, mill 9 -> 11,
    // bakery 11 -> 10, inn 8 10 13 ->, stable 9 -> 15. Logs (0) and 9 count twice.
    FillHouse(2, 2, 0, P, 2);
    FillHouse(4, 2, 0, P, 0); // a site wants its inputs too
    FillHouse(6, 2, 9, P, 2);
    FillHouse(8, 2, 22, P, 2);
    FillHouse(10, 2, 7, P, 2);
    FillHouse(12, 2, 27, P, 2);
    FillHouse(14, 2, 12, P, 1);
    // This house belongs to player 2, so player 1's list must ignore it.
    FillHouse(16, 2, 12, 2, 2); // another player's
    C_ECONOMY economy;
    economy.Construct(P);

    // Lacking: 9 by 4, logs by 4 - 1, wares 8 and 13 by 1 each (the lower first).
    u8 list[5];
    // Slots beyond the wanted wares are filled with 255.
    economy.SearchMostWantedResources(list, 5);
    EXPECT_EQ(std::vector<u8>(list, list + 5), (std::vector<u8>{9, 0, 8, 13, 255}));
    // A shorter list keeps only the top-ranked wares.
    economy.SearchMostWantedResources(list, 2);
    EXPECT_EQ(std::vector<u8>(list, list + 2), (std::vector<u8>{9, 0}));
}

// The commands the school planner queued, as (player, kind, unit type).
std::vector<std::vector<u32>> Queued() {
    // Reads every queued command and then empties the pool, so each call sees only the commands
    // queued since the last one.
    std::vector<std::vector<u32>> list;
    for (u32 i = 0; i < lpCOMMANDPOOL->Count; i++) {
        const L_COMMAND_POOL_COMMANDO &c = lpCOMMANDPOOL->Main[i];
        list.push_back({c.Player, c.Kind, c.Param[0]});
    }
    lpCOMMANDPOOL->Count = 0;
    return list;
}

TEST(Personnel, TrainsSerfsByTheWorkerFactorThenConstructors) {
    FixtureWorld world(FIELD, 2);
    ASSERT_TRUE(world.Ok()) << world.Error();
    struct Case {
        const char *what;
        u16 school, houses, workerFactor, serfs, constructors;
        u8 wanted;
    } cases[] = {
        {"21 houses / 7: fewer than 30 serfs", 1, 21, 7, 29, 0, 0},
        {"30 serfs: constructors up to 6", 1, 21, 7, 30, 5, 9},
        {"enough of both", 1, 21, 7, 30, 6, 255},
        {"a worker factor of 0: no serf rule", 1, 21, 0, 0, 0, 9},
        {"a worker factor of 0 and enough constructors", 1, 21, 0, 0, 6, 255},
        {"no school", 0, 21, 7, 0, 0, 255},
    };
    for (const Case &k : cases) {
        // Type 13 counts as the school and type 6 makes up the rest, so the total is k.houses.
        SetFinishedHouses(P, {{13, k.school}, {6, static_cast<u16>(k.houses - k.school)}});
        SetUnits(P, 0, k.serfs);
        SetUnits(P, 9, k.constructors);
        C_PERSONNEL personnel;
        personnel.Construct(P);
        // Wanted is unit type 0 (serfs), 9 (constructors) or 255 for none. The result is 1 exactly
        // when a school job is queued.
        const u32 result = personnel.WorkOnPersonnel(6, k.workerFactor);
        EXPECT_EQ(personnel.Wanted, k.wanted) << k.what;
        EXPECT_EQ(result, k.wanted == 255 ? 0u : 1u) << k.what;
        const auto expected = k.wanted == 255
                                  ? std::vector<std::vector<u32>>{}
                                  : std::vector<std::vector<u32>>{{P, L_COMMAND_SCHOOL_JOB, k.wanted}};
        EXPECT_EQ(Queued(), expected) << k.what;
    }
}

TEST(Personnel, ServesTheOldestOpenJobOrderAndRecruitsOnlyWhenTheCharacterSays) {
    FixtureWorld world(FIELD, 2);
    ASSERT_TRUE(world.Ok()) << world.Error();
    // ComputerPlayers provides a C_CENTRAL for player 1 whose Personnel and Military objects the
    // cases drive.
    ComputerPlayers players{P};
    C_CENTRAL &c = players[P];
    const u16 sawmill = FillHouse(3, 3, 0, P, 2), barracks = FillHouse(8, 3, 21, P, 2);
    const u16 other = FillHouse(13, 3, 0, 0, 2);
    // Creates a job order and forces its Age and State. State 1 is the default, and the orders
    // with a State other than 1 are the ones expected to be skipped.
    auto order = [](u16 house, u8 type, u16 age, u8 state = 1) {
        const u16 o = lpORDERPOOL->CreateJobOrder(house, type);
        lpORDERPOOL->GetPtr(o)->Age = age;
        lpORDERPOOL->GetPtr(o)->State = state;
        return o;
    };
    order(sawmill, 3, 10);
    order(sawmill, 5, 12);
    order(sawmill, 6, 12); // as old: the later one
    order(sawmill, 7, 99, 2);
    // This order belongs to player 0's house, so player 1's search passes over it even though it
    // is old.
    order(other, 8, 99);
    order(barracks, 13, 50);

    struct Case {
        const char *what;
        u32 tick, startTick;
        u16 recruits, wanted;
        u8 type;
    } cases[] = {
        {"recruits wanted from tick 0", 0, 0, 0, 10, 13},
        {"before the recruit start tick", 499, 500, 0, 10, 6},
        {"from the recruit start tick", 500, 500, 0, 10, 13},
        {"as many recruits as wanted", 500, 500, 10, 10, 6},
    };
    for (const Case &k : cases) {
        GLOBAL_GAME_DATA.Tick = k.tick;
        c.SetRecruitCount(static_cast<s32>(k.startTick));
        c.SetRecruits(k.wanted);
        c.Military->Recruits = k.recruits;
        // Without recruiting, the result is 6: the highest Age among the open orders, with the tie
        // at 12 going to the later order. Type 13 for the barracks wins only from the start tick
        // onward, and only while Recruits is below the wanted count.
        EXPECT_EQ(c.Personnel->SearchJobOrder(), k.type) << k.what;
    }
    // A recruit for a house other than the barracks is no barracks recruit.
    c.Military->Recruits = 10;
    // The sawmill is not the barracks, so this order is chosen by its age of 60 even with
    // recruiting satisfied.
    order(sawmill, 13, 60);
    EXPECT_EQ(c.Personnel->SearchJobOrder(), 13);
}

TEST(Personnel, WatchesTheFirstSchoolUntilItStandsIdle) {
    FixtureWorld world(FIELD, 2);
    ASSERT_TRUE(world.Ok()) << world.Error();
    SetFinishedHouses(P, {{13, 1}, {6, 20}});
    const u16 school = FillHouse(3, 3, 13, P, 1);
    // The third argument of 13 makes this a second school. Only the first school is watched.
    FillHouse(8, 3, 13, P, 3); // a second school is not looked at
    L_HOUSE *h = lpHOUSEPOOL->GetPtr(school);
    C_PERSONNEL personnel;
    personnel.Construct(P);
    // Starting from Wanted = 0 is what lets the idle check below reset it to 255.
    personnel.Wanted = 0;

    EXPECT_EQ(personnel.WorkOnPersonnel(6, 7), 0u) << "the first school is still being built";
    EXPECT_EQ(personnel.Wanted, 0);
    h->InitMode(3);
    h->SetTypeU8(L_HOUSE::SCHOOL_TRAINING, 1);
    EXPECT_EQ(personnel.WorkOnPersonnel(6, 7), 1u) << "training";
    EXPECT_EQ(personnel.Wanted, 0);
    h->SetTypeU8(L_HOUSE::SCHOOL_TRAINING, 0);
    EXPECT_EQ(personnel.WorkOnPersonnel(6, 7), 1u) << "idle: the job is done";
    // In the call that finds the school idle, Wanted goes to 255 and no command is queued. The
    // next call queues a new serf job.
    EXPECT_EQ(personnel.Wanted, 255);
    EXPECT_EQ(Queued(), std::vector<std::vector<u32>>{});
    EXPECT_EQ(personnel.WorkOnPersonnel(6, 7), 1u) << "and a new one is ordered";
    EXPECT_EQ(Queued(), (std::vector<std::vector<u32>>{{P, L_COMMAND_SCHOOL_JOB, 0}}));
}

} // namespace
