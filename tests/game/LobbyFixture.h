// Several players' main menus in this process, each with its own network context of the
// loopback back-end, as the lobby's tests need them: the game booted once as the program
// boots it, then one menu per player built as the state machine builds it. The lobby
// lives in globals (the menu, the table, the player's name, the session pointer, the
// library's context), so the players take turns: Activate puts one player's globals in
// place and keeps the last one's.
//
// The host's start waits for the others inside one call; meanwhile every pause of the clock
// lets the other players run a frame (a player whose menu has ended with a network game
// plays the start of its game through its session: its first turn's commands and a chat
// line, as its game would send them).
#pragma once
#include "GameFixture.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "common/ChatLines.h"
#include "common/NetPackageBytes.h"
#include "framework/OSGeneric.h"
#include "game/Z_MAIN_CHAT_VIEW.h"
#include "game/net/SYS_NET_DPLAY.h"
#include "game/net/Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT.h"
#include "net/LockstepPeer.h"
#include "tethra/tethra.h"
#include "ui/Z_MAIN_INPUT_WINDOW.h"
#include "ui/Z_MAIN_TEXT_VIEW.h"

// A clock that moves by every pause, and tells of it.
class LobbyClock : public OSEnvironment {
  public:
    u32 now = 5000;
    std::function<void()> onPause;
    // Real time slept per ms of a pause, in microseconds: the network's threads need real
    // time, and a wait with a time limit must give them some.
    u32 realPerMs = 0;
    // Ms the clock moves by each reading, as a real one does while the game works.
    u32 stepPerRead = 0;
    u32 Time() override {
        const u32 t = now;
        now += stepPerRead;
        return t;
    }
    void Pause(u32 ms) override {
        now += ms;
        if (realPerMs)
            usleep(useconds_t(ms) * realPerMs);
        if (onPause)
            onPause();
    }
};

struct LobbyPlayer {
    std::string name;
    int context = 0;
    Z_MAIN_DESKTOP *menu = nullptr; // null once the menu has ended
    Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT table{};
    SYS_NET_DPLAY *session = nullptr; // handed over by the menu when a network game starts
    u8 chosenGameMode = 0xFF;         // what the menu ended with
    bool stalled = false;             // runs no frames
    bool playsItsStart = true;        // sends its first turn once in its game
    bool chatsAtItsStart = false;     // and a chat line
    std::vector<std::string> chat;    // the chat view's lines when the menu ended
    std::string storage;              // its own storage folder ("DIR/"), else the test's
};

// A peer that speaks the lobby's messages by hand through a session object of its own (an
// observer, or a hostile peer): it joins, sends what it is told and records what it hears.
struct RawPeer {
    struct Heard {
        int kind;
        u32 user, type;
        std::vector<u8> payload;
    };
    int context = 0;
    SYS_NET_DPLAY net;
    std::vector<Heard> heard;
    // Whether every send must be taken. A peer that sends more than the library relays to a
    // player within its pace may be held (its sends wait, and fail after a while) and sent
    // away by the library.
    bool mustSend = true;

    RawPeer() { context = tethra_context_create(TETHRA_BACKEND_LOOPBACK); }
    ~RawPeer() {
        tethra_context_select(context);
        net.Destruct();
        tethra_context_select(0);
        tethra_context_destroy(context);
    }
    bool Join(const char *name) {
        static char address[] = "127.0.0.1";
        tethra_context_select(context);
        net.Construct(nullptr);
        net.HostAddress = address;
        return net.CreatePlayer(name, nullptr, nullptr, 0, 0) == 1;
    }
    // The session's host instead, as a lobby's host makes it.
    bool Host(const char *name) {
        tethra_context_select(context);
        net.Construct(nullptr);
        return net.CreateSession("raw(V1.32Linux Demo)", name, 6, "1.32Linux Demo") == 1;
    }
    // Its request for a seat (type 4's payload): its user id, then the seat.
    std::vector<u8> SeatRequest(u8 seat) const {
        const u32 id = net.OwnId;
        return {u8(id), u8(id >> 8), u8(id >> 16), u8(id >> 24), seat, 0, 0, 0};
    }
    // A lobby message: the header's type and payload length (or a lie about it), the payload.
    void Send(u32 type, const std::vector<u8> &payload, s64 length = -1) {
        SendBytes(NetPackageBytes(type, 0, 0, payload, length));
    }
    void SendBytes(const std::vector<u8> &bytes) {
        tethra_context_select(context);
        const u32 sent = net.SendMessageToAll(bytes.data(), u32(bytes.size()), 0);
        if (mustSend) {
            EXPECT_EQ(sent, 1u);
        }
    }
    // The same to the host alone.
    void SendToHost(u32 type, const std::vector<u8> &payload) {
        const std::vector<u8> bytes = NetPackageBytes(type, 0, 0, payload, -1);
        tethra_context_select(context);
        EXPECT_EQ(net.SendMessageToServer(bytes.data(), u32(bytes.size()), 0), 1u);
    }
    // The same to one user alone.
    void SendTo(u32 user, u32 type, const std::vector<u8> &payload) {
        const std::vector<u8> bytes = NetPackageBytes(type, 0, 0, payload, -1);
        tethra_context_select(context);
        EXPECT_EQ(net.SendMessageToPlayer(bytes.data(), u32(bytes.size()), 0, user), 1u);
    }
    void Listen() {
        tethra_context_select(context);
        while (SYS_NET_MESSAGE *m = net.GetMessage()) {
            Heard h{m->type, m->user, 0xFFFFFFFF, {}};
            if (m->type == SYS_NET_MESSAGE_DATA && m->length >= 56) {
                h.type = QorvanEndian::GetLongLSB(m->data);
                h.payload.assign(m->data + 56, m->data + m->length);
            }
            heard.push_back(h);
            tethra_message_dispose(m);
        }
    }
    // Whether the session has sent it away (its kick, or its connection lost, has come).
    bool SentAway() {
        Listen();
        return std::any_of(heard.begin(), heard.end(),
                           [](const Heard &h) { return h.kind == SYS_NET_MESSAGE_DISCONNECTED; });
    }
    u32 Count(u32 type) {
        Listen();
        u32 n = 0;
        for (const Heard &h : heard)
            n += h.kind == SYS_NET_MESSAGE_DATA && h.type == type;
        return n;
    }
};

class LobbyFixture : public GameFixture {
  protected:
    LobbyClock lobbyClock;
    std::vector<std::unique_ptr<LobbyPlayer>> players;
    LobbyPlayer *active = nullptr;
    bool othersRunning = false;
    bool othersRunOnPause = false; // set while the host waits for the start's answers
    // Frames run by pauses of the host's wait; the wait is cut after this many.
    u32 pauseFrames = 0, pauseFrameLimit = 200000;
    std::string testStorage; // the storage folder of players without their own

    void SetUp() override {
        GameFixture::SetUp();
        unsetenv("TETHRA_PORT");
        ASSERT_TRUE(Boot());
        testStorage = QorvanFile::GetStoragePath() ? QorvanFile::GetStoragePath() : "";
        lobbyClock.now = clock.now;
        QorvanOS::OS = &lobbyClock;
        lobbyClock.onPause = [this] { RunOthers(); };
    }
    void TearDown() override {
        lobbyClock.onPause = nullptr;
        for (auto &p : players) {
            Activate(p.get());
            EndMenu(*p);
            if (p->session) {
                p->session->Destruct();
                delete p->session;
                p->session = nullptr;
            }
        }
        active = nullptr;
        lpMAINDESKTOP = lpMAIN_DESKTOP = nullptr;
        Orsk_Lpnet = nullptr;
        tethra_context_select(0);
        for (auto &p : players)
            if (p->context > 0)
                tethra_context_destroy(p->context);
        memset(&Z_MAIN_MULTIPLAYER_DATA, 0, sizeof Z_MAIN_MULTIPLAYER_DATA);
        QorvanFile::SetStoragePath(testStorage.c_str());
        QorvanOS::OS = &clock;
        GameFixture::TearDown();
    }

    void Activate(LobbyPlayer *p) {
        if (active == p) {
            tethra_context_select(p->context); // a raw peer may have chosen its own
            return;
        }
        if (active)
            active->table = Z_MAIN_MULTIPLAYER_DATA;
        active = p;
        tethra_context_select(p->context);
        QorvanFile::SetStoragePath(p->storage.empty() ? testStorage.c_str() : p->storage.c_str());
        Z_MAIN_MULTIPLAYER_DATA = p->table;
        snprintf(GLOBAL_GAME_SETTINGS.PlayerName, sizeof GLOBAL_GAME_SETTINGS.PlayerName, "%s",
                 p->name.c_str());
        lpMAINDESKTOP = lpMAIN_DESKTOP = p->menu;
        Orsk_Lpnet = p->menu ? p->menu->Session : p->session;
    }
    LobbyPlayer &Add(const std::string &name) {
        players.push_back(std::make_unique<LobbyPlayer>());
        LobbyPlayer &p = *players.back();
        p.name = name;
        p.context = tethra_context_create(TETHRA_BACKEND_LOOPBACK);
        EXPECT_GT(p.context, 0);
        NewMenu(p);
        return p;
    }
    // The main menu of the player's program, as the state machine builds it at the start and
    // again after each game.
    void NewMenu(LobbyPlayer &p) {
        Activate(&p);
        p.menu = new Z_MAIN_DESKTOP();
        p.menu->Construct(6);
        lpMAINDESKTOP = lpMAIN_DESKTOP = p.menu;
    }
    // The menu destroyed as the state machine destroys it, its session taken over when it
    // ended with a network game.
    void EndMenu(LobbyPlayer &p) {
        if (!p.menu)
            return;
        Activate(&p);
        p.chosenGameMode = p.menu->ChosenGameMode;
        p.chat = ChatLines(p);
        if (!p.menu->KeepRunning && p.chosenGameMode == 2)
            p.session = p.menu->TakeSession();
        p.menu->Destruct();
        p.menu->GUI_DESKTOP::Destruct();
        delete p.menu;
        p.menu = nullptr;
        lpMAINDESKTOP = lpMAIN_DESKTOP = nullptr;
        Orsk_Lpnet = p.session;
    }
    // One menu frame of the player; a menu that ends is destroyed, and a network game's
    // start is played.
    void Frame(LobbyPlayer &p) {
        if (!p.menu || p.stalled)
            return;
        Activate(&p);
        if (p.menu->Work())
            return;
        EndMenu(p);
        if (p.session && p.playsItsStart)
            PlayStart(p);
    }
    // What a client's game sends first: its commands for turn 1 (none) and perhaps a chat line
    // to everybody.
    void PlayStart(LobbyPlayer &p) {
        const u8 seat = p.table.GetPlayerFromID(p.session->OwnId);
        if (p.session->IsHost || seat == Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT::NO_SLOT)
            return;
        const std::vector<u8> turn = NetPackageBytes(0x13, 1, seat, {0, 0});
        EXPECT_EQ(p.session->SendMessageToServer(turn.data(), u32(turn.size()), 0), 1u);
        if (!p.chatsAtItsStart)
            return;
        std::vector<u8> chat(24, 0);
        for (u32 s = 0; s < 6; s++)
            chat[4 * s] = 1;
        const std::string line = "hello from " + p.name;
        chat.insert(chat.end(), line.begin(), line.end() + 1);
        const std::vector<u8> package = NetPackageBytes(0x14, 0, seat, chat);
        EXPECT_EQ(p.session->SendMessageToAll(package.data(), u32(package.size()), 0), 1u);
    }
    // Frames of every player, the clock moving a menu frame's period each.
    void Frames(int n = 1) {
        for (int i = 0; i < n; i++) {
            lobbyClock.now += 18;
            for (auto &p : players)
                Frame(*p);
        }
    }
    template <class Condition> bool Until(Condition condition, int limit = 400) {
        for (int i = 0; i < limit; i++) {
            if (condition())
                return true;
            Frames();
            usleep(200);
        }
        return condition();
    }
    // While a player waits inside a call (the host's start wait), the others run.
    void RunOthers() {
        if (!othersRunOnPause || othersRunning || !active)
            return;
        othersRunning = true;
        LobbyPlayer *waiting = active;
        if (++pauseFrames > pauseFrameLimit)
            QorvanApp::AppContinue = 0; // the wait has hung: end it as a closed window would
        for (auto &p : players)
            if (p.get() != waiting)
                Frame(*p);
        Activate(waiting);
        othersRunning = false;
    }

    void Command(LobbyPlayer &p, u16 command, u16 event = GUI_ELEMENT::EVENT_LEFT_CLICK) {
        Activate(&p);
        ASSERT_NE(p.menu, nullptr);
        p.menu->AccessCommand(command, event, 0);
    }
    // Text typed into the screen's input, then its Return.
    void Enter(LobbyPlayer &p, const char *text) {
        Activate(&p);
        ASSERT_NE(p.menu, nullptr);
        ASSERT_NE(p.menu->Input, nullptr);
        p.menu->Input->SetInputString(text);
        p.menu->AccessCommand(p.menu->Input->command, GUI_ELEMENT::EVENT_ACCESS_KEY, 0);
    }
    // The host's start, the others running while it waits for their answers.
    void Start(LobbyPlayer &host) {
        othersRunOnPause = true;
        Command(host, Z_MAIN_CMD_START_GAME);
        othersRunOnPause = false;
    }
    // The player's process goes as a killed one would: its connections drop at once, and
    // its objects speak to an empty context from now on.
    void Kill(LobbyPlayer &p) {
        tethra_context_select(0);
        tethra_context_destroy(p.context);
        p.context = tethra_context_create(TETHRA_BACKEND_LOOPBACK);
        p.stalled = true;
        if (active == &p)
            tethra_context_select(p.context);
    }
    // The games of the players whose menus ended with a network game, from the start the
    // lobby handed over to their last tick; the sessions go with the games.
    std::vector<lockstep::Report> PlayGames(const lockstep::Script &script) {
        // The tables as the menus left them (the active player's is the global one).
        if (active)
            active->table = Z_MAIN_MULTIPLAYER_DATA;
        active = nullptr;
        std::vector<lockstep::HandedOver> games;
        for (auto &p : players) {
            if (!p->session)
                continue;
            lockstep::HandedOver g;
            g.session = p->session;
            g.table = p->table;
            g.context = p->context;
            // The host first: the runner's peer 0.
            games.insert(p->session->IsHost ? games.begin() : games.end(), g);
            p->session = nullptr;
        }
        return lockstep::RunHandedOver(script, games);
    }
    bool InMode(LobbyPlayer &p, u8 mode) {
        return p.menu && p.menu->Mode == mode && p.menu->RequestedMode == mode;
    }
    // The name typed, then the connection screen (where a player who left a lobby is already).
    void ToConnection(LobbyPlayer &p) {
        if (InMode(p, 14))
            return;
        Command(p, Z_MAIN_CMD_PLAYER_NAME);
        ASSERT_TRUE(Until([&] { return InMode(p, 13); }));
        Enter(p, p.name.c_str());
        Command(p, Z_MAIN_CMD_NAME_CONTINUE);
        ASSERT_TRUE(Until([&] { return InMode(p, 14); }));
    }
    void Host(LobbyPlayer &p) {
        ToConnection(p);
        Command(p, Z_MAIN_CMD_CREATE_SCREEN);
        ASSERT_TRUE(Until([&] { return InMode(p, 16); }));
        Command(p, Z_MAIN_CMD_CREATE);
        ASSERT_TRUE(Until([&] { return InMode(p, 17); }));
    }
    // withTable: the host's table answers the client's request for it (a raw host sends none).
    void Join(LobbyPlayer &p, bool withTable = true) {
        ASSERT_EQ(TryJoin(p), "") << "in the lobby";
        if (withTable) {
            ASSERT_TRUE(Until([&] { return Table(p).MaxPlayers > 0; }));
        }
    }
    // A join that the session may refuse: the player's status line, "" once in the lobby.
    std::string TryJoin(LobbyPlayer &p) {
        ToConnection(p);
        Command(p, Z_MAIN_CMD_JOIN_SCREEN);
        EXPECT_TRUE(Until([&] { return InMode(p, 15); }));
        Activate(&p);
        p.menu->Input->SetInputString("127.0.0.1");
        Command(p, Z_MAIN_CMD_JOIN);
        EXPECT_TRUE(Until([&] { return InMode(p, 17) || (InMode(p, 14) && !Status(p).empty()); }));
        return InMode(p, 17) ? "" : Status(p);
    }
    void Seat(LobbyPlayer &p, u16 seat) {
        Command(p, u16(Z_MAIN_CMD_SLOT + seat));
        ASSERT_TRUE(Until([&] { return Table(p).GetPlayerFromID(OwnId(p)) == seat; }));
    }
    // The player's table (the global one while it is active).
    const Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &Table(LobbyPlayer &p) {
        return active == &p ? Z_MAIN_MULTIPLAYER_DATA : p.table;
    }
    u32 OwnId(LobbyPlayer &p) {
        SYS_NET_DPLAY *s = p.menu ? p.menu->Session : p.session;
        return s ? s->OwnId : 0;
    }
    // Whether the library of the selected context lists the user, i.e. has not read that he
    // left (it still names him until its game has read that too).
    static bool Listed(u32 user) {
        std::pair<u32, bool> seek(user, false);
        tethra_client_enumusers(
            0,
            [](int id, const char *, uint32_t, void *c) {
                auto *s = static_cast<std::pair<u32, bool> *>(c);
                s->second = s->second || u32(id) == s->first;
                return 1;
            },
            &seek);
        return seek.second;
    }
    // Waits (a few seconds at most) until the server of the host's context no longer holds
    // the user: it has taken his goodbye or seen his connection end. Selects the host's.
    bool ServerLetGo(LobbyPlayer &host, u32 user) {
        Activate(&host);
        char address[64];
        for (int i = 0; i < 5000 && tethra_server_address_get(0, user, address, sizeof address) == 1; i++)
            usleep(1000);
        return tethra_server_address_get(0, user, address, sizeof address) != 1;
    }
    // Runs the host's frames, the lobby's clock standing, until `condition` holds, asked with
    // the host's context selected (10 s of real time at most). The lobby takes the library's
    // list of users once a second of its clock, and the library hears of joins and departures
    // in its own time: on a busy machine a test's clock can run seconds ahead of them. Waiting
    // so for the library, the lobby's next look sees them at the moment the test means.
    template <class Condition> bool WhileTheClockStands(LobbyPlayer &host, Condition condition) {
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             std::chrono::steady_clock::now() < until; usleep(500)) {
            Frame(host);
            Activate(&host);
            if (condition())
                return true;
        }
        return condition();
    }
    std::vector<std::string> ChatLines(LobbyPlayer &p) {
        if (!p.menu)
            return p.chat;
        return ChatLinesOf(p.menu->Chat ? p.menu->Chat->text : nullptr);
    }
    // The chat's last line, "" while it has none (a fault then fails the test, not the run).
    std::string LastChatLine(LobbyPlayer &p) {
        const std::vector<std::string> lines = ChatLines(p);
        return lines.empty() ? "" : lines.back();
    }
    std::string Status(LobbyPlayer &p) {
        return p.menu && p.menu->StatusLine && p.menu->StatusLine->text ? p.menu->StatusLine->text : "";
    }
};
