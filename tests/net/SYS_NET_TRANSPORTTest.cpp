// The game's transport over the session object: game packages of the seated players that
// arrive while the lobby still reads the messages after the start was handed over are kept for
// the game, each player's within his share, the session object's message work stops once the
// game must send, and the lobby table as the world reads it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "common/NetPackageBytes.h"
#include "framework/QorvanEndian.h"
#include "game/net/SYS_NET_DPLAY.h"
#include "game/net/SYS_NET_SESSION_TABLE.h"
#include "game/net/SYS_NET_TRANSPORT.h"
#include "game/net/Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"

namespace {

std::string Package(u32 type, const std::string &payload) {
    const std::vector<u8> b = NetPackageBytes(type, 0, 0, std::vector<u8>(payload.begin(), payload.end()));
    return std::string(b.begin(), b.end());
}

struct Seen {
    u32 kind, user;
    std::string data;
};
std::vector<Seen> lobby, game;
// Data messages only (the server's own queue tells of users joining too).
void Lobby(SYS_NET_MESSAGE *m) {
    if (m->type == SYS_NET_MESSAGE_DATA)
        lobby.push_back(
            {static_cast<u32>(m->type), m->user, std::string(reinterpret_cast<char *>(m->data), m->length)});
}
u32 Game(const L_NET_MESSAGE &m) {
    if (m.Kind == L_NET_MESSAGE_DATA)
        game.push_back({m.Kind, m.User, std::string(reinterpret_cast<const char *>(m.Data), m.Length)});
    else if (m.Kind == L_NET_MESSAGE_USER_LEFT)
        game.push_back({m.Kind, m.User, std::string()});
    return 1;
}

// The lobby's table seating these users in seats 0, 1, ...
void Seat(std::initializer_list<u32> users) {
    memset(&Z_MAIN_MULTIPLAYER_DATA, 0, sizeof Z_MAIN_MULTIPLAYER_DATA);
    u32 s = 0;
    for (u32 user : users) {
        Z_MAIN_MULTIPLAYER_DATA.Player[s].Used = 1;
        Z_MAIN_MULTIPLAYER_DATA.Player[s].UserId = user;
        Z_MAIN_MULTIPLAYER_DATA.Player[s].Slot = u8(s);
        s++;
    }
}

// A host and a client, each in its own context; the host's session object is made with new,
// as the lobby hands it to the game.
class SysNetTransport : public ::testing::Test {
  protected:
    int hostContext = 0, clientContext = 0;
    SYS_NET_DPLAY *host = new SYS_NET_DPLAY;
    SYS_NET_DPLAY client;
    SYS_NET_TRANSPORT *transport = nullptr;

    void SetUp() override {
        lobby.clear();
        game.clear();
        hostContext = tethra_context_create(TETHRA_BACKEND_LOOPBACK);
        clientContext = tethra_context_create(TETHRA_BACKEND_LOOPBACK);
        tethra_context_select(hostContext);
        ASSERT_EQ(host->Construct(nullptr), 1u);
        ASSERT_EQ(host->CreateSession("Hana's game", "Hana", 6, "1.32Linux Demo"), 1u);
        tethra_context_select(clientContext);
        ASSERT_EQ(client.Construct(nullptr), 1u);
        ASSERT_EQ(client.CreatePlayer("Ann", nullptr, nullptr, 0, 0), 1u);
    }
    void TearDown() override {
        tethra_context_select(clientContext);
        client.Destruct();
        tethra_context_select(hostContext);
        if (transport)
            delete transport; // and the session object with it
        else
            delete host;
        tethra_context_select(0);
        tethra_context_destroy(clientContext);
        tethra_context_destroy(hostContext);
        GLOBAL_GAME_DATA.SendNow = 0;
        memset(&Z_MAIN_MULTIPLAYER_DATA, 0, sizeof Z_MAIN_MULTIPLAYER_DATA);
    }
    void ClientSends(const std::string &bytes) {
        tethra_context_select(clientContext);
        ASSERT_EQ(client.SendMessageToServer(reinterpret_cast<const u8 *>(bytes.data()),
                                             static_cast<u32>(bytes.size()), 0),
                  1u);
        tethra_context_select(hostContext);
    }
    // The host's session object until `n` data messages were handed out or kept.
    void HostReadsInTheLobby(size_t n) {
        for (int i = 0; i < 5000 && lobby.size() + host->EarlyPackages.size() < n; i++) {
            host->WorkOnMessages(Lobby);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

TEST_F(SysNetTransport, GamePackagesThatArriveInTheLobbyAreKeptForTheGame) {
    const std::string chat = Package(0, std::string("hi", 3));
    const std::string turn = Package(0x13, std::string(2, '\0'));
    const std::string line = Package(0x14, std::string(24, '\1') + "gg");
    const std::string notAPackage = std::string("\x13\0\0\0", 4) + "four more";
    const std::string torn = Package(0x13, "xy").substr(0, 57);
    // Before the start is handed over no game package can be honest: dropped.
    ClientSends(turn);
    ClientSends(line);
    ClientSends(chat);
    HostReadsInTheLobby(1);
    ASSERT_EQ(lobby.size(), 1u);
    EXPECT_TRUE(host->EarlyPackages.empty());
    lobby.clear();

    host->HandedOver = true;
    Seat({host->OwnId, client.OwnId});
    for (const std::string &m : {chat, turn, notAPackage, line, torn})
        ClientSends(m);
    HostReadsInTheLobby(5);
    // The lobby sees its own messages and whatever is no game package; the game's wait.
    ASSERT_EQ(lobby.size(), 3u);
    EXPECT_EQ(lobby[0].data, chat);
    EXPECT_EQ(lobby[1].data, notAPackage);
    EXPECT_EQ(lobby[2].data, torn);
    ASSERT_EQ(host->EarlyPackages.size(), 2u);
    // The lobby hands the game what is not its own after the hand-over, a user's leaving too.
    host->KeepForGame(L_NET_MESSAGE_USER_LEFT, 77, nullptr, 0);

    transport = new SYS_NET_TRANSPORT(host);
    EXPECT_TRUE(host->EarlyPackages.empty());
    EXPECT_EQ(transport->IsThereAnyMessage(), 1u);
    ClientSends(Package(0x15, std::string(2, '\0')));
    for (int i = 0; i < 5000 && game.size() < 4; i++) {
        transport->WorkOnMessages(Game);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(game.size(), 4u);
    EXPECT_EQ(game[0].data, turn);
    EXPECT_EQ(game[1].data, line);
    EXPECT_EQ(game[2].kind, u32(L_NET_MESSAGE_USER_LEFT));
    EXPECT_EQ(game[2].user, 77u);
    EXPECT_EQ(game[3].data, Package(0x15, std::string(2, '\0')));
    game.erase(game.begin() + 2);
    for (const Seen &s : game) {
        EXPECT_EQ(s.kind, u32(L_NET_MESSAGE_DATA));
        EXPECT_EQ(s.user, client.OwnId);
    }
}

TEST_F(SysNetTransport, MessageWorkStopsOnceTheGameMustSendWhileTheTransportLives) {
    EXPECT_EQ(SYS_NET_DPLAY_StopMessageWork, nullptr);
    transport = new SYS_NET_TRANSPORT(host);
    ASSERT_NE(SYS_NET_DPLAY_StopMessageWork, nullptr);
    GLOBAL_GAME_DATA.SendNow = 1;
    for (int i = 0; i < 3; i++)
        ClientSends(Package(0x14, std::string(24, '\1') + std::to_string(i)));
    for (int i = 0; i < 5000 && game.empty(); i++) {
        transport->WorkOnMessages(Game);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(game.size(), 1u) << "one message, then the package goes out first";
    GLOBAL_GAME_DATA.SendNow = 0;
    for (int i = 0; i < 5000 && game.size() < 3; i++) {
        transport->WorkOnMessages(Game);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(game.size(), 3u);

    EXPECT_EQ(transport->IsHost(), 1u);
    EXPECT_EQ(transport->GetOwnId(), host->OwnId);
    EXPECT_EQ(transport->GetHostId(), host->OwnId);
    delete transport; // the game object is removed: the session object goes with it
    transport = nullptr;
    host = nullptr;
    EXPECT_EQ(SYS_NET_DPLAY_StopMessageWork, nullptr);
}

// Kept for the game: the seated players' game packages, each player's within his share
// however much another sent, and the library's notices within a limit of their own.
TEST(SysNetEarlyPackages, EachSeatedPlayerKeepsHisShareAndTheSeatlessKeepNothing) {
    SYS_NET_DPLAY net;
    Seat({5, 6, 7});
    auto keep = [&](u32 user, u32 type, size_t payload) {
        const std::vector<u8> b = NetPackageBytes(type, 1, 0, std::vector<u8>(payload, 0));
        net.KeepForGame(L_NET_MESSAGE_DATA, user, b.data(), u32(b.size()));
    };
    auto kept = [&](u32 user) {
        size_t n = 0;
        for (const SYS_NET_EARLY_PACKAGE &p : net.EarlyPackages)
            n += p.Kind == L_NET_MESSAGE_DATA && p.User == user;
        return n;
    };
    for (u32 i = 0; i < 3 * SYS_NET_DPLAY::EARLY_PACKAGES_PER_USER; i++) {
        keep(5, 0x13, 2);
        keep(9, 0x14, 30); // holds no seat
    }
    keep(6, 3, 0);     // a lobby message: the game never reads one
    keep(6, 0x14, 30); // the first after the others' floods
    keep(6, 0x12, 30); // a type below the game's
    keep(6, 0x1B, 30); // above them
    EXPECT_EQ(kept(5), size_t(SYS_NET_DPLAY::EARLY_PACKAGES_PER_USER)) << "a flood is cut";
    EXPECT_EQ(kept(9), 0u);
    EXPECT_EQ(kept(6), 1u);
    // Bytes too: 200 KiB packages, of which his share holds two beside the first.
    for (int i = 0; i < 4; i++)
        keep(6, 0x14, 200u << 10);
    EXPECT_EQ(kept(6), 3u);
    // Every type of the game's packages (what follows a new host too), and none beside them.
    for (u32 type = 0x12; type <= 0x1B; type++)
        keep(7, type, 2);
    EXPECT_EQ(kept(7), 8u);
    net.KeepForGame(L_NET_MESSAGE_USER_LEFT, 9, nullptr, 0);
    ASSERT_FALSE(net.EarlyPackages.empty());
    EXPECT_EQ(net.EarlyPackages.back().Kind, u32(L_NET_MESSAGE_USER_LEFT)) << "however much came before";
    EXPECT_EQ(net.EarlyPackages.back().User, 9u);
    const size_t packages = net.EarlyPackages.size();
    for (u32 i = 1; i <= SYS_NET_DPLAY::EARLY_NOTICES; i++)
        net.KeepForGame(L_NET_MESSAGE_USER_LEFT, 9 + i, nullptr, 0);
    EXPECT_EQ(net.EarlyPackages.size(), packages + SYS_NET_DPLAY::EARLY_NOTICES - 1)
        << "the notices have a limit of their own";
    memset(&Z_MAIN_MULTIPLAYER_DATA, 0, sizeof Z_MAIN_MULTIPLAYER_DATA);
}

TEST(SysNetSessionTable, TheTableGoesOutLittleEndianAndComesInWholeOrNotAtAll) {
    Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT table;
    memset(&table, 0, sizeof table);
    SYS_NET_SESSION_TABLE session(table);
    table.Player[1].Used = 1;
    table.Player[1].UserId = 0x01020304;
    strcpy(table.Player[1].Name, "Ann");
    table.Map = 0x0A0B0C0D;
    u8 bytes[403];
    session.GetTable(bytes);
    EXPECT_EQ(QorvanEndian::GetLongLSB(bytes + 66 + 53), 0x01020304u);
    EXPECT_EQ(QorvanEndian::GetLongLSB(bytes + 396), 0x0A0B0C0Du);
    EXPECT_EQ(session.SlotOfUser(0x01020304), 1);
    EXPECT_EQ(session.SlotOfUser(0), L_NET_SESSION::NO_SLOT);

    // A name without its end keeps its 24 characters; a table of another size is refused.
    memset(bytes + 66 * 2 + 8, 'X', 44);
    QorvanEndian::PutLongLSB(bytes + 66 * 2, 1);
    QorvanEndian::PutLongLSB(bytes + 66 * 2 + 4, 1);
    EXPECT_EQ(session.SetTable(bytes, 402), 0u);
    EXPECT_EQ(session.GetSlotUsed(2), 0u);
    ASSERT_EQ(session.SetTable(bytes, 403), 1u);
    EXPECT_EQ(session.GetSlotUsed(2), 1u);
    EXPECT_EQ(session.HostUser(), 0u) << "slot 2 is the host's but holds no user";
    EXPECT_EQ(std::string(session.GetSlotName(2)), std::string(24, 'X'));
    EXPECT_STREQ(session.GetSlotName(1), "Ann");
    EXPECT_STREQ(session.GetSlotName(9), "");
}

} // namespace
