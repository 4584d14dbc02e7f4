// What one user's lobby messages cost an honest player on a slow link, against the real lobby,
// start, saved-game transfer and game: the host and Bob are flow_peer processes over TCP on this
// machine, in real time (the lobby's flood rule counts seconds of the clock), Bob's bytes go
// through a proxy that carries 16 KB a second each way (and holds them 20 ms), and the
// attacker is a user of the session in this process, from an address of its own (and from the
// next one whenever it is sent away), sending the host its messages at a steady pace under the
// lobby's flood rule.
//
// A user without a seat asks the host for the table 300 or 900 times a second from the moment
// Bob has sat down: the host's lines (a line a second) reach Bob within 2 s throughout the
// lobby, the host's frames on his link stay a few KB a second, and he keeps his seat through
// the start, or the transfer of a saved game, into a game of one world with the host.
//
// Four users without a seat ask the host for the table 100 times a second each: each draws a
// few tables a second of the host's link, however often he asks.
//
// While the host waits for the start's answers, a seated user who never answers asks the host
// for the table 900 times a second; or a user without a seat floods the host with game
// packages 900 times a second while a seated player stalls. Bob, in his game at once, sent his
// first turn: once the silent seat is removed, the host's game takes it and plays on with him,
// one world.
//
// The figures go to the test's output. TARVOLK_ASKS_PER_SECOND=N makes every attacker send N
// a second, and TARVOLK_ASK_LOBBY_SECONDS=S the asker's lobby last S seconds, to measure
// another pace or a longer lobby.
#include "DelayProxy.h"
#include "FlowPeers.h"

#include <memory>
#include <sstream>

#include "common/NetPackageBytes.h"
#include "framework/QorvanEndian.h"
#include "game/Z_MAIN_DESKTOP_LOBBY.h"
#include "tethra/TethraContext.h"
#include "tethra/tethra.h"

namespace {

using namespace flowpeers;

constexpr u32 LINK_BYTES_PER_SECOND = 16 * 1024;
constexpr u32 LINK_DELAY_MS = 20;
// The longest a host's line may take to Bob.
constexpr double LINE_LIMIT = 2.0;
// How long the lobby goes on with the attack before the host starts.
constexpr int LOBBY_SECONDS = 10;
// The host's frames on Bob's link in the lobby at most, a second: its table a few times a
// second and its lines (each table some 470 bytes on the link).
constexpr double HOST_BYTES_LIMIT = 4096;
constexpr u32 HEADER = 56;

// A measurement's own figure from the environment, else `fallback`.
u32 Knob(const char *name, u32 fallback) {
    const char *v = getenv(name);
    return v && atoi(v) > 0 ? u32(atoi(v)) : fallback;
}
u32 Rate(u32 fallback) { return Knob("TARVOLK_ASKS_PER_SECOND", fallback); }

// A user that sends the host one kind of message at a steady pace from its own thread and
// context, reading whatever comes. With a seat to take it asks for it (type 4) until a table
// shows it there; sent away, it joins again from the next address and goes on.
class Pest {
  public:
    enum Kind { ASKS, GAME_PACKAGES };
    std::string name;
    int address = 0; // 127.0.0.N, N + 1 after each time it was sent away
    int seat = -1;
    Kind kind = ASKS;
    u32 perSecond = 0;
    std::atomic<u64> sent{0};
    std::atomic<int> sentAway{0};
    std::atomic<bool> seated{false};
    // The tables that came, and the bytes of all the lobby messages that came (the host's).
    std::atomic<u64> tables{0}, heardBytes{0};

    void Run(int port) {
        worker = std::thread([this, port] { Loop(port); });
    }
    void Stop() {
        stop = true;
        if (worker.joinable())
            worker.join();
    }
    ~Pest() { Stop(); }

  private:
    std::atomic<bool> stop{false};
    std::thread worker;
    u32 id = 0;

    void Send(u32 target, u32 type, const std::vector<u8> &payload) {
        const std::vector<u8> m = NetPackageBytes(type, 0, 0, payload);
        tethra_client_send(0, target, 1, m.data(), u32(m.size()));
    }
    bool Join(int port) {
        tethra::SetLocalAddressForTests("127.0.0." + std::to_string(address));
        if (TethraJoinGame(port, name.c_str()) != 1)
            return false;
        id = tethra_client_serverid_get(0);
        return true;
    }
    void AskForSeat() {
        std::vector<u8> p(8, 0);
        QorvanEndian::PutLongLSB(&p[0], id);
        QorvanEndian::PutWordLSB(&p[4], u16(seat));
        Send(TETHRA_TO_ALL, 4, p);
    }
    // Everything that came; false once it was sent away.
    bool Read() {
        while (tethra_message *m = tethra_client_message_pull(0)) {
            const bool gone = m->type == TETHRA_MSG_KICKED || m->type == TETHRA_MSG_LOST;
            if (m->type == TETHRA_MSG_DATA) {
                heardBytes += m->length;
                if (m->length >= HEADER && QorvanEndian::GetLongLSB(m->data) == 2)
                    tables++;
            }
            if (m->type == TETHRA_MSG_DATA && seat >= 0 && m->length >= HEADER + 403 &&
                QorvanEndian::GetLongLSB(m->data) == 2) {
                const u8 *s = m->data + HEADER + 66 * u32(seat);
                seated = QorvanEndian::GetLongLSB(s) != 0 && QorvanEndian::GetLongLSB(s + 53) == id;
            }
            tethra_message_dispose(m);
            if (gone)
                return false;
        }
        return true;
    }
    void Loop(int port) {
        const int context = tethra_context_create(TETHRA_BACKEND_TCP);
        tethra_context_select(context);
        bool in = false;
        Clock::time_point from{}, asked{};
        u64 due = 0;
        while (!stop) {
            if (!in) {
                in = Join(port);
                if (!in) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    continue;
                }
                from = Clock::now();
                due = 0;
                asked = {};
            }
            if (!Read()) {
                in = false;
                seated = false;
                sentAway++;
                address++;
                continue;
            }
            if (seat >= 0 && !seated && Clock::now() - asked > std::chrono::seconds(1)) {
                AskForSeat();
                asked = Clock::now();
            }
            // As many as are due by now; what a stall of this thread missed is not made up in
            // a burst that the flood rule would count.
            const u64 should = u64(Seconds(Clock::now() - from) * perSecond);
            if (should > due + perSecond / 10)
                due = should - perSecond / 10;
            for (; due < should; due++, sent++) {
                if (kind == ASKS)
                    Send(TETHRA_TO_HOST, 3, {});
                else
                    Send(TETHRA_TO_HOST, sent % 2 ? 0x13 : 0x14, std::vector<u8>(26, 1));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        tethra_client_destroy(0);
        tethra_context_select(0);
        tethra_context_destroy(context);
    }
};

// The user id of `name` in the host's table lines ("[bob:7:..."), 0 if none.
u32 IdIn(const LineWatch &host, const std::string &name) {
    const std::string mark = "[" + name + ":";
    u32 id = 0;
    for (const LineWatch::Line &l : host.Lines()) {
        const size_t at = l.text.rfind(mark);
        if (l.text.compare(0, 6, "table ") == 0 && at != std::string::npos)
            id = u32(strtoul(l.text.c_str() + at + mark.size(), nullptr, 10));
    }
    return id;
}

// Whether they name Bob: by his name, or by his seat (index 1, which the host's log counts from 1).
bool NameBob(const std::string &removals) {
    return removals.find("bob ") != std::string::npos || removals.find("seat 2 ") != std::string::npos;
}

// The players of one case, the attacker and the machine's stalls.
template <class Case> class LobbyAskFlood : public FlowPeers, public ::testing::TestWithParam<Case> {
  protected:
    StallProbe probe;
    Pest pest;
    std::unique_ptr<DelayProxy> link; // Bob's
    std::unique_ptr<LineWatch> hana, bob;

    void SetUp() override { FlowPeers::SetUp(); }
    void TearDown() override {
        pest.Stop();
        FlowPeers::TearDown(this->HasFailure());
    }
    std::string HostLog() {
        const std::vector<u8> log = TestReadBytes(D("hana").out + ".err");
        return std::string(log.begin(), log.end());
    }
    // Both players' lines taken as they come until `done`, or `seconds` have passed, or
    // both players have ended.
    template <class Done> void PollUntil(int seconds, Done done) {
        const auto until = Clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            hana->Poll();
            bob->Poll();
            if (done() || Clock::now() >= until || (!D("hana").Running() && !D("bob").Running()))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // The host with its options, then Bob through his link: true once he sits in seat 1.
    bool SeatBob(u32 players, u32 ticks, const std::vector<std::string> &options) {
        Host(players, ticks, options);
        hana = std::make_unique<LineWatch>(D("hana").out);
        link = std::make_unique<DelayProxy>(port, LINK_DELAY_MS, LINK_BYTES_PER_SECOND);
        env = {"TETHRA_PORT=" + std::to_string(link->port)};
        Client("bob", 1, ticks, {"--every", "3", "--timeout", "240", "--real-time"});
        env.clear();
        bob = std::make_unique<LineWatch>(D("bob").out);
        PollUntil(60, [&] { return bob->First("seated") != Clock::time_point{}; });
        return link->port > 0 && bob->First("seated") != Clock::time_point{};
    }
    // Both players end well at `ticks`, in one world.
    void ExpectOneWorld(u32 ticks) {
        EXPECT_EQ(WaitAllEnd({"hana", "bob"}, 60), "") << D("hana").Seen() << "; " << D("bob").Seen();
        const std::string end = "end " + std::to_string(ticks) + " ";
        EXPECT_TRUE(D("hana").Has(end)) << D("hana").Seen();
        EXPECT_TRUE(D("bob").Has(end)) << D("bob").Seen();
        EXPECT_EQ(D("bob").Hashes(), D("hana").Hashes()) << "one world";
    }
};

struct AskCase {
    const char *name;
    bool saved; // the lobby's map is a saved game: the start is its transfer
    u32 perSecond;
};
void PrintTo(const AskCase &c, std::ostream *os) { *os << c.name; }

class LobbyAsker : public LobbyAskFlood<AskCase> {};

TEST_P(LobbyAsker, KeepsNoHostsLineFromASlowPlayerNorHisSeat) {
    const AskCase c = GetParam();
    const u32 ticks = 60, lobby = Knob("TARVOLK_ASK_LOBBY_SECONDS", LOBBY_SECONDS);
    std::vector<std::string> host = {
        "--ticks",       std::to_string(ticks), "--every",    "3", "--timeout", "240", "--chat-every", "1000",
        "--start-after", std::to_string(lobby), "--real-time"};
    if (c.saved) {
        KitSave(0);
        host.insert(host.end(), {"--map", "59"});
    }
    ASSERT_TRUE(SeatBob(2, ticks, host)) << D("hana").Seen() << "; " << D("bob").Seen();

    pest.name = "asker";
    pest.address = 3;
    pest.perSecond = Rate(c.perSecond);
    pest.Run(port);
    const Clock::time_point attack = Clock::now();
    const auto atAttack = link->ToPlayerBySender();
    PollUntil(int(lobby) + 20, [&] { return hana->First("starting") != Clock::time_point{}; });
    const Clock::time_point starting = hana->First("starting");
    const auto atStart = link->ToPlayerBySender();
    const u64 asksInLobby = pest.sent;
    PollUntil(200, [&] {
        return !D("hana").Running() || !D("bob").Running() ||
               (hana->First("end ") != Clock::time_point{} && bob->First("end ") != Clock::time_point{});
    });
    const u64 asks = pest.sent;
    pest.Stop();
    hana->Poll();
    bob->Poll();

    const u32 hostId = IdIn(*hana, "hana");
    const std::string beat = "chat ~h~a~n~a~: beat ";
    const Pause lines = LongestDelay(hana->After(beat), bob->After(beat), attack, starting, probe);
    const auto hostBytes = [&](const std::map<u32, u64> &from, const std::map<u32, u64> &to) {
        const auto a = from.find(hostId), b = to.find(hostId);
        return double((b == to.end() ? 0 : b->second) - (a == from.end() ? 0 : a->second));
    };
    const double lobbySeconds = Seconds(starting - attack);
    const double hostPerSecond = lobbySeconds > 0 ? hostBytes(atAttack, atStart) / lobbySeconds : 0;
    const std::string removals = Removals(HostLog());
    const Clock::time_point transfer = hana->First("mode 18"), bobPlaying = bob->First("playing");
    printf(
        "%s: %llu asks (%u a second) in %.1f s of the lobby, %llu in all, removed from the session %d "
        "times; the host's lines to Bob: %zu said, %zu came, %.2f s on average, %.2f s at worst; the host's "
        "frames on his link %.0f bytes a second\n",
        c.name, (unsigned long long)asksInLobby, pest.perSecond, lobbySeconds, (unsigned long long)asks,
        pest.sentAway.load(), lines.lines, lines.came, lines.mean, lines.seconds, hostPerSecond);
    printf("%s: Bob %s; his game began %s after the host's start%s; the host's removals:%s\n", c.name,
           NameBob(removals) ? "was removed" : "kept his seat", At(bobPlaying, starting).c_str(),
           transfer == Clock::time_point{}
               ? ""
               : (" (its transfer screen " + At(bobPlaying, transfer) + ")").c_str(),
           removals.empty() ? " none" : removals.c_str());

    ASSERT_NE(starting, Clock::time_point{}) << D("hana").Seen() << "; " << D("bob").Seen();
    EXPECT_GE(lines.lines, size_t(lobby - 2));
    EXPECT_LT(lines.seconds, LINE_LIMIT);
    EXPECT_LT(hostPerSecond, HOST_BYTES_LIMIT);
    EXPECT_FALSE(NameBob(removals)) << removals;
    ExpectOneWorld(ticks);
}

INSTANTIATE_TEST_SUITE_P(Paces, LobbyAsker,
                         ::testing::Values(AskCase{"MapAt300", false, 300},
                                           AskCase{"SavedGameAt900", true, 900}),
                         [](const ::testing::TestParamInfo<AskCase> &info) { return info.param.name; });

// --- Users who only ask ---------------------------------------------------------------------

// Four users without a seat each ask the host for the table 100 times a second in a lobby where
// nothing changes: each is answered at most once every Z_MAIN_LOBBY_TABLE_GAP_MS of the host's
// clock (a table more at the edges of the measured time, whose answers the network held), and
// again and again; nobody is sent away for asking.
class LobbyAskers : public FlowPeers, public ::testing::Test {
  protected:
    Pest pests[4];
    void SetUp() override { FlowPeers::SetUp(); }
    void TearDown() override {
        for (Pest &p : pests)
            p.Stop();
        FlowPeers::TearDown(HasFailure());
    }
};

TEST_F(LobbyAskers, EachDrawsAFewTablesASecondHoweverOftenHeAsks) {
    constexpr int ASKERS = 4;
    constexpr double SECONDS = 4; // measured, from every asker's first answer on
    Host(2, 60, {"--real-time"});
    for (int i = 0; i < ASKERS; i++) {
        pests[i].name = "asker" + std::to_string(i);
        pests[i].address = 10 + 10 * i;
        pests[i].perSecond = Rate(100);
        pests[i].Run(port);
    }
    auto answered = [&] {
        for (const Pest &p : pests)
            if (p.tables == 0)
                return false;
        return true;
    };
    for (const auto until = Clock::now() + std::chrono::seconds(60); !answered() && Clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(answered()) << D("hana").Seen();
    u64 tables[ASKERS], bytes[ASKERS], sent[ASKERS];
    for (int i = 0; i < ASKERS; i++)
        tables[i] = pests[i].tables, bytes[i] = pests[i].heardBytes, sent[i] = pests[i].sent;
    const Clock::time_point from = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(SECONDS));
    const double took = Seconds(Clock::now() - from);
    double upload = 0;
    for (int i = 0; i < ASKERS; i++) {
        tables[i] = pests[i].tables - tables[i];
        bytes[i] = pests[i].heardBytes - bytes[i];
        sent[i] = pests[i].sent - sent[i];
        upload += double(bytes[i]) / took;
        printf("%s: %.0f asks a second drew %.1f tables a second, %.0f bytes a second of the host's\n",
               pests[i].name.c_str(), double(sent[i]) / took, double(tables[i]) / took,
               double(bytes[i]) / took);
    }
    printf("the host's lobby messages to the %d askers: %.0f bytes a second\n", ASKERS, upload);
    const double most = took * 1000 / Z_MAIN_LOBBY_TABLE_GAP_MS + 2;
    for (int i = 0; i < ASKERS; i++) {
        EXPECT_LE(double(tables[i]), most) << pests[i].name << " in " << took << " s";
        EXPECT_GE(tables[i], 2u) << pests[i].name << " is answered again and again";
        EXPECT_EQ(pests[i].sentAway, 0) << pests[i].name;
    }
}

// --- The start's wait ----------------------------------------------------------------------

struct WaitCase {
    const char *name;
    bool seated; // the attacker holds seat 2 and never answers, else Cato does and stalls
};
void PrintTo(const WaitCase &c, std::ostream *os) { *os << c.name; }

class StartWaitFlood : public LobbyAskFlood<WaitCase> {};

TEST_P(StartWaitFlood, LeavesTheHonestPlayersFirstTurnToTheGame) {
    const WaitCase c = GetParam();
    const u32 ticks = 60;
    ASSERT_TRUE(SeatBob(3, ticks, {"--every", "3", "--timeout", "240", "--real-time"}))
        << D("hana").Seen() << "; " << D("bob").Seen();

    pest.name = "pest";
    pest.address = 3;
    pest.perSecond = Rate(900);
    if (c.seated) {
        pest.seat = 2;
    } else {
        pest.kind = Pest::GAME_PACKAGES;
        Client("cato", 2, ticks, {"--stall", "--timeout", "240", "--real-time"});
    }
    pest.Run(port);
    PollUntil(60, [&] { return hana->First("playing") != Clock::time_point{}; });
    const Clock::time_point starting = hana->First("starting"), hostPlaying = hana->First("playing");
    PollUntil(60, [&] {
        return !D("hana").Running() || !D("bob").Running() ||
               (hana->First("end ") != Clock::time_point{} && bob->First("end ") != Clock::time_point{});
    });
    const u64 sent = pest.sent;
    pest.Stop();
    hana->Poll();
    bob->Poll();
    const std::string removals = Removals(HostLog());
    const Clock::time_point hostEnd = hana->First("end "), bobEnd = bob->First("end ");
    printf("%s: %llu of the attacker's messages (%u a second; removed from the session %d times); the host "
           "played %s after its start and reached tick %u %s after that, Bob %s after it; the host's "
           "removals:%s\n",
           c.name, (unsigned long long)sent, pest.perSecond, pest.sentAway.load(),
           At(hostPlaying, starting).c_str(), ticks, At(hostEnd, hostPlaying).c_str(),
           At(bobEnd, hostPlaying).c_str(), removals.empty() ? " none" : removals.c_str());

    ASSERT_NE(hostPlaying, Clock::time_point{}) << D("hana").Seen() << "; " << D("bob").Seen();
    EXPECT_NE(removals.find("seat 3 did not answer the start and is removed"), std::string::npos) << removals;
    EXPECT_FALSE(NameBob(removals)) << removals;
    ExpectOneWorld(ticks);
}

INSTANTIATE_TEST_SUITE_P(Attacks, StartWaitFlood,
                         ::testing::Values(WaitCase{"ASeatedUserWhoNeverAnswersAsks", true},
                                           WaitCase{"ASeatlessUserFloodsWhileASeatStalls", false}),
                         [](const ::testing::TestParamInfo<WaitCase> &info) { return info.param.name; });

} // namespace
