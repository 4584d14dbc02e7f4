// The computer players' armies on the kit's missions, played by the runner's game part: the
// first two bandit bands of the forest road set out on their plan's tick for the town's
// storehouse and meet the town's soldiers on the way (and the game goes on alike when loaded
// from a save made on the march), and an enemy group that comes in front of an idle group of
// a rival town in the demo's mission is met. The world check holds after every tick (where the
// check costs most of a long run's time, tests that play the same game share its ticks).
#include <gtest/gtest.h>

#include <string>

#include "HeadlessData.h"
#include "common/TestTmp.h"
#include "tools/headless/HeadlessGame.h"
#include "tools/mkdata/MkMissions.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MISSION.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_GROUP.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WORLD_CHECK.h"
#include "world/ai/C_CENTRAL.h"
#include "world/ai/C_MILITARY.h"

namespace {

// Soldiers of the player still standing (not dying).
u32 Standing(u8 player) {
    u32 n = 0;
    for (u32 i = 0; i < lpUNITPOOL->Pool.Capacity; i++) {
        if (!lpUNITPOOL->Pool.IsValidIndex(i))
            continue;
        const L_UNIT *u = lpUNITPOOL->GetPtr(i);
        n += u->Player == player && u->IsSoldier() && u->Command != L_UNIT_COMMAND_DYING;
    }
    return n;
}

// One tick with the world check after it (when `check`).
bool CheckedTick(HeadlessGame &game, bool check = true) {
    game.Tick();
    std::string why;
    if (!check || L_WORLD_CheckIntegrity(&why))
        return true;
    ADD_FAILURE() << "tick " << game.CurrentTick() << ": " << why;
    return false;
}

const MkMission &Mission(const char *name) {
    static const std::vector<MkMission> all = MkMissions_All();
    for (const MkMission &m : all)
        if (m.name == name)
            return m;
    static const MkMission none{};
    ADD_FAILURE() << name << " is not a kit mission";
    return none;
}

// The bandits' army (a save and a load replace the computer player, so it is looked up anew).
const C_MILITARY &Bandits() { return *GLOBAL_GAME_DATA.GetCentral(1)->Military; }

// The forest road's game up to the bandits' first tick is quiet and long: the world is checked
// after each of its ticks in one of three parts, each part in a test of its own, and after
// each tick of the march and the loaded game in a fourth.
constexpr u32 QUIET_PARTS = 3;
class KitArmyBandits : public ::testing::TestWithParam<u32> {};

TEST_P(KitArmyBandits, TheFirstBandsSetOutForTheStorehouseMeetItsDefenceAndGoOnAlikeAfterALoad) {
    const u32 part = GetParam();
    const std::string &data = HeadlessDataFolder();
    ASSERT_FALSE(data.empty());
    const MkMission &m = Mission("data\\mission\\mission2.dat");
    ASSERT_FALSE(m.towns.empty());
    const MkMissionHouse &store = m.towns[0].houses[0];
    ASSERT_EQ(store.type, 11);
    HeadlessGame game;
    std::string why;
    ASSERT_TRUE(game.Start(data, 2, why)) << why;
    ASSERT_NE(GLOBAL_GAME_DATA.GetCentral(1), nullptr);
    const C_MILITARY_ATTACK_STRUCT plan = Bandits().Attack[0];
    const u32 start = plan.StartTick;
    ASSERT_EQ(plan.Type, 1);
    EXPECT_EQ(plan.X, store.x);
    EXPECT_EQ(plan.Y, store.y);
    EXPECT_EQ(Bandits().Attack[1].Type, 1) << "a second plan follows";
    const u32 second = Bandits().Attack[1].StartTick; // a copy: the record is packed
    EXPECT_GT(second, start);
    const u32 town = Standing(0);
    ASSERT_EQ(town, 9u);

    // Quiet until the plan's tick (fed, nobody starves), the world checked after every tick
    // as in the fighting.
    while (game.CurrentTick() + 1 < start)
        ASSERT_TRUE(CheckedTick(game, game.CurrentTick() * QUIET_PARTS / start == part));
    const bool checked = part == QUIET_PARTS;
    EXPECT_EQ(Standing(1), 36u);
    EXPECT_EQ(Standing(0), town);
    EXPECT_EQ(Bandits().Attack[0].Type, 1) << "the plan fired before its tick";

    // The game is saved on the march and goes on as the loaded game does. The town's soldiers,
    // standing north of it, meet the bands on their way.
    const std::string saved = TestTmpDir() + "/march.sav";
    u32 firedAt = 0, metAt = 0, savedAt = 0;
    for (u32 i = 0; i < 6000 && !metAt; i++) {
        ASSERT_TRUE(CheckedTick(game, checked));
        if (!firedAt && Bandits().Attack[0].Type == 255)
            firedAt = game.CurrentTick();
        if (firedAt && !savedAt && game.CurrentTick() == firedAt + 60) {
            ASSERT_TRUE(game.Save(saved, why)) << why;
            savedAt = game.CurrentTick();
        }
        if (Standing(0) < town && Standing(1) < 36)
            metAt = game.CurrentTick();
    }
    EXPECT_GE(firedAt, start);
    EXPECT_LE(firedAt, start + 240) << "the attacks are looked at every 240 ticks";
    ASSERT_GT(metAt, 0u) << "the bands and the town's soldiers never fought";
    ASSERT_GT(savedAt, 0u);
    for (u32 i = 0; i < 100; i++)
        ASSERT_TRUE(CheckedTick(game, checked));
    const u32 end = game.CurrentTick();
    const std::string hash = game.Hash();

    ASSERT_TRUE(game.StartFromSave(data, saved, why)) << why;
    ASSERT_EQ(game.CurrentTick(), savedAt);
    ASSERT_NE(GLOBAL_GAME_DATA.GetCentral(1), nullptr);
    u32 attacking = 0;
    for (const C_MILITARY_TROUP_STRUCT &t : Bandits().Troup)
        attacking += t.Group != C_MILITARY::NONE && t.State == C_MILITARY::ATTACKING;
    EXPECT_EQ(attacking, 2u) << "two bands march, two stay in the camp";
    while (game.CurrentTick() < end)
        ASSERT_TRUE(CheckedTick(game, checked));
    EXPECT_EQ(game.Hash(), hash);
}

INSTANTIATE_TEST_SUITE_P(Checked, KitArmyBandits, ::testing::Range(0u, QUIET_PARTS + 1),
                         [](const ::testing::TestParamInfo<u32> &info) {
                             return info.param < QUIET_PARTS ? "QuietPart" + std::to_string(info.param + 1)
                                                             : std::string("MarchAndLoad");
                         });

TEST(KitArmy, AnEnemyGroupNearAnIdleRivalGroupIsMet) {
    const std::string &data = HeadlessDataFolder();
    ASSERT_FALSE(data.empty());
    const MkMission &m = Mission("data\\mission\\mission0.dat");
    ASSERT_GE(m.towns.size(), 2u);
    const MkMissionGroup &placed = m.towns[1].groups.at(0);
    HeadlessGame game;
    std::string why;
    ASSERT_TRUE(game.Start(data, 0, why)) << why;
    const C_MILITARY &army = *GLOBAL_GAME_DATA.GetCentral(1)->Military;
    const u16 soldier = lpMAP->GetMapPos(placed.x, placed.y)->Unit;
    ASSERT_TRUE(lpUNITPOOL->Pool.IsValidIndex(soldier));
    const u16 rivals = lpUNITPOOL->GetPtr(soldier)->TypeU16(L_UNIT::SOLDIER_GROUP);
    const u32 before = Standing(0);

    // The rival's group goes to hold its place at the edge of its town and stands there.
    for (u32 i = 0; i < 1200; i++)
        ASSERT_TRUE(CheckedTick(game));
    const L_UNIT_GROUP *group = lpUNITGROUPPOOL->GetPtr(rivals);
    ASSERT_EQ(group->Player, 1);
    const L_UNIT *leader = lpUNITPOOL->GetPtr(group->Leader);
    // Six militia of the player stand five tiles in front of it.
    static const s32 DX[8] = {0, 1, 1, 1, 0, -1, -1, -1}, DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    const u8 d = group->Direction & 7;
    L_MISSION placer;
    const u16 intruders = placer.SetGroup(14, 0, static_cast<u8>(leader->X + 5 * DX[d]),
                                          static_cast<u8>(leader->Y + 5 * DY[d]), (d + 4) & 7, 3, 6);
    ASSERT_NE(intruders, 0xFFFF);

    bool reported = false, answered = false;
    for (u32 i = 0; i < 3000 && Standing(0) >= before + 6; i++) {
        ASSERT_TRUE(CheckedTick(game));
        for (u32 k = 0; k < C_MILITARY::IRRATIONS; k++) {
            if (army.Irration[k].Group != intruders)
                continue;
            reported = true;
            for (const C_MILITARY_TROUP_STRUCT &t : army.Troup)
                answered = answered || (t.State == C_MILITARY::ANSWERING && t.Threat == k);
        }
    }
    EXPECT_TRUE(reported) << "the intruders were never seen";
    EXPECT_TRUE(answered) << "no group of the rival was sent against them";
    EXPECT_LT(Standing(0), before + 6) << "the intruders lost nobody";
}

} // namespace
