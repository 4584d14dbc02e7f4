// What users who join and leave again and again cost the others, against a real lobby: the host
// (flow_peer, waiting for six seats, so it never starts) and Bob (flow_peer, seated) over TCP on
// this machine in real time, and a watcher without a seat in this process from an address of its
// own, which counts what reaches it. Churners in this process join, ask for the table once and
// wait for it, or say a few lines, and leave with their goodbye, again and again; a refused
// join is tried again 20 ms later.
//
// Four users from one address, each asking once on every join, bring at most a few joins, tables
// and departures a second to the watcher; one such user alone no more. Four users from four
// addresses who say a line, or four lines, on each join put at most 10 of their lines a second
// on Bob's chat. Measured after a warm-up that takes the bursts the rules allow (an address's
// first users join at once, a speaker's first lines show at once); the figures of the warm-up
// are printed too. TARVOLK_CHURN_SECONDS=S measures S seconds instead of 10.
#include "FlowPeers.h"

#include <memory>

#include "common/NetPackageBytes.h"
#include "framework/QorvanEndian.h"
#include "tethra/TethraContext.h"
#include "tethra/tethra.h"

namespace {

using namespace flowpeers;

constexpr u32 HEADER = 56;
constexpr u32 MSG_CHAT = 0, MSG_TABLE = 2, MSG_ASK_TABLE = 3;
constexpr double WARM_UP = 6; // s: the bursts, and the speakers' first lines, are over
// The bounds: at the watcher, a second, at most so many joins from one address (each a join
// notice at every user), tables and departures from one address; on Bob's chat, at most so
// many of the churners' lines.
constexpr double JOINS_LIMIT = 3, TABLES_LIMIT = 6, DEPARTURES_LIMIT = 3, LINES_LIMIT = 10;

u32 MeasuredSeconds(u32 fallback) {
    const char *v = getenv("TARVOLK_CHURN_SECONDS");
    return v && atoi(v) > 0 ? u32(atoi(v)) : fallback;
}

// The moments of the events a thread of this process counts.
class Events {
  public:
    void Add(Clock::time_point t = Clock::now()) {
        std::lock_guard<std::mutex> g(lock);
        at.push_back(t);
    }
    size_t Within(Clock::time_point from, Clock::time_point to) const {
        std::lock_guard<std::mutex> g(lock);
        return size_t(
            std::count_if(at.begin(), at.end(), [&](Clock::time_point t) { return t >= from && t < to; }));
    }

  private:
    mutable std::mutex lock;
    std::vector<Clock::time_point> at;
};

// One user of the session in a thread and context of its own, from the address given.
class User {
  public:
    std::string name, address;
    // 0: it asks for the table once on every join and leaves once that came (or a second on);
    // else it says that many lines on every join and leaves.
    u32 lines = 0;
    bool churns = true; // false: it joins once and stays (the watcher)
    Events joins, tables, departures;
    std::atomic<u64> tableBytes{0};
    std::map<int, u32> refusals; // by the start's result; read once stopped

    void Run(int port) {
        worker = std::thread([this, port] { Loop(port); });
    }
    void Stop() {
        stop = true;
        if (worker.joinable())
            worker.join();
    }
    ~User() { Stop(); }
    bool In() const { return in; }

  private:
    std::atomic<bool> stop{false}, in{false};
    std::thread worker;

    void Send(u32 target, u32 type, const std::vector<u8> &payload) {
        const std::vector<u8> m = NetPackageBytes(type, 0, 0, payload);
        tethra_client_send(0, target, 1, m.data(), u32(m.size()));
    }
    // What came; true when a table was among it.
    bool Read() {
        bool table = false;
        while (tethra_message *m = tethra_client_message_pull(0)) {
            if (m->type == TETHRA_MSG_LEFT)
                departures.Add();
            if (m->type == TETHRA_MSG_DATA && m->length >= HEADER &&
                QorvanEndian::GetLongLSB(m->data) == MSG_TABLE) {
                tables.Add();
                tableBytes += m->length;
                table = true;
            }
            tethra_message_dispose(m);
        }
        return table;
    }
    void Loop(int port) {
        const int context = tethra_context_create(TETHRA_BACKEND_TCP);
        tethra_context_select(context);
        tethra::SetLocalAddressForTests(address);
        u32 said = 0;
        while (!stop) {
            const int r = TethraJoinGame(port, name.c_str());
            if (r != 1) {
                refusals[r]++;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            joins.Add();
            in = true;
            if (!churns) {
                while (!stop) {
                    Read();
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                break;
            }
            if (lines == 0) {
                Send(TETHRA_TO_HOST, MSG_ASK_TABLE, {});
                for (const auto until = Clock::now() + std::chrono::seconds(1);
                     !stop && Clock::now() < until;) {
                    if (Read())
                        break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            } else {
                std::string speaker;
                for (char c : name)
                    speaker += std::string("~") + c;
                speaker += "~: ";
                for (u32 i = 0; i < lines; i++) {
                    const std::string line = speaker + "hello " + std::to_string(++said);
                    Send(TETHRA_TO_ALL, MSG_CHAT, std::vector<u8>(line.begin(), line.end() + 1));
                }
                Read();
            }
            tethra_client_stop(0);
            in = false;
        }
        tethra_client_destroy(0);
        tethra_context_select(0);
        tethra_context_destroy(context);
    }
};

struct ChurnCase {
    const char *name;
    u32 churners, addresses, lines;
};
void PrintTo(const ChurnCase &c, std::ostream *os) { *os << c.name; }

class LobbyChurn : public FlowPeers, public ::testing::TestWithParam<ChurnCase> {
  protected:
    User watcher;
    std::vector<std::unique_ptr<User>> churners;
    void SetUp() override { FlowPeers::SetUp(); }
    void TearDown() override {
        for (auto &c : churners)
            c->Stop();
        watcher.Stop();
        FlowPeers::TearDown(HasFailure());
    }
};

TEST_P(LobbyChurn, CostsTheOthersAFewJoinsTablesDeparturesAndLinesASecond) {
    const ChurnCase c = GetParam();
    const double seconds = MeasuredSeconds(10);
    // Six seats wanted: with the host, Bob and the watcher in, the churners can fill no more
    // than three, and the lobby never starts.
    Host(6, 60, {"--real-time", "--timeout", "200"});
    Client("bob", 1, 60, {"--real-time", "--timeout", "200"});
    LineWatch bob(D("bob").out);
    const auto seatBy = Clock::now() + std::chrono::seconds(60);
    while (bob.First("seated") == Clock::time_point{} && Clock::now() < seatBy && D("bob").Running())
        PollFor({&bob}, std::chrono::milliseconds(20));
    ASSERT_NE(bob.First("seated"), Clock::time_point{}) << D("bob").Seen();
    watcher.name = "watcher";
    watcher.address = "127.0.0.2";
    watcher.churns = false;
    watcher.Run(port);
    for (const auto until = Clock::now() + std::chrono::seconds(30); !watcher.In() && Clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(watcher.In());
    PollFor({&bob}, std::chrono::seconds(1));

    for (u32 i = 0; i < c.churners; i++) {
        churners.push_back(std::make_unique<User>());
        User &u = *churners.back();
        u.name = "churn" + std::to_string(i);
        u.address = "127.0.0." + std::to_string(10 + i % c.addresses);
        u.lines = c.lines;
        u.Run(port);
    }
    const Clock::time_point start = Clock::now(),
                            from = start + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(WARM_UP)),
                            to = from + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(seconds));
    PollFor({&bob}, to - Clock::now());
    for (auto &u : churners)
        u->Stop();
    PollFor({&bob}, std::chrono::seconds(2));

    struct Figures {
        double joins = 0, tables = 0, drawn = 0, departures = 0, lines = 0;
    };
    auto figures = [&](Clock::time_point a, Clock::time_point b) {
        Figures f;
        const double s = Seconds(b - a);
        for (const auto &u : churners) {
            f.joins += double(u->joins.Within(a, b)) / s;
            f.drawn += double(u->tables.Within(a, b)) / s;
        }
        f.tables = double(watcher.tables.Within(a, b)) / s;
        f.departures = double(watcher.departures.Within(a, b)) / s;
        size_t lines = 0;
        for (const LineWatch::Line &l : bob.Lines())
            lines += l.at >= a && l.at < b && l.text.compare(0, 5, "chat ") == 0 &&
                     l.text.find("~c~h~u~r~n") != std::string::npos;
        f.lines = double(lines) / s;
        return f;
    };
    const Figures warm = figures(start, from), steady = figures(from, to);
    u64 drawnBytes = 0;
    std::map<int, u32> refusals;
    for (const auto &u : churners) {
        drawnBytes += u->tableBytes;
        for (const auto &r : u->refusals)
            refusals[r.first] += r.second;
    }
    std::string refused;
    for (const auto &r : refusals)
        refused += " " + std::to_string(r.second) + " (" + std::to_string(r.first) + ")";
    for (const auto &f : {std::make_pair("the first", &warm), std::make_pair("then", &steady)})
        printf("%s: %s %.0f s a second: %.1f joins, at the watcher %.1f tables and %.1f departures; the "
               "churners drew %.1f tables; %.1f of their lines on Bob's chat\n",
               c.name, f.first, f.second == &warm ? WARM_UP : seconds, f.second->joins, f.second->tables,
               f.second->departures, f.second->drawn, f.second->lines);
    printf("%s: the churners drew %.0f bytes of tables a second in all; joins refused (by result):%s\n",
           c.name, double(drawnBytes) / Seconds(to - start), refused.empty() ? " none" : refused.c_str());

    EXPECT_TRUE(D("bob").Running()) << D("bob").Seen();
    EXPECT_TRUE(watcher.In());
    EXPECT_GT(steady.joins, 0) << "they go on joining";
    EXPECT_LE(steady.joins, JOINS_LIMIT * c.addresses);
    EXPECT_LE(steady.tables, TABLES_LIMIT);
    EXPECT_LE(steady.drawn, TABLES_LIMIT);
    EXPECT_LE(steady.departures, DEPARTURES_LIMIT * c.addresses);
    EXPECT_LE(steady.lines, LINES_LIMIT);
    if (c.lines > 0) {
        EXPECT_GT(steady.lines, 0) << "their lines still show";
    }
}

INSTANTIATE_TEST_SUITE_P(Churners, LobbyChurn,
                         ::testing::Values(ChurnCase{"FourFromOneAddressAsking", 4, 1, 0},
                                           ChurnCase{"OneAsking", 1, 1, 0},
                                           ChurnCase{"FourAddressesSayingALine", 4, 4, 1},
                                           ChurnCase{"FourAddressesSayingFourLines", 4, 4, 4}),
                         [](const ::testing::TestParamInfo<ChurnCase> &info) { return info.param.name; });

} // namespace
