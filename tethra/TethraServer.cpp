#include "tethra/TethraServer.h"

#include <algorithm>
#include <cstdlib>

#include "tethra/TethraClient.h"

namespace tethra {

namespace {

// A name as players read it: its printable ASCII but blanks, in lower case. '~' is a mark,
// '|' a line's end, and blanks are missed where the name stands on its own (a seat, a
// switch), so neither tells two names apart. Two names alike in it look alike.
std::string ShownName(const std::string &name) {
    std::string shown;
    for (unsigned char c : name) {
        if (c <= 0x20 || c > 0x7E || c == '~' || c == '|')
            continue;
        shown += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return shown;
}

// Why a name cannot be used whoever else is in the session, or 0 when it can: longer than
// the seat table holds, holding the chat's mark between speaker and words or a line's end,
// or showing nothing.
uint32_t NameRefusal(const std::string &name) {
    if (name.size() > TETHRA_MAX_NAME)
        return REFUSE_NAME_LONG;
    if (name.find_first_of(":|") != std::string::npos)
        return REFUSE_NAME_SIGN;
    if (ShownName(name).empty())
        return REFUSE_NAME;
    return 0;
}

// The time of `address` in a table of addresses with times (ms of NowMs), made `now` where it
// had none; what is not later than `now` is dropped first, and in a table that holds `most` the
// address with the soonest time makes room for a new one.
uint64_t &TimeOf(std::map<std::string, uint64_t> &table, const std::string &address, uint64_t now,
                 size_t most) {
    for (auto it = table.begin(); it != table.end();)
        it = it->second <= now ? table.erase(it) : std::next(it);
    auto found = table.find(address);
    if (found != table.end())
        return found->second;
    if (table.size() >= most) {
        auto soonest = table.begin();
        for (auto it = table.begin(); it != table.end(); ++it)
            if (it->second < soonest->second)
                soonest = it;
        table.erase(soonest);
    }
    return table.emplace(address, now).first->second;
}

} // namespace

Server::Server(Context &owner, const char *g, const char *v) : game(g), version(v), ctx(owner) {}

Server::~Server() {
    tethra_message *m;
    while (notices.Take(m))
        std::free(m);
}

int Server::Start(uint16_t listenPort) {
    if (running)
        return TETHRA_E_BUSY;
    int error = TETHRA_E_PORT;
    listener = Listen(ctx.backend, listenPort, ctx.waker, &error);
    if (!listener)
        return error;
    acceptPausedUntil = 0;
    if (sessionId == 0)
        sessionId = Random64() | 1;
    // Places held for users after a fail-over count from the moment we listen.
    for (auto &entry : users)
        if (entry.second->heldUntil)
            entry.second->heldUntil = NowMs() + kReserveMs;
    running = true;
    return 1;
}

void Server::TakeOver(const Client &client, uint64_t now) {
    game = client.game;
    version = client.version;
    protocol = client.protocol;
    session = client.session.text;
    sessionId = client.session.sessionId;
    maxUsers = client.session.maxUsers;
    closed = client.session.closed != 0;
    failover = true;
    nextId = client.session.nextId;
    hostId = client.ownId;
    for (const UserInfo &info : client.users) {
        std::unique_ptr<User> u(new User);
        u->id = info.id;
        u->name = info.name;
        u->address = info.address;
        u->heldUntil = now + kReserveMs;
        if (info.id >= nextId)
            nextId = info.id + 1;
        users[info.id] = std::move(u);
        SetMember(info.id, true, info.address);
    }
}

void Server::SetSession(const std::string &text) {
    session = text;
    if (running)
        Broadcast(EncodeSession(closed, session), 0);
}

void Server::SetClosed(bool on) {
    closed = on;
    if (running)
        Broadcast(EncodeSession(closed, session), 0);
}

bool Server::AddressOf(uint32_t id, std::string &address, bool &left) const {
    std::lock_guard<std::mutex> g(membersLock);
    auto it = addresses.find(id);
    left = it == addresses.end();
    if (!left) {
        address = it->second;
        return true;
    }
    const uint64_t now = NowMs();
    for (const Departure &d : departed)
        if (d.id == id && now - d.at < kDepartedMs) {
            address = d.address;
            return true;
        }
    return false;
}

void Server::SetMember(uint32_t id, bool member, const std::string &address) {
    std::lock_guard<std::mutex> g(membersLock);
    if (member) {
        members.emplace(id, 0);
        addresses[id] = address;
        return;
    }
    members.erase(id);
    auto it = addresses.find(id);
    if (it == addresses.end())
        return;
    departed.push_back(Departure{id, it->second, NowMs()});
    addresses.erase(it);
    if (departed.size() > kDepartedMax)
        departed.pop_front();
}

std::map<uint32_t, uint32_t> Server::Aimed() const {
    std::lock_guard<std::mutex> g(membersLock);
    return members;
}

bool Server::Kick(uint32_t id) { return Post(id, 0, true); }

bool Server::Bar(uint32_t id, uint32_t ms) { return Post(id, ms, false); }

bool Server::Post(uint32_t id, uint32_t barMs, bool kick) {
    Order o;
    o.id = id;
    o.barMs = barMs;
    o.kick = kick;
    // Only a user of the session is kicked; one that has just left is barred all the same.
    bool left = false;
    if (!AddressOf(id, o.address, left) || (left && kick))
        return false;
    orders.Push(o);
    ctx.waker->Wake();
    return true;
}

void Server::BarAddress(const std::string &address, uint64_t until, uint64_t now) {
    // An address the library cannot tell (none known) is nobody's in particular: not barred.
    if (address.empty() || until <= now)
        return;
    uint64_t &barredUntil = TimeOf(barred, address, now, kBarredMax);
    barredUntil = std::max(barredUntil, until);
}

bool Server::IsBarred(const std::string &address, uint64_t now) const {
    auto it = barred.find(address);
    return !address.empty() && it != barred.end() && it->second > now;
}

bool Server::TakeJoin(const std::string &address, uint64_t now) {
    if (address.empty())
        return true; // nobody's in particular, as for a bar
    uint64_t &whole = TimeOf(joinPace, address, now, kJoinPaceMax);
    if (whole + kJoinEveryMs - now > (maxUsers + kJoinBurstExtra) * kJoinEveryMs)
        return false;
    whole += kJoinEveryMs;
    return true;
}

void Server::CloseOrderly() {
    const Bytes closing = EncodeEmpty(FRAME_CLOSING);
    const uint64_t until = NowMs() + kCloseFlushMs;
    for (auto &entry : users) {
        User &u = *entry.second;
        if (!u.link)
            continue;
        u.out.KeepBegunOnly();
        u.out.Push(std::make_shared<Bytes>(closing));
        const uint64_t now = NowMs();
        if (FlushFor(*u.link, u.out, now < until ? static_cast<int>(until - now) : 0))
            u.link->ShutdownWrite();
    }
    users.clear();
    {
        std::lock_guard<std::mutex> g(membersLock);
        members.clear();
        addresses.clear();
        departed.clear();
    }
    conns.clear();
    listener.reset();
    running = false;
}

tethra_message *Server::Pull() {
    tethra_message *m;
    if (!notices.Take(m))
        return nullptr;
    noticeCount--;
    return m;
}

// A descriptor is never polled for nothing: poll reports a socket that failed or hung up
// whatever it is asked for, so a held user whose end has gone would wake every round at once
// until the bound on him removes him, or until he is read again. What is polled for nothing
// waits for the rounds the poll's timeout brings, and the bounds go with them.
void Server::AddPollFds(std::vector<pollfd> &fds, uint64_t now) const {
    if (!running)
        return;
    auto add = [&fds](const Link &link, short events) {
        if (link.Fd() >= 0 && events)
            fds.push_back(pollfd{link.Fd(), events, 0});
    };
    if (listener && listener->Fd() >= 0 && now >= acceptPausedUntil)
        fds.push_back(pollfd{listener->Fd(), POLLIN, 0});
    for (const auto &c : conns)
        if (c->link)
            add(*c->link, static_cast<short>((c->ended ? 0 : POLLIN) | (c->out.Empty() ? 0 : POLLOUT)));
    for (const auto &entry : users) {
        const User &u = *entry.second;
        // A paused user is not polled for reading: its bytes wait in the socket. Other users'
        // frames that wait for the socket to send what it holds go in a later round (the poll
        // wakes within its timeout): where the socket polls writable with that much unsent,
        // waiting for POLLOUT would spin.
        if (u.link)
            add(*u.link, static_cast<short>((u.paused || u.ended ? 0 : POLLIN) |
                                            (u.out.Ready(*u.link, now) ? POLLOUT : 0)));
    }
}

void Server::ReadLinks() {
    if (!running)
        return;
    for (const auto &c : conns) {
        if (!c->link || c->done || c->ended)
            continue;
        if (c->closing) {
            // Whatever a closing connection still sends is read and thrown away, so closing
            // it does not reset what it has not read yet.
            uint8_t scratch[4096];
            size_t taken = 0;
            long r = 0;
            while (taken < kReadBudget && (r = c->link->Read(scratch, sizeof scratch)) > 0)
                taken += static_cast<size_t>(r);
            c->ended = r < 0;
        } else if (!ReadSome(*c->link, c->in, kHelloReadBudget, kHelloReadBudget)) {
            c->ended = true;
        }
    }
    for (const auto &entry : users) {
        User &u = *entry.second;
        if (!u.link || u.leave != User::STAY || u.paused || u.ended)
            continue;
        if (!ReadSome(*u.link, u.in, kReadBudget, kReadChunk))
            u.ended = true;
    }
}

size_t Server::CountConns(bool closing) const {
    size_t n = 0;
    for (const auto &c : conns)
        n += c->closing == closing && !c->done;
    return n;
}

bool Server::DropOldest(bool closing) {
    for (size_t i = 0; i < conns.size(); i++)
        if (conns[i]->closing == closing && !conns[i]->done && (closing || !conns[i]->fresh)) {
            conns.erase(conns.begin() + static_cast<long>(i));
            return true;
        }
    return false;
}

size_t Server::GoneAtHost() const {
    auto host = users.find(hostId);
    size_t bytes = 0;
    if (host != users.end())
        for (const auto &sender : host->second->out.Tagged())
            if (!users.count(sender.first))
                bytes += sender.second;
    return bytes;
}

void Server::AcceptNew(uint64_t now) {
    if (!listener || now < acceptPausedUntil)
        return;
    // The host's game hears all that users said to it before they left; while it has not read
    // kQueueFull of that, nobody new is taken, so that users who join, talk and leave again
    // and again wait for the host's game rather than pile up what it has to read.
    if (GoneAtHost() >= kQueueFull) {
        acceptPausedUntil = now + kAcceptPauseMs;
        return;
    }
    // At most as many as may wait for their hello: a connection accepted now has its hello
    // read in the next round before anyone newer can push it out.
    for (size_t n = 0; n < kPendingMax; n++) {
        int error = 0;
        std::unique_ptr<Link> l = listener->Accept(&error);
        if (l) {
            // Its hello may be in already: a loopback link has no descriptor to wake the next
            // poll for it, so the next round comes at once.
            if (l->Fd() < 0)
                ctx.waker->Wake();
            std::unique_ptr<Conn> c(new Conn);
            c->link = std::move(l);
            c->deadline = now + kHelloMs;
            c->fresh = true;
            conns.push_back(std::move(c));
            if (CountConns(false) > kPendingMax)
                DropOldest(false);
            continue;
        }
        if (error == 0)
            return;
        if (IsOutOfDescriptors(error)) {
            // No descriptor for the newcomer: the connection that has waited longest
            // without a hello (or one that only drains) makes room. With none, the
            // listener rests a moment instead of waking this thread again and again.
            if (DropOldest(false) || DropOldest(true))
                continue;
            acceptPausedUntil = now + kAcceptPauseMs;
            return;
        }
        // That connection failed on its own; the next may not.
    }
}

void Server::Pump(uint64_t now) {
    if (!running)
        return;
    // Connections before their hello, and those closing.
    for (size_t i = 0; i < conns.size(); i++) {
        Conn &c = *conns[i];
        c.fresh = false;
        if (c.closing) {
            if (!c.out.Flush(*c.link)) {
                c.done = true;
                continue;
            }
            if (c.out.Empty() && !c.shut) {
                c.link->ShutdownWrite();
                c.shut = true;
            }
            if (c.ended || now >= c.deadline)
                c.done = true;
            continue;
        }
        const int r = TakeFrames(c.in, kMaxHelloBody,
                                 [&](const uint8_t *b, uint32_t n) { return OnHello(c, b, n, now); });
        if (c.done || c.closing || !c.link)
            continue;
        if (r < 0 || c.ended || now >= c.deadline)
            c.done = true; // ended, garbage or too long for a hello, or silent too long
    }
    for (size_t i = 0; i < conns.size();) {
        if (conns[i]->done || !conns[i]->link)
            conns.erase(conns.begin() + static_cast<long>(i));
        else
            i++;
    }
    while (CountConns(true) > kClosingMax)
        DropOldest(true);

    // The users kicked since the last round go before their frames are read.
    Order order;
    while (orders.Take(order)) {
        auto it = users.find(order.id);
        if (it == users.end()) {
            // It left after the game's call: its address is barred all the same.
            if (order.barMs)
                BarAddress(order.address, now + order.barMs, now);
            continue;
        }
        User &u = *it->second;
        if (order.barMs)
            u.barUntil = std::max(u.barUntil, now + order.barMs);
        if (order.kick && u.leave == User::STAY)
            u.leave = User::KICK;
    }
    RemoveLeavers(now);

    // The users' frames.
    for (auto &entry : users) {
        User &u = *entry.second;
        if (!u.link || u.leave != User::STAY || u.paused)
            continue;
        const int r = TakeFrames(u.in, kMaxFrameBody,
                                 [&](const uint8_t *b, uint32_t n) { return OnUserFrame(u, b, n); });
        if (u.leave == User::STAY && r == -2)
            u.leave = User::DROP;
        else if (u.leave == User::STAY && r == 0 && u.ended)
            u.leave = User::GONE;
    }
    for (auto &entry : users) {
        User &u = *entry.second;
        if (u.leave == User::STAY && !u.link && u.heldUntil && now >= u.heldUntil)
            u.leave = User::GONE; // did not come back after the fail-over
    }
    RemoveLeavers(now);
    for (auto &entry : users) {
        User &u = *entry.second;
        if (!u.link)
            continue;
        if (u.writeFailed) {
            if (now - u.writeFailedAt >= static_cast<uint64_t>(kLingerMs))
                u.leave = User::GONE;
            continue;
        }
        bool stuck = false;
        if (!u.out.Flush(*u.link, now, nullptr, &stuck)) {
            // Its end of the link is gone, maybe a moment after it said its last and its
            // goodbye: those may still wait to be read, and go to the others before it leaves.
            // Nothing more is written to it; it leaves once its stream has ended, or after a
            // while.
            u.writeFailed = true;
            u.writeFailedAt = now;
            u.out.Clear();
        } else if (!stuck) {
            u.lastProgress = now; // it took what could go, or nothing could
        }
    }
    RemoveLeavers(now);
    WeighLoad(now);
    AcceptNew(now);
}

bool SenderShare::Weigh(size_t bytes, uint64_t now, uint64_t keepAlive) {
    if (bytes >= kSenderShare)
        held = true;
    else if (bytes < kSenderShare / 2)
        held = false;
    if (!held)
        return false;
    if (!lastHeld || now - lastHeld > keepAlive / 4)
        since = now;
    lastHeld = now;
    return now - since >= keepAlive;
}

bool SenderShare::Idle(uint64_t now, uint64_t keepAlive) {
    held = false;
    return lastHeld && now - lastHeld <= keepAlive / 4;
}

void Server::WeighLoad(uint64_t now) {
    const uint64_t keepAlive = static_cast<uint64_t>(KeepAliveMs());
    for (auto &entry : users) {
        User &r = *entry.second;
        if (!r.link || r.leave != User::STAY)
            continue;
        if (r.id != hostId && !r.out.Empty() && now - r.lastProgress >= keepAlive) {
            r.leave = User::KICK; // it takes nothing: it does not read at all
            continue;
        }
        const bool reads = now - r.lastProgress < keepAlive / 2;
        // The senders whose frames wait here, each weighed against its share; one it caught up
        // with and did not hold lately is forgotten.
        const std::map<uint32_t, size_t> &waiting = r.out.Tagged();
        for (auto it = r.shares.begin(); it != r.shares.end();)
            it = waiting.count(it->first) || it->second.Idle(now, keepAlive) ? std::next(it)
                                                                             : r.shares.erase(it);
        for (const auto &sender : waiting) {
            if (sender.first == hostId || !r.shares[sender.first].Weigh(sender.second, now, keepAlive))
                continue;
            // This sender has held a reader that reads up for the keep-alive time: a flood. (One
            // that stopped reading goes above, the sender stays.)
            auto s = users.find(sender.first);
            if (reads && s != users.end() && s->second->leave == User::STAY) {
                s->second->leave = User::KICK;
                s->second->flooded = true;
            }
        }
        // Behind what the session itself sends it: it does not keep up. What other users
        // queued for it goes at their pace and is bounded apart, so it counts for nothing here.
        if (r.id != hostId && r.out.FirstBytes() >= kQueueFull)
            r.leave = User::KICK;
    }
    RemoveLeavers(now);
    for (auto &entry : users)
        entry.second->paused = false;
    for (auto &entry : users)
        for (const auto &share : entry.second->shares)
            if (share.second.held) {
                auto s = users.find(share.first);
                if (s != users.end())
                    s->second->paused = true;
            }
}

bool Server::OnHello(Conn &c, const uint8_t *body, uint32_t len, uint64_t now) {
    Hello h;
    if (body[0] != FRAME_HELLO || !DecodeHello(body, len, h)) {
        c.done = true;
        return false;
    }
    if (h.game != game || h.version != version || h.protocol != protocol) {
        Refuse(c, REFUSE_GAME, now);
        return false;
    }
    if (const uint32_t why = NameRefusal(h.name)) {
        Refuse(c, why, now);
        return false;
    }
    const std::string shown = ShownName(h.name);
    const bool ownClient = h.hostToken != 0 && h.hostToken == ctx.token;
    if (h.hostToken != 0 && !ownClient) {
        Refuse(c, REFUSE_RESUME, now);
        return false;
    }
    User *u = nullptr;
    if (h.resumeId != 0) {
        // Back after a fail-over: only into the place held for it, in this session.
        auto it = users.find(h.resumeId);
        if (h.sessionId != sessionId || it == users.end() || it->second->link ||
            it->second->leave != User::STAY || (h.resumeId == hostId && !ownClient)) {
            Refuse(c, REFUSE_RESUME, now);
            return false;
        }
        u = it->second.get();
        u->heldUntil = 0;
    } else {
        if (closed) {
            Refuse(c, REFUSE_CLOSED, now);
            return false;
        }
        if (c.link && IsBarred(c.link->peer, now)) {
            Refuse(c, REFUSE_BARRED, now);
            return false;
        }
        for (const auto &entry : users)
            if (entry.second->leave == User::STAY && ShownName(entry.second->name) == shown) {
                Refuse(c, REFUSE_NAME_TAKEN, now);
                return false;
            }
        if (users.size() >= maxUsers) {
            Refuse(c, REFUSE_FULL, now);
            return false;
        }
        // The host's own client is never paced; nor is a user back after a fail-over (above).
        if (!ownClient && !TakeJoin(c.link->peer, now)) {
            Refuse(c, REFUSE_PACED, now);
            return false;
        }
        std::unique_ptr<User> nu(new User);
        nu->id = nextId++;
        nu->name = h.name;
        u = nu.get();
        users[u->id] = std::move(nu);
        SetMember(u->id, true, c.link->peer);
        if (ownClient && hostId == 0)
            hostId = u->id;
        // Notices nobody takes are not kept without end: past the limit new ones are lost.
        if (noticeCount < kServerNotices) {
            notices.Push(NewMessage(TETHRA_MSG_JOINED, u->id, nullptr, 0));
            noticeCount++;
        }
    }
    u->link = std::move(c.link);
    u->in = std::move(c.in); // frames that came behind the hello are the user's
    u->address = u->link->peer;
    if (h.resumeId != 0)
        SetMember(u->id, true, u->address); // back after a fail-over, maybe from elsewhere
    u->ended = c.ended;
    u->paused = false;
    u->flooded = false;
    u->writeFailed = false;
    u->shares.clear();
    u->lastProgress = now;
    // The host's own client hears every user at once; anybody else hears the others within
    // their pace, behind the session's own frames.
    if (ownClient)
        u->out.SetPace(0, 0);
    else
        u->out.SetPace(kOthersPace, kOthersBurst);
    u->out.PushFront(std::make_shared<Bytes>(EncodeWelcome(MakeWelcome(u->id))));
    UserInfo info;
    info.id = u->id;
    info.name = u->name;
    info.address = u->address;
    Broadcast(EncodeJoined(info), u->id);
    c.done = true;
    return false;
}

void Server::Refuse(Conn &c, uint32_t reason, uint64_t now) {
    c.out.Push(std::make_shared<Bytes>(EncodeRefuse(reason)));
    c.closing = true;
    c.deadline = now + kLingerMs;
}

bool Server::OnUserFrame(User &u, const uint8_t *body, uint32_t len) {
    if (body[0] == FRAME_DATA) {
        uint32_t target, n;
        const uint8_t *p;
        if (!DecodeData(body, len, target, p, n)) {
            u.leave = User::DROP;
            return false;
        }
        // Between users the game says only short lines; a longer message from anybody but the
        // host would hold each reader's link for as long as it takes, whatever the session
        // has to send behind it. The library's own client never sends one.
        if (n > TETHRA_MAX_RELAYED && u.id != hostId && target != TETHRA_TO_HOST && target != hostId) {
            u.leave = User::DROP;
            return false;
        }
        Route(u.id, target, p, n);
        return true;
    }
    if (body[0] == FRAME_BYE && DecodeEmpty(body, len)) {
        u.leave = User::BYE;
        return false;
    }
    u.leave = User::DROP;
    return false;
}

void (*RelayToAllHookForTests)(const uint8_t *message, uint32_t length, unsigned index) = nullptr;

void Server::Route(uint32_t from, uint32_t target, const uint8_t *p, uint32_t n) {
    const FramePtr f = std::make_shared<Bytes>(EncodeRelay(from, p, n));
    if (target == TETHRA_TO_ALL) {
        unsigned index = 0;
        for (auto &entry : users) {
            if (entry.first == from)
                continue;
            if (RelayToAllHookForTests)
                RelayToAllHookForTests(p, n, index++);
            Deliver(*entry.second, f, from);
            if (RelayToAllHookForTests && entry.second->link)
                FlushFor(*entry.second->link, entry.second->out, 200);
        }
        if (RelayToAllHookForTests)
            RelayToAllHookForTests(p, n, index);
        return;
    }
    const uint32_t to = target == TETHRA_TO_HOST ? hostId : target;
    if (to != hostId) {
        // The host's game never sees it: the library counts it for the game's rules.
        std::lock_guard<std::mutex> g(membersLock);
        auto sender = members.find(from);
        if (sender != members.end())
            sender->second++;
    }
    auto it = users.find(to);
    if (it != users.end())
        Deliver(*it->second, f, from);
}

// The host's frames share lane 0 with the server's own; every other sender has a lane of its
// own (OutQueue). Frames are queued whatever a lane holds: a sender that fills one is not read
// until it drains (WeighLoad), so a lane grows by at most one round of the sender's.
void Server::Deliver(User &u, const FramePtr &f, uint32_t from) {
    if (u.leave != User::STAY || u.writeFailed)
        return;
    u.out.Push(f, from == hostId ? 0 : from);
}

void Server::Broadcast(const Bytes &frame, uint32_t except) {
    const FramePtr f = std::make_shared<Bytes>(frame);
    for (auto &entry : users)
        if (entry.first != except)
            Deliver(*entry.second, f, 0);
}

Welcome Server::MakeWelcome(uint32_t id) const {
    Welcome w;
    w.id = id;
    w.session.sessionId = sessionId;
    w.session.hostId = hostId;
    w.session.nextId = nextId;
    w.session.maxUsers = maxUsers;
    w.session.failover = failover ? 1 : 0;
    w.session.closed = closed ? 1 : 0;
    w.session.text = session;
    for (const auto &entry : users) {
        if (entry.second->leave != User::STAY)
            continue;
        UserInfo info;
        info.id = entry.first;
        info.name = entry.second->name;
        info.address = entry.second->address;
        w.users.push_back(info);
    }
    return w;
}

void Server::RemoveLeavers(uint64_t now) {
    // Leaving users may make others overflow (LEFT frames), so repeat until none is left.
    for (;;) {
        std::vector<uint32_t> gone;
        for (const auto &entry : users)
            if (entry.second->leave != User::STAY)
                gone.push_back(entry.first);
        if (gone.empty())
            return;
        for (uint32_t id : gone) {
            std::unique_ptr<User> u = std::move(users[id]);
            users.erase(id);
            SetMember(id, false);
            if (u->barUntil > now)
                BarAddress(u->address, u->barUntil, now);
            if (id == hostId)
                hostId = 0;
            for (auto &other : users) {
                OutQueue &out = other.second->out;
                // A flood nobody need read any more: the readers it held up catch up at once.
                if (u->flooded) {
                    out.DropTag(id);
                    continue;
                }
                // What a user said before leaving still reaches the others, in the turns of the
                // gone. The host's game hears all of it, to judge him by it (it waits there
                // within his share, as it did while he stayed); the users gone leave any other
                // reader at most kGoneKept: beyond it, the newest leaver's is dropped.
                out.SetGone(id);
                if (other.first == hostId)
                    continue;
                size_t goneBytes = 0;
                for (const auto &sender : out.Tagged())
                    if (!users.count(sender.first))
                        goneBytes += sender.second;
                if (goneBytes > kGoneKept)
                    out.DropTag(id);
            }
            if (u->link && (u->leave == User::KICK || u->leave == User::BYE)) {
                std::unique_ptr<Conn> c(new Conn);
                c->link = std::move(u->link);
                c->out = std::move(u->out);
                c->out.KeepBegunOnly();
                if (u->leave == User::KICK)
                    c->out.Push(std::make_shared<Bytes>(EncodeEmpty(FRAME_KICKED)));
                c->closing = true;
                c->deadline = now + kLingerMs;
                conns.push_back(std::move(c));
                while (CountConns(true) > kClosingMax)
                    DropOldest(true);
            }
            // Behind what the leaver said, which it must not overtake: a reader's game takes a
            // user's messages only while the library knows the user.
            const FramePtr left = std::make_shared<Bytes>(EncodeId(FRAME_LEFT, id));
            for (auto &other : users)
                if (other.second->leave == User::STAY)
                    other.second->out.PushBehind(left, id);
        }
    }
}

} // namespace tethra
