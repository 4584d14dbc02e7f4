// A network game of three seats over TCP on this machine in which one seat is a hostile
// peer in this process: it joins, takes its seat and answers the start like a player, then
// sends no turn at all while it stays connected and reads whatever comes. The host and the
// other client are whole games in processes of their own (flow_peer). The host waits for
// the silent seat, then goes on without him; both honest games run to their end with the
// same world. What they were held is printed (wall clock), as the host's log says it.
#include "FlowPeers.h"

#include "common/NetPackageBytes.h"
#include "framework/QorvanEndian.h"
#include "game/Z_MAIN_DESKTOP.h"
#include "game/net/SYS_NET_DPLAY.h"
#include "tethra/tethra.h"

namespace {

using namespace flowpeers;

// The hostile seat: a session object of its own over TCP in this process.
class SilentSeat {
  public:
    explicit SilentSeat(int port) : port(port) { context = tethra_context_create(TETHRA_BACKEND_TCP); }
    ~SilentSeat() {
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
    void Send(u32 type, const std::vector<u8> &payload) {
        const std::vector<u8> bytes = NetPackageBytes(type, 0, 0, payload);
        tethra_context_select(context);
        net.SendMessageToAll(bytes.data(), u32(bytes.size()), 0);
    }
    // Everything that came is read and dropped; true once the start (lobby type 5) was here.
    bool Read() {
        tethra_context_select(context);
        bool start = false;
        while (SYS_NET_MESSAGE *m = net.GetMessage()) {
            if (m->type == SYS_NET_MESSAGE_DATA && m->length >= 56 &&
                QorvanEndian::GetLongLSB(m->data) == Z_MAIN_MSG_START)
                start = true;
            if (m->type == SYS_NET_MESSAGE_SERVER_GONE || m->type == SYS_NET_MESSAGE_DISCONNECTED)
                sentAway = true;
            tethra_message_dispose(m);
        }
        return start;
    }
    SYS_NET_DPLAY net;
    bool sentAway = false;

  private:
    int port, context;
};

class SilentPeerProcesses : public ::testing::Test, public FlowPeers {
  protected:
    void SetUp() override { FlowPeers::SetUp(); }
    void TearDown() override { FlowPeers::TearDown(HasFailure()); }
};

TEST_F(SilentPeerProcesses, ASeatThatSendsNoTurnIsLeftBehindAndTheOthersPlayOnInOneWorld) {
    const u32 ticks = Ticks(200);
    Host(3, ticks);
    Client("ann", 1, ticks);
    SilentSeat sly(port);
    ASSERT_TRUE(sly.Join("sly"));
    const u32 id = sly.net.OwnId;
    sly.Send(Z_MAIN_MSG_SLOT_REQUEST, {u8(id), u8(id >> 8), u8(id >> 16), u8(id >> 24), 2, 0, 0, 0});
    // Seated, it answers the start as a player's lobby does, then only reads.
    const auto until = Clock::now() + std::chrono::seconds(90);
    while (!sly.Read() && Clock::now() < until && D("hana").Running())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    sly.Send(Z_MAIN_MSG_STARTED, {2});
    ASSERT_TRUE(WaitFor(D("hana"), "playing", 60)) << D("hana").Seen();
    const auto playing = Clock::now();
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
    const std::vector<u8> log = TestReadBytes(D("hana").out + ".err");
    const std::string err(log.begin(), log.end());
    EXPECT_NE(err.find("The player in seat 3 sent no turn for 30 s and is left behind."), std::string::npos);
    ASSERT_NE(onHost, Clock::time_point{});
    ASSERT_NE(onAnn, Clock::time_point{});
    using ms = std::chrono::milliseconds;
    printf("From the host's first frame of play to tick 50, on the wall clock: host %lld ms, ann %lld ms "
           "(the game's own clock waited %u ms for the silent seat)\n",
           static_cast<long long>(std::chrono::duration_cast<ms>(onHost - playing).count()),
           static_cast<long long>(std::chrono::duration_cast<ms>(onAnn - playing).count()),
           GLOBAL_TURN_WAIT_LIMIT_MS);
}

} // namespace
