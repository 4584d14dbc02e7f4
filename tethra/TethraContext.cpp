/*
 * Keeps the process-wide table of contexts, runs each context's I/O thread, and supplies small
 * shared helpers: the clock, randomness, the port override, a bounded flush and message records.
 * Each calling thread selects a context by id, and CurrentContext resolves that id through a
 * thread-local cache. In each round the I/O thread collects descriptors under `lock`, polls, reads
 * sockets under `readLock` alone, then pumps server and client under both locks. A thread keeps
 * running only while its generation number is current, so StopIoIfIdle and Kill advance the
 * generation before joining it.
 */
#include "tethra/TethraContext.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>

#include "tethra/TethraClient.h"
#include "tethra/TethraServer.h"

namespace tethra {

namespace {
// An offset added to the steady clock; it only grows, so NowMs stays monotonic even after tests
// advance it.
std::atomic<uint64_t> clockAheadMs{0};
}

uint64_t NowMs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count()) +
           clockAheadMs.load(std::memory_order_relaxed);
}

void AdvanceClockForTests(uint64_t ms) { clockAheadMs += ms; }

uint64_t Random64() {
    uint64_t v = 0;
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        if (read(fd, &v, sizeof v) != static_cast<ssize_t>(sizeof v))
            v = 0;
        close(fd);
    }
    // A zero value from urandom (failed open, short read, or zero bytes) counts as failure and is
    // replaced by two random_device draws mixed with the clock.
    if (v == 0) {
        std::random_device rd;
        v = (static_cast<uint64_t>(rd()) << 32) ^ rd() ^ NowMs();
    }
    return v;
}

uint16_t EffectivePort(int port) {
    const char *env = getenv("TETHRA_PORT");
    if (env && *env) {
        char *end = nullptr;
        const long v = strtol(env, &end, 10);
        // The variable must parse entirely as decimal within 1..65535; "3000x", "0" or "70000"
        // fall back to `port`.
        if (*end == '\0' && v >= 1 && v <= 65535)
            return static_cast<uint16_t>(v);
    }
    return static_cast<uint16_t>(port);
}

bool FlushFor(Link &link, OutQueue &out, int ms) {
    const uint64_t until = NowMs() + static_cast<uint64_t>(ms > 0 ? ms : 0);
    for (;;) {
        if (!out.Flush(link, NowMs()))
            return false;
        const uint64_t now = NowMs();
        // Other users' frames that wait for their pace, or for the link to send what it
        // holds, are not waited for.
        if (out.Empty() || !out.Ready(link, now) || now >= until)
            return out.Empty();
        if (link.Fd() >= 0) {
            pollfd p = {link.Fd(), POLLOUT, 0};
            // Waits at most the remaining time: with ms 500 and 200 already spent, the poll waits
            // 300.
            poll(&p, 1, static_cast<int>(until - now));
        } else {
            // A link without a descriptor is retried every millisecond until the deadline.
            usleep(1000);
        }
    }
}

tethra_message *NewMessage(int type, uint32_t user, const uint8_t *p, uint32_t n) {
    // One block holds the record, then its data, then one terminating zero byte, so `data` is also
    // a C string.
    tethra_message *m = static_cast<tethra_message *>(std::malloc(sizeof(tethra_message) + n + 1));
    if (!m)
        std::abort(); // as new would: the message was promised reliable
    m->type = type;
    m->user = user;
    m->data = reinterpret_cast<uint8_t *>(m + 1);
    m->length = n;
    if (n)
        std::memcpy(m->data, p, n);
    m->data[n] = 0;
    return m;
}

namespace {
std::atomic<int> keepAliveMs{11000};
}

int KeepAliveMs() { return keepAliveMs.load(); }
// Zero or negative becomes 1 ms.
void SetKeepAliveMs(int ms) { keepAliveMs = ms > 0 ? ms : 1; }

std::string Context::LocalAddress() const {
    if (localAddress.empty() && backend == TETHRA_BACKEND_LOOPBACK)
        return "loopback-" + std::to_string(id);
    return localAddress;
}

void SetLocalAddressForTests(const std::string &address) {
    std::shared_ptr<Context> ctx = CurrentContext();
    if (!ctx)
        return;
    std::lock_guard<std::mutex> g(ctx->lock);
    ctx->localAddress = address;
}

void SetUncheckedSendsForTests(bool on) {
    std::shared_ptr<Context> ctx = CurrentContext();
    if (ctx)
        ctx->uncheckedSends = on;
}

// OR-ing in 1 makes the token odd, so it is never zero.
Context::Context(int i, int b) : id(i), backend(b), token(Random64() | 1), waker(std::make_shared<Waker>()) {}

Context::~Context() { Kill(); }

void Context::EnsureIo() {
    if (io.joinable())
        return;
    // The new thread runs only while ioGeneration still equals this value.
    const uint64_t generation = ++ioGeneration;
    io = std::thread([this, generation] { IoLoop(generation); });
}

void Context::StopIoIfIdle() {
    std::thread t;
    {
        std::lock_guard<std::mutex> held(lock);
        // Nothing to stop while a client or server remains; nor from the I/O thread itself, which
        // cannot join itself.
        if (client || server || !io.joinable() || io.get_id() == std::this_thread::get_id())
            return;
        ++ioGeneration;
        t = std::move(io);
    }
    // Wakes the poll so the thread sees the changed generation now rather than after its 50 ms
    // timeout.
    waker->Wake();
    t.join();
}

void Context::Kill() {
    // Set first, so thread caches in CurrentContext stop handing this context out.
    dead = true;
    std::thread t;
    {
        std::lock_guard<std::mutex> held(lock);
        ++ioGeneration;
        t = std::move(io);
    }
    waker->Wake();
    if (t.joinable() && t.get_id() != std::this_thread::get_id())
        t.join();
    // Locks taken in the documented order, readLock, lock, then mailLock, so no call reading or
    // pulling runs while client and server are destroyed.
    std::lock_guard<std::mutex> reading(readLock);
    std::lock_guard<std::mutex> held(lock);
    std::lock_guard<std::mutex> mail(mailLock);
    client.reset();
    server.reset();
    clientWaiting = 0;
}

void Context::IoLoop(uint64_t generation) {
    std::vector<pollfd> fds;
    auto running = [&] { return ioGeneration.load() == generation; };
    while (running()) {
        fds.clear();
        fds.push_back(pollfd{waker->Fd(), POLLIN, 0});
        {
            std::lock_guard<std::mutex> held(lock);
            const uint64_t now = NowMs();
            if (server)
                server->AddPollFds(fds, now);
            if (client)
                client->AddPollFds(fds);
        }
        poll(fds.data(), fds.size(), 50);
        ioRoundsForTests.fetch_add(1, std::memory_order_relaxed);
        if (!running())
            break;
        waker->Drain();
        std::unique_lock<std::mutex> reading(readLock);
        // Checked again after waiting for readLock, since a stop may have come during the poll or
        // the wait.
        if (!running())
            break;
        // The sockets are read without the state lock: a caller of the library never waits
        // for a read, only for the frames' bounded handling below.
        if (server)
            server->ReadLinks();
        if (client)
            client->ReadLink();
        std::unique_lock<std::mutex> held(lock);
        const uint64_t now = NowMs();
        if (server)
            server->Pump(now);
        if (client)
            client->Pump(now);
        std::string host;
        uint16_t port = 0;
        if (client && client->WantConnect(now, host, port)) {
            // Connecting may wait; the calls of the game must not.
            Client *asking = client.get();
            const std::string local = LocalAddress();
            // Both locks are released for the connect, which may take up to 500 ms.
            held.unlock();
            reading.unlock();
            int error = 0;
            std::unique_ptr<Link> l = Connect(backend, host, port, waker, 500, &error, local);
            reading.lock();
            held.lock();
            // During the connect the client may have been replaced or the thread stopped; then the
            // new link is simply dropped.
            if (client.get() == asking && running())
                client->Connected(std::move(l), NowMs());
            waker->Wake(); // pump the new connection (and our own server) at once
        }
    }
}

namespace {

struct Contexts {
    std::mutex lock;
    std::map<int, std::shared_ptr<Context>> all;
    int next = 1;
};

Contexts &Table() {
    // Never destroyed, so the table outlives static destructors at exit.
    static Contexts *t = new Contexts;
    return *t;
}

thread_local int selected = 0;
thread_local std::shared_ptr<Context> cached; // the selected context, while it lives

int DefaultBackend() {
    const char *env = getenv("TETHRA_BACKEND");
    return env && std::strcmp(env, "loopback") == 0 ? TETHRA_BACKEND_LOOPBACK : TETHRA_BACKEND_TCP;
}

} // namespace

std::shared_ptr<Context> CurrentContext() {
    // The fast path skips the table lock while the cached context matches the selection and is
    // alive.
    if (cached && cached->id == selected && !cached->dead)
        return cached;
    cached.reset();
    Contexts &t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.all.find(selected);
    if (it != t.all.end())
        return cached = it->second;
    // Only context 0 is made on demand; a destroyed id gives null.
    if (selected != 0)
        return nullptr;
    std::shared_ptr<Context> c = std::make_shared<Context>(0, DefaultBackend());
    t.all[0] = c;
    return cached = c;
}

} // namespace tethra

using tethra::Context;
using tethra::Table;

extern "C" int tethra_context_create(int backend) {
    if (backend != TETHRA_BACKEND_TCP && backend != TETHRA_BACKEND_LOOPBACK)
        return TETHRA_E_ARGUMENT;
    tethra::Contexts &t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    // Ids start at 1 and only increase, so a destroyed id is never handed out again.
    const int id = t.next++;
    t.all[id] = std::make_shared<Context>(id, backend);
    return id;
}

extern "C" int tethra_context_select(int context) {
    tethra::Contexts &t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    // Context 0 may be selected before it exists; CurrentContext creates it.
    if (context != 0 && !t.all.count(context))
        return TETHRA_E_NO_OBJECT;
    tethra::selected = context;
    tethra::cached.reset();
    return 1;
}

extern "C" int tethra_context_destroy(int context) {
    std::shared_ptr<Context> c;
    {
        tethra::Contexts &t = Table();
        std::lock_guard<std::mutex> g(t.lock);
        auto it = t.all.find(context);
        if (it == t.all.end())
            return TETHRA_E_NO_OBJECT;
        c = it->second;
        t.all.erase(it);
    }
    // Killed outside the table lock, so joining the I/O thread never blocks other threads'
    // lookups; threads still caching it see `dead`.
    c->Kill();
    return 1;
}
