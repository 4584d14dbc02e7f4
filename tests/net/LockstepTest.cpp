// Network games of 2, 3 and 6 peers, each a whole game on one of the data kit's network maps
// (set up by its script through the mission loader) with scripted random commands from every
// player: every peer executes the same turns and has the same world after each, in the
// order slot 0..5 then the host, with the peers in processes of their own over TCP. A user
// leaving, the host's process killed, and a hostile peer, there and beside each other in
// this process on the loopback back-end. A seat whose turns come late, and a host that goes
// after keeping everybody waiting, on a driven clock.
// The long runs (10,000 ticks in one process, the host killed at 20 moments) are in long/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

// A player says his last words and closes his window at once: the program ends without ending
// the game, and its process is gone right after its close (killed, here: however soon). His
// line still shows to every other player under his name, and they play on together, under a
// new host when he was the host.
class LockstepWindowClosed : public Lockstep,
                             public ::testing::WithParamInterface<std::tuple<Backend, u32>> {};

TEST_P(LockstepWindowClosed, TheLastWordsReachEveryOtherPlayer) {
    Script s;
    s.peers = 3;
    s.ticks = 300;
    s.seed = 19;
    s.closeAfter = 150;
    s.closer = std::get<1>(GetParam());
    const std::vector<Report> reports = RunOn(std::get<0>(GetParam()), s);
    ASSERT_EQ(reports.size(), 3u);
    ExpectNoFault(reports);
    EXPECT_EQ(reports[s.closer].killed, 1u);
    std::vector<u32> others;
    for (u32 p = 0; p < 3; p++)
        if (p != s.closer)
            others.push_back(p);
    const std::string line = reports[s.closer].name + ": " + Script::LAST_WORDS;
    for (u32 p : others) {
        EXPECT_EQ(std::count(reports[p].chat.begin(), reports[p].chat.end(), line), 1) << "peer " << p;
        EXPECT_EQ(reports[p].lastTick, s.ticks) << "peer " << p;
    }
    ExpectSameTurns(reports, others);
}

INSTANTIATE_TEST_SUITE_P(Closers, LockstepWindowClosed,
                         ::testing::Combine(::testing::Values(PROCESSES, IN_PROCESS),
                                            ::testing::Values(0u, 2u)),
                         [](const ::testing::TestParamInfo<std::tuple<Backend, u32>> &info) {
                             return std::string(std::get<1>(info.param) == 0 ? "TheHost" : "AClient") +
                                    (std::get<0>(info.param) == IN_PROCESS ? "InProcess" : "OverTcp");
                         });

// Three players on the driven clock, the third seat late in one way or another. Lock-step
// waits for a late player; but one whose turns hold the game below a fifth of its set speed
// over a minute is left behind as a silent one is: both others read the same departure
// notice, drop him at the same turn and play on at the set speed in one world. A round trip
// of half a second (even at the fastest speed) or a machine at half the speed slows the
// game, but such a player is kept for minutes.
struct LateSeat {
    const char *name;
    u32 fps;                  // the game speed
    u32 outMs, inMs, periods; // the seat's delays and tick length (Script::lastOutMs, ...)
    u32 ticks;                // every peer's last tick
    bool left;                // left behind, between these times of the host's game
    u32 leftFromMs, leftByMs;
};

void PrintTo(const LateSeat &seat, std::ostream *out) { *out << seat.name; }

const LateSeat LATE_SEATS[] = {
    // At the game's speed of play (40) unless said otherwise. Sends nothing: the 30 s of one
    // wait.
    {"Silent", 40, Script::NEVER, 0, 1, 240, true, 30000, 31000},
    // A turn per 25 s: left during his second, once 48 s of the minute were his.
    {"TurnsTwentyFiveSecondsLate", 40, 25000, 0, 1, 240, true, 48000, 50000},
    // A turn per 5 s, under a twentieth of the set speed: ten turns and he is gone.
    {"TurnsFiveSecondsLate", 40, 5000, 0, 1, 240, true, 48000, 53000},
    // Each turn takes the round trip and two of his ticks: the host waits 70 % of the time;
    // at the fastest speed of a game of one player (a network game plays at 40), 78 %.
    {"HalfSecondRoundTrip", 40, 250, 250, 1, 870, false, 0, 0},
    {"HalfSecondRoundTripAtTheFastestSpeed", 56, 250, 250, 1, 930, false, 0, 0},
    // The host waits for him half the time.
    {"MachineAtHalfSpeed", 40, 0, 0, 2, 1460, false, 0, 0},
};

class LockstepLateSeat : public Lockstep, public ::testing::WithParamInterface<LateSeat> {};

// Ticks per second of `r` between its turns at times [from, to] (ms of its clock).
double TicksPerSecond(const Report &r, u32 from, u32 to) {
    u32 first = 0, last = 0;
    bool any = false;
    for (size_t t = 0; t < r.turns.size(); t++)
        if (r.turnMs[t] >= from && r.turnMs[t] <= to) {
            first = any ? first : r.turns[t].first;
            last = r.turns[t].first;
            any = true;
        }
    return any && to > from ? (last - first) * 1000.0 / (to - from) : 0;
}

TEST_P(LockstepLateSeat, IsLeftBehindOnlyWhenHeHoldsTheGameBelowAFifthOfItsSpeed) {
    const LateSeat &seat = GetParam();
    Script s;
    s.peers = 3;
    s.ticks = seat.ticks;
    s.seed = 23;
    s.hashEvery = 3;
    s.driven = true;
    s.fps = seat.fps;
    s.drivenMs = seat.left ? 150000 : 240000;
    s.lastOutMs = seat.outMs;
    s.lastInMs = seat.inMs;
    s.lastPeriods = seat.periods;
    const std::vector<Report> reports = RunInProcess(s);
    ASSERT_EQ(reports.size(), 3u);
    const Report &host = reports[0], &ann = reports[1], &late = reports[2];
    const double setSpeed = 1000.0 / (2500 / seat.fps);
    if (!seat.left) {
        ExpectEveryPeerInStep(reports, s);
        for (const Report &r : reports) {
            EXPECT_EQ(r.lastLeftTick, 0u) << r.name;
            EXPECT_TRUE(r.notices.empty()) << r.name;
        }
        ASSERT_FALSE(host.turnMs.empty());
        const u32 played = host.turnMs.back() - host.startMs;
        const double speed = TicksPerSecond(host, host.startMs, host.turnMs.back());
        printf("%s: kept for %.1f s of the game's clock at %.2f ticks/s, %.0f %% of the set speed\n",
               seat.name, played / 1000.0, speed, 100 * speed / setSpeed);
        EXPECT_GE(played, 180000u) << "several minutes";
        EXPECT_GT(speed, setSpeed / 5);
        return;
    }
    // The two others play to the end in one world, which was the late seat's too until he
    // was left behind; they drop him with the same turn and say so in the same words.
    for (const Report *r : {&host, &ann}) {
        EXPECT_EQ(r->fault, "") << r->name;
        EXPECT_EQ(r->lastTick, s.ticks) << r->name;
        EXPECT_EQ(r->notices, std::vector<std::string>{late.name + " has left the game."}) << r->name;
    }
    ExpectSameTurns(reports, {0, 1});
    ASSERT_GT(host.lastLeftTick, 0u) << "never left behind";
    EXPECT_EQ(ann.lastLeftTick, host.lastLeftTick);
    ASSERT_LE(late.turns.size(), host.turns.size());
    EXPECT_TRUE(std::equal(late.turns.begin(), late.turns.end(), host.turns.begin()));
    EXPECT_TRUE(late.turns.empty() || late.turns.back().first < host.lastLeftTick)
        << "he went before the turn that named him";

    const auto at =
        std::find_if(host.turns.begin(), host.turns.end(),
                     [&](const std::pair<u32, std::string> &t) { return t.first == host.lastLeftTick; });
    ASSERT_NE(at, host.turns.end());
    // From tick 0 to the turn that names him, and from there to the end.
    const u32 leftMs = host.turnMs[at - host.turns.begin()];
    const double before = host.lastLeftTick * 1000.0 / (leftMs - host.startMs);
    const double after = TicksPerSecond(host, leftMs, host.turnMs.back());
    printf("%s: left behind at tick %u, %.1f s into the game; %.2f ticks/s before, %.2f after "
           "(set speed %.2f)\n",
           seat.name, host.lastLeftTick, (leftMs - host.startMs) / 1000.0, before, after, setSpeed);
    EXPECT_GE(leftMs - host.startMs, seat.leftFromMs);
    EXPECT_LE(leftMs - host.startMs, seat.leftByMs);
    EXPECT_LT(before, setSpeed / 5);
    EXPECT_GT(after, setSpeed * 0.95);
}

INSTANTIATE_TEST_SUITE_P(Seats, LockstepLateSeat, ::testing::ValuesIn(LATE_SEATS),
                         [](const ::testing::TestParamInfo<LateSeat> &info) {
                             return std::string(info.param.name);
                         });

// The host sends nothing for a while and then its process goes, on the driven clock: the
// others wait for its turn at their due tick all the while. The one who runs the session
// then charges the other survivor only with the time it waits for him itself, so after
// 20 s or 35 s of waiting for the old host both play on under it, in one world, to the end.
class LockstepLateHost : public Lockstep, public ::testing::WithParamInterface<u32> {};

TEST_P(LockstepLateHost, TheNewHostChargesTheSurvivorOnlyWithItsOwnWait) {
    Script s;
    s.peers = 3;
    s.ticks = 600;
    s.seed = 29;
    s.hashEvery = 3;
    s.driven = true;
    s.fps = 40;
    s.drivenMs = 120000;
    s.killHostAfter = 150;
    s.hostLateMs = GetParam();
    const std::vector<Report> reports = RunInProcess(s);
    ASSERT_EQ(reports.size(), 3u);
    const Report &old = reports[0], &host = reports[1], &other = reports[2];
    ExpectNoFault(reports);
    EXPECT_EQ(old.killed, 1u);
    for (const Report *r : {&host, &other}) {
        EXPECT_EQ(r->lastTick, s.ticks) << r->name;
        EXPECT_EQ(r->notices, std::vector<std::string>{old.name + " has left the game."}) << r->name;
    }
    EXPECT_EQ(host.isHost, 1u);
    ExpectSameTurns(reports, {1, 2});
    ASSERT_FALSE(old.turns.empty());
    EXPECT_TRUE(std::equal(old.turns.begin(), old.turns.end(), host.turns.begin()));
    ASSERT_EQ(host.charged.size(), 6u) << "it never took over";
    printf("after %u s of waiting for the old host, the new host charged the survivor %u ms\n",
           GetParam() / 1000, host.charged[other.slot]);
    EXPECT_LT(host.charged[other.slot], 1000u);
}

INSTANTIATE_TEST_SUITE_P(Waited, LockstepLateHost, ::testing::Values(20000u, 35000u),
                         [](const ::testing::TestParamInfo<u32> &info) {
                             return std::to_string(info.param / 1000) + "Seconds";
                         });

} // namespace
