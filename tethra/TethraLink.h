// Byte pipes between two ends, over TCP or inside the process (the loopback back-end), and
// the queue of whole frames waiting to go out on one.
//
// The loopback pipe behaves like a TCP connection: bounded buffers in each direction, a
// closed end reads as the end of the stream once its bytes are read, writing to a gone end
// fails. Each end wakes the I/O thread of the other end's context when it writes or frees
// room, since a loopback end has no descriptor to poll.
#pragma once
#include <sys/uio.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "tethra/TethraWire.h"

namespace tethra {

// A self-pipe that interrupts a context's poll.
class Waker {
  public:
    Waker();
    ~Waker();
    Waker(const Waker &) = delete;
    Waker &operator=(const Waker &) = delete;
    void Wake();
    void Drain();
    int Fd() const { return fds[0]; }

  private:
    int fds[2];
};

class Link {
  public:
    virtual ~Link() = default;
    virtual int Fd() const { return -1; } // -1: not pollable (loopback)
    // > 0 bytes read, 0 nothing now, -1 the stream ended or failed.
    virtual long Read(uint8_t *p, size_t n) = 0;
    // >= 0 bytes taken, -1 failed.
    virtual long WriteV(const struct iovec *iov, int count) = 0;
    virtual void ShutdownWrite() = 0;
    std::string peer; // numeric address of the far end, "" on loopback
};

class Listener {
  public:
    virtual ~Listener() = default;
    virtual int Fd() const { return -1; }
    virtual std::unique_ptr<Link> Accept() = 0; // null when nobody waits
};

// Listens on port for the context woken by `waker`; null and *error set on failure.
std::unique_ptr<Listener> Listen(int backend, uint16_t port, const std::shared_ptr<Waker> &waker, int *error);
// Connects to a listener; host "" is this machine. Waits at most timeoutMs for TCP.
std::unique_ptr<Link> Connect(int backend, const std::string &host, uint16_t port,
                              const std::shared_ptr<Waker> &waker, int timeoutMs, int *error);
bool IsLocalAddress(const std::string &address);

// Whole frames waiting to be written on one link, the first possibly begun.
class OutQueue {
  public:
    void Push(FramePtr frame);
    void PushFront(FramePtr frame); // only while nothing is begun
    // Writes what the link takes; false when the link failed.
    bool Flush(Link &link);
    // A link was lost: a begun frame cannot be finished on another one.
    void DropBegun();
    // Keeps only a begun frame, so that a frame pushed next follows whole bytes.
    void KeepBegunOnly();
    void Clear();
    bool Empty() const { return frames.empty(); }
    size_t Bytes() const { return bytes; }

  private:
    std::deque<FramePtr> frames;
    size_t offset = 0; // bytes of frames.front() already written
    size_t bytes = 0;  // unwritten bytes
};

} // namespace tethra

namespace tethra {

// Reads what `link` has (at most `budget` bytes) and hands each whole frame to
// `frame(body, len)` until it returns false. 1: the handler stopped; 0: all taken for now;
// -1: the stream ended or failed (frames before the end were handed over); -2: a frame
// length out of bounds.
template <class F> int ReadFrames(Link &link, FrameBuffer &in, size_t budget, F frame) {
    for (;;) {
        const uint8_t *body;
        uint32_t len;
        int got;
        while ((got = in.Next(body, len)) == 1)
            if (!frame(body, len))
                return 1;
        if (got < 0)
            return -2;
        if (budget == 0)
            return 0;
        const size_t chunk = 64 * 1024;
        const long r = link.Read(in.Space(chunk), chunk);
        if (r == 0)
            return 0;
        if (r < 0) {
            while ((got = in.Next(body, len)) == 1)
                if (!frame(body, len))
                    return 1;
            return got < 0 ? -2 : -1;
        }
        in.Filled(static_cast<size_t>(r));
        budget = static_cast<size_t>(r) >= budget ? 0 : budget - static_cast<size_t>(r);
    }
}

} // namespace tethra
