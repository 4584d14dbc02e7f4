// Fighting: the chance of a melee blow by the side it comes from and the class it strikes,
// the cycle of blows, ranged fire from 3 to 11 tiles and turning to fire, houses falling to
// blows with the end-screen counters of the right players, and the berserk run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SoldierTestSupport.h"
#include "common/FixtureWorld.h"

namespace {

std::vector<std::string> Open(u32 w, u32 h) { return std::vector<std::string>(h, std::string(w, '.')); }

constexpr u32 UNITS_LOST = 0, UNITS_KILLED = 1, HOUSES_LOST = 2, HOUSES_DESTROYED = 3;

u16 Counter(u32 n) { return GLOBAL_GAME_DATA.EndCounter[n]; }

// A unit record facing the direction, for the chance alone.
L_UNIT Facing(u8 type, u8 direction) {
    L_UNIT u{};
    u.Type = type;
    u.Direction = direction;
    return u;
}

// The soldier attacks the unit: command 6 with the target, no pause, at the start of a cycle.
void Engage(u16 attacker, u16 target) {
    L_UNIT *u = SoldierUnit(attacker);
    u->Command = L_UNIT_COMMAND_FIGHTING;
    u->SetCommandU16(L_UNIT_GROUP_UNIT_TARGET, target);
    u->SetCommandU16(L_UNIT_GROUP_UNIT_PAUSE, 0);
    u->AnimCounter = 0;
    u->Action = 1;
}

TEST(MeleeBlow, CountsFiveFoldStraightFromBehindAndOnceFromTheFront) {
    FixtureWorld w(Open(8, 8));
    ASSERT_TRUE(w.Ok()) << w.Error();
    L_UNIT_DESCRIPTION[14].Attack = 40;
    L_UNIT_DESCRIPTION[14].AttackBonus = 25;
    L_UNIT_DESCRIPTION[15].Defence = 10;
    struct Case {
        u8 attacker, target; // directions
        u32 threshold;
    } cases[] = {
        {2, 6, 4},  // face to face
        {2, 2, 20}, // at the back
        {2, 3, 16}, // one step clockwise: r = 1
        {2, 1, 4},  // one step counter-clockwise: r = 7
        {0, 2, 12}, // from the side, r = 2
        {0, 3, 8},  // r = 3
        {0, 4, 4},  {0, 5, 4}, {7, 0, 16}, {7, 6, 4},
    };
    for (const Case &c : cases) {
        const L_UNIT a = Facing(14, c.attacker), t = Facing(15, c.target);
        EXPECT_EQ(L_UNIT_POOL::MeleeHitChance(&a, &t), c.threshold)
            << int(c.attacker) << " on " << int(c.target);
    }
    // A definition with no defence: counted as 1, never a division by nothing.
    L_UNIT_DESCRIPTION[15].Defence = 0;
    const L_UNIT a = Facing(14, 2), t = Facing(15, 6);
    EXPECT_EQ(L_UNIT_POOL::MeleeHitChance(&a, &t), 40u);
}

TEST(MeleeBlow, TheBonusCountsAgainstTheFourthClassOnly) {
    FixtureWorld w(Open(8, 8));
    ASSERT_TRUE(w.Ok()) << w.Error();
    L_UNIT_DESCRIPTION[19].Attack = 40;
    L_UNIT_DESCRIPTION[19].AttackBonus = 60;
    struct Case {
        u8 target, direction;
        u32 threshold;
    } cases[] = {{21, 6, 10}, {22, 6, 10}, {21, 2, 50}, {14, 6, 4}, {19, 6, 4}, {17, 6, 4}, {0, 6, 4}};
    for (const Case &c : cases) {
        L_UNIT_DESCRIPTION[c.target].Defence = 10;
        const L_UNIT a = Facing(19, 2), t = Facing(c.target, c.direction);
        EXPECT_EQ(L_UNIT_POOL::MeleeHitChance(&a, &t), c.threshold) << "type " << int(c.target);
    }
}

class MeleeCycle : public ::testing::Test {
  protected:
    FixtureWorld w{Open(12, 8)};
    u16 a = 0xFFFF, t = 0xFFFF;
    void SetUp() override {
        ASSERT_TRUE(w.Ok()) << w.Error();
        GLOBAL_GAME_DATA.LocalPlayer = 0;
        // Every blow hits: the threshold is above every draw.
        L_UNIT_DESCRIPTION[14].Attack = 1000;
        a = PutSoldier(14, 0, 4, 4, 2);
        t = PutSoldier(14, 1, 5, 4, 6);
        PutGroup(0, 0, {a});
        PutGroup(1, 0, {t});
        SoldierUnit(t)->HitPoints = 50;
        Engage(a, t);
    }
    // The handler for n ticks; the ticks (from 1) on which the target lost a hit point.
    std::vector<u32> Blows(u32 n) {
        std::vector<u32> at;
        for (u32 tick = 1; tick <= n && SoldierUnit(a)->Command == L_UNIT_COMMAND_FIGHTING; tick++) {
            const u16 before = SoldierUnit(t)->HitPoints;
            lpUNITPOOL->WorkOnAttackingUnit(a, SoldierUnit(a));
            if (SoldierUnit(t)->HitPoints != before)
                at.push_back(tick);
        }
        return at;
    }
};

TEST_F(MeleeCycle, StrikesOnTheHitFrameAndPausesBetweenCycles) {
    const u32 cycle = L_UNIT_DESCRIPTION[14].Animation[1][0].FrameCount;
    const u8 hit = L_UNIT_DESCRIPTION[14].HitFrame;
    ASSERT_GT(hit, 4) << "the kit's soldiers draw the blow back on frame 4 and strike after";
    const std::vector<u32> blows = Blows(200);
    ASSERT_GE(blows.size(), 5u);
    EXPECT_EQ(blows[0], hit + 1u) << "the first blow lands on the hit frame";
    for (size_t i = 1; i < blows.size(); i++) {
        // A whole cycle and a pause of 0 to 3 ticks between blows.
        EXPECT_GE(blows[i] - blows[i - 1], cycle) << i;
        EXPECT_LE(blows[i] - blows[i - 1], cycle + 3) << i;
    }
    EXPECT_TRUE(WorldIntact());
}

TEST_F(MeleeCycle, AHitFrameOnTheDrawnBackFrameNeverStrikes) {
    L_UNIT_DESCRIPTION[14].HitFrame = 4;
    EXPECT_TRUE(Blows(200).empty());
    EXPECT_EQ(+SoldierUnit(a)->Command, L_UNIT_COMMAND_FIGHTING);
}

TEST_F(MeleeCycle, TheLastHitPointKillsAndCountsForTheLocalPlayer) {
    SoldierUnit(t)->HitPoints = 2;
    const std::vector<u32> blows = Blows(200);
    EXPECT_EQ(+SoldierUnit(t)->Command, L_UNIT_COMMAND_DYING);
    EXPECT_EQ(+SoldierUnit(t)->HitPoints, 1) << "the killing blow takes no point";
    EXPECT_EQ(Counter(UNITS_KILLED), 1);
    EXPECT_EQ(Counter(UNITS_LOST), 0);
    EXPECT_EQ(+SoldierUnit(a)->Command, L_UNIT_COMMAND_WAITING) << "a dying enemy is no target";
}

TEST_F(MeleeCycle, ATargetThatLeftTheTileInFrontEndsTheFight) {
    ASSERT_EQ(Blows(L_UNIT_DESCRIPTION[14].HitFrame + 1u).size(), 1u);
    // It steps aside (south-east of the attacker, no longer in front).
    lpMAP->GetMapPos(5, 4)->Unit = 0xFFFF;
    SoldierUnit(t)->Y = 5;
    lpMAP->GetMapPos(5, 5)->Unit = t;
    Blows(60);
    EXPECT_EQ(+SoldierUnit(a)->Command, L_UNIT_COMMAND_WAITING);
    EXPECT_EQ(+SoldierUnit(t)->HitPoints, 48) << "the blow in the air still struck";
}

class RangedFire : public ::testing::Test {
  protected:
    FixtureWorld w{Open(30, 20)};
    void SetUp() override { ASSERT_TRUE(w.Ok()) << w.Error(); }
    // The archer on (5, 10) facing east shoots at the enemy; the missiles made and whether it
    // still fights once a cycle has passed.
    u32 Shots(u16 archer, u32 ticks) {
        u32 shots = 0;
        for (u32 i = 0; i < ticks && SoldierUnit(archer)->Command == L_UNIT_COMMAND_FIGHTING; i++) {
            L_UNIT *u = SoldierUnit(archer);
            if (u->TargetDirection != 255) { // the dispatcher turns it before its fight goes on
                u->WorkOnRotation();
                continue;
            }
            const u32 before = lpMISSILEPOOL->Pool.Used;
            lpUNITPOOL->WorkOnAttackingUnit(archer, u);
            shots += lpMISSILEPOOL->Pool.Used - before;
        }
        return shots;
    }
};

TEST_F(RangedFire, ShootsFromThreeToElevenTilesOnly) {
    const u32 cycle = L_UNIT_DESCRIPTION[17].Animation[1][0].FrameCount;
    for (u8 d : {2, 3, 7, 11, 12}) {
        const u16 archer = PutSoldier(17, 0, 5, 10, 2),
                  target = PutSoldier(14, 1, static_cast<u8>(5 + d), 10);
        Engage(archer, target);
        const u32 shots = Shots(archer, cycle);
        const bool inRange = d >= 3 && d <= 11;
        EXPECT_EQ(shots, inRange ? 1u : 0u) << int(d) << " tiles";
        EXPECT_EQ(+SoldierUnit(archer)->Command, inRange ? L_UNIT_COMMAND_FIGHTING : L_UNIT_COMMAND_WAITING)
            << int(d) << " tiles";
        if (inRange) {
            const u16 pause = SoldierUnit(archer)->CommandU16(L_UNIT_GROUP_UNIT_PAUSE);
            EXPECT_TRUE(pause >= 5 && pause <= 14) << pause;
        }
        // Clear the field for the next distance.
        for (u32 i = 0; i < lpMISSILEPOOL->Pool.Capacity; i++) {
            u16 m = static_cast<u16>(i);
            lpMISSILEPOOL->RemoveMissile(m);
        }
        for (u16 u : {archer, target}) {
            lpMAP->GetMapPos(SoldierUnit(u)->X, SoldierUnit(u)->Y)->Unit = 0xFFFF;
            lpUNITPOOL->Pool.RemoveElement(u);
        }
    }
}

TEST_F(RangedFire, TurnsToTheShotsDirectionAndFiresOnTheHitFrameAgain) {
    const u16 archer = PutSoldier(17, 0, 5, 10, 2), target = PutSoldier(14, 1, 5, 4);
    Engage(archer, target);
    const u8 hit = L_UNIT_DESCRIPTION[17].HitFrame;
    for (u32 i = 0; i < hit; i++)
        lpUNITPOOL->WorkOnAttackingUnit(archer, SoldierUnit(archer));
    // The hit frame: the shot would fly north, the archer faces east: no missile yet.
    lpUNITPOOL->WorkOnAttackingUnit(archer, SoldierUnit(archer));
    EXPECT_EQ(lpMISSILEPOOL->Pool.Used, 0u) << "the trial shot was taken back";
    EXPECT_EQ(+SoldierUnit(archer)->AnimCounter, hit);
    EXPECT_EQ(+SoldierUnit(archer)->TargetDirection, 0);
    EXPECT_EQ(Shots(archer, 4), 1u) << "turned, it shoots on the hit frame";
    EXPECT_EQ(+SoldierUnit(archer)->Direction, 0);
    EXPECT_EQ(+lpMISSILEPOOL->GetPtr(0)->Direction, 0);
}

class HouseBlows : public ::testing::Test {
  protected:
    FixtureWorld w{Open(16, 10), 3};
    void SetUp() override { ASSERT_TRUE(w.Ok()) << w.Error(); }
    // A soldier of the attacker's on the tile west of the house, facing it, strikes until
    // the house is gone; the blows it took.
    u32 BlowsToFall(u8 attacker, u8 owner) {
        const u16 house = PutHouse(0, owner, 8, 5, 5);
        const u16 a = PutSoldier(14, attacker, 6, 5, 2);
        L_UNIT *u = SoldierUnit(a);
        u->Command = L_UNIT_COMMAND_ATTACKING_HOUSE;
        u->SetCommandU16(L_UNIT_GROUP_UNIT_TARGET, house);
        const u8 hit = L_UNIT_DESCRIPTION[14].HitFrame;
        const u32 cycle = L_UNIT_DESCRIPTION[14].Animation[1][0].FrameCount;
        u32 blows = 0;
        for (u32 tick = 0; tick < 10 * cycle && u->Command == L_UNIT_COMMAND_ATTACKING_HOUSE; tick++) {
            const bool striking = u->AnimCounter % cycle == hit;
            const bool standing = lpHOUSEPOOL->Pool.IsValidIndex(house);
            lpUNITPOOL->WorkOnHouseAttackingUnit(a, u);
            if (striking && standing) {
                blows++;
                if (blows < 3) {
                    EXPECT_EQ(+lpHOUSEPOOL->GetPtr(house)->HitPoints, 5 - 2 * blows);
                }
            }
            if (Counter(HOUSES_DESTROYED) + Counter(HOUSES_LOST) > 0)
                break;
        }
        return blows;
    }
};

TEST_F(HouseBlows, TheThirdBlowFellsAHouseOfFivePointsForTheAttackersCount) {
    GLOBAL_GAME_DATA.LocalPlayer = 0;
    EXPECT_EQ(BlowsToFall(0, 2), 3u);
    EXPECT_EQ(Counter(HOUSES_DESTROYED), 1);
    EXPECT_EQ(Counter(HOUSES_LOST), 0);
}

TEST_F(HouseBlows, TheLocalPlayersHouseFallingCountsAsLost) {
    GLOBAL_GAME_DATA.LocalPlayer = 2;
    EXPECT_EQ(BlowsToFall(0, 2), 3u);
    EXPECT_EQ(Counter(HOUSES_DESTROYED), 0);
    EXPECT_EQ(Counter(HOUSES_LOST), 1);
}

class BerserkRun : public ::testing::Test {
  protected:
    FixtureWorld w{Open(20, 8), 2};
    void SetUp() override { ASSERT_TRUE(w.Ok()) << w.Error(); }
    u16 Runner(u8 x, u8 y, u16 steps) {
        const u16 r = PutSoldier(14, 0, x, y, 2);
        PutGroup(0, 0, {r});
        L_UNIT *u = SoldierUnit(r);
        u->Command = L_UNIT_COMMAND_BERSERK;
        u->SetCommandU16(L_UNIT_GROUP_UNIT_STEPS, steps);
        return r;
    }
};

TEST_F(BerserkRun, RunsItsStepsStraightOnThenWaits) {
    const u16 r = Runner(3, 4, 4);
    for (u32 tick = 0; tick < 100 && SoldierUnit(r)->Command == L_UNIT_COMMAND_BERSERK; tick++)
        ASSERT_TRUE(SoldierTick());
    EXPECT_EQ(+SoldierUnit(r)->X, 7);
    EXPECT_EQ(+SoldierUnit(r)->Y, 4);
    EXPECT_EQ(+SoldierUnit(r)->Command, L_UNIT_COMMAND_WAITING);
}

TEST_F(BerserkRun, StopsAtAnOccupiedTileAndAttacksAnEnemyNextToIt) {
    const u16 r = Runner(3, 4, 10);
    PutGroup(0, 0, {PutSoldier(14, 0, 6, 4)}); // a comrade in the way
    for (u32 tick = 0; tick < 100 && SoldierUnit(r)->Command == L_UNIT_COMMAND_BERSERK; tick++)
        ASSERT_TRUE(SoldierTick());
    EXPECT_EQ(+SoldierUnit(r)->X, 5);
    EXPECT_EQ(+SoldierUnit(r)->Command, L_UNIT_COMMAND_WAITING);

    const u16 s = Runner(3, 6, 10);
    const u16 enemy = PutSoldier(14, 1, 6, 6);
    PutGroup(1, 0, {enemy});
    for (u32 tick = 0; tick < 100 && SoldierUnit(s)->Command == L_UNIT_COMMAND_BERSERK; tick++)
        ASSERT_TRUE(SoldierTick());
    EXPECT_EQ(+SoldierUnit(s)->X, 5);
    EXPECT_EQ(+SoldierUnit(s)->Command, L_UNIT_COMMAND_FIGHTING);
    EXPECT_EQ(SoldierUnit(s)->CommandU16(L_UNIT_GROUP_UNIT_TARGET), enemy);
}

} // namespace
