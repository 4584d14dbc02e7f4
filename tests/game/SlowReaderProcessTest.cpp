// A user of a session who reads slowly (one message a second, or nothing) while others send
// him alone long chat lines as fast as the library takes them, against the real lobby and the
// real game: the host and the honest players are flow_peer processes, the slow reader and the
// flooders hostile users of the session in this process, each from an address of its own.
// Nobody's reading pace may hold up what the others send: the honest player's seat and line
// show on the host within seconds, the lobby's lines (the host's, the honest player's,
// another user's) reach the others within 2 s and the game's ticks go on with no pause over
// 2 s (what the machine itself stalled set aside), nobody honest is sent away or left behind, and the slow
// reader or a flooder goes within the library's keep-alive time. The figures go to the test's output.
#include "FlowPeers.h"
#include "HostileUsers.h"

#include <algorithm>
#include <map>

namespace {

using namespace flowpeers;

// The longest pause any honest player may see, beyond the period of what he watches.
constexpr double PAUSE_LIMIT = 2.0;
// The flood's first departure may come this long after the keep-alive time: the library
// weighs its queues once a round, and a busy machine's rounds come late.
constexpr double GONE_SLACK = 4.0;

class SlowReaders : public ::testing::Test, public FlowPeers {
  protected:
    StallProbe probe;
    Hostile slow, flood1, flood2, flood3, other;

    void SetUp() override { FlowPeers::SetUp(); }
    void TearDown() override {
        StopAll();
        FlowPeers::TearDown(HasFailure());
    }

    void Start(Hostile &h, const std::string &name, int address, int seat, bool rejoin = false) {
        h.name = name;
        h.address = "127.0.0." + std::to_string(address);
        h.seat = seat;
        h.rejoin = rejoin;
        h.Run(port);
    }
    void StopAll() {
        for (Hostile *h : {&slow, &flood1, &flood2, &flood3, &other})
            h->Stop();
    }
    bool Joined(std::initializer_list<Hostile *> users, int seconds) {
        const auto until = Clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            bool all = true;
            for (Hostile *h : users)
                all = all && h->joins > 0;
            if (all || Clock::now() >= until)
                return all;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // When the slow reader left the session: his own notice comes only after all he has not
    // read, so the first of the others who heard it tells.
    Clock::time_point SlowGone(std::initializer_list<const Hostile *> witnesses) const {
        Clock::time_point first = slow.GoneAt();
        for (const Hostile *w : witnesses) {
            const auto d = w->Departures();
            const auto it = d.find(slow.id);
            if (it != d.end() && (first == Clock::time_point{} || it->second < first))
                first = it->second;
        }
        return first;
    }
    // The first of `times` that is set, or the epoch.
    static Clock::time_point Earliest(std::initializer_list<Clock::time_point> times) {
        Clock::time_point first{};
        for (Clock::time_point t : times)
            if (t != Clock::time_point{} && (first == Clock::time_point{} || t < first))
                first = t;
        return first;
    }
};

// --- The lobby ---------------------------------------------------------------------------

struct LobbyCase {
    const char *name;
    int readEveryMs; // the slow reader's pace; -1 he reads nothing
    bool twoFlooders;
    bool refill;      // a user who joins whenever there is room
    u32 floodLine;    // the bytes of a flooder's line
    int watchSeconds; // how long the honest player is watched once he is in the lobby
};
void PrintTo(const LobbyCase &c, std::ostream *os) { *os << c.name; }

class SlowReaderLobby : public SlowReaders, public ::testing::WithParamInterface<LobbyCase> {};

// The host (saying a line each second) and four hostile users in seats 1 to 4: the slow
// reader, one or two flooders aimed at him (a quiet user in seat 3 otherwise) and a user who
// says a line each second. A second into the flood the honest player joins, asks for seat 5
// at once, says a line and then one each second; with a refill, a fifth hostile user joins
// whenever the session has room and takes no seat, so that the full session's rule would
// send away whoever holds no seat longest (the honest player is watched past that rule's
// 20 s then). Short lines come more than a thousand a second: the host's lobby counts the
// lines aimed past it and sends their sender away as it would for lines to everybody.
TEST_P(SlowReaderLobby, HoldsUpNobodyElse) {
    const LobbyCase c = GetParam();
    Host(7, 100, {"--timeout", "200", "--chat-every", "1000"});
    LineWatch host(D("hana").out);
    Start(slow, "sloe", 2, 1);
    flood1.floodLine = flood2.floodLine = c.floodLine;
    Start(flood1, "fld1", 3, 2);
    Start(flood2, c.twoFlooders ? "fld2" : "quiet", 4, 3);
    Start(other, "talk", 5, 4);
    ASSERT_TRUE(Joined({&slow, &flood1, &flood2, &other}, 60));
    // Everybody seated before the flood.
    const auto seatedBy = Clock::now() + std::chrono::seconds(60);
    while (!(slow.Seated() && flood1.Seated() && flood2.Seated() && other.Seated()) &&
           Clock::now() < seatedBy)
        PollFor({&host}, std::chrono::milliseconds(20));
    ASSERT_TRUE(slow.Seated() && flood1.Seated() && flood2.Seated() && other.Seated()) << D("hana").Seen();

    other.chatEveryMs = 1000;
    const auto flood = Clock::now();
    slow.readEveryMs = c.readEveryMs;
    flood1.floodTo = slow.id.load();
    if (c.twoFlooders)
        flood2.floodTo = slow.id.load();
    PollFor({&host}, std::chrono::seconds(1));
    Client("olga", 5, 100, {"--chat", "hello all", "--chat-every", "1000", "--timeout", "200"});
    LineWatch olga(D("olga").out);
    Clock::time_point joined{}, end = flood + std::chrono::seconds(30 + c.watchSeconds);
    while (Clock::now() < end) {
        PollFor({&host, &olga}, std::chrono::milliseconds(20));
        if (joined == Clock::time_point{} && (joined = olga.First("mode 17")) != Clock::time_point{}) {
            end = std::min(end, joined + std::chrono::seconds(c.watchSeconds));
            if (c.refill)
                Start(flood3, "fill", 7, -1, true);
        }
    }
    const bool olgaStayed = D("olga").Running();
    ASSERT_NE(joined, Clock::time_point{}) << D("olga").Seen();

    const Clock::time_point seat = host.First("table ", "[olga:");
    const Clock::time_point line = host.First("chat ~o~l~g~a~: hello all");
    const Clock::time_point from = joined + std::chrono::seconds(2);
    // How long the lines of each took to show at the others: the host's and hers, each typed
    // every second, and those another user says every second.
    const std::string hana = "chat ~h~a~n~a~: ", her = "chat ~o~l~g~a~: ", talk = "chat ~t~a~l~k~: ";
    const Pause hostToOlga = LongestDelay(host.After(hana), olga.After(hana), from, end, probe);
    const Pause olgaToHost = LongestDelay(olga.After(her), host.After(her), from, end, probe);
    const Pause talkToHost = LongestDelay(other.Said(), host.After(talk), flood, end, probe);
    const Pause talkToOlga = LongestDelay(other.Said(), olga.After(talk), from, end, probe);
    // And the longest gap between two lines of theirs that came, their second aside.
    const Pause hostAtOlga = LongestPause(Times(olga, hana + "beat"), from, end, probe);
    const Pause talkAtHost = LongestPause(Times(host, talk + "line"), flood, end, probe);
    const Clock::time_point slowGone = SlowGone({&flood1, &flood2, &other});
    const Clock::time_point firstGone = Earliest({slowGone, flood1.GoneAt(), flood2.GoneAt()});
    const std::string log = Log("hana");
    const bool olgaRemoved = log.find("olga is removed") != std::string::npos;
    const Clock::time_point olgaGone = olga.First("status ", "removed");

    printf("%s: the honest player joined %.1f s into the flood; his seat showed on the host %s and his line "
           "%s after he joined\n",
           c.name, Seconds(joined - flood), At(seat, joined).c_str(), At(line, joined).c_str());
    printf("%s: the longest a line took, less the machine's stalls: the host's to the honest player %.2f s "
           "(stalled %.2f), his to the host %.2f s (%.2f), another user's to the host %.2f s (%.2f) and to "
           "him %.2f s (%.2f); the longest gap between two lines, a line a second: the host's at him %.1f s, "
           "the other user's at the host %.1f s; the machine's longest stall %.2f s\n",
           c.name, hostToOlga.seconds, hostToOlga.stalled, olgaToHost.seconds, olgaToHost.stalled,
           talkToHost.seconds, talkToHost.stalled, talkToOlga.seconds, talkToOlga.stalled, hostAtOlga.seconds,
           talkAtHost.seconds, Seconds(probe.Longest()));
    printf(
        "%s: sent away, from the flood's start: the slow reader %s, %s %s (%llu lines sent), %s %s (%llu)%s; "
        "the honest player %s\n",
        c.name, At(slowGone, flood).c_str(), flood1.name.c_str(), At(flood1.GoneAt(), flood).c_str(),
        (unsigned long long)flood1.floodSent.load(), flood2.name.c_str(), At(flood2.GoneAt(), flood).c_str(),
        (unsigned long long)flood2.floodSent.load(),
        c.refill ? (", the refill joined " + std::to_string(flood3.joins.load()) + " times, gone " +
                    At(flood3.GoneAt(), flood))
                       .c_str()
                 : "",
        olgaStayed && !olgaRemoved ? "never" : (At(olgaGone, flood) + ": " + D("olga").Seen()).c_str());

    EXPECT_TRUE(olgaStayed) << D("olga").Seen();
    EXPECT_FALSE(olgaRemoved) << log;
    ASSERT_NE(seat, Clock::time_point{}) << "his seat never showed on the host";
    EXPECT_LT(Seconds(seat - joined), 5.0);
    ASSERT_NE(line, Clock::time_point{}) << "his line never showed on the host";
    EXPECT_LT(Seconds(line - seat), 5.0);
    for (const Pause *p : {&hostToOlga, &olgaToHost, &talkToHost, &talkToOlga}) {
        EXPECT_LT(p->seconds, PAUSE_LIMIT) << "a line said " << Seconds(p->at - flood) << " s into the flood";
        EXPECT_GE(p->lines, size_t(c.watchSeconds / 2)) << "a line a second";
    }
    ASSERT_NE(firstGone, Clock::time_point{}) << "nobody of the flood was sent away";
    EXPECT_LT(Seconds(firstGone - flood), tethra::KeepAliveMs() / 1000.0 + GONE_SLACK);
    if (c.floodLine < 1000) {
        EXPECT_NE(log.find("fld1 is removed from the session: it flooded the lobby with messages."),
                  std::string::npos)
            << log;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Floods, SlowReaderLobby,
    ::testing::Values(LobbyCase{"ReadsOneASecondTwoFloodersAndARefill", 1000, true, true, Hostile::FLOOD_LINE,
                                45},
                      LobbyCase{"ReadsNothingOneFlooder", -1, false, false, Hostile::FLOOD_LINE, 20},
                      LobbyCase{"ReadsOneASecondShortLines", 1000, false, false, 100, 20}),
    [](const ::testing::TestParamInfo<LobbyCase> &info) { return info.param.name; });

// --- The game ----------------------------------------------------------------------------

class SlowReaderGame : public SlowReaders {};

// Host and Ann play a game of two; the slow reader and three flooders are users of the
// session without a seat. A seated hostile would have to send his turns, and one who reads a
// message a second would hold the game by his own late turns, which the host rightly charges
// him for; without a seat they take no part in the turns, while everything the host sends to
// everybody still waits in the slow reader's queue, as in the lobby. Five seconds into the
// game two flooders send the slow reader long chat lines, and once both are gone the third
// takes over. Host and Ann tick on with no pause over 2 s in one world, and the host waits
// for nobody honest.
TEST_F(SlowReaderGame, HoldsUpNoTurn) {
    const std::vector<std::string> real = {"--every", "3", "--real-time", "--timeout", "200"};
    Host(2, 1000000, real);
    Start(slow, "sloe", 2, -1);
    Start(flood1, "fld1", 3, -1);
    Start(flood2, "fld2", 4, -1);
    Start(flood3, "fld3", 5, -1);
    ASSERT_TRUE(Joined({&slow, &flood1, &flood2, &flood3}, 60));
    Client("ann", 1, 1000000, real);
    LineWatch host(D("hana").out), ann(D("ann").out);
    const auto startBy = Clock::now() + std::chrono::seconds(90);
    while ((host.First("playing") == Clock::time_point{} || ann.First("playing") == Clock::time_point{}) &&
           Clock::now() < startBy && D("hana").Running() && D("ann").Running())
        PollFor({&host, &ann}, std::chrono::milliseconds(20));
    const Clock::time_point playing = std::max(host.First("playing"), ann.First("playing"));
    ASSERT_TRUE(host.First("playing") != Clock::time_point{} && ann.First("playing") != Clock::time_point{})
        << D("hana").Seen() << "; " << D("ann").Seen();
    PollFor({&host, &ann}, std::chrono::seconds(5));

    const auto flood = Clock::now();
    slow.readEveryMs = 1000;
    flood1.floodTo = slow.id.load();
    flood2.floodTo = slow.id.load();
    Clock::time_point takeOver{}, over{}, end = flood + std::chrono::seconds(60);
    while (Clock::now() < end && D("hana").Running() && D("ann").Running()) {
        PollFor({&host, &ann}, std::chrono::milliseconds(20));
        const bool slowGone = SlowGone({&flood1, &flood2, &flood3}) != Clock::time_point{};
        const bool firstTwoGone =
            flood1.GoneAt() != Clock::time_point{} && flood2.GoneAt() != Clock::time_point{};
        if (takeOver == Clock::time_point{} && firstTwoGone && !slowGone) {
            takeOver = Clock::now();
            flood3.floodTo = slow.id.load();
        }
        if (over == Clock::time_point{} &&
            (slowGone || (firstTwoGone && flood3.GoneAt() != Clock::time_point{}))) {
            over = Clock::now();
            end = std::min(end, over + std::chrono::seconds(10));
        }
    }
    const bool ranOn = D("hana").Running() && D("ann").Running();
    for (const char *n : {"hana", "ann"})
        D(n).Kill();
    host.Poll();
    ann.Poll();

    const Pause hostPause = LongestPause(Times(host, "hash "), playing + std::chrono::seconds(2), end, probe);
    const Pause annPause = LongestPause(Times(ann, "hash "), playing + std::chrono::seconds(2), end, probe);
    const Clock::time_point floodEnd = over != Clock::time_point{} ? over : end;
    const Clock::time_point slowGone = SlowGone({&flood1, &flood2, &flood3});
    const Clock::time_point firstGone = Earliest({slowGone, flood1.GoneAt(), flood2.GoneAt()});
    std::string awaited;
    for (const LineWatch::Line &l : host.Lines())
        if (l.text.compare(0, 8, "awaited ") == 0)
            awaited += " '" + l.text.substr(8) + "' " + At(l.at, flood) + ";";
    const std::string log = Log("hana");
    std::string leftBehind;
    for (size_t at = 0, next; (next = log.find('\n', at)) != std::string::npos; at = next + 1) {
        const std::string l = log.substr(at, next - at);
        if (l.find("left behind") != std::string::npos)
            leftBehind += " " + l;
    }
    // One world: the hashes both printed are the same.
    std::vector<std::string> h = D("hana").Hashes(), a = D("ann").Hashes();
    const size_t common = std::min(h.size(), a.size());
    h.resize(common);
    a.resize(common);

    printf(
        "The game: ticks a second, host %.1f / %.1f / %.1f and Ann %.1f / %.1f / %.1f before, during "
        "(%.1f s) and after the flood; the longest pause, less the machine's stalls: host %.1f s at %.1f s "
        "(stalled %.1f), Ann %.1f s at %.1f s (%.1f); the machine's longest stall %.2f s\n",
        TicksPerSecond(host, playing, flood, probe), TicksPerSecond(host, flood, floodEnd, probe),
        TicksPerSecond(host, floodEnd, end, probe), TicksPerSecond(ann, playing, flood, probe),
        TicksPerSecond(ann, flood, floodEnd, probe), TicksPerSecond(ann, floodEnd, end, probe),
        Seconds(floodEnd - flood), hostPause.seconds, Seconds(hostPause.at - flood), hostPause.stalled,
        annPause.seconds, Seconds(annPause.at - flood), annPause.stalled, Seconds(probe.Longest()));
    printf("The game: sent away, from the flood's start: the slow reader %s, fld1 %s (%llu lines), fld2 %s "
           "(%llu), fld3 %s (%llu, flooding from %s); the host waited for:%s left behind:%s\n",
           At(slowGone, flood).c_str(), At(flood1.GoneAt(), flood).c_str(),
           (unsigned long long)flood1.floodSent.load(), At(flood2.GoneAt(), flood).c_str(),
           (unsigned long long)flood2.floodSent.load(), At(flood3.GoneAt(), flood).c_str(),
           (unsigned long long)flood3.floodSent.load(), At(takeOver, flood).c_str(),
           awaited.empty() ? " nobody;" : awaited.c_str(),
           leftBehind.empty() ? " nobody" : leftBehind.c_str());

    EXPECT_TRUE(ranOn) << D("hana").Seen() << "; " << D("ann").Seen();
    EXPECT_GT(common, 50u);
    EXPECT_EQ(a, h) << "one world";
    EXPECT_EQ(leftBehind, "");
    EXPECT_EQ(awaited.find("ann"), std::string::npos) << "the host waited for Ann:" << awaited;
    EXPECT_LT(hostPause.seconds, PAUSE_LIMIT)
        << "at " << Seconds(hostPause.at - flood) << " s into the flood";
    EXPECT_LT(annPause.seconds, PAUSE_LIMIT) << "at " << Seconds(annPause.at - flood) << " s into the flood";
    ASSERT_NE(firstGone, Clock::time_point{}) << "nobody of the flood was sent away";
    EXPECT_LT(Seconds(firstGone - flood), tethra::KeepAliveMs() / 1000.0 + GONE_SLACK);
}

} // namespace
