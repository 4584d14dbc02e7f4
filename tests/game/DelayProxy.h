// A TCP proxy on this machine between a player and the host's session, standing for the
// player's link: every byte is held `delayMs` on its way, in each direction, so the
// player's round trip is twice that; with `bytesPerSecond` each direction also carries at
// most that many bytes a second, and the proxy takes from a side only a little more than the
// link holds, so a sender feels the link's pace as TCP makes him feel it. What it carries to
// the player is also counted by whom it came from, read from the library's frames (a length,
// the kind, and for a relayed message the sender's user id): a test can tell the host's bytes
// from those of other users and from the server's own.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/QorTypes.h"

class DelayProxy {
  public:
    using Clock = std::chrono::steady_clock;
    DelayProxy(int target, u32 delayMs, u32 bytesPerSecond = 0)
        : target(target), delay(delayMs), rate(bytesPerSecond) {
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa = {};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof sa;
        if (listener >= 0 && bind(listener, reinterpret_cast<sockaddr *>(&sa), n) == 0 &&
            listen(listener, 4) == 0 && getsockname(listener, reinterpret_cast<sockaddr *>(&sa), &n) == 0)
            port = ntohs(sa.sin_port);
        worker = std::thread([this] { Run(); });
    }
    ~DelayProxy() {
        stop = true;
        worker.join();
        if (listener >= 0)
            close(listener);
    }
    DelayProxy(const DelayProxy &) = delete;
    DelayProxy &operator=(const DelayProxy &) = delete;
    int port = 0;
    // The bytes carried to the player and to the host so far.
    std::atomic<u64> toPlayer{0}, toHost{0};
    // The bytes carried to the player so far, by the user whose message they relayed (the
    // frames' own bytes included), the server's own frames under 0.
    std::map<u32, u64> ToPlayerBySender() const {
        std::lock_guard<std::mutex> g(countLock);
        return bySender;
    }

  private:
    // One direction of a connection: what was read from `from` and when it may go to `to`,
    // the bytes of the first piece already sent, and (throttled) the bytes it may send now.
    struct Way {
        Way(int from, int to, bool toPlayer) : from(from), to(to), toPlayer(toPlayer) {}
        int from, to;
        bool toPlayer;
        bool open = true, shut = false;
        std::deque<std::pair<Clock::time_point, std::vector<u8>>> held;
        size_t heldBytes = 0, sentOfFront = 0;
        double allowance = 0;
        Clock::time_point filled = Clock::now();
        // Where the frames carried to the player stand: the current frame's first bytes (its
        // length, kind and a relayed message's sender), its bytes still to come once those
        // are known, and its bytes carried before they were.
        u8 head[9] = {};
        size_t headHave = 0, headNeed = 4, uncounted = 0;
        u64 left = 0;
        u32 sender = 0;
    };
    // A frame's body: a u32 length, then the kind and for a relayed message the sender.
    static constexpr u8 FRAME_RELAY = 20;
    mutable std::mutex countLock;
    std::map<u32, u64> bySender;
    const int target;
    const u32 delay, rate;
    int listener = -1;
    std::atomic<bool> stop{false};
    std::thread worker;

    // Throttled, the proxy holds what the link carries in its delay and a little more.
    size_t HeldLimit() const { return rate ? size_t(rate) * (delay + 100) / 1000 + 4096 : SIZE_MAX; }
    // The bytes a throttled way may send at once: a tenth of a second's.
    double Burst() const { return std::max(1460.0, rate / 10.0); }

    void Run() {
        std::vector<Way> ways;
        std::vector<int> sockets;
        while (!stop) {
            std::vector<pollfd> fds = {{listener, POLLIN, 0}};
            for (const Way &w : ways)
                if (w.open && w.heldBytes < HeldLimit())
                    fds.push_back({w.from, POLLIN, 0});
            poll(fds.data(), fds.size(), 2);
            if (fds[0].revents & POLLIN)
                Accept(ways, sockets);
            const auto now = Clock::now();
            for (Way &w : ways) {
                if (w.open && w.heldBytes < HeldLimit()) {
                    u8 buffer[65536];
                    const size_t room = std::min(sizeof buffer, HeldLimit() - w.heldBytes);
                    const ssize_t n = recv(w.from, buffer, room, MSG_DONTWAIT);
                    if (n > 0) {
                        w.held.emplace_back(now + std::chrono::milliseconds(delay),
                                            std::vector<u8>(buffer, buffer + n));
                        w.heldBytes += size_t(n);
                    } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                        w.open = false;
                    }
                }
                Send(w, now);
                if (!w.open && w.held.empty() && !w.shut) {
                    shutdown(w.to, SHUT_WR);
                    w.shut = true;
                }
            }
        }
        for (int s : sockets)
            close(s);
    }
    // What is due goes on, within the allowance when throttled.
    void Send(Way &w, Clock::time_point now) {
        if (rate) {
            w.allowance =
                std::min(Burst(), w.allowance + rate * std::chrono::duration<double>(now - w.filled).count());
            w.filled = now;
        }
        while (!w.held.empty() && w.held.front().first <= now) {
            const std::vector<u8> &bytes = w.held.front().second;
            size_t n = bytes.size() - w.sentOfFront;
            if (rate)
                n = std::min(n, size_t(std::max(0.0, w.allowance)));
            if (n == 0)
                return;
            // Unthrottled, a send waits for the player as the proxy always has; throttled, the
            // proxy goes on with the other ways and tries again.
            const ssize_t sent =
                send(w.to, bytes.data() + w.sentOfFront, n, MSG_NOSIGNAL | (rate ? MSG_DONTWAIT : 0));
            if (sent <= 0) {
                if (!rate)
                    w.sentOfFront = bytes.size();
                else if (errno == EAGAIN || errno == EWOULDBLOCK)
                    return;
                else
                    w.sentOfFront = bytes.size(); // the far end is gone: drop it
            } else {
                if (w.toPlayer)
                    Count(w, bytes.data() + w.sentOfFront, size_t(sent));
                w.sentOfFront += size_t(sent);
                (w.toPlayer ? toPlayer : toHost) += u64(sent);
                if (rate)
                    w.allowance -= double(sent);
            }
            if (w.sentOfFront < bytes.size()) {
                if (!rate)
                    continue;
                return;
            }
            w.heldBytes -= bytes.size();
            w.sentOfFront = 0;
            w.held.pop_front();
        }
    }
    // The bytes carried to the player go to the sender of the frame they belong to.
    void Count(Way &w, const u8 *p, size_t n) {
        std::lock_guard<std::mutex> g(countLock);
        while (n > 0) {
            if (w.headHave == 0 && w.left > 0) {
                const size_t k = size_t(std::min<u64>(w.left, n));
                bySender[w.sender] += k;
                w.left -= k;
                p += k;
                n -= k;
                continue;
            }
            // In a frame's first bytes: its length (4), then up to 5 of its body.
            w.head[w.headHave++] = *p++;
            n--;
            w.uncounted++;
            if (w.headHave == 4) {
                const u32 body =
                    u32(w.head[0]) | u32(w.head[1]) << 8 | u32(w.head[2]) << 16 | u32(w.head[3]) << 24;
                w.headNeed = 4 + std::min<size_t>(body, 5);
                w.left = body; // the body's bytes, those of the head among them
            }
            if (w.headHave < w.headNeed)
                continue;
            w.sender = w.headNeed == 9 && w.head[4] == FRAME_RELAY
                         ? u32(w.head[5]) | u32(w.head[6]) << 8 | u32(w.head[7]) << 16 | u32(w.head[8]) << 24
                         : 0;
            bySender[w.sender] += w.uncounted;
            w.left -= w.headNeed - 4;
            w.headHave = w.uncounted = 0;
            w.headNeed = 4;
        }
    }
    // A player comes: his connection and one to the host, a way each direction. Throttled,
    // the proxy's sockets keep small buffers, so that the kernel does not hold what the link
    // would not.
    void Accept(std::vector<Way> &ways, std::vector<int> &sockets) {
        const int player = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (player < 0)
            return;
        const int host = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (rate && host >= 0) {
            const int buffer = int(std::max<u32>(rate / 4, 8192));
            for (int s : {player, host}) {
                setsockopt(s, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
                setsockopt(s, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
            }
        }
        sockaddr_in sa = {};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sa.sin_port = htons(static_cast<uint16_t>(target));
        if (host < 0 || connect(host, reinterpret_cast<sockaddr *>(&sa), sizeof sa) != 0) {
            close(player);
            if (host >= 0)
                close(host);
            return;
        }
        sockets.push_back(player);
        sockets.push_back(host);
        ways.emplace_back(player, host, false);
        ways.emplace_back(host, player, true);
    }
};
