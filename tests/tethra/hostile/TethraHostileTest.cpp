// The library's host against hostile peers: a user flooding everybody, a user that never
// reads, a slow reader, users flooding one player (also one on a slow link), connections
// that never finish their hello, and more connections than the host has descriptors. The
// host runs in a process of its own (host/), polled like the game's host every millisecond;
// the peers are contexts and raw sockets of this process. In every case the honest users
// stay in and keep talking to the host, no call of the host's step waits more than 50 ms,
// the host's peak memory stays under 64 MB, and a new player can still join.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "common/TethraTestSupport.h"
#include "game/DelayProxy.h"
#include "tethra/TethraContext.h"

namespace {

using Clock = std::chrono::steady_clock;

const long kStepCallLimitUs = 50000;
const long kMemoryLimitKb = 64 * 1024;

struct HostStats {
    bool ok = false;
    long stepUs = 0, callUs = 0, rssKb = 0, cpuMs = 0;
    std::string slowest;
    uint32_t own = 0;
    std::vector<uint32_t> users;
    std::map<uint32_t, long> from; // data messages the host's own client got, by sender

    bool Has(uint32_t id) const { return std::find(users.begin(), users.end(), id) != users.end(); }
};

// The host program, started with a pipe to its standard input and one from its output.
// A port found free may be taken by another test's host before this one binds it: the host
// then ends with status 3, and starts again on another port (which `port` follows).
class HostProcess {
  public:
    HostProcess(int &port, int keepAliveMs, int spareFds = 0) {
        signal(SIGPIPE, SIG_IGN); // a host that ended makes writes fail, not end the test
        for (int attempt = 0; attempt < 5; attempt++) {
            if (attempt > 0)
                port = TethraFreePort();
            if (!Start(port, keepAliveMs, spareFds))
                return;
            std::string line;
            if (ReadLine(line, 10000) && line.compare(0, 3, "UP ") == 0) {
                own = static_cast<uint32_t>(std::stoul(line.substr(3)));
                break;
            }
            const int status = Stop();
            why = "the host program did not come up on port " + std::to_string(port) + " (" +
                  (WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status))
                                     : "signal " + std::to_string(WTERMSIG(status))) +
                  ")";
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 3)
                return;
        }
    }
    ~HostProcess() { Stop(); }
    // What kept the host from coming up.
    const std::string &Why() const { return why; }
    bool Up() const { return own != 0; }
    uint32_t own = 0;

    // A line for the host program (see host/): "bulk ID BYTES".
    void Command(const std::string &line) {
        const std::string l = line + "\n";
        if (write(toHost, l.data(), l.size()) != static_cast<ssize_t>(l.size())) {
        }
    }

    HostStats Stats() {
        HostStats s;
        std::string line;
        if (write(toHost, "stats\n", 6) != 6 || !ReadLine(line, 5000) || line.compare(0, 6, "STATS ") != 0)
            return s;
        std::istringstream words(line.substr(6));
        std::string word;
        while (words >> word) {
            const size_t eq = word.find('=');
            const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
            if (key == "step_us")
                s.stepUs = std::stol(value);
            else if (key == "call_us")
                s.callUs = std::stol(value);
            else if (key == "slowest")
                s.slowest = value;
            else if (key == "rss_kb")
                s.rssKb = std::stol(value);
            else if (key == "cpu_ms")
                s.cpuMs = std::stol(value);
            else if (key == "own")
                s.own = static_cast<uint32_t>(std::stoul(value));
            else if (key == "users" || key == "from") {
                std::istringstream list(value);
                std::string item;
                while (std::getline(list, item, ','))
                    if (key == "users")
                        s.users.push_back(static_cast<uint32_t>(std::stoul(item)));
                    else
                        s.from[static_cast<uint32_t>(std::stoul(item.substr(0, item.find(':'))))] =
                            std::stol(item.substr(item.find(':') + 1));
            }
        }
        s.ok = true;
        return s;
    }

  private:
    pid_t pid = -1;
    int toHost = -1, fromHost = -1;
    std::string pending;
    std::string why;

    bool Start(int port, int keepAliveMs, int spareFds) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) {
            why = "no pipes for the host program";
            return false;
        }
        pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            for (int fd = 3; fd < 1024; fd++)
                close(fd);
            const std::string p = std::to_string(port), k = std::to_string(keepAliveMs),
                              s = std::to_string(spareFds);
            execl(TETHRA_TEST_HOST, TETHRA_TEST_HOST, "--port", p.c_str(), "--keepalive-ms", k.c_str(),
                  "--spare-fds", s.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toHost = in[1];
        fromHost = out[0];
        pending.clear();
        return pid > 0;
    }
    // Asks the host to quit (killing it when it does not) and returns its wait status.
    int Stop() {
        int status = 0;
        if (pid <= 0)
            return status;
        if (write(toHost, "quit\n", 5) != 5) {
        }
        bool reaped = false;
        for (int i = 0; i < 3000 && !reaped; i++) {
            reaped = waitpid(pid, &status, WNOHANG) == pid;
            if (!reaped)
                usleep(1000);
        }
        if (!reaped) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        close(toHost);
        close(fromHost);
        pid = -1;
        return status;
    }
    bool ReadLine(std::string &line, int timeoutMs) {
        const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        size_t eol;
        while ((eol = pending.find('\n')) == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            pollfd p = {fromHost, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
                return false;
            char buf[512];
            const ssize_t r = read(fromHost, buf, sizeof buf);
            if (r <= 0)
                return false;
            pending.append(buf, static_cast<size_t>(r));
        }
        line = pending.substr(0, eol);
        pending.erase(0, eol + 1);
        return true;
    }
};

// A raw connection to the host, or -1; with `established` it is up (within 5 s) when
// returned, else it may still be on its way.
int RawConnect(int port, bool established) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in sa = {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons(static_cast<uint16_t>(port));
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) != 0) {
        pollfd p = {fd, POLLOUT, 0};
        int error = 0;
        socklen_t len = sizeof error;
        if (errno != EINPROGRESS ||
            (established && (poll(&p, 1, 5000) != 1 ||
                             getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0))) {
            close(fd);
            return -1;
        }
    }
    return fd;
}

// Writes the bytes within `ms` or until the far end closes; what was written.
size_t RawSend(int fd, const std::string &bytes, int ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w > 0) {
            done += static_cast<size_t>(w);
            continue;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd p = {fd, POLLOUT, 0};
        if ((w < 0 && errno != EAGAIN) || left <= 0 || poll(&p, 1, static_cast<int>(left)) != 1)
            break;
    }
    return done;
}

class TethraHostile : public ::testing::Test {
  public:
    int port = 0;
    std::vector<int> contexts;

    void SetUp() override {
        port = TethraFreePort();
        ASSERT_NE(port, 0);
    }
    void TearDown() override {
        for (auto it = contexts.rbegin(); it != contexts.rend(); ++it)
            tethra_context_destroy(*it);
        tethra_context_select(0);
    }
    // A library client in a context of its own, joined to the host; its context (0 when
    // the start failed).
    int Join(const char *name, int via = 0) {
        const int c = tethra_context_create(TETHRA_BACKEND_TCP);
        contexts.push_back(c);
        tethra_context_select(c);
        return TethraJoinGame(via ? via : port, name) == 1 ? c : 0;
    }
    // Joins `names` in order: their contexts, or none when one could not join.
    std::vector<int> JoinAll(std::initializer_list<const char *> names) {
        std::vector<int> joined;
        for (const char *name : names) {
            const int c = Join(name);
            if (!c)
                return {};
            joined.push_back(c);
        }
        return joined;
    }
    uint32_t IdOf(int c) {
        tethra_context_select(c);
        return tethra_client_serverid_get(0);
    }
};

// An honest player: pulls everything at once, pings the host every 50 ms (and, when it
// chats, says a line to everybody every 100 ms), and notes the host's turns, the host's
// answers and who left, and when.
struct Honest {
    explicit Honest(int c, bool chats = false) : context(c), chat(chats) {}
    int context;
    bool chat;
    long turns = 0, pongs = 0, pings = 0, lines = 0;
    size_t otherBytes = 0; // of other data messages
    long longestTurnGapMs = 0, longestPongGapMs = 0;
    std::vector<uint32_t> left;
    std::map<uint32_t, Clock::time_point> leftAt;
    Clock::time_point lastTurn = Clock::now(), lastPong = Clock::now(), nextPing = Clock::now(),
                      nextLine = Clock::now();

    void Step() {
        tethra_context_select(context);
        while (tethra_message *m = tethra_client_message_pull(0)) {
            const std::string text(reinterpret_cast<char *>(m->data), m->length);
            if (m->type == TETHRA_MSG_DATA && text.compare(0, 5, "turn ") == 0) {
                const auto now = Clock::now();
                longestTurnGapMs = std::max<long>(
                    longestTurnGapMs,
                    std::chrono::duration_cast<std::chrono::milliseconds>(now - lastTurn).count());
                lastTurn = now;
                turns++;
            } else if (m->type == TETHRA_MSG_DATA && text.compare(0, 5, "pong ") == 0) {
                const auto now = Clock::now();
                longestPongGapMs = std::max<long>(
                    longestPongGapMs,
                    std::chrono::duration_cast<std::chrono::milliseconds>(now - lastPong).count());
                lastPong = now;
                pongs++;
            } else if (m->type == TETHRA_MSG_DATA) {
                otherBytes += m->length;
            } else if (m->type == TETHRA_MSG_LEFT) {
                left.push_back(m->user);
                leftAt[m->user] = Clock::now();
            }
            tethra_message_dispose(m);
        }
        if (Clock::now() >= nextPing) {
            const std::string ping = "ping " + std::to_string(++pings);
            tethra_client_send(0, TETHRA_TO_HOST, 1, ping.data(), static_cast<uint32_t>(ping.size()));
            nextPing += std::chrono::milliseconds(50);
        }
        if (chat && Clock::now() >= nextLine) {
            const std::string line = "line " + std::to_string(++lines);
            tethra_client_send(0, TETHRA_TO_ALL, 1, line.data(), static_cast<uint32_t>(line.size()));
            nextLine += std::chrono::milliseconds(100);
        }
    }
    // From now on, gaps are measured afresh.
    void Restart() { lastTurn = lastPong = Clock::now(); }
    // Steps for ms milliseconds.
    void Run(int ms) {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        Restart();
        while (Clock::now() < until) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    bool SawLeave(uint32_t id) const { return std::find(left.begin(), left.end(), id) != left.end(); }
};

// A user that sends messages as long as one user may send another (TETHRA_MAX_RELAYED) to
// everybody (or to one user) from its own thread until stopped, and reads (and drops) what
// comes to it.
class Flooder {
  public:
    explicit Flooder(int context, uint32_t target = TETHRA_TO_ALL)
        : thread([this, context, target] { Run(context, target); }) {}
    ~Flooder() { Stop(); }
    void Stop() {
        stop = true;
        if (thread.joinable())
            thread.join();
    }
    std::atomic<long> sent{0};

  private:
    std::atomic<bool> stop{false};
    std::thread thread;
    void Run(int context, uint32_t target) {
        tethra_context_select(context);
        const std::string chunk(TETHRA_MAX_RELAYED, 'f');
        while (!stop) {
            if (tethra_client_send(0, target, 1, chunk.data(), static_cast<uint32_t>(chunk.size())) > 0)
                sent++;
            else if (!tethra_client_serverid_get(0))
                break; // sent away
            while (tethra_message *m = tethra_client_message_pull(0))
                tethra_message_dispose(m);
        }
    }
};

// The host's state after an attack: its step never waited long, its memory stayed small,
// its own client and `stay` are in the session, and a new player gets in.
void ExpectHostServes(TethraHostile &t, HostProcess &host, const std::vector<uint32_t> &stay,
                      std::function<int()> join) {
    const HostStats s = host.Stats();
    ASSERT_TRUE(s.ok) << "the host does not answer";
    printf("host: longest call %ld us (%s), peak memory %ld KB, CPU %ld ms\n", s.callUs, s.slowest.c_str(),
           s.rssKb, s.cpuMs);
    EXPECT_LT(s.callUs, kStepCallLimitUs) << "a call of the host's step waited: " << s.slowest;
    EXPECT_LT(s.rssKb, kMemoryLimitKb) << "the host's peak memory";
    EXPECT_EQ(s.own, host.own) << "the host's own client is in the session";
    for (uint32_t id : stay)
        EXPECT_TRUE(s.Has(id)) << "user " << id << " is still in";
    const int late = join();
    ASSERT_NE(late, 0) << "a new player cannot join";
    const uint32_t lateId = t.IdOf(late);
    bool seen = false;
    for (int i = 0; i < 100 && !seen; i++) {
        seen = host.Stats().Has(lateId);
        if (!seen)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(seen) << "the host knows the new player";
}

} // namespace

// One user sends everybody messages as fast as the host takes them. It is slowed to its pace
// at its readers; nobody who reads is sent away, the host's own client least of all, and the
// host's turns and answers still come through.
TEST_F(TethraHostile, AFloodToEveryoneIsSlowedAndSendsNobodyAway) {
    HostProcess host(port, 11000);
    ASSERT_TRUE(host.Up()) << host.Why();
    const std::vector<int> c = JoinAll({"Ann", "Flood"});
    ASSERT_EQ(c.size(), 2u);
    Honest ann(c[0]);
    const int f = c[1];
    const uint32_t annId = IdOf(ann.context);
    {
        Flooder flood(f);
        ann.Run(3000);
        flood.Stop();
        EXPECT_GT(flood.sent.load(), 100) << "the flood went out";
    }
    EXPECT_GT(ann.turns, 50);
    EXPECT_GT(ann.pongs, 20);
    EXPECT_LT(ann.longestTurnGapMs, 1000) << "the host's turns kept coming";
    EXPECT_TRUE(ann.left.empty()) << "nobody was sent away";
    HostStats s = host.Stats();
    EXPECT_GT(s.from[annId], 20) << "the host heard Ann all along";
    ExpectHostServes(*this, host, {annId, IdOf(f)}, [&] { return Join("Late"); });
}

// A user that never reads while the host sends everybody 2 MiB twice a second: once his
// library's inbox and his socket are full he takes nothing, and he is sent away; Ann, who
// reads, and the host stay.
TEST_F(TethraHostile, AUserThatNeverReadsGoesAndTheOthersStay) {
    HostProcess host(port, 1500);
    ASSERT_TRUE(host.Up()) << host.Why();
    const std::vector<int> c = JoinAll({"Ann", "Silent"});
    ASSERT_EQ(c.size(), 2u);
    Honest ann(c[0]);
    const uint32_t annId = IdOf(c[0]), silentId = IdOf(c[1]);
    for (int i = 0; i < 12 && !ann.SawLeave(silentId); i++) {
        host.Command("bulk " + std::to_string(TETHRA_TO_ALL) + " " + std::to_string(2u << 20));
        ann.Run(500);
    }
    EXPECT_TRUE(ann.SawLeave(silentId)) << "the user that never reads was sent away";
    EXPECT_FALSE(ann.SawLeave(host.own));
    EXPECT_GT(ann.pongs, 20);
    ExpectHostServes(*this, host, {annId}, [&] { return Join("Late"); });
    EXPECT_FALSE(host.Stats().Has(silentId));
}

// A user that reads, but slowly (a message each 100 ms), while another floods everybody: the
// reader keeps his place, and the flooder, held at his readers beyond its pace for the
// keep-alive time, is sent away.
TEST_F(TethraHostile, ASlowReaderStaysAndTheFlooderGoes) {
    HostProcess host(port, 2000);
    ASSERT_TRUE(host.Up()) << host.Why();
    const std::vector<int> c = JoinAll({"Ann", "Slow", "Flood"});
    ASSERT_EQ(c.size(), 3u);
    Honest ann(c[0]);
    const int slow = c[1];
    const uint32_t annId = IdOf(c[0]), slowId = IdOf(slow), floodId = IdOf(c[2]);
    {
        Flooder flood(c[2]);
        const auto until = Clock::now() + std::chrono::milliseconds(8000);
        auto nextRead = Clock::now();
        while (Clock::now() < until && !ann.SawLeave(floodId)) {
            ann.Step();
            if (Clock::now() >= nextRead) {
                tethra_context_select(slow);
                if (tethra_message *m = tethra_client_message_pull(0))
                    tethra_message_dispose(m);
                nextRead += std::chrono::milliseconds(100);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    EXPECT_TRUE(ann.SawLeave(floodId)) << "the flooder was sent away";
    EXPECT_FALSE(ann.SawLeave(slowId)) << "the slow reader stays";
    ExpectHostServes(*this, host, {annId, slowId}, [&] { return Join("Late"); });
}

// Two users flood a third with messages aimed at him alone, who takes 64 KiB a second of
// what came (as a slow game would), one message a second, or nothing. Nobody else waits for
// him: the host's turns and answers reach the honest player, and the host hears his pings
// and his lines to everybody, without a pause. However the reader reads, the flooders, who
// send him more than their pace, go within the keep-alive time of being held, and he stays:
// what they sent him waits at the host.
TEST_F(TethraHostile, AFloodAimedAtAReaderHoldsUpNobodyElse) {
    const int keepAliveMs = 5000;
    const struct {
        const char *reader;
        size_t bytesPerSecond, messagesPerSecond;
    } cases[] = {{"takes 64 KiB a second", 64 * 1024, 1000},
                 {"takes one message a second", ~size_t(0), 1},
                 {"stops reading", 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reader);
        HostProcess host(port, keepAliveMs);
        ASSERT_TRUE(host.Up()) << host.Why();
        const std::vector<int> ids = JoinAll({"Ann", "Slow", "FloodA", "FloodB"});
        ASSERT_EQ(ids.size(), 4u);
        Honest ann(ids[0], true);
        const int slow = ids[1];
        const uint32_t annId = IdOf(ids[0]), slowId = IdOf(slow), floodA = IdOf(ids[2]),
                       floodB = IdOf(ids[3]);
        const long heardBefore = host.Stats().from[annId];
        auto settled = [&] { return ann.SawLeave(floodA) && ann.SawLeave(floodB); };
        const auto start = Clock::now();
        {
            Flooder a(ids[2], slowId), b(ids[3], slowId);
            const auto until = start + std::chrono::milliseconds(keepAliveMs + 8000);
            auto nextRead = start;
            ann.Restart();
            while (Clock::now() < until && !settled()) {
                ann.Step();
                if (Clock::now() >= nextRead) {
                    tethra_context_select(slow);
                    size_t bytes = 0, messages = 0;
                    while (bytes < c.bytesPerSecond && messages < c.messagesPerSecond)
                        if (tethra_message *m = tethra_client_message_pull(0)) {
                            bytes += m->length;
                            messages++;
                            tethra_message_dispose(m);
                        } else {
                            break;
                        }
                    nextRead += std::chrono::seconds(1);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            EXPECT_GT(a.sent.load() + b.sent.load(), 100) << "the flood went out";
        }
        auto at = [&](uint32_t id) {
            return ann.SawLeave(id) ? std::chrono::duration<double>(ann.leftAt[id] - start).count() : -1.0;
        };
        printf("reader %s: Ann's longest wait for a turn %ld ms, for an answer %ld ms; left at (s): "
               "reader %.1f, flooders %.1f and %.1f\n",
               c.reader, ann.longestTurnGapMs, ann.longestPongGapMs, at(slowId), at(floodA), at(floodB));
        EXPECT_LT(ann.longestTurnGapMs, 2000) << "the host's turns kept coming";
        EXPECT_LT(ann.longestPongGapMs, 2000) << "the host heard Ann's pings and answered";
        EXPECT_GT(host.Stats().from[annId] - heardBefore, (ann.pings + ann.lines) * 9 / 10)
            << "the host heard Ann's pings and lines";
        EXPECT_FALSE(ann.SawLeave(annId));
        EXPECT_TRUE(settled()) << "the flooders went";
        EXPECT_FALSE(ann.SawLeave(slowId)) << "the reader stays";
        for (uint32_t id : {slowId, floodA, floodB}) {
            if (ann.SawLeave(id)) {
                EXPECT_LT(at(id), (keepAliveMs + 5000) / 1000.0) << "sent away within the keep-alive time";
            }
        }
        std::vector<uint32_t> stay = {annId};
        for (uint32_t id : {slowId, floodA, floodB})
            if (!ann.SawLeave(id))
                stay.push_back(id);
        ExpectHostServes(*this, host, stay, [&] { return Join("Late"); });
        for (int ctx : contexts)
            tethra_context_destroy(ctx);
        contexts.clear();
        tethra_context_select(0);
        port = TethraFreePort();
    }
}

// A user floods Ann until the host holds him (it reads him no more), then his process dies.
// The host's turns to him then fail: it writes to him no more and he leaves within the bound
// on that. Meanwhile the host does not spin on his dead socket, and nobody else waits.
TEST_F(TethraHostile, AHeldUsersEndCostsTheHostNothing) {
    HostProcess host(port, 11000);
    ASSERT_TRUE(host.Up()) << host.Why();
    const std::vector<int> c = JoinAll({"Ann", "Flood"});
    ASSERT_EQ(c.size(), 2u);
    Honest ann(c[0]);
    const uint32_t annId = IdOf(c[0]), floodId = IdOf(c[1]);
    // Far more than his share at Ann, but less than his own queue holds: no send waits.
    const std::string chunk(TETHRA_MAX_RELAYED, 'f');
    const size_t flood = tethra::kClientOutBytes / (2 * chunk.size());
    ASSERT_GT(flood * chunk.size(), 4 * tethra::kSenderShare);
    tethra_context_select(c[1]);
    for (size_t i = 0; i < flood; i++)
        ASSERT_EQ(tethra_client_send(0, annId, 1, chunk.data(), uint32_t(chunk.size())), int(chunk.size()));
    ann.Run(1500);
    const HostStats held = host.Stats();
    ann.Run(3000);
    const HostStats before = host.Stats();
    const auto end = Clock::now();
    tethra_context_destroy(c[1]);
    ann.Run(3000);
    const HostStats after = host.Stats();
    const long wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - end).count();
    const auto until = end + std::chrono::seconds(10);
    while (!ann.SawLeave(floodId) && Clock::now() < until)
        ann.Run(10);
    const double leftAfter =
        ann.SawLeave(floodId) ? std::chrono::duration<double>(ann.leftAt[floodId] - end).count() : -1.0;
    printf("host: %ld ms of CPU in the 3 s before the flooder's end, %ld ms in the %ld ms after; he left "
           "%.2f s after\n",
           before.cpuMs - held.cpuMs, after.cpuMs - before.cpuMs, wallMs, leftAfter);
    EXPECT_LT(after.cpuMs - before.cpuMs, wallMs / 3) << "the host spins";
    EXPECT_TRUE(ann.SawLeave(floodId));
    EXPECT_LT(leftAfter, (tethra::kLingerMs + 2500) / 1000.0) << "within the bound on a dead user";
    EXPECT_GT(ann.pongs, 50);
    EXPECT_LT(ann.longestTurnGapMs, 1000);
    ExpectHostServes(*this, host, {annId}, [&] { return Join("Late"); });
}

// A player on a link of 64 KiB a second each way (a throttling proxy, 20 ms each way) while two
// users aim at him as many messages as they can. What the host sends him goes first: its
// turns and answers reach him without a pause longer than a few of the others' messages
// take on his link, theirs come within their pace, and once they are sent away he hears of
// it at once, not after what they had queued for him. Then the host sends him far more than
// his link takes: the host is not held for it (Ann's turns go on), and the player, 4 MiB
// behind what the session sends him, is sent away.
TEST_F(TethraHostile, APlayerOnASlowLinkGetsTheHostsFramesFirst) {
    const int keepAliveMs = 6000;
    HostProcess host(port, keepAliveMs);
    ASSERT_TRUE(host.Up()) << host.Why();
    DelayProxy link(port, 20, 64 * 1024);
    ASSERT_GT(link.port, 0);
    Honest ann(Join("Ann"));
    ASSERT_NE(ann.context, 0);
    Honest player(Join("Slow", link.port));
    ASSERT_NE(player.context, 0);
    const std::vector<int> f = JoinAll({"FloodA", "FloodB"});
    ASSERT_EQ(f.size(), 2u);
    const uint32_t annId = IdOf(ann.context), slowId = IdOf(player.context), floodA = IdOf(f[0]),
                   floodB = IdOf(f[1]);
    auto run = [&](int ms, std::function<bool()> done) {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < until && !done()) {
            ann.Step();
            player.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    run(1000, [] { return false; });
    const auto start = Clock::now();
    ann.Restart();
    player.Restart();
    {
        Flooder a(f[0], slowId), b(f[1], slowId);
        run(keepAliveMs + 6000, [&] { return ann.SawLeave(floodA) && ann.SawLeave(floodB); });
        run(2000, [&] { return player.SawLeave(floodA) && player.SawLeave(floodB); });
        EXPECT_GT(a.sent.load() + b.sent.load(), 100) << "the flood went out";
    }
    const double flood = std::chrono::duration<double>(Clock::now() - start).count();
    auto heardLate = [&](uint32_t id) {
        return player.SawLeave(id) && ann.SawLeave(id)
                   ? std::chrono::duration<double>(player.leftAt[id] - ann.leftAt[id]).count()
                   : -1.0;
    };
    printf("the flood at a player on 64 KiB/s: his longest wait for a turn %ld ms, for an answer %ld ms; %zu "
           "bytes of the flood reached him in %.1f s; the flooders went, he heard it %.2f and %.2f s after "
           "Ann\n",
           player.longestTurnGapMs, player.longestPongGapMs, player.otherBytes, flood, heardLate(floodA),
           heardLate(floodB));
    EXPECT_LT(player.longestTurnGapMs, 600) << "the host's turns reached him";
    EXPECT_LT(player.longestPongGapMs, 800) << "the host's answers reached him";
    EXPECT_LT(player.otherBytes,
              size_t(flood * tethra::kOthersPace) + tethra::kOthersBurst + 2 * TETHRA_MAX_RELAYED)
        << "the others' messages came within their pace";
    EXPECT_TRUE(ann.SawLeave(floodA) && ann.SawLeave(floodB)) << "the flooders were sent away";
    for (uint32_t id : {floodA, floodB}) {
        EXPECT_TRUE(player.SawLeave(id));
        EXPECT_LT(heardLate(id), 1.5) << "what the flooder had queued for him was dropped";
    }
    EXPECT_FALSE(ann.SawLeave(slowId)) << "the player stays";

    // Far more than his link takes, from the host.
    ann.Restart();
    const auto bulk = Clock::now();
    host.Command("bulk " + std::to_string(slowId) + " " + std::to_string(6u << 20));
    run(4000, [&] { return ann.SawLeave(slowId) && Clock::now() - bulk > std::chrono::seconds(2); });
    printf(
        "6 MiB from the host to him: Ann's longest wait for a turn %ld ms; he was sent away %.1f s after\n",
        ann.longestTurnGapMs,
        ann.SawLeave(slowId) ? std::chrono::duration<double>(ann.leftAt[slowId] - bulk).count() : -1.0);
    EXPECT_TRUE(ann.SawLeave(slowId)) << "4 MiB behind the session";
    EXPECT_LT(ann.longestTurnGapMs, 1000) << "the host was not held for what it sent him";
    ExpectHostServes(*this, host, {annId}, [&] { return Join("Late"); });
}

// 100 connections send all but the last byte of a 2 MiB frame before any hello (or what
// the host takes of it within 50 ms each), 100 more send three bytes; none closes its end.
// The host neither stalls nor fills its memory, and answers a new join while they are
// still there.
TEST_F(TethraHostile, ConnectionsThatNeverFinishAHelloCostTheHostNothing) {
    HostProcess host(port, 11000);
    ASSERT_TRUE(host.Up()) << host.Why();
    Honest ann(Join("Ann"));
    ASSERT_NE(ann.context, 0);
    const uint32_t annId = IdOf(ann.context);
    std::vector<int> raw;
    const uint32_t huge = TETHRA_MAX_MESSAGE;
    const std::string part =
        std::string(reinterpret_cast<const char *>(&huge), 4) + std::string(huge - 1, 'x');
    for (int i = 0; i < 200; i++) {
        const int fd = RawConnect(port, true);
        ASSERT_GE(fd, 0) << i;
        raw.push_back(fd);
        RawSend(fd, i < 100 ? part : std::string("abc"), 50);
        ann.Step();
        // Not faster than the host accepts: a full listening queue would hold the next
        // connection back for a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A connection may wait in the host's listening queue: the turns are timed from here.
    ann.longestTurnGapMs = 0;
    ann.Run(1000);
    EXPECT_GT(ann.pongs, 20);
    EXPECT_LT(ann.longestTurnGapMs, 500);
    // A frame too long for a hello ends its connection at once (closed, or reset over
    // the bytes the host did not read).
    int ended = 0;
    for (int i = 0; i < 100; i++) {
        char b;
        const ssize_t r = recv(raw[static_cast<size_t>(i)], &b, 1, MSG_DONTWAIT);
        ended += r == 0 || (r < 0 && errno != EAGAIN);
    }
    EXPECT_EQ(ended, 100);
    ExpectHostServes(*this, host, {annId}, [&] { return Join("Late"); });
    for (int fd : raw)
        close(fd);
}

// The host may open only a few more descriptors than it has when its session is up, and
// 300 connections arrive and say nothing. It gives up the oldest of them for newcomers or
// rests its listener instead of spinning, serves its users, and a new player gets in.
TEST_F(TethraHostile, AConnectionFloodAtTheDescriptorLimitNeitherSpinsNorLocksPlayersOut) {
    HostProcess host(port, 11000, 12);
    ASSERT_TRUE(host.Up()) << host.Why();
    Honest ann(Join("Ann"));
    ASSERT_NE(ann.context, 0);
    const uint32_t annId = IdOf(ann.context);
    ann.Run(300);
    const HostStats before = host.Stats();
    std::vector<int> raw;
    for (int i = 0; i < 300; i++) {
        const int fd = RawConnect(port, false);
        ASSERT_GE(fd, 0);
        raw.push_back(fd);
    }
    const auto start = Clock::now();
    ann.Run(2000);
    const HostStats during = host.Stats();
    const long wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    printf("host: %ld ms of CPU in %ld ms of the flood\n", during.cpuMs - before.cpuMs, wallMs);
    EXPECT_LT(during.cpuMs - before.cpuMs, wallMs / 3) << "the host spins";
    EXPECT_GT(ann.pongs, 20);
    EXPECT_LT(ann.longestTurnGapMs, 500);
    // A player's start may meet a full listening queue; it tries again, as a player would.
    ExpectHostServes(*this, host, {annId}, [&] {
        const auto until = Clock::now() + std::chrono::milliseconds(20000);
        int c = 0;
        while (!c && Clock::now() < until)
            c = Join("Late");
        return c;
    });
    for (int fd : raw)
        close(fd);
}
