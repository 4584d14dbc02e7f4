/*
 * Drives one test peer's session object through a small request protocol. Each public NetPeer
 * method encodes a request with Out: an op code, then u32 fields and length-prefixed strings. It
 * hands the request to the back-end's Call and decodes the reply with In. NetPeerCore::Serve is
 * the other end: it runs the request against its SYS_NET_DPLAY and writes the reply fields in the
 * order the callers read them. LoopbackPeer calls Serve directly with its own library context
 * selected, while ForkedPeer ships the bytes over a pipe pair to a child process that serves them
 * in a loop. A failed or timed-out call yields an empty reply, which In reads as zeros and empty
 * strings.
 */
#include "NetPeer.h"

#include "PipeFrames.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "framework/QorvanMemory.h"
#include "game/net/SYS_NET_DPLAY.h"
#include "tethra/tethra.h"

namespace {

// The op codes travel as u32 values, so their order here is the encoding shared by NetPeer's
// methods and Serve; both ends are compiled from this one list.
enum Op : u8 { HOST, JOIN, USERS, SEND, SEND_NUMBERED, COLLECT, KICK, CLOSE, LEAVE, STATE, QUIT };

// Requests and replies: u32 numbers and length-prefixed strings, in host order (both ends
// are this machine).
struct Out {
    std::string b;
    // Appends the four bytes of v as they lie in memory, so a request or reply can only be read on
    // the same machine.
    Out &U32(u32 v) {
        b.append(reinterpret_cast<const char *>(&v), 4);
        return *this;
    }
    // The length prefix comes first: "Ann" becomes the u32 3 followed by the three bytes.
    Out &Str(const std::string &s) {
        U32(static_cast<u32>(s.size()));
        b += s;
        return *this;
    }
};

struct In {
    const std::string &b;
    size_t pos = 0;
    explicit In(const std::string &s) : b(s) {}
    // Compares the unread bytes with n; pos never passes the end, because every advance is checked
    // against Has first.
    bool Has(size_t n) const { return b.size() - pos >= n; }
    // A read past the end yields 0 and leaves pos where it is, so decoding a short or empty reply
    // gives zeros instead of failing.
    u32 U32() {
        u32 v = 0;
        if (Has(4))
            memcpy(&v, b.data() + pos, 4);
        pos += Has(4) ? 4 : 0;
        return v;
    }
    // A length larger than what remains yields an empty string, with pos left just after the
    // length field.
    std::string Str() {
        const u32 n = U32();
        if (!Has(n))
            return std::string();
        std::string s = b.substr(pos, n);
        pos += n;
        return s;
    }
};

// Messages that WorkOnMessages hands to the callback of the peer being served.
std::vector<NetMsg> *collected = nullptr;

// WorkOnMessages takes a plain function pointer, so the destination vector reaches this callback
// through the file-level pointer. The bytes are copied because the message is disposed of after
// the callback. Messages handled while no Collect is running are dropped.
void CollectMessage(SYS_NET_MESSAGE *m) {
    if (collected)
        collected->push_back({m->type, m->user, std::string(reinterpret_cast<char *>(m->data), m->length)});
}

// Builds message i of SendNumbered: the four bytes of i, then i % 200 bytes counting up from i.
// For i = 205 that is 205's four bytes followed by 205, 206, 207, 208, 209. For i = 300 it is 100
// bytes that start at (300 + 0) & 0xFF = 44.
std::string Numbered(u32 i) {
    std::string s(reinterpret_cast<const char *>(&i), 4);
    for (u32 k = 0; k < i % 200; k++)
        s += static_cast<char>((i + k) & 0xFF);
    return s;
}

// One machine's session object and the lobby's copy of the host address.
class NetPeerCore {
  public:
    ~NetPeerCore() { Leave(); }
    // Can run any number of times. The session is torn down only if Construct ran since the last
    // Leave, and the host address is detached from the session object before its memory is freed.
    void Leave() {
        if (constructed) {
            net.DestroySession();
            net.Destruct();
            constructed = false;
        }
        net.HostAddress = nullptr;
        QorvanMemory::FreeMemory(address);
        address = nullptr;
    }

    std::string Serve(const std::string &request) {
        In in(request);
        Out out;
        const u32 op = in.U32();
        switch (op) {
        case HOST:
        case JOIN: {
            const bool host = op == HOST;
            // The port travels as a number and reaches the library through TETHRA_PORT, set before
            // Construct builds the session object.
            const std::string port = std::to_string(in.U32());
            const std::string name = in.Str();
            setenv("TETHRA_PORT", port.c_str(), 1);
            // Any earlier session of this peer is ended first, so hosting or joining twice starts
            // from a fresh object.
            Leave();
            net.Construct(nullptr);
            constructed = true;
            u32 r;
            if (host) {
                r = net.CreateSession("Test session", name.c_str(), 6, "1.32Linux Demo");
            } else {
                // Ten bytes hold the nine characters of the loopback address plus its terminator;
                // the block stays owned here and Leave frees it.
                address = static_cast<char *>(QorvanMemory::AllocMemory(10));
                strcpy(address, "127.0.0.1");
                net.HostAddress = address;
                r = net.CreatePlayer(name.c_str(), nullptr, nullptr, 0, 0);
            }
            // The result of CreateSession or CreatePlayer goes back unchanged.
            out.U32(r);
            break;
        }
        case USERS:
            // Emptying the list before enumerating keeps each user listed once, however often
            // USERS is asked.
            net.DeleteAllPlayers();
            net.EnumPlayers();
            out.U32(net.PlayerCount);
            for (SYS_LIST_NODE *n = net.Players.first; n; n = n->next)
                out.U32(n->number).Str(static_cast<char *>(n->data));
            break;
        case SEND: {
            const u32 target = in.U32();
            out.U32(SendTo(target, in.Str()));
            break;
        }
        case SEND_NUMBERED: {
            const u32 target = in.U32(), count = in.U32();
            // ok is and-ed with each result, so one failed send makes the reply 0 while the
            // remaining messages are still sent.
            u32 ok = 1;
            for (u32 i = 0; i < count; i++)
                ok &= SendTo(target, Numbered(i));
            out.U32(ok);
            break;
        }
        case COLLECT: {
            const int kind = static_cast<int>(in.U32());
            const u32 count = in.U32();
            // The deadline comes from the request's third field, in milliseconds.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(in.U32());
            std::vector<NetMsg> got;
            // The callback is pointed at this request's vector only for the loop and cleared
            // afterwards, so the pointer never outlives got.
            collected = &got;
            u32 seen = 0;
            // Stops once count messages of the requested kind arrived or the deadline passed.
            // Messages of other kinds go into the reply but are not counted. Asking for 2 when
            // only 1 comes therefore waits out the whole deadline.
            while (seen < count && std::chrono::steady_clock::now() < until) {
                const size_t before = got.size();
                net.WorkOnMessages(CollectMessage);
                for (size_t i = before; i < got.size(); i++)
                    seen += got[i].type == kind;
                // Sleeps only after a pass that delivered nothing, so a burst of messages is
                // drained without pauses.
                if (got.size() == before)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            collected = nullptr;
            out.U32(static_cast<u32>(got.size()));
            for (const NetMsg &m : got)
                out.U32(static_cast<u32>(m.type)).U32(m.user).Str(m.data);
            break;
        }
        case KICK:
            out.U32(net.RemovePlayer(in.U32()));
            break;
        case CLOSE:
            out.U32(net.DisableJoining());
            break;
        case LEAVE:
            Leave();
            out.U32(1);
            break;
        case STATE:
            // One STATE reply carries own id, host flag and error text in that order; a missing
            // error text is sent as an empty string.
            out.U32(net.OwnId).U32(net.IsHost).Str(net.ErrorText ? net.ErrorText : "");
            break;
        // An unknown op gets an empty reply.
        default:
            break;
        }
        return out.b;
    }

  private:
    SYS_NET_DPLAY net;
    char *address = nullptr;
    bool constructed = false;

    // TETHRA_TO_HOST and TETHRA_TO_ALL select the server and broadcast calls; any other value is
    // taken as a player id.
    u32 SendTo(u32 target, const std::string &data) {
        const u8 *p = reinterpret_cast<const u8 *>(data.data());
        const u32 n = static_cast<u32>(data.size());
        if (target == TETHRA_TO_HOST)
            return net.SendMessageToServer(p, n, 0);
        if (target == TETHRA_TO_ALL)
            return net.SendMessageToAll(p, n, 0);
        return net.SendMessageToPlayer(p, n, 0, target);
    }
};

// A peer in its own context of this process.
class LoopbackPeer : public NetPeer {
  public:
    // Each peer gets its own loopback context. The session object lives on the heap so the
    // destructor can end it while that context is selected.
    LoopbackPeer() : context(tethra_context_create(TETHRA_BACKEND_LOOPBACK)), core(new NetPeerCore) {}
    ~LoopbackPeer() override {
        // The core's destructor calls Leave, which must act in this peer's context and not in
        // whichever context happens to be selected.
        tethra_context_select(context);
        core.reset();
        tethra_context_select(0);
        tethra_context_destroy(context);
    }
    void Kill() override {
        tethra_context_destroy(context);
        // The session object is left behind as a killed process leaves it; tearing it
        // down later must not reach any living peer, so it gets an empty context.
        context = tethra_context_create(TETHRA_BACKEND_LOOPBACK);
    }

  protected:
    // Every request runs with this peer's context selected and selects context 0 afterwards; the
    // timeout is not used, since the call is direct.
    std::string Call(const std::string &request, int) override {
        tethra_context_select(context);
        std::string reply = core->Serve(request);
        tethra_context_select(0);
        return reply;
    }

  private:
    int context;
    std::unique_ptr<NetPeerCore> core;
};

// A peer in a forked process, on the TCP back-end.
class ForkedPeer : public NetPeer {
  public:
    // If a pipe cannot be made, pid stays -1 and every Call returns an empty reply.
    ForkedPeer() {
        int toChild[2], toParent[2];
        if (pipe(toChild) != 0 || pipe(toParent) != 0)
            return;
        pid = fork();
        // The child keeps only the read end of the request pipe and the write end of the reply
        // pipe. ServeUntilQuit never returns, so the code after this block runs only in the
        // parent.
        if (pid == 0) {
            close(toChild[1]);
            close(toParent[0]);
            ServeUntilQuit(toChild[0], toParent[1]);
        }
        close(toChild[0]);
        close(toParent[1]);
        requests = toChild[1];
        replies = toParent[0];
    }
    ~ForkedPeer() override {
        if (pid > 0) {
            std::string ignored;
            // The orderly end comes first: QUIT lets the child leave its session and exit, and the
            // parent then waits up to five seconds to reap it. If any step fails, the child is
            // still running and is killed.
            if (PipeWriteFrame(requests, Out().U32(QUIT).b) && PipeReadFrame(replies, ignored, 10000))
                Reap(5000);
            if (pid > 0)
                Kill();
        }
        close(requests);
        close(replies);
    }
    void Kill() override {
        if (pid <= 0)
            return;
        // SIGKILL gives the child no chance to leave its session, which is how Kill imitates a
        // killed process for the other peers.
        kill(pid, SIGKILL);
        Reap(10000);
    }

  protected:
    std::string Call(const std::string &request, int timeoutMs) override {
        std::string reply;
        if (pid <= 0 || !PipeWriteFrame(requests, request) || !PipeReadFrame(replies, reply, timeoutMs))
            return std::string();
        return reply;
    }

  private:
    pid_t pid = -1;
    int requests = -1, replies = -1;

    // Polls without blocking about once a millisecond, so ms is roughly the wait in milliseconds.
    // pid becomes -1 once the child is collected, which also ends the loop early.
    void Reap(int ms) {
        for (int i = 0; i < ms && pid > 0; i++) {
            if (waitpid(pid, nullptr, WNOHANG) == pid)
                pid = -1;
            else
                usleep(1000);
        }
    }

    // The child: serve until told to quit or the parent is gone, then leave without
    // running the test program's exit handlers.
    [[noreturn]] static void ServeUntilQuit(int in, int out) {
        // The child drops any back-end choice it inherited through the environment of the test
        // process.
        unsetenv("TETHRA_BACKEND");
        // Pipes of the other peers stay with their own processes only.
        for (int fd = 3; fd < 1024; fd++)
            if (fd != in && fd != out)
                close(fd);
        {
            // The core lives in this inner block so its destructor runs before _exit, which skips
            // destructors.
            NetPeerCore core;
            std::string request;
            // Two minutes without a request, or a closed request pipe, ends the child, so an
            // abandoned child does not outlive its test for long.
            while (PipeReadFrame(in, request, 120000)) {
                In op(request);
                // On QUIT the session is left before the reply goes out, so by the time the parent
                // reads the reply this peer is already out of the session.
                const bool quit = op.U32() == QUIT;
                if (quit)
                    core.Leave();
                if (!PipeWriteFrame(out, quit ? Out().U32(1).b : core.Serve(request)) || quit)
                    break;
            }
        }
        _exit(0);
    }
};

// Each message needs at least 12 bytes (type, user and string length), so a truncated or empty
// reply ends the loop instead of producing zero-filled entries.
std::vector<NetMsg> ReadMessages(In &in) {
    std::vector<NetMsg> msgs;
    const u32 n = in.U32();
    for (u32 i = 0; i < n && in.Has(12); i++) {
        NetMsg m;
        m.type = static_cast<int>(in.U32());
        m.user = in.U32();
        m.data = in.Str();
        msgs.push_back(m);
    }
    return msgs;
}

const int kCallMs = 20000; // slack for a loaded machine on top of a request's own time

} // namespace

std::unique_ptr<NetPeer> NetPeer::Make(int backend) {
    // With SIGPIPE ignored, writing to a dead child's pipe makes write fail, so PipeWriteFrame
    // returns false and the call yields an empty reply.
    signal(SIGPIPE, SIG_IGN); // a killed peer's pipe must not end the test program
    if (backend == TETHRA_BACKEND_LOOPBACK)
        return std::unique_ptr<NetPeer>(new LoopbackPeer);
    return std::unique_ptr<NetPeer>(new ForkedPeer);
}

u32 NetPeer::Host(const std::string &name, int port) {
    const std::string r = Call(Out().U32(HOST).U32(static_cast<u32>(port)).Str(name).b, kCallMs);
    In in(r);
    return in.U32();
}

u32 NetPeer::Join(const std::string &name, int port) {
    const std::string r = Call(Out().U32(JOIN).U32(static_cast<u32>(port)).Str(name).b, kCallMs);
    In in(r);
    return in.U32();
}

std::vector<std::pair<u32, std::string>> NetPeer::Users() {
    const std::string r = Call(Out().U32(USERS).b, kCallMs);
    In in(r);
    std::vector<std::pair<u32, std::string>> users;
    const u32 n = in.U32();
    // Each user needs at least 8 bytes (id and name length); an empty reply reads n as 0 and gives
    // an empty list.
    for (u32 i = 0; i < n && in.Has(8); i++) {
        const u32 id = in.U32();
        users.emplace_back(id, in.Str());
    }
    return users;
}

u32 NetPeer::Send(u32 target, const std::string &data) {
    const std::string r = Call(Out().U32(SEND).U32(target).Str(data).b, kCallMs);
    In in(r);
    return in.U32();
}

u32 NetPeer::SendNumbered(u32 target, u32 count) {
    const std::string r = Call(Out().U32(SEND_NUMBERED).U32(target).U32(count).b, kCallMs);
    In in(r);
    return in.U32();
}

// The pipe deadline is the peer's own wait plus kCallMs, so the transport does not cut short a
// Collect that runs its full time.
std::vector<NetMsg> NetPeer::Collect(int kind, u32 count, int timeoutMs) {
    const std::string r =
        Call(Out().U32(COLLECT).U32(static_cast<u32>(kind)).U32(count).U32(static_cast<u32>(timeoutMs)).b,
             timeoutMs + kCallMs);
    In in(r);
    return ReadMessages(in);
}

u32 NetPeer::Kick(u32 id) {
    const std::string r = Call(Out().U32(KICK).U32(id).b, kCallMs);
    In in(r);
    return in.U32();
}

u32 NetPeer::Close() {
    const std::string r = Call(Out().U32(CLOSE).b, kCallMs);
    In in(r);
    return in.U32();
}

void NetPeer::Leave() { Call(Out().U32(LEAVE).b, kCallMs); }

// OwnId, IsHost and ErrorText each send their own STATE request and skip the fields that come
// before the one they want.
u32 NetPeer::OwnId() {
    const std::string r = Call(Out().U32(STATE).b, kCallMs);
    In in(r);
    return in.U32();
}

u32 NetPeer::IsHost() {
    const std::string r = Call(Out().U32(STATE).b, kCallMs);
    In in(r);
    in.U32();
    return in.U32();
}

std::string NetPeer::ErrorText() {
    const std::string r = Call(Out().U32(STATE).b, kCallMs);
    In in(r);
    in.U32();
    in.U32();
    return in.Str();
}
