// A network game of three seats over TCP on this machine in which one seat is a hostile
// peer in this process: it joins, takes its seat and answers the start like a player, then
// sends no turn at all, or each turn late, while it stays connected and reads whatever
// comes. The host and the other client are whole games in processes of their own
// (flow_peer). The host waits for the silent seat, then goes on without him; a seat whose
// turns hold the game below a fifth of its speed is left behind too, while a player whose
// round trip to the host is half a second (through a delaying proxy) is kept; the honest
// games run to their end with the same world. What they were held, and the ticks a second
// before and after, are printed (wall clock).
#include "DelayProxy.h"
#include "FlowPeers.h"

#include <map>

#include "common/NetPackageBytes.h"
#include "framework/QorvanEndian.h"
#include "game/Z_MAIN_DESKTOP.h"
#include "game/net/SYS_NET_DPLAY.h"
#include "tethra/tethra.h"

namespace {

using namespace flowpeers;

constexpr u32 COMMANDS = 0x13, TURN = 0x15;

// The hostile seat: a session object of its own over TCP in this process. In the game it
// sends its turn (no commands) `late` ms after the merged turn before it came, or never.
class LateSeat {
  public:
    static constexpr u32 SILENT = 0xFFFFFFFF;
    LateSeat(int port, u32 late) : port(port), late(late) {
        context = tethra_context_create(TETHRA_BACKEND_TCP);
    }
    ~LateSeat() {
        tethra_context_select(context);
        net.Destruct();
        tethra_context_select(0);
        tethra_context_destroy(context);
    }
    bool Join(const char *name) {
        static char address[] = "127.0.0.1";
        tethra_context_select(context);
        setenv("TETHRA_PORT", std::to_string(port).c_str(), 1);
        net.Construct(nullptr);
        net.HostAddress = address;
        const bool joined = net.CreatePlayer(name, nullptr, nullptr, 0, 0) == 1;
        unsetenv("TETHRA_PORT");
        return joined;
    }
    void Send(u32 type, const std::vector<u8> &payload, u32 turn = 0, u8 sender = 0, bool toHost = false) {
        const std::vector<u8> bytes = NetPackageBytes(type, turn, sender, payload);
        tethra_context_select(context);
        if (toHost)
            net.SendMessageToServer(bytes.data(), u32(bytes.size()), 0);
        else
            net.SendMessageToAll(bytes.data(), u32(bytes.size()), 0);
    }
    // Everything that came is read; true once the start (lobby type 5) was here. A merged
    // turn that it waits for sets the time its next turn goes out.
    bool Read() {
        tethra_context_select(context);
        bool start = false;
        while (SYS_NET_MESSAGE *m = net.GetMessage()) {
            const u32 type =
                m->type == SYS_NET_MESSAGE_DATA && m->length >= 56 ? QorvanEndian::GetLongLSB(m->data) : 0;
            if (type == Z_MAIN_MSG_START)
                start = true;
            if (type == TURN && playing && QorvanEndian::GetLongLSB(m->data + 4) == sequence + 1) {
                sequence++;
                // The first merged turn (sequence 2) executes at tick 6, each next 3 later.
                lastTurnTick = 6 + 3 * (sequence - 2);
                sendAt = Clock::now() + std::chrono::milliseconds(late);
                pending = true;
            }
            if ((m->type == SYS_NET_MESSAGE_SERVER_GONE || m->type == SYS_NET_MESSAGE_DISCONNECTED) &&
                !sentAway) {
                sentAway = true;
                sentAwayAt = Clock::now();
            }
            tethra_message_dispose(m);
        }
        return start;
    }
    // The game has begun: its first turn is due `late` ms from now.
    void StartPlaying() {
        playing = true;
        sendAt = Clock::now() + std::chrono::milliseconds(late);
        pending = true;
    }
    // Reads, and sends the turn whose time has come.
    void Play() {
        Read();
        if (late == SILENT || !pending || sentAway || Clock::now() < sendAt)
            return;
        Send(COMMANDS, {}, sequence, SLOT, true);
        pending = false;
    }
    static constexpr u8 SLOT = 2;
    SYS_NET_DPLAY net;
    bool sentAway = false;
    Clock::time_point sentAwayAt{};
    u32 lastTurnTick = 0; // the tick of the last merged turn it had

  private:
    int port, context;
    const u32 late;
    bool playing = false, pending = false;
    u32 sequence = 1; // of its next turn, as a client counts them
    Clock::time_point sendAt{};
};

class SilentPeerProcesses : public ::testing::Test, public FlowPeers {
  protected:
    void SetUp() override { FlowPeers::SetUp(); }
    void TearDown() override { FlowPeers::TearDown(HasFailure()); }

    // The host and Ann to their tick `ticks` (with `more` options), the seat seated beside
    // them; once the host plays, the time it began. false when the game did not begin.
    bool Seated(LateSeat &seat, u32 ticks, const std::vector<std::string> &more, Clock::time_point &playing) {
        Host(3, ticks, more);
        Client("ann", 1, ticks, more);
        if (!seat.Join("sly"))
            return false;
        const u32 id = seat.net.OwnId;
        seat.Send(Z_MAIN_MSG_SLOT_REQUEST,
                  {u8(id), u8(id >> 8), u8(id >> 16), u8(id >> 24), LateSeat::SLOT, 0, 0, 0});
        // Seated, it answers the start as a player's lobby does.
        const auto until = Clock::now() + std::chrono::seconds(90);
        while (!seat.Read() && Clock::now() < until && D("hana").Running())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        seat.Send(Z_MAIN_MSG_STARTED, {LateSeat::SLOT});
        seat.StartPlaying();
        if (!WaitFor(D("hana"), "playing", 60))
            return false;
        playing = Clock::now();
        return true;
    }
    // Plays the seat (if any) until the games of `names` ended (or `seconds` passed), noting
    // when the host printed each of its hashes.
    void PlayOn(LateSeat *seat, const std::vector<std::string> &names, int seconds,
                std::map<u32, Clock::time_point> &seen) {
        const auto until = Clock::now() + std::chrono::seconds(seconds);
        auto running = [&] {
            for (const std::string &n : names)
                if (D(n).Running())
                    return true;
            return false;
        };
        while (running() && Clock::now() < until) {
            if (seat)
                seat->Play();
            for (const std::string &l : D("hana").Hashes())
                if (l.compare(0, 5, "hash ") == 0)
                    seen.emplace(u32(strtoul(l.c_str() + 5, nullptr, 10)), Clock::now());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::string HostLog() {
        const std::vector<u8> log = TestReadBytes(D("hana").out + ".err");
        return std::string(log.begin(), log.end());
    }
};

TEST_F(SilentPeerProcesses, ASeatThatSendsNoTurnIsLeftBehindAndTheOthersPlayOnInOneWorld) {
    const u32 ticks = Ticks(200);
    // Seated, it answers the start as a player's lobby does, then only reads.
    LateSeat sly(port, LateSeat::SILENT);
    Clock::time_point playing;
    ASSERT_TRUE(Seated(sly, ticks, {}, playing)) << D("hana").Seen();
    // The honest players are held at the first turn until the host goes on without Sly.
    Clock::time_point onHost{}, onAnn{};
    while (Clock::now() < playing + std::chrono::seconds(150) &&
           (onHost == Clock::time_point{} || onAnn == Clock::time_point{})) {
        sly.Read();
        if (onHost == Clock::time_point{} && D("hana").Has("hash 50 "))
            onHost = Clock::now();
        if (onAnn == Clock::time_point{} && D("ann").Has("hash 50 "))
            onAnn = Clock::now();
        if (!D("hana").Running() && !D("ann").Running())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    while (D("hana").Running() || D("ann").Running()) {
        sly.Read();
        if (Clock::now() > playing + std::chrono::seconds(200))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string failed = WaitAllEnd({"hana", "ann"}, 5);
    ASSERT_EQ(failed, "") << D(failed).Seen();
    EXPECT_TRUE(D("hana").Has("end " + std::to_string(ticks) + " "));
    EXPECT_EQ(D("ann").Hashes(), D("hana").Hashes()) << "one world";
    EXPECT_TRUE(sly.sentAway) << "the host sent the silent seat away";
    EXPECT_NE(HostLog().find("The player in seat 3 sent no turn for 30 s and is left behind."),
              std::string::npos);
    ASSERT_NE(onHost, Clock::time_point{});
    ASSERT_NE(onAnn, Clock::time_point{});
    using ms = std::chrono::milliseconds;
    printf("From the host's first frame of play to tick 50, on the wall clock: host %lld ms, ann %lld ms "
           "(the game's own clock waited %u ms for the silent seat)\n",
           static_cast<long long>(std::chrono::duration_cast<ms>(onHost - playing).count()),
           static_cast<long long>(std::chrono::duration_cast<ms>(onAnn - playing).count()),
           GLOBAL_TURN_WAIT_LIMIT_MS);
}

// A seat that sends every turn 25 s or 5 s late holds the game far below a fifth of its
// speed: the host leaves it behind once it has waited 48 s of a minute for it, and the honest
// games play on at their speed in one world. The games run in real time here, as the
// program runs them.
class LateSeatProcesses : public SilentPeerProcesses, public ::testing::WithParamInterface<u32> {};

TEST_P(LateSeatProcesses, IsLeftBehindAndTheOthersPlayOnAtTheirSpeedInOneWorld) {
    const u32 late = GetParam();
    const u32 ticks = Ticks(200);
    LateSeat sly(port, late);
    Clock::time_point playing;
    ASSERT_TRUE(Seated(sly, ticks, {"--every", "3", "--timeout", "240", "--real-time"}, playing))
        << D("hana").Seen();
    std::map<u32, Clock::time_point> seen;
    PlayOn(&sly, {"hana", "ann"}, 220, seen);
    const std::string failed = WaitAllEnd({"hana", "ann"}, 5);
    ASSERT_EQ(failed, "") << D(failed).Seen();
    EXPECT_TRUE(D("hana").Has("end " + std::to_string(ticks) + " "));
    EXPECT_EQ(D("ann").Hashes(), D("hana").Hashes()) << "one world";
    ASSERT_TRUE(sly.sentAway) << "the host kept the late seat";
    EXPECT_NE(HostLog().find("The player in seat 3 held the game for 48 s of the last 60 s, below a fifth of "
                             "its speed, and is left behind."),
              std::string::npos)
        << HostLog();
    // The host's pace up to the seat's going and after it, from its hashes every 3 ticks.
    u32 tickThen = 0, tickNext = 0, tickLast = 0;
    Clock::time_point next{}, last{};
    for (const auto &h : seen) {
        if (h.second <= sly.sentAwayAt) {
            tickThen = h.first;
        } else if (next == Clock::time_point{}) {
            tickNext = h.first;
            next = h.second;
        }
        tickLast = h.first;
        last = h.second;
    }
    ASSERT_GT(tickLast, tickNext);
    const double before = tickThen / Seconds(sly.sentAwayAt - playing);
    const double after = (tickLast - tickNext) / Seconds(last - next);
    printf("A seat %u ms late with every turn: left behind %.1f s after the host's first frame of play, "
           "at tick %u (the last turn it had: tick %u); %.2f ticks/s before, %.2f after\n",
           late, Seconds(sly.sentAwayAt - playing), tickThen, sly.lastTurnTick, before, after);
    EXPECT_LT(before, after / 5);
}

INSTANTIATE_TEST_SUITE_P(Turns, LateSeatProcesses, ::testing::Values(25000u, 5000u),
                         [](const ::testing::TestParamInfo<u32> &info) {
                             return std::to_string(info.param / 1000) + "SecondsLate";
                         });

// A player whose connection to the host has a round trip of half a second slows the game,
// but is kept, here for over two minutes: a turn takes the round trip and two of his ticks.
TEST_F(SilentPeerProcesses, APlayerWithAHalfSecondRoundTripIsKept) {
    const u32 ticks = Ticks(600);
    const std::vector<std::string> more = {"--every", "3", "--timeout", "250", "--real-time"};
    Host(3, ticks, more);
    Client("ann", 1, ticks, more);
    DelayProxy proxy(port, 250);
    ASSERT_GT(proxy.port, 0);
    env = {"TETHRA_PORT=" + std::to_string(proxy.port)};
    Client("bob", 2, ticks, more);
    env.clear();
    ASSERT_TRUE(WaitFor(D("hana"), "playing", 90)) << D("hana").Seen();
    const auto playing = Clock::now();
    std::map<u32, Clock::time_point> seen;
    PlayOn(nullptr, {"hana", "ann", "bob"}, 230, seen);
    const std::string failed = WaitAllEnd({"hana", "ann", "bob"}, 5);
    ASSERT_EQ(failed, "") << D(failed).Seen();
    ASSERT_TRUE(D("hana").Has("end " + std::to_string(ticks) + " "));
    EXPECT_EQ(D("ann").Hashes(), D("hana").Hashes()) << "one world";
    EXPECT_EQ(D("bob").Hashes(), D("hana").Hashes()) << "one world";
    EXPECT_EQ(HostLog().find("left behind"), std::string::npos) << HostLog();
    ASSERT_FALSE(seen.empty());
    const double played = Seconds(seen.rbegin()->second - playing);
    printf("A player with a 500 ms round trip: kept for %.1f s to tick %u, %.2f ticks/s\n", played,
           seen.rbegin()->first, seen.rbegin()->first / played);
    EXPECT_GE(played, 120.0);
}

} // namespace
