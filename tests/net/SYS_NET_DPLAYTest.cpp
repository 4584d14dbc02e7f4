// The session object itself, over loopback contexts of this process.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "framework/QorvanMemory.h"
#include "game/net/SYS_NET_DPLAY.h"
#include "game/net/SYS_NET_PROVIDER.h"
#include "tethra/TethraContext.h"

namespace {

// Two machines: a host and a client, each with its own context and session object.
class SysNetDplay : public ::testing::Test {
  protected:
    // The contexts are made in SetUp; the session objects are plain members, built along with the
    // fixture.
    int hostContext = 0, clientContext = 0;
    SYS_NET_DPLAY host, client;

    void SetUp() override {
        hostContext = tethra_context_create(TETHRA_BACKEND_LOOPBACK);
        clientContext = tethra_context_create(TETHRA_BACKEND_LOOPBACK);
    }
    // Each object is destructed with its own context selected, the client before the host. The
    // stop hook is a global, so it is reset here to keep one test's setting out of the next.
    void TearDown() override {
        OnClient();
        client.Destruct();
        OnHost();
        host.Destruct();
        tethra_context_select(0);
        tethra_context_destroy(clientContext);
        tethra_context_destroy(hostContext);
        SYS_NET_DPLAY_StopMessageWork = nullptr;
    }
    void OnHost() { tethra_context_select(hostContext); }
    void OnClient() { tethra_context_select(clientContext); }
    // The host is set up first, because the client's CreatePlayer needs a session to answer it;
    // every step must return 1.
    void StartSession() {
        OnHost();
        ASSERT_EQ(host.Construct(nullptr), 1u);
        ASSERT_EQ(host.CreateSession("Hana's game", "Hana", 6, "1.32Linux Demo"), 1u);
        OnClient();
        ASSERT_EQ(client.Construct(nullptr), 1u);
        ASSERT_EQ(client.CreatePlayer("Ann", nullptr, nullptr, 0, 0), 1u);
    }
    // Waits until the object has a message waiting.
    static bool Waiting(SYS_NET_DPLAY &net) {
        // Up to 5000 checks, a millisecond apart, about five seconds.
        for (int i = 0; i < 5000; i++) {
            if (net.IsThereAnyMessage(0))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

struct Seen {
    int type;
    u32 user;
    std::string data;
};
// WorkOnMessages takes a plain function pointer, so the callback stores into this file-level
// vector; tests clear it before use.
std::vector<Seen> seen;
// The message is disposed of after the callback: keep a copy of its bytes.
void Remember(SYS_NET_MESSAGE *m) {
    seen.push_back({m->type, m->user, std::string(reinterpret_cast<char *>(m->data), m->length)});
}
// Installed as SYS_NET_DPLAY_StopMessageWork, a result of 1 ends each WorkOnMessages call after
// one message.
u32 StopAlways() { return 1; }

// Copies the text into a QorvanMemory block, the allocator whose blocks DeleteAllSessions is
// expected to free.
char *Block(const char *text) {
    char *b = static_cast<char *>(QorvanMemory::AllocMemory(static_cast<u32>(strlen(text) + 1)));
    strcpy(b, text);
    return b;
}

// Every result the library gives for a failure has a text of its own that says why; any
// other value reads as the unknown error.
TEST(SysNetDplayErrors, EveryLibraryFailureHasItsOwnText) {
    // Every failure code is fed to ErrorLog in turn. Each must give a text with the common prefix,
    // other than the unknown-error text, and unlike every text before it.
    const s32 failures[] = {TETHRA_E_FAILED,     TETHRA_E_NO_OBJECT, TETHRA_E_ARGUMENT,  TETHRA_E_BUSY,
                            TETHRA_E_CONNECT,    TETHRA_E_TIMEOUT,   TETHRA_E_CLOSED,    TETHRA_E_FULL,
                            TETHRA_E_GAME,       TETHRA_E_NAME,      TETHRA_E_PROTOCOL,  TETHRA_E_PORT,
                            TETHRA_E_NAME_TAKEN, TETHRA_E_NAME_LONG, TETHRA_E_NAME_SIGN, TETHRA_E_BARRED,
                            TETHRA_E_PACED};
    SYS_NET_DPLAY net;
    std::vector<std::string> seen;
    for (s32 r : failures) {
        net.LastResult = r;
        net.ErrorLog();
        ASSERT_NE(net.ErrorText, nullptr) << r;
        const std::string text = net.ErrorText;
        EXPECT_EQ(text.rfind("DPlay-Error: ", 0), 0u) << text;
        EXPECT_NE(text, "DPlay-Error: Unknown Error.") << r;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), text), 0) << text;
        seen.push_back(text);
        // ErrorLog keeps the result it explained in LastResultCopy.
        EXPECT_EQ(net.LastResultCopy, r);
    }
    // 0, 2, the value just below TETHRA_E_PACED and a far-off negative are not in the list and
    // must read as the unknown error.
    for (s32 r : {0, 2, TETHRA_E_PACED - 1, -100000}) {
        net.LastResult = r;
        net.ErrorLog();
        EXPECT_STREQ(net.ErrorText, "DPlay-Error: Unknown Error.") << r;
    }
    // Clears the stored text before the object goes out of scope.
    net.SetNewErrorString(nullptr);
}

} // namespace

TEST_F(SysNetDplay, SessionAndPlayerAreMadeAndTheGlobalFollowsTheObject) {
    StartSession();
    // Orsk_Lpnet follows the object constructed last, here the client, and is cleared when that
    // object is destructed.
    EXPECT_EQ(Orsk_Lpnet, &client);
    EXPECT_EQ(host.IsHost, 1u);
    EXPECT_EQ(client.IsHost, 0u);
    EXPECT_GE(host.OwnId, 3u);
    EXPECT_GE(client.OwnId, 3u);
    EXPECT_NE(host.OwnId, client.OwnId);
    OnHost();
    ASSERT_NE(host.SessionText, nullptr);
    EXPECT_STREQ(host.SessionText, "Hana's game");
    // The host may disable joining; the same call fails on a client, as
    // FailuresStoreTheirErrorText shows.
    EXPECT_EQ(host.DisableJoining(), 1u);
    OnClient();
    client.Destruct();
    EXPECT_EQ(Orsk_Lpnet, nullptr);
    EXPECT_EQ(client.OwnId, 0u);
}

TEST_F(SysNetDplay, EnumPlayersAddsEachUserOnceAndNeverAnEmptyName) {
    StartSession();
    OnClient();
    // Enumerating twice must not double the list: it holds two users, host and client.
    for (int round = 0; round < 2; round++)
        ASSERT_EQ(client.EnumPlayers(), 1u);
    EXPECT_EQ(client.PlayerCount, 2u);
    EXPECT_TRUE(client.IsPlayerInList(host.OwnId));
    EXPECT_TRUE(client.IsPlayerInList(client.OwnId));
    char *name = nullptr;
    ASSERT_TRUE(client.GetRealPlayerName(host.OwnId, name));
    EXPECT_STREQ(name, "Hana");
    // An unknown id gives false.
    EXPECT_FALSE(client.GetRealPlayerName(999, name));

    // SYS_NET_DPLAY_SearchPlayer adds a player only if the name is not empty: an empty or null
    // name returns 0 and leaves the count at 2.
    EXPECT_EQ(SYS_NET_DPLAY_SearchPlayer(77, "", 0, &client), 0);
    EXPECT_EQ(SYS_NET_DPLAY_SearchPlayer(78, nullptr, 0, &client), 0);
    EXPECT_EQ(client.PlayerCount, 2u);
    const char *carl = "Carl";
    // Carl becomes index 2, after the two enumerated users; index 3 is past the end and gives
    // nullptr.
    EXPECT_EQ(SYS_NET_DPLAY_SearchPlayer(79, carl, 0, &client), 1);
    ASSERT_STREQ(client.GetPlayerName(2), "Carl");
    EXPECT_NE(client.GetPlayerName(2), carl) << "the list keeps its own copy";
    EXPECT_EQ(client.GetPlayerName(3), nullptr);
    // After DeleteAllPlayers even index 0 is past the end.
    client.DeleteAllPlayers();
    EXPECT_EQ(client.PlayerCount, 0u);
    EXPECT_EQ(client.GetPlayerName(0), nullptr);
}

TEST_F(SysNetDplay, AClientPullsOnlyItsOwnQueueTheHostBoth) {
    StartSession();
    // The host's server has noted both joins; only a host looks there.
    OnHost();
    // Both joins are already queued on the host's server side before any message work.
    ASSERT_EQ(tethra_server_messages_waiting(0), 1);
    // With IsHost cleared, the object neither reads nor checks the server queue, and the queue
    // keeps its message. Once IsHost is set back, both calls see the message.
    host.IsHost = 0;
    EXPECT_EQ(host.GetMessage(), nullptr);
    EXPECT_FALSE(host.IsThereAnyMessage(0));
    EXPECT_EQ(tethra_server_messages_waiting(0), 1);
    host.IsHost = 1;
    EXPECT_TRUE(host.IsThereAnyMessage(0));
    SYS_NET_MESSAGE *m = host.GetMessage();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->type, 5);
    tethra_message_dispose(m);
}

TEST_F(SysNetDplay, MessageWorkStopsAfterOneMessageWhileTheGameSaysSo) {
    StartSession();
    OnClient();
    // Each text is sent with its terminator, so "one" travels as 4 bytes.
    for (const char *text : {"one", "two", "three"})
        ASSERT_EQ(client.SendMessageToServer(reinterpret_cast<const u8 *>(text),
                                             static_cast<u32>(strlen(text) + 1), 0),
                  1u);
    OnHost();
    seen.clear();
    // With the stop hook returning 1, only one message may be delivered however many are waiting.
    SYS_NET_DPLAY_StopMessageWork = StopAlways;
    for (int i = 0; i < 5000 && seen.empty(); i++) {
        host.WorkOnMessages(Remember);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(seen.size(), 1u);
    // Without the stop everything comes: three messages and the server's two join notices.
    SYS_NET_DPLAY_StopMessageWork = nullptr;
    std::vector<std::string> texts;
    // seen keeps the first message, so the loop waits for five in all: three data messages and two
    // join notices.
    for (int i = 0; i < 5000 && seen.size() < 5; i++) {
        host.WorkOnMessages(Remember);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(seen.size(), 5u);
    for (const Seen &m : seen)
        if (m.type == SYS_NET_MESSAGE_DATA) {
            EXPECT_EQ(m.user, client.OwnId);
            // c_str drops the terminator carried in the data, turning the 4-byte "one" message
            // back into "one".
            texts.push_back(m.data.c_str());
        }
    // Data arrives in the order it was sent.
    EXPECT_EQ(texts, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_FALSE(host.IsThereAnyMessage(0));
}

// The lobby's limits: one call takes at most so many messages, or works at most so long;
// the rest waits for the next call. Once the game takes the messages, one call takes all.
TEST_F(SysNetDplay, MessageWorkKeepsItsLimitsUntilTheGameTakesTheMessages) {
    StartSession();
    OnClient();
    for (u32 i = 0; i < 10; i++)
        ASSERT_EQ(client.SendMessageToServer(reinterpret_cast<const u8 *>(&i), sizeof i, 0), 1u);
    OnHost();
    // clientWaiting counts messages waiting in the host's context. Waiting for all ten keeps the
    // limits below from being tested against a partly filled queue.
    for (int i = 0; i < 5000 && tethra::CurrentContext()->clientWaiting < 10; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(tethra::CurrentContext()->clientWaiting, 10u);
    seen.clear();
    // A cap of 4 delivers exactly four of the ten.
    host.MessagesPerWork = 4;
    host.WorkOnMessages(Remember);
    EXPECT_EQ(seen.size(), 4u);
    // 0 lifts the count cap. A budget of one microsecond, with a callback that sleeps 2 ms, ends
    // the call after the first message.
    host.MessagesPerWork = 0;
    host.MicrosecondsPerWork = 1;
    // The callback is a lambda without captures so it converts to a function pointer; the counter
    // is static so the lambda reaches it without capturing.
    static u32 calls;
    calls = 0;
    host.WorkOnMessages([](SYS_NET_MESSAGE *m) {
        calls++;
        Remember(m);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    EXPECT_EQ(calls, 1u) << "the time was up after one";
    host.MessagesPerWork = 1;
    // Once the game takes the messages, the cap of 1 no longer holds and one call delivers the
    // rest. Four and then one were delivered before, and the other five data messages and two join
    // notices follow, 12 in all.
    host.GameTakesMessages = true;
    host.WorkOnMessages(Remember);
    // Five messages more and the server's notices of the two joins.
    ASSERT_EQ(seen.size(), 12u);
    // The first ten seen are the data in order, so the join notices come after them.
    for (u32 i = 0; i < 10; i++) {
        ASSERT_EQ(seen[i].type, SYS_NET_MESSAGE_DATA);
        EXPECT_EQ(seen[i].data, std::string(reinterpret_cast<const char *>(&i), sizeof i));
    }
    EXPECT_FALSE(host.IsThereAnyMessage(0));
}

// What the menu's Admit refuses never reaches the callback; once the game takes the
// messages, everything does.
TEST_F(SysNetDplay, WhatAdmitRefusesIsDroppedUntilTheGameTakesTheMessages) {
    StartSession();
    // Sends the numbers from to to - 1 as u32 values and waits until all of them are waiting on
    // the host.
    auto send = [&](u32 from, u32 to) {
        OnClient();
        for (u32 i = from; i < to; i++)
            ASSERT_EQ(client.SendMessageToServer(reinterpret_cast<const u8 *>(&i), sizeof i, 0), 1u);
        OnHost();
        for (int k = 0; k < 5000 && tethra::CurrentContext()->clientWaiting < to - from; k++)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(tethra::CurrentContext()->clientWaiting, to - from);
    };
    auto data = [] {
        std::vector<u8> numbers;
        for (const Seen &m : seen)
            if (m.type == SYS_NET_MESSAGE_DATA)
                numbers.push_back(u8(m.data[0]));
        return numbers;
    };
    send(0, 6);
    // Admit passes every message that is not data, and data whose first byte is a multiple of 3;
    // of 0 to 5, only 0 and 3 pass.
    host.Admit = [](const SYS_NET_MESSAGE *m) {
        return m->type != SYS_NET_MESSAGE_DATA || m->data[0] % 3 == 0;
    };
    seen.clear();
    host.WorkOnMessages(Remember);
    EXPECT_EQ(data(), (std::vector<u8>{0, 3}));
    // Four: the two admitted numbers and the two join notices.
    EXPECT_EQ(seen.size(), 4u) << "the server's notices of the two joins too";
    send(6, 8);
    // Once the game takes the messages, Admit is no longer consulted, so 7, which it would refuse,
    // arrives along with 6.
    host.GameTakesMessages = true;
    seen.clear();
    host.WorkOnMessages(Remember);
    EXPECT_EQ(data(), (std::vector<u8>{6, 7}));
}

TEST_F(SysNetDplay, BecomingHostIsNotedEvenWithoutACallback) {
    StartSession();
    tethra_context_destroy(hostContext); // the host's process is gone
    // A fresh empty context gives TearDown's host.Destruct somewhere to act that cannot reach the
    // client.
    hostContext = tethra_context_create(TETHRA_BACKEND_LOOPBACK);
    OnClient();
    for (int i = 0; i < 5000 && !client.IsHost; i++) {
        // A null callback still runs the message work, and the object still records the takeover.
        client.WorkOnMessages(nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(client.IsHost, 1u);
    // As the host it can now end the session of its former fellow players.
    EXPECT_EQ(client.RemovePlayer(client.OwnId), 1u);
}

TEST_F(SysNetDplay, FailuresStoreTheirErrorText) {
    OnClient();
    ASSERT_EQ(client.Construct(nullptr), 1u);
    // After Construct alone nothing is flagged, and LastResultCopy holds 1, the success result.
    EXPECT_EQ(client.ErrorFlag, 0u);
    EXPECT_EQ(client.LastResultCopy, 1);
    // With no host at the address, CreatePlayer fails and fills the error fields: the flag is set,
    // the text stored, and LastResultCopy set equal to LastResult.
    EXPECT_EQ(client.CreatePlayer("Ann", nullptr, nullptr, 0, 0), 0u) << "nobody hosts";
    EXPECT_EQ(client.ErrorFlag, 1u);
    ASSERT_NE(client.ErrorText, nullptr);
    EXPECT_STREQ(client.ErrorText, "DPlay-Error: No session answers at that address.");
    EXPECT_EQ(client.LastResultCopy, client.LastResult);
    EXPECT_EQ(client.LastResult, TETHRA_E_CONNECT);
    client.SetNewErrorString(nullptr);
    EXPECT_EQ(client.ErrorText, nullptr);
    // Without a session the send fails, and its text replaces the one that was just cleared.
    EXPECT_EQ(client.SendMessageToAll(reinterpret_cast<const u8 *>("x"), 1, 0), 0u);
    EXPECT_EQ(client.LastResult, -1);
    EXPECT_STREQ(client.ErrorText, "DPlay-Error: The network call failed.");
    // Removing nobody or somebody else on a client does nothing.
    EXPECT_EQ(client.RemovePlayer(0), 0u);
    EXPECT_EQ(client.RemovePlayer(12345), 0u);
    // Calls meant for a host return 0 on a client.
    EXPECT_EQ(client.SetSessionDescription(), 0u);
    EXPECT_EQ(client.DisableJoining(), 0u);

    const char *info = "info";
    // InfoOutput returns its own copy of the text and also keeps it as InfoText.
    char *kept = client.InfoOutput(info);
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept, info);
    EXPECT_STREQ(client.InfoText, "info");
}

// A user who leaves just before the host sends it away or bars it is gone as the host wanted:
// nothing is stored as an error (the lobby would show it for the rest of the session). What
// the library refuses for another reason is still told.
TEST_F(SysNetDplay, SendingAwayOrBarringAUserWhoHasJustLeftIsNoError) {
    StartSession();
    const u32 ann = client.OwnId;
    ASSERT_EQ(client.RemoveThisPlayer(), 1u);
    OnHost();
    // The host's own client hears of her departure once the server has let her go.
    bool left = false;
    for (int i = 0; i < 5000 && !left; i++) {
        // The host's own queue is drained directly with GetMessage, and each message is disposed
        // of, until Ann's departure shows up.
        while (SYS_NET_MESSAGE *m = host.GetMessage()) {
            left = left || (m->type == SYS_NET_MESSAGE_PLAYER_LEFT && m->user == ann);
            tethra_message_dispose(m);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(left);
    // Both calls on the departed Ann succeed and leave no error behind.
    EXPECT_EQ(host.BarPlayer(ann, 60000), 1u);
    EXPECT_EQ(host.RemovePlayer(ann), 1u);
    EXPECT_EQ(host.ErrorFlag, 0u);
    EXPECT_EQ(host.ErrorText, nullptr);

    // A bar of 0 ms is refused as an invalid parameter and, unlike the calls above, is stored as
    // an error.
    EXPECT_EQ(host.BarPlayer(host.OwnId, 0), 0u) << "no bar of no time";
    EXPECT_EQ(host.ErrorFlag, 1u);
    EXPECT_STREQ(host.ErrorText, "DPlay-Error: Invalid parameter.");
    // Destroying server 0 ends the session under the host object, so the next RemovePlayer fails
    // for lack of a connection.
    tethra_server_destroy(0);
    EXPECT_EQ(host.RemovePlayer(ann), 0u) << "no session any more";
    EXPECT_STREQ(host.ErrorText, "DPlay-Error: There is no network connection.");
}

TEST_F(SysNetDplay, ClearKeepsTheLobbysHostAddressAndTheSessionListOwnsItsEntries) {
    char address[] = "10.0.0.7";
    client.HostAddress = address;
    // Clear resets the result to 1 but leaves the lobby's host address in place.
    client.Clear();
    EXPECT_EQ(client.HostAddress, address);
    EXPECT_EQ(client.LastResultCopy, 1);
    // The address is a stack array of this test, so it is detached before TearDown's Destruct.
    client.HostAddress = nullptr;

    // The id block comes from QorvanMemory because DeleteAllSessions frees ids as well as names; a
    // null id is accepted too.
    void *id = QorvanMemory::AllocMemory(16);
    ASSERT_EQ(client.AddNewSession(id, Block("Hana's game")), 1u);
    ASSERT_EQ(client.AddNewSession(nullptr, Block("Bob's game")), 1u);
    EXPECT_EQ(client.SessionCount, 2u);
    EXPECT_STREQ(client.GetSessionName(1), "Bob's game");
    EXPECT_EQ(client.GetSessionGuid(0), id);
    // Index 2 is past the two entries and gives nullptr for both the id and the name.
    EXPECT_EQ(client.GetSessionGuid(2), nullptr);
    EXPECT_EQ(client.GetSessionName(2), nullptr);
    client.DeleteAllSessions(); // frees ids and names: the leak checker watches
    EXPECT_EQ(client.SessionCount, 0u);
    EXPECT_EQ(client.GetSessionName(0), nullptr);
}

TEST(SysNetProvider, NamesAreSevenBitAndFiveAtMost) {
    SYS_NET_PROVIDER providers;
    providers.Construct();
    // Each byte keeps its low seven bits: 0xC1 becomes 0x41, 'A', and 0xFF becomes 0x7F, which
    // gives "LAN\x7F".
    const char name[] = {'L', static_cast<char>(0xC1), 'N', static_cast<char>(0xFF), 0};
    int token = 0;
    // The token's address is stored unchanged as the provider's Id.
    ASSERT_EQ(providers.AddNewProvider(&token, name), 1u);
    EXPECT_STREQ(providers.Entry[0].Name, "LAN\x7F");
    EXPECT_EQ(providers.Entry[0].Id, &token);
    for (int i = 1; i < 5; i++)
        EXPECT_EQ(providers.AddNewProvider(nullptr, "TCP"), 1u);
    // The list holds five providers; a sixth is refused and the count stays at 5.
    EXPECT_EQ(providers.AddNewProvider(nullptr, "Sixth"), 0u);
    EXPECT_EQ(providers.Count, 5u);
    // Destruct empties the list and clears the names.
    providers.Destruct();
    EXPECT_EQ(providers.Count, 0u);
    EXPECT_EQ(providers.Entry[0].Name, nullptr);
}
