// Goals, victory and alarms: which checks win or lose a mission and a network game, goals
// that do not name what exists, the tutorial's steps with a full goal list and a full
// message pool, goal texts, and the attack alarm's distance and quiet time.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "WorldHookRecorder.h"
#include "common/FixtureWorld.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/GLOBAL_PLAYER_IRRATION_STRUCT.h"
#include "world/L_STATISTIC.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_WORLD_CHECK.h"

namespace {

// The fixture's map is given as four rows of eight characters.
const std::vector<std::string> FIELD = {"........", "........", "........", "........"};

// Param's four bytes are copied straight from a u32, so on a little-endian host Param[0] holds the
// low byte; the tutorial test reads Param[0] as the step and Param[1] as the slot being waited
// for.
GLOBAL_PLAYER_MISSION_STRUCT Goal(u8 type, u8 player, u32 mustDo, u32 isDefeat, u16 text, u32 param) {
    GLOBAL_PLAYER_MISSION_STRUCT g;
    g.Clear();
    g.Type = type;
    g.Player = player;
    g.MustDo = mustDo;
    g.IsDefeat = isDefeat;
    g.TextId = text;
    memcpy(g.Param, &param, 4);
    return g;
}

// Statistic goal: word, amount.
u32 Words(u8 word, u8 amount) { return u32(word) | u32(amount) << 8; }

void Add(u8 player, const GLOBAL_PLAYER_MISSION_STRUCT &g) {
    // AddNewMissionGoal returns the slot the goal took, or EMPTY when it was refused; this ASSERT
    // ends only Add itself, not the calling test.
    ASSERT_NE(GLOBAL_GAME_DATA.Player[player].AddNewMissionGoal(g), GLOBAL_PLAYER_MISSION_STRUCT::EMPTY);
}

class Goals : public ::testing::Test {
  protected:
    FixtureWorld world{FIELD, 3};
    WorldHookRecorder hooks;
    GLOBAL_GAME_DATA_STRUCT &game = GLOBAL_GAME_DATA;

    void SetUp() override {
        ASSERT_TRUE(world.Ok()) << world.Error();
        game.GameMode = GLOBAL_GAME_MODE_MISSION;
    }
    // The goal check at the given tick.
    u32 CheckAt(u32 tick) {
        game.Tick = tick;
        return game.WorkOnAllGoals();
    }
};

// Each case builds its own FixtureWorld before running its setUp, then runs a single goal check at
// the case's tick.
TEST(Victory, AMissionIsWonLostOrGoesOnByItsGoals) {
    struct Case {
        const char *what;
        std::function<void()> setUp;
        u32 tick, result;
    } cases[] = {
        {"no goals", [] {}, 20, 2},
        {"no players", [] { GLOBAL_GAME_DATA.PlayerCount = 0; }, 20, 2},
        {"only goals without must-do", [] { Add(0, Goal(GLOBAL_GOAL_TIME, 0, 0, 0, 0, 100000)); }, 20, 2},
        {"a must-do goal open", [] { Add(1, Goal(GLOBAL_GOAL_TIME, 1, 1, 0, 0, 100000)); }, 20, 1},
        {"a must-do goal fulfilled in this check still counts",
         [] { Add(0, Goal(GLOBAL_GOAL_TIME, 0, 1, 0, 0, 120)); }, 120, 1},
        {"a defeat goal fulfilled loses, even with all must-do goals done",
         [] {
             // Player 2 has no groups, so the army defeat goal is fulfilled and the result is a
             // loss, even though the time goal is done as well.
             Add(2, Goal(GLOBAL_GOAL_ARMY, 2, 0, 1, 0, 2));
             Add(0, Goal(GLOBAL_GOAL_TIME, 0, 0, 0, 0, 10));
         },
         20, 3},
        {"a defeat goal not fulfilled", [] { Add(0, Goal(GLOBAL_GOAL_TIME, 0, 0, 1, 0, 5000)); }, 20, 2},
        {"a statistic goal reached",
         [] {
             // A unit count of exactly 3 meets the amount of 3, so this defeat goal is fulfilled
             // and the mission is lost.
             lpSTATISTIC->GetPtr(1)->Units[5] = 3; // word 65
             Add(1, Goal(GLOBAL_GOAL_STATISTIC, 1, 1, 1, 0, Words(65, 3)));
         },
         20, 3},
        {"a statistic goal short of its amount",
         [] {
             lpSTATISTIC->GetPtr(1)->Units[5] = 2;
             Add(1, Goal(GLOBAL_GOAL_STATISTIC, 1, 0, 1, 0, Words(65, 3)));
         },
         20, 2},
        {"a town with a school stands",
         [] {
             // One house of kind 13 keeps the town standing, whereas four houses of kind 2 alone
             // count as fallen in the next case.
             lpSTATISTIC->GetPtr(2)->Houses[13] = 1;
             lpSTATISTIC->GetPtr(2)->HousesAll = 1;
             Add(0, Goal(GLOBAL_GOAL_TOWN, 0, 0, 1, 0, 2));
         },
         20, 2},
        {"a town of farms alone has fallen",
         [] {
             lpSTATISTIC->GetPtr(2)->Houses[2] = 4;
             lpSTATISTIC->GetPtr(2)->HousesAll = 4;
             Add(0, Goal(GLOBAL_GOAL_TOWN, 0, 0, 1, 0, 2));
         },
         20, 3},
        {"an army stands",
         [] {
             // Player 1 has one group, so the defeat goal "army of player 1" is not fulfilled.
             lpUNITGROUPPOOL->GroupCount[1] = 1;
             Add(0, Goal(GLOBAL_GOAL_ARMY, 0, 0, 1, 0, 1));
         },
         20, 2},
        {"goals of players beyond the count are not worked",
         [] { Add(5, Goal(GLOBAL_GOAL_TIME, 5, 1, 1, 0, 0)); }, 20, 2},
    };
    for (const Case &c : cases) {
        FixtureWorld world(FIELD, 3);
        ASSERT_TRUE(world.Ok()) << world.Error();
        c.setUp();
        GLOBAL_GAME_DATA.Tick = c.tick;
        EXPECT_EQ(GLOBAL_GAME_DATA.WorkOnAllGoals(), c.result) << c.what;
    }
}

TEST_F(Goals, AMustDoGoalFulfilledAtTick120WinsAt220) {
    // At tick 20 the goal is still open; at tick 120 it is fulfilled and its slot emptied, but the
    // win only comes in the next check, at tick 220.
    Add(0, Goal(GLOBAL_GOAL_TIME, 0, 1, 0, 0, 120));
    EXPECT_EQ(CheckAt(20), 1u);
    EXPECT_EQ(CheckAt(120), 1u);
    EXPECT_EQ(game.Player[0].Goal[0].Type, GLOBAL_PLAYER_MISSION_STRUCT::EMPTY);
    EXPECT_EQ(CheckAt(220), 2u);
}

TEST_F(Goals, ANetworkGameIsDecidedByHousesAndGroups) {
    // In a network game only HousesAll and GroupCount decide: the game is won when no other active
    // player has either, and lost when the local player has no groups.
    game.GameMode = GLOBAL_GAME_MODE_NETWORK;
    game.LocalPlayer = 0;
    lpUNITGROUPPOOL->GroupCount[0] = 1;
    EXPECT_EQ(CheckAt(20), 2u) << "the others have neither houses nor groups";
    lpSTATISTIC->GetPtr(2)->HousesAll = 1;
    EXPECT_EQ(CheckAt(120), 1u);
    game.Player[2].Active = 0;
    EXPECT_EQ(CheckAt(220), 2u) << "a player who left does not hold the game";
    // Being allied does not keep player 1 from counting as an enemy, so player 1's group holds the
    // game open.
    game.Player[1].Relation[0] = 1; // allied: still an enemy for victory
    lpUNITGROUPPOOL->GroupCount[1] = 1;
    EXPECT_EQ(CheckAt(320), 1u);
    lpUNITGROUPPOOL->GroupCount[0] = 0;
    EXPECT_EQ(CheckAt(420), 3u);
    // This must-do defeat goal would otherwise be fulfilled at once, yet it does not prevent the
    // win.
    Add(0, Goal(GLOBAL_GOAL_TIME, 0, 1, 1, 0, 0));
    lpUNITGROUPPOOL->GroupCount[0] = 1;
    lpUNITGROUPPOOL->GroupCount[1] = 0;
    EXPECT_EQ(CheckAt(520), 2u) << "mission goals play no part";
}

// These cases show the limits: statistic word up to 95, players 0 to 7, types below 5, tutorial
// steps up to 11, and a tutorial may not wait for slot 10.
TEST_F(Goals, GoalsThatNameWhatDoesNotExistAreRefused) {
    struct Case {
        const char *why;
        GLOBAL_PLAYER_MISSION_STRUCT goal;
        bool taken;
    } cases[] = {
        {"statistic word 95", Goal(GLOBAL_GOAL_STATISTIC, 0, 1, 0, 0, Words(95, 1)), true},
        {"statistic word 96", Goal(GLOBAL_GOAL_STATISTIC, 0, 1, 0, 0, Words(96, 1)), false},
        {"goal player 8", Goal(GLOBAL_GOAL_TIME, 8, 1, 0, 0, 10), false},
        {"town of player 8", Goal(GLOBAL_GOAL_TOWN, 0, 1, 0, 0, 8), false},
        {"army of player 7", Goal(GLOBAL_GOAL_ARMY, 0, 1, 0, 0, 7), true},
        {"type 5", Goal(5, 0, 1, 0, 0, 0), false},
        {"empty slot", Goal(GLOBAL_PLAYER_MISSION_STRUCT::EMPTY, 0, 1, 0, 0, 0), false},
        {"tutorial step 11", Goal(GLOBAL_GOAL_TUTORIAL, 0, 1, 0, 0, 11 | 0xFF00), true},
        {"tutorial step 12", Goal(GLOBAL_GOAL_TUTORIAL, 0, 1, 0, 0, 12 | 0xFF00), false},
        {"tutorial waiting for slot 10", Goal(GLOBAL_GOAL_TUTORIAL, 0, 1, 0, 0, 0 | 0x0A00), false},
    };
    for (const Case &c : cases) {
        // The list is emptied before each case, so "taken" means the goal went into slot 0 and a
        // full list never decides the outcome.
        GLOBAL_PLAYER_DATA_STRUCT &r = game.Player[1];
        for (GLOBAL_PLAYER_MISSION_STRUCT &g : r.Goal)
            g.Clear();
        EXPECT_EQ(r.AddNewMissionGoal(c.goal) == 0, c.taken) << c.why;
    }

    // Ten goals fill a list.
    GLOBAL_PLAYER_DATA_STRUCT &r = game.Player[0];
    // Slots are filled in order 0 to 9, and an eleventh goal returns 0xFF.
    for (u8 i = 0; i < 10; i++)
        EXPECT_EQ(r.AddNewMissionGoal(Goal(GLOBAL_GOAL_TIME, 0, 0, 0, 0, 1000)), i);
    EXPECT_EQ(r.AddNewMissionGoal(Goal(GLOBAL_GOAL_TIME, 0, 0, 0, 0, 1000)), 0xFF);

    // One that came in through a save is never followed, and the world check names it.
    r.Goal[3] = Goal(GLOBAL_GOAL_STATISTIC, 0, 0, 1, 0, Words(200, 0));
    // A goal written straight into the slot skips AddNewMissionGoal's checks, as one loaded from a
    // save would; it is never fulfilled, and the world check rejects it.
    EXPECT_EQ(r.Goal[3].WorkOnGoal(), 0u);
    std::string why;
    EXPECT_FALSE(L_WORLD_CheckIntegrity(&why));
    EXPECT_NE(why.find("goal"), std::string::npos) << why;
}

TEST_F(Goals, GoalTextsReachOnlyTheLocalPlayerAndAStatisticGoalHasNone) {
    // Player 1's time goal (text 610) and player 2's army goal (text 613) are fulfilled at tick
    // 20; the statistic goal with word 0 and amount 0 carries no text, and player 2's own goal is
    // not the local player's, so exactly two messages appear.
    game.LocalPlayer = 1;
    Add(1, Goal(GLOBAL_GOAL_TIME, 1, 0, 0, 610, 10));
    Add(1, Goal(GLOBAL_GOAL_STATISTIC, 1, 0, 0, 611, Words(0, 0)));
    Add(2, Goal(GLOBAL_GOAL_TIME, 2, 0, 0, 612, 10));
    Add(1, Goal(GLOBAL_GOAL_ARMY, 1, 0, 0, 613, 2));
    CheckAt(20);
    ASSERT_EQ(hooks.messages.size(), 2u);
    EXPECT_EQ(hooks.messages[0].text, "text 610");
    EXPECT_EQ(hooks.messages[0].kind, 0);
    EXPECT_EQ(hooks.messages[0].x, 0xFF);
    EXPECT_EQ(hooks.messages[1].text, "text 613");
    EXPECT_EQ(hooks.refreshes, 2u);
    EXPECT_EQ(hooks.sounds, (std::vector<u16>{32, 32}));

    // The arguments are player, text and three further values; text 0 returns 0 and shows nothing.
    EXPECT_EQ(game.SendGoalMessage(1, 0, 0, 0xFF, 0xFF), 0u) << "no text";
    // A player other than the local one still returns 1, though nothing is shown.
    EXPECT_EQ(game.SendGoalMessage(0, 5, 0, 0xFF, 0xFF), 1u) << "not the local player: nothing shown";
    hooks.messagePoolFull = true;
    // With the message pool full the call returns 0 and adds no message.
    EXPECT_EQ(game.SendGoalMessage(1, 5, 0, 0xFF, 0xFF), 0u);
    EXPECT_EQ(hooks.messages.size(), 2u);
}

TEST_F(Goals, TheTutorialWaitsForRoomAndForTheStepItSet) {
    game.LocalPlayer = 0;
    GLOBAL_PLAYER_DATA_STRUCT &r = game.Player[0];
    // The tutorial starts at step 0 with 0xFF in the wait byte, the value the refusal test accepts
    // for a tutorial that is not waiting.
    Add(0, Goal(GLOBAL_GOAL_TUTORIAL, 0, 1, 0, 0, 0 | 0xFF00));
    // Nine other goals: the list is full.
    for (u8 i = 0; i < 9; i++)
        Add(0, Goal(GLOBAL_GOAL_TIME, 0, 0, 0, 0, 100000));
    // With all ten slots taken, step 0 cannot place its goal, so the step stays at 0 and the game
    // goes on.
    EXPECT_EQ(CheckAt(20), 1u);
    EXPECT_EQ(r.Goal[0].Param[0], 0) << "no room: the step waits";
    for (u8 i = 1; i < 10; i++)
        r.Goal[i].Clear();

    // A full message pool takes the new goal back.
    hooks.messagePoolFull = true;
    CheckAt(120);
    EXPECT_EQ(r.Goal[0].Param[0], 0);
    EXPECT_EQ(r.Goal[1].Type, GLOBAL_PLAYER_MISSION_STRUCT::EMPTY);
    hooks.messagePoolFull = false;

    // Step 0: one school (statistic word 13), text 501.
    CheckAt(220);
    // The step has advanced to 1 and Param[1] records slot 1, where step 0 placed a statistic goal
    // for one of word 13.
    EXPECT_EQ(r.Goal[0].Param[0], 1);
    EXPECT_EQ(r.Goal[0].Param[1], 1) << "waits for the goal in slot 1";
    EXPECT_EQ(r.Goal[1].Type, GLOBAL_GOAL_STATISTIC);
    EXPECT_EQ(r.Goal[1].Param[0], 13);
    EXPECT_EQ(r.Goal[1].Param[1], 1);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "text 501");
    CheckAt(320);
    EXPECT_EQ(r.Goal[0].Param[0], 1) << "nothing new while it waits";

    // A house of kind 13 satisfies word 13, so the goal in slot 1 is fulfilled at the next check.
    lpSTATISTIC->AddHouse(0, 13);
    CheckAt(420);
    EXPECT_EQ(r.Goal[1].Type, GLOBAL_PLAYER_MISSION_STRUCT::EMPTY);
    EXPECT_EQ(r.Goal[0].Param[1], GLOBAL_PLAYER_MISSION_STRUCT::NO_WAIT) << "released in the same check";
    // The release happened in the previous check, but the step only advances now, adding the next
    // goal with text 500.
    CheckAt(520);
    EXPECT_EQ(r.Goal[0].Param[0], 2);
    EXPECT_EQ(hooks.messages.back().text, "text 500");
    std::string why;
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;

    // At the end mark the tutorial goal goes, and with it the last must-do goal.
    r.Goal[0].Param[0] = 11;
    // Step 11 is the highest step accepted, and with no other goals left and nothing to wait for,
    // the tutorial is at its end.
    for (u8 i = 1; i < 10; i++)
        r.Goal[i].Clear();
    r.Goal[0].Param[1] = GLOBAL_PLAYER_MISSION_STRUCT::NO_WAIT;
    // The tutorial goal is removed at tick 620, but as with a time goal the win waits for the next
    // check.
    EXPECT_EQ(CheckAt(620), 1u);
    EXPECT_EQ(r.Goal[0].Type, GLOBAL_PLAYER_MISSION_STRUCT::EMPTY);
    EXPECT_EQ(CheckAt(720), 2u);
}

class Alarm : public Goals {
  protected:
    void SetUp() override {
        Goals::SetUp();
        // With the view at 20, 10 and 20 tiles wide and high, its middle is 20 + 10, 10 + 10.
        GLOBAL_PLAYER_IRRATION.Init();
        game.LocalPlayer = 0;
        game.Tick = 1000;
        // The view's middle is (30, 20).
        hooks.viewX = 20;
        hooks.viewY = 10;
        hooks.viewWidth = 20;
        hooks.viewHeight = 20;
    }
};

TEST_F(Alarm, SoundsForAnAttackOutOfSightAndThenKeepsQuietFor300Ticks) {
    // The arguments are player, a value unused by these checks, x, y and kind; a distance of 28
    // from the middle counts as in sight and gives no speech.
    game.AddIrration(0, 3, 71, 20, 1); // 41 east: distance 28, in sight
    EXPECT_TRUE(hooks.speech.empty());
    game.AddIrration(0, 3, 72, 20, 1); // 42 east: distance 29
    ASSERT_EQ(hooks.speech.size(), 1u);
    EXPECT_TRUE(hooks.speech[0] == "TOWN00" || hooks.speech[0] == "TOWN01") << hooks.speech[0];
    EXPECT_EQ(GLOBAL_PLAYER_IRRATION.X, 72);
    // The quiet time ends at tick 1000 + 300; the place is stored for the jump below.
    EXPECT_EQ(GLOBAL_PLAYER_IRRATION.Tick, 1300u);

    game.Tick = 1300;
    // At tick 1300 the quiet time is still running; an attack at 1301 sounds again, and kind 2
    // gives a CITIZ speech where kind 1 gave TOWN.
    game.AddIrration(0, 3, 30, 80, 2);
    EXPECT_EQ(hooks.speech.size(), 1u) << "two attacks within 300 ticks: one alarm";
    game.Tick = 1301;
    game.AddIrration(0, 3, 30, 80, 2);
    ASSERT_EQ(hooks.speech.size(), 2u);
    EXPECT_EQ(hooks.speech[1].substr(0, 5), "CITIZ");

    // The view jumps to the place.
    EXPECT_EQ(GLOBAL_PLAYER_IRRATION.JumpToIrration(), 0u) << "(30, 80) is off the fixture's map";
    GLOBAL_PLAYER_IRRATION.X = 6;
    GLOBAL_PLAYER_IRRATION.Y = 2;
    // A stored place on the map makes the jump succeed, and exactly one view move is recorded.
    EXPECT_EQ(GLOBAL_PLAYER_IRRATION.JumpToIrration(), 1u);
    EXPECT_EQ(hooks.viewMoves, (std::vector<std::pair<s32, s32>>{{-4, -8}}));
    // After Init no place is stored, so there is nothing to jump to.
    GLOBAL_PLAYER_IRRATION.Init();
    EXPECT_EQ(GLOBAL_PLAYER_IRRATION.JumpToIrration(), 0u);
}

TEST_F(Alarm, SomeAttacksGiveNoAlarm) {
    struct Case {
        const char *why;
        std::function<void()> setUp;
        u8 player, kind;
        u32 spoken;
    } cases[] = {
        {"another player attacked", [] {}, 1, 0, 0},
        {"an inactive player", [this] { game.Player[0].Active = 0; }, 0, 0, 0},
        {"soldiers in a tactic mission", [this] { game.TacticFlag = 1; }, 0, 0, 0},
        {"no such kind", [] {}, 0, 3, 0},
        {"the speech did not play", [this] { hooks.speechPlays = false; }, 0, 1, 1},
    };
    for (const Case &c : cases) {
        // The alarm, the player's state, the tactic flag and the speech hook are reset before each
        // case so that no case carries over into the next.
        GLOBAL_PLAYER_IRRATION.Init();
        game.Player[0].Active = 1;
        game.TacticFlag = 0;
        hooks.speechPlays = true;
        hooks.speech.clear();
        c.setUp();
        game.AddIrration(c.player, 3, 90, 90, c.kind);
        // A speech that failed to play is tried once but starts no quiet time, leaving the next
        // attack free to sound.
        EXPECT_EQ(GLOBAL_PLAYER_IRRATION.Tick, 0u) << c.why;
        EXPECT_EQ(hooks.speech.size(), c.spoken) << c.why;
    }
    // A player number above 7 stands for player 0; the tactic flag mutes soldiers only.
    GLOBAL_PLAYER_IRRATION.Init();
    hooks.speechPlays = true;
    game.TacticFlag = 1;
    // Player 200 is handled as player 0, and with the tactic flag set, kind 1 still starts the
    // quiet time, ending at tick 1300.
    game.AddIrration(200, 3, 90, 90, 1);
    EXPECT_EQ(GLOBAL_PLAYER_IRRATION.Tick, 1300u);
}

TEST(AlarmDistance, IsTheTileDistanceTruncated) {
    struct Case {
        s32 x1, y1, x2, y2;
        u32 d;
    } cases[] = {
        {0, 0, 41, 0, 28}, {0, 0, 42, 0, 29}, {5, 5, 5, 5, 0}, {10, 3, 0, 0, 9}, {0, 0, 255, 255, 360}};
    // These cases fix the truncation: 41 tiles east gives 28 and 42 gives 29, which is the
    // boundary between in sight and alarm in the test above.
    for (const Case &c : cases)
        EXPECT_EQ(GLOBAL_PLAYER_IRRATION_STRUCT::Distance(c.x1, c.y1, c.x2, c.y2), c.d)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

} // namespace
