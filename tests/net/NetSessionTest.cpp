// The lobby's view of the network: sessions made, joined, refused and lost through the
// session object, each peer its own process over TCP, and the same on the loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "NetPeer.h"
#include "common/TethraTestSupport.h"
#include "game/net/SYS_NET_DPLAY.h"
#include "tethra/TethraLink.h"
#include "tethra/tethra.h"

namespace {

// ErrorText must equal these texts exactly when a join is refused, either because the session
// holds its six users or because the host disabled joining.
const char *const FULL_ERROR = "DPlay-Error: The session is full.";
const char *const CLOSED_ERROR = "DPlay-Error: The session takes no more players.";

// Each test runs once for every back-end given to INSTANTIATE_TEST_SUITE_P below. peers holds the
// peers in creation order, and every test hosts first, so index 0 is the host.
class NetSession : public ::testing::TestWithParam<int> {
  protected:
    std::vector<std::unique_ptr<NetPeer>> peers;
    int port = 0;

    void SetUp() override {
        // TCP needs a port nobody uses; a failed search yields 0 and stops the test.
        port = GetParam() == TETHRA_BACKEND_TCP ? TethraFreePort() : 3000;
        ASSERT_NE(port, 0);
    }
    void TearDown() override {
        while (!peers.empty())
            peers.pop_back(); // the host, first in, goes last
        // Loopback peers run Serve inside this process, and Serve sets TETHRA_PORT here, so the
        // variable is removed to keep it from carrying into the next test.
        unsetenv("TETHRA_PORT");
    }
    NetPeer &Add() {
        peers.push_back(NetPeer::Make(GetParam()));
        return *peers.back();
    }
    // EXPECT rather than ASSERT, so the peer is returned even if hosting failed and the test goes
    // on reporting.
    NetPeer &Hosting(const char *name) {
        NetPeer &p = Add();
        EXPECT_EQ(p.Host(name, port), 1u);
        return p;
    }
    NetPeer &Joined(const char *name) {
        NetPeer &p = Add();
        EXPECT_EQ(p.Join(name, port), 1u) << name;
        return p;
    }
    // The user list once it holds n users (a join reaches the others a moment later).
    std::vector<std::pair<u32, std::string>> UsersOnce(NetPeer &p, size_t n) {
        std::vector<std::pair<u32, std::string>> users;
        // Polls up to 500 times with 10 ms pauses, about five seconds. The list is then sorted by
        // id, so expected lists must be written in id order.
        for (int i = 0; i < 500 && (users = p.Users()).size() != n; i++)
            usleep(10000);
        std::sort(users.begin(), users.end());
        return users;
    }
};

// A user of 0 matches any sender.
size_t Count(const std::vector<NetMsg> &msgs, int type, u32 user = 0) {
    size_t n = 0;
    for (const NetMsg &m : msgs)
        n += m.type == type && (user == 0 || m.user == user);
    return n;
}

std::vector<NetMsg> Data(const std::vector<NetMsg> &msgs) {
    std::vector<NetMsg> d;
    for (const NetMsg &m : msgs)
        if (m.type == SYS_NET_MESSAGE_DATA)
            d.push_back(m);
    return d;
}

} // namespace

TEST_P(NetSession, JoinedUsersListEveryoneIncludingThemselves) {
    NetPeer &h = Hosting("Hana");
    NetPeer &a = Joined("Ann");
    NetPeer &b = Joined("Bob");
    const u32 hid = h.OwnId(), aid = a.OwnId(), bid = b.OwnId();
    EXPECT_EQ(h.IsHost(), 1u);
    EXPECT_EQ(a.IsHost(), 0u);
    // The expected list is in joining order, so it matches the sorted list only when ids grow in
    // the order users joined.
    const std::vector<std::pair<u32, std::string>> expected = {{hid, "Hana"}, {aid, "Ann"}, {bid, "Bob"}};
    for (NetPeer *p : {&h, &a, &b})
        EXPECT_EQ(UsersOnce(*p, 3), expected);
    // Asked twice, the list holds each user once.
    EXPECT_EQ(UsersOnce(b, 3), expected);
}

TEST_P(NetSession, AThousandMessagesArriveInOrderWithTheirSender) {
    NetPeer &h = Hosting("Hana");
    NetPeer &a = Joined("Ann");
    NetPeer &b = Joined("Bob");
    const u32 aid = a.OwnId();
    // One request sends all 1000 messages from Ann's peer; 1 means every send succeeded.
    ASSERT_EQ(a.SendNumbered(TETHRA_TO_ALL, 1000), 1u);
    for (NetPeer *p : {&h, &b}) {
        // Message i is 4 + i % 200 bytes long, so sizes run from 4 to 203 and repeat. The checks
        // below rebuild each message the way Numbered builds it.
        const std::vector<NetMsg> got = Data(p->Collect(SYS_NET_MESSAGE_DATA, 1000, 20000));
        ASSERT_EQ(got.size(), 1000u);
        for (u32 i = 0; i < 1000; i++) {
            u32 n;
            ASSERT_GE(got[i].data.size(), 4u);
            memcpy(&n, got[i].data.data(), 4);
            ASSERT_EQ(n, i);
            ASSERT_EQ(got[i].data.size(), 4 + i % 200);
            for (u32 k = 0; k < i % 200; k++)
                ASSERT_EQ(static_cast<u8>(got[i].data[4 + k]), (i + k) & 0xFF);
            ASSERT_EQ(got[i].user, aid);
        }
    }
    // A short wait on the sender shows that no copy of its own broadcast comes back.
    EXPECT_EQ(Count(a.Collect(SYS_NET_MESSAGE_DATA, 1, 300), SYS_NET_MESSAGE_DATA), 0u)
        << "sending to everybody does not echo";
}

TEST_P(NetSession, MessagesToOneUserOrTheHostReachOnlyThem) {
    NetPeer &h = Hosting("Hana");
    NetPeer &a = Joined("Ann");
    NetPeer &b = Joined("Bob");
    ASSERT_EQ(h.Send(b.OwnId(), "for Bob"), 1u);
    ASSERT_EQ(a.Send(TETHRA_TO_HOST, "for the host"), 1u);
    // Asking for two messages when only one is due makes Collect wait the full 500 ms, so a stray
    // message reaching Bob would be caught.
    std::vector<NetMsg> got = Data(b.Collect(SYS_NET_MESSAGE_DATA, 2, 500));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data, "for Bob");
    EXPECT_EQ(got[0].user, h.OwnId());
    got = Data(h.Collect(SYS_NET_MESSAGE_DATA, 2, 500));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data, "for the host");
    EXPECT_EQ(got[0].user, a.OwnId());
    EXPECT_TRUE(Data(a.Collect(SYS_NET_MESSAGE_DATA, 1, 300)).empty());
}

TEST_P(NetSession, ASeventhUserAndAnyoneAfterClosingAreRefused) {
    NetPeer &h = Hosting("Hana");
    const char *names[] = {"Ann", "Bob", "Cid", "Dan", "Eve"};
    // The host and five joined users fill the six places given to CreateSession, so Fay is the
    // seventh.
    for (const char *n : names)
        Joined(n);
    NetPeer &seventh = Add();
    EXPECT_EQ(seventh.Join("Fay", port), 0u);
    EXPECT_EQ(seventh.ErrorText(), FULL_ERROR);
    EXPECT_EQ(UsersOnce(h, 6).size(), 6u);

    // A place frees; once the host closes the session nobody takes it.
    peers[5]->Leave();
    // peers[5] is Eve, the last to join. The host must see her leave before closing, so the
    // refusal below is caused by the closing and not by a full session.
    EXPECT_EQ(Count(h.Collect(SYS_NET_MESSAGE_PLAYER_LEFT, 1, 5000), SYS_NET_MESSAGE_PLAYER_LEFT), 1u);
    EXPECT_EQ(h.Close(), 1u);
    // A place is free now, yet the join is still refused, and the text changes from full to
    // closed.
    EXPECT_EQ(seventh.Join("Fay", port), 0u);
    EXPECT_EQ(seventh.ErrorText(), CLOSED_ERROR);
    EXPECT_EQ(UsersOnce(h, 5).size(), 5u);
}

TEST_P(NetSession, AKickedUserIsToldAndTheOthersSeeItLeave) {
    NetPeer &h = Hosting("Hana");
    NetPeer &a = Joined("Ann");
    NetPeer &b = Joined("Bob");
    const u32 aid = a.OwnId();
    ASSERT_EQ(h.Kick(aid), 1u);
    // The victim collects until the session-gone notice. Exactly two messages means it is told of
    // the disconnect first and of the session's end second, with nothing in between.
    const std::vector<NetMsg> victim = a.Collect(SYS_NET_MESSAGE_SERVER_GONE, 1, 5000);
    ASSERT_EQ(victim.size(), 2u);
    EXPECT_EQ(victim[0].type, SYS_NET_MESSAGE_DISCONNECTED);
    EXPECT_EQ(victim[1].type, SYS_NET_MESSAGE_SERVER_GONE);
    // The host and Bob each see the user with Ann's id leave.
    for (NetPeer *p : {&h, &b})
        EXPECT_EQ(Count(p->Collect(SYS_NET_MESSAGE_PLAYER_LEFT, 1, 5000), SYS_NET_MESSAGE_PLAYER_LEFT, aid),
                  1u);
    EXPECT_EQ(UsersOnce(b, 2).size(), 2u);
}

TEST_P(NetSession, AHostThatEndsTheSessionLosesEveryClient) {
    NetPeer &h = Hosting("Hana");
    NetPeer &a = Joined("Ann");
    NetPeer &b = Joined("Bob");
    // Leave ends the session in order, unlike Kill further down, so the clients are told the
    // server is gone and none of them takes over.
    h.Leave();
    for (NetPeer *p : {&a, &b}) {
        const std::vector<NetMsg> got = p->Collect(SYS_NET_MESSAGE_SERVER_GONE, 1, 5000);
        EXPECT_EQ(Count(got, SYS_NET_MESSAGE_SERVER_GONE), 1u);
        EXPECT_EQ(Count(got, SYS_NET_MESSAGE_BECAME_HOST), 0u);
        EXPECT_EQ(p->IsHost(), 0u);
    }
}

TEST_P(NetSession, AKilledHostIsReplacedByTheLowestClientAndMessagesFlowAgain) {
    NetPeer &h = Hosting("Hana");
    NetPeer &a = Joined("Ann");
    NetPeer &b = Joined("Bob");
    NetPeer &c = Joined("Cid");
    const u32 hid = h.OwnId(), aid = a.OwnId(), bid = b.OwnId(), cid = c.OwnId();
    // The takeover goes to the lowest client id, so Ann can only be the expected new host if her
    // id is below Bob's and Cid's.
    ASSERT_LT(aid, bid);
    ASSERT_LT(aid, cid);
    for (NetPeer *p : {&a, &b, &c})
        ASSERT_EQ(UsersOnce(*p, 4).size(), 4u);
    // The kill comes only after every client lists all four users, so each client has heard of
    // every join before the host disappears.
    h.Kill();

    // Ann takes over and says so at once: nothing sent after the new host is up is lost.
    const std::vector<NetMsg> taken = a.Collect(SYS_NET_MESSAGE_BECAME_HOST, 1, 10000);
    // Ann's collect also carries the old host's departure.
    EXPECT_EQ(Count(taken, SYS_NET_MESSAGE_PLAYER_LEFT, hid), 1u);
    ASSERT_EQ(Count(taken, SYS_NET_MESSAGE_BECAME_HOST), 1u);
    EXPECT_EQ(a.IsHost(), 1u);
    ASSERT_EQ(a.Send(TETHRA_TO_ALL, "new host here"), 1u);

    // Bob and Cid see the host leave and receive Ann's broadcast, but neither sees the session end
    // nor becomes host.
    for (NetPeer *p : {&b, &c}) {
        const std::vector<NetMsg> got = p->Collect(SYS_NET_MESSAGE_DATA, 1, 10000);
        EXPECT_EQ(Count(got, SYS_NET_MESSAGE_BECAME_HOST), 0u);
        EXPECT_EQ(Count(got, SYS_NET_MESSAGE_SERVER_GONE), 0u);
        EXPECT_EQ(Count(got, SYS_NET_MESSAGE_PLAYER_LEFT, hid), 1u);
        const std::vector<NetMsg> data = Data(got);
        ASSERT_EQ(data.size(), 1u);
        EXPECT_EQ(data[0].data, "new host here");
        EXPECT_EQ(data[0].user, aid);
        EXPECT_EQ(p->IsHost(), 0u);
    }
    // The surviving users keep their ids through the takeover.
    EXPECT_EQ(b.OwnId(), bid);
    EXPECT_EQ(c.OwnId(), cid);

    // Target 1 is the new host now; user to user goes on too.
    ASSERT_EQ(b.Send(TETHRA_TO_HOST, "to the new host"), 1u);
    ASSERT_EQ(c.Send(bid, "Cid to Bob"), 1u);
    std::vector<NetMsg> got = Data(a.Collect(SYS_NET_MESSAGE_DATA, 1, 5000));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data, "to the new host");
    EXPECT_EQ(got[0].user, bid);
    got = Data(b.Collect(SYS_NET_MESSAGE_DATA, 1, 5000));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data, "Cid to Bob");
    const std::vector<std::pair<u32, std::string>> expected = {{aid, "Ann"}, {bid, "Bob"}, {cid, "Cid"}};
    EXPECT_EQ(UsersOnce(c, 3), expected);
    // Nobody lost the session in the end.
    for (NetPeer *p : {&a, &b, &c})
        EXPECT_EQ(Count(p->Collect(SYS_NET_MESSAGE_SERVER_GONE, 1, 200), SYS_NET_MESSAGE_SERVER_GONE), 0u);
}

TEST_P(NetSession, APeerSendingGarbageIsDroppedAndTheOthersGoOn) {
    using tethra::Bytes;
    // Each case opens a raw connection to the host's port and writes bytes the session does not
    // accept. It then checks that the host drops that connection while its session with Ann keeps
    // working.
    NetPeer &h = Hosting("Hana");
    NetPeer &a = Joined("Ann");
    tethra::Hello hello;
    hello.protocol = 2;
    hello.game = "Tarvolk";
    hello.version = "Linux 1.0";
    hello.name = "Mallory";
    const Bytes valid = tethra::EncodeHello(hello);
    // then appends a tail after a valid hello, so the host has already admitted the raw user when
    // the bad part arrives.
    auto then = [&](Bytes tail) {
        Bytes b = valid;
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    struct Case {
        const char *what;
        Bytes bytes;
        bool joins; // the hello came first: the others see the user join and leave
    } cases[] = {
        {"no hello first", tethra::EncodeData(2, 1, "x", 1), false},
        {"random bytes", Bytes{0x05, 0, 0, 0, 0xDE, 0xAD, 0xBE, 0xEF, 0x00}, false},
        {"an oversized frame length", then(Bytes{0xFF, 0xFF, 0xFF, 0x7F, 2}), true},
        {"an unknown frame kind", then(Bytes{1, 0, 0, 0, 99}), true},
        {"a second hello", then(valid), true},
        {"a message to target 0", then(tethra::EncodeData(0, 1, "x", 1)), true},
    };
    for (const Case &c : cases) {
        int error = 0;
        std::unique_ptr<tethra::Link> raw = tethra::Connect(GetParam(), "", static_cast<uint16_t>(port),
                                                            std::make_shared<tethra::Waker>(), 3000, &error);
        ASSERT_TRUE(raw) << c.what;
        struct iovec iov = {const_cast<uint8_t *>(c.bytes.data()), c.bytes.size()};
        ASSERT_EQ(raw->WriteV(&iov, 1), static_cast<long>(c.bytes.size())) << c.what;
        // The host closes the connection (whatever it answered first).
        long r = 0;
        uint8_t sink[4096];
        // Reads until the connection reports a close or an error (a negative result), for up to
        // 5000 tries; only an empty read pauses for a millisecond.
        for (int i = 0; i < 5000 && r >= 0; i++) {
            r = raw->Read(sink, sizeof sink);
            if (r == 0)
                usleep(1000);
        }
        EXPECT_LT(r, 0) << c.what << ": still connected";
        if (c.joins) {
            // In cases whose hello was accepted, the host and Ann each see one user leave; the
            // other cases never produced a user.
            EXPECT_EQ(Count(h.Collect(SYS_NET_MESSAGE_PLAYER_LEFT, 1, 5000), SYS_NET_MESSAGE_PLAYER_LEFT), 1u)
                << c.what;
            EXPECT_EQ(Count(a.Collect(SYS_NET_MESSAGE_PLAYER_LEFT, 1, 5000), SYS_NET_MESSAGE_PLAYER_LEFT), 1u)
                << c.what;
        }
        // A message from Ann after each case shows the session survived it.
        ASSERT_EQ(a.Send(TETHRA_TO_HOST, c.what), 1u);
        const std::vector<NetMsg> got = Data(h.Collect(SYS_NET_MESSAGE_DATA, 1, 5000));
        ASSERT_EQ(got.size(), 1u) << c.what;
        EXPECT_EQ(got[0].data, c.what);
    }
    // At the end only Hana and Ann are left, so no raw connection stayed on as a user.
    EXPECT_EQ(UsersOnce(a, 2).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Tethra, NetSession, ::testing::Values(TETHRA_BACKEND_TCP, TETHRA_BACKEND_LOOPBACK),
                         [](const ::testing::TestParamInfo<int> &i) {
                             // These names become the suffix of each test's name.
                             return i.param == TETHRA_BACKEND_TCP ? "ForkedTcp" : "Loopback";
                         });
