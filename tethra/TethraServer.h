// The server of one context: it accepts connections, checks their hello, keeps the users
// of the session and relays their messages.
//
// ReadLinks runs on the I/O thread with the context's read lock only: it reads what the
// connections have into their input buffers and touches nothing else. Every other member
// is used under the context's lock.
//
// Load. At every reader the session's own frames (the server's and the host's) go first; the
// other senders' relayed frames take turns behind them, fair in bytes, within a pace of
// kOthersPace for all of them together and only while the reader's link holds few bytes not
// yet sent (OutQueue). So whatever other users send a player, the host's next frame waits
// behind at most a frame of theirs begun and a few kilobytes: a message between users holds
// at most TETHRA_MAX_RELAYED bytes (a user other than the host who sends a longer one to
// anybody but the host is dropped). A relayed frame waits counted against its sender. A
// sender other than the host's own client is not read while kSenderShare of its frames wait
// at one reader (until they are below half of it again): it slows to the pace it may have.
// A user whose frames wait and who takes no byte of them for the keep-alive time does not
// read at all and is sent away. A sender held at a user who reads for the keep-alive time
// (with breaks shorter than a quarter of it: a reader takes what its socket has room for in
// gulps) floods it and is sent away, and what it has not begun to send is dropped. A reader
// whose queue holds kQueueFull of the session's own frames does not keep up with the session
// and is sent away; what other users queued for it, present or gone, never counts for that.
// What a user who left had queued still goes (its departure behind it), the gone together
// taking one sender's turns, up to kGoneKept of all the gone at one reader; beyond it, the
// newest leaver's is dropped. The host's own client hears all of it (while kQueueFull of it
// waits there, no new user is taken), and is never sent away for load. A user whose end goes
// while what it said last waits unread (a write to it fails) has nothing more queued or written
// to it, and leaves once that is read and its stream has ended, or kLingerMs after the failure
// (also while it is held and not read). No descriptor is polled for nothing: poll reports a
// dead socket whatever it is asked for, and the I/O thread would wake at once every round.
//
// New users from one address (but the host's own client and users back after a fail-over) go
// at the pace of kJoinEveryMs after a burst of the user limit and kJoinBurstExtra; a join
// beyond it is refused before anybody hears of it.
//
// Connections before their hello: at most kPendingMax (the oldest goes for a new one),
// a hello's size at most, and kHelloMs to say it. When no descriptor is free, a pending
// or closing connection is given up for the new one; when there is none, accepting waits
// a moment while the users in the session are served.
#pragma once
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tethra/TethraContext.h"

namespace tethra {

// Tests: while the server relays a message to everybody it calls this (when set) before
// the recipient at position `index` (in the order of user ids) gets it, and with `index`
// the number of recipients once all have; what went to the recipients before is written
// out first. A test may so stop a host's process exactly between two of them.
extern void (*RelayToAllHookForTests)(const uint8_t *message, uint32_t length, unsigned index);

// One sender's frames waiting at one reader, weighed after each round: whether the sender is
// held for it (not read), since when it has been held with breaks shorter than a quarter of
// the keep-alive time at most (a reader takes what its socket has room for in gulps), and when
// it was held last (0: never).
struct SenderShare {
    bool held = false;
    uint64_t since = 0, lastHeld = 0;
    // `bytes` of the sender's wait there at `now`: held from kSenderShare on, until they are
    // below half of it. True once it has been held so for the keep-alive time.
    bool Weigh(size_t bytes, uint64_t now, uint64_t keepAlive);
    // Nothing of the sender waits there at `now`: it is not held. False once it has not been
    // held within a quarter of the keep-alive time either, so that it may be forgotten.
    bool Idle(uint64_t now, uint64_t keepAlive);
};

class Server {
  public:
    Server(Context &owner, const char *game, const char *version);
    ~Server(); // drops every connection without a goodbye

    std::string game, version, session;
    int port = 3000;
    uint32_t protocol = 2;
    uint32_t maxUsers = 6;
    bool failover = false;
    bool closed = false;
    bool running = false;

    // Listens on `listenPort` (the caller has applied TETHRA_PORT).
    int Start(uint16_t listenPort);
    // Takes over the session the client was in after its host went away: same session,
    // same ids, the client's users held for their return, the client as host.
    void TakeOver(const Client &client, uint64_t now);
    void SetSession(const std::string &text);
    void SetClosed(bool on);
    // The mail lock held: the user is kicked (KICKED to it, LEFT to the others) in the I/O
    // thread's next round; an id that is no user by then is left alone. False when the id is
    // no user now.
    bool Kick(uint32_t id);
    // The mail lock held: once the user has left (kicked or on its own), no new user is taken
    // from its address until `ms` after the I/O thread's next round. A user that has left
    // lately (see AddressOf) is barred by the address it left from. False for any other id.
    bool Bar(uint32_t id, uint32_t ms);
    // The mail lock held: the address the user joined from, of a user of the session (`left`
    // false) or of one that left within kDepartedMs, among the last kDepartedMax that left
    // (`left` true). False for any other id.
    bool AddressOf(uint32_t id, std::string &address, bool &left) const;
    // Ends the session on purpose: CLOSING to everybody, written within a short wait.
    void CloseOrderly();
    // The mail lock held: the users by id, each with the data frames it sent to a single user
    // other than the host's own client since it joined (the host's game sees the others).
    std::map<uint32_t, uint32_t> Aimed() const;
    // The mail lock held.
    tethra_message *Pull();
    bool Waiting() const { return noticeCount > 0; }

    // The I/O thread.
    void AddPollFds(std::vector<pollfd> &fds, uint64_t now) const;
    void ReadLinks(); // the read lock only
    void Pump(uint64_t now);

  private:
    struct Conn {
        std::unique_ptr<Link> link;
        FrameBuffer in;
        OutQueue out;
        uint64_t deadline = 0;
        bool ended = false;   // the stream ended or failed (ReadLinks)
        bool fresh = false;   // accepted this round: not yet read
        bool closing = false; // refused or leaving: flush, shut, drain, then close
        bool shut = false;
        bool done = false;
    };
    struct User {
        uint32_t id = 0;
        std::string name, address;
        std::unique_ptr<Link> link; // null while held for a resume
        FrameBuffer in;
        OutQueue out;
        uint64_t heldUntil = 0;
        bool ended = false;   // the stream ended or failed (ReadLinks)
        bool paused = false;  // not read: it is held at a reader for its share
        bool flooded = false; // sent away for flooding a reader: its frames are dropped
        // Its end is gone: nothing more is queued for it, and what it sent is still read (but
        // while it is held), for kLingerMs at most from then.
        bool writeFailed = false;
        uint64_t writeFailedAt = 0;
        uint64_t lastProgress = 0; // a byte of its queue was written (or it was empty)
        uint64_t barUntil = 0;     // its address is barred until then once it has left
        // The senders whose frames wait in this user's queue, or that it held lately.
        std::map<uint32_t, SenderShare> shares;
        enum { STAY, GONE, BYE, KICK, DROP } leave = STAY;
    };

    Context &ctx;
    std::unique_ptr<Listener> listener;
    uint64_t acceptPausedUntil = 0;
    uint64_t sessionId = 0;
    uint32_t hostId = 0;
    uint32_t nextId = kFirstUserId;
    std::map<uint32_t, std::unique_ptr<User>> users;
    std::vector<std::unique_ptr<Conn>> conns; // before their hello, or closing
    Mailbox<tethra_message *> notices;        // pushed by the I/O thread, taken by the game
    // The game's orders about a user: barred (bar > 0) and/or kicked.
    struct Order {
        uint32_t id = 0;
        uint32_t barMs = 0;
        bool kick = false;
        // Where the user joined from, as the game's call found it: the user may leave before
        // the I/O thread takes the order, and is barred all the same.
        std::string address;
    };
    Mailbox<Order> orders; // pushed by the game, taken by the I/O thread
    std::atomic<size_t> noticeCount{0};
    // The ids of `users` with their aimed frames, for the game's calls, which do not take the
    // state lock: changed by the I/O thread, read by the game, each under this lock alone for
    // a moment.
    mutable std::mutex membersLock;
    std::map<uint32_t, uint32_t> members;
    // Under membersLock too: the address of each of `members`, and the users that left lately
    // with the address they left from and when (ms of NowMs), oldest first, at most
    // kDepartedMax: the game's bar of a user, or its question about him, may come a moment
    // after he left.
    std::map<uint32_t, std::string> addresses;
    struct Departure {
        uint32_t id;
        std::string address;
        uint64_t at;
    };
    std::deque<Departure> departed;
    // Addresses from which no new user is taken until then (ms of NowMs), at most kBarredMax.
    std::map<std::string, uint64_t> barred;
    // When the allowance of new users of each address that used some lately is whole again (ms
    // of NowMs), at most kJoinPaceMax.
    std::map<std::string, uint64_t> joinPace;

    // The mail lock held: an order for the I/O thread's next round; false for a non-user (a
    // bar also takes a user that left lately).
    bool Post(uint32_t id, uint32_t barMs, bool kick);
    // A user joins (from `address`) or leaves; one who leaves is remembered a while.
    void SetMember(uint32_t id, bool member, const std::string &address = std::string());
    void BarAddress(const std::string &address, uint64_t until, uint64_t now);
    bool IsBarred(const std::string &address, uint64_t now) const;
    // One new user from `address` at `now`, if its allowance (the user limit and kJoinBurstExtra
    // at once, one each kJoinEveryMs) has one: taken, true.
    bool TakeJoin(const std::string &address, uint64_t now);

    void AcceptNew(uint64_t now);
    // Bytes of the frames of users who left that wait for the host's own client.
    size_t GoneAtHost() const;
    // Gives up the oldest connection before its hello (closing == false) or the oldest
    // closing one; false when there is none.
    bool DropOldest(bool closing);
    size_t CountConns(bool closing) const;
    // False: stop reading this connection (answered, or dropped).
    bool OnHello(Conn &c, const uint8_t *body, uint32_t len, uint64_t now);
    bool OnUserFrame(User &u, const uint8_t *body, uint32_t len);
    void Refuse(Conn &c, uint32_t reason, uint64_t now);
    void Route(uint32_t from, uint32_t target, const uint8_t *p, uint32_t n);
    void Deliver(User &u, const FramePtr &f, uint32_t from);
    void Broadcast(const Bytes &frame, uint32_t except);
    Welcome MakeWelcome(uint32_t id) const;
    void RemoveLeavers(uint64_t now);
    // Queue states after a round: who does not read or keep up, who floods whom, who is sent
    // away, and which senders are not read next round.
    void WeighLoad(uint64_t now);
};

} // namespace tethra
