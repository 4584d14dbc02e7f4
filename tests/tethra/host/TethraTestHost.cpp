// A host as the game runs one, in a process of its own for the tests with hostile peers:
// the session's server and its own client, polled by a "game" step every millisecond that
// asks for messages, pulls them and sends a small turn to everybody every 20 ms, as the
// lock-step's host does. What a test needs to judge the host comes out on standard output
// when asked on standard input, one line each:
//   stats  ->  STATS step_us=<longest step> call_us=<longest single call> slowest=<its
//              name> preempted=<calls not counted> rss_kb=<peak
//              resident memory> cpu_ms=<CPU time of the process> own=<own id or 0>
//              users=<ids in the session> from=<id>:<data messages from it>,...
//   bulk ID BYTES  ->  the host sends user ID that many bytes at once, in messages of 64 KiB
//              ("bulk ..."), as it sends a saved game: nothing is answered
//   quit   ->  the process ends (status 0)
// A data message "ping N" is answered to its sender with "pong N".
//
// Arguments: --port P (the session's port), --keepalive-ms K (the library's keep-alive
// time), --spare-fds N (once the session is up, the descriptor limit is set to the
// descriptors open then plus N).
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tethra/TethraContext.h"
#include "tethra/tethra.h"

extern "C" {
// A small quarantine: the peak memory the tests judge is the library's, not freed blocks
// the address checker holds back.
__attribute__((visibility("default"), used)) const char *__asan_default_options() {
    return "quarantine_size_mb=1:detect_leaks=0";
}
}

namespace {

using Clock = std::chrono::steady_clock;

long PeakRssKb() {
    FILE *f = fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    while (fgets(line, sizeof line, f))
        if (strncmp(line, "VmHWM:", 6) == 0)
            kb = strtol(line + 6, nullptr, 10);
    fclose(f);
    return kb;
}

long CpuMs() {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000L +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000L;
}

int OpenDescriptors() {
    int n = 0;
    for (int fd = 0; fd < 4096; fd++)
        n += fcntl(fd, F_GETFD) != -1;
    return n;
}

struct Timing {
    long longestStep = 0, longestCall = 0;
    const char *slowest = "none";
    long preempted = 0; // calls the system interrupted: not counted
};

long InvoluntarySwitches() {
    rusage u;
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_nivcsw;
}

// Runs f, noting how long it took. A call during which the system took the processor from
// this thread measures the machine's load, not the library: it is not counted. Waiting for
// a lock (the library's fault) is a switch of the thread's own.
template <class F> auto Timed(Timing &t, const char *name, F f) -> decltype(f()) {
    const long switches = InvoluntarySwitches();
    const auto start = Clock::now();
    auto result = f();
    const long us = static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
    if (InvoluntarySwitches() != switches) {
        t.preempted++;
    } else if (us > t.longestCall) {
        t.longestCall = us;
        t.slowest = name;
    }
    return result;
}

std::vector<uint32_t> Users() {
    std::vector<uint32_t> ids;
    tethra_client_enumusers(
        0,
        [](int id, const char *, uint32_t, void *c) {
            static_cast<std::vector<uint32_t> *>(c)->push_back(static_cast<uint32_t>(id));
            return 1;
        },
        &ids);
    return ids;
}

} // namespace

int main(int argc, char **argv) {
    int port = 0, keepAlive = 0, spare = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--port"))
            port = atoi(argv[i + 1]);
        else if (!strcmp(argv[i], "--keepalive-ms"))
            keepAlive = atoi(argv[i + 1]);
        else if (!strcmp(argv[i], "--spare-fds"))
            spare = atoi(argv[i + 1]);
    }
    if (keepAlive > 0)
        tethra::SetKeepAliveMs(keepAlive);
    if (tethra_server_init("Tarvolk", "Linux 1.0") != 1 || tethra_server_port_set(0, port) != 1) {
        fprintf(stderr, "tethra_test_host: no server on port %d\n", port);
        return 2;
    }
    tethra_server_protocol_set(0, 2);
    tethra_server_maxusers_set(0, 6);
    tethra_server_session_set(0, "Hostile");
    tethra_server_failover_set(0, 1);
    if (tethra_server_start(0) != 1) {
        fprintf(stderr, "tethra_test_host: the server did not start on port %d\n", port);
        return 3;
    }
    tethra_client_init("Tarvolk", "Linux 1.0");
    tethra_client_port_set(0, port);
    tethra_client_protocol_set(0, 2);
    tethra_client_name_set(0, "Host");
    if (tethra_client_start(0, 4) != 1) {
        fprintf(stderr, "tethra_test_host: its own client did not join on port %d\n", port);
        return 4;
    }
    if (spare > 0) {
        rlimit r;
        getrlimit(RLIMIT_NOFILE, &r);
        r.rlim_cur = static_cast<rlim_t>(OpenDescriptors() + spare);
        setrlimit(RLIMIT_NOFILE, &r);
    }
    printf("UP %u\n", tethra_client_serverid_get(0));
    fflush(stdout);

    Timing timing;
    std::map<uint32_t, long> from;
    auto nextTurn = Clock::now();
    uint32_t turn = 0;
    std::string command;
    for (;;) {
        const auto stepStart = Clock::now();
        if (Timed(timing, "server_messages_waiting", [] { return tethra_server_messages_waiting(0); }))
            while (tethra_message *m =
                       Timed(timing, "server_message_pull", [] { return tethra_server_message_pull(0); }))
                tethra_message_dispose(m);
        if (Timed(timing, "client_messages_waiting", [] { return tethra_client_messages_waiting(0); }))
            while (tethra_message *m =
                       Timed(timing, "client_message_pull", [] { return tethra_client_message_pull(0); })) {
                if (m->type == TETHRA_MSG_DATA) {
                    from[m->user]++;
                    if (m->length > 5 && !memcmp(m->data, "ping ", 5)) {
                        std::string pong =
                            "pong " + std::string(reinterpret_cast<char *>(m->data) + 5, m->length - 5);
                        Timed(timing, "client_send", [&] {
                            return tethra_client_send(0, m->user, 1, pong.data(),
                                                      static_cast<uint32_t>(pong.size()));
                        });
                    }
                }
                tethra_message_dispose(m);
            }
        if (Clock::now() >= nextTurn) {
            const std::string text = "turn " + std::to_string(++turn);
            Timed(timing, "client_send", [&] {
                return tethra_client_send(0, TETHRA_TO_ALL, 1, text.data(),
                                          static_cast<uint32_t>(text.size()));
            });
            nextTurn += std::chrono::milliseconds(20);
        }
        const long stepUs = static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - stepStart).count());
        if (stepUs > timing.longestStep)
            timing.longestStep = stepUs;

        pollfd in = {0, POLLIN, 0};
        if (poll(&in, 1, 1) == 1) {
            char buf[256];
            const ssize_t r = read(0, buf, sizeof buf);
            if (r <= 0)
                return 0; // the test is gone
            command.append(buf, static_cast<size_t>(r));
        }
        size_t eol;
        while ((eol = command.find('\n')) != std::string::npos) {
            const std::string line = command.substr(0, eol);
            command.erase(0, eol + 1);
            if (line == "quit")
                return 0;
            unsigned long to = 0, bytes = 0;
            if (sscanf(line.c_str(), "bulk %lu %lu", &to, &bytes) == 2) {
                const std::string chunk = "bulk " + std::string(64 * 1024 - 5, 'b');
                for (unsigned long sent = 0; sent < bytes; sent += chunk.size())
                    tethra_client_send(0, static_cast<uint32_t>(to), 1, chunk.data(),
                                       static_cast<uint32_t>(std::min<size_t>(chunk.size(), bytes - sent)));
            }
            if (line == "stats") {
                std::string users, senders;
                for (uint32_t id : Users())
                    users += (users.empty() ? "" : ",") + std::to_string(id);
                for (const auto &e : from)
                    senders += (senders.empty() ? "" : ",") + std::to_string(e.first) + ":" +
                               std::to_string(e.second);
                printf("STATS step_us=%ld call_us=%ld slowest=%s preempted=%ld rss_kb=%ld cpu_ms=%ld own=%u "
                       "users=%s "
                       "from=%s\n",
                       timing.longestStep, timing.longestCall, timing.slowest, timing.preempted, PeakRssKb(),
                       CpuMs(), tethra_client_serverid_get(0), users.c_str(), senders.c_str());
                fflush(stdout);
            }
        }
    }
}
