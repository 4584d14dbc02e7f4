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
#include <vector>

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
    // Bytes written and not yet sent on their way (TCP: in the socket and not yet on the
    // wire; loopback: not yet read by the far end).
    virtual size_t Unsent() const = 0;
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

// Whole frames waiting to be written on one link, the first possibly begun, in lanes. Lane 0
// holds what the session itself sends (the server's own frames and the host's): it is
// written before everything else, so that nothing another user sends waits between a
// reader and the host. Every other lane holds one sender's relayed frames (its tag). They
// are written only while the link holds fewer than kOthersAhead bytes not yet sent, and,
// where the queue is paced, within a budget of bytes a second for all of them together:
// whatever the others send, the host's next frame waits behind at most a frame begun and a
// few kilobytes of theirs. Each lane keeps its order.
//
// The other lanes take turns fair in bytes: of the frames at their lanes' fronts the one that
// would end first if every lane with frames sent at the same rate goes next (each lane counts
// the bytes it sent from where it stood, or from kLineAhead short of where the others stand
// when it has a frame again and they have gone further). So a lane waits for about a frame
// of every other lane and the frame begun at most, a line said now and then for the frame
// begun only, and a sender that comes new, or comes back after a while, has saved up no more
// than a line. What the senders that left still have here takes those turns together, as one
// sender, the earliest leaver's first: however many come and go, they never outrank the
// senders who stay.
class OutQueue {
  public:
    // Bytes of other users' frames the link may hold not yet sent before another of theirs
    // goes.
    static const size_t kOthersAhead = 8u << 10;
    // Bytes a lane that had nothing waiting starts ahead of where the others stand: a line of
    // the game's chat (at most a few hundred bytes) goes before the frames due as soon as it.
    static const size_t kLineAhead = 512;

    void Push(FramePtr frame, uint32_t tag = 0);
    void PushFront(FramePtr frame); // lane 0, first; only while nothing is begun
    // Behind the frames of `tag` waiting here (a notice of that sender that must not overtake
    // them), or in lane 0 when there are none.
    void PushBehind(FramePtr frame, uint32_t tag);
    // The sender of `tag` has left: what it has here takes the gone senders' turns from now on.
    void SetGone(uint32_t tag);
    // Other senders' frames go at most `bytesPerSecond` together, in bursts of at most
    // `burst` bytes; 0: as fast as the link takes them.
    void SetPace(size_t bytesPerSecond, size_t burst);
    // Writes what the link takes at `now` (ms of NowMs, for the pace); false when the link
    // failed. *written (when not null) receives the bytes written now; *stuck is set when the
    // link took none of what could go.
    bool Flush(Link &link, uint64_t now = 0, size_t *written = nullptr, bool *stuck = nullptr);
    // Whether Flush would write a frame to `link` at `now`: one begun, one of lane 0, or
    // another's within the pace while the link holds few bytes not yet sent. The caller waits
    // for the link to take more only then, and else for a while: a link that holds enough
    // unsent bytes may well poll writable.
    bool Ready(const Link &link, uint64_t now) const;
    // A link was lost: a begun frame cannot be finished on another one.
    void DropBegun();
    // Keeps only a begun frame, so that a frame pushed next follows whole bytes.
    void KeepBegunOnly();
    void Clear();
    bool Empty() const { return bytes == 0 && !begun; }
    // Unwritten bytes in all.
    size_t Bytes() const { return bytes; }
    // Unwritten bytes of lane 0, a begun frame of it included: what the session itself owes
    // the reader.
    size_t FirstBytes() const;
    // The bytes of whole frames waiting by tag, for every tag other than 0 with frames
    // waiting (a begun frame is no longer its lane's).
    const std::map<uint32_t, size_t> &Tagged() const { return tagged; }
    // Drops the frames of the tag but a begun one.
    void DropTag(uint32_t tag);

  private:
    // The turns of the other lanes are counted in bytes: where each one's next frame starts,
    // and where the last frame that went ended (turnsAt).
    struct Lane {
        std::deque<FramePtr> frames;
        uint64_t start = 0; // its next frame's, while it is not gone
        bool gone = false;  // its sender left: it takes the gone senders' turns
    };
    // The key of the gone senders' turns among the others' (no sender's tag is 0).
    static constexpr uint32_t kGoneTurns = 0;
    std::map<uint32_t, Lane> lanes;    // by tag; lane 0 the session's
    std::map<uint32_t, size_t> tagged; // bytes of each other lane
    uint64_t turnsAt = 0;
    uint64_t goneStart = 0;         // the next frame's of the gone together
    std::deque<uint32_t> goneOrder; // the gone lanes with frames, earliest leaver first
    // Senders with no frame here that stood less than a line's length behind the others when
    // their last went: where they stood, so that one who sends a frame each time his last has
    // gone saves nothing up.
    std::map<uint32_t, uint64_t> ahead;
    FramePtr begun; // written in part, finished first
    uint32_t begunTag = 0;
    size_t offset = 0; // bytes of `begun` already written
    size_t bytes = 0;  // unwritten bytes in all
    size_t others = 0; // of them, those of the other lanes (a begun frame aside)
    size_t pace = 0, burst = 0;
    double allowance = 0; // bytes the others may still send now (paced)
    uint64_t filled = 0;  // when the allowance was last topped up
    bool Others() const { return !tagged.empty(); }
    void TopUp(uint64_t now);
    void PopFront(uint32_t tag);
    // Where a turn that has a frame again starts: where it stood, but no earlier than where
    // the others stand, less kLineAhead.
    uint64_t StartOfTurns(uint64_t stood) const;
    // One turn while the others' next frames are picked: where its next frame starts and ends
    // (UINT64_MAX: it has none left), and which frame that is (for the gone, in which lane).
    struct Turn {
        uint32_t key, tag;
        uint64_t start, end;
        const std::deque<FramePtr> *frames;
        size_t index, lane; // in `frames`; the lane's place in goneOrder
    };
    std::vector<Turn> turns; // kept between flushes for their room
    void Aim(Turn &t);       // finds the turn's next frame
    // The other lanes' frames in the order of their turns, as many as `room` and the pace
    // allow (at most `most`): their tags into `tags`, their bytes into `iov`. The count.
    int PickOthers(size_t room, double allowed, struct iovec *iov, uint32_t *tags, int most);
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
