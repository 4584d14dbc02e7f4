// transfer_pace: how the host's saved-game transfer treats a slow seat. The host runs as a
// flow_peer process (the whole game, over TCP on this machine) on the kit's mission saved by
// the headless runner as its gamem009.sav; two seated users join through the network library
// from here and answer the transfer as a client does, each at a pace of its own: the honest
// one as a client on a slow link would (--honest MS: each answer MS after the message came,
// the client's own pauses of 2 s after the announcement and the size besides), the other
// (--hostile MS, or "silent") as late as it likes in the same way. Measured from the host's
// transfer screen on: when the game began on the host (the transfer's end), whether each
// seat heard every chunk and the end, and when and whether the host sent one away.
//
//   transfer_pace --flow-peer PATH --headless PATH --data DIR --dir SCRATCH
//                 [--mission M] [--honest MS] [--hostile MS|silent] [--timeout S]
//
// M is the kit's mission saved (90 by default: four players, a save of 1.2 MB); MS 500 and
// 550 by default. One line of results goes to the standard output; exit 0 when the host's
// game began, 2 when something failed on the way.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/TethraTestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t HEADER = 56;
// The transfer's messages: the host's, and the seats' answers.
enum : uint32_t { ANNOUNCED = 7, SIZE = 8, READY = 9, ACKNOWLEDGED = 10, CHUNK = 11, ALL_SENT = 13 };
constexpr uint32_t SLOT_REQUEST = 4;
constexpr int CLIENT_PAUSE_MS = 2000;
constexpr int SILENT = -1;

std::string Read(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void PutLong(std::vector<uint8_t> &b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++)
        b[at + i] = uint8_t(v >> (8 * i));
}

// A lobby package: the 56-byte header with its type and payload length, then the payload.
std::vector<uint8_t> Package(uint32_t type, const std::vector<uint8_t> &payload) {
    std::vector<uint8_t> b(HEADER + payload.size(), 0);
    PutLong(b, 0, type);
    PutLong(b, 9, uint32_t(payload.size()));
    std::copy(payload.begin(), payload.end(), b.begin() + HEADER);
    return b;
}

// A seated user that answers the host's transfer `delayMs` after each message came, and
// after the client's pause too where a client pauses; never when silent.
struct Seat {
    Seat(const char *n, uint8_t s, int delay) : name(n), seat(s), delayMs(delay) {}
    const char *name;
    uint8_t seat;
    int delayMs;
    int context = 0;
    uint32_t id = 0;
    std::map<uint32_t, Clock::time_point> due; // key: type << 16 | chunk index
    std::map<uint32_t, bool> answered;
    uint32_t chunksHeard = 0;
    bool heardEnd = false;
    double sentAwayAt = -1; // s after the transfer screen came up

    bool Join(int port) {
        context = tethra_context_create(TETHRA_BACKEND_TCP);
        tethra_context_select(context);
        id = TethraJoinGame(port, name) == 1 ? tethra_client_serverid_get(0) : 0;
        if (!id)
            return false;
        std::vector<uint8_t> request(8, 0);
        PutLong(request, 0, id);
        request[4] = seat;
        const std::vector<uint8_t> p = Package(SLOT_REQUEST, request);
        return tethra_client_send(0, TETHRA_TO_ALL, 1, p.data(), uint32_t(p.size())) >= 0;
    }
    void Step(Clock::time_point begin) {
        tethra_context_select(context);
        const Clock::time_point now = Clock::now();
        while (tethra_message *m = tethra_client_message_pull(0)) {
            if ((m->type == TETHRA_MSG_LOST || m->type == TETHRA_MSG_KICKED) && sentAwayAt < 0)
                sentAwayAt = std::chrono::duration<double>(now - begin).count();
            if (m->type == TETHRA_MSG_DATA && m->length >= HEADER) {
                const uint32_t type = uint32_t(m->data[0]) | uint32_t(m->data[1]) << 8 |
                                      uint32_t(m->data[2]) << 16 | uint32_t(m->data[3]) << 24;
                const uint32_t index = type == CHUNK && m->length >= HEADER + 2
                                           ? uint32_t(m->data[HEADER]) | uint32_t(m->data[HEADER + 1]) << 8
                                           : 0;
                const bool asked = type == ANNOUNCED || type == SIZE || type == CHUNK || type == ALL_SENT;
                if (asked && !due.count(type << 16 | index)) {
                    const int pause = type == ANNOUNCED || type == SIZE ? CLIENT_PAUSE_MS : 0;
                    due[type << 16 | index] = now + std::chrono::milliseconds(pause + delayMs);
                    chunksHeard += type == CHUNK;
                    heardEnd = heardEnd || type == ALL_SENT;
                }
            }
            tethra_message_dispose(m);
        }
        if (delayMs == SILENT || sentAwayAt >= 0)
            return;
        for (const auto &d : due) {
            if (answered[d.first] || d.second > now)
                continue;
            const std::vector<uint8_t> p = Package(d.first >> 16 == ANNOUNCED ? READY : ACKNOWLEDGED, {seat});
            tethra_client_send(0, TETHRA_TO_ALL, 1, p.data(), uint32_t(p.size()));
            answered[d.first] = true;
        }
    }
    void Leave() {
        tethra_context_select(context);
        tethra_client_destroy(0);
        tethra_context_select(0);
        tethra_context_destroy(context);
    }
};

int Delay(const std::string &v) { return v == "silent" ? SILENT : atoi(v.c_str()); }

} // namespace

int main(int argc, char **argv) {
    std::string flowPeer, headless, data, dir;
    int mission = 90, honestMs = 500, hostileMs = 550, timeout = 600;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--flow-peer")
            flowPeer = v;
        else if (a == "--headless")
            headless = v;
        else if (a == "--data")
            data = v;
        else if (a == "--dir")
            dir = v;
        else if (a == "--mission")
            mission = atoi(v.c_str());
        else if (a == "--honest")
            honestMs = Delay(v);
        else if (a == "--hostile")
            hostileMs = Delay(v);
        else if (a == "--timeout")
            timeout = atoi(v.c_str());
    }
    if (flowPeer.empty() || headless.empty() || data.empty() || dir.empty() || timeout <= 0) {
        fprintf(stderr, "usage: transfer_pace --flow-peer PATH --headless PATH --data DIR --dir SCRATCH "
                        "[--mission M] [--honest MS] [--hostile MS|silent] [--timeout S]\n");
        return 3;
    }
    mkdir(dir.c_str(), 0700);
    const std::string home = dir + "/hana", storage = home + "/.vrz/tarvolk-demo";
    for (const std::string &d : {home, home + "/.vrz", storage})
        mkdir(d.c_str(), 0700);
    const std::string save = storage + "/gamem009.sav";
    const std::string command = headless + " " + data + " --mission " + std::to_string(mission) +
                                " --ticks 2 --save-at 1 " + save + " > " + dir + "/headless.out 2>&1";
    if (system(command.c_str()) != 0) {
        fprintf(stderr, "no save: %s\n", command.c_str());
        return 2;
    }
    std::ifstream saved(save, std::ios::binary | std::ios::ate);
    const long long bytes = saved ? static_cast<long long>(saved.tellg()) : 0;

    const int port = TethraFreePort();
    const std::string out = dir + "/hana.out", err = out + ".err";
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    fflush(nullptr);
    const pid_t host = fork();
    if (host == 0) {
        dup2(fd, STDOUT_FILENO);
        dup2(errFd, STDERR_FILENO);
        setenv("TETHRA_PORT", std::to_string(port).c_str(), 1);
        std::vector<std::string> args = {flowPeer,    "--data",  data,        "--home",
                                         home,        "--name",  "hana",      "--host",
                                         "--players", "3",       "--map",     "59",
                                         "--ticks",   "1000000", "--timeout", std::to_string(timeout + 60)};
        std::vector<char *> argv2;
        for (std::string &a : args)
            argv2.push_back(&a[0]);
        argv2.push_back(nullptr);
        execv(flowPeer.c_str(), argv2.data());
        _exit(127);
    }
    close(fd);
    close(errFd);
    auto stop = [&] {
        kill(host, SIGKILL);
        waitpid(host, nullptr, 0);
    };
    auto waitFor = [&](const std::string &text, int seconds) {
        const auto until = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < until && Read(out).find(text) == std::string::npos)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return Read(out).find(text) != std::string::npos;
    };
    if (!waitFor("ready", 60)) {
        fprintf(stderr, "the host's lobby did not come\n");
        stop();
        return 2;
    }
    Seat honest("honest", 1, honestMs), hostile("hostile", 2, hostileMs);
    if (!honest.Join(port) || !hostile.Join(port)) {
        fprintf(stderr, "a seat could not join\n");
        stop();
        return 2;
    }
    // Until the transfer's screen comes, then until the host's game begins.
    Clock::time_point begin = Clock::now();
    const Clock::time_point until = begin + std::chrono::seconds(timeout);
    bool transfer = false, playing = false;
    Clock::time_point nextLook = begin;
    while (!playing && Clock::now() < until) {
        honest.Step(begin);
        hostile.Step(begin);
        if (Clock::now() >= nextLook) {
            const std::string text = Read(out);
            if (!transfer && text.find("mode 18") != std::string::npos) {
                transfer = true;
                begin = Clock::now();
            }
            playing = text.find("playing") != std::string::npos;
            nextLook = Clock::now() + std::chrono::milliseconds(20);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double took = std::chrono::duration<double>(Clock::now() - begin).count();
    // The kicks may reach a seat a moment after the host's game began.
    for (int i = 0; i < 100; i++) {
        honest.Step(begin);
        hostile.Step(begin);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::string removed = Read(err);
    const uint32_t chunks = uint32_t((bytes + 3999) / 4000);
    auto fate = [&](const Seat &s) {
        char line[200];
        const bool named = removed.find("seat " + std::to_string(s.seat + 1) +
                                        " kept the transfer waiting") != std::string::npos;
        if (s.sentAwayAt >= 0 || named)
            snprintf(line, sizeof line, "removed at %.1f s (heard %u chunks)", s.sentAwayAt, s.chunksHeard);
        else
            snprintf(line, sizeof line, "kept (heard %u of %u chunks%s)", s.chunksHeard, chunks,
                     s.heardEnd ? " and the end" : ", not the end");
        return std::string(line);
    };
    auto pace = [](int ms) { return ms == SILENT ? std::string("silent") : std::to_string(ms) + " ms"; };
    printf("mission %d, save %lld bytes: the transfer %s %.1f s; honest seat (%s) %s; hostile seat (%s) %s\n",
           mission, bytes, playing ? "took" : "had not ended after", took, pace(honestMs).c_str(),
           fate(honest).c_str(), pace(hostileMs).c_str(), fate(hostile).c_str());
    honest.Leave();
    hostile.Leave();
    stop();
    return playing ? 0 : 2;
}
