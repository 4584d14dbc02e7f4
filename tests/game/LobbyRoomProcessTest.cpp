// A full lobby held by hostile peers, against the real lobby: the host (a flow_peer process)
// keeps the session, five hostile users (each from an address of its own, 127.0.0.2 to .6)
// fill it, and an honest player (flow_peer, from 127.0.0.1) tries to join every 3 s. Whether
// the hostiles come back at once when they are sent away or take their seat again at once
// when the host frees it, the honest player gets in and sits down within a minute of the
// host's act, and nobody sends him away; so too when the hostiles leave before their 20 s
// and come back at once. The figures go to the test's output.
#include "FlowPeers.h"
#include "HostileUsers.h"

namespace {

using namespace flowpeers;
using Clock = std::chrono::steady_clock;

class LobbyRoom : public ::testing::Test, public FlowPeers {
  protected:
    Hostile hostiles[5];

    void SetUp() override { FlowPeers::SetUp(); }
    void TearDown() override {
        for (Hostile &h : hostiles)
            h.Stop();
        FlowPeers::TearDown(HasFailure());
    }
    // The hostiles, from 127.0.0.2 on; seated ones ask for seats 1 to 5.
    void StartHostiles(bool seated) {
        for (int i = 0; i < 5; i++) {
            Hostile &h = hostiles[i];
            h.name = (seated ? "sitter" : "idler") + std::to_string(i + 1);
            h.address = "127.0.0." + std::to_string(i + 2);
            h.seat = seated ? i + 1 : -1;
            h.Run(port);
        }
    }
    bool AllJoined(int seconds) {
        const auto until = Clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            bool all = true;
            for (Hostile &h : hostiles)
                all = all && h.joins > 0;
            if (all || Clock::now() >= until)
                return all;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // The honest player: joins every 3 s until he is in, then takes seat 1.
    Driver &Honest() {
        return Client("olga", 1, 100, {"--tries", "40", "--retry-ms", "3000", "--timeout", "170"});
    }
    // The host's last table line.
    std::string LastTable() {
        std::string last;
        for (const std::string &l : D("hana").Lines())
            if (l.compare(0, 6, "table ") == 0)
                last = l;
        return last;
    }
    // The honest player is in the lobby and in seat 1 within a minute of `acted`, and still
    // there, not sent away, a while later.
    void ExpectHonestSeated(Clock::time_point acted, const char *what) {
        ASSERT_TRUE(WaitFor(D("olga"), "seated 1", 90)) << D("olga").Seen();
        const double took = Seconds(Clock::now() - acted);
        printf("%s: the honest player sat in seat 1 %.1f s after the host's act\n", what, took);
        EXPECT_LT(took, 60.0);
        std::this_thread::sleep_for(std::chrono::seconds(5));
        EXPECT_TRUE(D("olga").Running()) << "sent back: " << D("olga").Seen();
        EXPECT_NE(LastTable().find("[olga:"), std::string::npos) << LastTable();
    }
};

// Five hostiles sit in seats 1 to 5 and take their seat again whenever it is free. The host
// frees seat 1: its holder cannot sit again, goes 20 s later and cannot come back, and the
// honest player takes the seat. The others keep theirs.
TEST_F(LobbyRoom, AHostFreeingAHostilesSeatGetsAnHonestPlayerIn) {
    Host(7, 100, {"--free-seat", "1", "--timeout", "170"});
    StartHostiles(true);
    ASSERT_TRUE(AllJoined(60));
    ASSERT_TRUE(WaitFor(D("hana"), "freed 1", 60)) << D("hana").Seen();
    const auto acted = Clock::now();
    Honest();
    ExpectHonestSeated(acted, "seated hostiles");
    const std::string table = LastTable();
    for (int i = 1; i < 5; i++)
        EXPECT_NE(table.find("[sitter" + std::to_string(i + 1) + ":"), std::string::npos) << table;
    EXPECT_EQ(hostiles[0].joins, 1) << "the freed hostile never came back";
    EXPECT_GE(hostiles[0].kicked, 1);
    EXPECT_GT(hostiles[0].barred, 0);
    bool freed = false;
    for (const std::string &l : D("hana").Lines()) {
        freed = freed || l == "freed 1";
        if (freed && l.compare(0, 6, "table ") == 0) {
            EXPECT_EQ(l.find("[sitter1:"), std::string::npos) << "seat 1 taken again: " << l;
        }
    }
    printf("seated hostiles: the freed one was refused %d times\n", hostiles[0].barred.load());
}

// Five idle hostiles fill the session and join again within milliseconds whenever they are
// sent away. The full-session rule sends the longest seatless away after 20 s; it cannot come
// back, and the honest player gets in and sits down.
TEST_F(LobbyRoom, IdleHostilesThatRejoinAtOnceCannotKeepAnHonestPlayerOut) {
    Host(7, 100, {"--timeout", "170"});
    StartHostiles(false);
    ASSERT_TRUE(AllJoined(60));
    const auto full = Clock::now();
    Honest();
    ExpectHonestSeated(full, "idle rejoiners");
    int barred = 0, kicked = 0;
    for (Hostile &h : hostiles) {
        barred += h.barred;
        kicked += h.kicked;
    }
    EXPECT_GE(kicked, 1);
    EXPECT_GT(barred, 0) << "the one sent away tried to come back";
    printf("idle rejoiners: %d sent away, refused %d times\n", kicked, barred);
}

// Five idle hostiles fill the session, and each leaves with its goodbye 19 s after each of
// its joins and joins again at once from its address. Each comes back with the time it held
// no seat: the longest goes once that reaches 20 s and the 15 s it has as a newcomer are over,
// and cannot come back, and the honest player gets in and sits down within a minute of his
// first try.
TEST_F(LobbyRoom, IdleHostilesThatLeaveBeforeTheirTwentySecondsCannotKeepAnHonestPlayerOut) {
    Host(7, 100, {"--timeout", "170"});
    for (Hostile &h : hostiles)
        h.leaveAfterMs = 19000;
    StartHostiles(false);
    ASSERT_TRUE(AllJoined(60));
    const auto full = Clock::now();
    Honest();
    ExpectHonestSeated(full, "idle leavers");
    int barred = 0, kicked = 0, leaves = 0;
    for (Hostile &h : hostiles) {
        barred += h.barred;
        kicked += h.kicked;
        leaves += h.leaves;
    }
    int refused = 0;
    for (const std::string &l : D("olga").Lines())
        refused += l == "join again";
    EXPECT_GE(kicked, 1);
    EXPECT_GT(barred, 0) << "the one sent away tried to come back";
    printf("idle leavers: %d left and came back, %d sent away, refused %d times; the honest player "
           "was refused %d times\n",
           leaves, kicked, barred, refused);
}

} // namespace
