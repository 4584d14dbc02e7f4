// The army in the running world: the game's logic tick steps the computer player, whose
// commands move real groups. An enemy group that comes into sight of an idle group is met
// by it; an attack plan sends the army against the enemy's house. The world check holds
// after every tick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SoldierTestSupport.h"
#include "common/FixtureWorld.h"
#include "world/ai/C_CENTRAL.h"
#include "world/ai/C_MILITARY.h"

namespace {

std::vector<std::string> Open(u32 w, u32 h) { return std::vector<std::string>(h, std::string(w, '.')); }

// Player 0 run by a computer player that builds nothing (its army is what is watched).
struct ScenarioWorld {
    FixtureWorld world;
    C_CENTRAL *central = nullptr;

    ScenarioWorld(u32 w, u32 h) : world(Open(w, h), 2) {
        if (!world.Ok())
            return;
        central = new C_CENTRAL;
        central->Construct(0);
        central->ForbidBuilding();
        GLOBAL_GAME_DATA.Player[0].Computer = 1;
        GLOBAL_GAME_DATA.ComputerPlayer[0] = central;
    }
    ~ScenarioWorld() {
        GLOBAL_GAME_DATA.ComputerPlayer[0] = nullptr;
        delete central;
    }
    ScenarioWorld(const ScenarioWorld &) = delete;
    ScenarioWorld &operator=(const ScenarioWorld &) = delete;

    C_MILITARY &Army() { return *central->Military; }
};

// The game's own logic tick, then the world check.
bool GameTick() {
    GLOBAL_GAME_DATA.WorkOnLogicTick();
    std::string why;
    if (L_WORLD_CheckIntegrity(&why))
        return true;
    ADD_FAILURE() << "tick " << GLOBAL_GAME_DATA.Tick << ": " << why;
    return false;
}

// Soldiers of the player still standing (not dying).
u32 Standing(u8 player) {
    u32 n = 0;
    for (u32 i = 0; i < lpUNITPOOL->Pool.Capacity; i++)
        if (lpUNITPOOL->Pool.IsValidIndex(i) && SoldierUnit(static_cast<u16>(i))->Player == player &&
            SoldierUnit(static_cast<u16>(i))->IsSoldier() &&
            SoldierUnit(static_cast<u16>(i))->Command != L_UNIT_COMMAND_DYING)
            n++;
    return n;
}

} // namespace

TEST(MilitaryScenario, AnEnemyInSightOfAnIdleGroupIsMet) {
    ScenarioWorld w(50, 30);
    ASSERT_TRUE(w.world.Ok()) << w.world.Error();
    // Six of ours facing east; six of theirs seven tiles ahead, idle.
    PutFormedGroup(14, 0, 0, 20, 15, 6, 3, 2);
    const u16 theirs = PutFormedGroup(14, 0, 1, 27, 15, 6, 3, 6);
    ASSERT_TRUE(WorldIntact());

    u32 reportedAt = 0, sentAt = 0;
    for (u32 tick = 0; tick < 3000 && Standing(1) == 6; tick++) {
        ASSERT_TRUE(GameTick());
        if (!reportedAt && w.Army().Irration[0].Group == theirs)
            reportedAt = GLOBAL_GAME_DATA.Tick;
        if (!sentAt && w.Army().Troup[0].State == C_MILITARY::ANSWERING)
            sentAt = GLOBAL_GAME_DATA.Tick;
    }
    // The troop is made in the first troop update, looks out in the next one and is sent in
    // the same step; a military step comes every third computer-player step (30 ticks).
    EXPECT_GT(reportedAt, 0u) << "the enemy was never seen";
    EXPECT_GT(sentAt, 0u) << "no troop was sent";
    EXPECT_LE(sentAt, 150u);
    EXPECT_LT(Standing(1), 6u) << "the enemy lost nobody";
}

TEST(MilitaryScenario, AnAttackPlanGoesForTheEnemyHouse) {
    ScenarioWorld w(60, 40);
    ASSERT_TRUE(w.world.Ok()) << w.world.Error();
    GLOBAL_GAME_DATA.Player[0].StartX = 10;
    GLOBAL_GAME_DATA.Player[0].StartY = 20;
    GLOBAL_GAME_DATA.Player[1].StartX = 48;
    GLOBAL_GAME_DATA.Player[1].StartY = 20;
    const u16 house = lpHOUSEPOOL->AddFinishedHouse(48, 20, 11, 1); // the enemy's storehouse
    ASSERT_NE(house, 0xFFFF);
    PutFormedGroup(14, 0, 0, 10, 14, 6, 3, 2);
    PutFormedGroup(15, 0, 0, 10, 26, 6, 3, 2);
    C_MILITARY_ATTACK_STRUCT plan = {};
    plan.Type = 1;
    plan.StartTick = 200;
    plan.TroopsWanted[0] = 2;
    plan.TotalAmount = 12;
    plan.Target = 1; // houses
    plan.Range = 200;
    w.Army().Attack[0] = plan;

    u32 firedAt = 0;
    const u16 full = lpHOUSEPOOL->GetPtr(house)->HitPoints;
    for (u32 tick = 0; tick < 3000; tick++) {
        ASSERT_TRUE(GameTick());
        if (!firedAt && w.Army().Attack[0].Type == 255)
            firedAt = GLOBAL_GAME_DATA.Tick;
        if (!lpHOUSEPOOL->Pool.IsValidIndex(house) || lpHOUSEPOOL->GetPtr(house)->HitPoints < full)
            break;
    }
    EXPECT_GE(firedAt, 200u);
    EXPECT_LE(firedAt, 300u) << "the attacks are looked at every 240 ticks";
    EXPECT_TRUE(!lpHOUSEPOOL->Pool.IsValidIndex(house) || lpHOUSEPOOL->GetPtr(house)->HitPoints < full)
        << "the house was never hit";
}
