// The game object: building a game in each mode (and refusing a network game it cannot
// start), tearing it down, and the frame on a driven clock with its tick schedule: at
// most one tick a frame and no catch-up, goals at tick mod 100 = 20, the autosave ticks,
// the end of a game by goals, by the player and by the host's going.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FakeNetwork.h"
#include "WorldFill.h"
#include "WorldHookRecorder.h"
#include "WorldTestFile.h"
#include "common/DrivenClock.h"
#include "common/FixtureWorld.h"
#include "common/TestTmp.h"
#include "framework/OSGeneric.h"
#include "framework/QorvanOS.h"
#include "world/EndianConvert.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_MAP.h"
#include "world/L_NET_SESSION.h"
#include "world/L_STATISTIC.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_WORLD_CHECK.h"
#include "world/X_PATTERN.h"

namespace {

// Four rows of eight open tiles, the world GameFrame runs on.
const std::vector<std::string> FIELD = {"........", "........", "........", "........"};

// InitAllData on its own world; the game object and the network globals reset afterwards.
class GameSetUp : public ::testing::Test {
  protected:
    // Records the world hooks the game calls: views built and destroyed, messages, game ends,
    // desktop work, autosave answers and placed sounds.
    WorldHookRecorder hooks;
    GLOBAL_GAME_DATA_STRUCT &game = GLOBAL_GAME_DATA;
    // Installed as the lobby in SetUp and cleared in TearDown, because the session object dies
    // with the fixture.
    FakeSession session;

    void SetUp() override { lpNETSESSION = &session; }
    void TearDown() override {
        // Tears the game down, then zeroes its stored part, so the next test starts from a cleared
        // global game object.
        game.RemoveAllData();
        memset(&game.Stored(), 0, sizeof(GLOBAL_GAME_DATA_STORED));
        lpNETSESSION = nullptr;
    }
};

TEST_F(GameSetUp, AMissionGameStartsAtTickZeroWithClearedPlayersAndCounters) {
    // Each of these dirty values must be cleared by InitAllData for the checks below to pass.
    game.Tick = 77;
    memset(game.EndCounter, 0x55, sizeof game.EndCounter);
    game.Player[2].Active = 1;
    game.Player[2].Relation[2] = 0;
    game.Player[2].Goal[4].Type = GLOBAL_GOAL_TIME;
    // Returns 1 when the game was built; the failure cases below return 0.
    ASSERT_EQ(game.InitAllData(GLOBAL_GAME_MODE_MISSION, 7), 1u);
    EXPECT_EQ(u32(game.Tick), 0u);
    EXPECT_EQ(game.BarracksPage, 14);
    EXPECT_EQ(game.SchoolPage, 0);
    EXPECT_EQ(game.MissionNumber, 7);
    EXPECT_EQ(game.GameMode, GLOBAL_GAME_MODE_MISSION);
    for (u32 i = 0; i < 8; i++)
        EXPECT_EQ(u32(game.EndCounter[i]), 0u) << i;
    for (u8 p = 0; p < 8; p++) {
        EXPECT_EQ(u32(game.Player[p].Active), 0u);
        // Each player starts related to itself with 1 and to no goal of its own.
        EXPECT_EQ(u32(game.Player[p].Relation[p]), 1u);
        EXPECT_EQ(game.PlayerRemap[p][0], 0xFF);
        EXPECT_EQ(game.PlayerMapColor[p], 0xFF);
        for (const GLOBAL_PLAYER_MISSION_STRUCT &goal : game.Player[p].Goal)
            EXPECT_EQ(goal.Type, GLOBAL_PLAYER_MISSION_STRUCT::EMPTY);
    }
    EXPECT_EQ(game.Player[2].Economy.Value[19][2], 3);
    ASSERT_NE(lpMAP, nullptr);
    EXPECT_EQ(lpMAP->width, 96u);
    EXPECT_NE(lpPATTERN, nullptr);
    // A mission game builds its views once and adds no network messages.
    EXPECT_EQ(hooks.viewsBuilt, 1u);
    EXPECT_TRUE(hooks.messages.empty()) << "the network entries are for network games";

    // Teardown clears the map, command pool and pattern globals and destroys the views once.
    game.RemoveAllData();
    EXPECT_EQ(lpMAP, nullptr);
    EXPECT_EQ(lpCOMMANDPOOL, nullptr);
    EXPECT_EQ(lpPATTERN, nullptr);
    EXPECT_EQ(hooks.viewsDestroyed, 1u);
}

TEST_F(GameSetUp, ALoadedGameKeepsItsMissionNumberAndFailedViewsStopTheStart) {
    game.MissionNumber = 12;
    // Unlike the mission mode, the loaded mode keeps the mission number already in the game
    // object.
    ASSERT_EQ(game.InitAllData(GLOBAL_GAME_MODE_LOADED, 3), 1u);
    EXPECT_EQ(game.MissionNumber, 12);
    game.RemoveAllData();

    // Makes the view hook fail: InitAllData returns 0 and tears down what it built. That is the
    // second view teardown, after the one just above.
    hooks.viewsResult = 0;
    EXPECT_EQ(game.InitAllData(GLOBAL_GAME_MODE_MISSION, 1), 0u);
    EXPECT_EQ(lpMAP, nullptr) << "what was built is torn down again";
    EXPECT_EQ(hooks.viewsDestroyed, 2u);
}

TEST_F(GameSetUp, ANetworkGameStartsTheLockStepAsHostOrClient) {
    bool gone = false;
    // Sets six players' turn flags, so the test can see the network start clear them.
    for (int i = 0; i < 6; i++)
        game.Player[i].TurnReceived = 1;
    // The game object takes the transport; FakeTransport sets gone from its destructor, and
    // RemoveAllData is expected to set it.
    ASSERT_EQ(game.InitAllData(GLOBAL_GAME_MODE_NETWORK, 0, new FakeTransport(true, 100, &gone)), 1u);
    // The session's map number is 3, so the mission becomes 4.
    EXPECT_EQ(game.MissionNumber, 4) << "the lobby's map number + 1";
    EXPECT_EQ(u32(game.DueTick), 6u);
    EXPECT_EQ(u32(game.TurnSequence), 1u);
    EXPECT_EQ(u32(game.NetState), 0u);
    EXPECT_EQ(u32(game.SendNow), 0u);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(u32(game.Player[i].TurnReceived), 0u) << i;
    ASSERT_EQ(hooks.messages.size(), 2u);
    EXPECT_EQ(hooks.messages[0].kind, 5);
    EXPECT_EQ(hooks.messages[0].text, "game text 20");
    EXPECT_EQ(hooks.messages[1].kind, 3);
    EXPECT_EQ(hooks.messages[1].text, "game text 18");
    game.RemoveAllData();
    EXPECT_TRUE(gone) << "the game object frees its connection";

    ASSERT_EQ(game.InitAllData(GLOBAL_GAME_MODE_NETWORK, 0, new FakeTransport(false, 101, nullptr)), 1u);
    // As a client the start sets NetState 2 and SendNow 1, where the host above got 0 and 0.
    EXPECT_EQ(u32(game.NetState), 2u);
    EXPECT_EQ(u32(game.SendNow), 1u);
    game.RemoveAllData();

    // Without a transport the network start fails and leaves no map behind.
    EXPECT_EQ(game.InitAllData(GLOBAL_GAME_MODE_NETWORK, 0, nullptr), 0u) << "no connection";
    EXPECT_EQ(lpMAP, nullptr);
}

TEST_F(GameSetUp, ANetworkGameFromASaveThatCannotBeTakenDoesNotStart) {
    const std::string dir = TestTmpDir();
    const std::string savedStorage = QorvanFile::StoragePath;
    // Storage points into a fresh temporary directory, so temp.sav exists only when the test
    // writes it.
    QorvanFile::SetStoragePath((dir + "/").c_str());
    // With map number 50 the network start looks for temp.sav, as the "no temp.sav" case shows.
    session.map = 50;

    bool gone = false;
    // Refused, and the transport it was given is still deleted.
    EXPECT_EQ(game.InitAllData(GLOBAL_GAME_MODE_NETWORK, 0, new FakeTransport(false, 101, &gone)), 0u)
        << "no temp.sav";
    EXPECT_TRUE(gone);
    EXPECT_EQ(lpMAP, nullptr);

    // A save of two players, for a peer whose user id no lobby slot holds; and one that
    // claims nine players.
    GLOBAL_GAME_DATA_STORED image = {};
    // Two players at tick 500, with every goal cleared so that only the cases' changes can make
    // the load fail.
    image.PlayerCount = 2;
    image.Tick = 500;
    for (GLOBAL_PLAYER_DATA_STRUCT &r : image.Player)
        for (GLOBAL_PLAYER_MISSION_STRUCT &goal : r.Goal)
            goal.Clear();
    // Each case spoils one thing: the peer's user id, the player count, or a slot past the player
    // count.
    struct Case {
        const char *why;
        u8 players;
        u32 ownId;
    } cases[] = {{"no lobby slot of this peer", 2, 999},
                 {"nine players", 9, 101},
                 {"a slot beyond the players", 1, 101}};
    for (const Case &c : cases) {
        GLOBAL_GAME_DATA_STORED file = image;
        file.PlayerCount = c.players;
        // Puts the image in stored byte order before writing, as a save file holds it; on this
        // little-endian host the bytes do not change.
        EndianConvert_GLOBAL_GAME_DATA_STRUCT(&file);
        std::vector<u8> bytes(sizeof file);
        memcpy(bytes.data(), &file, sizeof file);
        WorldTestWriteBytes(dir + "/temp.sav", bytes);
        EXPECT_EQ(game.InitAllData(GLOBAL_GAME_MODE_NETWORK, 0, new FakeTransport(false, c.ownId, nullptr)),
                  0u)
            << c.why;
        EXPECT_EQ(lpMAP, nullptr) << c.why;
    }
    // Restores the real storage path; the temporary directory is removed only when the test
    // passed, so a failure leaves the files to inspect.
    QorvanFile::SetStoragePath(savedStorage.c_str());
    if (!HasFailure()) {
        EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
    }
}

// A fixture world with the game on a driven clock at 28 frames per second (a logic period
// of 89 ms); the players keep a must-do goal that never comes, so the game goes on.
class GameFrame : public ::testing::Test {
  protected:
    FixtureWorld world{FIELD, 2};
    WorldHookRecorder hooks;
    // Stands in for the OS time source, so each frame's time is whatever FrameAt writes into
    // clock.now.
    DrivenClockOver<OSGeneric> clock{1000};
    OSGeneric *savedOS = nullptr;
    GLOBAL_GAME_DATA_STRUCT &game = GLOBAL_GAME_DATA;

    void SetUp() override {
        ASSERT_TRUE(world.Ok()) << world.Error();
        savedOS = QorvanOS::OS;
        // The game reads time through QorvanOS::OS; TearDown puts the real one back.
        QorvanOS::OS = &clock;
        game.GameMode = GLOBAL_GAME_MODE_MISSION;
        // A goal that never comes keeps the game from ending at the goal check of tick 20.
        game.Player[0].AddNewMissionGoal(UnendingGoal());
    }
    void TearDown() override {
        QorvanOS::OS = savedOS;
        // Clears the server flags the tests set, and deletes any transport a test installed, so
        // the next test starts with none.
        GLOBAL_SERVER_QUIT = GLOBAL_SERVER_IS_FINISHED = linuxserverdisconnected = 0;
        delete game.Connection;
        game.Connection = nullptr;
    }
    // One frame at the given time; the ticks it ran.
    u32 FrameAt(u32 now, u32 *result = nullptr) {
        clock.now = now;
        const u32 before = game.Tick;
        const u32 r = game.WorkOnGame();
        if (result)
            *result = r;
        // Ticks run by this frame, taken from the change in the game's tick counter.
        return game.Tick - before;
    }
};

TEST_F(GameFrame, RunsAtMostOneTickAFrameAndNeverMakesUpMissedOnes) {
    // The first frame runs a tick. At 1010, only 10 ms later, no period has passed; 1311 is 311 ms
    // or about 3.5 periods later, yet gets one tick; 1400 is one 89 ms period after 1311.
    EXPECT_EQ(FrameAt(1000), 1u);
    EXPECT_EQ(FrameAt(1010), 0u);
    EXPECT_EQ(FrameAt(1000 + 311), 1u) << "a frame 3.5 periods late runs one tick";
    EXPECT_EQ(FrameAt(1312), 0u);
    EXPECT_EQ(FrameAt(1400), 1u);

    // Frames 50 ms apart: never two ticks in two frames, about one tick per period.
    u32 ticks = 0, previous = 0;
    // Forty frames 50 ms apart; since no two consecutive frames both tick, at most 20 ticks fit,
    // and the test expects exactly that many.
    for (u32 t = 2000; t < 4000; t += 50) {
        const u32 n = FrameAt(t);
        EXPECT_LE(n + previous, 1u) << t;
        std::string why;
        ASSERT_TRUE(L_WORLD_CheckIntegrity(&why)) << t << ": " << why;
        previous = n;
        ticks += n;
    }
    EXPECT_EQ(ticks, 20u);
    EXPECT_EQ(hooks.desktopWorks, u32(game.Tick)) << "the desktop works in the tick's frame";
    // The frame time is that of the last frame, 2000 + 39 * 50.
    EXPECT_EQ(u32(game.FrameTime), 3950u);
}

TEST_F(GameFrame, GoalsAreCheckedAtTickTwentyOfEveryHundred) {
    // With goal 0 cleared no goal is left; ticks 1..19 return 1, and tick 20, the first check,
    // returns 2 for a won game.
    game.Player[0].Goal[0].Clear(); // no goals: won at the first check
    for (u32 t = 1; t < 20; t++)
        ASSERT_EQ(game.WorkOnLogicTick(), 1u) << t;
    EXPECT_EQ(game.WorkOnLogicTick(), 2u);
    EXPECT_EQ(u32(game.Tick), 20u);

    // The frame that ran it ends the game: won gives 2, a defeat goal gives 1.
    game.Tick = 19;
    u32 result;
    FrameAt(5000, &result);
    EXPECT_EQ(result, 2u);
    EXPECT_EQ(hooks.ends, 1u);
    GLOBAL_PLAYER_MISSION_STRUCT lost;
    lost.Clear();
    lost.Type = GLOBAL_GOAL_TIME;
    lost.IsDefeat = 1;
    // A defeat goal for player 1 makes the check at tick 120 end the game with 1.
    game.Player[1].AddNewMissionGoal(lost);
    game.Tick = 119;
    FrameAt(6000, &result);
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(hooks.ends, 2u);
}

TEST_F(GameFrame, AutosavesAtEveryFifthMultipleOf2520OnTheHostOnly) {
    struct Case {
        u32 tick;
        u32 setting;
        u8 mode;
        bool host;
        bool saves;
    } cases[] = {
        {2520, 1, GLOBAL_GAME_MODE_MISSION, false, true},  {15120, 1, GLOBAL_GAME_MODE_MISSION, false, true},
        {27720, 1, GLOBAL_GAME_MODE_LOADED, false, true},  {5040, 1, GLOBAL_GAME_MODE_MISSION, false, false},
        {2620, 1, GLOBAL_GAME_MODE_MISSION, false, false}, {20, 1, GLOBAL_GAME_MODE_MISSION, false, false},
        {2520, 0, GLOBAL_GAME_MODE_MISSION, false, false}, {2520, 1, GLOBAL_GAME_MODE_NETWORK, true, true},
        {2520, 1, GLOBAL_GAME_MODE_NETWORK, false, false},
    };
    // Saves fall on ticks 2520, 15120 and 27720, that is 1, 6 and 11 times 2520. Ticks 5040 (2
    // times), 2620 and 20 do not save; a setting of 0 never saves, and a network game saves only
    // on the host.
    for (const Case &c : cases) {
        game.Tick = c.tick;
        hooks.autosave = c.setting;
        game.GameMode = c.mode;
        // Drops the previous case's transport before installing this case's, or none outside
        // network mode.
        delete game.Connection;
        game.Connection =
            c.mode == GLOBAL_GAME_MODE_NETWORK ? new FakeTransport(c.host, 100, nullptr) : nullptr;
        EXPECT_EQ(game.AutosaveDue(), c.saves ? 1u : 0u)
            << c.tick << " mode " << int(c.mode) << " host " << c.host;
    }
}

TEST_F(GameFrame, ThePlayerLeavingEndsTheGameButAHostFinishesItsExchangeFirst) {
    // A desktop result of 0 is the player leaving: the frame returns 1 and the end hook runs.
    hooks.desktopResult = 0;
    u32 result;
    FrameAt(1000, &result);
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(hooks.ends, 1u);

    // A host whose exchange still runs only asks to stop; a won game goes on too.
    game.GameMode = GLOBAL_GAME_MODE_NETWORK;
    game.Connection = new FakeTransport(true, 100, nullptr);
    // A network host whose exchange still runs only sets GLOBAL_SERVER_QUIT; the frame returns 0
    // and no end is called.
    FrameAt(2000, &result);
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(GLOBAL_SERVER_QUIT, 1u);
    EXPECT_EQ(hooks.ends, 1u);
    hooks.desktopResult = 1;
    GLOBAL_SERVER_QUIT = 0;
    // Player 0 holding the only house wins at the tick-20 check, yet the tick returns 1 while the
    // exchange has not finished.
    lpSTATISTIC->GetPtr(0)->HousesAll = 1; // the local player alone holds out
    game.Tick = 19;
    EXPECT_EQ(game.WorkOnLogicTick(), 1u);
    EXPECT_EQ(GLOBAL_SERVER_QUIT, 1u);
    GLOBAL_SERVER_IS_FINISHED = 1;
    game.Tick = 119;
    // With GLOBAL_SERVER_IS_FINISHED set, the next check, at tick 120, ends the game as won.
    EXPECT_EQ(game.WorkOnLogicTick(), 2u) << "once the exchange has stopped the game ends";
}

TEST_F(GameFrame, TheHostsGoingEndsTheGameAsWonAndWithoutTheGameFlowTheGameEndsItself) {
    // The host's going makes the frame run one tick, return 2 and clear the flag.
    linuxserverdisconnected = 1;
    u32 result;
    EXPECT_EQ(FrameAt(1000, &result), 1u);
    EXPECT_EQ(result, 2u);
    EXPECT_EQ(linuxserverdisconnected, 0u);
    EXPECT_EQ(hooks.ends, 1u);

    // With no EndGame hook, the game object tears the world down itself, which is why lpMAP ends
    // up null.
    L_WORLD_Hooks.EndGame = nullptr;
    linuxserverdisconnected = 1;
    FrameAt(2000, &result);
    EXPECT_EQ(result, 2u);
    EXPECT_EQ(lpMAP, nullptr) << "torn down by the game object";
}

TEST_F(GameFrame, APositionedSoundPlaysOnlyWhereTheLocalPlayerHasLooked) {
    game.LocalPlayer = 1;
    // Only the tile at (3, 2) has bit 0x02, the bit that lets local player 1 hear a sound; (4, 2)
    // has only 0x01.
    world.Tile(3, 2)->Reconnaissance = 0x02;
    world.Tile(4, 2)->Reconnaissance = 0x01;
    game.PlayPositionSample(11, 3, 2);
    game.PlayPositionSample(12, 4, 2);
    // Positions off the map, x = -1 and y = 400, must place no sound.
    game.PlayPositionSample(13, -1, 2);
    game.PlayPositionSample(14, 3, 400);
    EXPECT_EQ(hooks.placedSounds, (std::vector<u16>{11}));
}

} // namespace
