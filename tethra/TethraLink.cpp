#include "tethra/TethraLink.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace tethra {

Waker::Waker() {
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
        fds[0] = fds[1] = -1;
}

Waker::~Waker() {
    if (fds[0] >= 0)
        close(fds[0]);
    if (fds[1] >= 0)
        close(fds[1]);
}

void Waker::Wake() {
    const uint8_t b = 1;
    if (fds[1] >= 0 && write(fds[1], &b, 1) < 0) {
        // A full pipe already wakes the poll.
    }
}

void Waker::Drain() {
    uint8_t buf[256];
    while (fds[0] >= 0 && read(fds[0], buf, sizeof buf) > 0) {
    }
}

bool IsOutOfDescriptors(int error) {
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

bool IsLocalAddress(const std::string &address) {
    return address.empty() || address.compare(0, 4, "127.") == 0 || address == "::1" ||
           address.compare(0, 11, "::ffff:127.") == 0;
}

namespace {

// ---- TCP ----

const int kReceiveBuffer = 256 * 1024; // asked of the kernel per socket, which doubles it
const int kSendBuffer = 128 * 1024;    // likewise

// The options of every TCP link. `server`: the server's end of a user's link, whose queue puts
// the host's frames before the others' (OutQueue).
void SetSocketOptions(int fd, bool server) {
    int one = 1, idle = 5, interval = 2, count = 3;
    // Small messages go out at once: lock-step turns wait for them.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A bounded receive buffer. Left to the kernel it grows to tens of megabytes, and a
    // closed window opens again only once a sixteenth of it is free: a user that took a
    // steady 640 KB a second then showed its host no progress for over two seconds, and the
    // host's load rules (who takes nothing, who keeps whom full) go by that progress.
    int receive = kReceiveBuffer;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive, sizeof receive);
    // A bounded send buffer as well: toward a slow reader the kernel lets it grow to megabytes,
    // which the reader then takes in gulps seconds apart, and which hide from the server how
    // far behind it is. The server weighs who holds whom up by what each socket takes.
    int send = kSendBuffer;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &send, sizeof send);
    // What the socket holds not yet sent stays small, so that the order the server chooses
    // for a reader holds on the wire: a frame of the host's written now does not wait behind
    // a send buffer full of other users' bytes. The socket takes more, and polls writable,
    // only once what it holds unsent is below half of this (kOthersAhead). The queue checks
    // what the socket holds itself (Unsent), so a kernel that refuses the option only costs
    // the others' frames a moment (OutQueue::Ready).
    if (server) {
        int unsent = static_cast<int>(2 * OutQueue::kOthersAhead);
        setsockopt(fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &unsent, sizeof unsent);
    }
    // A far end whose machine vanished without closing its socket is noticed within about
    // 11 seconds as a loss.
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
}

std::string NumericPeer(int fd) {
    sockaddr_storage sa;
    socklen_t len = sizeof sa;
    char text[INET6_ADDRSTRLEN] = "";
    if (getpeername(fd, reinterpret_cast<sockaddr *>(&sa), &len) != 0)
        return std::string();
    if (sa.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(&sa)->sin_addr, text, sizeof text);
    else if (sa.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6 *>(&sa)->sin6_addr, text, sizeof text);
    return text;
}

class TcpLink : public Link {
  public:
    explicit TcpLink(int f) : fd(f) { peer = NumericPeer(fd); }
    ~TcpLink() override {
        // Read what is still waiting: closing over unread bytes would reset the connection
        // and could throw away the last frames the far end has not read yet.
        uint8_t buf[4096];
        for (int i = 0; i < 64 && recv(fd, buf, sizeof buf, MSG_DONTWAIT) > 0; i++) {
        }
        close(fd);
    }
    int Fd() const override { return fd; }
    long Read(uint8_t *p, size_t n) override {
        const ssize_t r = recv(fd, p, n, MSG_DONTWAIT);
        if (r > 0)
            return static_cast<long>(r);
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return 0;
        return -1;
    }
    long WriteV(const struct iovec *iov, int count) override {
        msghdr msg;
        std::memset(&msg, 0, sizeof msg);
        msg.msg_iov = const_cast<struct iovec *>(iov);
        msg.msg_iovlen = static_cast<size_t>(count);
        const ssize_t r = sendmsg(fd, &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r >= 0)
            return static_cast<long>(r);
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return 0;
        return -1;
    }
    void ShutdownWrite() override { shutdown(fd, SHUT_WR); }
    size_t Unsent() const override {
        int n = 0;
        return ioctl(fd, SIOCOUTQNSD, &n) == 0 && n > 0 ? static_cast<size_t>(n) : 0;
    }

  private:
    int fd;
};

class TcpListener : public Listener {
  public:
    explicit TcpListener(int f) : fd(f) {}
    ~TcpListener() override { close(fd); }
    int Fd() const override { return fd; }
    std::unique_ptr<Link> Accept(int *error) override {
        const int c = accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (c < 0) {
            *error = errno == EAGAIN || errno == EWOULDBLOCK ? 0 : errno;
            return nullptr;
        }
        *error = 0;
        SetSocketOptions(c, true);
        return std::unique_ptr<Link>(new TcpLink(c));
    }

  private:
    int fd;
};

std::unique_ptr<Listener> TcpListen(uint16_t port, int *error) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = TETHRA_E_PORT;
        return nullptr;
    }
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_ANY);
    sa.sin_port = htons(port);
    if (bind(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) != 0 || listen(fd, 16) != 0) {
        close(fd);
        *error = TETHRA_E_PORT;
        return nullptr;
    }
    return std::unique_ptr<Listener>(new TcpListener(fd));
}

// Non-blocking connect, waiting at most until the deadline; the socket or -1.
int ConnectOne(const addrinfo *ai, const std::string &local, int timeoutMs) {
    const int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0)
        return -1;
    if (!local.empty() && ai->ai_family == AF_INET) {
        sockaddr_in from;
        std::memset(&from, 0, sizeof from);
        from.sin_family = AF_INET;
        if (inet_pton(AF_INET, local.c_str(), &from.sin_addr) != 1 ||
            bind(fd, reinterpret_cast<sockaddr *>(&from), sizeof from) != 0) {
            close(fd);
            return -1;
        }
    }
    if (connect(fd, ai->ai_addr, ai->ai_addrlen) == 0)
        return fd;
    if (errno == EINPROGRESS) {
        pollfd p = {fd, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof err;
        if (poll(&p, 1, timeoutMs) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0)
            return fd;
    }
    close(fd);
    return -1;
}

std::unique_ptr<Link> TcpConnect(const std::string &host, const std::string &local, uint16_t port,
                                 int timeoutMs, int *error) {
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *list = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.empty() ? "127.0.0.1" : host.c_str(), service.c_str(), &hints, &list) != 0) {
        *error = TETHRA_E_CONNECT;
        return nullptr;
    }
    int fd = -1;
    for (addrinfo *ai = list; ai && fd < 0; ai = ai->ai_next)
        fd = ConnectOne(ai, local, timeoutMs);
    freeaddrinfo(list);
    if (fd < 0) {
        *error = TETHRA_E_CONNECT;
        return nullptr;
    }
    SetSocketOptions(fd, false);
    return std::unique_ptr<Link>(new TcpLink(fd));
}

// ---- loopback ----

const size_t kLoopCapacity = 256 * 1024; // per direction, like a socket buffer

struct LoopPipe {
    std::mutex lock;
    Bytes buffer[2]; // buffer[s]: bytes waiting for end s to read
    size_t readPos[2] = {0, 0};
    bool shut[2] = {false, false}; // end s writes no more
    bool gone[2] = {false, false}; // end s is destroyed
    std::shared_ptr<Waker> waker[2];
};

class LoopLink : public Link {
  public:
    LoopLink(std::shared_ptr<LoopPipe> p, int s) : pipe(std::move(p)), side(s) {}
    ~LoopLink() override {
        std::shared_ptr<Waker> other;
        {
            std::lock_guard<std::mutex> g(pipe->lock);
            pipe->shut[side] = pipe->gone[side] = true;
            other = pipe->waker[1 - side];
        }
        if (other)
            other->Wake();
    }
    long Read(uint8_t *p, size_t n) override {
        std::shared_ptr<Waker> other;
        long r;
        {
            std::lock_guard<std::mutex> g(pipe->lock);
            Bytes &b = pipe->buffer[side];
            size_t &pos = pipe->readPos[side];
            const size_t avail = b.size() - pos;
            if (avail == 0)
                return pipe->shut[1 - side] ? -1 : 0;
            const size_t take = avail < n ? avail : n;
            std::memcpy(p, b.data() + pos, take);
            pos += take;
            if (pos == b.size()) {
                b.clear();
                pos = 0;
            }
            r = static_cast<long>(take);
            other = pipe->waker[1 - side]; // room for its writes again
        }
        if (other)
            other->Wake();
        return r;
    }
    long WriteV(const struct iovec *iov, int count) override {
        std::shared_ptr<Waker> other;
        size_t taken = 0;
        {
            std::lock_guard<std::mutex> g(pipe->lock);
            if (pipe->gone[1 - side] || pipe->shut[side])
                return -1;
            Bytes &b = pipe->buffer[1 - side];
            const size_t waiting = b.size() - pipe->readPos[1 - side];
            size_t room = waiting < kLoopCapacity ? kLoopCapacity - waiting : 0;
            for (int i = 0; i < count && room > 0; i++) {
                const size_t n = iov[i].iov_len < room ? iov[i].iov_len : room;
                const uint8_t *src = static_cast<const uint8_t *>(iov[i].iov_base);
                b.insert(b.end(), src, src + n);
                taken += n;
                room -= n;
            }
            other = pipe->waker[1 - side];
        }
        if (taken && other)
            other->Wake();
        return static_cast<long>(taken);
    }
    size_t Unsent() const override {
        std::lock_guard<std::mutex> g(pipe->lock);
        return pipe->buffer[1 - side].size() - pipe->readPos[1 - side];
    }
    void ShutdownWrite() override {
        std::shared_ptr<Waker> other;
        {
            std::lock_guard<std::mutex> g(pipe->lock);
            pipe->shut[side] = true;
            other = pipe->waker[1 - side];
        }
        if (other)
            other->Wake();
    }

  private:
    std::shared_ptr<LoopPipe> pipe;
    int side;
};

struct LoopPort {
    std::deque<std::unique_ptr<Link>> waiting; // server ends not yet accepted
    std::shared_ptr<Waker> waker;
};

// The loopback's ports, one process-wide table. Its lock is taken last.
std::mutex &PortsLock() {
    static std::mutex *m = new std::mutex;
    return *m;
}

std::map<uint16_t, LoopPort *> &Ports() {
    static std::map<uint16_t, LoopPort *> *p = new std::map<uint16_t, LoopPort *>;
    return *p;
}

class LoopListener : public Listener {
  public:
    LoopListener(uint16_t p, LoopPort *e) : port(p), entry(e) {}
    ~LoopListener() override {
        std::deque<std::unique_ptr<Link>> left;
        {
            std::lock_guard<std::mutex> g(PortsLock());
            Ports().erase(port);
            left.swap(entry->waiting);
        }
        delete entry;
        // `left` closes the ends nobody accepted: their clients see the stream end.
    }
    std::unique_ptr<Link> Accept(int *error) override {
        *error = 0;
        std::lock_guard<std::mutex> g(PortsLock());
        if (entry->waiting.empty())
            return nullptr;
        std::unique_ptr<Link> l = std::move(entry->waiting.front());
        entry->waiting.pop_front();
        return l;
    }

  private:
    uint16_t port;
    LoopPort *entry;
};

std::unique_ptr<Listener> LoopListen(uint16_t port, const std::shared_ptr<Waker> &waker, int *error) {
    std::lock_guard<std::mutex> g(PortsLock());
    if (Ports().count(port)) {
        *error = TETHRA_E_PORT;
        return nullptr;
    }
    LoopPort *entry = new LoopPort;
    entry->waker = waker;
    Ports()[port] = entry;
    return std::unique_ptr<Listener>(new LoopListener(port, entry));
}

std::unique_ptr<Link> LoopConnect(const std::string &local, uint16_t port,
                                  const std::shared_ptr<Waker> &waker, int *error) {
    std::shared_ptr<Waker> serverWaker;
    std::unique_ptr<Link> mine;
    {
        std::lock_guard<std::mutex> g(PortsLock());
        auto it = Ports().find(port);
        if (it == Ports().end()) {
            *error = TETHRA_E_CONNECT;
            return nullptr;
        }
        std::shared_ptr<LoopPipe> pipe = std::make_shared<LoopPipe>();
        pipe->waker[0] = waker;
        pipe->waker[1] = it->second->waker;
        mine.reset(new LoopLink(pipe, 0));
        it->second->waiting.emplace_back(new LoopLink(pipe, 1));
        it->second->waiting.back()->peer = local;
        serverWaker = it->second->waker;
    }
    serverWaker->Wake();
    return mine;
}

} // namespace

std::unique_ptr<Listener> Listen(int backend, uint16_t port, const std::shared_ptr<Waker> &waker,
                                 int *error) {
    return backend == TETHRA_BACKEND_LOOPBACK ? LoopListen(port, waker, error) : TcpListen(port, error);
}

std::unique_ptr<Link> Connect(int backend, const std::string &host, uint16_t port,
                              const std::shared_ptr<Waker> &waker, int timeoutMs, int *error,
                              const std::string &local) {
    return backend == TETHRA_BACKEND_LOOPBACK ? LoopConnect(local, port, waker, error)
                                              : TcpConnect(host, local, port, timeoutMs, error);
}

// ---- outgoing frames ----

void OutQueue::Push(FramePtr frame, uint32_t tag) {
    bytes += frame->size();
    if (tag) {
        tagged[tag] += frame->size();
        others += frame->size();
    }
    Lane &lane = lanes[tag];
    if (tag && lane.frames.empty()) {
        // Where it stood when its last frame went, unless the others have gone a line's
        // length past it since.
        auto stood = ahead.find(tag);
        lane.start = StartOfTurns(stood == ahead.end() ? 0 : stood->second);
        if (stood != ahead.end())
            ahead.erase(stood);
    }
    lane.frames.push_back(std::move(frame));
}

void OutQueue::PushFront(FramePtr frame) {
    bytes += frame->size();
    lanes[0].frames.push_front(std::move(frame));
}

void OutQueue::PushBehind(FramePtr frame, uint32_t tag) {
    Push(std::move(frame), tagged.count(tag) ? tag : 0);
}

uint64_t OutQueue::StartOfTurns(uint64_t stood) const {
    return std::max(stood, turnsAt > kLineAhead ? turnsAt - kLineAhead : 0);
}

void OutQueue::SetGone(uint32_t tag) {
    auto lane = lanes.find(tag);
    if (!tag || lane == lanes.end() || lane->second.gone)
        return;
    lane->second.gone = true;
    if (goneOrder.empty())
        goneStart = StartOfTurns(goneStart);
    goneOrder.push_back(tag);
}

void OutQueue::SetPace(size_t bytesPerSecond, size_t most) {
    pace = bytesPerSecond;
    burst = most;
    allowance = static_cast<double>(most);
    filled = 0;
}

void OutQueue::TopUp(uint64_t now) {
    if (!pace)
        return;
    if (filled && now > filled)
        allowance =
            std::min(static_cast<double>(burst),
                     allowance + static_cast<double>(pace) * static_cast<double>(now - filled) / 1000.0);
    if (!filled || now > filled)
        filled = now;
}

bool OutQueue::Ready(const Link &link, uint64_t now) const {
    if (begun || lanes.count(0))
        return true;
    if (!Others())
        return false;
    if (pace) {
        const double later = filled && now > filled
                                 ? static_cast<double>(pace) * static_cast<double>(now - filled) / 1000.0
                                 : 0;
        if (allowance + later <= 0)
            return false;
    }
    return link.Unsent() < kOthersAhead;
}

void OutQueue::PopFront(uint32_t tag) {
    auto lane = lanes.find(tag);
    const size_t n = lane->second.frames.front()->size();
    lane->second.frames.pop_front();
    if (lane->second.frames.empty()) {
        if (lane->second.gone)
            goneOrder.erase(std::find(goneOrder.begin(), goneOrder.end(), tag));
        else if (tag && lane->second.start + kLineAhead > turnsAt)
            ahead[tag] = lane->second.start;
        lanes.erase(lane);
    }
    if (tag) {
        auto it = tagged.find(tag);
        if ((it->second -= n) == 0)
            tagged.erase(it);
        others -= n;
    }
}

size_t OutQueue::FirstBytes() const {
    return bytes - others - (begun && begunTag ? begun->size() - offset : 0);
}

void OutQueue::Aim(Turn &t) {
    if (t.index == t.frames->size() && t.key == kGoneTurns && t.lane + 1 < goneOrder.size()) {
        t.tag = goneOrder[++t.lane];
        t.frames = &lanes[t.tag].frames;
        t.index = 0;
    }
    t.end = t.index < t.frames->size() ? t.start + (*t.frames)[t.index]->size() : UINT64_MAX;
}

int OutQueue::PickOthers(size_t room, double allowed, struct iovec *iov, uint32_t *tags, int most) {
    turns.clear();
    for (auto &entry : lanes)
        if (entry.first && !entry.second.gone)
            turns.push_back({entry.first, entry.first, entry.second.start, 0, &entry.second.frames, 0, 0});
    if (!goneOrder.empty())
        turns.push_back({kGoneTurns, goneOrder[0], goneStart, 0, &lanes[goneOrder[0]].frames, 0, 0});
    for (Turn &t : turns)
        Aim(t);
    // A heap of the turns with the one whose frame would end first on top; of two alike, the
    // one that starts first, then the lower tag, then the gone.
    auto later = [](const Turn &a, const Turn &b) {
        const uint64_t ka = a.key == kGoneTurns ? UINT64_MAX : a.key,
                       kb = b.key == kGoneTurns ? UINT64_MAX : b.key;
        return a.end != b.end ? a.end > b.end : a.start != b.start ? a.start > b.start : ka > kb;
    };
    std::make_heap(turns.begin(), turns.end(), later);
    int n = 0;
    while (n < most && room > 0 && (!pace || allowed > 0) && !turns.empty()) {
        std::pop_heap(turns.begin(), turns.end(), later);
        Turn &best = turns.back();
        const FramePtr &f = (*best.frames)[best.index];
        iov[n] = {const_cast<uint8_t *>(f->data()), f->size()};
        tags[n++] = best.tag;
        room = f->size() < room ? room - f->size() : 0;
        allowed -= static_cast<double>(f->size());
        best.start = best.end;
        best.index++;
        Aim(best);
        if (best.end == UINT64_MAX)
            turns.pop_back();
        else
            std::push_heap(turns.begin(), turns.end(), later);
    }
    return n;
}

bool OutQueue::Flush(Link &link, uint64_t now, size_t *written, bool *stuck) {
    size_t total = 0;
    bool refused = false;
    TopUp(now);
    for (;;) {
        const int kMost = 64;
        struct iovec iov[kMost];
        uint32_t picks[kMost]; // the other lanes whose fronts the iovecs are, in order
        int n = 0, othersPicked = 0;
        if (begun)
            iov[n++] = {const_cast<uint8_t *>(begun->data() + offset), begun->size() - offset};
        auto first = lanes.find(0);
        if (first != lanes.end())
            for (auto it = first->second.frames.begin(); it != first->second.frames.end() && n < kMost; ++it)
                iov[n++] = {const_cast<uint8_t *>((*it)->data()), (*it)->size()};
        if (n == 0) {
            // The other senders' frames in their turns: within the pace, and only as far as
            // the link has room for few of their bytes ahead of the session's next frame.
            if (tagged.empty() || (pace && allowance <= 0))
                break;
            const size_t unsent = link.Unsent();
            if (unsent >= kOthersAhead) {
                refused = true;
                break;
            }
            n = othersPicked = PickOthers(kOthersAhead - unsent, allowance, iov, picks, kMost);
        }
        size_t asked = 0;
        for (int i = 0; i < n; i++)
            asked += iov[i].iov_len;
        const long w = link.WriteV(iov, n);
        if (w < 0)
            return false;
        if (w == 0) {
            refused = true;
            break;
        }
        size_t left = static_cast<size_t>(w);
        total += left;
        bytes -= left;
        if (othersPicked) {
            for (int i = 0; i < othersPicked && left > 0; i++) {
                const uint32_t tag = picks[i];
                Lane &lane = lanes[tag];
                FramePtr f = lane.frames.front();
                uint64_t &start = lane.gone ? goneStart : lane.start;
                turnsAt = std::max(turnsAt, start += f->size());
                PopFront(tag);
                if (pace)
                    allowance -= static_cast<double>(f->size());
                if (left < f->size()) {
                    begun = std::move(f);
                    begunTag = tag;
                    offset = left;
                    left = 0;
                } else {
                    left -= f->size();
                }
            }
            // A sender the others went a line's length past has nothing to keep.
            for (auto it = ahead.begin(); it != ahead.end();)
                it = it->second + kLineAhead <= turnsAt ? ahead.erase(it) : std::next(it);
        } else {
            if (begun) {
                const size_t rest = begun->size() - offset;
                if (left < rest) {
                    offset += left;
                    left = 0;
                } else {
                    left -= rest;
                    begun.reset();
                    begunTag = 0;
                    offset = 0;
                }
            }
            while (left > 0) {
                FramePtr f = lanes[0].frames.front();
                PopFront(0);
                if (left < f->size()) {
                    begun = std::move(f);
                    begunTag = 0;
                    offset = left;
                    left = 0;
                } else {
                    left -= f->size();
                }
            }
        }
        if (static_cast<size_t>(w) < asked)
            break; // the link is full
    }
    if (written)
        *written = total;
    if (stuck)
        *stuck = refused && total == 0;
    return true;
}

void OutQueue::DropBegun() {
    if (begun) {
        bytes -= begun->size() - offset;
        begun.reset();
        begunTag = 0;
        offset = 0;
    }
}

void OutQueue::KeepBegunOnly() {
    lanes.clear();
    tagged.clear();
    ahead.clear();
    goneOrder.clear();
    turnsAt = goneStart = 0;
    others = 0;
    bytes = begun ? begun->size() - offset : 0;
}

void OutQueue::Clear() {
    KeepBegunOnly();
    DropBegun();
}

void OutQueue::DropTag(uint32_t tag) {
    auto it = tagged.find(tag);
    if (!tag || it == tagged.end())
        return;
    bytes -= it->second;
    others -= it->second;
    tagged.erase(it);
    auto lane = lanes.find(tag);
    if (lane != lanes.end() && lane->second.gone)
        goneOrder.erase(std::find(goneOrder.begin(), goneOrder.end(), tag));
    lanes.erase(tag);
}

} // namespace tethra
