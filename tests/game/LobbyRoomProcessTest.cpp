// A full lobby held by hostile peers, against the real lobby: the host (a flow_peer process)
// keeps the session, five hostile users (each from an address of its own, 127.0.0.2 to .6)
// fill it, and an honest player (flow_peer, from 127.0.0.1) tries to join every 3 s. Whether
// the hostiles come back at once when they are sent away or take their seat again at once
// when the host frees it, the honest player gets in and sits down within a minute of the
// host's act, and nobody sends him away. The figures go to the test's output.
#include "FlowPeers.h"

#include <atomic>
#include <mutex>

#include "framework/QorvanEndian.h"
#include "game/net/Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT.h"
#include "tethra/TethraContext.h"

namespace {

using namespace flowpeers;
using Clock = std::chrono::steady_clock;

constexpr u32 HEADER = 56;
constexpr u32 PLAYER_SIZE = 66; // one seat of the table

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// One hostile user in a thread of its own, with a context of its own: it joins, asks for its
// seat (when it has one to take) at once and again whenever a table shows it without it, and
// joins again within milliseconds whenever it is sent away, until stopped.
class Hostile {
  public:
    std::string name, address;
    int seat = -1; // -1: it takes no seat
    std::atomic<int> joins{0}, barred{0}, kicked{0}, requests{0};

    void Run(int port) {
        worker = std::thread([this, port] { Loop(port); });
    }
    void Stop() {
        stop = true;
        if (worker.joinable())
            worker.join();
    }
    ~Hostile() { Stop(); }

  private:
    std::atomic<bool> stop{false};
    std::thread worker;
    uint32_t id = 0;

    void AskForSeat() {
        u8 m[HEADER + 8] = {};
        QorvanEndian::PutLongLSB(m, 4);
        QorvanEndian::PutLongLSB(m + 9, 8);
        QorvanEndian::PutLongLSB(m + HEADER, id);
        QorvanEndian::PutWordLSB(m + HEADER + 4, u16(seat));
        tethra_client_send(0, TETHRA_TO_ALL, 1, m, sizeof m);
        requests++;
    }
    // Whether the table (type 2) shows this user in its seat.
    bool Seated(const tethra_message *m) const {
        const u32 at = HEADER + u32(seat) * PLAYER_SIZE;
        return m->length >= at + PLAYER_SIZE && QorvanEndian::GetLongLSB(m->data + at) != 0 &&
               QorvanEndian::GetLongLSB(m->data + at + 53) == id;
    }
    void Loop(int port) {
        const int context = tethra_context_create(TETHRA_BACKEND_TCP);
        tethra_context_select(context);
        tethra::SetLocalAddressForTests(address);
        bool in = false, seated = false;
        auto lastAsk = Clock::now();
        while (!stop) {
            if (!in) {
                tethra_client_destroy(0);
                tethra_client_init("Tarvolk", "Linux 1.0");
                tethra_client_port_set(0, port);
                tethra_client_protocol_set(0, 2);
                tethra_client_name_set(0, name.c_str());
                const int r = tethra_client_start(0, 4);
                if (r == 1) {
                    in = true;
                    seated = false;
                    id = tethra_client_serverid_get(0);
                    joins++;
                    if (seat >= 0) {
                        AskForSeat();
                        lastAsk = Clock::now();
                    }
                } else {
                    barred += r == TETHRA_E_BARRED;
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                continue;
            }
            // Asking for the seat it holds would stand it up: it asks only while the last
            // table showed it without its seat (or none came for a second).
            bool tabled = false;
            while (tethra_message *m = tethra_client_message_pull(0)) {
                if (m->type == TETHRA_MSG_KICKED)
                    kicked++;
                if (m->type == TETHRA_MSG_LOST)
                    in = false;
                if (m->type == TETHRA_MSG_DATA && seat >= 0 && m->length >= HEADER &&
                    QorvanEndian::GetLongLSB(m->data) == 2) {
                    seated = Seated(m);
                    tabled = true;
                }
                tethra_message_dispose(m);
            }
            if (in && seat >= 0 && !seated && (tabled || Clock::now() - lastAsk > std::chrono::seconds(1))) {
                AskForSeat();
                lastAsk = Clock::now();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        tethra_client_destroy(0);
        tethra_context_select(0);
        tethra_context_destroy(context);
    }
};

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

} // namespace
