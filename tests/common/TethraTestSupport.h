// Helpers for tests of the network library: a free TCP port, and waiting for messages of
// one context with a deadline, so no network test can hang.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tethra/tethra.h"

struct TethraMsg {
    int type;
    uint32_t user;
    std::string data;
};

// A port that nothing listens on now, outside the range the system hands to outgoing
// connections, so a client of a parallel test does not take it meanwhile. The port is also
// reserved for as long as this process lives (a unix socket of its number in the abstract
// namespace, which goes with the process), so that two tests running side by side never
// both pick it while neither listens yet: a host program may take seconds to bind it.
inline int TethraFreePort() {
    static unsigned seed = static_cast<unsigned>(getpid()) * 2654435761u ^
                           static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 200; attempt++) {
        const int port = 20000 + static_cast<int>(rand_r(&seed) % 12000);
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa = {};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_ANY);
        sa.sin_port = htons(static_cast<uint16_t>(port));
        const bool free = bind(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) == 0;
        close(fd);
        if (!free)
            continue;
        const int mark = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un un = {};
        un.sun_family = AF_UNIX;
        const std::string name = "tarvolk-test-port-" + std::to_string(port);
        memcpy(un.sun_path + 1, name.data(), name.size()); // sun_path[0] == 0: abstract
        const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        if (mark >= 0 && bind(mark, reinterpret_cast<sockaddr *>(&un), length) == 0)
            return port; // `mark` stays open: the reservation
        if (mark >= 0)
            close(mark);
    }
    return 0;
}

// Pulls the selected context's client messages until `count` of kind `type` arrived or
// the time is up; returns every message pulled meanwhile.
inline std::vector<TethraMsg> TethraCollect(int type, size_t count, int timeoutMs) {
    std::vector<TethraMsg> got;
    size_t seen = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (seen < count && std::chrono::steady_clock::now() < until) {
        tethra_message *m = tethra_client_message_pull(0);
        if (!m) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        got.push_back({m->type, m->user, std::string(reinterpret_cast<char *>(m->data), m->length)});
        if (m->type == type)
            seen++;
        tethra_message_dispose(m);
    }
    return got;
}

// The selected context's client starts anew as this game's player `name` at the host on
// `port` over the game's protocol, a client it had going first: the start's result (1: in the
// session, the user's id at tethra_client_serverid_get).
inline int TethraJoinGame(int port, const char *name) {
    tethra_client_destroy(0);
    tethra_client_init("Tarvolk", "Linux 1.0");
    tethra_client_port_set(0, port);
    tethra_client_protocol_set(0, 2);
    tethra_client_name_set(0, name);
    return tethra_client_start(0, 4);
}

inline size_t TethraCount(const std::vector<TethraMsg> &msgs, int type) {
    size_t n = 0;
    for (const TethraMsg &m : msgs)
        n += m.type == type;
    return n;
}
