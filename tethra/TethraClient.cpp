#include "tethra/TethraClient.h"

#include <algorithm>
#include <cstdlib>

#include "tethra/TethraServer.h"

namespace tethra {

Client::Client(Context &owner, const char *g, const char *v) : game(g), version(v), ctx(owner) {}

Client::~Client() {
    tethra_message *m;
    while (inbox.Take(m))
        std::free(m);
    ctx.clientWaiting = 0;
}

void Client::SetState(State s) {
    state = s;
    sendable = s == ACTIVE || s == RESUMING;
}

void Client::TakeOutbox() {
    FramePtr f;
    while (outbox.Take(f)) {
        outboxBytes -= f->size();
        out.Push(std::move(f));
    }
}

void Client::ClearOut() {
    TakeOutbox();
    out.Clear();
    outBytes = 0;
}

void Client::Post(FramePtr frame) {
    outboxBytes += frame->size();
    outbox.Push(std::move(frame));
}

bool Client::FlushNow() {
    TakeOutbox();
    // A failed write is the I/O thread's to handle: the link may be in its hands right now.
    if (state == ACTIVE && link && !writeFailed && !out.Flush(*link))
        writeFailed = true;
    outBytes = out.Bytes();
    return !out.Empty() || writeFailed;
}

Bytes Client::HelloFrame() const {
    Hello h;
    h.protocol = protocol;
    h.game = game;
    h.version = version;
    h.name = name;
    if (state == RESUMING) {
        h.resumeId = ownId;
        h.sessionId = session.sessionId;
    }
    if (ctx.server && ctx.server->running)
        h.hostToken = ctx.token;
    return EncodeHello(h);
}

void Client::Begin(std::unique_ptr<Link> l, uint16_t toPort) {
    SetLink(std::move(l));
    sessionPort = toPort;
    hello.Clear();
    ClearOut();
    users.clear();
    ForgetDeparted();
    ownId = 0;
    session = SessionInfo();
    NoteHost();
    protocolError = false;
    probing = promoting = false;
    startError = 0;
    SetState(CONNECTING);
    hello.Push(std::make_shared<Bytes>(HelloFrame()));
    if (!hello.Flush(*link))
        OnEnd(NowMs());
}

void Client::Stop() {
    if (link && state == ACTIVE) {
        FlushNow();
        out.Push(std::make_shared<Bytes>(EncodeEmpty(FRAME_BYE)));
        if (FlushFor(*link, out, kCloseFlushMs))
            link->ShutdownWrite();
    }
    SetLink(nullptr);
    hello.Clear();
    ClearOut();
    users.clear();
    ForgetDeparted();
    ownId = 0;
    NoteHost();
    SetState(STOPPED);
}

tethra_message *Client::Pull() {
    tethra_message *m;
    if (!inbox.Take(m))
        return nullptr;
    if (m->type == TETHRA_MSG_LEFT) {
        std::lock_guard<std::mutex> g(departedLock);
        departed.erase(m->user);
    }
    const bool wasFull = InboxFull();
    inboxBytes -= m->length;
    inboxCount--;
    ctx.clientWaiting--;
    if (wasFull && !InboxFull())
        ctx.waker->Wake(); // reading the connection may go on
    return m;
}

const char *Client::NameOf(uint32_t id) {
    const std::string *name = nullptr;
    for (const UserInfo &u : users)
        if (u.id == id)
            name = &u.name;
    std::string gone;
    if (!name) {
        // Gone, but the game has yet to read so: what he said last is still his.
        std::lock_guard<std::mutex> g(departedLock);
        auto it = departed.find(id);
        if (it == departed.end())
            return nullptr;
        gone = it->second.name;
        name = &gone;
    }
    // The copy handed out stays until the client goes, also when a later session gives the
    // id to somebody else.
    std::unique_ptr<std::string> &kept = names[id];
    if (kept && *kept != *name)
        outdatedNames.push_back(std::move(kept));
    if (!kept)
        kept.reset(new std::string(*name));
    return kept->c_str();
}

bool Client::AddressOf(uint32_t id, std::string &address, bool &left) {
    for (const UserInfo &u : users)
        if (u.id == id) {
            address = u.address;
            left = false;
            return true;
        }
    std::lock_guard<std::mutex> g(departedLock);
    auto it = departed.find(id);
    if (it == departed.end())
        return false;
    address = it->second.address;
    left = true;
    return true;
}

const char *Client::SessionText() {
    sessionCopy = session.text;
    return sessionCopy.c_str();
}

void Client::Queue(int type, uint32_t user, const uint8_t *p, uint32_t n) {
    inboxBytes += n;
    inboxCount++;
    inbox.Push(NewMessage(type, user, p, n));
    ctx.clientWaiting++; // last: a caller that sees it finds the message
}

void Client::AddPollFds(std::vector<pollfd> &fds) const {
    if (!link || link->Fd() < 0)
        return;
    short events = InboxFull() || readEnded ? 0 : POLLIN;
    if (!writeFailed && (!hello.Empty() || (state == ACTIVE && !out.Empty())))
        events |= POLLOUT;
    // Never polled for nothing: poll reports a socket that failed or hung up whatever it is
    // asked for, and would wake every round at once until the game makes room. The game's pull
    // that makes room wakes the thread.
    if (events)
        fds.push_back(pollfd{link->Fd(), events, 0});
}

void Client::ReadLink() {
    if (link && readAllowed && !readEnded && !ReadSome(*link, in, kReadBudget, kReadChunk))
        readEnded = true;
}

void Client::SetLink(std::unique_ptr<Link> l) {
    link = std::move(l);
    in = FrameBuffer();
    readEnded = writeFailed = false;
    readAllowed = link != nullptr;
}

void Client::Pump(uint64_t now) {
    TakeOutbox();
    if (link) {
        // With the inbox full nothing is taken: frames read with the end of the stream (the
        // last lines, a kick, a refusal) wait for room, and the end counts only once they are
        // taken, or a user the host sent away would miss why and go looking for a new host.
        // A write that fails finds the same end, maybe before what came ahead of it is read:
        // nothing more is written, and the end counts once the stream, read on as the game
        // makes room, ends behind that. It does at once: a write fails only on a link whose far
        // end is gone.
        int r = 1;
        if (!InboxFull())
            r = TakeFrames(in, kMaxFrameBody,
                           [&](const uint8_t *b, uint32_t n) { return OnFrame(b, n, now); });
        if (!link) {
            // A frame ended the connection (refused, kicked, closed).
        } else if (protocolError || r == -2) {
            Lose();
        } else if (readEnded && r == 0) {
            OnEnd(now);
        } else if (!writeFailed && (!hello.Flush(*link) || (state == ACTIVE && !out.Flush(*link)))) {
            writeFailed = true;
        }
    }
    outBytes = out.Bytes();
    readAllowed = link && !InboxFull();
    if (state == RESUMING && promoting && now >= nextAttempt) {
        if (ctx.server && ctx.server->Start(sessionPort) == 1) {
            promoting = false;
            Queue(TETHRA_MSG_HOST, ownId);
        } else {
            nextAttempt = now + 100;
        }
    }
    if (state == RESUMING && now >= giveUpAt) {
        if (promoting) {
            std::lock_guard<std::mutex> mail(ctx.mailLock); // the game's pulls read it
            ctx.server.reset();                             // never started: nobody is connected to it
        }
        promoting = false;
        SetLink(nullptr);
        Lose();
    }
}

bool Client::OnFrame(const uint8_t *body, uint32_t len, uint64_t now) {
    const uint8_t kind = body[0];
    if (state == CONNECTING || state == RESUMING) {
        // Only the answer to the hello may come now.
        Welcome w;
        uint32_t reason = 0;
        if (kind == FRAME_WELCOME && DecodeWelcome(body, len, w)) {
            if (state == RESUMING && w.id != ownId) {
                protocolError = true;
                return false;
            }
            TakeWelcome(w);
            return true;
        }
        if (kind == FRAME_REFUSE && DecodeRefuse(body, len, reason)) {
            SetLink(nullptr);
            if (state == RESUMING && probing) {
                Lose(); // the host is there and has no place for us: we were dropped
                return false;
            }
            if (state == RESUMING) {
                nextAttempt = now + 100; // the new host may not hold our place yet
                return false;
            }
            static const int errors[] = {TETHRA_E_FAILED,     TETHRA_E_CLOSED,    TETHRA_E_FULL,
                                         TETHRA_E_GAME,       TETHRA_E_NAME,      TETHRA_E_FAILED,
                                         TETHRA_E_NAME_TAKEN, TETHRA_E_NAME_LONG, TETHRA_E_NAME_SIGN,
                                         TETHRA_E_BARRED,     TETHRA_E_PACED};
            startError = reason < sizeof errors / sizeof errors[0] ? errors[reason] : TETHRA_E_FAILED;
            SetState(REFUSED);
            ctx.changed.notify_all();
            return false;
        }
        protocolError = true;
        return false;
    }
    if (state != ACTIVE) {
        protocolError = true;
        return false;
    }
    switch (kind) {
    case FRAME_RELAY: {
        uint32_t from, n;
        const uint8_t *p;
        if (!DecodeRelay(body, len, from, p, n))
            break;
        Queue(TETHRA_MSG_DATA, from, p, n);
        return !InboxFull();
    }
    case FRAME_JOINED: {
        UserInfo u;
        if (!DecodeJoined(body, len, u))
            break;
        auto it = std::find_if(users.begin(), users.end(), [&](const UserInfo &o) { return o.id == u.id; });
        if (it != users.end())
            it->address = u.address; // back after a fail-over: only the address may change
        else
            users.push_back(u);
        session.nextId = std::max(session.nextId, u.id + 1);
        return true;
    }
    case FRAME_LEFT: {
        uint32_t id;
        if (!DecodeId(body, len, id))
            break;
        if (id == ownId)
            break;
        Depart(id);
        if (id == session.hostId) {
            session.hostId = 0;
            NoteHost();
        }
        return true;
    }
    case FRAME_SESSION: {
        uint8_t closed;
        std::string text;
        if (!DecodeSession(body, len, closed, text))
            break;
        session.closed = closed;
        session.text = text;
        return true;
    }
    case FRAME_KICKED:
        if (!DecodeEmpty(body, len))
            break;
        Queue(TETHRA_MSG_KICKED, ownId);
        SetLink(nullptr);
        Lose();
        return false;
    case FRAME_CLOSING:
        if (!DecodeEmpty(body, len))
            break;
        SetLink(nullptr);
        Lose();
        return false;
    default:
        break;
    }
    protocolError = true;
    return false;
}

void Client::TakeWelcome(const Welcome &w) {
    if (state == RESUMING) {
        // Users the new host does not know are gone; tell the game once.
        for (const UserInfo &u : users) {
            const bool kept =
                std::any_of(w.users.begin(), w.users.end(), [&](const UserInfo &o) { return o.id == u.id; });
            if (!kept) {
                KeepDeparted(u);
                Queue(TETHRA_MSG_LEFT, u.id);
            }
        }
    }
    ownId = w.id;
    session = w.session;
    users = w.users;
    NoteHost();
    SetState(ACTIVE);
    ctx.changed.notify_all();
}

void Client::NoteHost() {
    hostForSends = session.hostId;
    ownForSends = ownId;
}

bool Client::TooLongToRelay(uint32_t target, uint32_t length) const {
    const uint32_t host = hostForSends, own = ownForSends;
    return length > TETHRA_MAX_RELAYED && target != TETHRA_TO_HOST && target != host && !(own && own == host);
}

void Client::ForgetDeparted() {
    std::lock_guard<std::mutex> g(departedLock);
    departed.clear();
}

void Client::KeepDeparted(const UserInfo &user) {
    std::lock_guard<std::mutex> g(departedLock);
    departed[user.id] = user;
}

void Client::Depart(uint32_t id) {
    auto it = std::find_if(users.begin(), users.end(), [&](const UserInfo &u) { return u.id == id; });
    if (it == users.end())
        return;
    KeepDeparted(*it);
    users.erase(it);
    Queue(TETHRA_MSG_LEFT, id);
}

void Client::Lose() {
    SetLink(nullptr);
    hello.Clear();
    if (state == CONNECTING) {
        startError = TETHRA_E_PROTOCOL;
        SetState(REFUSED);
    } else if (state == ACTIVE || state == RESUMING) {
        Queue(TETHRA_MSG_LOST, 0);
        SetState(LOST);
    }
    ClearOut();
    ctx.changed.notify_all();
}

// The connection ended without a goodbye from the server.
void Client::OnEnd(uint64_t now) {
    if (state == RESUMING) {
        SetLink(nullptr);
        hello.Clear();
        if (probing)
            FailOver(now); // nobody answers where the host was
        else
            nextAttempt = now + 50;
        return;
    }
    if (state == ACTIVE && session.failover && session.hostId != 0 && session.hostId != ownId) {
        // An end without a goodbye is also what a user sees whom the host dropped before
        // it could say so. So first ask for our place where the host was: a living host
        // refuses (we are out), a new host there takes us back, and only silence there
        // means the host is gone.
        SetLink(nullptr);
        hello.Clear();
        out.DropBegun(); // whole frames not yet written go to whoever holds the session
        SetState(RESUMING);
        probing = true;
        giveUpAt = now + kFailoverMs;
        nextAttempt = now;
        return;
    }
    Lose();
}

void Client::FailOver(uint64_t now) {
    probing = false;
    const uint32_t oldHost = session.hostId;
    Depart(oldHost);
    uint32_t candidate = ownId;
    for (const UserInfo &u : users)
        candidate = std::min(candidate, u.id);
    session.hostId = candidate;
    NoteHost();
    nextAttempt = now;
    if (candidate == ownId) {
        if (ctx.server) {
            Lose(); // this context serves another session already
            return;
        }
        {
            std::lock_guard<std::mutex> mail(ctx.mailLock); // the game's pulls read it
            ctx.server.reset(new Server(ctx, game.c_str(), version.c_str()));
        }
        ctx.server->TakeOver(*this, now);
        promoting = true;   // the port may still be held a moment: Pump retries the start
        resumeHost.clear(); // our own server, on this machine
        return;
    }
    // The new host as the old one saw it; an address of the old host's own machine means
    // the new host runs there too, which is where we connected before.
    resumeHost = address;
    for (const UserInfo &u : users)
        if (u.id == candidate && !IsLocalAddress(u.address))
            resumeHost = u.address;
}

bool Client::WantConnect(uint64_t now, std::string &host, uint16_t &toPort) const {
    if (state != RESUMING || promoting || link || now < nextAttempt)
        return false;
    host = probing ? address : resumeHost;
    toPort = sessionPort;
    return true;
}

void Client::Connected(std::unique_ptr<Link> l, uint64_t now) {
    if (state != RESUMING || link)
        return;
    if (!l) {
        if (probing)
            FailOver(now);
        else
            nextAttempt = now + 50;
        return;
    }
    SetLink(std::move(l));
    hello.Clear();
    hello.Push(std::make_shared<Bytes>(HelloFrame()));
    if (!hello.Flush(*link))
        OnEnd(now);
}

} // namespace tethra
