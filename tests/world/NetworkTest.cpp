// The network lock-step of one peer against a scripted transport: the packages it sends,
// the host's merge and its order, what the host and the clients take and what they
// ignore (wrong turn, wrong sender, wrong lengths, commands of another player), a user
// leaving, the host's going, a new host's restart (the survivors' latest turns learnt and
// the one some lack handed on), chat and the waiting turn loop.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "WorldHookRecorder.h"
#include "common/DrivenClock.h"
#include "common/FixtureWorld.h"
#include "common/NetPackageBytes.h"
#include "framework/OSGeneric.h"
#include "framework/QorvanApp.h"
#include "framework/QorvanEndian.h"
#include "framework/QorvanMemory.h"
#include "framework/QorvanOS.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_NET_SESSION.h"
#include "world/L_NET_TURN_CHARGE.h"
#include "world/L_STATISTIC.h"
#include "world/L_WORLD_CHECK.h"

namespace {

using Bytes = std::vector<u8>;

const u32 HEADER = 56;
enum : u32 { COMMANDS = 0x13, CHAT = 0x14, TURN = 0x15, SESSION = 0x17, RESUME = 0x18, HAND_ON = 0x19 };
const u32 GIVE_UP = 0xFFFFFFFF;
// Lobby slot s is held by user USER + s; slot 0 is the host's.
const u32 USER = 100;

// A transport the test drives: it hands out the messages the test queued, in order, and
// records what the game sends. Like the session object, it becomes the host on kind 14.
class ScriptedNet : public L_NET_TRANSPORT {
  public:
    struct Sent {
        bool toHost;
        Bytes bytes;
    };
    struct Incoming {
        u32 kind, user;
        Bytes bytes;
    };
    bool host = false;
    u32 own = USER;
    u32 hostId = USER;
    std::deque<Incoming> inbox;
    std::vector<Sent> sent;

    void Data(u32 user, const Bytes &bytes) { inbox.push_back({L_NET_MESSAGE_DATA, user, bytes}); }
    void Kind(u32 kind, u32 user) { inbox.push_back({kind, user, {}}); }

    u32 SendMessageToAll(const u8 *d, u32 n) override { return Record(false, d, n); }
    u32 SendMessageToServer(const u8 *d, u32 n) override { return Record(true, d, n); }
    u32 IsThereAnyMessage() override { return inbox.empty() ? 0 : 1; }
    u32 WorkOnMessages(L_NET_MESSAGE_CALLBACK callback) override {
        while (!inbox.empty()) {
            const Incoming m = inbox.front();
            inbox.pop_front();
            if (m.kind == L_NET_MESSAGE_NEW_HOST)
                host = true;
            const L_NET_MESSAGE message = {m.kind, m.user, m.bytes.empty() ? nullptr : m.bytes.data(),
                                           static_cast<u32>(m.bytes.size())};
            if (!callback(message))
                break;
        }
        return 1;
    }
    u32 GetOwnId() override { return own; }
    u32 IsHost() override { return host; }
    u32 GetHostId() override { return hostId; }
    std::vector<u32> removed; // RemoveUser
    u32 RemoveUser(u32 user) override {
        removed.push_back(user);
        return 1;
    }

  private:
    u32 Record(bool toHost, const u8 *d, u32 n) {
        sent.push_back({toHost, Bytes(d, d + n)});
        return 1;
    }
};

// The lobby's table: `players` slots in use, slot s held by user USER + s and named
// "Player s"; slot 0 is the host's. Its bytes are a recognisable pattern.
class TestSession : public L_NET_SESSION {
  public:
    u32 used[SLOTS] = {}, host[SLOTS] = {}, user[SLOTS] = {};
    std::string names[SLOTS];
    Bytes table = Bytes(TABLE_SIZE);
    explicit TestSession(u32 players) {
        for (u32 s = 0; s < SLOTS; s++) {
            used[s] = s < players;
            host[s] = s == 0;
            user[s] = s < players ? USER + s : 0;
            names[s] = "Player " + std::to_string(s);
        }
        for (u32 i = 0; i < TABLE_SIZE; i++)
            table[i] = static_cast<u8>(i * 7);
    }
    void GetTable(u8 *out) override { memcpy(out, table.data(), TABLE_SIZE); }
    u32 SetTable(const u8 *bytes, u32 length) override {
        if (length != TABLE_SIZE)
            return 0;
        table.assign(bytes, bytes + length);
        return 1;
    }
    u32 GetSlotUsed(u8 s) override { return s < SLOTS ? used[s] : 0; }
    u32 GetSlotHost(u8 s) override { return s < SLOTS ? host[s] : 0; }
    void SetSlotUsed(u8 s, u32 v) override { used[s] = v; }
    void SetSlotHost(u8 s, u32 v) override { host[s] = v; }
    const char *GetSlotName(u8 s) override { return s < SLOTS ? names[s].c_str() : ""; }
    u32 GetSlotUserId(u8 s) override { return s < SLOTS ? user[s] : 0; }
    u8 GetSlotPosition(u8 s) override { return s; }
    u32 GetMapNumber() override { return 0; }
    u8 GetWareOption() override { return 1; }
    u8 GetRandomPositions() override { return 0; }
};

// A player's distribution cell (house type 5, ware `ware`) := value: a command whose effect
// shows which player's commands executed.
L_COMMAND_POOL_COMMANDO Economy(u8 player, u8 ware, u8 value) {
    L_COMMAND_POOL_COMMANDO c = {};
    c.Player = player;
    c.Kind = L_COMMAND_ECONOMY;
    c.Param[0] = 5;
    c.Param[1] = ware;
    c.Param[2] = value;
    return c;
}

// A command payload: u16 count (or `count` when given), then the records, little-endian.
Bytes Commands(const std::vector<L_COMMAND_POOL_COMMANDO> &records, int count = -1) {
    Bytes b(2);
    QorvanEndian::PutWordLSB(b.data(), static_cast<u16>(count < 0 ? records.size() : count));
    for (const L_COMMAND_POOL_COMMANDO &c : records) {
        u8 r[18];
        r[0] = c.Player;
        r[1] = c.Kind;
        for (u32 i = 0; i < 4; i++)
            QorvanEndian::PutLongLSB(r + 2 + 4 * i, c.Param[i]);
        b.insert(b.end(), r, r + 18);
    }
    return b;
}

Bytes Package(u32 type, u32 turn, u8 sender, const Bytes &payload, s64 length = -1) {
    return NetPackageBytes(type, turn, sender, payload, length);
}

// A chat payload: the six recipient flags, the text and (unless told not to) its zero.
Bytes ChatLine(std::array<u32, 6> to, const std::string &text, bool zero = true) {
    Bytes b(24);
    for (u32 s = 0; s < 6; s++)
        QorvanEndian::PutLongLSB(&b[4 * s], to[s]);
    b.insert(b.end(), text.begin(), text.end());
    if (zero)
        b.push_back(0);
    return b;
}

// The players of the command records of a payload (u16 count, then 18-byte records).
std::vector<u8> PlayersOf(const Bytes &payload) {
    std::vector<u8> players;
    const u32 n = QorvanEndian::GetWordLSB(payload.data());
    for (u32 i = 0; i < n; i++)
        players.push_back(payload[2 + 18 * i]);
    return players;
}

Bytes PayloadOf(const Bytes &package) { return Bytes(package.begin() + HEADER, package.end()); }

const std::vector<std::string> FIELD = {"........", "........", "........", "........"};

// A fixture world of four players in a network game over the scripted transport, on a
// driven clock; the game object's start state as the network set-up leaves it.
class NetworkGame : public ::testing::Test {
  protected:
    FixtureWorld world{FIELD, 4};
    WorldHookRecorder hooks;
    DrivenClockOver<OSGeneric> clock{1000};
    OSGeneric *savedOS = nullptr;
    void (*savedLog)(u32, const char *) = nullptr;
    ScriptedNet net;
    TestSession session{4};
    GLOBAL_GAME_DATA_STRUCT &game = GLOBAL_GAME_DATA;

    void SetUp() override {
        ASSERT_TRUE(world.Ok()) << world.Error();
        savedOS = QorvanOS::OS;
        QorvanOS::OS = &clock;
        lpNETSESSION = &session;
        savedLog = GLOBAL_NETWORK_TURN_LOG;
        GLOBAL_NETWORK_TURN_LOG = nullptr;
        hooks.gameTexts[L_GAME_TEXT_NETWORK_MESSAGE_RECEIVE] = "%s: %s";
    }
    void TearDown() override {
        for (u8 *&payload : game.PackagePayload) {
            QorvanMemory::FreeMemory(payload);
            payload = nullptr;
        }
        QorvanMemory::FreeMemory(game.LastTurnPayload);
        game.LastTurnPayload = nullptr;
        game.LastTurnLength = game.LastTurnTick = 0;
        game.Connection = nullptr;
        lpNETSESSION = nullptr;
        QorvanOS::OS = savedOS;
        GLOBAL_SERVER_QUIT = GLOBAL_SERVER_IS_FINISHED = linuxserverdisconnected = 0;
        QorvanApp::AppContinue = 1;
        GLOBAL_NETWORK_TURN_LOG = savedLog;
    }
    // This peer holds `slot`; the host holds slot 0.
    void Start(u8 slot) {
        game.GameMode = GLOBAL_GAME_MODE_NETWORK;
        game.Connection = &net;
        game.LocalPlayer = slot;
        net.own = USER + slot;
        net.host = slot == 0;
        game.DueTick = 6;
        game.TurnSequence = 1;
        game.TurnArrived = game.TurnReady = game.SendNow = game.ResendRequest = game.TimeOut = game.InStep =
            0;
        for (SYS_NET_PACKAGE_HEADER &h : game.Package)
            h.Type = 0xFFFFFFFF;
        for (u32 s = 0; s < 6; s++)
            game.Player[s].TurnReceived = 0;
        game.GoneSlots = game.TurnLeftSlots = game.LastTurnLeft = 0;
        game.LastTurnTick = 0;
        if (net.host) {
            game.NetState = 0;
        } else {
            game.NetState = 2;
            game.SendNow = 1;
        }
    }
    void Step() { GLOBAL_GAME_DATA_NETWORK_THREAD(&game); }
    // Ticks until the tick counter reaches `tick`; the world check after each.
    void TickTo(u32 tick) {
        while (game.Tick < tick) {
            game.WorkOnLogicTick();
            std::string why;
            ASSERT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
        }
    }
    // A client that has sent its first package and waits for the merged one.
    void ClientWaiting(u8 slot) {
        Start(slot);
        TickTo(2);
        ASSERT_EQ(+game.NetState, 1);
        ASSERT_EQ(net.sent.size(), 1u);
        ASSERT_TRUE(net.sent[0].toHost);
    }
    u8 Cell(u8 player, u8 ware) { return game.Player[player].Economy.Value[5][ware]; }
    // The old host (slot 0) has gone and this client (slot 1) runs the session now.
    void BecomeHost() {
        ClientWaiting(1);
        net.Kind(L_NET_MESSAGE_USER_LEFT, USER);
        net.Kind(L_NET_MESSAGE_NEW_HOST, USER + 1);
        Step();
        ASSERT_EQ(+game.NetState, 4) << "the new host waits for the survivors' turns";
    }
    std::vector<Bytes> SentTo(bool toHost, u32 type) {
        std::vector<Bytes> r;
        for (const ScriptedNet::Sent &s : net.sent)
            if (s.toHost == toHost && s.bytes.size() >= HEADER &&
                QorvanEndian::GetLongLSB(s.bytes.data()) == type)
                r.push_back(s.bytes);
        return r;
    }
};

TEST_F(NetworkGame, APackageGoesOutLittleEndianWithItsPayloadAndNoAddress) {
    Start(1);
    SYS_NET_PACKAGE_HEADER h;
    memset(&h, 0xEE, sizeof h); // the reserved bytes and the payload slot must not go out
    h.Type = COMMANDS;
    h.Turn = 0x01020304;
    h.Sender = 3;
    h.Length = 3;
    const u8 payload[3] = {7, 8, 9};
    ASSERT_EQ(+game.SendPackage(h, payload, 1, 1), 1u);
    Bytes expected = Package(COMMANDS, 0x01020304, 3, Bytes{7, 8, 9});
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_TRUE(net.sent[0].toHost);
    EXPECT_EQ(net.sent[0].bytes, expected);

    // No payload: the header alone, with length 0.
    ASSERT_EQ(+game.SendPackage(h, nullptr, 0, 1), 1u);
    EXPECT_FALSE(net.sent[1].toHost);
    EXPECT_EQ(net.sent[1].bytes, Package(COMMANDS, 0x01020304, 3, {}));

    // A chat line: the six recipient flags, the text and its zero, from the local player.
    const u32 to[6] = {1, 0, 0, 1, 0, 0};
    ASSERT_EQ(+game.SendNewGameMessage("hi", to), 1u);
    EXPECT_EQ(net.sent[2].bytes, Package(CHAT, 0, 1, ChatLine({1, 0, 0, 1, 0, 0}, "hi")));
    EXPECT_EQ(game.PackagePayload[GLOBAL_PACKAGE_CHAT_OUT], nullptr) << "the payload is freed again";
}

TEST_F(NetworkGame, AHostAloneExecutesItsOwnCommandsEveryThreeTicks) {
    for (u32 p = 1; p < 4; p++)
        game.Player[p].Active = 0;
    Start(0);
    Step();
    EXPECT_EQ(+game.NetState, 2) << "nobody to wait for: merged in one step";
    EXPECT_EQ(+game.SendNow, 1u);

    ASSERT_EQ(lpCOMMANDPOOL->AddNewCommand(0, L_COMMAND_ECONOMY, 5, 3, 177, 0), 1u);
    TickTo(5);
    EXPECT_NE(Cell(0, 3), 177);
    TickTo(6);
    EXPECT_EQ(Cell(0, 3), 177);
    EXPECT_EQ(+game.DueTick, 9u);
    ASSERT_EQ(lpCOMMANDPOOL->AddNewCommand(0, L_COMMAND_ECONOMY, 5, 3, 178, 0), 1u);
    TickTo(8);
    EXPECT_EQ(Cell(0, 3), 177);
    TickTo(9);
    EXPECT_EQ(Cell(0, 3), 178);
    const std::vector<Bytes> turns = SentTo(false, TURN);
    ASSERT_GE(turns.size(), 2u);
    EXPECT_EQ(QorvanEndian::GetLongLSB(&turns[0][4]), 2u) << "the first merged turn after sequence 1";
    EXPECT_EQ(QorvanEndian::GetLongLSB(&turns[1][4]), 3u);
}

TEST_F(NetworkGame, TheHostMergesSlotZeroToFiveThenItsOwnCommandsAndAllExecuteThem) {
    // The host holds slot 2 here; the clients' packages arrive in the order 3, 0, 1.
    session.host[0] = 0;
    session.host[2] = 1;
    net.hostId = USER + 2;
    Start(2);
    net.host = true;
    game.NetState = 0;
    game.SendNow = 0;
    net.Data(USER + 3, Package(COMMANDS, 1, 3, Commands({Economy(3, 0, 230), Economy(3, 1, 231)})));
    net.Data(USER + 0, Package(COMMANDS, 1, 0, Commands({Economy(0, 0, 210)})));
    ASSERT_EQ(lpCOMMANDPOOL->AddNewCommand(2, L_COMMAND_ECONOMY, 5, 0, 220, 0), 1u);
    Step();
    EXPECT_EQ(+game.NetState, 0) << "slot 1 has not sent yet";
    net.Data(USER + 1, Package(COMMANDS, 1, 1, Commands({Economy(1, 0, 211)})));
    TickTo(2);
    const std::vector<Bytes> turns = SentTo(false, TURN);
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(QorvanEndian::GetLongLSB(&turns[0][4]), 2u);
    EXPECT_EQ(PlayersOf(PayloadOf(turns[0])), (std::vector<u8>{0, 1, 3, 3, 2}));
    TickTo(6);
    EXPECT_EQ(Cell(0, 0), 210);
    EXPECT_EQ(Cell(1, 0), 211);
    EXPECT_EQ(Cell(2, 0), 220);
    EXPECT_EQ(Cell(3, 0), 230);
    EXPECT_EQ(Cell(3, 1), 231);
}

TEST_F(NetworkGame, TheHostTakesAClientsCommandsOnlyFromItsSlotsUserAndOnlyForItsPlayer) {
    const Bytes good = Commands({Economy(1, 0, 211)});
    Bytes records600;
    std::vector<L_COMMAND_POOL_COMMANDO> many(600, Economy(1, 0, 166));
    records600 = Commands(many);
    const std::vector<L_COMMAND_POOL_COMMANDO> one = {Economy(1, 0, 166)};
    struct Case {
        const char *what;
        u32 user;
        Bytes bytes;
    } cases[] = {
        {"another turn", USER + 1, Package(COMMANDS, 2, 1, good)},
        {"an earlier turn", USER + 1, Package(COMMANDS, 0, 1, good)},
        {"a slot above 5", USER + 1, Package(COMMANDS, 1, 6, good)},
        {"another user's slot", USER + 3, Package(COMMANDS, 1, 1, Commands({Economy(1, 0, 166)}))},
        {"a user without a slot", 999, Package(COMMANDS, 1, 1, Commands({Economy(1, 0, 166)}))},
        {"commands for another player", USER + 1,
         Package(COMMANDS, 1, 1, Commands({Economy(1, 0, 166), Economy(0, 0, 166)}))},
        {"a count of 600", USER + 1, Package(COMMANDS, 1, 1, records600)},
        {"more commands than a turn holds", USER + 1,
         Package(COMMANDS, 1, 1, Commands(std::vector<L_COMMAND_POOL_COMMANDO>(101, Economy(1, 0, 166))))},
        {"a count above its records", USER + 1, Package(COMMANDS, 1, 1, Commands(one, 2))},
        {"a count below its records", USER + 1,
         Package(COMMANDS, 1, 1, Commands({Economy(1, 0, 166), Economy(1, 0, 166)}, 1))},
        {"a length beyond the bytes", USER + 1, Package(COMMANDS, 1, 1, Commands(one), 100)},
        {"a length short of the bytes", USER + 1, Package(COMMANDS, 1, 1, Commands(one), 2)},
        {"a length field of 0xFFFFFFFF", USER + 1, Package(COMMANDS, 1, 1, Commands(one), 0xFFFFFFFFll)},
        {"one byte of payload", USER + 1, Package(COMMANDS, 1, 1, Bytes{1})},
        {"a torn header", USER + 1, Bytes(40, 0)},
        {"a merged turn from a client", USER + 1, Package(TURN, 1, 1, Commands(one))},
        {"a session table from a client", USER + 1, Package(SESSION, 1, 1, Bytes(403))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Start(0);
        net.Data(c.user, c.bytes);
        Step();
        EXPECT_EQ(+game.Player[1].TurnReceived, 0u);
        EXPECT_EQ(game.PackagePayload[GLOBAL_PACKAGE_FROM_SLOT + 1], nullptr);
        EXPECT_EQ(+game.NetState, 0);
    }

    // The real package is taken; a second one for the same turn is not.
    net.Data(USER + 1, Package(COMMANDS, 1, 1, good));
    net.Data(USER + 1, Package(COMMANDS, 1, 1, Commands({Economy(1, 0, 166)})));
    Step();
    EXPECT_EQ(+game.Player[1].TurnReceived, 1u);
    ASSERT_NE(game.PackagePayload[GLOBAL_PACKAGE_FROM_SLOT + 1], nullptr);
    EXPECT_EQ(Bytes(game.PackagePayload[GLOBAL_PACKAGE_FROM_SLOT + 1],
                    game.PackagePayload[GLOBAL_PACKAGE_FROM_SLOT + 1] + good.size()),
              good);
    // An empty package (a client without memory sends no payload) counts as sent.
    net.Data(USER + 2, Package(COMMANDS, 1, 2, {}));
    net.Data(USER + 3, Package(COMMANDS, 1, 3, Commands({})));
    TickTo(6);
    EXPECT_EQ(Cell(1, 0), 211);
}

TEST_F(NetworkGame, AUserLeavingUnblocksTheHostInTheSameStep) {
    Start(0);
    net.Kind(L_NET_MESSAGE_USER_LEFT, 999); // a user the table does not know: nothing
    net.Data(USER + 1, Package(COMMANDS, 1, 1, Commands({})));
    net.Data(USER + 3, Package(COMMANDS, 1, 3, Commands({})));
    Step();
    EXPECT_EQ(+game.NetState, 0) << "waiting for slot 2";
    for (u32 p = 0; p < 4; p++)
        EXPECT_EQ(+game.Player[p].Active, 1u) << p;
    hooks.strings[480] = "%s has left the game.";
    net.Kind(L_NET_MESSAGE_USER_LEFT, USER + 2);
    Step();
    EXPECT_EQ(+game.NetState, 2);
    EXPECT_EQ(+game.SendNow, 1u);
    EXPECT_EQ(session.used[2], 0u);
    ASSERT_EQ(hooks.messages.size(), 1u) << "the player reads who left";
    EXPECT_EQ(hooks.messages[0].text, "Player 2 has left the game.");
    // The player leaves the world with the merged turn that names it, on every peer alike.
    EXPECT_EQ(+game.Player[2].Active, 1u);
    TickTo(2); // merged, then sent
    const std::vector<Bytes> turns = SentTo(false, TURN);
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0][17], 1u << 2) << "the turn names the departure";
    EXPECT_EQ(+game.Player[2].Active, 1u);
    TickTo(6);
    EXPECT_EQ(+game.Player[2].Active, 0u);
}

// A client drops a departed player as the turn that names it executes, whenever the
// user's going reached it.
TEST_F(NetworkGame, AClientDropsADepartedPlayerWithTheTurnThatNamesIt) {
    ClientWaiting(1);
    net.Kind(L_NET_MESSAGE_USER_LEFT, USER + 2);
    Bytes named = Package(TURN, 2, 0, Commands({}));
    named[17] = 1u << 2;
    net.Data(USER, named);
    TickTo(5);
    EXPECT_EQ(+game.Player[2].Active, 1u);
    TickTo(6);
    EXPECT_EQ(+game.Player[2].Active, 0u);
}

TEST_F(NetworkGame, AClientTakesTheMergedTurnOnlyFromTheHostAndForItsTurn) {
    Start(1);
    ASSERT_EQ(lpCOMMANDPOOL->AddNewCommand(1, L_COMMAND_ECONOMY, 5, 0, 211, 0), 1u);
    TickTo(2);
    ASSERT_EQ(+game.NetState, 1);
    const Bytes lobbyTable = session.table;
    EXPECT_EQ(net.sent[0].bytes, Package(COMMANDS, 1, 1, Commands({Economy(1, 0, 211)})));
    const Bytes merged = Commands({Economy(0, 0, 210), Economy(1, 0, 211)});
    const std::vector<L_COMMAND_POOL_COMMANDO> one = {Economy(0, 0, 199)};
    struct Case {
        const char *what;
        u32 user;
        Bytes bytes;
    } cases[] = {
        {"from a client", USER + 2, Package(TURN, 2, 0, Commands(one))},
        {"from a user without a slot", 999, Package(TURN, 2, 0, Commands(one))},
        {"of the turn before", USER, Package(TURN, 1, 0, Commands(one))},
        {"of a later turn", USER, Package(TURN, 3, 0, Commands(one))},
        {"a count of 600", USER,
         Package(TURN, 2, 0, Commands(std::vector<L_COMMAND_POOL_COMMANDO>(600, one[0])))},
        {"more than a queue holds", USER,
         Package(TURN, 2, 0, Commands(std::vector<L_COMMAND_POOL_COMMANDO>(501, one[0])))},
        {"a count above its records", USER, Package(TURN, 2, 0, Commands(one, 3))},
        {"a length beyond the bytes", USER, Package(TURN, 2, 0, Commands(one), 500)},
        {"a client's commands", USER, Package(COMMANDS, 2, 0, Commands(one))},
        {"a session table from a client", USER + 2, Package(SESSION, 2, 2, Bytes(403, 1))},
        {"a short session table", USER, Package(SESSION, 2, 0, Bytes(402, 1))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        net.Data(c.user, c.bytes);
        Step();
        EXPECT_EQ(+game.NetState, 1);
        EXPECT_EQ(+game.TurnArrived, 0u);
        EXPECT_EQ(+game.TurnSequence, 2u);
    }
    EXPECT_EQ(session.table, lobbyTable) << "the table is the lobby's still";

    net.Data(USER, Package(TURN, 2, 0, merged));
    Step();
    EXPECT_EQ(+game.NetState, 3);
    TickTo(5);
    EXPECT_NE(Cell(0, 0), 210);
    TickTo(6);
    EXPECT_EQ(Cell(0, 0), 210);
    EXPECT_EQ(Cell(1, 0), 211);
    EXPECT_NE(Cell(0, 0), 199);
    // The next package goes out for turn 2 on the tick after.
    TickTo(8);
    ASSERT_EQ(SentTo(true, COMMANDS).size(), 2u);
    EXPECT_EQ(QorvanEndian::GetLongLSB(&SentTo(true, COMMANDS)[1][4]), 2u);
}

TEST_F(NetworkGame, ChatReachesItsRecipientsNamedByTheSlotOfItsSender) {
    Start(1);
    // From slot 2's user, claiming to be slot 0, for players 1 and 3.
    net.Data(USER + 2, Package(CHAT, 0, 0, ChatLine({0, 1, 0, 1, 0, 0}, "hello")));
    // Not for player 1: kept by nobody here.
    net.Data(USER + 3, Package(CHAT, 0, 3, ChatLine({1, 0, 1, 1, 0, 0}, "not for you")));
    // From nobody in the table, and without the recipient flags whole.
    net.Data(999, Package(CHAT, 0, 0, ChatLine({1, 1, 1, 1, 1, 1}, "stranger")));
    net.Data(USER + 2, Package(CHAT, 0, 2, Bytes(24, 1)));
    // A text without its zero.
    net.Data(USER + 3, Package(CHAT, 0, 3, ChatLine({1, 1, 1, 1, 1, 1}, "no end", false)));
    game.NetState = 1; // waiting: the client takes messages
    game.SendNow = 0;
    Step();
    char *text = nullptr;
    u8 from = 0xFF;
    ASSERT_EQ(+game.CheckForReceivedGameMessageAndRemove(text, &from), 1u);
    EXPECT_STREQ(text, "Player 2: hello");
    EXPECT_EQ(from, 2) << "the slot that sent it, for an answer";
    QorvanMemory::FreeMemory(text);
    ASSERT_EQ(+game.CheckForReceivedGameMessageAndRemove(text, &from), 1u);
    EXPECT_STREQ(text, "Player 3: no end");
    EXPECT_EQ(from, 3);
    QorvanMemory::FreeMemory(text);
    EXPECT_EQ(+game.CheckForReceivedGameMessageAndRemove(text), 0u);

    // Four unread lines are kept, a fifth is dropped.
    for (int i = 0; i < 5; i++)
        net.Data(USER, Package(CHAT, 0, 0, ChatLine({1, 1, 1, 1, 1, 1}, "line " + std::to_string(i))));
    Step();
    // The text library's entry is never a printf format; the text is as long as it needs.
    hooks.gameTexts[L_GAME_TEXT_NETWORK_MESSAGE_RECEIVE] = "%n%d %s said %s%% %s";
    session.names[0] = std::string(43, 'N');
    std::vector<std::string> shown;
    while (game.CheckForReceivedGameMessageAndRemove(text)) {
        shown.push_back(text);
        QorvanMemory::FreeMemory(text);
    }
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], "%n%d " + std::string(43, 'N') + " said line 0% %s");
    EXPECT_EQ(shown[3], "%n%d " + std::string(43, 'N') + " said line 3% %s");

    // The turn loop hands received lines to the message pool with kind 4, their sender's
    // slot and a sound.
    hooks.gameTexts[L_GAME_TEXT_NETWORK_MESSAGE_RECEIVE] = "%s: %s";
    net.Data(USER + 3, Package(CHAT, 0, 3, ChatLine({1, 1, 1, 1, 1, 1}, "gg")));
    game.WorkOnLogicTick();
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "Player 3: gg");
    EXPECT_EQ(hooks.messages[0].kind, 4);
    EXPECT_EQ(hooks.messages[0].sender, 3);
    EXPECT_EQ(hooks.sounds, std::vector<u16>{32});
    EXPECT_EQ(hooks.refreshes, 1u);
}

// A received chat line shows as one line under its speaker's name: a '|' in what he says
// would end that line, and the rest would stand as a line of its own, as another's.
TEST_F(NetworkGame, AChatLineShowsAsOneLineUnderItsSpeakersName) {
    Start(1);
    const struct {
        const char *said, *shown;
    } cases[] = {
        {"ok|Player 3: I give up", "Player 2: ok Player 3: I give up"},
        {"||", "Player 2:   "},
        {"gg", "Player 2: gg"},
    };
    game.NetState = 1; // waiting: the client takes messages
    game.SendNow = 0;
    for (const auto &c : cases) {
        net.Data(USER + 2, Package(CHAT, 0, 2, ChatLine({1, 1, 1, 1, 1, 1}, c.said)));
        Step();
        char *text = nullptr;
        ASSERT_EQ(+game.CheckForReceivedGameMessageAndRemove(text), 1u) << c.said;
        EXPECT_STREQ(text, c.shown);
        QorvanMemory::FreeMemory(text);
    }
}

// A survivor's answer to the new host's table: its latest turn's tick, the table's sender,
// and the turn's commands when it has them.
Bytes Resume(u32 host, const Bytes *turn) {
    Bytes b(5);
    QorvanEndian::PutLongLSB(b.data(), host);
    b[4] = turn ? 1 : 0;
    if (turn)
        b.insert(b.end(), turn->begin(), turn->end());
    return b;
}

TEST_F(NetworkGame, AClientThatBecomesHostDropsTheOldHostSendsItsTableAndLearnsTheSurvivorsTurns) {
    ClientWaiting(1);
    game.TurnSequence = 7;
    net.Kind(L_NET_MESSAGE_USER_LEFT, USER);
    net.Kind(L_NET_MESSAGE_NEW_HOST, USER + 1);
    Step();
    EXPECT_TRUE(net.host);
    EXPECT_EQ(+game.NetState, 4);
    EXPECT_EQ(+game.TurnSequence, 1u);
    EXPECT_EQ(+game.GoneSlots, 1u);
    EXPECT_EQ(session.used[0], 0u);
    EXPECT_EQ(session.host[1], 1u);
    const std::vector<Bytes> tables = SentTo(false, SESSION);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(PayloadOf(tables[0]), session.table);

    // Commands a client sent before the old host went are no answer, whatever their turn;
    // nor is an answer to another host's table, one for another slot, or a claimed turn
    // with bytes that are no command package.
    const Bytes stale = Commands({Economy(2, 1, 91)});
    net.Data(USER + 2, Package(COMMANDS, 1, 2, stale));
    net.Data(USER + 2, Package(RESUME, 3, 2, Resume(USER + 9, nullptr)));
    net.Data(USER + 2, Package(RESUME, 3, 3, Resume(USER + 1, nullptr)));
    net.Data(USER + 2, Package(RESUME, 3, 2, Resume(USER + 1, nullptr), 3));
    Bytes torn = Resume(USER + 1, &stale);
    torn.pop_back();
    net.Data(USER + 2, Package(RESUME, 6, 2, torn));
    Step();
    EXPECT_EQ(+game.NetState, 4);
    EXPECT_EQ(+game.Player[2].TurnReceived, 0u);

    // Both survivors executed what this peer did (the turn of tick 3 is none yet).
    net.Data(USER + 2, Package(RESUME, 3, 2, Resume(USER + 1, nullptr)));
    Step();
    EXPECT_EQ(+game.NetState, 4) << "slot 3 has not answered";
    net.Data(USER + 3, Package(RESUME, 3, 3, Resume(USER + 1, nullptr)));
    Step();
    EXPECT_EQ(+game.NetState, 0);
    const std::vector<Bytes> handOn = SentTo(false, HAND_ON);
    ASSERT_EQ(handOn.size(), 1u);
    EXPECT_EQ(QorvanEndian::GetLongLSB(&handOn[0][4]), 3u);
    EXPECT_EQ(+game.TurnReady, 0u);
    // It collects turn 1 from the clients that are left.
    net.Data(USER + 2, Package(COMMANDS, 1, 2, Commands({})));
    net.Data(USER + 3, Package(COMMANDS, 1, 3, Commands({})));
    Step();
    EXPECT_EQ(+game.NetState, 2);
    // Its first merged turn takes the old host's player out of the world.
    TickTo(6);
    const std::vector<Bytes> turns = SentTo(false, TURN);
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0][17], 1u);
    EXPECT_EQ(+game.Player[0].Active, 0u);
}

// The old host's merged turn reached slot 2 only: the new host (slot 1) and slot 3 lack it.
// The new host takes it from slot 2's answer, hands it on and executes it at its tick.
TEST_F(NetworkGame, ANewHostTakesTheTurnItLacksFromASurvivorAndHandsItOn) {
    BecomeHost();
    const Bytes lost = Commands({Economy(2, 4, 99), Economy(3, 4, 98)});
    net.Data(USER + 2, Package(RESUME, 6, 2, Resume(USER + 1, &lost)));
    net.Data(USER + 3, Package(RESUME, 3, 3, Resume(USER + 1, nullptr)));
    Step();
    const std::vector<Bytes> handOn = SentTo(false, HAND_ON);
    ASSERT_EQ(handOn.size(), 1u);
    EXPECT_EQ(QorvanEndian::GetLongLSB(&handOn[0][4]), 6u);
    EXPECT_EQ(PayloadOf(handOn[0]), lost);
    EXPECT_EQ(+game.NetState, 3) << "the turn waits for its tick";
    EXPECT_EQ(+game.TurnReady, 1u);
    TickTo(6);
    EXPECT_EQ(Cell(2, 4), 99);
    EXPECT_EQ(Cell(3, 4), 98);
    EXPECT_EQ(+game.DueTick, 9u);
    EXPECT_EQ(game.LastTurnTick, 6u);
    TickTo(7);
    EXPECT_EQ(+game.NetState, 0) << "the turn executed: the host collects the next";
}

// The new host has the turn the others lack; one that is two turns ahead, or a turn that
// nobody can give, ends the game for everybody with the box's "cannot go on".
TEST_F(NetworkGame, SurvivorsThatCannotBeBroughtIntoStepEndTheGameForAll) {
    hooks.strings[482] = "The network game cannot go on.";
    struct Case {
        const char *what;
        u32 tick2;
        bool turn2;
        u32 expected;
    } cases[] = {
        {"one turn ahead, with its turn", 6, true, 6},
        {"two turns ahead", 9, true, GIVE_UP},
        {"one turn ahead, without its turn", 6, false, GIVE_UP},
    };
    const Bytes turn = Commands({Economy(2, 5, 77)});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        net.sent.clear();
        hooks.errorBoxes.clear();
        linuxserverdisconnected = 0;
        game.Tick = 0;
        for (u32 p = 0; p < 4; p++)
            game.Player[p].Active = 1;
        session.used[0] = session.host[0] = 1;
        session.host[1] = 0;
        BecomeHost();
        net.Data(USER + 2, Package(RESUME, c.tick2, 2, Resume(USER + 1, c.turn2 ? &turn : nullptr)));
        net.Data(USER + 3, Package(RESUME, 3, 3, Resume(USER + 1, nullptr)));
        Step();
        const std::vector<Bytes> handOn = SentTo(false, HAND_ON);
        ASSERT_EQ(handOn.size(), 1u);
        EXPECT_EQ(QorvanEndian::GetLongLSB(&handOn[0][4]), c.expected);
        if (c.expected == GIVE_UP) {
            EXPECT_EQ(linuxserverdisconnected, 2u);
            game.WorkOnNetworkTurn(0xFFFFFFFFu);
            EXPECT_EQ(hooks.errorBoxes, std::vector<std::string>{"The network game cannot go on."});
        } else {
            EXPECT_EQ(linuxserverdisconnected, 0u);
        }
        QorvanMemory::FreeMemory(game.LastTurnPayload);
        game.LastTurnPayload = nullptr;
        game.LastTurnTick = 0;
    }
}

TEST_F(NetworkGame, TheOtherClientsAnswerTheNewHostsTableOnlyAndGoOnFromItsTurn) {
    ClientWaiting(2);
    game.TurnSequence = 7;
    net.Kind(L_NET_MESSAGE_USER_LEFT, USER);
    net.hostId = USER + 1; // the library knows the new host before its table is here
    Bytes table(403);
    for (u32 i = 0; i < 403; i++)
        table[i] = static_cast<u8>(i);
    net.Data(USER + 3, Package(SESSION, 1, 3, table));
    Step();
    EXPECT_EQ(+game.TurnSequence, 7u) << "a client's table is not taken";
    net.Data(USER + 1, Package(SESSION, 1, 1, table));
    Step();
    EXPECT_EQ(session.table, table);
    EXPECT_EQ(+game.TurnSequence, 1u);
    EXPECT_EQ(+game.NetState, 5);
    EXPECT_EQ(+game.SendNow, 0u);
    // Its answer: nothing received yet (the turn of tick 3), for the new host's table.
    const std::vector<Bytes> answers = SentTo(true, RESUME);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(QorvanEndian::GetLongLSB(&answers[0][4]), 3u);
    EXPECT_EQ(answers[0][8], 2);
    EXPECT_EQ(PayloadOf(answers[0]), Resume(USER + 1, nullptr));

    // The turn to go on from, only from the new host: the one this client lacks.
    const Bytes lost = Commands({Economy(1, 2, 55)});
    net.Data(USER + 3, Package(HAND_ON, 6, 3, Commands({Economy(1, 2, 66)})));
    Step();
    EXPECT_EQ(+game.NetState, 5);
    net.Data(USER + 1, Package(HAND_ON, 6, 1, lost));
    Step();
    EXPECT_EQ(+game.NetState, 3);
    TickTo(6);
    EXPECT_EQ(Cell(1, 2), 55);
    EXPECT_EQ(game.LastTurnTick, 6u);
    TickTo(8);
    const std::vector<Bytes> mine = SentTo(true, COMMANDS);
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(QorvanEndian::GetLongLSB(&mine[1][4]), 1u) << "the exchange starts again at turn 1";
}

// A client that executed the old host's last turn keeps a copy and gives it to the new
// host; told to give up, it ends its game with the box.
TEST_F(NetworkGame, AClientGivesTheNewHostTheLastTurnItHasAndGivesUpWhenTold) {
    hooks.strings[482] = "The network game cannot go on.";
    ClientWaiting(2);
    const Bytes turn = Commands({Economy(2, 6, 44)});
    net.Data(USER, Package(TURN, 2, 0, turn));
    TickTo(8); // executed at 6, its next package out at 8
    ASSERT_EQ(+game.NetState, 1);
    ASSERT_EQ(Cell(2, 6), 44);
    ASSERT_EQ(game.LastTurnTick, 6u);
    net.Kind(L_NET_MESSAGE_USER_LEFT, USER);
    net.hostId = USER + 1;
    net.Data(USER + 1, Package(SESSION, 1, 1, session.table));
    Step();
    const std::vector<Bytes> answers = SentTo(true, RESUME);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(QorvanEndian::GetLongLSB(&answers[0][4]), 6u);
    EXPECT_EQ(PayloadOf(answers[0]), Resume(USER + 1, &turn));
    // The new host has this turn too: nothing to take, the exchange starts again.
    net.Data(USER + 1, Package(HAND_ON, 6, 1, turn));
    Step();
    EXPECT_EQ(+game.NetState, 2);
    EXPECT_EQ(+game.SendNow, 1u);

    // Later the new host goes too, and the next cannot bring the survivors into step.
    game.NetState = 1;
    net.Kind(L_NET_MESSAGE_USER_LEFT, USER + 1);
    net.hostId = USER + 3;
    net.Data(USER + 3, Package(SESSION, 1, 3, session.table));
    net.Data(USER + 3, Package(HAND_ON, GIVE_UP, 3, {}));
    Step();
    Step();
    EXPECT_EQ(linuxserverdisconnected, 2u);
    game.WorkOnNetworkTurn(0xFFFFFFFFu);
    EXPECT_EQ(hooks.errorBoxes, std::vector<std::string>{"The network game cannot go on."});
}

TEST_F(NetworkGame, AWaitingPeerPumpsTheWindowUntilItsTurnTheHostsGoingOrTheWindowClosing) {
    ClientWaiting(1);
    TickTo(5);
    // At the due tick the client waits, pumping the window, until the turn is here.
    u32 pumped = 0;
    hooks.onPump = [&] {
        if (++pumped == 50)
            net.Data(USER, Package(TURN, 2, 0, Commands({})));
    };
    game.WorkOnLogicTick();
    EXPECT_EQ(+game.Tick, 6u);
    EXPECT_EQ(+game.DueTick, 9u);
    EXPECT_GE(pumped, 50u);

    // The host's going ends the wait, and the player is told.
    TickTo(8);
    hooks.strings[481] = "The connection to the host was lost.";
    hooks.onPump = [&] {
        if (++pumped == 80)
            net.Kind(L_NET_MESSAGE_SERVER_GONE, 0);
    };
    game.WorkOnLogicTick();
    EXPECT_EQ(linuxserverdisconnected, 1u);
    EXPECT_EQ(+game.DueTick, 9u) << "the turn never came";
    EXPECT_EQ(hooks.errorBoxes, std::vector<std::string>{"The connection to the host was lost."});

    // So does the window closing.
    linuxserverdisconnected = 0;
    game.Tick = 8;
    hooks.onPump = [&] {
        if (++pumped == 100)
            QorvanApp::AppContinue = 0;
    };
    game.WorkOnLogicTick();
    EXPECT_EQ(pumped, 100u);
    EXPECT_EQ(+game.DueTick, 9u);
}

// A client that sends no turn holds the host at its due tick, but not for ever and not
// without a word: after a second the host shows whom it waits for and tells the others
// (0x1A: the slots, the seconds left); after 30 s it goes on without him as after a
// departure: he is sent away, the merged turn names him, and his player leaves the world as
// that turn executes (on every peer at the same tick).
TEST_F(NetworkGame, TheHostLeavesASilentPlayerBehindAfterThirtySecondsAndSaysSo) {
    Start(0);
    hooks.strings[480] = "%s has left the game.";
    hooks.strings[483] = "Waiting for %s.";
    hooks.strings[484] = "On without them in %s s.";
    net.Data(USER + 1, Package(COMMANDS, 1, 1, Commands({})));
    net.Data(USER + 3, Package(COMMANDS, 1, 3, Commands({})));
    TickTo(5);
    const u32 before = QorvanOS::Time();
    u32 shownAt = 0;
    hooks.onPump = [&] {
        if (!shownAt && !hooks.awaited.empty())
            shownAt = QorvanOS::Time() - before;
    };
    game.WorkOnLogicTick();
    const u32 held = QorvanOS::Time() - before;
    EXPECT_GE(held, GLOBAL_TURN_WAIT_LIMIT_MS);
    EXPECT_LT(held, GLOBAL_TURN_WAIT_LIMIT_MS + 50);
    EXPECT_GE(shownAt, GLOBAL_TURN_WAIT_SHOWN_MS);
    EXPECT_LT(shownAt, GLOBAL_TURN_WAIT_SHOWN_MS + 50);
    EXPECT_EQ(+game.Tick, 6u);
    EXPECT_EQ(+game.DueTick, 9u) << "the turn executed";
    EXPECT_EQ(net.removed, std::vector<u32>{USER + 2});
    EXPECT_EQ(session.used[2], 0u);
    EXPECT_EQ(+game.Player[2].Active, 0u);
    for (u32 p : {0u, 1u, 3u})
        EXPECT_EQ(+game.Player[p].Active, 1u) << p;
    const std::vector<Bytes> turns = SentTo(false, TURN);
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0][17], 1u << 2) << "the turn names the departure";
    const std::vector<Bytes> notices = SentTo(false, 0x1A);
    ASSERT_EQ(notices.size(), 1u) << "told once while the same players are awaited";
    EXPECT_EQ(PayloadOf(notices[0]), (Bytes{1u << 2, 29, 0}));
    // On the screen: whom, the seconds counting down, then nothing.
    ASSERT_GE(hooks.awaited.size(), 30u);
    EXPECT_EQ(hooks.awaited.front(),
              std::make_pair(std::string("Waiting for Player 2."), std::string("On without them in 29 s.")));
    EXPECT_EQ(hooks.awaited[hooks.awaited.size() - 2].second, "On without them in 1 s.");
    EXPECT_EQ(hooks.awaited.back(), std::make_pair(std::string("-"), std::string("-")));
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "Player 2 has left the game.");
}

// A client that waited at its due tick for a host who then went runs the session: its wait
// as host begins then. The survivors are charged only with the time it waits for them as
// host, and left behind as silent ones only 30 s after that, not 30 s after the old host's
// last turn.
TEST_F(NetworkGame, ANewHostChargesTheSurvivorsOnlyWithItsOwnWaitForThem) {
    struct Case {
        const char *what;
        u32 hostLate;  // ms the client waited for the old host before it went
        u32 answer;    // ms after that the survivors' answers come (and their turns as long
                       // again after them), 0 never
        u32 charged;   // ms then charged to each survivor
        u32 leftAfter; // ms after the old host went that they are left behind, 0 never
    } cases[] = {
        {"the old host 20 s late", 20000, 50, 100, 0},
        {"the old host 35 s late", 35000, 50, 100, 0},
        {"silent survivors", 20000, 0, 30000, 30000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        game.Tick = 0;
        game.Wait = {};
        for (u32 p = 0; p < 4; p++)
            game.Player[p].Active = 1;
        for (u32 s = 0; s < 4; s++) {
            session.used[s] = 1;
            session.host[s] = s == 0;
        }
        net.sent.clear();
        net.removed.clear();
        ClientWaiting(1);
        TickTo(5);
        u32 waitFrom = 0, goneAt = 0, answeredAt = 0, turnsAt = 0, leftAt = 0;
        hooks.onPump = [&] {
            const u32 now = clock.now;
            waitFrom = waitFrom ? waitFrom : now;
            if (!goneAt && now - waitFrom >= c.hostLate) {
                net.Kind(L_NET_MESSAGE_USER_LEFT, USER);
                net.Kind(L_NET_MESSAGE_NEW_HOST, USER + 1);
                goneAt = now;
            } else if (goneAt && c.answer && !answeredAt && now - goneAt >= c.answer) {
                for (u8 s : {2, 3})
                    net.Data(USER + s, Package(RESUME, 3, s, Resume(USER + 1, nullptr)));
                answeredAt = now;
            } else if (answeredAt && !turnsAt && now - answeredAt >= c.answer) {
                for (u8 s : {2, 3})
                    net.Data(USER + s, Package(COMMANDS, 1, s, Commands({})));
                turnsAt = now;
            }
            leftAt = !leftAt && !net.removed.empty() ? now : leftAt;
        };
        game.WorkOnLogicTick();
        hooks.onPump = nullptr;
        ASSERT_NE(goneAt, 0u);
        EXPECT_EQ(+game.DueTick, 9u) << "the turn executed";
        for (u8 s : {2, 3}) {
            const u32 charged = game.Wait.Charge.Within(s, clock.now);
            EXPECT_NEAR(charged, c.charged, 5) << "slot " << +s;
        }
        if (!c.leftAfter) {
            EXPECT_TRUE(net.removed.empty());
            EXPECT_EQ(+game.Player[2].Active, 1u);
            EXPECT_EQ(+game.Player[3].Active, 1u);
        } else {
            EXPECT_EQ(net.removed, (std::vector<u32>{USER + 2, USER + 3}));
            EXPECT_NEAR(leftAt - goneAt, c.leftAfter, 5);
        }
        for (u8 *&payload : game.PackagePayload) {
            QorvanMemory::FreeMemory(payload);
            payload = nullptr;
        }
    }
}

// The host's charge of the players' turns: per slot, the last minute only, and how long a
// wait that goes on takes to reach a limit while older charges leave the minute.
TEST(NetTurnCharge, CountsEachSlotsWaitsOfTheLastMinute) {
    const u32 T = 5000; // the clock at the first charge
    struct Case {
        const char *what;
        std::vector<std::array<u32, 3>> charges; // slots, from, to (ms after T)
        u32 now;                                 // ms after T
        u32 within[3];                           // slots 0..2
        u32 until0;                              // slot 0 until 48 s
    } cases[] = {
        {"nothing yet", {}, 10000, {0, 0, 0}, 48000},
        {"two slots at once", {{{5, 0, 40000}}}, 40000, {40000, 0, 40000}, 8000},
        {"waits apart add up", {{{1, 0, 20000}}, {{1, 30000, 50000}}}, 50000, {40000, 0, 0}, 8000},
        // 50 s later 9 s of it are in the minute, and each second of the wait that goes on
        // pushes one of them out: 48 s from now.
        {"old waits leave the minute", {{{1, 0, 40000}}}, 90000, {9000, 0, 0}, 48000},
        // 29 s in the minute, 9 of which leave it in the next 9 s: 28 s more of waiting.
        {"a wait meets leaving ones", {{{1, 0, 10000}}, {{1, 40000, 60000}}}, 60000, {29000, 0, 0}, 28000},
        {"only a minute of a long wait", {{{2, 0, 200000}}}, 200000, {0, 59000, 0}, 48000},
        {"a clock that went back", {{{1, 10000, 5000}}}, 10000, {0, 0, 0}, 48000},
    };
    for (const Case &c : cases) {
        L_NET_TURN_CHARGE charge = {};
        for (const std::array<u32, 3> &a : c.charges)
            charge.Add(static_cast<u8>(a[0]), T + a[1], T + a[2]);
        for (u8 s = 0; s < 3; s++)
            EXPECT_EQ(charge.Within(s, T + c.now), c.within[s]) << c.what << ", slot " << +s;
        EXPECT_EQ(charge.UntilLimit(0, T + c.now, 48000), c.until0) << c.what;
    }
}

// The host's clock is QorvanOS::Time(): ms since some moment, wrapping after 2^32 ms (some
// 50 days). A 20 ms wait costs 20 ms whatever the clock says and however long ago the
// last charge was, and a minute across the wrap is one minute.
TEST(NetTurnCharge, ChargesAWaitRightAtAnyClock) {
    const u32 HALF = 0x80000000u, DAY = 86400000u;
    struct Case {
        const char *what;
        std::vector<std::array<u32, 2>> before; // earlier 1 s charges of slot 0: from, to
        u32 at;                                 // the 20 ms wait begins
        u32 within, until;                      // then, slot 0's charge and the ms until 48 s
    } cases[] = {
        {"the first wait at 0", {}, 0, 20, 47980},
        {"the first wait just before 2^31", {}, HALF - 10, 20, 47980},
        {"the first wait across the wrap", {}, 0xFFFFFFF1u, 20, 47980},
        {"just before 2^31 after the first charge", {{{0, 1000}}}, HALF - 10, 20, 47980},
        {"2^31 after the first charge", {{{0, 1000}}}, HALF + 5, 20, 47980},
        {"across the wrap, 40 days after the first charge",
         {{{10 * DAY, 10 * DAY + 1000}}},
         0xFFFFFFF1u,
         20,
         47980},
        {"after the wrap, more than a minute after the last",
         {{{0xFFFFFFFFu - 100000, 0xFFFFFFFFu - 99000}}},
         3000,
         20,
         47980},
        {"a minute that spans the wrap", {{{0xFFFFFFFFu - 30000, 0xFFFFFFFFu - 29000}}}, 20000, 1020, 47980},
        {"a minute 35 days after the first charge",
         {{{0, 1000}}, {{3000000000u, 3000001000u}}},
         3000030000u,
         1020,
         47980},
        {"after a 10-day gap", {{{5000, 6000}}}, 5000 + 10 * DAY, 20, 47980},
        {"after a 30-day gap", {{{5000, 6000}}}, 5000 + 30 * DAY, 20, 47980},
        {"after a 60-day gap, past the wrap", {{{5000, 6000}}}, 5000 + 60 * DAY, 20, 47980},
    };
    for (const Case &c : cases) {
        L_NET_TURN_CHARGE charge = {};
        for (const std::array<u32, 2> &b : c.before)
            charge.Add(1, b[0], b[1]);
        charge.Add(1, c.at, c.at + 20);
        EXPECT_EQ(charge.Within(0, c.at + 20), c.within) << c.what;
        EXPECT_EQ(charge.UntilLimit(0, c.at + 20, 48000), c.until) << c.what;
        EXPECT_EQ(charge.Within(1, c.at + 20), 0u) << c.what;
        // A minute later it has left the window.
        EXPECT_EQ(charge.Within(0, c.at + 80000), 0u) << c.what;
    }
}

// A client that sends every turn, but 10 s late, holds the host at every due tick: the game
// runs at a thirtieth of its set speed. Once the host has waited 48 s of the last minute for
// him he is left behind as a silent one is: sent away, named by the merged turn, told of.
// Until then the screen and the host's notice count down to the moment the game goes on
// without him, whichever limit comes first: in the wait that ends with him gone, his own.
TEST_F(NetworkGame, TheHostLeavesBehindAPlayerWhoHoldsTheGameBelowAFifthOfItsSpeed) {
    Start(0);
    hooks.strings[480] = "%s has left the game.";
    hooks.strings[483] = "Waiting for %s.";
    hooks.strings[484] = "On without them in %s s.";
    const u32 period = GLOBAL_GAME_DATA_STRUCT::LogicPeriod();
    const u32 late = 10000;
    // The clients' packages of the turn the host collects: slots 1 and 3 at once, slot 2
    // `late` ms after the last merged turn went out.
    u32 lateAt = 0, lateTurn = 0;
    auto answer = [&] {
        net.Data(USER + 1, Package(COMMANDS, game.TurnSequence, 1, Commands({})));
        net.Data(USER + 3, Package(COMMANDS, game.TurnSequence, 3, Commands({})));
        lateAt = QorvanOS::Time() + late;
        lateTurn = game.TurnSequence;
    };
    // What the screen said when, and when he was sent away.
    std::vector<std::pair<u32, std::string>> shown;
    u32 removedAt = 0;
    hooks.onPump = [&] {
        if (lateAt && clock.now >= lateAt) {
            net.Data(USER + 2, Package(COMMANDS, lateTurn, 2, Commands({})));
            lateAt = 0;
        }
        if (!hooks.awaited.empty() && (shown.empty() || shown.back().second != hooks.awaited.back().second))
            shown.emplace_back(clock.now, hooks.awaited.back().second);
        if (!removedAt && !net.removed.empty())
            removedAt = clock.now;
    };
    const u32 start = clock.now;
    answer();
    u32 turns = 0;
    // The fixture's players hold out nowhere: the host's game ends at the goals' first look
    // (tick 20), after the fifth turn.
    while (game.Player[2].Active && game.Tick < 19) {
        clock.now += period; // a frame's pace: a tick each logic period
        const u32 due = game.DueTick;
        game.WorkOnLogicTick();
        if (game.DueTick != due && game.Player[2].Active) {
            turns++;
            answer();
        }
    }
    ASSERT_NE(removedAt, 0u) << "never left behind; " << turns << " turns in " << (clock.now - start)
                             << " ms";
    // Five waits of nearly 10 s: in the fifth his charge reached four fifths of the minute.
    EXPECT_EQ(turns, 4u);
    EXPECT_GE(removedAt - start, GLOBAL_TURN_HOLD_LIMIT_MS);
    EXPECT_LT(removedAt - start, 60000u);
    EXPECT_EQ(net.removed, std::vector<u32>{USER + 2});
    EXPECT_EQ(+game.Player[2].Active, 0u);
    EXPECT_EQ(SentTo(false, TURN).back()[17], 1u << 2) << "the turn names the departure";
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "Player 2 has left the game.");

    // The countdown of the last wait ended with him gone, each second of it true.
    const std::vector<Bytes> notices = SentTo(false, 0x1A);
    ASSERT_EQ(notices.size(), 5u) << "one each wait";
    const u32 counted = PayloadOf(notices.back())[1];
    EXPECT_LT(counted, 10u) << "his own limit, not the silent one's";
    size_t first = shown.size();
    while (first > 0 && shown[first - 1].second != "-")
        first--;
    ASSERT_LT(first, shown.size());
    EXPECT_EQ(shown[first].second, "On without them in " + std::to_string(counted) + " s.");
    for (size_t i = first; i < shown.size(); i++) {
        const u32 left = (removedAt - shown[i].first + 999) / 1000;
        EXPECT_EQ(shown[i].second, "On without them in " + std::to_string(left) + " s.") << i;
    }
}

// A client shows whom the host waits for, as the host's notice says, the seconds counting
// down; without a notice, after two seconds, the host itself is the one awaited. The frame
// waits at most the time it is given: the game goes on drawing while the turn is awaited.
TEST_F(NetworkGame, AClientShowsWhomTheHostAwaitsAndItsFrameDoesNotBlock) {
    hooks.strings[483] = "Waiting for %s.";
    hooks.strings[484] = "On without them in %s s.";
    ClientWaiting(1);
    TickTo(5);
    game.BeginLogicTick();
    // Nothing from the host: each call waits its 20 ms and gives the frame back.
    for (u32 frame = 1; frame <= 150; frame++) {
        const u32 before = QorvanOS::Time();
        ASSERT_EQ(game.WorkOnCommands(20), 0u) << frame;
        EXPECT_LT(QorvanOS::Time() - before, 25u);
        if (frame == 90) {
            EXPECT_TRUE(hooks.awaited.empty()) << "not yet shown";
        }
    }
    ASSERT_EQ(hooks.awaited.size(), 1u);
    EXPECT_EQ(hooks.awaited[0], std::make_pair(std::string("Waiting for Player 0."), std::string("")));
    // The host names slot 3, 12 s before it goes on without him.
    net.Data(USER, Package(0x1A, 1, 0, Bytes{1u << 3, 12, 0}));
    net.Data(USER + 2, Package(0x1A, 1, 2, Bytes{1u << 2, 1, 0})); // not the host's
    ASSERT_EQ(game.WorkOnCommands(20), 0u);
    EXPECT_EQ(hooks.awaited.back(),
              std::make_pair(std::string("Waiting for Player 3."), std::string("On without them in 12 s.")));
    for (u32 frame = 0; frame < 60; frame++)
        ASSERT_EQ(game.WorkOnCommands(20), 0u);
    EXPECT_EQ(hooks.awaited.back().second, "On without them in 11 s.");
    // The turn comes: the tick goes on and the box goes.
    net.Data(USER, Package(TURN, 2, 0, Commands({})));
    EXPECT_EQ(game.WorkOnCommands(20), 1u);
    EXPECT_EQ(+game.DueTick, 9u);
    EXPECT_EQ(hooks.awaited.back(), std::make_pair(std::string("-"), std::string("-")));
    EXPECT_EQ(game.EndLogicTick(), 1u);
}

TEST_F(NetworkGame, AHostThatQuitsStopsTheExchange) {
    for (u32 p = 1; p < 4; p++)
        game.Player[p].Active = 0;
    Start(0);
    TickTo(6);
    const size_t sent = net.sent.size();
    GLOBAL_SERVER_QUIT = 1;
    TickTo(30);
    EXPECT_EQ(GLOBAL_SERVER_IS_FINISHED, 1u);
    EXPECT_EQ(+game.DueTick, 0u);
    EXPECT_EQ(net.sent.size(), sent) << "no further turn goes out";
}

// The host's game after its opponents' users left: won once no opponent holds out, and then,
// before it ends, the error box names each who left while he still held a house or a group
// (why the game is won). One who held nothing, or a game that goes on, shows no box.
TEST_F(NetworkGame, AGameWonByItsOpponentsGoingNamesThemBeforeItEnds) {
    struct Case {
        const char *what;
        u8 playing, leaving, holding; // masks of the opponents 1..3
        std::vector<std::string> boxes;
        bool ends;
    } cases[] = {
        {"the last opponent leaves", 0x2, 0x2, 0x2, {"Player 1 has left the game."}, true},
        {"two leave, one held nothing", 0x6, 0x6, 0x2, {"Player 1 has left the game."}, true},
        {"two leave holding towns",
         0x6,
         0x6,
         0x6,
         {"Player 1 has left the game.", "Player 2 has left the game."},
         true},
        {"one leaves, another holds out", 0x6, 0x2, 0x6, {}, false},
    };
    hooks.strings[480] = "%s has left the game.";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Start(0);
        game.Tick = 0;
        game.LogicTimer = 0;
        game.Wait = GLOBAL_GAME_DATA_STRUCT::TURN_WAIT();
        GLOBAL_SERVER_QUIT = GLOBAL_SERVER_IS_FINISHED = 0;
        hooks.errorBoxes.clear();
        hooks.messages.clear();
        hooks.ends = 0;
        net.inbox.clear();
        for (u8 p = 0; p < 4; p++) {
            game.Player[p].Active = p == 0 || ((c.playing >> p) & 1);
            session.used[p] = 1;
            lpSTATISTIC->GetPtr(p)->HousesAll = p == 0 || ((c.holding >> p) & 1) ? 1 : 0;
        }
        for (u8 p = 1; p < 4; p++)
            if ((c.leaving >> p) & 1)
                net.Kind(L_NET_MESSAGE_USER_LEFT, USER + p);
        u32 result = 0, frames = 0;
        for (; result == 0 && frames < 400; frames++) {
            // Whoever stays sends his (empty) turns.
            for (u8 p = 1; p < 4; p++)
                if (game.Player[p].Active && !((c.leaving >> p) & 1) && !game.Player[p].TurnReceived &&
                    net.inbox.empty())
                    net.Data(USER + p, Package(COMMANDS, game.TurnSequence, p, Commands({})));
            clock.now += 100;
            result = game.WorkOnGame();
        }
        EXPECT_EQ(hooks.errorBoxes, c.boxes);
        EXPECT_EQ(hooks.ends, c.ends ? 1u : 0u);
        EXPECT_EQ(result, c.ends ? 2u : 0u);
        EXPECT_GT(game.Tick, c.ends ? 100u : 300u) << "won at a goal check after the exchange stopped";
        // Each departure was a message first.
        EXPECT_EQ(hooks.messages.size(), size_t(__builtin_popcount(c.leaving)));
    }
    for (u8 p = 0; p < 4; p++)
        lpSTATISTIC->GetPtr(p)->HousesAll = 0;
}

TEST_F(NetworkGame, TheErrorBoxNamesThePlayerWhoLeft) {
    Start(1);
    hooks.strings[480] = "%s has left the game.";
    hooks.strings[481] = "Lost %s.";
    session.used[2] = 0; // gone already: the slot keeps its user
    const L_NET_MESSAGE left = {L_NET_MESSAGE_USER_LEFT, USER + 2, nullptr, 0};
    EXPECT_EQ(GLOBAL_NETWORK_EXCEPTION_HANDLER(0, &left), 1u);
    const L_NET_MESSAGE stranger = {L_NET_MESSAGE_USER_LEFT, 999, nullptr, 0};
    EXPECT_EQ(GLOBAL_NETWORK_EXCEPTION_HANDLER(0, &stranger), 1u);
    EXPECT_EQ(GLOBAL_NETWORK_EXCEPTION_HANDLER(1, nullptr), 1u);
    EXPECT_EQ(hooks.errorBoxes, (std::vector<std::string>{"Player 2 has left the game.", "Lost %s."}));
}

#ifndef NDEBUG
TEST_F(NetworkGame, DebugBuildsLogTheWorldsHashAfterEveryTurn) {
    static std::vector<std::pair<u32, std::string>> logged;
    logged.clear();
    GLOBAL_NETWORK_TURN_LOG = [](u32 tick, const char *hash) { logged.push_back({tick, hash}); };
    for (u32 p = 1; p < 4; p++)
        game.Player[p].Active = 0;
    Start(0);
    TickTo(9);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].first, 6u);
    EXPECT_EQ(logged[1].first, 9u);
    EXPECT_EQ(logged[1].second.size(), 32u);
}
#endif

} // namespace
