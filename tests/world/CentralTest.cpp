// Central control of a computer player: how its character paces the builder, the school
// planner and the army, how it chooses the next house, and the mission keywords' setters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CentralWorld.h"
#include "WorldFill.h"
#include "common/FixtureWorld.h"
#include "world/L_WORLD_CHECK.h"
#include "world/ai/C_ECONOMY.h"
#include "world/ai/C_MILITARY.h"
#include "world/ai/C_PERSONNEL.h"

namespace {

const std::vector<std::string> FIELD(12, std::string(16, '.'));

constexpr u8 P = 1; // the computer player of the tests

// How often each activity ran in a number of AI steps: a countdown that ran out is
// reloaded from the character, and only then does its activity run.
struct Runs {
    u32 build = 0, personnel = 0, military = 0;
};

Runs Step(C_CENTRAL &c, u32 steps) {
    Runs runs;
    for (u32 i = 0; i < steps; i++) {
        c.WorkOnAI();
        runs.build += c.BuildCountdown == c.Character.BuildReload;
        runs.personnel += c.PersonnelCountdown == c.Character.PersonnelReload;
        runs.military += c.MilitaryCountdown == c.Character.MilitaryReload;
    }
    return runs;
}

TEST(Central, ADefaultCharacterPacesItsActivitiesOverOneHundredSteps) {
    FixtureWorld world(FIELD, 2);
    ASSERT_TRUE(world.Ok()) << world.Error();
    struct Case {
        const char *what;
        bool allowed;
        u32 build;
    } cases[] = {{"building allowed", true, 10}, {"building forbidden", false, 0}};
    for (const Case &k : cases) {
        ComputerPlayers players{P};
        C_CENTRAL &c = players[P];
        ASSERT_EQ(c.Personnel->Central, &c);
        ASSERT_EQ(c.Military->Central, &c);
        ASSERT_EQ(c.BuildAllowed, 1u);
        if (!k.allowed)
            c.ForbidBuilding();

        c.WorkOnAI();
        if (!k.allowed) {
            EXPECT_EQ(u32(c.BuildCountdown), 65535u) << "a forbidden build countdown wraps";
        }
        const Runs runs = Step(c, 99);
        // Every 10th, 8th and 3rd step, the first step included.
        EXPECT_EQ(runs.build + (k.allowed ? 1 : 0), k.build) << k.what;
        EXPECT_EQ(runs.personnel + 1, 13u) << k.what;
        EXPECT_EQ(runs.military + 1, 34u) << k.what;
        if (!k.allowed) {
            EXPECT_EQ(c.FirstSequence, 0u) << "no house chosen";
            EXPECT_EQ(u32(c.Building->StepCounter), 0u) << "the builder never worked";
        }
    }
}

TEST(Central, TheBuilderAndTheArmyWorkOnTheirStepsOnly) {
    FixtureWorld world(FIELD, 2);
    ASSERT_TRUE(world.Ok()) << world.Error();
    ComputerPlayers players{P};
    C_CENTRAL &c = players[P];
    // Each builder step and each military step moves its own step counter by one.
    C_BUILDING building = *c.Building;
    building.WorkOnHouseConstructions();
    const u16 phase = c.Military->PhaseCounter;
    c.Military->WorkOnMilitary();
    const bool counted = building.StepCounter == 1 && c.Military->PhaseCounter == phase + 1;
    c.Military->PhaseCounter = phase;
    ASSERT_TRUE(counted) << "a builder step and an army step each move their counter by one";
    Step(c, 100);
    EXPECT_EQ(c.Building->StepCounter, 10u);
    EXPECT_EQ(u32(c.Military->PhaseCounter), 34u);
}

TEST(Central, TheGameStepsItsComputerPlayersOnTickThreeOfTen) {
    FixtureWorld world(FIELD, 2);
    ASSERT_TRUE(world.Ok()) << world.Error();
    ComputerPlayers players{P};
    C_CENTRAL &c = players[P];
    c.ForbidBuilding();
    GLOBAL_GAME_DATA.Tick = 0;
    for (u32 tick = 1; tick <= 12; tick++) {
        ASSERT_EQ(GLOBAL_GAME_DATA.WorkOnLogicTick(), 1u);
        EXPECT_EQ(u32(c.MilitaryCountdown), tick >= 3 ? 2u : 0u) << "tick " << tick;
        std::string why;
        ASSERT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
    }
}

TEST(Central, TheWorldCheckHoldsComputerPlayersToTheRulesOfTheirSaveBlock) {
    FixtureWorld world(FIELD, 2);
    ASSERT_TRUE(world.Ok()) << world.Error();
    ComputerPlayers players{P};
    C_CENTRAL &c = players[P];
    std::string why;
    ASSERT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
    c.Building->Construction.State = 9;
    EXPECT_FALSE(L_WORLD_CheckIntegrity(&why));
    EXPECT_NE(why.find("computer player"), std::string::npos) << why;
    c.Building->Construction.State = 255;
    c.Player = 0;
    EXPECT_FALSE(L_WORLD_CheckIntegrity(&why)) << "the computer player of player 1 plays for player 0";
    c.Player = P;
    c.Personnel->Central = nullptr;
    EXPECT_FALSE(L_WORLD_CheckIntegrity(&why)) << "a part without its owner";
}

// A player whose first houses all stand, so that the first two rules find nothing: the
// houses of the case on top of one of each first type, three towers, three storehouses and
// town halls to make up the total.
void SetTown(u8 player, u16 total, std::map<u8, u16> counts) {
    for (u8 type : C_CENTRAL_FIRST_HOUSE_SEQUENCE)
        counts.emplace(type, 1);
    counts.emplace(17, 3);
    counts.emplace(11, 3);
    u16 sum = 0;
    for (const auto &c : counts)
        sum = static_cast<u16>(sum + c.second);
    counts[6] = static_cast<u16>(counts[6] + total - sum);
    SetFinishedHouses(player, counts);
}

TEST(Central, ChoosesTheNextHouseByShareWareAndNecessity) {
    FixtureWorld world(FIELD, 2);
    ASSERT_TRUE(world.Ok()) << world.Error();
    struct Case {
        const char *what;
        u16 total;
        std::map<u8, u16> counts;
        void (*change)(C_CENTRAL &);
        bool wantMeat; // a stable wants meat (ware 9, from the farm, type 8)
        u8 chosen;
    } cases[] = {
        {"30 houses, 1 inn: (30 - 1) / 15 = 1 is not above 1", 30, {}, nullptr, false, 12},
        {"32 houses, 1 inn: (32 - 1) / 15 = 2", 32, {}, nullptr, false, 27},
        {"an inn divisor of 0 never builds inns",
         32,
         {},
         [](C_CENTRAL &c) { c.Character.InnDivisor = 0; },
         false,
         12},
        {"a blocked inn is passed over", 32, {}, [](C_CENTRAL &c) { c.Building->Block[27] = 70; }, false, 12},
        {"no tower among 30", 30, {{17, 0}}, nullptr, false, 17},
        {"one storehouse among 30", 30, {{11, 1}}, nullptr, false, 11},
        {"divisors of 0 for tower and storehouse",
         30,
         {{17, 0}, {11, 0}},
         [](C_CENTRAL &c) { c.Character.TowerDivisor = c.Character.StorehouseDivisor = 0; },
         false,
         12},
        {"the producer of the most wanted ware", 30, {}, nullptr, true, 8},
        {"a blocked producer: the next wanted ware",
         30,
         {},
         [](C_CENTRAL &c) { c.Building->Block[8] = 70; },
         true,
         9},
        {"the next necessary house", 30, {{12, 1}}, nullptr, false, 21},
        {"nothing left to build",
         30,
         {{12, 1}, {21, 1}, {19, 1}, {20, 1}, {2, 1}, {10, 1}},
         nullptr,
         false,
         255},
    };
    for (const Case &k : cases) {
        ComputerPlayers players{P};
        C_CENTRAL &c = players[P];
        c.FirstSequence = 16;
        SetTown(P, k.total, k.counts);
        if (k.change)
            k.change(c);
        std::vector<u16> houses;
        if (k.wantMeat) {
            // Meat counts twice, logs once beside a woodcutter that makes them.
            houses.push_back(FillHouse(3, 3, 12, P, 2));
            houses.push_back(FillHouse(6, 3, 0, P, 0));
            houses.push_back(FillHouse(9, 3, 9, P, 2));
        }
        EXPECT_EQ(c.ChooseHouse(), k.chosen) << k.what;
        for (u16 h : houses)
            lpHOUSEPOOL->Pool.RemoveElement(h);
    }
}

TEST(Central, NoHouseIsChosenWhileTheBuilderIsBusyOrEnoughSitesAreUnderWay) {
    FixtureWorld world(FIELD, 2);
    ASSERT_TRUE(world.Ok()) << world.Error();
    ComputerPlayers players{P};
    C_CENTRAL &c = players[P];
    c.FirstSequence = 16;
    SetTown(P, 30, {});
    L_STATISTIC_STRUCT *s = lpSTATISTIC->GetPtr(P);
    c.Building->Construction.State = 255;

    s->ConstructionsAll = 2;
    EXPECT_EQ(c.WorkOnBuilding(), 255) << "two sites under way, the default maximum";
    s->ConstructionsAll = 1;
    c.BusyCounter = 148;
    c.Building->Construction.State = 6; // waiting for its house to be finished
    EXPECT_EQ(c.WorkOnBuilding(), 255) << "the builder is busy";
    EXPECT_EQ(u32(c.BusyCounter), 149u);
    EXPECT_EQ(c.WorkOnBuilding(), 255);
    EXPECT_EQ(u32(c.BusyCounter), 0u) << "from 149 back to 0";
    c.Building->Construction.State = 255;
    EXPECT_EQ(c.WorkOnBuilding(), 12) << "one site under way, the builder idle";
}

TEST(Central, BuildsItsFirstHousesInTheirOrder) {
    FixtureWorld world(FIELD, 2);
    ASSERT_TRUE(world.Ok()) << world.Error();
    ComputerPlayers players{P};
    C_CENTRAL &c = players[P];
    SetFinishedHouses(P, {});
    ASSERT_TRUE(c.Building->AddHouseToBuild(27));
    c.Building->Construction.State = 255;

    // Each accepted entry moves the index on; the builder is made idle again in between.
    std::vector<u8> chosen;
    for (u32 i = 0; i < 16; i++) {
        chosen.push_back(c.ChooseHouse());
        c.Building->Construction.State = 255;
    }
    EXPECT_EQ(chosen, std::vector<u8>(C_CENTRAL_FIRST_HOUSE_SEQUENCE, C_CENTRAL_FIRST_HOUSE_SEQUENCE + 16));
    EXPECT_EQ(c.FirstSequence, 16u);

    // A blocked entry keeps its place, and the first missing first house is built instead.
    c.FirstSequence = 0;
    c.Building->Block[27] = 70;
    EXPECT_EQ(c.ChooseHouse(), 13);
    EXPECT_EQ(c.FirstSequence, 0u);
    c.Building->Construction.State = 255;

    // After the sequence, a lost first house comes before the shares.
    c.FirstSequence = 16;
    SetTown(P, 40, {{9, 0}});
    EXPECT_EQ(c.ChooseHouse(), 9);
}

TEST(Central, TheMissionKeywordsSetTheCharacter) {
    C_CENTRAL c;
    c.Construct(2);
    c.SetTownDefense(300);       // low 8 bits: 44
    c.SetRecruits(70000);        // low 16 bits: 4464
    c.SetConstructors(12);       //
    c.SetWorkerFactor(0);        // no serf rule
    c.SetAttackFactor(0x1F4);    // low 8 bits: 244
    c.SetRecruitCount(5000);     //
    c.SetTroupParam(3, 20, 5);   //
    c.SetTroupParam(4, 99, 99);  // no such group type: ignored
    c.SetTroupParam(-1, 99, 99); //
    const C_CENTRAL_CHARACTER_STRUCT &k = c.Character;
    EXPECT_EQ(k.TownDefense, 44);
    EXPECT_EQ(u32(k.Recruits), 4464u);
    EXPECT_EQ(u32(k.Constructors), 12u);
    EXPECT_EQ(u32(k.WorkerFactor), 0u);
    EXPECT_EQ(u32(k.AttackFactor), 244u);
    EXPECT_EQ(u32(k.RecruitStartTick), 5000u);
    const u8 sizes[4] = {9, 9, 6, 20}, rows[4] = {3, 3, 3, 5};
    for (u32 t = 0; t < 4; t++) {
        EXPECT_EQ(k.TroupSize[t], sizes[t]) << t;
        EXPECT_EQ(k.TroupUnitsPerRow[t], rows[t]) << t;
    }
    EXPECT_EQ(c.BuildAllowed, 1u);
    c.ForbidBuilding();
    EXPECT_EQ(c.BuildAllowed, 0u);
}

} // namespace
