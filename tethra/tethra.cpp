// The library's calls: each takes the calling thread's context and the locks its work needs
// (TethraContext.h): pulling and sending only the mail lock, questions about the session
// the state lock, and calls that make, start, stop or destroy something all three.
#include "tethra/tethra.h"

#include <cstdlib>
#include <cstring>
#include <thread>

#include "tethra/TethraClient.h"
#include "tethra/TethraServer.h"

using namespace tethra;

namespace {

// The context and its locks, for a call on the default object (handle 0).
struct Call {
    std::shared_ptr<Context> ctx;
    std::unique_lock<std::mutex> reading, held, mail;
    enum Kind { MAIL, STATE, CONTROL };
    explicit Call(int handle, Kind kind = STATE) {
        if (handle != 0)
            return;
        ctx = CurrentContext();
        if (!ctx)
            return;
        reading = std::unique_lock<std::mutex>(ctx->readLock, std::defer_lock);
        held = std::unique_lock<std::mutex>(ctx->lock, std::defer_lock);
        mail = std::unique_lock<std::mutex>(ctx->mailLock, std::defer_lock);
        if (kind == CONTROL)
            reading.lock();
        if (kind != MAIL)
            held.lock();
        if (kind == MAIL)
            mail.lock();
    }
    // The read and state locks again, in their order, after a wait with fewer.
    void Relock() {
        if (held.owns_lock())
            held.unlock();
        if (reading.owns_lock())
            reading.unlock();
        reading.lock();
        held.lock();
    }
    // A control call replaces or removes the client or the server: the mail calls, which
    // hold only the mail lock, must not see it happen.
    template <class F> void Replace(F f) {
        std::lock_guard<std::mutex> m(ctx->mailLock);
        f();
    }
    Client *client() const { return ctx ? ctx->client.get() : nullptr; }
    Server *server() const { return ctx ? ctx->server.get() : nullptr; }
};

bool ValidPort(int port) { return port >= 1 && port <= 65535; }

// A call on the default client or server: NO_OBJECT without one, else f's result.
template <class F> int OnClient(int handle, F f) {
    Call c(handle);
    return c.client() ? f(*c.client(), c) : TETHRA_E_NO_OBJECT;
}

template <class F> int OnServer(int handle, F f) {
    Call c(handle);
    return c.server() ? f(*c.server(), c) : TETHRA_E_NO_OBJECT;
}

// Nothing waiting is the common answer to a polling caller: given without the lock.
bool NothingWaiting(int handle) {
    if (handle != 0)
        return true;
    std::shared_ptr<Context> ctx = CurrentContext();
    return !ctx || ctx->clientWaiting.load() == 0;
}

// The answer to a question for a user's address: it with its zero in `buffer`, and 1, or 0 for
// a user who left; TETHRA_E_ARGUMENT for no user (`known` false) or no room.
int GiveAddress(bool known, const std::string &address, bool left, char *buffer, uint32_t size) {
    if (!known || address.size() >= size)
        return TETHRA_E_ARGUMENT;
    memcpy(buffer, address.c_str(), address.size() + 1);
    return left ? 0 : 1;
}

} // namespace

extern "C" {

int tethra_client_init(const char *game, const char *version) {
    if (!FitsString(game) || !FitsString(version))
        return TETHRA_E_ARGUMENT;
    Call c(0, Call::CONTROL);
    if (!c.ctx)
        return TETHRA_E_NO_OBJECT;
    if (c.ctx->client)
        return TETHRA_E_BUSY;
    c.Replace([&] { c.ctx->client.reset(new Client(*c.ctx, game, version)); });
    return 1;
}

int tethra_client_destroy(int handle) {
    std::shared_ptr<Context> ctx;
    {
        Call c(handle, Call::CONTROL);
        if (!c.client())
            return 0;
        c.client()->Stop();
        c.Replace([&] { c.ctx->client.reset(); });
        ctx = c.ctx;
    }
    ctx->StopIoIfIdle();
    return 1;
}

int tethra_client_port_set(int handle, int port) {
    return OnClient(handle, [&](Client &cl, Call &) -> int {
        if (!ValidPort(port))
            return TETHRA_E_ARGUMENT;
        cl.port = port;
        return 1;
    });
}

int tethra_client_protocol_set(int handle, int protocol) {
    return OnClient(handle, [&](Client &cl, Call &) -> int {
        cl.protocol = static_cast<uint32_t>(protocol);
        return 1;
    });
}

int tethra_client_address_set(int handle, const char *address) {
    return OnClient(handle, [&](Client &cl, Call &) -> int {
        if (address && !FitsString(address))
            return TETHRA_E_ARGUMENT;
        cl.address = address ? address : "";
        return 1;
    });
}

int tethra_client_name_set(int handle, const char *name) {
    return OnClient(handle, [&](Client &cl, Call &) -> int {
        if (!FitsString(name))
            return TETHRA_E_ARGUMENT;
        cl.name = name;
        return 1;
    });
}

int tethra_client_start(int handle, int) {
    Call c(handle, Call::CONTROL);
    Client *cl = c.client();
    if (!cl)
        return TETHRA_E_NO_OBJECT;
    if (cl->state == Client::CONNECTING || cl->CanSend())
        return TETHRA_E_BUSY;
    if (cl->name.empty())
        return TETHRA_E_NAME;
    const std::string host = cl->address;
    const uint16_t port = EffectivePort(cl->port);
    const int backend = c.ctx->backend;
    const std::string local = c.ctx->LocalAddress();
    std::shared_ptr<Waker> waker = c.ctx->waker;
    cl->SetState(Client::CONNECTING);
    c.held.unlock();
    c.reading.unlock();
    int error = TETHRA_E_CONNECT;
    std::unique_ptr<Link> link = Connect(backend, host, port, waker, kConnectMs, &error, local);
    c.Relock();
    if (c.client() != cl)
        return TETHRA_E_NO_OBJECT; // destroyed meanwhile by another thread
    if (!link) {
        cl->SetState(Client::IDLE);
        return error;
    }
    cl->Begin(std::move(link), port);
    c.ctx->EnsureIo();
    c.ctx->waker->Wake();
    // The answer is read by the I/O thread, which needs the read lock.
    c.reading.unlock();
    c.ctx->changed.wait_for(c.held, std::chrono::milliseconds(kHelloAnswerMs),
                            [&] { return c.client() != cl || cl->state != Client::CONNECTING; });
    if (c.client() != cl)
        return TETHRA_E_NO_OBJECT;
    if (cl->state == Client::ACTIVE)
        return 1;
    c.Relock();
    if (c.client() != cl)
        return TETHRA_E_NO_OBJECT;
    if (cl->state == Client::ACTIVE)
        return 1;
    const int result = cl->state == Client::CONNECTING ? TETHRA_E_TIMEOUT : cl->startError;
    cl->Stop();
    cl->SetState(Client::IDLE);
    return result < 0 ? result : TETHRA_E_FAILED;
}

int tethra_client_stop(int handle) {
    Call c(handle, Call::CONTROL);
    if (!c.client())
        return TETHRA_E_NO_OBJECT;
    c.client()->Stop();
    return 1;
}

uint32_t tethra_client_serverid_get(int handle) {
    Call c(handle);
    return c.client() && c.client()->CanSend() ? c.client()->ownId : 0;
}

const char *tethra_client_session_get(int handle) {
    Call c(handle);
    if (!c.client())
        return nullptr;
    // Before the own client has joined, the host's client speaks for its server's session.
    if (!c.client()->CanSend() && c.server() && c.server()->running)
        c.client()->session.text = c.server()->session;
    return c.client()->SessionText();
}

const char *tethra_client_name_get(int handle, uint32_t id) {
    Call c(handle);
    return c.client() ? c.client()->NameOf(id) : nullptr;
}

int tethra_client_address_get(int handle, uint32_t id, char *buffer, uint32_t size) {
    if (!buffer)
        return TETHRA_E_ARGUMENT;
    Call c(handle);
    if (!c.client())
        return TETHRA_E_NO_OBJECT;
    std::string address;
    bool left = false;
    const bool known = c.client()->AddressOf(id, address, left);
    return GiveAddress(known, address, left, buffer, size);
}

int tethra_client_enumusers(int handle, tethra_user_callback callback, void *context) {
    std::vector<UserInfo> users;
    uint32_t own = 0, host = 0;
    {
        Call c(handle);
        if (!c.client())
            return TETHRA_E_NO_OBJECT;
        if (!callback)
            return TETHRA_E_ARGUMENT;
        if (!c.client()->CanSend())
            return TETHRA_E_FAILED;
        users = c.client()->users;
        own = c.client()->ownId;
        host = c.client()->session.hostId;
    }
    // Outside the lock: the callback may call the library.
    for (const UserInfo &u : users)
        callback(static_cast<int>(u.id), u.name.c_str(), (u.id == host ? 1u : 0u) | (u.id == own ? 2u : 0u),
                 context);
    return 1;
}

int tethra_client_send(int handle, uint32_t target, int, const void *data, uint32_t length) {
    if (target == 0 || length > TETHRA_MAX_MESSAGE || (length && !data))
        return -1;
    FramePtr frame = std::make_shared<Bytes>(EncodeData(target, 1, data, length));
    Call c(handle, Call::MAIL);
    Client *cl = c.client();
    if (!cl || !cl->sendable)
        return -1;
    if (cl->TooLongToRelay(target, length) && !c.ctx->uncheckedSends)
        return -1; // the server would send this client away for it
    if (cl->OutFull()) {
        // The sender's own queue is full: it waits for room (the mail lock keeps the client
        // in place; the I/O thread does not need it).
        c.ctx->waker->Wake();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSendWaitMs);
        while (cl->sendable && cl->OutFull() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!cl->sendable || cl->OutFull())
            return -1;
    }
    cl->Post(std::move(frame));
    c.mail.unlock();
    // Written at once when the I/O thread is not at work on the state; else it is woken.
    std::unique_lock<std::mutex> state(c.ctx->lock, std::try_to_lock);
    if (!state.owns_lock() || c.client() != cl || cl->FlushNow())
        c.ctx->waker->Wake();
    return static_cast<int>(length);
}

tethra_message *tethra_client_message_pull(int handle) {
    if (NothingWaiting(handle))
        return nullptr;
    Call c(handle, Call::MAIL);
    return c.client() ? c.client()->Pull() : nullptr;
}

int tethra_client_messages_waiting(int handle) { return NothingWaiting(handle) ? 0 : 1; }

int tethra_server_init(const char *game, const char *version) {
    if (!FitsString(game) || !FitsString(version))
        return TETHRA_E_ARGUMENT;
    Call c(0, Call::CONTROL);
    if (!c.ctx)
        return TETHRA_E_NO_OBJECT;
    if (c.ctx->server)
        return TETHRA_E_BUSY;
    c.Replace([&] { c.ctx->server.reset(new Server(*c.ctx, game, version)); });
    return 1;
}

int tethra_server_destroy(int handle) {
    std::shared_ptr<Context> ctx;
    {
        Call c(handle, Call::CONTROL);
        if (!c.server())
            return 0;
        if (c.server()->running)
            c.server()->CloseOrderly();
        c.Replace([&] { c.ctx->server.reset(); });
        c.ctx->waker->Wake(); // the own client reads its CLOSING
        ctx = c.ctx;
    }
    ctx->StopIoIfIdle();
    return 1;
}

int tethra_server_port_set(int handle, int port) {
    return OnServer(handle, [&](Server &sv, Call &) -> int {
        if (!ValidPort(port))
            return TETHRA_E_ARGUMENT;
        sv.port = port;
        return 1;
    });
}

int tethra_server_protocol_set(int handle, int protocol) {
    return OnServer(handle, [&](Server &sv, Call &) -> int {
        sv.protocol = static_cast<uint32_t>(protocol);
        return 1;
    });
}

int tethra_server_maxusers_set(int handle, int users) {
    return OnServer(handle, [&](Server &sv, Call &) -> int {
        if (users < 1 || users > static_cast<int>(kMaxUsersLimit))
            return TETHRA_E_ARGUMENT;
        sv.maxUsers = static_cast<uint32_t>(users);
        return 1;
    });
}

int tethra_server_session_set(int handle, const char *session) {
    return OnServer(handle, [&](Server &sv, Call &c) -> int {
        if (session && !FitsString(session))
            return TETHRA_E_ARGUMENT;
        sv.SetSession(session ? session : "");
        c.ctx->waker->Wake();
        return 1;
    });
}

int tethra_server_failover_set(int handle, int on) {
    return OnServer(handle, [&](Server &sv, Call &) -> int {
        sv.failover = on != 0;
        return 1;
    });
}

int tethra_server_closed_set(int handle, int closed) {
    return OnServer(handle, [&](Server &sv, Call &c) -> int {
        sv.SetClosed(closed != 0);
        c.ctx->waker->Wake();
        return 1;
    });
}

int tethra_server_start(int handle) {
    Call c(handle, Call::CONTROL);
    if (!c.server())
        return TETHRA_E_NO_OBJECT;
    const int r = c.server()->Start(EffectivePort(c.server()->port));
    if (r == 1)
        c.ctx->EnsureIo();
    return r;
}

int tethra_server_disconnect_client(int handle, uint32_t id) {
    // Handed to the I/O thread like a send: a host that sends away a flooder does not wait
    // for the flood's work.
    Call c(handle, Call::MAIL);
    if (!c.server())
        return TETHRA_E_NO_OBJECT;
    return c.server()->Kick(id) ? 1 : TETHRA_E_ARGUMENT;
}

int tethra_server_bar_client(int handle, uint32_t id, int ms) {
    if (ms < 1 || ms > 3600000)
        return TETHRA_E_ARGUMENT;
    Call c(handle, Call::MAIL);
    if (!c.server())
        return TETHRA_E_NO_OBJECT;
    return c.server()->Bar(id, static_cast<uint32_t>(ms)) ? 1 : TETHRA_E_ARGUMENT;
}

int tethra_server_address_get(int handle, uint32_t id, char *buffer, uint32_t size) {
    if (!buffer)
        return TETHRA_E_ARGUMENT;
    Call c(handle, Call::MAIL);
    if (!c.server())
        return TETHRA_E_NO_OBJECT;
    std::string address;
    bool left = false;
    const bool known = c.server()->AddressOf(id, address, left);
    return GiveAddress(known, address, left, buffer, size);
}

int tethra_server_aimed_enum(int handle, tethra_count_callback callback, void *context) {
    if (!callback)
        return TETHRA_E_ARGUMENT;
    Call c(handle, Call::MAIL);
    if (!c.server())
        return TETHRA_E_NO_OBJECT;
    for (const auto &user : c.server()->Aimed())
        callback(user.first, user.second, context);
    return 1;
}

tethra_message *tethra_server_message_pull(int handle) {
    Call c(handle, Call::MAIL);
    return c.server() ? c.server()->Pull() : nullptr;
}

int tethra_server_messages_waiting(int handle) {
    Call c(handle, Call::MAIL);
    return c.server() && c.server()->Waiting() ? 1 : 0;
}

void tethra_message_dispose(tethra_message *message) { std::free(message); }

} // extern "C"
