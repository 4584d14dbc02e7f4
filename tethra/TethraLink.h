// Byte pipes between two ends, over TCP or inside the process (the loopback back-end), and
// the queue of whole frames waiting to go out on one.
//
// The loopback pipe behaves like a TCP connection: bounded buffers in each direction, a
// closed end reads as the end of the stream once its bytes are read, writing to a gone end
// fails. Each end wakes the I/O thread of the other end's context when it writes or frees
// room, since a loopback end has no descriptor to poll.
#pragma once
#include <sys/uio.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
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
    std::string peer; // numeric address of the far end; on the loopback the far end's name
};

class Listener {
  public:
    virtual ~Listener() = default;
    virtual int Fd() const { return -1; }
    // The next connection, or null: *error 0 when nobody waits, else the system's reason
    // (EMFILE and its kin: no descriptor is free for it).
    virtual std::unique_ptr<Link> Accept(int *error) = 0;
};
// The reasons an accept fails for want of room rather than for the connection itself.
bool IsOutOfDescriptors(int error);

// Listens on port for the context woken by `waker`; null and *error set on failure.
std::unique_ptr<Listener> Listen(int backend, uint16_t port, const std::shared_ptr<Waker> &waker, int *error);
// Connects to a listener; host "" is this machine. `local` is the address connected from:
// over TCP a numeric IPv4 address bound first ("" any), on the loopback what the listener's
// side reads as `peer`. Waits at most timeoutMs for TCP.
std::unique_ptr<Link> Connect(int backend, const std::string &host, uint16_t port,
                              const std::shared_ptr<Waker> &waker, int timeoutMs, int *error,
                              const std::string &local = std::string());
bool IsLocalAddress(const std::string &address);

// Whole frames waiting to be written on one link, the first possibly begun. A frame may
// carry a tag (the server tags a relayed frame with its sender); the queue counts the bytes
// of each tag's frames until they are written whole.
class OutQueue {
  public:
    void Push(FramePtr frame, uint32_t tag = 0);
    void PushFront(FramePtr frame); // only while nothing is begun
    // Writes what the link takes; false when the link failed. *written (when not null)
    // receives the bytes written now.
    bool Flush(Link &link, size_t *written = nullptr);
    // A link was lost: a begun frame cannot be finished on another one.
    void DropBegun();
    // Keeps only a begun frame, so that a frame pushed next follows whole bytes.
    void KeepBegunOnly();
    void Clear();
    bool Empty() const { return frames.empty(); }
    size_t Bytes() const { return bytes; }
    // The bytes waiting by tag, for every tag other than 0 with bytes waiting.
    const std::map<uint32_t, size_t> &Tagged() const { return tagged; }
    // Drops the frames of the tag but a begun one.
    void DropTag(uint32_t tag);

  private:
    struct Entry {
        FramePtr frame;
        uint32_t tag;
    };
    std::deque<Entry> frames;
    std::map<uint32_t, size_t> tagged; // bytes of whole frames not yet written, by tag
    size_t offset = 0;                 // bytes of frames.front() already written
    size_t bytes = 0;                  // unwritten bytes
    void PopFront();
    void PopBack();
};

// A queue between the I/O thread and the game's calls that neither side waits on: one
// pusher at a time and one taker at a time (each side serialised by its own lock, never
// the other's), linked through a dummy node the taker owns.
template <class T> class Mailbox {
  public:
    Mailbox() : head(new Node), tail(head) {}
    ~Mailbox() {
        while (head) {
            Node *next = head->next.load();
            delete head;
            head = next;
        }
    }
    Mailbox(const Mailbox &) = delete;
    Mailbox &operator=(const Mailbox &) = delete;
    void Push(T value) {
        Node *n = new Node;
        n->value = std::move(value);
        tail->next.store(n, std::memory_order_release);
        tail = n;
    }
    bool Take(T &value) {
        Node *next = head->next.load(std::memory_order_acquire);
        if (!next)
            return false;
        value = std::move(next->value);
        delete head;
        head = next;
        return true;
    }

  private:
    struct Node {
        T value{};
        std::atomic<Node *> next{nullptr};
    };
    Node *head; // the taker's
    Node *tail; // the pusher's
};

} // namespace tethra

namespace tethra {

// Reading and taking frames are two steps: the I/O thread reads sockets without the lock
// the game's calls wait on, and takes the frames under it.
//
// Reads what `link` has into `in`, at most `budget` bytes in reads of at most `chunk`.
// false when the stream ended or failed (what came before stays in `in`).
inline bool ReadSome(Link &link, FrameBuffer &in, size_t budget, size_t chunk) {
    while (budget > 0) {
        const size_t n = chunk < budget ? chunk : budget;
        const long r = link.Read(in.Space(n), n);
        if (r == 0)
            return true;
        if (r < 0)
            return false;
        in.Filled(static_cast<size_t>(r));
        budget -= static_cast<size_t>(r);
    }
    return true;
}

// Hands each whole frame of `in` to `frame(body, len)` until it returns false. 1: the
// handler stopped; 0: no whole frame is left; -2: a frame length out of bounds.
template <class F> int TakeFrames(FrameBuffer &in, uint32_t maxBody, F frame) {
    const uint8_t *body;
    uint32_t len;
    int got;
    while ((got = in.Next(body, len, maxBody)) == 1)
        if (!frame(body, len))
            return 1;
    return got < 0 ? -2 : 0;
}

} // namespace tethra
