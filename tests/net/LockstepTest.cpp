// Network games of 2, 3 and 6 peers, each a whole game on one of the data kit's network maps
// (set up by its script through the mission loader) with scripted random commands from every
// player: every peer executes the same turns
// and has the same world after each, in the order slot 0..5 then the host, with the peers
// in processes of their own over TCP and beside each other in this process on the
// loopback back-end. A user leaving, the host's process killed, and a hostile peer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

#include "LockstepPeer.h"
#include "common/TestTmp.h"
#include "framework/QorvanFile.h"

using namespace lockstep;

namespace {

enum Backend { IN_PROCESS, PROCESSES };

std::vector<Report> RunOn(Backend backend, const Script &script) {
    return backend == IN_PROCESS ? RunInProcess(script) : RunInProcesses(script);
}

// The turns every one of `peers` executed are the same, with the same world after each;
// `from` on, the turns of `later` too (survivors that went on without the others). The
// first difference only.
void ExpectSameTurns(const std::vector<Report> &reports, const std::vector<u32> &peers) {
    const Report &first = reports[peers[0]];
    for (u32 p : peers) {
        const Report &r = reports[p];
        SCOPED_TRACE("peer " + std::to_string(p));
        ASSERT_EQ(r.turns.size(), first.turns.size());
        for (size_t t = 0; t < r.turns.size(); t++)
            if (r.turns[t] != first.turns[t]) {
                ADD_FAILURE() << "turn " << t << ": tick " << r.turns[t].first << " world "
                              << r.turns[t].second << ", peer " << peers[0] << " tick "
                              << first.turns[t].first << " world " << first.turns[t].second;
                return;
            }
    }
}

// Every report without fault.
void ExpectNoFault(const std::vector<Report> &reports) {
    for (const Report &r : reports)
        EXPECT_EQ(r.fault, "") << "slot " << r.slot;
}

class Lockstep : public ::testing::Test {
  protected:
    static std::string savedContent;
    static std::string kitError;
    static void SetUpTestSuite() {
        savedContent = QorvanFile::ContentPath;
        const std::string folder = TestSuiteTmpDir("Lockstep");
        if (folder.empty())
            kitError = "no scratch folder";
        else if (!PrepareKitData(folder, kitError) && kitError.empty())
            kitError = "no kit data";
    }
    static void TearDownTestSuite() { QorvanFile::SetContentPath(savedContent.c_str()); }
    void SetUp() override { ASSERT_TRUE(kitError.empty()) << kitError; }
};
std::string Lockstep::savedContent;
std::string Lockstep::kitError;

// The length of the long runs: 10,000 ticks for the peers in this process. A peer's
// 10,000 ticks with the world hashed after each of its 3,333 turns take 20 to 40 s in the
// sanitizer build (most of it hashing), and these peers run one after the other: the six
// take about four minutes. The peers in processes of their own play the same game for
// 1,200 ticks unless TARVOLK_LOCKSTEP_TICKS asks for more (10000 for the full length; it
// sets the length of both).
u32 LongRunTicks(Backend backend) {
    const char *ticks = getenv("TARVOLK_LOCKSTEP_TICKS");
    const long n = ticks ? strtol(ticks, nullptr, 10) : 0;
    if (n >= 30 && n <= 1000000)
        return static_cast<u32>(n);
    return backend == IN_PROCESS ? 10000 : 1200;
}

class LockstepRun : public Lockstep, public ::testing::WithParamInterface<std::tuple<u32, Backend>> {};

TEST_P(LockstepRun, EveryPeerHasTheSameWorldAfterEveryTurn) {
    Script s;
    s.peers = std::get<0>(GetParam());
    s.ticks = LongRunTicks(std::get<1>(GetParam()));
    s.seed = 7;
    const std::vector<Report> reports = RunOn(std::get<1>(GetParam()), s);
    ASSERT_EQ(reports.size(), s.peers);
    ExpectNoFault(reports);
    std::vector<u32> all;
    for (u32 p = 0; p < s.peers; p++) {
        all.push_back(p);
        EXPECT_EQ(reports[p].slot, p);
        EXPECT_EQ(reports[p].lastTick, s.ticks);
    }
    // A turn every 3 ticks from tick 6 on.
    ASSERT_EQ(reports[0].turns.size(), (s.ticks - 6) / 3 + 1);
    EXPECT_EQ(reports[0].turns.back().first, s.ticks - s.ticks % 3);
    ExpectSameTurns(reports, all);
}

INSTANTIATE_TEST_SUITE_P(Peers, LockstepRun,
                         ::testing::Combine(::testing::Values(2u, 3u, 6u),
                                            ::testing::Values(PROCESSES, IN_PROCESS)),
                         [](const ::testing::TestParamInfo<std::tuple<u32, Backend>> &info) {
                             return std::to_string(std::get<0>(info.param)) + "Peers" +
                                    (std::get<1>(info.param) == IN_PROCESS ? "InProcess" : "OverTcp");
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
