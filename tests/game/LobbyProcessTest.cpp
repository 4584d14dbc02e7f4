// Network games from the lobby with every player in a process of its own (flow_peer, the
// whole game driven by its command line) over TCP on this machine: names, sessions, seats,
// the start and the game, the worlds alike; a host or a client killed in the lobby, in the
// start wait or in the game; a window closed in the start wait.
//
// The games run TARVOLK_LOBBY_TICKS ticks (a few hundred by default; 2,000 and more by hand).
#include "FlowPeers.h"

namespace {

using namespace flowpeers;
using Clock = std::chrono::steady_clock;

class LobbyProcesses : public ::testing::Test, public FlowPeers {
  protected:
    void SetUp() override { FlowPeers::SetUp(); }
    void TearDown() override { FlowPeers::TearDown(HasFailure()); }
};

// Every player's hash lines are the host's: the same world after every 50 ticks.
void ExpectOneWorld(LobbyProcesses &t, const std::vector<std::string> &names, u32 ticks) {
    const std::vector<std::string> host = t.D(names[0]).Hashes();
    ASSERT_FALSE(host.empty());
    EXPECT_EQ(host.back().substr(0, 4 + std::to_string(ticks).size() + 1),
              "end " + std::to_string(ticks) + " ");
    for (const std::string &n : names)
        EXPECT_EQ(t.D(n).Hashes(), host) << n;
}

struct LobbyRun {
    u32 players;
    bool shuffled;
};

class LobbyRuns : public LobbyProcesses, public ::testing::WithParamInterface<LobbyRun> {};

TEST_P(LobbyRuns, NameSessionSeatsStartAndOneWorld) {
    const LobbyRun run = GetParam();
    const u32 ticks = Ticks(run.players == 6 ? 200 : 400);
    std::vector<std::string> host = {"--expect-chat", std::to_string(run.players - 1)};
    if (run.shuffled)
        host.push_back("--random");
    Host(run.players, ticks, host);
    const char *names[] = {"ann", "bob", "cai", "dee", "eli"};
    std::vector<std::string> all = {"hana"};
    for (u32 i = 1; i < run.players; i++) {
        Client(names[i - 1], i, ticks, {"--chat", std::string("hi from ") + names[i - 1]});
        all.push_back(names[i - 1]);
    }
    for (const std::string &n : all)
        EXPECT_EQ(WaitEnd(n, 100), 0) << n;
    ExpectOneWorld(*this, all, ticks);
    // The table every player left the lobby with: each in its seat, the positions drawn or
    // each seat's own.
    std::string table;
    for (const std::string &l : D("hana").Lines())
        if (l.compare(0, 6, "table ") == 0)
            table = l;
    for (u32 i = 1; i < run.players; i++)
        EXPECT_NE(table.find(std::string("[") + names[i - 1] + ":"), std::string::npos) << table;
    // The host hears every chat line (a client only those said after it came).
    for (u32 i = 1; i < run.players; i++) {
        std::string line = "chat ";
        for (const char *c = names[i - 1]; *c; c++)
            line += std::string("~") + *c;
        line += std::string("~: hi from ") + names[i - 1];
        EXPECT_TRUE(D("hana").Has(line)) << line;
        EXPECT_TRUE(D(names[i - 1]).Has(line)) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Players, LobbyRuns,
                         ::testing::Values(LobbyRun{2, false}, LobbyRun{3, true}, LobbyRun{6, true}),
                         [](const ::testing::TestParamInfo<LobbyRun> &info) {
                             return std::to_string(info.param.players) +
                                    (info.param.shuffled ? "Shuffled" : "Fixed");
                         });

// A player started again under its name shows nothing its last process printed: waiting
// for the lobby of a second host waits for that host, not for the first one's lines.
TEST_F(LobbyProcesses, APlayerStartedAgainShowsNothingOfItsLastProcess) {
    Start("hana", {"--no-such-option"});
    ASSERT_EQ(WaitEnd("hana", 30), 3);
    ASSERT_TRUE(D("hana").Has("fault unknown option"));
    drivers.clear();
    const Driver &again = Start("hana", {"--no-such-option"});
    EXPECT_TRUE(again.Lines().empty()) << again.Seen();
    EXPECT_EQ(WaitEnd("hana", 30), 3);
}

TEST_F(LobbyProcesses, AHostKilledInTheLobbySendsEveryClientBack) {
    Driver &host = Host(4, 100); // waits for a fourth player who never comes
    (void)host;
    Client("ann", 1, 100);
    Client("bob", 2, 100);
    ASSERT_TRUE(WaitFor(D("hana"), "table map=0 wares=1 random=0 max=6 [hana:", 60));
    ASSERT_TRUE(WaitFor(D("ann"), "table", 60));
    ASSERT_TRUE(WaitFor(D("bob"), "table", 60));
    // Both seated as the host sees it, then the host's process goes.
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < until) {
        std::string last;
        for (const std::string &l : D("hana").Lines())
            if (l.compare(0, 6, "table ") == 0)
                last = l;
        if (last.find("[ann:") != std::string::npos && last.find("[bob:") != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const auto killed = Clock::now();
    D("hana").Kill();
    for (const char *n : {"ann", "bob"}) {
        EXPECT_EQ(WaitEnd(n, 60), 6) << n;
        // Back on the connection screen, or still waiting for its seat when the host went.
        bool told = false;
        for (const std::string &l : D(n).Lines())
            told = told || (l.compare(0, 6, "fault ") == 0 &&
                            l.find("The host has left the game.") != std::string::npos);
        EXPECT_TRUE(told) << n;
    }
    EXPECT_LT(Clock::now() - killed, std::chrono::seconds(20))
        << "within the library's notice of a lost host";
}

TEST_F(LobbyProcesses, AClientKilledInTheLobbyOrTheStartWaitLeavesTheOthersOneWorld) {
    const u32 ticks = Ticks(150);
    // The host starts once three seats are taken and two clients have said something.
    Host(3, ticks, {"--expect-chat", "2"});
    Client("ann", 1, ticks, {"--chat", "hi"});
    Client("bob", 2, ticks, {"--stall"});
    ASSERT_TRUE(WaitFor(D("bob"), "stalling", 60));
    // In the lobby: Bob goes, his seat is free again.
    D("bob").Kill();
    const auto freed = Clock::now() + std::chrono::seconds(30);
    bool open = false;
    while (!open && Clock::now() < freed) {
        std::string last;
        for (const std::string &l : D("hana").Lines())
            if (l.compare(0, 6, "table ") == 0)
                last = l;
        open = last.find("[bob:") == std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(open) << "Bob's seat is free when he is gone";
    EXPECT_FALSE(D("hana").Has("starting"));
    // Cai takes it, speaks and stalls in the start wait; he goes too, and the game starts
    // with him seated, drops him at the same turn everywhere and runs to its end with the
    // same world for both.
    Client("cai", 2, ticks, {"--chat", "hey", "--stall"});
    ASSERT_TRUE(WaitFor(D("hana"), "starting", 60));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    D("cai").Kill();
    EXPECT_EQ(WaitEnd("hana", 105), 0);
    EXPECT_EQ(WaitEnd("ann", 105), 0);
    EXPECT_TRUE(D("hana").Has("end " + std::to_string(ticks) + " "));
    EXPECT_TRUE(D("ann").Has("end " + std::to_string(ticks) + " "));
    EXPECT_EQ(D("hana").Hashes(), D("ann").Hashes());
}

TEST_F(LobbyProcesses, AHostKilledInTheGameLeavesTheOthersPlaying) {
    const u32 ticks = Ticks(400);
    Host(3, ticks);
    Client("ann", 1, ticks);
    Client("bob", 2, ticks);
    ASSERT_TRUE(WaitFor(D("hana"), "hash 150 ", 100));
    D("hana").Kill();
    EXPECT_EQ(WaitEnd("ann", 105), 0);
    EXPECT_EQ(WaitEnd("bob", 105), 0);
    EXPECT_EQ(D("ann").Hashes(), D("bob").Hashes());
    EXPECT_TRUE(D("ann").Has("end " + std::to_string(ticks) + " "));
}

// The game may begin while its players type: the host's click on Start is taken a frame after
// the click, when a line of his is due (he says one at every chance here), and the host's start
// reaches Ann while she types the long line she says once seated. The first ticks then run in
// the frames of those keys; still every player checks every tick and prints every hash, from
// the first tick on, the same as the other's.
TEST_F(LobbyProcesses, AGameThatBeginsWhileItsPlayersTypeIsHashedFromItsFirstTick) {
    const u32 ticks = 80;
    Host(2, ticks, {"--every", "1", "--chat-every", "1"});
    Client("ann", 1, ticks, {"--every", "1", "--chat", std::string(30, '.')});
    ASSERT_EQ(WaitAllEnd({"hana", "ann"}, 100), "") << D("hana").Seen() << "; " << D("ann").Seen();
    std::vector<u32> every(ticks);
    for (u32 t = 1; t <= ticks; t++)
        every[t - 1] = t;
    for (const char *n : {"hana", "ann"}) {
        std::vector<u32> hashed;
        for (const std::string &l : D(n).Hashes())
            if (l.compare(0, 5, "hash ") == 0)
                hashed.push_back(u32(strtoul(l.c_str() + 5, nullptr, 10)));
        EXPECT_EQ(hashed, every) << n;
    }
    ExpectOneWorld(*this, {"hana", "ann"}, ticks);
}

TEST_F(LobbyProcesses, AWindowClosedInTheStartWaitEndsTheProgram) {
    // Ann speaks, then answers nothing: the host starts once it heard her and waits.
    Host(2, 100, {"--close-in-wait", "--expect-chat", "1"});
    Client("ann", 1, 100, {"--chat", "ready", "--stall"});
    EXPECT_EQ(WaitEnd("hana", 105), 0);
    EXPECT_TRUE(D("hana").Has("closing"));
    EXPECT_TRUE(D("hana").Has("ended"));
}

} // namespace
