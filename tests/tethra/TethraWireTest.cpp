// The frame codec: what a peer sends must decode exactly, and everything else is refused.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "common/TethraTestSupport.h"
#include "tethra/TethraLink.h"
#include "tethra/TethraServer.h"
#include "tethra/TethraWire.h"

using namespace tethra;

namespace {

Hello SampleHello() {
    Hello h;
    h.protocol = 2;
    h.game = "Tarvolk";
    h.version = "Linux 1.0";
    h.name = "Ann";
    h.resumeId = 7;
    h.sessionId = 0x1122334455667788ull;
    h.hostToken = 42;
    return h;
}

Welcome SampleWelcome() {
    Welcome w;
    w.id = 4;
    w.session.sessionId = 99;
    w.session.hostId = 3;
    w.session.nextId = 6;
    w.session.failover = 1;
    w.session.text = "Ann's game";
    w.users = {{3, "Host", "10.0.0.1"}, {4, "Ann", ""}};
    return w;
}

// The body of a frame (its length prefix removed).
Bytes Body(const Bytes &frame) { return Bytes(frame.begin() + 4, frame.end()); }

} // namespace

TEST(TethraWire, RoundTripsKeepEveryField) {
    Hello h;
    const Bytes hb = Body(EncodeHello(SampleHello()));
    ASSERT_TRUE(DecodeHello(hb.data(), hb.size(), h));
    EXPECT_EQ(h.name, "Ann");
    EXPECT_EQ(h.game, "Tarvolk");
    EXPECT_EQ(h.version, "Linux 1.0");
    EXPECT_EQ(h.resumeId, 7u);
    EXPECT_EQ(h.sessionId, 0x1122334455667788ull);
    EXPECT_EQ(h.hostToken, 42u);

    Welcome w;
    const Bytes wb = Body(EncodeWelcome(SampleWelcome()));
    ASSERT_TRUE(DecodeWelcome(wb.data(), wb.size(), w));
    EXPECT_EQ(w.id, 4u);
    EXPECT_EQ(w.session.hostId, 3u);
    EXPECT_EQ(w.session.text, "Ann's game");
    ASSERT_EQ(w.users.size(), 2u);
    EXPECT_EQ(w.users[0].address, "10.0.0.1");

    const uint8_t bytes[3] = {0, 0xFF, 7};
    const Bytes rb = Body(EncodeRelay(9, bytes, 3));
    uint32_t from = 0, n = 0;
    const uint8_t *p = nullptr;
    ASSERT_TRUE(DecodeRelay(rb.data(), rb.size(), from, p, n));
    EXPECT_EQ(from, 9u);
    ASSERT_EQ(n, 3u);
    EXPECT_EQ(0, memcmp(p, bytes, 3));
}

TEST(TethraWire, MalformedBodiesAreRefused) {
    struct Case {
        const char *what;
        std::function<Bytes()> make;
        std::function<bool(const Bytes &)> decode;
    };
    auto hello = [](const Bytes &b) {
        Hello h;
        return DecodeHello(b.data(), b.size(), h);
    };
    auto welcome = [](const Bytes &b) {
        Welcome w;
        return DecodeWelcome(b.data(), b.size(), w);
    };
    auto helloWith = [](std::function<void(Hello &)> f) {
        Hello h = SampleHello();
        f(h);
        return Body(EncodeHello(h));
    };
    auto welcomeWith = [](std::function<void(Welcome &)> f) {
        Welcome w = SampleWelcome();
        f(w);
        return Body(EncodeWelcome(w));
    };
    const Case cases[] = {
        {"hello with another magic",
         [] {
             Bytes b = Body(EncodeHello(SampleHello()));
             b[1] ^= 1;
             return b;
         },
         hello},
        {"hello of another wire version",
         [] {
             Bytes b = Body(EncodeHello(SampleHello()));
             b[5] = 9;
             return b;
         },
         hello},
        {"hello cut short",
         [] {
             Bytes b = Body(EncodeHello(SampleHello()));
             b.pop_back();
             return b;
         },
         hello},
        {"hello with a byte too many",
         [] {
             Bytes b = Body(EncodeHello(SampleHello()));
             b.push_back(0);
             return b;
         },
         hello},
        {"name over 255 bytes", [=] { return helloWith([](Hello &h) { h.name.assign(300, 'a'); }); }, hello},
        {"name holding a NUL", [=] { return helloWith([](Hello &h) { h.name = std::string("A\0b", 3); }); },
         hello},
        {"resume of the send target 2", [=] { return helloWith([](Hello &h) { h.resumeId = 2; }); }, hello},
        {"welcome without the caller", [=] { return welcomeWith([](Welcome &w) { w.users.pop_back(); }); },
         welcome},
        {"welcome naming a user twice", [=] { return welcomeWith([](Welcome &w) { w.users[0].id = 4; }); },
         welcome},
        {"welcome with user id 1", [=] { return welcomeWith([](Welcome &w) { w.users[0].id = 1; }); },
         welcome},
        {"welcome with an empty name",
         [=] { return welcomeWith([](Welcome &w) { w.users[0].name.clear(); }); }, welcome},
        {"welcome with 65 users",
         [=] {
             return welcomeWith([](Welcome &w) {
                 for (uint32_t i = 0; i < 63; i++)
                     w.users.push_back({10 + i, "x", ""});
             });
         },
         welcome},
        {"welcome with a user limit of 0",
         [=] { return welcomeWith([](Welcome &w) { w.session.maxUsers = 0; }); }, welcome},
        {"data to target 0", [] { return Body(EncodeData(0, 1, "x", 1)); },
         [](const Bytes &b) {
             uint32_t t, n;
             const uint8_t *p;
             return DecodeData(b.data(), b.size(), t, p, n);
         }},
        {"relay from user 0", [] { return Body(EncodeRelay(0, "x", 1)); },
         [](const Bytes &b) {
             uint32_t f, n;
             const uint8_t *p;
             return DecodeRelay(b.data(), b.size(), f, p, n);
         }},
        {"user left with id 2", [] { return Body(EncodeId(FRAME_LEFT, 2)); },
         [](const Bytes &b) {
             uint32_t id;
             return DecodeId(b.data(), b.size(), id);
         }},
        {"session closed flag 2", [] { return Body(EncodeSession(2, "s")); },
         [](const Bytes &b) {
             uint8_t c;
             std::string t;
             return DecodeSession(b.data(), b.size(), c, t);
         }},
        {"goodbye with a body",
         [] {
             Bytes b = Body(EncodeEmpty(FRAME_BYE));
             b.push_back(1);
             return b;
         },
         [](const Bytes &b) { return DecodeEmpty(b.data(), b.size()); }},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(c.decode(c.make())) << c.what;
}

TEST(TethraWire, FrameBufferCutsFramesAndRefusesBadLengths) {
    FrameBuffer fb;
    const Bytes a = EncodeId(FRAME_LEFT, 5), b = EncodeEmpty(FRAME_KICKED);
    Bytes both = a;
    both.insert(both.end(), b.begin(), b.end());
    // All but the last byte: one whole frame, the second one still waits.
    memcpy(fb.Space(both.size()), both.data(), both.size() - 1);
    fb.Filled(both.size() - 1);
    const uint8_t *body;
    uint32_t len;
    ASSERT_EQ(fb.Next(body, len), 1);
    EXPECT_EQ(len, a.size() - 4);
    EXPECT_EQ(fb.Next(body, len), 0);
    *fb.Space(1) = both.back();
    fb.Filled(1);
    ASSERT_EQ(fb.Next(body, len), 1);
    EXPECT_EQ(body[0], FRAME_KICKED);

    const uint32_t bad[] = {0, kMaxFrameBody + 1, 0xFFFFFFFFu};
    for (uint32_t n : bad) {
        FrameBuffer f;
        const uint8_t head[4] = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                                 static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 24)};
        memcpy(f.Space(4), head, 4);
        f.Filled(4);
        EXPECT_EQ(f.Next(body, len), -1) << n;
    }
}

// A link that takes `room` bytes and says it holds `unsent` not yet sent.
struct Sink : Link {
    std::string got;
    size_t room = 0, unsent = 0;
    long Read(uint8_t *, size_t) override { return 0; }
    long WriteV(const struct iovec *iov, int count) override {
        size_t taken = 0;
        for (int i = 0; i < count && room > 0; i++) {
            const size_t n = std::min(room, iov[i].iov_len);
            got.append(static_cast<const char *>(iov[i].iov_base), n);
            room -= n;
            taken += n;
        }
        return static_cast<long>(taken);
    }
    void ShutdownWrite() override {}
    size_t Unsent() const override { return unsent; }
};

FramePtr Frame(const std::string &text) { return std::make_shared<Bytes>(text.begin(), text.end()); }

// What the session sends a reader (lane 0: the server's frames and the host's) goes before
// anything another user sent, however they came; the others take turns (frames alike: a frame
// each in turn), each in its own order; a frame begun on the wire is finished first, whoever
// sent it.
TEST(TethraLinks, AQueueWritesTheSessionFirstAndTheOthersInTurns) {
    Sink sink;
    OutQueue q;
    q.Push(Frame("a1"), 7);
    q.Push(Frame("a2"), 7);
    q.Push(Frame("a3"), 7);
    q.Push(Frame("b1"), 8);
    q.Push(Frame("H1"), 0);
    q.Push(Frame("b2"), 8);
    q.Push(Frame("H2"), 0);
    EXPECT_EQ(q.FirstBytes(), 4u);
    EXPECT_EQ(q.Tagged(), (std::map<uint32_t, size_t>{{7, 6}, {8, 4}}));
    sink.room = 5; // H1, H2 and half of the first of the others
    ASSERT_TRUE(q.Flush(sink));
    EXPECT_EQ(sink.got, "H1H2a");
    EXPECT_EQ(q.FirstBytes(), 0u);
    q.Push(Frame("H3"), 0); // comes behind the begun "a1" only
    sink.room = 100;
    ASSERT_TRUE(q.Flush(sink));
    EXPECT_EQ(sink.got, "H1H2a1H3b1a2b2a3");
    EXPECT_TRUE(q.Empty());
    EXPECT_TRUE(q.Tagged().empty());
}

// Whether a queue says a frame could go (the I/O thread then waits for the link to take it)
// and whether a frame goes agree in every state: a begun frame and the session's go whatever
// the link holds unsent, the others' within their pace and only while it holds fewer than
// kOthersAhead bytes unsent. Else a kernel whose socket polls writable with more unsent than
// that (one without TCP_NOTSENT_LOWAT) would wake the I/O thread again and again for nothing.
TEST(TethraLinks, AQueueSaysAFrameCouldGoExactlyWhenOneGoes) {
    const uint64_t now = 5000;
    const struct {
        const char *name;
        std::function<void(OutQueue &, Sink &)> fill;
        bool session; // a frame goes whatever the link holds unsent
        bool others;  // the others' frames go while it holds few bytes unsent
    } states[] = {
        {"empty", [](OutQueue &, Sink &) {}, false, false},
        {"a frame of another's begun",
         [](OutQueue &q, Sink &s) {
             q.Push(Frame(std::string(100, 'a')), 7);
             s.room = 10;
             ASSERT_TRUE(q.Flush(s, now));
         },
         true, false},
        {"the session's frame", [](OutQueue &q, Sink &) { q.Push(Frame("HH"), 0); }, true, false},
        {"another's frame within the pace",
         [](OutQueue &q, Sink &) {
             q.SetPace(1000, 2000);
             q.Push(Frame("aa"), 7);
         },
         false, true},
        {"another's frame past the pace",
         [](OutQueue &q, Sink &s) {
             q.SetPace(1000, 100);
             q.Push(Frame(std::string(200, 'a')), 7);
             q.Push(Frame("bb"), 8);
             s.room = 1000;
             ASSERT_TRUE(q.Flush(s, now));
         },
         false, false},
    };
    const size_t ahead = OutQueue::kOthersAhead;
    for (const auto &state : states)
        for (size_t unsent : {size_t(0), ahead - 1, ahead, ahead + 1, 2 * ahead + 1, size_t(1) << 20}) {
            SCOPED_TRACE(std::string(state.name) + ", unsent " + std::to_string(unsent));
            Sink sink;
            OutQueue q;
            state.fill(q, sink);
            sink.got.clear();
            sink.room = 1u << 20;
            sink.unsent = unsent;
            const bool goes = state.session || (state.others && unsent < ahead);
            EXPECT_EQ(q.Ready(sink, now), goes);
            bool stuck = false;
            ASSERT_TRUE(q.Flush(sink, now, nullptr, &stuck));
            EXPECT_EQ(!sink.got.empty(), goes);
            EXPECT_EQ(stuck, state.others && !goes) << "the link took none of what could go";
        }
}

// Paced, the others' frames go within their allowance: a burst at once, then the pace. The
// session's frames are not paced.
TEST(TethraLinks, OthersGoAtTheirPace) {
    Sink sink;
    sink.room = 1u << 20;
    OutQueue q;
    q.SetPace(1000, 2000); // a second's worth, two at once
    for (int i = 0; i < 20; i++)
        q.Push(Frame(std::string(500, char('a' + i))), 7 + uint32_t(i % 2));
    q.Push(Frame(std::string(5000, 'H')), 0);
    const uint64_t t0 = 1000;
    ASSERT_TRUE(q.Flush(sink, t0));
    // The session's 5000, then the burst (a frame may take the allowance below zero).
    EXPECT_EQ(sink.got.size(), 5000u + 2000u);
    EXPECT_FALSE(q.Ready(sink, t0)) << "the allowance is spent";
    ASSERT_TRUE(q.Flush(sink, t0 + 1500));
    EXPECT_EQ(sink.got.size(), 7000u + 1500u) << "a second and a half's worth";
    EXPECT_TRUE(q.Ready(sink, t0 + 1500 + 1000));
    ASSERT_TRUE(q.Flush(sink, t0 + 100000));
    EXPECT_EQ(sink.got.size(), 8500u + 2000u) << "the burst caps what a long wait saved up";
}

// A flooder sent away loses what it has not begun to send, wherever it waits; a frame begun
// on the wire is finished, and the other senders' frames keep their order. A notice pushed
// behind a sender follows its frames, or goes with the session's when it has none.
TEST(TethraLinks, AQueueDropsOneSendersFramesButABegunOne) {
    Sink sink;
    OutQueue q;
    q.Push(Frame("AAAA"), 7);
    q.Push(Frame("bbbbbb"), 8);
    q.Push(Frame("CC"), 7);
    q.Push(Frame("EE"), 7);
    q.DropTag(9); // nobody's: nothing changes
    EXPECT_EQ(q.Bytes(), 14u);
    sink.room = 2; // "AA" of the first is written
    ASSERT_TRUE(q.Flush(sink));
    q.DropTag(7);
    EXPECT_EQ(q.Bytes(), 8u);
    EXPECT_EQ(q.Tagged(), (std::map<uint32_t, size_t>{{8, 6}})) << "a begun frame is no longer its lane's";
    q.PushBehind(Frame("L7"), 7);
    q.PushBehind(Frame("L8"), 8);
    sink.room = 100;
    ASSERT_TRUE(q.Flush(sink));
    EXPECT_EQ(sink.got, "AAAAL7bbbbbbL8");
    EXPECT_TRUE(q.Empty());
    EXPECT_TRUE(q.Tagged().empty());
}

// A sender who says a short line now and then (100 bytes each 4,000 the link takes: at the
// others' pace, two lines a second) while others keep full frames of 4,000 bytes waiting at
// the same reader: each of his lines waits behind
// the frame begun when it came and nothing more, whether the others stay, come new (ever
// higher tags) and leave one after another, or are many that left. Those who keep frames
// waiting share the rest evenly in bytes, the gone together as one.
TEST(TethraLinks, AShortLineWaitsForTheFrameBegunAndTheRestIsSharedEvenly) {
    const size_t full = 4000, line = 100, step = 1000;
    const int steps = 300, linesEvery = 4;
    const struct {
        const char *name;
        std::function<void(OutQueue &, int)> attack;
        std::string even; // the lanes (by their frames' bytes) that share evenly
    } cases[] = {
        {"ThreeWhoStay",
         [&](OutQueue &q, int s) {
             for (uint32_t tag : {7u, 8u, 9u})
                 if (s == 0)
                     for (int i = 0; i < steps; i++)
                         q.Push(Frame(std::string(full, char('a' + tag))), tag);
         },
         "hij"},
        {"NewOnesThatLeaveAStepOn",
         [&](OutQueue &q, int s) {
             if (s % 2)
                 return;
             const uint32_t tag = 100 + uint32_t(s / 2);
             q.Push(Frame(std::string(full, 'n')), tag);
             q.SetGone(tag - 1);
         },
         ""},
        {"TwentyGoneAndOneWhoStays",
         [&](OutQueue &q, int s) {
             if (s)
                 return;
             for (uint32_t tag = 10; tag < 30; tag++) {
                 for (int i = 0; i < 10; i++)
                     q.Push(Frame(std::string(full, 'g')), tag);
                 q.SetGone(tag);
             }
             for (int i = 0; i < steps; i++)
                 q.Push(Frame(std::string(full, 's')), 7);
         },
         "gs"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Sink sink;
        OutQueue q;
        std::vector<size_t> pushedAt; // the others' bytes written when each line came
        size_t seen = 0, othersSoFar = 0;
        for (int s = 0; s < steps; s++) {
            c.attack(q, s);
            for (; seen < sink.got.size(); seen++)
                othersSoFar += sink.got[seen] != 'x';
            if (s % linesEvery == 0) {
                pushedAt.push_back(othersSoFar);
                q.Push(Frame(std::string(line, 'x')), 50);
            }
            sink.room = step;
            ASSERT_TRUE(q.Flush(sink));
        }
        // How many of the others' bytes each line waited behind, or has waited so far.
        size_t others = 0, xs = 0, longest = 0;
        for (char b : sink.got) {
            if (b != 'x')
                others++;
            else if (++xs % line == 0)
                longest = std::max(longest, others - pushedAt[xs / line - 1]);
        }
        for (size_t i = xs / line; i < pushedAt.size(); i++)
            longest = std::max(longest, others - pushedAt[i]);
        EXPECT_LT(longest, full) << "a line waited behind that many bytes of the others'";
        std::map<char, size_t> sent;
        for (char b : sink.got)
            sent[b]++;
        for (char a : c.even)
            for (char b : c.even)
                EXPECT_LE(sent[a], sent[b] + full) << a << " went ahead of " << b;
    }
}

// A sender whose next short frame comes each time his last has gone starts his turns where
// he stood, not a line's length ahead again: he gets his share in bytes beside one who keeps
// full frames waiting, no more.
TEST(TethraLinks, ASenderWhoSpeaksEachTimeHisLastLineWentGetsHisShareOnly) {
    Sink sink;
    OutQueue q;
    for (int i = 0; i < 100; i++)
        q.Push(Frame(std::string(4000, 'a')), 7);
    for (int i = 0; i < 4000; i++) {
        if (!q.Tagged().count(8))
            q.Push(Frame(std::string(100, 'x')), 8);
        sink.room = 100;
        ASSERT_TRUE(q.Flush(sink));
    }
    const size_t a = size_t(std::count(sink.got.begin(), sink.got.end(), 'a')), x = sink.got.size() - a;
    EXPECT_LE(x, a + 4000);
    EXPECT_LE(a, x + 4000);
}

// A sender is held at a reader from a quarter megabyte of its frames waiting there on, and
// read again only once they are below half of that; held so for the keep-alive time, with
// breaks shorter than a quarter of it, it floods the reader. Once nothing of it waits, it is
// remembered only while a break may still join two holds.
TEST(TethraLoad, ASenderIsHeldFromItsShareOnUntilHalfAndFloodsOnceHeldTheKeepAliveTime) {
    const uint64_t keepAlive = 8000;
    const size_t share = kSenderShare;
    // Weighs `bytes` each round of 100 ms from `from` to `to` (both included): whether the last
    // said it floods, and whether any before it did.
    auto weigh = [&](SenderShare &s, uint64_t from, uint64_t to, size_t bytes, bool *before = nullptr) {
        bool floods = false;
        for (uint64_t t = from; t <= to; t += 100) {
            if (before)
                *before = *before || floods;
            floods = s.Weigh(bytes, t, keepAlive);
        }
        return floods;
    };
    SenderShare s;
    EXPECT_FALSE(weigh(s, 1000, 1000, share - 1));
    EXPECT_FALSE(s.held);
    EXPECT_FALSE(weigh(s, 1100, 1100, share));
    EXPECT_TRUE(s.held);
    EXPECT_FALSE(weigh(s, 1200, 1200, share / 2));
    EXPECT_TRUE(s.held) << "half of it still holds";
    EXPECT_FALSE(weigh(s, 1300, 2900, share / 2 - 1));
    EXPECT_FALSE(s.held);
    // A break of 1.6 s, shorter than a quarter of the keep-alive time: held since 1100 all along.
    bool early = false;
    EXPECT_TRUE(weigh(s, 3000, 9100, share * 3, &early));
    EXPECT_FALSE(early) << "not before 8 s since 1100";
    EXPECT_TRUE(s.held);
    // Caught up with: forgotten once a break could no longer join two holds.
    EXPECT_TRUE(s.Idle(9200, keepAlive));
    EXPECT_FALSE(s.held);
    EXPECT_TRUE(s.Idle(11100, keepAlive));
    EXPECT_FALSE(s.Idle(11101, keepAlive));

    // A break longer than a quarter of the keep-alive time starts the count again.
    SenderShare t;
    EXPECT_FALSE(weigh(t, 1000, 1000, share));
    EXPECT_FALSE(weigh(t, 1100, 3000, 0));
    early = false;
    EXPECT_TRUE(weigh(t, 3100, 11100, share, &early));
    EXPECT_FALSE(early);
}

// A TCP link on this machine: the end that connected and the end a listener accepted (a
// server's end, with a server's options).
void TcpPair(std::unique_ptr<Link> &client, std::unique_ptr<Link> &server) {
    const int port = TethraFreePort();
    ASSERT_GT(port, 0);
    const std::shared_ptr<Waker> waker = std::make_shared<Waker>();
    int error = 0;
    std::unique_ptr<Listener> listener =
        Listen(TETHRA_BACKEND_TCP, static_cast<uint16_t>(port), waker, &error);
    ASSERT_TRUE(listener) << error;
    client = Connect(TETHRA_BACKEND_TCP, "", static_cast<uint16_t>(port), waker, 3000, &error);
    ASSERT_TRUE(client) << error;
    for (int i = 0; i < 3000 && !server; i++) {
        server = listener->Accept(&error);
        if (!server)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(server);
}

// Both ends of a TCP link keep a small receive buffer, also after megabytes went through:
// one the kernel grows to tens of megabytes hides for seconds from the sender how much a
// steady reader takes, and the host's load rules go by what it can send.
TEST(TethraLinks, TcpReceiveBuffersStaySmall) {
    std::unique_ptr<Link> client, server;
    ASSERT_NO_FATAL_FAILURE(TcpPair(client, server));
    auto receiveBuffer = [](const Link &link) {
        int size = 0;
        socklen_t length = sizeof size;
        EXPECT_EQ(getsockopt(link.Fd(), SOL_SOCKET, SO_RCVBUF, &size, &length), 0);
        return size;
    };
    const int clientBuffer = receiveBuffer(*client), serverBuffer = receiveBuffer(*server);
    // 32 MB from the server, read by the client as fast as it comes: what makes a kernel
    // grow a buffer it may grow.
    const std::vector<uint8_t> chunk(64 * 1024, 'x');
    std::vector<uint8_t> in(256 * 1024);
    size_t sent = 0, got = 0;
    const size_t total = 32u << 20;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (got < total && std::chrono::steady_clock::now() < until) {
        if (sent < total) {
            iovec v = {const_cast<uint8_t *>(chunk.data()), chunk.size()};
            const long w = server->WriteV(&v, 1);
            ASSERT_GE(w, 0);
            sent += static_cast<size_t>(w);
        }
        const long r = client->Read(in.data(), in.size());
        ASSERT_GE(r, 0);
        got += static_cast<size_t>(r);
    }
    EXPECT_EQ(got, total);
    EXPECT_EQ(receiveBuffer(*client), clientBuffer) << "grown by the kernel";
    EXPECT_EQ(receiveBuffer(*server), serverBuffer);
    EXPECT_LE(clientBuffer, 512 * 1024);
    EXPECT_LE(serverBuffer, 512 * 1024);
}

// A server's end of a TCP link counts what it holds not yet sent, and holds little of it: its
// reader stopped, the socket takes no more once it holds twice kOthersAhead unsent (and
// polls writable again only below kOthersAhead), so a frame of the host's written next waits
// behind few of other users' bytes. Once the reader took everything, nothing is unsent.
TEST(TethraLinks, ATcpServerEndCountsWhatItHoldsUnsentAndHoldsLittle) {
    std::unique_ptr<Link> client, server;
    ASSERT_NO_FATAL_FAILURE(TcpPair(client, server));
    int mark = 0;
    socklen_t length = sizeof mark;
    ASSERT_EQ(getsockopt(server->Fd(), IPPROTO_TCP, TCP_NOTSENT_LOWAT, &mark, &length), 0);
    EXPECT_EQ(mark, int(2 * OutQueue::kOthersAhead));
    EXPECT_EQ(server->Unsent(), 0u);
    // The client reads nothing: the server writes until its end takes no more, once the
    // client's buffer is full and what the server's holds can no longer be sent.
    const std::vector<uint8_t> chunk(64 * 1024, 'x');
    size_t sent = 0, unsent = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        iovec v = {const_cast<uint8_t *>(chunk.data()), chunk.size()};
        const long w = server->WriteV(&v, 1);
        ASSERT_GE(w, 0);
        sent += static_cast<size_t>(w);
        if (w > 0)
            continue;
        if ((unsent = server->Unsent()) >= 2 * OutQueue::kOthersAhead)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(unsent, 2 * OutQueue::kOthersAhead);
    EXPECT_LT(unsent, sent);
    std::vector<uint8_t> in(256 * 1024);
    size_t got = 0;
    while (got < sent && std::chrono::steady_clock::now() < until) {
        const long r = client->Read(in.data(), in.size());
        ASSERT_GE(r, 0);
        got += static_cast<size_t>(r);
    }
    EXPECT_EQ(got, sent);
    EXPECT_EQ(server->Unsent(), 0u);
}
