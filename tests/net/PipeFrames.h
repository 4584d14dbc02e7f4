// Frames over the pipes between a network test and its peer processes: u32 length (host
// order, both ends are this machine), then the bytes. A read takes exactly one frame, so
// frames sent one after the other are read one by one, and it has a deadline, so a peer that
// hangs fails the test instead of stopping it.
#pragma once
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "framework/QorTypes.h"

inline bool PipeWriteFrame(int fd, const std::string &body) {
    const u32 n = static_cast<u32>(body.size());
    std::string frame(reinterpret_cast<const char *>(&n), 4);
    frame += body;
    size_t done = 0;
    while (done < frame.size()) {
        const ssize_t w = write(fd, frame.data() + done, frame.size() - done);
        if (w <= 0)
            return false;
        done += static_cast<size_t>(w);
    }
    return true;
}

// One frame into `body`, or false when the time is up or the other end is gone.
inline bool PipeReadFrame(int fd, std::string &body, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string buf;
    size_t need = 4;
    for (;;) {
        if (buf.size() == need) {
            if (need > 4 || buf.size() < 4)
                break;
            u32 n;
            memcpy(&n, buf.data(), 4);
            need = 4 + static_cast<size_t>(n);
            if (n == 0)
                break;
            continue;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
                .count();
        if (left <= 0)
            return false;
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0)
            continue;
        char chunk[65536];
        const size_t want = need - buf.size() < sizeof chunk ? need - buf.size() : sizeof chunk;
        const ssize_t r = read(fd, chunk, want);
        if (r <= 0)
            return false;
        buf.append(chunk, static_cast<size_t>(r));
    }
    body = buf.substr(4);
    return true;
}
