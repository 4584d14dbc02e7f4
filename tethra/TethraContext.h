// One context: the default server and the default client of one "process", the lock that
// guards them and the I/O thread that moves their bytes. The thread runs while the context
// has a client or a server; every state change happens under the lock.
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
const size_t kReadBudget = 1u << 20;     // per link and I/O round
const size_t kUserQueueBytes = 8u << 20; // a user's frames waiting at the server
const size_t kClientOutBytes = 8u << 20; // a client's frames waiting to go out
const size_t kInboxBytes = 8u << 20;     // received and not yet pulled: reading pauses
const size_t kInboxMessages = 65536;
const size_t kServerNotices = 256;
const int kConnectMs = 3000;
const int kHelloAnswerMs = 5000; // a start waits this long for WELCOME or REFUSE
const int kHelloMs = 5000;       // a new connection must say hello within this
const int kFailoverMs = 10000;   // a client gives up reaching the new host
const int kReserveMs = 10000;    // the new host keeps the places of users not yet back
const int kLingerMs = 2000;      // a closing connection may drain this long
const int kCloseFlushMs = 500;   // a goodbye may wait this long for the socket
const int kSendWaitMs = 5000;    // a send waits this long for room in a full queue

uint64_t NowMs();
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
    std::mutex lock;
    std::condition_variable changed; // a start, a send waiting for room
    std::shared_ptr<Waker> waker;
    std::unique_ptr<Client> client;
    std::unique_ptr<Server> server;
    // Messages waiting in the client, kept beside the lock so that a caller polling for
    // messages does not take it when there is nothing to pull.
    std::atomic<size_t> clientWaiting{0};
    std::atomic<bool> dead{false};

    // Lock held. Starts the I/O thread when it is not running.
    void EnsureIo();
    // Lock held through `held`: without client and server, stops and joins the thread.
    void StopIoIfIdle(std::unique_lock<std::mutex> &held);
    // Drops everything at once, no goodbye: what a killed process leaves behind.
    void Kill();

  private:
    std::thread io;
    bool stopIo = false;
    void IoLoop();
};

// The context of the calling thread (created on first use for the default context 0),
// or null when the selected one was destroyed.
std::shared_ptr<Context> CurrentContext();

} // namespace tethra
