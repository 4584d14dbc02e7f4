// Sessions of the library, every peer a context of this process, on both back-ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <poll.h>

#include "common/TethraTestSupport.h"
#include "tethra/TethraContext.h"
#include "tethra/TethraServer.h"

namespace {

// Rounds of an I/O thread a second well above what its poll's timeout (20) and a test's traffic
// bring, and far below a thread that spins (thousands).
const uint64_t kQuietRounds = 200;

struct User {
    uint32_t id;
    std::string name;
    uint32_t flags;
};

std::vector<User> Users() {
    std::vector<User> list;
    tethra_client_enumusers(
        0,
        [](int id, const char *name, uint32_t flags, void *ctx) {
            static_cast<std::vector<User> *>(ctx)->push_back({static_cast<uint32_t>(id), name, flags});
            return 1;
        },
        &list);
    return list;
}

class TethraSession : public ::testing::TestWithParam<int> {
  protected:
    std::vector<int> contexts;
    int port = 0;

    void SetUp() override {
        port = GetParam() == TETHRA_BACKEND_TCP ? TethraFreePort() : 3000;
        ASSERT_NE(port, 0);
    }
    void TearDown() override {
        // Clients first: a host that goes first would set off a fail-over among them.
        for (auto it = contexts.rbegin(); it != contexts.rend(); ++it)
            tethra_context_destroy(*it);
        tethra_context_select(0);
    }
    int NewContext() {
        const int c = tethra_context_create(GetParam());
        contexts.push_back(c);
        tethra_context_select(c);
        return c;
    }
    int Host(const char *name, int maxUsers = 6, int failover = 1) {
        const int c = NewContext();
        EXPECT_EQ(tethra_server_init("Tarvolk", "Linux 1.0"), 1);
        tethra_server_port_set(0, port);
        tethra_server_protocol_set(0, 2);
        tethra_server_maxusers_set(0, maxUsers);
        tethra_server_session_set(0, "Test session");
        tethra_server_failover_set(0, failover);
        EXPECT_EQ(tethra_server_start(0), 1);
        EXPECT_EQ(Join(c, name), 1);
        return c;
    }
    // Starts the client of context c; the start's result.
    int Join(int c, const char *name, const char *game = "Tarvolk", const char *version = "Linux 1.0",
             int protocol = 2) {
        tethra_context_select(c);
        tethra_client_init(game, version);
        tethra_client_port_set(0, port);
        tethra_client_protocol_set(0, protocol);
        tethra_client_name_set(0, name);
        return tethra_client_start(0, 4);
    }
    int Join(const char *name) { return Join(NewContext(), name); }
    // A new context whose client connects from `address` (on TCP an address of this machine,
    // 127.0.0.N), selected.
    int NewContextFrom(const std::string &address) {
        const int c = NewContext();
        tethra::SetLocalAddressForTests(address);
        return c;
    }
    // The game of host context h pulls nothing from now on: what it sends itself fills its
    // client's inbox, which then reads no more, and the server's queue for it, where it goes
    // ahead of anything other users send it (the session's frames go first). Returns once the
    // server has read all of it: the host's next message, behind it, has reached the user of
    // context `witness`. Until then what others send the host could still slip into its inbox
    // between two of the host's own frames. Selects h again.
    void FillHostsWay(int h, int witness) {
        const uint32_t witnessId = IdOf(witness);
        tethra_context_select(h);
        const std::string big(TETHRA_MAX_MESSAGE, 'h');
        for (size_t i = 0; i < tethra::kInboxBytes / big.size() + 2; i++)
            ASSERT_EQ(tethra_client_send(0, TETHRA_TO_HOST, 1, big.data(), TETHRA_MAX_MESSAGE),
                      int(TETHRA_MAX_MESSAGE));
        ASSERT_EQ(tethra_client_send(0, witnessId, 1, "go", 2), 2);
        tethra_context_select(witness);
        const std::vector<TethraMsg> got = TethraCollect(TETHRA_MSG_DATA, 1, 20000);
        tethra_context_select(h);
        ASSERT_EQ(TethraCount(got, TETHRA_MSG_DATA), 1u) << "the server has read the host's way full";
    }
    uint32_t IdOf(int c) {
        tethra_context_select(c);
        return tethra_client_serverid_get(0);
    }
    // Whether the client of the selected context lists user `id`.
    static bool Lists(uint32_t id) {
        const std::vector<User> users = Users();
        return std::any_of(users.begin(), users.end(), [&](const User &u) { return u.id == id; });
    }
    // The rounds the I/O thread of context c runs in the next `ms` milliseconds while this
    // thread sleeps. Its poll's timeout brings about 20 a second, and traffic a few more.
    uint64_t RoundsIn(int c, int ms) {
        tethra_context_select(c);
        const std::shared_ptr<tethra::Context> ctx = tethra::CurrentContext();
        const uint64_t before = ctx->ioRoundsForTests;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return ctx->ioRoundsForTests - before;
    }
    // Returns once the server of host context h holds user `id` for his share at a reader of his
    // messages: it reads him no more, so the count of what he aimed at single users stops.
    void WaitUntilHeld(int h, uint32_t id) {
        tethra_context_select(h);
        auto aimed = [&] {
            std::map<uint32_t, uint32_t> counts;
            tethra_server_aimed_enum(
                0,
                [](uint32_t user, uint32_t n, void *c) {
                    (*static_cast<std::map<uint32_t, uint32_t> *>(c))[user] = n;
                },
                &counts);
            return counts[id];
        };
        const uint32_t share = uint32_t(tethra::kSenderShare / TETHRA_MAX_RELAYED);
        uint32_t last = 0;
        auto since = std::chrono::steady_clock::now();
        const auto until = since + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            const uint32_t now = aimed();
            if (now != last) {
                last = now;
                since = std::chrono::steady_clock::now();
            } else if (now >= share &&
                       std::chrono::steady_clock::now() - since > std::chrono::milliseconds(500)) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        FAIL() << "user " << id << " was not held: " << last << " of his messages read";
    }
};

} // namespace

TEST_P(TethraSession, UsersAndTargetsDeliverExactBytesWithoutEcho) {
    const int h = Host("Host"), a = NewContext();
    ASSERT_EQ(Join(a, "Ann"), 1);
    const int b = NewContext();
    ASSERT_EQ(Join(b, "Bob"), 1);
    const uint32_t hid = IdOf(h), aid = IdOf(a), bid = IdOf(b);
    for (uint32_t id : {hid, aid, bid})
        EXPECT_GE(id, 3u);
    EXPECT_TRUE(hid != aid && aid != bid && hid != bid);

    // Every list holds all three, the caller and the host marked.
    const std::map<int, uint32_t> own = {{h, hid}, {a, aid}, {b, bid}};
    for (auto [c, id] : own) {
        tethra_context_select(c);
        // A join is seen by the others shortly after its own start returned.
        for (int i = 0; i < 2000 && Users().size() < 3; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::vector<User> users = Users();
        ASSERT_EQ(users.size(), 3u) << c;
        for (const User &u : users) {
            EXPECT_EQ((u.flags & 2) != 0, u.id == id);
            EXPECT_EQ((u.flags & 1) != 0, u.id == hid);
        }
        EXPECT_STREQ(tethra_client_name_get(0, aid), "Ann");
        EXPECT_EQ(tethra_client_name_get(0, 999), nullptr);
        EXPECT_STREQ(tethra_client_session_get(0), "Test session");
    }

    // Everybody, the host, one user; bytes with zeros, an empty message, the largest one to the
    // host and from it, the largest one between two users.
    std::string big(TETHRA_MAX_MESSAGE, 'x');
    big[12345] = '\0';
    std::string line(TETHRA_MAX_RELAYED, 'y');
    line[99] = '\0';
    tethra_context_select(a);
    EXPECT_EQ(tethra_client_send(0, TETHRA_TO_ALL, 1, "a\0b", 3), 3);
    EXPECT_EQ(tethra_client_send(0, TETHRA_TO_HOST, 1, "", 0), 0);
    EXPECT_EQ(tethra_client_send(0, hid, 1, big.data(), static_cast<uint32_t>(big.size())),
              static_cast<int>(big.size()));
    EXPECT_EQ(tethra_client_send(0, bid, 1, line.data(), static_cast<uint32_t>(line.size())),
              static_cast<int>(line.size()));
    EXPECT_EQ(tethra_client_send(0, TETHRA_TO_HOST, 1, big.data(), TETHRA_MAX_MESSAGE + 1), -1);
    EXPECT_EQ(tethra_client_send(0, 0, 1, "x", 1), -1);
    // Longer between two users: the server would send the sender away for it.
    EXPECT_EQ(tethra_client_send(0, bid, 1, big.data(), TETHRA_MAX_RELAYED + 1), -1);
    EXPECT_EQ(tethra_client_send(0, TETHRA_TO_ALL, 1, big.data(), TETHRA_MAX_RELAYED + 1), -1);
    tethra_context_select(h);
    EXPECT_EQ(tethra_client_send(0, bid, 1, big.data(), static_cast<uint32_t>(big.size())),
              static_cast<int>(big.size()));

    std::vector<TethraMsg> got = TethraCollect(TETHRA_MSG_DATA, 3, 5000);
    ASSERT_EQ(TethraCount(got, TETHRA_MSG_DATA), 3u);
    EXPECT_EQ(got[0].data, std::string("a\0b", 3));
    EXPECT_EQ(got[0].user, aid);
    EXPECT_EQ(got[1].data, "");
    EXPECT_TRUE(got[2].data == big);
    tethra_context_select(b);
    got = TethraCollect(TETHRA_MSG_DATA, 3, 5000);
    ASSERT_EQ(TethraCount(got, TETHRA_MSG_DATA), 3u);
    // Ann's in her order; the host's is the session's own and may come first.
    std::vector<std::string> fromAnn;
    for (const TethraMsg &m : got)
        if (m.user == aid)
            fromAnn.push_back(m.data);
        else
            EXPECT_TRUE(m.user == hid && m.data == big);
    EXPECT_EQ(fromAnn, (std::vector<std::string>{std::string("a\0b", 3), line}));
    tethra_context_select(a);
    EXPECT_EQ(TethraCollect(TETHRA_MSG_DATA, 1, 200).size(), 0u) << "no echo to the sender";

    // The host's server notes every join, its own client's too.
    tethra_context_select(h);
    int joined = 0;
    while (tethra_message *m = tethra_server_message_pull(0)) {
        joined += m->type == TETHRA_MSG_JOINED;
        tethra_message_dispose(m);
    }
    EXPECT_EQ(joined, 3);
}

// A peer that does not use this library may send a user a message longer than the relay
// takes: it is dropped before any of it reaches anybody, and so is one to everybody. The same
// to the host goes.
TEST_P(TethraSession, AMessageTooLongToRelayDropsItsSender) {
    const int h = Host("Host"), b = NewContext();
    ASSERT_EQ(Join(b, "Bob"), 1);
    const uint32_t hid = IdOf(h), bid = IdOf(b);
    const std::string longer(TETHRA_MAX_RELAYED + 1, 'z');
    const struct {
        const char *what;
        uint32_t target;
        bool dropped;
    } cases[] = {{"to one user", bid, true},
                 {"to everybody", TETHRA_TO_ALL, true},
                 {"to the host", TETHRA_TO_HOST, false},
                 {"to the host by its id", hid, false}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const int a = NewContext();
        ASSERT_EQ(Join(a, ("Ann" + std::to_string(n++)).c_str()), 1);
        const uint32_t aid = IdOf(a);
        tethra_context_select(a);
        tethra::SetUncheckedSendsForTests(true);
        ASSERT_EQ(tethra_client_send(0, c.target, 1, longer.data(), static_cast<uint32_t>(longer.size())),
                  static_cast<int>(longer.size()));
        tethra_client_send(0, TETHRA_TO_ALL, 1, "after", 5);
        for (int reader : {h, b}) {
            tethra_context_select(reader);
            const std::vector<TethraMsg> got = TethraCollect(c.dropped ? TETHRA_MSG_LEFT : TETHRA_MSG_DATA,
                                                             !c.dropped && reader == h ? 2 : 1, 5000);
            std::vector<std::string> heard;
            bool left = false;
            for (const TethraMsg &m : got) {
                if (m.type == TETHRA_MSG_DATA && m.user == aid)
                    heard.push_back(m.data);
                left = left || (m.type == TETHRA_MSG_LEFT && m.user == aid);
            }
            EXPECT_EQ(left, c.dropped) << reader;
            std::vector<std::string> expected;
            if (!c.dropped && reader == h)
                expected.push_back(longer);
            if (!c.dropped)
                expected.push_back("after");
            EXPECT_EQ(heard, expected) << reader;
        }
    }
}

TEST_P(TethraSession, HellosAreCheckedAgainstGameVersionNameClosedAndLimit) {
    Host("Host", 3);
    struct Case {
        const char *what, *game, *version, *name;
        int protocol, result;
    } cases[] = {
        {"another game", "Other", "Linux 1.0", "Ann", 2, TETHRA_E_GAME},
        {"another version", "Tarvolk", "Linux 2.0", "Ann", 2, TETHRA_E_GAME},
        {"another protocol", "Tarvolk", "Linux 1.0", "Ann", 3, TETHRA_E_GAME},
        {"an empty name", "Tarvolk", "Linux 1.0", "", 2, TETHRA_E_NAME},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Join(NewContext(), c.name, c.game, c.version, c.protocol), c.result) << c.what;

    EXPECT_EQ(Join("Ann"), 1);
    EXPECT_EQ(Join("Bob"), 1);
    EXPECT_EQ(Join("Cid"), TETHRA_E_FULL);

    tethra_context_select(contexts[0]);
    tethra_server_maxusers_set(0, 6);
    tethra_server_closed_set(0, 1);
    tethra_server_session_set(0, "Closed now");
    EXPECT_EQ(Join("Dan"), TETHRA_E_CLOSED);
    // The clients in the session hear of the new text.
    tethra_context_select(contexts[5]);
    for (int i = 0; i < 2000 && std::string(tethra_client_session_get(0)) != "Closed now"; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_STREQ(tethra_client_session_get(0), "Closed now");
}

// Names are unique as players read them: letter case, blanks, '~', control and other
// unprintable bytes do not tell two apart, and a name that shows nothing is none. Whoever is
// in the session, a name longer than a seat holds and one holding the chat's ':' or a line's
// end '|' are refused. A name is free again once its user has left.
TEST_P(TethraSession, NoTwoUsersGoByNamesThatReadAlike) {
    const int h = Host("Hosty");
    ASSERT_EQ(Join("Ann"), 1);
    const int ann = contexts.back();
    ASSERT_EQ(Join("Anna"), 1);
    ASSERT_EQ(Join(std::string(TETHRA_MAX_NAME, 'z').c_str()), 1) << "a name as long as a seat holds";
    const struct {
        std::string name;
        int result;
    } cases[] = {
        {"Ann", TETHRA_E_NAME_TAKEN},
        {"aNN", TETHRA_E_NAME_TAKEN},
        {"~A~n~n", TETHRA_E_NAME_TAKEN},
        {"Ann\x01", TETHRA_E_NAME_TAKEN},
        {"An\x7Fn", TETHRA_E_NAME_TAKEN},
        {"Ann\xE9", TETHRA_E_NAME_TAKEN},
        {"\tAnn\r\n", TETHRA_E_NAME_TAKEN},
        {"Ann ", TETHRA_E_NAME_TAKEN},
        {" Ann", TETHRA_E_NAME_TAKEN},
        {"A n  n", TETHRA_E_NAME_TAKEN},
        {"HOSTY", TETHRA_E_NAME_TAKEN},
        {"Z" + std::string(TETHRA_MAX_NAME - 1, 'z'), TETHRA_E_NAME_TAKEN},
        {"~~~", TETHRA_E_NAME},
        {"\x01\x02", TETHRA_E_NAME},
        {"   ", TETHRA_E_NAME},
        {"Ann|", TETHRA_E_NAME_SIGN},
        {"  |", TETHRA_E_NAME_SIGN},
        {"Bea: I give up", TETHRA_E_NAME_SIGN},
        {":", TETHRA_E_NAME_SIGN},
        {"Bea" + std::string(TETHRA_MAX_NAME - 2, '\x01'), TETHRA_E_NAME_LONG},
        // What a seat keeps of it (24 bytes) would read "Ann".
        {"Ann" + std::string(TETHRA_MAX_NAME - 3, '\x01') + "z", TETHRA_E_NAME_LONG},
        {std::string(TETHRA_MAX_NAME + 1, 'y'), TETHRA_E_NAME_LONG},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Join(c.name.c_str()), c.result) << '"' << c.name << '"';

    const uint32_t annId = IdOf(ann);
    tethra_context_select(ann);
    ASSERT_EQ(tethra_client_stop(0), 1);
    tethra_context_select(h);
    ASSERT_EQ(TethraCount(TethraCollect(TETHRA_MSG_LEFT, 1, 5000), TETHRA_MSG_LEFT), 1u);
    EXPECT_EQ(tethra_client_name_get(0, annId), nullptr);
    EXPECT_EQ(Join("A NN"), 1) << "the name is free again";
}

TEST_P(TethraSession, EnvironmentPortWinsOverTheSetOne) {
    const std::string env = std::to_string(port);
    setenv("TETHRA_PORT", env.c_str(), 1);
    const int h = NewContext();
    tethra_server_init("Tarvolk", "Linux 1.0");
    tethra_server_port_set(0, port == 3001 ? 3002 : 3001);
    EXPECT_EQ(tethra_server_start(0), 1);
    EXPECT_EQ(Join(h, "Host"), 1);
    unsetenv("TETHRA_PORT");
    // Without the variable the set port counts: the session is on the environment's port.
    EXPECT_EQ(Join("Ann"), 1);
}

TEST_P(TethraSession, HostGoneWithoutFailOverGivesLostEverywhere) {
    const int h = Host("Host", 6, 0);
    const int a = NewContext();
    ASSERT_EQ(Join(a, "Ann"), 1);
    const int b = NewContext();
    ASSERT_EQ(Join(b, "Bob"), 1);
    tethra_context_destroy(h);
    for (int c : {a, b}) {
        tethra_context_select(c);
        const std::vector<TethraMsg> got = TethraCollect(TETHRA_MSG_LOST, 1, 5000);
        EXPECT_EQ(TethraCount(got, TETHRA_MSG_LOST), 1u);
        EXPECT_EQ(TethraCount(got, TETHRA_MSG_HOST), 0u);
        EXPECT_EQ(tethra_client_send(0, TETHRA_TO_HOST, 1, "x", 1), -1);
    }
}

TEST_P(TethraSession, ContextsAreIndependentSessions) {
    const int h1 = Host("Host");
    const int a1 = NewContext();
    ASSERT_EQ(Join(a1, "Ann"), 1);
    port = GetParam() == TETHRA_BACKEND_TCP ? TethraFreePort() : 3001;
    const int h2 = Host("Host");
    const int a2 = NewContext();
    ASSERT_EQ(Join(a2, "Ann"), 1);
    tethra_context_select(a1);
    tethra_client_send(0, TETHRA_TO_ALL, 1, "one", 3);
    tethra_context_select(a2);
    tethra_client_send(0, TETHRA_TO_ALL, 1, "two", 3);
    tethra_context_select(h1);
    std::vector<TethraMsg> got = TethraCollect(TETHRA_MSG_DATA, 2, 300);
    ASSERT_EQ(TethraCount(got, TETHRA_MSG_DATA), 1u);
    EXPECT_EQ(got[0].data, "one");
    tethra_context_select(h2);
    got = TethraCollect(TETHRA_MSG_DATA, 2, 300);
    ASSERT_EQ(TethraCount(got, TETHRA_MSG_DATA), 1u);
    EXPECT_EQ(got[0].data, "two");
}

// A user that stops pulling: its queue stops growing, the sender waits while the host's
// queue for that user is full, and the host sends the user away once it has taken nothing
// for the keep-alive time (shortened here); the others go on. The user reads again only
// after the host gave up telling it so: it must see a plain loss, and must not take the
// living host for gone (no fail-over, no "host left").
TEST_P(TethraSession, AUserThatStopsReadingIsDroppedAndDoesNotFailOver) {
    tethra::SetKeepAliveMs(1500);
    struct Restore {
        ~Restore() { tethra::SetKeepAliveMs(11000); }
    } restore;
    const int h = Host("Host");
    const int a = NewContext();
    ASSERT_EQ(Join(a, "Ann"), 1);
    const int b = NewContext();
    ASSERT_EQ(Join(b, "Bob"), 1);
    const uint32_t hid = IdOf(h), bid = IdOf(b);
    const std::string chunk(64 * 1024, 'q');
    // More than the system's socket buffers may take in (up to 32 MB on Linux) besides the
    // user's own queue, so that what it never got shows. The host sends it: what other users
    // send a reader goes at their pace and never fills his link.
    const int chunks = 1200;
    const size_t sent = chunks * chunk.size();
    tethra_context_select(h);
    for (int i = 0; i < chunks; i++)
        ASSERT_EQ(tethra_client_send(0, bid, 1, chunk.data(), static_cast<uint32_t>(chunk.size())),
                  static_cast<int>(chunk.size()))
            << i;
    for (int c : {h, a}) {
        tethra_context_select(c);
        const std::vector<TethraMsg> got = TethraCollect(TETHRA_MSG_LEFT, 1, 20000);
        ASSERT_EQ(TethraCount(got, TETHRA_MSG_LEFT), 1u) << c;
        EXPECT_EQ(got.back().user, bid);
    }
    tethra_context_select(a);
    tethra_client_send(0, TETHRA_TO_HOST, 1, "still here", 10);
    tethra_context_select(h);
    std::vector<TethraMsg> got = TethraCollect(TETHRA_MSG_DATA, 1, 5000);
    ASSERT_EQ(TethraCount(got, TETHRA_MSG_DATA), 1u);
    EXPECT_EQ(got.back().data, "still here");

    std::this_thread::sleep_for(std::chrono::milliseconds(2500)); // past the host's patience
    tethra_context_select(b);
    got = TethraCollect(TETHRA_MSG_LOST, 1, 5000);
    size_t bytes = 0;
    for (const TethraMsg &m : got)
        bytes += m.data.size();
    EXPECT_LT(bytes, sent * 3 / 4) << "b's queue and the host's queue for b are bounded";
    ASSERT_EQ(TethraCount(got, TETHRA_MSG_LOST), 1u);
    EXPECT_EQ(got.back().type, TETHRA_MSG_LOST);
    EXPECT_EQ(TethraCount(got, TETHRA_MSG_HOST), 0u);
    for (const TethraMsg &m : got)
        EXPECT_FALSE(m.type == TETHRA_MSG_LEFT && m.user == hid);
    // The host and Ann still have their session.
    tethra_context_select(a);
    EXPECT_EQ(tethra_client_send(0, TETHRA_TO_HOST, 1, "and now", 7), 7);
    tethra_context_select(h);
    EXPECT_EQ(TethraCount(TethraCollect(TETHRA_MSG_DATA, 1, 5000), TETHRA_MSG_DATA), 1u);
}

// A user held at a reader for his share (the server reads him no more) whose end goes, as a
// killed process's does: the server's writes to him fail. Nothing more is queued for him, and he
// leaves within the bound on a dead user, though nothing else would send him away before the
// keep-alive time (Ann reads, at the others' pace). Meanwhile the host's I/O thread runs only the
// rounds its poll's timeout and the traffic bring: it spun on his dead socket, which poll reports
// whatever it is asked for (that was TCP's: a loopback link has no descriptor, its end wakes the
// server once).
TEST_P(TethraSession, AHeldUsersEndCostsTheHostNoRoundsAndHeLeavesWithinTheBound) {
    const int h = Host("Host"), a = NewContext();
    ASSERT_EQ(Join(a, "Ann"), 1);
    const int f = NewContext();
    ASSERT_EQ(Join(f, "Flood"), 1);
    const uint32_t annId = IdOf(a), floodId = IdOf(f);
    const std::string line(TETHRA_MAX_RELAYED, 'f');
    for (size_t i = 0; i < 4 * tethra::kSenderShare / line.size(); i++)
        ASSERT_EQ(tethra_client_send(0, annId, 1, line.data(), uint32_t(line.size())), int(line.size()));
    ASSERT_NO_FATAL_FAILURE(WaitUntilHeld(h, floodId));
    const auto end = std::chrono::steady_clock::now();
    tethra_context_destroy(f);
    // The host's game speaks to everybody now and then. Over TCP the first write to him may still
    // go (his end answers it with a reset); the next ones fail.
    tethra_context_select(h);
    for (int i = 0; i < 5; i++) {
        ASSERT_EQ(tethra_client_send(0, TETHRA_TO_ALL, 1, "turn", 4), 4);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Once more while the rounds are counted: none of it waits for him.
    ASSERT_EQ(tethra_client_send(0, TETHRA_TO_ALL, 1, "turn", 4), 4);
    EXPECT_LT(RoundsIn(h, 1000), kQuietRounds) << "the host's I/O thread spins";
    const std::vector<TethraMsg> got = TethraCollect(TETHRA_MSG_LEFT, 1, 20000);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - end).count();
    ASSERT_EQ(TethraCount(got, TETHRA_MSG_LEFT), 1u);
    EXPECT_EQ(got.back().user, floodId);
    EXPECT_LT(took, (tethra::kLingerMs + 2500) / 1000.0) << "he left within the bound on a dead user";
}

// A user whose inbox is full when the end of his link comes reads, as his game pulls again,
// all that came before it and why it ended: the host sent him away. He finds the end by reading
// it, or by a write of his own that fails once the host has closed his link. The library took
// either for a loss while frames it had read before still waited for room, and lost them, the
// kick among them; so too the host's refusal when he then asked for his place, and he took the
// living host for gone. Meanwhile, while he pulls nothing, his I/O thread does not spin on the
// dead link (over TCP poll reports it whatever it is asked for).
TEST_P(TethraSession, AKickWhileTheInboxIsFullComesAfterAllThatCameBefore) {
    const int h = Host("Host");
    const uint32_t hid = IdOf(h);
    for (const bool byWrite : {false, true}) {
        SCOPED_TRACE(byWrite ? "found by his own write" : "read with the end");
        const int b = NewContext();
        ASSERT_EQ(Join(b, byWrite ? "Wes" : "Bob"), 1);
        const uint32_t bid = IdOf(b);
        tethra_context_select(h);
        uint32_t sent = 0;
        auto send = [&](uint32_t n) {
            for (uint32_t i = 0; i < n; i++, sent++)
                ASSERT_EQ(tethra_client_send(0, bid, 1, &sent, sizeof sent), static_cast<int>(sizeof sent))
                    << sent;
        };
        // He pulls nothing: his inbox fills, and what is read beyond it waits.
        send(65536 + 10);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        // These come once he reads no more: with the kick and the end, they wait for his next read.
        send(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_EQ(tethra_server_disconnect_client(0, bid), 1);
        const std::vector<TethraMsg> left = TethraCollect(TETHRA_MSG_LEFT, 1, 20000);
        ASSERT_EQ(TethraCount(left, TETHRA_MSG_LEFT), 1u);
        if (byWrite) {
            // The host closes his link once it has waited its bound for him to end it. Over TCP his
            // first write after that still goes and is answered with a reset; the next one fails.
            std::this_thread::sleep_for(std::chrono::milliseconds(tethra::kLingerMs + 1000));
            tethra_context_select(b);
            for (const char *said : {"one", "two"}) {
                EXPECT_EQ(tethra_client_send(0, hid, 1, said, 3), 3);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                EXPECT_LT(RoundsIn(b, 1000), kQuietRounds) << "his I/O thread spins after " << said;
            }
        }

        // He pulls slowly at first, so that his library looks at the full inbox meanwhile.
        tethra_context_select(b);
        std::vector<TethraMsg> got;
        for (int i = 0; i < 40; i++) {
            tethra_message *m = tethra_client_message_pull(0);
            ASSERT_NE(m, nullptr) << i;
            got.push_back({m->type, m->user, std::string(reinterpret_cast<char *>(m->data), m->length)});
            tethra_message_dispose(m);
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
        const std::vector<TethraMsg> rest = TethraCollect(TETHRA_MSG_LOST, 1, 20000);
        got.insert(got.end(), rest.begin(), rest.end());
        uint32_t next = 0;
        for (const TethraMsg &m : got) {
            if (m.type != TETHRA_MSG_DATA)
                continue;
            uint32_t index = ~0u;
            ASSERT_EQ(m.data.size(), sizeof index);
            memcpy(&index, m.data.data(), sizeof index);
            ASSERT_EQ(index, next) << "in order, none lost";
            next++;
        }
        EXPECT_GE(next, 65536u + 10) << "all that was sent before he stopped reading";
        EXPECT_EQ(TethraCount(got, TETHRA_MSG_HOST), 0u) << "he did not take the living host for gone";
        for (const TethraMsg &m : got)
            EXPECT_FALSE(m.type == TETHRA_MSG_LEFT && m.user == hid);
        ASSERT_EQ(TethraCount(got, TETHRA_MSG_KICKED), 1u);
        ASSERT_GE(got.size(), 2u);
        EXPECT_EQ(got[got.size() - 2].type, TETHRA_MSG_KICKED);
        EXPECT_EQ(got.back().type, TETHRA_MSG_LOST);
    }
}

// A user who says a line and leaves at once is still named while his line is read: the
// library knows him until the reader has pulled his departure, at the host and at a user, though
// it read the departure long before. Then he is unknown.
TEST_P(TethraSession, ALeaversNameStaysUntilHisDepartureIsPulled) {
    const int h = Host("Host"), b = NewContext();
    ASSERT_EQ(Join(b, "Bob"), 1);
    const int a = NewContext();
    ASSERT_EQ(Join(a, "Ann"), 1);
    const uint32_t ann = IdOf(a);
    ASSERT_EQ(tethra_client_send(0, TETHRA_TO_ALL, 1, "bye all", 7), 7);
    ASSERT_EQ(tethra_client_stop(0), 1);
    for (int reader : {h, b}) {
        SCOPED_TRACE(reader == h ? "host" : "user");
        tethra_context_select(reader);
        auto listed = [&] {
            const std::vector<User> users = Users();
            return std::any_of(users.begin(), users.end(), [&](const User &u) { return u.id == ann; });
        };
        for (int i = 0; i < 10000 && listed(); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(listed()) << "the library has read her departure";
        std::vector<TethraMsg> got = TethraCollect(TETHRA_MSG_DATA, 1, 5000);
        ASSERT_EQ(got.size(), 1u) << "her line first";
        EXPECT_EQ(got.back().user, ann);
        EXPECT_EQ(got.back().data, "bye all");
        const char *name = tethra_client_name_get(0, ann);
        ASSERT_NE(name, nullptr) << "her line is read while her departure waits";
        EXPECT_STREQ(name, "Ann");
        got = TethraCollect(TETHRA_MSG_LEFT, 1, 5000);
        ASSERT_EQ(TethraCount(got, TETHRA_MSG_LEFT), 1u);
        EXPECT_EQ(got.back().user, ann);
        EXPECT_EQ(tethra_client_name_get(0, ann), nullptr) << "once her departure is pulled";
    }
}

// Ids start again in every session: a client that goes on into another session names each
// user as that session does, and a name it handed out before stays valid.
TEST_P(TethraSession, AClientInALaterSessionNamesItsUsersAsThatSessionDoes) {
    const int h = Host("Host"), a = NewContext();
    ASSERT_EQ(Join(a, "Ann"), 1);
    const uint32_t id = IdOf(a);
    const char *before = tethra_client_name_get(0, id);
    ASSERT_STREQ(before, "Ann");
    ASSERT_EQ(tethra_client_stop(0), 1);
    tethra_context_select(h);
    ASSERT_EQ(tethra_server_destroy(0), 1);
    tethra_client_destroy(0);
    ASSERT_EQ(tethra_server_init("Tarvolk", "Linux 1.0"), 1);
    tethra_server_port_set(0, port);
    ASSERT_EQ(tethra_server_start(0), 1);
    ASSERT_EQ(Join(h, "Host"), 1);
    ASSERT_EQ(Join(a, "Bea"), 1);
    ASSERT_EQ(IdOf(a), id) << "the same id in the new session";
    EXPECT_STREQ(tethra_client_name_get(0, id), "Bea");
    EXPECT_STREQ(before, "Ann");
}

// A client that goes on into another session before its game pulled all of the last one's
// messages names nobody by a departure it read there: ids start again, and an id the new session
// has not given is nobody's.
TEST_P(TethraSession, ANewSessionForgetsWhoLeftTheLastOne) {
    const int h = Host("Host"), a = NewContext();
    ASSERT_EQ(Join(a, "Ann"), 1);
    const int x = NewContext();
    ASSERT_EQ(Join(x, "Xan"), 1);
    const uint32_t xid = IdOf(x);
    tethra_context_select(a);
    for (int i = 0; i < 10000 && !Lists(xid); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(Lists(xid)) << "Ann's library has read his join";
    tethra_context_select(x);
    ASSERT_EQ(tethra_client_stop(0), 1);
    tethra_context_select(a);
    for (int i = 0; i < 10000 && Lists(xid); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(Lists(xid)) << "Ann's library has read his departure";
    ASSERT_STREQ(tethra_client_name_get(0, xid), "Xan") << "while it waits unpulled";
    // The host ends the session under her, and she joins its next one.
    tethra_context_select(h);
    ASSERT_EQ(tethra_server_destroy(0), 1);
    tethra_client_destroy(0);
    tethra_context_select(a);
    for (int i = 0; i < 10000 && tethra_client_serverid_get(0) != 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(tethra_client_serverid_get(0), 0u) << "her session has ended";
    tethra_context_select(h);
    ASSERT_EQ(tethra_server_init("Tarvolk", "Linux 1.0"), 1);
    tethra_server_port_set(0, port);
    ASSERT_EQ(tethra_server_start(0), 1);
    ASSERT_EQ(Join(h, "Host"), 1);
    ASSERT_EQ(Join(a, "Ann"), 1);
    ASSERT_FALSE(Lists(xid));
    EXPECT_EQ(tethra_client_name_get(0, xid), nullptr) << "nobody of this session";
}

// At a fail-over a user's library may know somebody the new host does not: here Zed left, and
// his departure waited at the old host behind what it sent Bob, who pulled nothing, when the
// host went. Bob's game hears that Zed left once Bob is back, and until it has pulled that, Zed
// is still named (what he said last comes just ahead).
TEST_P(TethraSession, AUserTheNewHostDoesNotHoldIsNamedUntilHisDepartureIsPulled) {
    const int h = Host("Host"), a = NewContext();
    ASSERT_EQ(Join(a, "Ann"), 1); // the lowest id after the host's: the next host
    const int b = NewContext();
    ASSERT_EQ(Join(b, "Bob"), 1);
    const int z = NewContext();
    ASSERT_EQ(Join(z, "Zed"), 1);
    const uint32_t hid = IdOf(h), annId = IdOf(a), bid = IdOf(b), zid = IdOf(z);
    // Bob's inbox fills, one message at a time (at once they would put him too far behind the
    // session), then his link, and the rest of one more waits for him at the host. Once Ann hears
    // the host's next message, all of it is there.
    const std::string big(TETHRA_MAX_MESSAGE, 'b');
    const size_t fill = tethra::kInboxBytes / big.size();
    for (size_t i = 0; i <= fill; i++) {
        tethra_context_select(h);
        ASSERT_EQ(tethra_client_send(0, bid, 1, big.data(), TETHRA_MAX_MESSAGE), int(TETHRA_MAX_MESSAGE));
        tethra_context_select(b);
        const std::shared_ptr<tethra::Context> bob = tethra::CurrentContext();
        for (int t = 0; t < 20000 && i < fill && bob->clientWaiting <= i; t++)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(bob->clientWaiting, std::min(i + 1, fill)) << "in Bob's inbox";
    }
    ASSERT_TRUE(Lists(zid)) << "Bob's library has read Zed's join, which came first";
    tethra_context_select(h);
    ASSERT_EQ(tethra_client_send(0, annId, 1, "go", 2), 2);
    tethra_context_select(a);
    ASSERT_EQ(TethraCount(TethraCollect(TETHRA_MSG_DATA, 1, 20000), TETHRA_MSG_DATA), 1u);
    tethra_context_select(z);
    ASSERT_EQ(tethra_client_stop(0), 1);
    tethra_context_select(a);
    const std::vector<TethraMsg> zedLeft = TethraCollect(TETHRA_MSG_LEFT, 1, 10000);
    ASSERT_EQ(TethraCount(zedLeft, TETHRA_MSG_LEFT), 1u);
    ASSERT_EQ(zedLeft.back().user, zid);
    tethra_context_destroy(h);
    tethra_context_select(a);
    ASSERT_EQ(TethraCount(TethraCollect(TETHRA_MSG_HOST, 1, 20000), TETHRA_MSG_HOST), 1u) << "Ann hosts";

    tethra_context_select(b);
    std::vector<TethraMsg> got = TethraCollect(TETHRA_MSG_LEFT, 1, 20000);
    ASSERT_EQ(TethraCount(got, TETHRA_MSG_LEFT), 1u);
    ASSERT_EQ(got.back().user, hid) << "the old host's departure first";
    for (int i = 0; i < 15000 && Lists(zid); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(Lists(zid)) << "Bob is back with the new host, who does not hold Zed";
    EXPECT_STREQ(tethra_client_name_get(0, zid), "Zed") << "his departure waits unpulled";
    got = TethraCollect(TETHRA_MSG_LEFT, 1, 5000);
    ASSERT_EQ(TethraCount(got, TETHRA_MSG_LEFT), 1u);
    EXPECT_EQ(got.back().user, zid);
    EXPECT_EQ(tethra_client_name_get(0, zid), nullptr) << "once it is pulled";
}

// A user's end may go between the server's read of his link and its next write to him: what
// he said last and his goodbye still wait to be read then, and reach the others before his
// departure. Here Ann says her last and leaves while the server relays Vic's line to everybody,
// so that the server writes it to her in the same round, after her end has gone.
namespace {
int lastWordsContext = 0;
void SayLastWordsWhileRelaying(const uint8_t *, uint32_t, unsigned index) {
    if (index != 0 || lastWordsContext == 0)
        return;
    // In another thread: this one is the server's, and has selected its own context.
    std::thread([] {
        tethra_context_select(lastWordsContext);
        EXPECT_EQ(tethra_client_send(0, TETHRA_TO_HOST, 1, "last words", 10), 10);
        EXPECT_EQ(tethra_client_stop(0), 1);
    }).join();
    lastWordsContext = 0;
}
} // namespace

TEST_P(TethraSession, WhatAUserSaidLastReachesTheHostThoughHisEndWentAsTheServerWroteToHim) {
    const int h = Host("Host"), ann = NewContext();
    ASSERT_EQ(Join(ann, "Ann"), 1);
    const uint32_t annId = IdOf(ann);
    const int vic = NewContext();
    ASSERT_EQ(Join(vic, "Vic"), 1);
    lastWordsContext = ann;
    tethra::RelayToAllHookForTests = SayLastWordsWhileRelaying;
    tethra_context_select(vic);
    ASSERT_EQ(tethra_client_send(0, TETHRA_TO_ALL, 1, "hello", 5), 5);
    tethra_context_select(h);
    const std::vector<TethraMsg> got = TethraCollect(TETHRA_MSG_LEFT, 1, 10000);
    tethra::RelayToAllHookForTests = nullptr;
    EXPECT_EQ(lastWordsContext, 0) << "she spoke while the server relayed";
    std::vector<std::string> fromAnn;
    for (const TethraMsg &m : got)
        if (m.type == TETHRA_MSG_DATA && m.user == annId)
            fromAnn.push_back(m.data);
    EXPECT_EQ(fromAnn, std::vector<std::string>{"last words"});
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().type, TETHRA_MSG_LEFT);
    EXPECT_EQ(got.back().user, annId);
}

// What a user said just before leaving reaches the others ahead of his departure, though it
// waits for the others' pace behind him; of users gone, at most a bounded amount waits for one
// reader: beyond it the newest leaver's is dropped and his departure comes at once.
TEST_P(TethraSession, AUsersLastWordsComeBeforeHisDepartureWithinABound) {
    const int h = Host("Host"), b = NewContext();
    ASSERT_EQ(Join(b, "Bob"), 1);
    (void)h;
    const std::string line(TETHRA_MAX_RELAYED, 'w');
    const struct {
        const char *name;
        int lines;
        bool kept;
    } cases[] = {{"Ann", 5, true}, {"Carol", 40, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int a = NewContext();
        ASSERT_EQ(Join(a, c.name), 1);
        const uint32_t aid = IdOf(a);
        tethra_context_select(a);
        for (int i = 0; i < c.lines; i++) {
            std::string numbered = line;
            numbered[0] = static_cast<char>(i);
            ASSERT_EQ(tethra_client_send(0, TETHRA_TO_ALL, 1, numbered.data(),
                                         static_cast<uint32_t>(numbered.size())),
                      static_cast<int>(numbered.size()));
        }
        tethra_client_stop(0);
        const auto left = std::chrono::steady_clock::now();
        tethra_context_select(b);
        const std::vector<TethraMsg> got = TethraCollect(TETHRA_MSG_LEFT, 1, 15000);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - left).count();
        ASSERT_EQ(TethraCount(got, TETHRA_MSG_LEFT), 1u);
        EXPECT_EQ(got.back().user, aid) << "his departure comes last";
        std::vector<int> heard;
        for (const TethraMsg &m : got)
            if (m.type == TETHRA_MSG_DATA && m.user == aid)
                heard.push_back(static_cast<unsigned char>(m.data[0]));
        if (c.kept) {
            EXPECT_EQ(heard.size(), size_t(c.lines)) << "all he said, in order";
            EXPECT_GT(took, 1.0) << "at the others' pace";
        } else {
            EXPECT_LT(heard.size() * line.size(), tethra::kOthersBurst + 2 * line.size())
                << "the rest was dropped";
            EXPECT_LT(took, 1.0) << "his departure came at once";
        }
        for (size_t i = 0; i < heard.size(); i++)
            EXPECT_EQ(heard[i], int(i));
    }
}

// The host's game hears everything a user sent it before he left, however long it waited at
// the server, though it is more than the gone may leave another reader: here the host's game
// pulls nothing and Lee's lines wait behind what it sent itself.
TEST_P(TethraSession, TheHostHearsAllALeaverSaidItHoweverLongItWaited) {
    const int h = Host("Host"), lee = NewContext();
    ASSERT_EQ(Join(lee, "Lee"), 1);
    const uint32_t leeId = IdOf(lee);
    // Lee speaks once the server has taken all that: his lines wait behind it.
    ASSERT_NO_FATAL_FAILURE(FillHostsWay(h, lee));
    tethra_context_select(lee);
    const int lines = int(tethra::kGoneKept / 4000) + 4;
    for (int i = 0; i < lines; i++) {
        std::string line(4000, 'l');
        line[0] = char(i);
        ASSERT_EQ(tethra_client_send(0, TETHRA_TO_HOST, 1, line.data(), 4000), 4000);
    }
    ASSERT_EQ(tethra_client_stop(0), 1); // with his goodbye
    tethra_context_select(h);
    char address[64];
    for (int i = 0; i < 10000 && tethra_server_address_get(0, leeId, address, sizeof address) == 1; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(tethra_server_address_get(0, leeId, address, sizeof address), 0) << "the server saw him go";
    const std::vector<TethraMsg> got = TethraCollect(TETHRA_MSG_LEFT, 1, 20000);
    ASSERT_EQ(TethraCount(got, TETHRA_MSG_LEFT), 1u);
    EXPECT_EQ(got.back().user, leeId);
    std::vector<int> heard;
    for (const TethraMsg &m : got)
        if (m.type == TETHRA_MSG_DATA && m.user == leeId)
            heard.push_back(static_cast<unsigned char>(m.data[0]));
    ASSERT_EQ(heard.size(), size_t(lines)) << "all he said before his departure";
    for (int i = 0; i < lines; i++)
        EXPECT_EQ(heard[size_t(i)], i);
}

// The users who left take their turns at a reader together, as one sender: a user who stays
// gets half of what goes, not a share among all of them. Here everything waits at the server
// behind the host's own frames until the host's game reads it: Pat's eight lines and eight of
// each of four leavers. Pat's all come among the first half.
TEST_P(TethraSession, UsersWhoLeftTakeTheirTurnsTogetherAsOneSender) {
    const int h = Host("Host"), pat = NewContext();
    ASSERT_EQ(Join(pat, "Pat"), 1);
    const uint32_t patId = IdOf(pat), hid = IdOf(h);
    std::vector<int> leavers;
    for (int i = 0; i < 4; i++) {
        leavers.push_back(NewContext());
        ASSERT_EQ(Join(leavers.back(), ("leaver" + std::to_string(i)).c_str()), 1);
    }
    ASSERT_NO_FATAL_FAILURE(FillHostsWay(h, pat));
    const int lines = 8;
    const std::string line(4000, 'l');
    tethra_context_select(pat);
    for (int i = 0; i < lines; i++)
        ASSERT_EQ(tethra_client_send(0, TETHRA_TO_HOST, 1, line.data(), 4000), 4000);
    // Behind them: once a leaver hears it, Pat's lines wait at the host's.
    const uint32_t first = IdOf(leavers[0]);
    tethra_context_select(pat);
    ASSERT_EQ(tethra_client_send(0, first, 1, "sent", 4), 4);
    tethra_context_select(leavers[0]);
    ASSERT_EQ(TethraCount(TethraCollect(TETHRA_MSG_DATA, 1, 10000), TETHRA_MSG_DATA), 1u);
    std::vector<uint32_t> ids;
    for (int c : leavers) {
        ids.push_back(IdOf(c));
        for (int i = 0; i < lines; i++)
            ASSERT_EQ(tethra_client_send(0, TETHRA_TO_HOST, 1, line.data(), 4000), 4000);
        ASSERT_EQ(tethra_client_stop(0), 1);
    }
    tethra_context_select(h);
    char address[64];
    for (uint32_t id : ids) {
        for (int t = 0; t < 10000 && tethra_server_address_get(0, id, address, sizeof address) == 1; t++)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(tethra_server_address_get(0, id, address, sizeof address), 0) << id << " has left";
    }
    const std::vector<TethraMsg> got = TethraCollect(TETHRA_MSG_LEFT, ids.size(), 20000);
    std::vector<uint32_t> order; // the senders of the others' lines, as they came
    for (const TethraMsg &m : got)
        if (m.type == TETHRA_MSG_DATA && m.user != hid)
            order.push_back(m.user);
    ASSERT_EQ(order.size(), size_t(lines) * (ids.size() + 1));
    const auto half = order.begin() + long(order.size() / 2);
    EXPECT_EQ(std::count(order.begin(), half, patId), lines) << "Pat had half the turns";
}

// What users who left said to the host waits for its game however long, but while the session's
// bound of it waits unread nobody new is taken: users who join, talk and leave again and
// again wait for the host's game instead of piling up what it has to read. Here the host's
// game pulls nothing while seventeen users each say it a quarter megabyte, just under their
// share, and leave: the last one takes it past the bound by most of what he said (the one
// after him could not join at all). The next one to join is answered only once the host's
// game has read it.
TEST_P(TethraSession, NobodyJoinsWhileTheHostsGameHasMuchOfTheGoneToRead) {
    const int h = Host("Host"), witness = NewContext();
    ASSERT_EQ(Join(witness, "Wit"), 1);
    const int leavers = 17;
    const std::string said(tethra::kSenderShare - 1000, 's');
    ASSERT_LT((leavers - 1) * said.size(), tethra::kQueueFull);
    ASSERT_GE(leavers * said.size(), tethra::kQueueFull + said.size() * 9 / 10);
    ASSERT_NO_FATAL_FAILURE(FillHostsWay(h, witness));
    std::vector<uint32_t> ids;
    for (int i = 0; i < leavers; i++) {
        // Each from an address of its own: one address joins so many only a second apart.
        const int c = NewContextFrom("127.0.2." + std::to_string(i + 1));
        ASSERT_EQ(Join(c, ("leaver" + std::to_string(i)).c_str()), 1) << i;
        ids.push_back(IdOf(c));
        ASSERT_EQ(tethra_client_send(0, TETHRA_TO_HOST, 1, said.data(), uint32_t(said.size())),
                  int(said.size()));
        ASSERT_EQ(tethra_client_stop(0), 1);
        tethra_context_select(h);
        char address[64];
        for (int t = 0; t < 10000 && tethra_server_address_get(0, ids.back(), address, sizeof address) == 1;
             t++)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(tethra_server_address_get(0, ids.back(), address, sizeof address), 0) << i << " has left";
    }
    const int late = NewContext();
    std::atomic<int> joined{0};
    std::thread joining([&] { joined = Join(late, "late"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(joined.load(), 0) << "taken while the host's game had all that to read";
    tethra_context_select(h);
    const uint32_t hid = IdOf(h);
    const std::vector<TethraMsg> got = TethraCollect(TETHRA_MSG_LEFT, leavers, 20000);
    joining.join();
    EXPECT_EQ(joined.load(), 1);
    std::map<uint32_t, size_t> heard;
    for (const TethraMsg &m : got)
        if (m.type == TETHRA_MSG_DATA && m.user != hid)
            heard[m.user] += m.data.size();
    for (uint32_t id : ids)
        EXPECT_EQ(heard[id], said.size()) << id;
    // What they said waited at the server behind all the host sent itself, none of it in the
    // host's inbox: else less than the bound would have waited there.
    size_t lastOwn = 0, firstTheirs = got.size();
    for (size_t i = 0; i < got.size(); i++)
        if (got[i].type == TETHRA_MSG_DATA && got[i].user == hid)
            lastOwn = i;
        else if (got[i].type == TETHRA_MSG_DATA && firstTheirs == got.size())
            firstTheirs = i;
    EXPECT_LT(lastOwn, firstTheirs);
}

// A reader falls behind the session only by what the session itself sends him: what other
// users aim at him waits for their pace however much of it there is. Here seventeen users
// each queue just under their share for Bob (more than the session's bound in all) while he
// reads; nobody is sent away for it.
TEST_P(TethraSession, WhatOthersQueueForAReaderNeverSendsHimAway) {
    const int senders = 17;
    const int h = Host("Host", senders + 2), b = NewContext();
    ASSERT_EQ(Join(b, "Bob"), 1);
    const uint32_t bid = IdOf(b);
    const std::string line(TETHRA_MAX_RELAYED, 'a');
    const int lines = int(tethra::kSenderShare / (line.size() + 16));
    ASSERT_GT(size_t(senders * lines) * line.size(), tethra::kQueueFull);
    for (int i = 0; i < senders; i++) {
        const int c = NewContext();
        ASSERT_EQ(Join(c, ("sender" + std::to_string(i)).c_str()), 1);
        for (int l = 0; l < lines; l++)
            ASSERT_EQ(tethra_client_send(0, bid, 1, line.data(), uint32_t(line.size())), int(line.size()));
        // Behind his lines: once the host hears it, they wait at Bob's.
        ASSERT_EQ(tethra_client_send(0, TETHRA_TO_HOST, 1, "done", 4), 4);
    }
    tethra_context_select(h);
    std::vector<TethraMsg> got = TethraCollect(TETHRA_MSG_DATA, senders, 20000);
    ASSERT_EQ(TethraCount(got, TETHRA_MSG_DATA), size_t(senders));
    const std::vector<TethraMsg> later = TethraCollect(TETHRA_MSG_LEFT, 1, 500);
    EXPECT_EQ(TethraCount(later, TETHRA_MSG_LEFT), 0u) << "somebody was sent away";
    tethra_context_select(b);
    got = TethraCollect(TETHRA_MSG_LOST, 1, 200);
    EXPECT_EQ(TethraCount(got, TETHRA_MSG_LOST), 0u);
    EXPECT_EQ(TethraCount(got, TETHRA_MSG_KICKED), 0u);
}

// Kicking and barring take the session's users only: another id is refused, and nothing
// happens to anybody.
TEST_P(TethraSession, KicksAndBarsTakeOnlyUsers) {
    const int h = Host("Host");
    const int a = NewContext();
    ASSERT_EQ(Join(a, "Ann"), 1);
    const uint32_t ann = IdOf(a), hid = IdOf(h);
    tethra_context_select(h);
    for (uint32_t id : {0u, 1u, 2u, ann + 1000})
        EXPECT_EQ(tethra_server_disconnect_client(0, id), TETHRA_E_ARGUMENT) << id;
    EXPECT_EQ(tethra_server_bar_client(0, ann + 1000, 1000), TETHRA_E_ARGUMENT);
    EXPECT_EQ(tethra_server_bar_client(0, ann, 0), TETHRA_E_ARGUMENT);
    EXPECT_EQ(tethra_server_bar_client(0, ann, 3600001), TETHRA_E_ARGUMENT);
    EXPECT_EQ(tethra_server_disconnect_client(1, ann), TETHRA_E_NO_OBJECT);
    tethra_context_select(a);
    EXPECT_EQ(TethraCount(TethraCollect(TETHRA_MSG_LOST, 1, 300), TETHRA_MSG_LOST), 0u) << "Ann stays";
    tethra_context_select(h);
    EXPECT_EQ(tethra_server_disconnect_client(0, ann), 1);
    tethra_context_select(a);
    const std::vector<TethraMsg> got = TethraCollect(TETHRA_MSG_LOST, 1, 10000);
    EXPECT_EQ(TethraCount(got, TETHRA_MSG_KICKED), 1u);
    EXPECT_EQ(TethraCount(got, TETHRA_MSG_LOST), 1u);
    tethra_context_select(h);
    EXPECT_EQ(tethra_server_disconnect_client(0, hid), 1) << "the host's own client is a user too";
}

// The host's game sees every message but those aimed at one other user: the library counts
// those for it, per sender (a message to nobody there too).
TEST_P(TethraSession, MessagesAimedPastTheHostAreCountedForIt) {
    const int h = Host("Host"), a = NewContext();
    ASSERT_EQ(Join(a, "Ann"), 1);
    const int b = NewContext();
    ASSERT_EQ(Join(b, "Bob"), 1);
    const uint32_t hid = IdOf(h), aid = IdOf(a), bid = IdOf(b);
    tethra_context_select(a);
    for (uint32_t target : {bid, bid, 999u, hid, uint32_t(TETHRA_TO_HOST), uint32_t(TETHRA_TO_ALL)})
        EXPECT_EQ(tethra_client_send(0, target, 1, "x", 1), 1) << target;
    tethra_context_select(b);
    EXPECT_EQ(TethraCount(TethraCollect(TETHRA_MSG_DATA, 3, 5000), TETHRA_MSG_DATA), 3u);
    tethra_context_select(h);
    EXPECT_EQ(TethraCount(TethraCollect(TETHRA_MSG_DATA, 3, 5000), TETHRA_MSG_DATA), 3u);
    std::map<uint32_t, uint32_t> aimed;
    auto note = [](uint32_t id, uint32_t count, void *c) {
        (*static_cast<std::map<uint32_t, uint32_t> *>(c))[id] = count;
    };
    EXPECT_EQ(tethra_server_aimed_enum(0, note, &aimed), 1);
    EXPECT_EQ(aimed, (std::map<uint32_t, uint32_t>{{hid, 0}, {aid, 3}, {bid, 0}}));
    EXPECT_EQ(tethra_server_aimed_enum(0, nullptr, nullptr), TETHRA_E_ARGUMENT);
    tethra_context_select(a);
    EXPECT_EQ(tethra_server_aimed_enum(0, note, &aimed), TETHRA_E_NO_OBJECT) << "only a host counts";
}

// A user the host barred: while it stays, others from its address join; once it has left,
// sent away or on its own, nobody joins from its address until the bar ends, while other
// addresses do.
TEST_P(TethraSession, ABarredUsersAddressJoinsNoMoreUntilTheBarEnds) {
    const int h = Host("Host", 16);
    int n = 0;
    for (bool kicked : {true, false}) {
        SCOPED_TRACE(kicked ? "sent away" : "left on its own");
        const std::string address = "127.0.0." + std::to_string(2 + 2 * n),
                          other = "127.0.0." + std::to_string(3 + 2 * n);
        const std::string tag = std::to_string(n++);
        auto from = [&](const std::string &where) {
            const int c = NewContext();
            tethra::SetLocalAddressForTests(where);
            return c;
        };
        const int u = from(address);
        ASSERT_EQ(Join(u, ("user" + tag).c_str()), 1);
        const uint32_t id = IdOf(u);
        tethra_context_select(h);
        ASSERT_EQ(tethra_server_bar_client(0, id, 4000), 1);
        EXPECT_EQ(Join(from(address), ("mate" + tag).c_str()), 1) << "a housemate joins while it stays";
        if (kicked) {
            tethra_context_select(h);
            ASSERT_EQ(tethra_server_disconnect_client(0, id), 1);
        } else {
            tethra_context_select(u);
            ASSERT_EQ(tethra_client_stop(0), 1);
        }
        tethra_context_select(h);
        std::vector<TethraMsg> left = TethraCollect(TETHRA_MSG_LEFT, 1, 10000);
        ASSERT_EQ(TethraCount(left, TETHRA_MSG_LEFT), 1u);
        ASSERT_EQ(left.back().user, id);
        const int again = from(address);
        EXPECT_EQ(Join(again, ("again" + tag).c_str()), TETHRA_E_BARRED);
        EXPECT_EQ(Join(from(other), ("other" + tag).c_str()), 1);
        // The library's clock is put forward rather than waited for.
        tethra::AdvanceClockForTests(4100);
        EXPECT_EQ(Join(again, ("again" + tag).c_str()), 1) << "the bar has ended";
    }
}

// A user may leave in the moment the host's game bars it: the bar takes the address it left
// from all the same, for as long as asked. The host's game may ask where a user joined from,
// of a user of the session and, for a minute, of one that has left (the answer tells which).
TEST_P(TethraSession, AUserThatHasJustLeftIsBarredByItsAddressAllTheSame) {
    const int h = Host("Host", 16);
    const std::string address = "127.0.0.8";
    auto from = [&](const char *where) {
        const int c = NewContext();
        tethra::SetLocalAddressForTests(where);
        return c;
    };
    const int u = from(address.c_str());
    ASSERT_EQ(Join(u, "leaver"), 1);
    const int mate = from("127.0.0.9");
    ASSERT_EQ(Join(mate, "mate"), 1);
    const uint32_t id = IdOf(u), mateId = IdOf(mate);
    tethra_context_select(h);
    char buffer[32];
    EXPECT_EQ(tethra_server_address_get(0, id, buffer, sizeof buffer), 1);
    EXPECT_EQ(buffer, address);
    EXPECT_EQ(tethra_server_address_get(0, id, buffer, uint32_t(address.size())), TETHRA_E_ARGUMENT)
        << "no room for the zero";
    EXPECT_EQ(tethra_server_address_get(0, id, nullptr, sizeof buffer), TETHRA_E_ARGUMENT);
    EXPECT_EQ(tethra_server_address_get(0, id + 1000, buffer, sizeof buffer), TETHRA_E_ARGUMENT);
    tethra_context_select(u);
    EXPECT_EQ(tethra_server_address_get(0, id, buffer, sizeof buffer), TETHRA_E_NO_OBJECT)
        << "only a host knows";

    tethra_context_select(u);
    ASSERT_EQ(tethra_client_stop(0), 1); // with its goodbye
    tethra_context_select(h);
    std::vector<TethraMsg> left = TethraCollect(TETHRA_MSG_LEFT, 1, 10000);
    ASSERT_EQ(TethraCount(left, TETHRA_MSG_LEFT), 1u);
    ASSERT_EQ(left.back().user, id);
    memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(tethra_server_address_get(0, id, buffer, sizeof buffer), 0) << "it has left";
    EXPECT_EQ(buffer, address);
    EXPECT_EQ(tethra_server_disconnect_client(0, id), TETHRA_E_ARGUMENT) << "nobody to send away";
    ASSERT_EQ(tethra_server_bar_client(0, id, 4000), 1);
    // A kick ordered after the bar: once it is done, the library has taken the bar too.
    ASSERT_EQ(tethra_server_disconnect_client(0, mateId), 1);
    left = TethraCollect(TETHRA_MSG_LEFT, 1, 10000);
    ASSERT_EQ(TethraCount(left, TETHRA_MSG_LEFT), 1u);
    ASSERT_EQ(left.back().user, mateId);
    const int again = from(address.c_str());
    EXPECT_EQ(Join(again, "again"), TETHRA_E_BARRED);
    EXPECT_EQ(Join(from("127.0.0.10"), "other"), 1);
    // The library's clock is put forward rather than waited for.
    tethra::AdvanceClockForTests(4100);
    EXPECT_EQ(Join(again, "again"), 1) << "the bar has ended";
    tethra_context_select(h);
    EXPECT_EQ(tethra_server_address_get(0, id, buffer, sizeof buffer), 0);
    tethra::AdvanceClockForTests(56000);
    EXPECT_EQ(tethra_server_address_get(0, id, buffer, sizeof buffer), TETHRA_E_ARGUMENT) << "a minute on";
    EXPECT_EQ(tethra_server_bar_client(0, id, 4000), TETHRA_E_ARGUMENT);
}

// A join is answered in the round that reads its hello, on either back-end: it does not wait
// for the I/O thread's poll to time out (a loopback link has no descriptor to wake it).
TEST_P(TethraSession, AJoinIsAnsweredAtOnce) {
    const int h = Host("Host");
    int slow = 0;
    for (int i = 0; i < 10; i++) {
        // Each from an address of its own: one address joins so many only a second apart.
        const int c = NewContextFrom("127.0.2." + std::to_string(i + 1));
        const auto asked = std::chrono::steady_clock::now();
        ASSERT_EQ(Join(c, ("user" + std::to_string(i)).c_str()), 1);
        slow += std::chrono::steady_clock::now() - asked >= std::chrono::milliseconds(40);
        ASSERT_EQ(tethra_client_stop(0), 1);
        // The host's I/O thread has nothing more to do when the next one comes.
        tethra_context_select(h);
        ASSERT_EQ(TethraCount(TethraCollect(TETHRA_MSG_LEFT, 1, 10000), TETHRA_MSG_LEFT), 1u);
    }
    EXPECT_LE(slow, 2) << "joins waited for the poll";
}

// An address brings as many new users at once as the session holds and two more, then one a
// second: the next is refused (TETHRA_E_PACED) and costs nobody anything, neither a join nor a
// departure at the others nor a notice at the host, while other addresses join. The host's own
// client, from that address too, leaves and joins again at any time. (The library's clock is
// real time: a machine that took seconds over the joins has had more of them.)
TEST_P(TethraSession, AnAddressBringsABurstOfNewUsersAtOnceThenOneASecond) {
    const int maxUsers = 6, burst = maxUsers + int(tethra::kJoinBurstExtra);
    const std::string a = "127.0.3.1", b = "127.0.3.2";
    const int h = Host("Host", maxUsers);
    tethra::SetLocalAddressForTests(a); // the host's own client's next join
    const int watcher = NewContextFrom("127.0.3.3");
    ASSERT_EQ(Join(watcher, "Watcher"), 1);
    tethra_context_select(h);
    while (tethra_message *m = tethra_server_message_pull(0))
        tethra_message_dispose(m);
    int joined = 0, n = 0;
    // A user from `address` joins and leaves: the start's result.
    auto churn = [&](const std::string &address) {
        NewContextFrom(address);
        const int r = Join(contexts.back(), ("user" + std::to_string(n++)).c_str());
        const uint32_t id = tethra_client_serverid_get(0);
        tethra_client_destroy(0);
        if (r != 1)
            return r;
        joined++;
        tethra_context_select(h);
        char where[64];
        for (int t = 0; t < 10000 && tethra_server_address_get(0, id, where, sizeof where) == 1; t++)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(tethra_server_address_get(0, id, where, sizeof where), 0) << id << " has left";
        return r;
    };
    auto since = [](std::chrono::steady_clock::time_point t) {
        return int(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - t).count());
    };

    const auto began = std::chrono::steady_clock::now();
    int r = 1, fromA = 0;
    while (fromA < 100 && (r = churn(a)) == 1)
        fromA++;
    EXPECT_EQ(r, TETHRA_E_PACED);
    EXPECT_GE(fromA, burst);
    EXPECT_LE(fromA, burst + since(began) + 1);
    EXPECT_EQ(churn(b), 1) << "another address";
    tethra_context_select(h);
    ASSERT_EQ(tethra_client_stop(0), 1);
    EXPECT_EQ(Join(h, "Host"), 1) << "the host's own client";
    // Then one a second: the clock is put forward rather than waited for.
    const auto paced = std::chrono::steady_clock::now();
    int later = 0;
    for (int second = 0; second < 5; second++) {
        tethra::AdvanceClockForTests(tethra::kJoinEveryMs);
        int taken = 0;
        while (taken < 10 && (r = churn(a)) == 1)
            taken++;
        EXPECT_EQ(r, TETHRA_E_PACED) << second;
        EXPECT_GE(taken, 1) << second;
        later += taken;
    }
    EXPECT_LE(later, 5 + since(paced) + 1);

    // Every join that was taken, and only those, came and went at the others.
    tethra_context_select(watcher);
    const std::vector<TethraMsg> left = TethraCollect(TETHRA_MSG_LEFT, size_t(joined) + 1, 10000);
    EXPECT_EQ(TethraCount(left, TETHRA_MSG_LEFT), size_t(joined) + 1) << "the users and the host's client";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(TethraCount(TethraCollect(TETHRA_MSG_LEFT, 1, 0), TETHRA_MSG_LEFT), 0u);
    EXPECT_EQ(Users().size(), 2u);
    tethra_context_select(h);
    size_t notices = 0;
    while (tethra_message *m = tethra_server_message_pull(0)) {
        notices += m->type == TETHRA_MSG_JOINED;
        tethra_message_dispose(m);
    }
    EXPECT_EQ(notices, size_t(joined) + 1);
}

// The host's game may ask where a user that left joined from for a minute, but of the last
// 64 to leave only.
TEST_P(TethraSession, TheHostRemembersWhereTheLastLeaversJoinedFrom) {
    const int h = Host("Host", 3);
    const int leavers = 65; // one more than it remembers
    std::vector<uint32_t> ids;
    auto address = [](int i) { return "127.0.1." + std::to_string(i + 1); };
    for (int i = 0; i < leavers; i++) {
        const int c = NewContext();
        tethra::SetLocalAddressForTests(address(i));
        ASSERT_EQ(Join(c, ("leaver" + std::to_string(i)).c_str()), 1);
        ids.push_back(IdOf(c));
        ASSERT_EQ(tethra_client_stop(0), 1);
        tethra_context_select(h);
        // One at a time: the session holds three.
        ASSERT_EQ(TethraCount(TethraCollect(TETHRA_MSG_LEFT, 1, 10000), TETHRA_MSG_LEFT), 1u) << i;
    }
    char buffer[32];
    EXPECT_EQ(tethra_server_address_get(0, ids[0], buffer, sizeof buffer), TETHRA_E_ARGUMENT)
        << "the first is forgotten";
    for (int i : {1, leavers - 1}) {
        ASSERT_EQ(tethra_server_address_get(0, ids[size_t(i)], buffer, sizeof buffer), 0) << i;
        EXPECT_EQ(buffer, address(i));
    }
}

// The ends only TCP has: a loopback link has no descriptor to poll, nor a reset.
class TethraSessionTcp : public TethraSession {};

// A held user's end goes as a reset (a killed process that left bytes unread) while nothing is
// written to him: the server, which does not read him while he is held, learns of it only once
// it reads him again, but its I/O thread does not spin on his socket meanwhile.
TEST_P(TethraSessionTcp, AHeldUsersResetCostsTheHostNoRounds) {
    const int h = Host("Host"), a = NewContext();
    ASSERT_EQ(Join(a, "Ann"), 1);
    const uint32_t annId = IdOf(a), rawId = annId + 1;
    // A peer without the library, whose end can be a reset.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in sa = {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons(static_cast<uint16_t>(port));
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa), 0);
    tethra::Hello hello;
    hello.protocol = 2;
    hello.game = "Tarvolk";
    hello.version = "Linux 1.0";
    hello.name = "Raw";
    tethra::Bytes bytes = tethra::EncodeHello(hello);
    const std::string line(TETHRA_MAX_RELAYED, 'r');
    const tethra::Bytes data = tethra::EncodeData(annId, 1, line.data(), uint32_t(line.size()));
    for (size_t i = 0; i < 4 * tethra::kSenderShare / line.size(); i++)
        bytes.insert(bytes.end(), data.begin(), data.end());
    // What goes before the server stops reading him; the rest stays here.
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t w = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w > 0) {
            sent += size_t(w);
            continue;
        }
        pollfd p = {fd, POLLOUT, 0};
        if ((w < 0 && errno != EAGAIN) || poll(&p, 1, 1000) != 1)
            break;
    }
    ASSERT_NO_FATAL_FAILURE(WaitUntilHeld(h, rawId));
    linger reset = {1, 0};
    ASSERT_EQ(setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset), 0);
    close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LT(RoundsIn(h, 1000), kQuietRounds) << "the host's I/O thread spins";
}

INSTANTIATE_TEST_SUITE_P(Backends, TethraSessionTcp, ::testing::Values(TETHRA_BACKEND_TCP),
                         [](const ::testing::TestParamInfo<int> &) { return std::string("Tcp"); });

INSTANTIATE_TEST_SUITE_P(Backends, TethraSession,
                         ::testing::Values(TETHRA_BACKEND_TCP, TETHRA_BACKEND_LOOPBACK),
                         [](const ::testing::TestParamInfo<int> &i) {
                             return i.param == TETHRA_BACKEND_TCP ? "Tcp" : "Loopback";
                         });
