// One context: the default server and the default client of one "process", the locks that
// guard them and the I/O thread that moves their bytes. The thread runs while the context
// has a client or a server.
//
// Three locks, taken in this order when more than one is needed:
// - `readLock` is held by the I/O thread for the whole of one round, while it reads
//   sockets into the connections' input buffers without the others, and by every call
//   that makes, starts, stops or destroys a client, a server or a connection, so nothing
//   the thread reads from goes away under it;
// - `lock` guards the state (connections, users, session, flags); it is held for bounded
//   work in memory only, never across a read of a socket or a wait for the network;
// - `mailLock` is the game's side of the mail (received messages and server notices it
//   takes, messages it hands over to be sent): it keeps two callers from taking or handing
//   over at once, and keeps the client and the server in place while they do. The I/O
//   thread never takes it for the mail (the mailboxes need no common lock), so the
//   game's pulls and sends never wait for the thread's work, nor for a thread the system
//   stopped while it held `lock`.
#pragma once
#include <poll.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tethra/TethraLink.h"

namespace tethra {

class Client;
class Server;

// Limits and waits, in bytes and milliseconds.
const size_t kReadBudget = 256u << 10;    // per link and I/O round
const size_t kReadChunk = 64u << 10;      // one read of a user's link
const size_t kHelloReadBudget = 2u << 10; // per connection before its hello and round
// Frames waiting at the server for one reader. From kSenderShare of one sender's on, that
// sender is not read until they are below half of it again (the host's own client is never
// held). Honest traffic keeps a few kilobytes of a sender's at a reader. A reader whose
// queue holds kQueueFull of the session's own frames (the server's and the host's) does not
// keep up with the session; what other users queued for him counts for nothing there. While
// the host's own client has kQueueFull of what users who left sent it waiting, nobody new
// is taken.
const size_t kSenderShare = 256u << 10;
const size_t kQueueFull = 4u << 20;
// What other users send a reader (but the host's own client) goes at most kOthersPace bytes
// a second together, kOthersBurst at once: a few of the game's chat lines, and a small part
// of the slowest link a player plays on, so that it never builds a queue in his link ahead
// of the host's frames. Of users who left, at most kGoneKept still waits for one reader but
// the host's own client.
const size_t kOthersPace = 8u << 10;
const size_t kOthersBurst = 8u << 10;
const size_t kGoneKept = 64u << 10;
const size_t kClientOutBytes = 8u << 20; // a client's frames waiting to go out
const size_t kInboxBytes = 8u << 20;     // received and not yet pulled: reading pauses
const size_t kInboxMessages = 65536;
const size_t kServerNotices = 256;
const size_t kPendingMax = 16; // connections that have not said hello yet
const size_t kClosingMax = 16; // refused or sent-away connections still draining
const size_t kBarredMax = 256; // addresses a server keeps barred at once
// New users from one address (but the host's own client and users back after a fail-over): as
// many as the session holds and kJoinBurstExtra more at once, then one each kJoinEveryMs; a
// join beyond that is refused. A household or a LAN party behind one address fills a session
// at once and one of them back after a crash gets in, while an address that joins and leaves
// again and again brings every user about one join and one departure a second, and the game's
// limits of each user it starts anew no more often. A server remembers at most kJoinPaceMax
// addresses: one whose allowance is whole again is forgotten, beyond that the soonest whole.
const uint32_t kJoinBurstExtra = 2;
const uint64_t kJoinEveryMs = 1000;
const size_t kJoinPaceMax = 256;
// Users that left, remembered by a server with their address for its game's bars: the last
// kDepartedMax, none longer than kDepartedMs.
const size_t kDepartedMax = 64;
const uint64_t kDepartedMs = 60000;
const size_t kAcceptsPerRound = 32;
const int kAcceptPauseMs = 250; // no descriptor free and none to give up: accept later
const int kConnectMs = 3000;
const int kHelloAnswerMs = 5000; // a start waits this long for WELCOME or REFUSE
const int kHelloMs = 3000;       // a new connection must say hello within this
const int kFailoverMs = 10000;   // a client gives up reaching the new host
const int kReserveMs = 10000;    // the new host keeps the places of users not yet back
const int kLingerMs = 2000;      // a closing connection may drain this long
const int kCloseFlushMs = 500;   // a goodbye may wait this long for the socket
const int kSendWaitMs = 5000;    // a send waits this long for room in a full queue

// The keep-alive time: a user whose frames wait at the server and who takes no byte of them
// for this long does not read at all and is sent away; so is a sender held for its share at
// a reading user whose frames have waited there this long without the reader catching up. About what TCP's
// own keep-alive needs to find a vanished machine. Tests shorten it (before any server starts).
int KeepAliveMs();
void SetKeepAliveMs(int ms);

// Tests: the calling thread's context connects from `address` from now on (see
// Context::localAddress); "" is the default again.
void SetLocalAddressForTests(const std::string &address);
// Tests: the calling thread's client sends what its own checks would refuse (a message too
// long for the server to relay), so that a test can play a peer that does not use this
// library and see what the server makes of it.
void SetUncheckedSendsForTests(bool on);

// The library's clock in ms (steady, any origin).
uint64_t NowMs();
// Tests: the library's clock runs `ms` further ahead from now on, in every context, as if that
// much time had passed, so that a bar ends without a test waiting for it.
void AdvanceClockForTests(uint64_t ms);
uint64_t Random64();
// The port to use: TETHRA_PORT from the environment when it is valid, else `port`.
uint16_t EffectivePort(int port);
// Writes `out` to `link` until it is empty or `ms` have passed; false on failure.
bool FlushFor(Link &link, OutQueue &out, int ms);
// A message record for the caller, data copied behind it.
tethra_message *NewMessage(int type, uint32_t user, const uint8_t *p, uint32_t n);

class Context {
  public:
    Context(int id, int backend);
    ~Context();

    const int id;
    const int backend;
    const uint64_t token; // proves to this context's server that a client is its own
    std::mutex readLock;
    std::mutex lock;
    std::condition_variable changed; // with lock: a start's answer
    std::mutex mailLock;
    std::shared_ptr<Waker> waker;
    std::unique_ptr<Client> client;
    std::unique_ptr<Server> server;
    // Messages waiting in the client, kept beside the lock so that a caller polling for
    // messages does not take it when there is nothing to pull.
    std::atomic<size_t> clientWaiting{0};
    std::atomic<bool> dead{false};
    // Tests: the address this context's client connects from (TCP: bound before connecting,
    // e.g. 127.0.0.2; loopback: what the server reads as its address). Lock held.
    std::string localAddress;
    // Tests: sends skip the client's own checks (see SetUncheckedSendsForTests).
    std::atomic<bool> uncheckedSends{false};
    // Tests: the I/O thread's rounds so far (each return of its poll), which tell a thread that
    // waits for its sockets from one that spins.
    std::atomic<uint64_t> ioRoundsForTests{0};

    // Lock held. The address the client connects from: on the loopback each context is a
    // machine of its own.
    std::string LocalAddress() const;

    // Lock held. Starts the I/O thread when it is not running.
    void EnsureIo();
    // No lock held: without client and server, stops and joins the thread.
    void StopIoIfIdle();
    // Drops everything at once, no goodbye: what a killed process leaves behind.
    void Kill();

  private:
    std::thread io;
    // The I/O thread runs while this is the generation it was started with; stopping one
    // moves it on, so a thread that is still ending never runs beside its successor.
    std::atomic<uint64_t> ioGeneration{0};
    void IoLoop(uint64_t generation);
};

// The context of the calling thread (created on first use for the default context 0),
// or null when the selected one was destroyed.
std::shared_ptr<Context> CurrentContext();

} // namespace tethra
