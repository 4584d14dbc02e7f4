// An honest player on a slow link, against the real lobby, saved-game transfer and game: the
// host and two clients are flow_peer processes over TCP on this machine, and Bob's bytes go
// through a proxy that carries 64 KB a second each way (and holds them 20 ms). He joins, sits
// down and chats in the lobby for a while, receives the kit's four-player mission saved at
// tick 1 (1.2 MB, so the transfer takes the link's time; each chunk goes to him once, so the
// link carries little more than the save) and plays a game of ordinary traffic in real time:
// nobody sends him away or leaves him behind, and the games end in one world. However a host
// holds up those who make a reader fall behind, a reader as slow as his link is kept. The
// figures go to the test's output.
#include "DelayProxy.h"
#include "FlowPeers.h"

namespace {

using namespace flowpeers;

constexpr u32 LINK_BYTES_PER_SECOND = 64 * 1024;
// The save's transfer from the host's start to Bob's game: the link's time for the save
// (18.4 s), the client's two pauses of 2 s, and for each of the 301 chunks at most a round
// trip (40 ms) with Bob's frame, as each waits for his answer before the next goes: some
// 35 s, and room for a busy machine. It took 98 s while every chunk went again and again.
constexpr double TRANSFER_SECONDS_MAX = 60;

class SlowLink : public ::testing::Test, public FlowPeers {
  protected:
    void SetUp() override { FlowPeers::SetUp(); }
    void TearDown() override { FlowPeers::TearDown(HasFailure()); }
};

// Ticks a second from a player's hash lines after `from`, and the longest time between two
// of them less what the machine stalled meanwhile.
void GamePace(const LineWatch &w, Clock::time_point from, const StallProbe &probe, double &perSecond,
              Pause &longest) {
    std::vector<Clock::time_point> at;
    u32 first = 0, last = 0;
    for (const LineWatch::Line &l : w.Lines())
        if (l.text.compare(0, 5, "hash ") == 0 && l.at >= from) {
            const u32 tick = u32(strtoul(l.text.c_str() + 5, nullptr, 10));
            first = at.empty() ? tick : first;
            last = tick;
            at.push_back(l.at);
        }
    perSecond = at.size() > 1 ? (last - first) / Seconds(at.back() - at.front()) : 0;
    longest = at.empty() ? Pause{} : LongestPause(at, at.front(), at.back(), probe);
}

TEST_F(SlowLink, AnHonestPlayerAt64KBASecondIsKeptInTheLobbyTheTransferAndTheGame) {
    StallProbe probe;
    KitSave(90);
    const u64 saveBytes = TestReadBytes(Storage("hana") + "gamem009.sav").size();
    ASSERT_GT(saveBytes, 1000000u);
    const u32 ticks = 1 + Ticks(200);
    const std::vector<std::string> real = {"--every", "3", "--real-time", "--timeout", "240"};
    std::vector<std::string> host = real;
    // The lobby lasts until eight lines were said: about as many seconds of Bob's.
    host.insert(host.end(), {"--map", "59", "--expect-chat", "8"});
    Host(3, ticks, host);
    Client("ann", 1, ticks, real);
    DelayProxy link(port, 20, LINK_BYTES_PER_SECOND);
    ASSERT_GT(link.port, 0);
    env = {"TETHRA_PORT=" + std::to_string(link.port)};
    std::vector<std::string> bob = real;
    bob.insert(bob.end(), {"--chat", "hello all", "--chat-every", "1000"});
    Client("bob", 2, ticks, bob);
    env.clear();

    LineWatch hana(D("hana").out), bobLines(D("bob").out);
    // What the link carried to Bob when the host started (the transfer's announcement and its
    // answers come before the host's screen shows) and when his game began.
    u64 downAtStart = 0, downAtGame = 0;
    const auto until = Clock::now() + std::chrono::seconds(220);
    while (Clock::now() < until && (D("hana").Running() || D("ann").Running() || D("bob").Running())) {
        const u64 down = link.toPlayer.load();
        hana.Poll();
        bobLines.Poll();
        if (!downAtStart && hana.First("starting") != Clock::time_point{})
            downAtStart = down;
        if (!downAtGame && bobLines.First("playing") != Clock::time_point{})
            downAtGame = link.toPlayer.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::string failed = WaitAllEnd({"hana", "ann", "bob"}, 5);
    hana.Poll();
    bobLines.Poll();

    const Clock::time_point joined = bobLines.First("mode 17"), seat = hana.First("table ", "[bob:"),
                            line = hana.First("chat ~b~o~b~: hello all"), starting = hana.First("starting"),
                            transfer = hana.First("mode 18"), hostPlaying = hana.First("playing"),
                            bobPlaying = bobLines.First("playing");
    std::vector<Clock::time_point> beats;
    for (const LineWatch::Line &l : hana.Lines())
        if (l.text.compare(0, 19, "chat ~b~o~b~: beat ") == 0)
            beats.push_back(l.at);
    const Pause lobbyPause = beats.empty() ? Pause{} : LongestPause(beats, beats.front(), starting, probe);
    double hostPace = 0, bobPace = 0;
    Pause hostPause, bobPause;
    GamePace(hana, hostPlaying, probe, hostPace, hostPause);
    GamePace(bobLines, bobPlaying, probe, bobPace, bobPause);
    const std::vector<u8> log = TestReadBytes(D("hana").out + ".err");
    const std::string removals = std::string(log.begin(), log.end());

    printf(
        "A player on a link of 64 KB/s each way: seated on the host %.1f s after he joined, his line %.1f s "
        "after; %zu of his lobby lines reached the host, the longest pause between two %.1f s (the "
        "machine stalled %.1f s of it)\n",
        Seconds(seat - joined), Seconds(line - joined), beats.size(), lobbyPause.seconds, lobbyPause.stalled);
    const u64 transferBytes = downAtGame - downAtStart;
    printf("The save of %llu bytes reached him %.1f s after the host's start (the chunks from the host's "
           "transfer screen to its game %.1f s, to his game %.1f s), the link carrying %llu bytes to him "
           "meanwhile (%.2f times the save); %llu bytes went to him and %llu to the host in all\n",
           (unsigned long long)saveBytes, Seconds(bobPlaying - starting), Seconds(hostPlaying - transfer),
           Seconds(bobPlaying - transfer), (unsigned long long)transferBytes,
           double(transferBytes) / double(saveBytes), (unsigned long long)link.toPlayer.load(),
           (unsigned long long)link.toHost.load());
    printf("The game: %.1f ticks a second on the host and %.1f on his; the longest pause, less the machine's "
           "stalls, %.1f s on the host and %.1f s on his; the machine's longest stall %.2f s\n",
           hostPace, bobPace, hostPause.seconds, bobPause.seconds, Seconds(probe.Longest()));

    ASSERT_EQ(failed, "") << D(failed).Seen();
    for (const char *why : {"removed", "left behind", "kept the transfer waiting"})
        EXPECT_EQ(removals.find(why), std::string::npos) << removals;
    ASSERT_NE(seat, Clock::time_point{});
    ASSERT_NE(starting, Clock::time_point{});
    ASSERT_NE(transfer, Clock::time_point{});
    ASSERT_NE(bobPlaying, Clock::time_point{});
    // The link was the transfer's pace: the save cannot have gone faster.
    EXPECT_GT(Seconds(bobPlaying - transfer), 0.8 * double(saveBytes) / LINK_BYTES_PER_SECOND);
    // Each chunk went to him once: a copy of one would only have waited on his link in front
    // of the next. Every chunk waits for his answer, so it takes the link's time and a round
    // trip with his frame and the host's look for answers.
    ASSERT_GT(downAtGame, downAtStart);
    EXPECT_LT(transferBytes, saveBytes * 13 / 10);
    EXPECT_LT(Seconds(bobPlaying - starting), TRANSFER_SECONDS_MAX);
    EXPECT_TRUE(D("hana").Has("end " + std::to_string(ticks) + " "));
    EXPECT_EQ(D("ann").Hashes(), D("hana").Hashes()) << "one world";
    EXPECT_EQ(D("bob").Hashes(), D("hana").Hashes()) << "one world";
}

} // namespace
