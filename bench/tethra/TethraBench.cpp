// 64-byte messages through a session's host on this machine (TCP), against a plain TCP
// echo measured in the same run. One user sends to the host's own client (as a player sends
// his commands), whose thread sends each message straight back to him (as the host sends its
// turns); so a round trip crosses the host's server twice, like the plain echo crosses one
// socket pair twice. (What one user sends another goes at a pace of its own, not measured
// here.)
//   round trip: one message out and back, one at a time;
//   messages/s: a burst of messages out and all of them back.
// x_tcp: our time per round trip or per burst divided by the plain echo's.
//
// The turns at one reader: 1,024 messages of 64 bytes from 1, 6 or 64 other users queued for
// a reader and written in their turns to a link that takes everything (as the host's own
// client's does), against copying the same bytes (x_memcpy, the median ratio).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "tethra/TethraLink.h"
#include "tethra/tethra.h"

namespace {

const uint32_t kSize = 64;
const int kBurst = 10000;

void Check(int result, const char *what) {
    if (result != 1) {
        fprintf(stderr, "%s failed: %d\n", what, result);
        abort();
    }
}

double Seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// ---- the plain echo ----

class TcpEcho {
  public:
    TcpEcho() {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa = {};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof sa;
        bind(listener, reinterpret_cast<sockaddr *>(&sa), sizeof sa);
        listen(listener, 1);
        getsockname(listener, reinterpret_cast<sockaddr *>(&sa), &len);
        client = socket(AF_INET, SOCK_STREAM, 0);
        connect(client, reinterpret_cast<sockaddr *>(&sa), sizeof sa);
        const int server = accept(listener, nullptr, nullptr);
        close(listener);
        int one = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        echo = std::thread([server] {
            char buf[65536];
            ssize_t n;
            while ((n = read(server, buf, sizeof buf)) > 0)
                if (write(server, buf, static_cast<size_t>(n)) != n)
                    break;
            close(server);
        });
    }
    ~TcpEcho() {
        shutdown(client, SHUT_WR);
        echo.join();
        close(client);
    }
    // `count` messages written one by one (as the library writes them), all read back.
    void Exchange(int count) {
        char msg[kSize] = {1};
        for (int i = 0; i < count; i++)
            if (write(client, msg, kSize) != kSize)
                abort();
        size_t want = static_cast<size_t>(count) * kSize;
        char buf[65536];
        while (want > 0) {
            const ssize_t n = read(client, buf, sizeof buf);
            if (n <= 0)
                abort();
            want -= static_cast<size_t>(n);
        }
    }
    double SecondsPer(int count, int runs) {
        Exchange(count); // warm up
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; i++)
            Exchange(count);
        return Seconds(t0) / runs;
    }

  private:
    int client;
    std::thread echo;
};

// ---- a session: host, sender and echoing user, each its own context ----

class Session {
  public:
    Session() {
        const std::string port = std::to_string(20000 + getpid() % 10000);
        setenv("TETHRA_PORT", port.c_str(), 1);
        host = tethra_context_create(TETHRA_BACKEND_TCP);
        tethra_context_select(host);
        tethra_server_init("Bench", "1");
        Check(tethra_server_start(0), "server start");
        Join(host, "Host");
        echoer = host;
        echoId = tethra_client_serverid_get(0);
        sender = tethra_context_create(TETHRA_BACKEND_TCP);
        Join(sender, "Sender");
        echo = std::thread([this] {
            tethra_context_select(echoer);
            while (!stop.load(std::memory_order_relaxed)) {
                tethra_message *m = tethra_client_message_pull(0);
                if (!m) {
                    std::this_thread::yield();
                    continue;
                }
                if (m->type == TETHRA_MSG_DATA)
                    tethra_client_send(0, m->user, 1, m->data, m->length);
                tethra_message_dispose(m);
            }
        });
        tethra_context_select(sender);
    }
    ~Session() {
        stop = true;
        echo.join();
        tethra_context_select(0);
        for (int c : {sender, host})
            tethra_context_destroy(c);
        unsetenv("TETHRA_PORT");
    }
    void Exchange(int count) {
        uint8_t msg[kSize] = {1};
        for (int i = 0; i < count; i++)
            Check(tethra_client_send(0, echoId, 1, msg, kSize) == static_cast<int>(kSize), "send");
        for (int got = 0; got < count;) {
            tethra_message *m = tethra_client_message_pull(0);
            if (!m) {
                std::this_thread::yield();
                continue;
            }
            got += m->type == TETHRA_MSG_DATA && m->length == kSize;
            tethra_message_dispose(m);
        }
    }

  private:
    int host = 0, echoer = 0, sender = 0;
    uint32_t echoId = 0;
    std::atomic<bool> stop{false};
    std::thread echo;

    static void Join(int context, const char *name) {
        tethra_context_select(context);
        tethra_client_init("Bench", "1");
        tethra_client_name_set(0, name);
        Check(tethra_client_start(0, 4), "client start");
    }
};

} // namespace

static void BM_TcpEchoRoundTrip(benchmark::State &state) {
    TcpEcho tcp;
    for (auto _ : state)
        tcp.Exchange(1);
}
BENCHMARK(BM_TcpEchoRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_TethraRoundTrip(benchmark::State &state) {
    double baseline;
    {
        TcpEcho tcp;
        baseline = tcp.SecondsPer(1, 2000);
    }
    Session session;
    session.Exchange(100);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        session.Exchange(1);
    state.counters["x_tcp"] = Seconds(t0) / static_cast<double>(state.iterations()) / baseline;
}
BENCHMARK(BM_TethraRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_TcpEchoMessages(benchmark::State &state) {
    TcpEcho tcp;
    for (auto _ : state)
        tcp.Exchange(kBurst);
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_TcpEchoMessages)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_TethraMessages(benchmark::State &state) {
    double baseline;
    {
        TcpEcho tcp;
        baseline = tcp.SecondsPer(kBurst, 5);
    }
    Session session;
    session.Exchange(kBurst);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        session.Exchange(kBurst);
    state.SetItemsProcessed(state.iterations() * kBurst);
    state.counters["x_tcp"] = Seconds(t0) / static_cast<double>(state.iterations()) / baseline;
}
BENCHMARK(BM_TethraMessages)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace {

// A link that takes every byte into memory.
class MemoryLink : public tethra::Link {
  public:
    std::vector<uint8_t> bytes;
    size_t used = 0;
    long Read(uint8_t *, size_t) override { return 0; }
    long WriteV(const struct iovec *iov, int count) override {
        size_t taken = 0;
        for (int i = 0; i < count; i++) {
            std::memcpy(bytes.data() + used, iov[i].iov_base, iov[i].iov_len);
            used += iov[i].iov_len;
            taken += iov[i].iov_len;
        }
        return static_cast<long>(taken);
    }
    void ShutdownWrite() override {}
    size_t Unsent() const override { return 0; }
};

} // namespace

static void BM_RelayTurns(benchmark::State &state) {
    const uint32_t senders = static_cast<uint32_t>(state.range(0));
    std::vector<tethra::FramePtr> frames;
    for (int i = 0; i < 1024; i++)
        frames.push_back(std::make_shared<tethra::Bytes>(kSize, static_cast<uint8_t>(i)));
    MemoryLink link;
    link.bytes.resize(frames.size() * kSize);
    state.counters["x_memcpy"] = BenchMedianRatio(
        state,
        [&] {
            tethra::OutQueue q;
            for (size_t i = 0; i < frames.size(); i++)
                q.Push(frames[i], 1 + static_cast<uint32_t>(i) % senders);
            link.used = 0;
            if (!q.Flush(link) || !q.Empty())
                abort();
        },
        [&] {
            link.used = 0;
            for (const tethra::FramePtr &f : frames) {
                std::memcpy(link.bytes.data() + link.used, f->data(), f->size());
                link.used += f->size();
            }
        });
}
BENCHMARK(BM_RelayTurns)->Arg(1)->Arg(6)->Arg(64)->Unit(benchmark::kMicrosecond);
