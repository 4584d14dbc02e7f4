// Network games of 2, 3 and 6 peers, each a whole game on one of the data kit's network maps
// (set up by its script through the mission loader) with scripted random commands from every
// player: every peer executes the same turns and has the same world after each, in the
// order slot 0..5 then the host, with the peers in processes of their own over TCP. A user
// leaving, the host's process killed, and a hostile peer, there and beside each other in
// this process on the loopback back-end. The long runs (10,000 ticks in one process, the
// host killed at 20 moments) are in long/.
#include <gtest/gtest.h>

#include <tuple>

#include "LockstepCheck.h"

using namespace lockstep;

namespace {

class LockstepRun : public Lockstep, public ::testing::WithParamInterface<u32> {};

// 1,200 ticks each, or TARVOLK_LOCKSTEP_TICKS (10000 for the full length, run by hand).
TEST_P(LockstepRun, EveryPeerHasTheSameWorldAfterEveryTurn) {
    Script s;
    s.peers = GetParam();
    s.ticks = RunTicks(1200);
    s.seed = 7;
    ExpectEveryPeerInStep(RunInProcesses(s), s);
}

INSTANTIATE_TEST_SUITE_P(Peers, LockstepRun, ::testing::Values(2u, 3u, 6u),
                         [](const ::testing::TestParamInfo<u32> &info) {
                             return std::to_string(info.param) + "PeersOverTcp";
                         });

class LockstepEvents : public Lockstep, public ::testing::WithParamInterface<Backend> {};

TEST_P(LockstepEvents, AUserLeavingLetsTheOthersGoOnAtOnce) {
    Script s;
    s.peers = 3;
    s.ticks = 900;
    s.seed = 11;
    s.leaveAfter = 450;
    const std::vector<Report> reports = RunOn(GetParam(), s);
    ASSERT_EQ(reports.size(), 3u);
    ExpectNoFault(reports);
    EXPECT_EQ(reports[2].lastTick, 450u);
    EXPECT_EQ(reports[0].lastTick, 900u);
    EXPECT_EQ(reports[1].lastTick, 900u);
    // The host waited for the leaver's package of the next turn until it was told the user
    // had gone, and then went on with the others.
    ExpectSameTurns(reports, {0, 1});
    ASSERT_EQ(reports[0].turns.size(), (900 - 6) / 3 + 1);
    EXPECT_TRUE(std::equal(reports[2].turns.begin(), reports[2].turns.end(), reports[0].turns.begin()));
}

TEST_P(LockstepEvents, KillingTheHostsProcessLetsTheOthersGoOnUnderANewHost) {
    Script s;
    s.peers = 3;
    s.ticks = 900;
    s.seed = 13;
    s.killHostAfter = 450;
    const std::vector<Report> reports = RunOn(GetParam(), s);
    ASSERT_EQ(reports.size(), 3u);
    ExpectNoFault(reports);
    EXPECT_EQ(reports[0].killed, 1u);
    EXPECT_EQ(reports[1].lastTick, 900u);
    EXPECT_EQ(reports[2].lastTick, 900u);
    // The client of the lowest id runs the session now.
    EXPECT_EQ(reports[1].isHost, 1u);
    EXPECT_EQ(reports[2].isHost, 0u);
    EXPECT_LT(reports[1].ownId, reports[2].ownId);
    ExpectSameTurns(reports, {1, 2});
    ASSERT_EQ(reports[1].turns.size(), (900 - 6) / 3 + 1);
    // Up to its going the host had the same world as the others.
    ASSERT_FALSE(reports[0].turns.empty());
    EXPECT_GE(reports[0].turns.back().first, 450u);
    EXPECT_TRUE(std::equal(reports[0].turns.begin(), reports[0].turns.end(), reports[1].turns.begin()));
}

TEST_P(LockstepEvents, AHostilePeerChangesNothingInAnyonesWorld) {
    Script s;
    s.peers = 3;
    s.ticks = 900;
    s.seed = 17;
    // The same game without the hostile packages, in this process: its world is the
    // hostile game's on either back-end.
    const std::vector<Report> clean = RunInProcess(s);
    ExpectNoFault(clean);
    ASSERT_EQ(clean.size(), 3u);
    const std::vector<std::pair<u32, std::string>> honest = clean[0].turns;
    s.hostile = true;
    const std::vector<Report> reports = RunOn(GetParam(), s);
    ASSERT_EQ(reports.size(), 3u);
    ExpectNoFault(reports);
    ExpectSameTurns(reports, {0, 1, 2});
    EXPECT_TRUE(reports[0].turns == honest) << "the hostile packages changed the world";
    // Its chat line without an end reached the others, named by its slot and cut at its
    // end; the one too short for its recipients reached nobody.
    for (u32 p : {0u, 1u}) {
        ASSERT_FALSE(reports[p].chat.empty()) << p;
        for (const std::string &line : reports[p].chat)
            EXPECT_EQ(line, reports[2].name + ": no end") << p;
    }
    EXPECT_TRUE(reports[2].chat.empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, LockstepEvents, ::testing::Values(PROCESSES, IN_PROCESS),
                         [](const ::testing::TestParamInfo<Backend> &info) {
                             return std::string(info.param == IN_PROCESS ? "InProcess" : "OverTcp");
                         });

} // namespace
