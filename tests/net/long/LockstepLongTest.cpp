// The long multi-peer lock-step runs, in the optimised copy of the game's libraries.
//
// 2, 3 and 6 peers beside each other in this process on the loopback back-end play 10,000
// ticks of a kit network map with scripted random commands: every peer executes the same
// turns and has the same world after each, in the order slot 0..5 then the host.
//
// A 3-peer game over TCP whose host's process is killed at 20 different moments: while its
// server relays a merged turn (before either client has it, between the first and the
// second, after both), and at moments of a timer wherever its work is then. In every case
// the two survivors play on under the new host for at least 1,000 ticks and agree turn by
// turn to the end, or both end with the same clear message; none hangs.
#include <gtest/gtest.h>

#include "LockstepCheck.h"

using namespace lockstep;

namespace {

class LockstepLongRun : public Lockstep, public ::testing::WithParamInterface<u32> {};

TEST_P(LockstepLongRun, EveryPeerHasTheSameWorldAfterEveryTurn) {
    Script s;
    s.peers = GetParam();
    s.ticks = RunTicks(10000);
    s.seed = 7;
    ExpectEveryPeerInStep(RunInProcess(s), s);
}

INSTANTIATE_TEST_SUITE_P(Peers, LockstepLongRun, ::testing::Values(2u, 3u, 6u),
                         [](const ::testing::TestParamInfo<u32> &info) {
                             return std::to_string(info.param) + "PeersInProcess";
                         });

struct Moment {
    const char *name;
    Script::Kill kill;
    u32 a, b; // KILL_RELAY: the merged turn's sequence and the client position; KILL_TIMED: tick, delay (us)
};

void PrintTo(const Moment &m, std::ostream *out) { *out << m.name; }

const Moment MOMENTS[] = {
    {"FirstTurnToNobody", Script::KILL_RELAY, 2, 0},
    {"FirstTurnToOneClient", Script::KILL_RELAY, 2, 1},
    {"FirstTurnToBoth", Script::KILL_RELAY, 2, 2},
    {"Turn5ToOneClient", Script::KILL_RELAY, 5, 1},
    {"Turn9ToNobody", Script::KILL_RELAY, 9, 0},
    {"Turn17ToOneClient", Script::KILL_RELAY, 17, 1},
    {"Turn33ToOneClient", Script::KILL_RELAY, 33, 1},
    {"Turn33ToBoth", Script::KILL_RELAY, 33, 2},
    {"Turn60ToOneClient", Script::KILL_RELAY, 60, 1},
    {"Turn97ToOneClient", Script::KILL_RELAY, 97, 1},
    {"Turn120ToNobody", Script::KILL_RELAY, 120, 0},
    {"Turn131ToBoth", Script::KILL_RELAY, 131, 2},
    {"AtTick12", Script::KILL_TIMED, 12, 0},
    {"Tick40And150us", Script::KILL_TIMED, 40, 150},
    {"Tick75And700us", Script::KILL_TIMED, 75, 700},
    {"Tick110And1500us", Script::KILL_TIMED, 110, 1500},
    {"Tick200And2500us", Script::KILL_TIMED, 200, 2500},
    {"Tick260And40us", Script::KILL_TIMED, 260, 40},
    {"Tick330And5000us", Script::KILL_TIMED, 330, 5000},
    {"Tick399And10000us", Script::KILL_TIMED, 399, 10000},
};

class LockstepHostKilled : public Lockstep, public ::testing::WithParamInterface<Moment> {};

TEST_P(LockstepHostKilled, TheSurvivorsGoOnInStepOrEndTogether) {
    const Moment &m = GetParam();
    Script s;
    s.peers = 3;
    s.ticks = 1500;
    s.seed = 19;
    s.hashEvery = 10; // the hash is most of a run's time; the last turn is always hashed
    s.kill = m.kill;
    if (m.kill == Script::KILL_RELAY) {
        s.killTurn = m.a;
        s.killIndex = m.b;
    } else {
        s.killTick = m.a;
        s.killDelayUs = m.b;
    }
    const std::vector<Report> reports = RunInProcesses(s);
    ASSERT_EQ(reports.size(), 3u);
    ExpectNoFault(reports);
    EXPECT_EQ(reports[0].killed, 1u) << "the host was killed";
    const Report &a = reports[1], &b = reports[2];
    if (!a.ended.empty() || !b.ended.empty()) {
        // They could not be brought into step: both say so, in the same words.
        EXPECT_EQ(a.ended, "The network game cannot go on.");
        EXPECT_EQ(b.ended, a.ended);
        return;
    }
    // The client of the lowest id runs the session now, and both played on for 1,000
    // ticks or more after the host went.
    EXPECT_EQ(a.isHost, 1u);
    EXPECT_EQ(b.isHost, 0u);
    for (const Report *r : {&a, &b}) {
        EXPECT_EQ(r->lastTick, s.ticks);
        EXPECT_GT(r->hostLeftTick, 0u);
        EXPECT_LE(r->hostLeftTick + 1000, s.ticks);
    }
    // Every turn from tick 6 to the end, at the same ticks, the same worlds after every
    // tenth and after the last.
    ASSERT_EQ(a.turns.size(), (s.ticks - 6) / 3 + 1);
    ExpectSameTurns(reports, {1, 2});
}

INSTANTIATE_TEST_SUITE_P(Moments, LockstepHostKilled, ::testing::ValuesIn(MOMENTS),
                         [](const ::testing::TestParamInfo<Moment> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
