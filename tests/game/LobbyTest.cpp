// The network lobby with several players' menus in this process on the loopback back-end:
// names typed and saved, sessions created and joined, seats taken and freed, chat, the host's
// options, the start with its answers and its hand-over to the game, what sends a client back
// to the connection screen, and a hostile peer that changes nothing.
#include "LobbyFixture.h"

#include <algorithm>
#include <set>

#include "common/TestFiles.h"
#include "game/Z_MAIN_DESKTOP_LOBBY.h"
#include "game/Z_MAIN_LISTBOX_WINDOW.h"
#include "game/Z_MAIN_LOBBY_PEER.h"
#include "game/Z_MAIN_TEXT_BUTTON.h"
#include "game/net/SYS_NET_PROVIDER.h"
#include "tethra/TethraContext.h"
#include "ui/GAME_HANDLER.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_NET_SESSION.h"
#include "world/L_WORLD_CHECK.h"
#include "world/L_WORLD_HOOKS.h"

namespace {

typedef Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT TABLE;

std::vector<u8> TableBytes(const TABLE &t) {
    std::vector<u8> b(sizeof t);
    Z_MAIN_WriteMultiplayerTable(t, b.data());
    return b;
}

// What the host's game shows: chat lines (message kind 4) as the message pool would take them.
std::vector<std::string> &Shown() {
    static std::vector<std::string> shown;
    return shown;
}

class LobbyTest : public LobbyFixture {
  protected:
    // Hana hosts, Ann sits in seat 1, and the peer has joined as "mallory": Hana's list
    // shows the three.
    LobbyPlayer &HanaAnnAnd(RawPeer &mallory) {
        LobbyPlayer &host = Add("Hana");
        Host(host);
        LobbyPlayer &ann = Add("Ann");
        Join(ann);
        Seat(ann, 1);
        EXPECT_TRUE(mallory.Join("mallory"));
        EXPECT_TRUE(Until([&] { return host.menu->PlayerList && host.menu->PlayerList->elementCount == 3; }));
        return host;
    }
    // Hana hosts, and the peers have joined as "watcher" and `name`: her list shows the three.
    LobbyPlayer &HanaWatcherAnd(RawPeer &watcher, RawPeer &peer, const char *name) {
        LobbyPlayer &host = Add("hana");
        Host(host);
        EXPECT_TRUE(watcher.Join("watcher"));
        EXPECT_TRUE(peer.Join(name));
        EXPECT_TRUE(Until([&] { return host.menu->PlayerList->elementCount == 3; }));
        return host;
    }
    // A player who joins and takes the seat.
    LobbyPlayer &Seated(const char *name, u16 seat) {
        LobbyPlayer &p = Add(name);
        Join(p);
        Seat(p, seat);
        return p;
    }
    // The raw peer asks for the seat, and the host gives it.
    void SitDown(LobbyPlayer &host, RawPeer &r, u16 seat) {
        const u32 id = r.net.OwnId;
        r.Send(Z_MAIN_MSG_SLOT_REQUEST, r.SeatRequest(u8(seat)));
        ASSERT_TRUE(Until([&] { return Table(host).GetPlayerFromID(id) == seat; }));
    }
    // The host's steps of a frame's time, for the tests of its tables: in each the clock moves
    // a frame's time and the host runs its frames; after each the host marks the step's end to
    // the peers watched with a message of its own that the lobby does not read (its messages
    // to a user keep their order): what a peer hears between two marks went in one step.
    struct TableSteps {
        LobbyPlayer *host;
        std::vector<RawPeer *> watched;
        std::vector<size_t> from; // each one's messages heard before the first step
        std::vector<u32> at;      // each step's time
    };
    static constexpr u32 STEP_MARK = 99;
    TableSteps WatchTables(LobbyPlayer &host, std::vector<RawPeer *> watched) {
        TableSteps s{&host, std::move(watched), {}, {}};
        for (RawPeer *r : s.watched) {
            r->Listen();
            s.from.push_back(r->heard.size());
        }
        return s;
    }
    // One step; `also` runs before the host's frames, and the asker's ask for the table is
    // taken in them (they run until the host has read it).
    void Step(TableSteps &s, RawPeer *asker = nullptr, const std::function<void()> &also = nullptr) {
        LobbyPlayer &host = *s.host;
        lobbyClock.now += 18;
        s.at.push_back(lobbyClock.now);
        if (also)
            also();
        if (asker)
            asker->SendToHost(Z_MAIN_MSG_ASK_TABLE, {});
        const u32 id = asker ? asker->net.OwnId : 0;
        auto taken = [&] {
            for (const Z_MAIN_LOBBY_PEER &p : host.menu->LobbyPeers)
                if (p.User == id)
                    return p.LastHeard == QorvanOS::Time();
            return false;
        };
        Frame(host);
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             asker && !taken() && std::chrono::steady_clock::now() < until;) {
            usleep(100);
            Frame(host);
        }
        if (asker) {
            ASSERT_TRUE(taken()) << "the host read the ask of step " << s.at.size() - 1;
        }
        Activate(&host);
        const std::vector<u8> mark = NetPackageBytes(STEP_MARK, 0, 0, {});
        for (RawPeer *r : s.watched)
            ASSERT_EQ(host.menu->Session->SendMessageToPlayer(mark.data(), u32(mark.size()), 0, r->net.OwnId),
                      1u);
    }
    // Once every step's mark has come: per watched peer (in their order) and step, the tables'
    // payloads heard.
    std::vector<std::vector<std::vector<std::vector<u8>>>> Tables(TableSteps &s) {
        std::vector<std::vector<std::vector<std::vector<u8>>>> tables;
        for (size_t w = 0; w < s.watched.size(); w++) {
            RawPeer &r = *s.watched[w];
            auto marks = [&] {
                r.Listen();
                size_t n = 0;
                for (size_t i = s.from[w]; i < r.heard.size(); i++)
                    n += r.heard[i].kind == SYS_NET_MESSAGE_DATA && r.heard[i].type == STEP_MARK;
                return n;
            };
            for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                 marks() < s.at.size() && std::chrono::steady_clock::now() < until;)
                usleep(1000);
            EXPECT_EQ(marks(), s.at.size()) << "every mark came";
            tables.emplace_back(s.at.size());
            size_t step = 0;
            for (size_t i = s.from[w]; i < r.heard.size() && step < s.at.size(); i++) {
                const RawPeer::Heard &h = r.heard[i];
                if (h.kind == SYS_NET_MESSAGE_DATA && h.type == STEP_MARK)
                    step++;
                else if (h.kind == SYS_NET_MESSAGE_DATA && h.type == Z_MAIN_MSG_TABLE)
                    tables.back()[step].push_back(h.payload);
            }
        }
        return tables;
    }
    // Lines of the player's chat that begin with `prefix`.
    u32 ChatLinesFrom(LobbyPlayer &p, const std::string &prefix) {
        u32 n = 0;
        for (const std::string &line : ChatLines(p))
            n += line.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
    // The host's game built over its session and run to `tick`; false when it waited in
    // vain (the turn's commands never came).
    bool PlayHostTo(LobbyPlayer &host, u32 tick) {
        Activate(&host);
        L_WORLD_HOOKS hooks = L_WORLD_Hooks;
        hooks.AddMessage = [](const char *text, u8 kind, u8, u8) -> u16 {
            if (kind == 4)
                Shown().push_back(text);
            return 0;
        };
        // Without the pool's own chat hook a received line comes as kind 4 through AddMessage.
        hooks.AddChatMessage = nullptr;
        hooks.GetGameText = [](u8 n) -> const char * {
            return n == L_GAME_TEXT_NETWORK_MESSAGE_RECEIVE ? "%s: %s" : "";
        };
        L_WORLD_SetHooks(&hooks);
        SYS_NET_DPLAY *session = host.session;
        host.session = nullptr;
        if (!MAIN_InitializeGame(GLOBAL_GAME_MODE_NETWORK, 0, session))
            return false;
        GLOBAL_GAME_DATA_STRUCT &game = GLOBAL_GAME_DATA;
        // A turn that never comes ends the wait as a closed window does.
        u32 pauses = 0;
        lobbyClock.onPause = [&] {
            if (++pauses > 20000)
                QorvanApp::AppContinue = 0;
        };
        std::string why;
        while (game.Tick < tick && QorvanApp::AppContinue) {
            lobbyClock.now += TARVOLK_LOGIC_SYNC;
            const u32 before = game.Tick;
            EXPECT_EQ(MAIN_ProgramMainLoop(), 0);
            if (game.Tick != before) {
                EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
            }
        }
        lobbyClock.onPause = [this] { RunOthers(); };
        return QorvanApp::AppContinue != 0;
    }
};

TEST_F(LobbyTest, SixPlayersJoinTakeSeatsChatSetTheOptionsAndStartWithOneTable) {
    LobbyPlayer &host = Add("hana");
    Host(host);
    const TABLE &hostTable = Table(host);
    EXPECT_EQ(hostTable.MaxPlayers, 6) << "network map 0 seats six";
    EXPECT_EQ(u32(hostTable.Map), 0u);
    EXPECT_EQ(hostTable.GetPlayerFromID(OwnId(host)), 0) << "the host sits in the first seat";
    ASSERT_NE(host.menu->StartButton, nullptr);
    EXPECT_TRUE(host.menu->StartButton->flags & GUI_ELEMENT::FLAG_DISABLED) << "alone it cannot start";
    ASSERT_NE(host.menu->MapList, nullptr);
    EXPECT_EQ(host.menu->MapList->elementCount, 1) << "the list offers map 0 only";

    const char *names[5] = {"ann", "bob", "cai", "dee", "eli"};
    for (u32 i = 0; i < 5; i++) {
        LobbyPlayer &p = Add(names[i]);
        p.chatsAtItsStart = i % 2 == 0;
        Join(p);
        Seat(p, u16(i + 1));
    }
    for (auto &p : players)
        if (p.get() != &host)
            Enter(*p, ("hi from " + p->name).c_str());
    EXPECT_FALSE(host.menu->StartButton->flags & GUI_ELEMENT::FLAG_DISABLED);
    // The players' list follows the session's users once a second.
    Frames(60);
    EXPECT_STREQ(host.menu->PlayerList->view->text, "hana|ann|bob|cai|dee|eli");
    Command(host, Z_MAIN_CMD_WARES_UP);
    Command(host, Z_MAIN_CMD_RANDOM_ON);
    Enter(host, "welcome");
    ASSERT_TRUE(Until([&] {
        for (auto &p : players)
            if (Table(*p).WareOption != 2 || !Table(*p).RandomPositions || ChatLines(*p).size() < 6)
                return false;
        return true;
    }));
    for (auto &p : players) {
        // Every chat line in the same order everywhere but the speaker's own, which it sees
        // at once; each speaker under its own marked name.
        const std::vector<std::string> lines = ChatLines(*p);
        EXPECT_EQ(lines.size(), 6u) << p->name;
        EXPECT_NE(std::find(lines.begin(), lines.end(), "~h~a~n~a~: welcome"), lines.end()) << p->name;
        EXPECT_NE(std::find(lines.begin(), lines.end(), "~c~a~i~: hi from cai"), lines.end()) << p->name;
        EXPECT_STREQ(p->menu->OptionLevelView->text, p->menu->Text(45)) << p->name;
        EXPECT_STREQ(p->menu->RandomPositionsView->text, p->menu->Text(47)) << p->name;
        EXPECT_STREQ(p->menu->MapTitle->text, p->menu->Text(100)) << p->name;
        EXPECT_EQ(TableBytes(Table(*p)), TableBytes(Table(host))) << p->name;
    }

    // The answers travel through the library's threads, which need real time: the wait's
    // 30 s limit is 6 s of it here, far more than six answers take on a busy machine.
    lobbyClock.realPerMs = 200;
    Start(host);
    lobbyClock.realPerMs = 0;
    ASSERT_EQ(host.menu->ChosenGameMode, 2);
    EXPECT_EQ(host.menu->KeepRunning, 0u);
    EXPECT_LT(lobbyClock.now - 5000, 30000u) << "every start answered before the time limit";
    Activate(&host);
    EndMenu(host);
    std::set<u8> positions;
    for (auto &p : players) {
        EXPECT_EQ(p->chosenGameMode, 2) << p->name << " leaves the menu into the network game";
        ASSERT_NE(p->session, nullptr) << p->name;
        EXPECT_EQ(TableBytes(p->table), TableBytes(host.table)) << p->name << ": one table";
        positions.insert(p->table.Player[p->table.GetPlayerFromID(p->session->OwnId)].Position);
    }
    EXPECT_EQ(positions, (std::set<u8>{0, 1, 2, 3, 4, 5})) << "the drawn positions are a permutation";

    // The clients sent their first turn and a chat line while the host still waited: its
    // game takes both and executes the first turn at tick 6.
    Shown().clear();
    ASSERT_TRUE(PlayHostTo(host, 7));
    EXPECT_EQ(u32(GLOBAL_GAME_DATA.TurnSequence), 2u) << "every client's commands of turn 1 were there";
    std::vector<std::string> shown = Shown();
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"ann: hello from ann", "cai: hello from cai",
                                               "eli: hello from eli"}));
    EXPECT_EQ(lpNETSESSION->GetMapNumber(), 0u);
    EXPECT_EQ(lpNETSESSION->GetWareOption(), 2);
    MAIN_DestroyGame();
}

TEST_F(LobbyTest, SeatsChatAndOptionsGoAsTheHostDecides) {
    LobbyPlayer &host = Add("Hana");
    Host(host);
    RawPeer watcher; // hears every message to everybody
    ASSERT_TRUE(watcher.Join("watcher"));
    LobbyPlayer &ann = Add("Ann");
    Join(ann);
    const std::string open = host.menu->Text(32);

    // A client's click asks the host (type 4) and changes nothing before its table comes.
    Command(ann, Z_MAIN_CMD_SLOT + 2);
    EXPECT_EQ(u32(Table(ann).Player[2].Used), 0u);
    ASSERT_TRUE(Until([&] { return Table(ann).GetPlayerFromID(OwnId(ann)) == 2; }));
    // The request's copy to the watcher may come after the host's answer to Ann.
    ASSERT_TRUE(Until([&] { return watcher.Count(Z_MAIN_MSG_SLOT_REQUEST) > 0; }));
    EXPECT_EQ(watcher.Count(Z_MAIN_MSG_SLOT_REQUEST), 1u);
    EXPECT_STREQ(ann.menu->SlotButton[2]->text, "Ann");
    EXPECT_FALSE(host.menu->StartButton->flags & GUI_ELEMENT::FLAG_DISABLED);
    EXPECT_TRUE(ann.menu->StartButton->flags & GUI_ELEMENT::FLAG_DISABLED) << "only the host starts";

    // A second seat leaves the first one free.
    Seat(ann, 4);
    EXPECT_EQ(u32(Table(ann).Player[2].Used), 0u);
    EXPECT_EQ(std::string(Table(ann).Player[2].Name), open);

    // The host clicking Ann's seat frees it and says so in everybody's chat.
    Command(host, Z_MAIN_CMD_SLOT + 4);
    ASSERT_TRUE(Until([&] { return Table(ann).GetPlayerFromID(OwnId(ann)) == TABLE::NO_SLOT; }));
    ASSERT_TRUE(Until([&] { return !ChatLines(ann).empty(); }));
    EXPECT_EQ(LastChatLine(ann), "Ann was removed from the game.");
    EXPECT_EQ(LastChatLine(host), "Ann was removed from the game.");
    EXPECT_TRUE(host.menu->StartButton->flags & GUI_ELEMENT::FLAG_DISABLED) << "the host alone again";
    // The host's own seat: clicked away and taken again, a closed one not at all.
    Command(host, Z_MAIN_CMD_SLOT + 0);
    EXPECT_EQ(Table(host).GetPlayerFromID(OwnId(host)), TABLE::NO_SLOT);
    Command(host, Z_MAIN_CMD_SLOT + 3);
    EXPECT_EQ(Table(host).GetPlayerFromID(OwnId(host)), 3);
    Command(host, Z_MAIN_CMD_SLOT + 5);
    EXPECT_EQ(Table(host).GetPlayerFromID(OwnId(host)), 5);
    EXPECT_EQ(u32(Table(host).Player[3].Used), 0u);
    ASSERT_TRUE(Until([&] { return LastChatLine(ann) == "Hana was removed from the game."; }));

    // A chat line under the speaker's marked name.
    Enter(ann, "Good luck");
    ASSERT_TRUE(Until([&] { return LastChatLine(host) == "~A~n~n~: Good luck"; }));
    Enter(ann, "");
    EXPECT_EQ(LastChatLine(ann), "~A~n~n~: Good luck") << "an empty line is not sent";

    // The options: each change once to everybody, nothing at the limits, nothing from a client.
    for (int i = 0; i < 3; i++)
        Command(host, Z_MAIN_CMD_WARES_UP);
    for (int i = 0; i < 3; i++)
        Command(host, Z_MAIN_CMD_WARES_DOWN);
    Command(host, Z_MAIN_CMD_RANDOM_OFF);
    Command(host, Z_MAIN_CMD_RANDOM_ON);
    Command(host, Z_MAIN_CMD_RANDOM_ON);
    Command(ann, Z_MAIN_CMD_WARES_UP);
    Command(ann, Z_MAIN_CMD_RANDOM_OFF);
    ASSERT_TRUE(Until([&] { return Table(ann).RandomPositions == 1; }));
    // The watcher's copies may come after Ann's; then a few frames for any copy too many.
    ASSERT_TRUE(Until([&] {
        return watcher.Count(Z_MAIN_MSG_WARE_OPTION) >= 3 && watcher.Count(Z_MAIN_MSG_RANDOM_POSITIONS) >= 1;
    }));
    Frames(5);
    EXPECT_EQ(watcher.Count(Z_MAIN_MSG_WARE_OPTION), 3u) << "1 to 2, 2 to 1, 1 to 0";
    EXPECT_EQ(watcher.Count(Z_MAIN_MSG_RANDOM_POSITIONS), 1u);
    EXPECT_EQ(Table(ann).WareOption, 0);
    EXPECT_EQ(Table(host).WareOption, 0);
    EXPECT_STREQ(ann.menu->OptionLevelView->text, ann.menu->Text(43));
    EXPECT_STREQ(ann.menu->RandomPositionsView->text, ann.menu->Text(47));
    EXPECT_STREQ(ann.menu->MapDetails->text, ann.menu->Text(150));
}

TEST_F(LobbyTest, RandomPositionsAreAPermutationOfTheMapsStarts) {
    LobbyPlayer &host = Add("Hana");
    TABLE &t = Z_MAIN_MULTIPLAYER_DATA;
    for (u32 round = 0; round < 20; round++) {
        memset(&t, 0, sizeof t);
        t.MaxPlayers = 4;
        t.RandomPositions = 1;
        for (u32 s : {0u, 1u, 3u, 5u}) {
            t.Player[s].Used = 1;
            t.Player[s].Position = 9;
        }
        lobbyClock.now += 7919;
        host.menu->DistributePositions();
        std::set<u8> drawn;
        for (u32 s : {0u, 1u, 3u, 5u})
            drawn.insert(t.Player[s].Position);
        EXPECT_EQ(drawn, (std::set<u8>{0, 1, 2, 3}));
    }
    // No start on the map: nothing is drawn, nothing divides by zero.
    t.MaxPlayers = 0;
    t.Player[0].Position = 9;
    host.menu->DistributePositions();
    EXPECT_EQ(t.Player[0].Position, 9);
}

TEST_F(LobbyTest, ContinueOnTheNameScreenSavesTheName) {
    LobbyPlayer &mira = Add("Mira");
    Command(mira, Z_MAIN_CMD_PLAYER_NAME);
    ASSERT_TRUE(Until([&] { return InMode(mira, 13); }));
    const std::string settings = testStorage + "setup.cfg";
    remove(settings.c_str());
    Activate(&mira);
    mira.menu->Input->SetInputString("Miranda");
    Command(mira, Z_MAIN_CMD_NAME_CONTINUE);
    ASSERT_TRUE(Until([&] { return InMode(mira, 14); }));
    const std::vector<u8> bytes = TestReadBytes(settings);
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("!PLAYER_NAME Miranda\r\n"), std::string::npos)
        << "setup.cfg holds the name typed";
}

TEST_F(LobbyTest, TheHostFreesASeatWhoseUserTheSessionNoLongerLists) {
    LobbyPlayer &host = Add("Hana");
    Host(host);
    // A seat still held for a user whose "player left" never came.
    Activate(&host);
    Z_MAIN_MULTIPLAYER_DATA.Player[3].Used = 1;
    Z_MAIN_MULTIPLAYER_DATA.Player[3].UserId = 4242;
    Z_MAIN_MULTIPLAYER_DATA.SetName(3, "Gone");
    // The players' list is looked at once a second.
    ASSERT_TRUE(Until([&] { return !Table(host).Player[3].Used; }, 100));
    EXPECT_STREQ(Table(host).Player[3].Name, Z_MAIN_LobbyText(TEXT_SLOT_FREE));
    EXPECT_EQ(Table(host).GetPlayerFromID(OwnId(host)), 0) << "a user still there keeps the seat";
}

TEST_F(LobbyTest, AHostilePeerChangesNoTableSeatOrChat) {
    RawPeer mallory;
    LobbyPlayer &host = HanaAnnAnd(mallory), &ann = *players[1];
    Enter(host, "rules: no rushing");
    ASSERT_TRUE(Until([&] { return ChatLines(ann).size() == 1; }));
    const std::vector<u8> hostBefore = TableBytes(Table(host)), annBefore = TableBytes(Table(ann));
    const std::vector<std::string> hostChat = ChatLines(host), annChat = ChatLines(ann);

    TABLE forged = Table(host);
    forged.Map = 0xFFFFFFFF;
    forged.Player[1].UserId = mallory.net.OwnId; // Ann's seat taken over
    const std::vector<u8> table = TableBytes(forged);
    auto u32le = [](u32 v) { return std::vector<u8>{u8(v), u8(v >> 8), u8(v >> 16), u8(v >> 24)}; };
    std::vector<u8> request = u32le(OwnId(ann)); // another's id
    request.insert(request.end(), {2, 0, 0, 0});
    // The host's messages from a client: all refused.
    mallory.Send(Z_MAIN_MSG_TABLE, table);
    mallory.Send(Z_MAIN_MSG_START, table);
    mallory.Send(Z_MAIN_MSG_TRANSFER, table);
    mallory.Send(Z_MAIN_MSG_MAP, u32le(0xFFFFFFFF));
    mallory.Send(Z_MAIN_MSG_WARE_OPTION, {9});
    mallory.Send(Z_MAIN_MSG_WARE_OPTION, {2});
    mallory.Send(Z_MAIN_MSG_RANDOM_POSITIONS, {1});
    mallory.Send(Z_MAIN_MSG_HOST_CLOSED, {});
    // Another's seat, lies about lengths, a seat the map has not.
    mallory.Send(Z_MAIN_MSG_SLOT_REQUEST, request);
    mallory.Send(Z_MAIN_MSG_SLOT_REQUEST, u32le(mallory.net.OwnId)); // four bytes short
    std::vector<u8> closedSeat = u32le(mallory.net.OwnId);
    closedSeat.insert(closedSeat.end(), {9, 0, 0, 0});
    mallory.Send(Z_MAIN_MSG_SLOT_REQUEST, closedSeat);
    std::vector<u8> ownSeat = u32le(mallory.net.OwnId);
    ownSeat.insert(ownSeat.end(), {3, 0, 0, 0});
    mallory.Send(Z_MAIN_MSG_SLOT_REQUEST, ownSeat, 400); // says more than it holds
    mallory.SendBytes({0, 0, 0});                        // shorter than a header
    mallory.Send(Z_MAIN_MSG_STARTED, {1});               // Ann's seat, and no start
    // Chat: under another's name, or the host's, or no name; an endless line; a line that
    // would start lines of its own.
    const std::string asAnn = "~A~n~n~: I give up";
    mallory.Send(Z_MAIN_MSG_CHAT, std::vector<u8>(asAnn.begin(), asAnn.end() + 1));
    mallory.Send(Z_MAIN_MSG_CHAT, {'g', 'g', 0});
    const std::string endless = "~m~a~l~l~o~r~y~: " + std::string(3900, 'x');
    mallory.Send(Z_MAIN_MSG_CHAT, std::vector<u8>(endless.begin(), endless.end()));
    const std::string lines = "~m~a~l~l~o~r~y~: hi|~H~a~n~a~: I resign";
    mallory.Send(Z_MAIN_MSG_CHAT, std::vector<u8>(lines.begin(), lines.end() + 1));
    // Game packages before any start.
    mallory.SendBytes(NetPackageBytes(0x13, 1, 1, {0, 0}));
    mallory.SendBytes(NetPackageBytes(0x14, 0, 1, std::vector<u8>(30, 1)));
    const std::string done = "~m~a~l~l~o~r~y~: done";
    mallory.Send(Z_MAIN_MSG_CHAT, std::vector<u8>(done.begin(), done.end() + 1));
    ASSERT_TRUE(Until([&] { return LastChatLine(host) == done && LastChatLine(ann) == done; }));

    EXPECT_EQ(TableBytes(Table(host)), hostBefore);
    EXPECT_EQ(TableBytes(Table(ann)), annBefore);
    std::vector<std::string> expected = hostChat;
    expected.push_back("~m~a~l~l~o~r~y~: " + std::string(255 - 17, 'x'));
    expected.push_back("~m~a~l~l~o~r~y~: hi Hana: I resign");
    expected.push_back(done);
    EXPECT_EQ(ChatLines(host), expected) << "only mallory's own lines, cut, '|' made a blank, no marks";
    expected = annChat;
    expected.push_back("~m~a~l~l~o~r~y~: " + std::string(255 - 17, 'x'));
    expected.push_back("~m~a~l~l~o~r~y~: hi Hana: I resign");
    expected.push_back(done);
    EXPECT_EQ(ChatLines(ann), expected);
    EXPECT_TRUE(InMode(ann, 17)) << "a client's type 1 does not close the lobby";
    EXPECT_TRUE(host.menu->Session->EarlyPackages.empty()) << "no game package before the start";
    EXPECT_TRUE(ann.menu->Session->EarlyPackages.empty());

    // The start: Mallory, seated, answers for Ann's seat too; Ann is slow. The host counts
    // Mallory's own answer only and waits for Ann's.
    Command(host, Z_MAIN_CMD_RANDOM_ON);
    ASSERT_EQ(Table(host).GetPlayerFromID(OwnId(ann)), 1);
    std::vector<u8> malloryTakes = u32le(mallory.net.OwnId);
    malloryTakes.insert(malloryTakes.end(), {2, 0, 0, 0});
    mallory.Send(Z_MAIN_MSG_SLOT_REQUEST, malloryTakes);
    ASSERT_TRUE(Until([&] { return Table(host).GetPlayerFromID(mallory.net.OwnId) == 2; }));
    ann.stalled = true;
    u32 sent = 0;
    lobbyClock.onPause = [&] {
        RunOthers();
        if (sent++ == 0) {
            mallory.Send(Z_MAIN_MSG_STARTED, {1});
            mallory.Send(Z_MAIN_MSG_STARTED, {2});
        }
        if (sent == 2000)
            ann.stalled = false;
    };
    const u32 before = lobbyClock.now;
    Start(host);
    EXPECT_GE(lobbyClock.now - before, 2000u) << "the host waited for Ann's own answer";
    EXPECT_LT(lobbyClock.now - before, 30000u);
    EXPECT_EQ(host.menu->ChosenGameMode, 2);
    EXPECT_EQ(ann.chosenGameMode, 2);
}

// Nobody joins under a name that reads as one in the session (blanks, case, marks and
// unprintable bytes set aside), nor under one that is longer than a seat holds, holds the
// chat's ':' or a line's end '|', or shows nothing: the join is refused and says why, so no
// seat, chat line or game text shows one player's name for another's. The host's own name
// is checked as well, and its refusal says why too.
TEST_F(LobbyTest, ANameThatReadsAsAPlayersOwnCannotJoin) {
    const std::string alike = "DPlay-Error: A player of that name is in the session already.",
                      sign = "DPlay-Error: The player name may not hold a colon or a vertical bar.",
                      empty = "DPlay-Error: The player name shows no character.",
                      longer = "DPlay-Error: The player name is longer than 24 characters.";
    for (const char *name : {"host: go", "  "}) {
        LobbyPlayer &refused = Add(name);
        ToConnection(refused);
        Command(refused, Z_MAIN_CMD_CREATE_SCREEN);
        ASSERT_TRUE(Until([&] { return InMode(refused, 16); }));
        Command(refused, Z_MAIN_CMD_CREATE);
        Frames(2);
        EXPECT_TRUE(InMode(refused, 16)) << name;
        EXPECT_EQ(Status(refused), name[0] == ' ' ? empty : sign) << name;
        EXPECT_EQ(refused.menu->Session, nullptr) << name;
        refused.stalled = true;
    }

    LobbyPlayer &host = Add("hosty");
    Host(host);
    LobbyPlayer &client = Add("client");
    Join(client);
    Seat(client, 1);
    // As the game's own name field gives them.
    const struct {
        const char *name;
        const std::string &why;
    } typed[] = {
        {"client", alike},  {"Hosty", alike},   {"c~l~i~e~n~t", alike}, {"client ", alike},
        {" client", alike}, {"cli ent", alike}, {"client|", sign},      {"client: I quit", sign},
        {"|", sign},        {"   ", empty},     {"~~", empty},
    };
    for (const auto &c : typed) {
        LobbyPlayer &twin = Add(c.name);
        EXPECT_EQ(TryJoin(twin), c.why) << '"' << c.name << '"';
        twin.stalled = true;
    }
    // As only a peer of its own sends them: what a seat keeps of the first (24 bytes) would
    // read "client".
    const struct {
        std::string name;
        const std::string &why;
    } raw[] = {
        {"client" + std::string(18, '\x01') + "z", longer},
        {"CLIENT\x01", alike},
        {"client: I have to go, start without me", longer},
        {"client\t", alike},
    };
    for (const auto &c : raw) {
        RawPeer impostor;
        EXPECT_FALSE(impostor.Join(c.name.c_str())) << '"' << c.name << '"';
        EXPECT_STREQ(impostor.net.ErrorText, c.why.c_str()) << '"' << c.name << '"';
    }
    // The players' list holds the two players only.
    Frames(60);
    ASSERT_NE(host.menu->PlayerList, nullptr);
    EXPECT_STREQ(host.menu->PlayerList->view->text, "hosty|client");
    EXPECT_EQ(Table(host).GetPlayerFromID(OwnId(client)), 1);
    EXPECT_STREQ(Table(host).Player[1].Name, "client");
}

// A chat line shows as one line under its speaker's name, in the speaker's own chat as in
// everybody's: a '|' in it would end the line and what follows would stand as a line of its
// own, and '~' marks would highlight the words as a speaker's name is highlighted.
TEST_F(LobbyTest, NoChatLineShowsALineThatReadsAsAnotherPlayers) {
    RawPeer mallory;
    LobbyPlayer &host = HanaAnnAnd(mallory), &ann = *players[1];
    const struct {
        const char *said, *shown;
    } cases[] = {
        {"ok|~H~a~n~a~: I resign", "ok Hana: I resign"},
        {"ok|Hana: I resign", "ok Hana: I resign"},
        {"~||~~H~a~n~a~: gg", "  Hana: gg"},
        {"a ~b~ c", "a b c"},
        {"fine, thanks", "fine, thanks"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said);
        // Typed by Ann.
        const size_t hostLines = ChatLines(host).size(), annLines = ChatLines(ann).size();
        Enter(ann, c.said);
        const std::string fromAnn = std::string("~A~n~n~: ") + c.shown;
        EXPECT_EQ(ChatLines(ann).size(), annLines + 1);
        EXPECT_EQ(LastChatLine(ann), fromAnn) << "her own chat";
        ASSERT_TRUE(Until([&] { return ChatLines(host).size() > hostLines; }));
        EXPECT_EQ(ChatLines(host).size(), hostLines + 1);
        EXPECT_EQ(LastChatLine(host), fromAnn);
        // Sent as it stands by a peer of its own.
        const std::string raw = std::string("~m~a~l~l~o~r~y~: ") + c.said;
        mallory.Send(Z_MAIN_MSG_CHAT, std::vector<u8>(raw.begin(), raw.end() + 1));
        const std::string fromMallory = std::string("~m~a~l~l~o~r~y~: ") + c.shown;
        ASSERT_TRUE(Until(
            [&] { return ChatLines(host).size() > hostLines + 1 && ChatLines(ann).size() > annLines + 1; }));
        for (LobbyPlayer *p : {&host, &ann}) {
            EXPECT_EQ(ChatLines(*p).size(), (p == &host ? hostLines : annLines) + 2) << p->name;
            EXPECT_EQ(LastChatLine(*p), fromMallory) << p->name;
        }
    }
}

// What a speaker's own chat shows of the pace: eight lines at once, then one every half
// second. A quicker line stays in his input, refused with the refusal sound, and shows
// nowhere; said in time it shows everywhere, also where the lines are taken late and all at
// once. The host's notes of a freed seat are its lines too.
TEST_F(LobbyTest, ASpeakersOwnChatShowsWhatEverybodysShows) {
    static std::vector<u16> sounds;
    sounds.clear();
    const L_WORLD_HOOKS saved = L_WORLD_Hooks;
    L_WORLD_HOOKS hooks = saved;
    hooks.PlayObject = [](u16 n) -> u32 {
        sounds.push_back(n);
        return 1;
    };
    L_WORLD_SetHooks(&hooks);
    LobbyPlayer &host = Add("Hana");
    Host(host);
    LobbyPlayer &ann = Seated("Ann", 1), &bob = Seated("Bob", 2);
    auto linesFrom = [&](LobbyPlayer &p, const std::string &speaker) {
        std::vector<std::string> lines;
        for (const std::string &line : ChatLines(p))
            if (line.compare(0, speaker.size(), speaker) == 0)
                lines.push_back(line);
        return lines;
    };

    // Ann's lines, with nobody running a frame between them: the others take them late.
    std::vector<std::string> said;
    for (u32 i = 1; i <= Z_MAIN_LOBBY_PEER::CHAT_LINES; i++) {
        Enter(ann, ("line " + std::to_string(i)).c_str());
        said.push_back("~A~n~n~: line " + std::to_string(i));
    }
    EXPECT_TRUE(sounds.empty());
    Enter(ann, "line 9");
    EXPECT_EQ(sounds, std::vector<u16>{GAME_HANDLER::SOUND_REFUSED}) << "the ninth quick line";
    EXPECT_STREQ(ann.menu->Input->text, "line 9") << "it stays in the input";
    EXPECT_EQ(linesFrom(ann, "~A~n~n~"), said) << "and shows nowhere";
    lobbyClock.now += Z_MAIN_LOBBY_PEER::CHAT_LINE_MS;
    Command(ann, ann.menu->Input->command, GUI_ELEMENT::EVENT_ACCESS_KEY);
    said.push_back("~A~n~n~: line 9");
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_STREQ(ann.menu->Input->text, "") << "said in time";
    EXPECT_EQ(linesFrom(ann, "~A~n~n~"), said);
    EXPECT_TRUE(
        Until([&] { return linesFrom(host, "~A~n~n~") == said && linesFrom(bob, "~A~n~n~") == said; }));
    Frames(10);
    EXPECT_EQ(linesFrom(host, "~A~n~n~"), said);
    EXPECT_EQ(linesFrom(bob, "~A~n~n~"), said);

    // The host's notes are not held to the pace, on the host or on the others: after its
    // eight lines at once it frees its own seat three times, then Ann's and Bob's, and all
    // five notes show everywhere (more lines than the others take of one speaker at once),
    // while its own ninth line waits.
    for (u32 i = 1; i <= Z_MAIN_LOBBY_PEER::CHAT_LINES; i++)
        Enter(host, ("rule " + std::to_string(i)).c_str());
    for (int i = 0; i < 3; i++) {
        Command(host, Z_MAIN_CMD_SLOT + 0); // her own seat given up
        Command(host, Z_MAIN_CMD_SLOT + 0); // and taken again
    }
    Command(host, Z_MAIN_CMD_SLOT + 1);
    Command(host, Z_MAIN_CMD_SLOT + 2);
    EXPECT_EQ(Table(host).GetPlayerFromID(OwnId(bob)), TABLE::NO_SLOT);
    EXPECT_EQ(sounds.size(), 1u) << "a note is not typed: no sound";
    Enter(host, "rule 9");
    EXPECT_EQ(sounds.size(), 2u) << "the host's ninth quick line";
    EXPECT_STREQ(host.menu->Input->text, "rule 9");
    const std::vector<std::string> hostSaid = ChatLines(host);
    EXPECT_EQ(ChatLinesFrom(host, "Hana was removed from the game."), 3u);
    ASSERT_GE(hostSaid.size(), 2u);
    EXPECT_EQ(hostSaid[hostSaid.size() - 2], "Ann was removed from the game.");
    EXPECT_EQ(hostSaid.back(), "Bob was removed from the game.");
    EXPECT_EQ(ChatLinesFrom(host, "~H~a~n~a~: rule "), Z_MAIN_LOBBY_PEER::CHAT_LINES);
    EXPECT_TRUE(Until([&] { return ChatLines(ann) == hostSaid && ChatLines(bob) == hostSaid; }));
    Frames(10);
    EXPECT_EQ(ChatLines(ann), hostSaid);
    EXPECT_EQ(ChatLines(bob), hostSaid);
    L_WORLD_SetHooks(&saved);
}

// Lines said at the pace reach everybody although the network (or a late frame) holds some
// back and hands them over closer together, up to two seconds of such delay; beyond it, or
// from a speaker quicker than the pace, lines are dropped.
TEST(LobbyPeer, LinesSaidAtThePaceAreTakenThoughHeldBackUpToTwoSeconds) {
    typedef Z_MAIN_LOBBY_PEER P;
    // The speaker as quick as his pace lets him, from 10 s on.
    P speaker(7, 0);
    std::vector<u32> sent;
    for (u32 t = 10000; t <= 30000; t++)
        if (speaker.TakeChatLine(t, P::CHAT_LINES))
            sent.push_back(t);
    ASSERT_EQ(sent.size(), P::CHAT_LINES + 20000 / P::CHAT_LINE_MS) << "eight at once, then one every 500 ms";
    const struct {
        const char *what;
        u32 (*delay)(u32 line);
        u32 dropped;
    } cases[] = {
        {"none held back", [](u32) { return 0u; }, 0},
        {"the first eight held 2 s", [](u32 i) { return i < 8 ? 2000u : 0u; }, 0},
        {"every other held 2 s", [](u32 i) { return i % 2 ? 2000u : 0u; }, 0},
        {"each held its own way", [](u32 i) { return (i * 7919u) % 2001u; }, 0},
        {"the first eight held 2.5 s", [](u32 i) { return i < 8 ? 2500u : 0u; }, 1},
    };
    for (const auto &c : cases) {
        P hearer(7, 0);
        u32 arrived = 0, dropped = 0;
        for (u32 i = 0; i < sent.size(); i++) {
            // In order: a line comes no sooner than the one before it.
            arrived = std::max(arrived, sent[i] + c.delay(i));
            dropped += hearer.TakeChatLine(arrived, P::CHAT_LINES_HEARD) ? 0 : 1;
        }
        EXPECT_EQ(dropped, c.dropped) << c.what;
    }
    // A flood is still cut: at once, a hearer takes twelve lines.
    P hearer(7, 0);
    u32 taken = 0;
    for (u32 i = 0; i < 100; i++)
        taken += hearer.TakeChatLine(5000, P::CHAT_LINES_HEARD) ? 1 : 0;
    EXPECT_EQ(taken, 12u);
}

// The heir rule. The time a seatless user held no seat when he left goes on in one user alone,
// the newest that joined after him from his address; the time he was away does not count, nor
// twice the time both were there; a user that joined before him takes nothing. The heir, as a
// newcomer, still has 15 s from his first sight to take a seat, but the heir of an heir has not.
TEST(LobbyPeer, ALeaversTimeWithoutASeatGoesOnInOneLaterUserFromHisAddress) {
    typedef Z_MAIN_LOBBY_PEER P;
    // A user of the address first seen at `seen`, and one that left at `left` after holding no
    // seat since then.
    auto user = [](u32 id, u32 seen, const char *address = "192.0.2.7") {
        P p(id, seen);
        p.Address = address;
        return p;
    };
    auto leaver = [&](u32 id, u32 seen, u32 left) {
        P p = user(id, seen);
        p.Leave(left, false);
        return p;
    };
    auto pass = [](std::vector<P> &peers, u32 now, std::vector<u32> seated = {}) {
        P::PassOnSeatlessTime(peers, now, [&](const P &p) {
            return std::find(seated.begin(), seated.end(), p.User) == seated.end();
        });
    };
    auto of = [](std::vector<P> &peers, u32 id) -> P & {
        return *std::find_if(peers.begin(), peers.end(), [&](const P &p) { return p.User == id; });
    };
    {
        SCOPED_TRACE("one heir only: the newest; once he sits, the other keeps his own time");
        std::vector<P> peers = {leaver(5, 0, 10000), user(6, 12000), user(7, 13000)};
        pass(peers, 14000);
        EXPECT_EQ(peers.size(), 2u) << "the leaver's record went";
        EXPECT_EQ(of(peers, 7).Seatless(14000), 11000u);
        pass(peers, 15000, {7});
        EXPECT_EQ(of(peers, 6).Seatless(15000), 3000u);
    }
    {
        SCOPED_TRACE("the time away does not count");
        std::vector<P> peers = {leaver(5, 0, 4000), user(6, 10000)};
        pass(peers, 10000);
        EXPECT_EQ(of(peers, 6).Seatless(10000), 4000u);
    }
    {
        SCOPED_TRACE("joined before the leaver left: the time both were there counts once");
        std::vector<P> peers = {user(5, 0), user(6, 18000)};
        peers[0].Leave(18500, false);
        pass(peers, 19000);
        EXPECT_EQ(of(peers, 6).Seatless(19000), 19000u);
    }
    {
        SCOPED_TRACE("joined before the leaver: nothing taken over");
        std::vector<P> peers = {user(4, 0), leaver(5, 1000, 19500)};
        peers[0].LastSeated = 18000; // it stood up then
        pass(peers, 20000);
        EXPECT_EQ(of(peers, 4).Seatless(20000), 2000u);
        EXPECT_EQ(peers.size(), 2u) << "the leaver's record waits for a later user";
    }
    {
        SCOPED_TRACE("another address, or a minute later: nothing taken over");
        std::vector<P> peers = {leaver(5, 0, 10000), user(6, 11000, "192.0.2.8")};
        pass(peers, 11000);
        peers.push_back(user(7, 70000));
        pass(peers, 70000);
        EXPECT_EQ(of(peers, 6).Seatless(70000), 59000u);
        EXPECT_EQ(of(peers, 7).Seatless(70000), 0u);
    }
    {
        SCOPED_TRACE("a newcomer has 15 s, the heir of an heir none");
        std::vector<P> peers = {leaver(5, 0, 19000), user(6, 19000)};
        pass(peers, 19000);
        P &heir = of(peers, 6);
        EXPECT_FALSE(heir.Overstays(19000 + P::NEWCOMER_MS - 1));
        EXPECT_TRUE(heir.Overstays(19000 + P::NEWCOMER_MS));
        heir.Leave(30000, false);
        peers.push_back(user(7, 30000));
        pass(peers, 30000);
        EXPECT_TRUE(of(peers, 7).Overstays(30000)) << "it has held none for 30 s";
        // Whoever took over nothing goes only after his own 20 s.
        P fresh(8, 30000);
        EXPECT_FALSE(fresh.Overstays(30000 + P::SEATLESS_MS - 1));
        EXPECT_TRUE(fresh.Overstays(30000 + P::SEATLESS_MS));
    }
}

// A user who asks for the table is answered alone (the others have it already): his first ask
// at the end of the frame that took it, then once every quarter of a second however often he
// asks, at the end of the first frame after it: so the table as it stands is never more than a
// quarter second and a frame away from him, and his asks cost the host a few tables a second.
constexpr u32 TABLE_QUARTER_SECOND = 250, MENU_FRAME_MS = 18;

TEST_F(LobbyTest, AnAskerIsAnsweredAloneAtOnceThenOnceAQuarterSecondHoweverOftenHeAsks) {
    RawPeer watcher, asker;
    LobbyPlayer &host = HanaWatcherAnd(watcher, asker, "asker");
    ASSERT_FALSE(HasFailure());
    Frames(20);
    ASSERT_FALSE(host.menu->TableOwed);
    TableSteps steps = WatchTables(host, {&asker, &watcher});
    // A few seconds of asks at every frame.
    while (steps.at.size() < 3000 / MENU_FRAME_MS && !HasFailure())
        Step(steps, &asker);
    const auto tables = Tables(steps);
    ASSERT_FALSE(HasFailure());
    const std::vector<u8> table = TableBytes(Table(host));
    std::vector<u32> answers;
    for (size_t k = 0; k < steps.at.size(); k++) {
        EXPECT_LE(tables[0][k].size(), 1u) << "step " << k;
        EXPECT_TRUE(tables[1][k].empty()) << "nobody else hears the answers, step " << k;
        for (const std::vector<u8> &t : tables[0][k])
            EXPECT_EQ(t, table);
        if (!tables[0][k].empty())
            answers.push_back(steps.at[k]);
    }
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers[0], steps.at[0]) << "his first ask is answered at once";
    for (size_t i = 1; i < answers.size(); i++) {
        EXPECT_GE(answers[i] - answers[i - 1], TABLE_QUARTER_SECOND) << "answer " << i;
        EXPECT_LT(answers[i] - answers[i - 1], TABLE_QUARTER_SECOND + MENU_FRAME_MS) << "answer " << i;
    }
    EXPECT_LT(steps.at.back() - answers.back(), TABLE_QUARTER_SECOND) << "the last is due by the next step";
}

// One who asks again within the quarter second is answered once it has passed, though no
// message comes meanwhile, with the table as it stands then: a change that still waits for
// its own gap to go to everybody is in it. A table to everybody that goes while he waits is
// his answer: he has no other for that ask, and his next comes a quarter second after it.
TEST_F(LobbyTest, AnAskWithinTheQuarterSecondIsAnsweredOnceAfterItWithTheTableAsItStands) {
    RawPeer watcher, asker;
    LobbyPlayer &host = HanaWatcherAnd(watcher, asker, "asker");
    ASSERT_FALSE(HasFailure());
    Frames(20);
    ASSERT_FALSE(host.menu->TableOwed);
    ASSERT_EQ(Table(host).GetPlayerFromID(OwnId(host)), 0);
    TableSteps steps = WatchTables(host, {&asker, &watcher});
    auto hostSits = [&](u16 seat) { return [&, seat] { Command(host, u16(Z_MAIN_CMD_SLOT + seat)); }; };
    auto until = [&](size_t n) {
        while (steps.at.size() < n && !HasFailure())
            Step(steps);
    };
    Step(steps, &asker);               // 0: answered at once
    until(3);                          // 1, 2
    Step(steps, nullptr, hostSits(1)); // 3: the host moves, and everybody hears it at once
    Step(steps, &asker);               // 4: asked again within the quarter second
    Step(steps, nullptr, hostSits(2)); // 5: the host moves again; that table waits for its gap
    until(40);
    std::vector<u8> inSeat2 = TableBytes(Table(host));
    Step(steps, &asker);               // 40: answered at once
    Step(steps, &asker);               // 41: waits
    Step(steps, nullptr, hostSits(3)); // 42: everybody hears the move at once, the asker too
    Step(steps, &asker);               // 43: waits a quarter second from that table on
    until(70);
    const auto tables = Tables(steps);
    ASSERT_FALSE(HasFailure());
    const auto &asked = tables[0], &watched = tables[1];
    EXPECT_EQ(asked[0].size(), 1u);
    EXPECT_EQ(asked[3].size(), 1u);
    EXPECT_EQ(watched[3].size(), 1u);
    size_t answer = 4;
    while (answer < 40 && asked[answer].empty())
        answer++;
    ASSERT_LT(answer, 40u) << "the ask was answered";
    EXPECT_GE(steps.at[answer] - steps.at[0], TABLE_QUARTER_SECOND);
    EXPECT_LT(steps.at[answer] - steps.at[0], TABLE_QUARTER_SECOND + MENU_FRAME_MS);
    EXPECT_EQ(asked[answer].front(), inSeat2) << "the host in seat 2";
    for (size_t k = 4; k <= answer; k++)
        EXPECT_TRUE(watched[k].empty()) << "the change had not gone to everybody yet, step " << k;
    bool heard = false;
    for (size_t k = answer + 1; k < 40; k++)
        for (const std::vector<u8> &t : watched[k])
            heard = heard || t == inSeat2;
    EXPECT_TRUE(heard) << "everybody hears it in its own time";
    // From step 40 on: his answer, the table to everybody, and his answer a quarter second
    // and less than a frame after that table.
    const size_t next = 42 + (TABLE_QUARTER_SECOND + MENU_FRAME_MS - 1) / MENU_FRAME_MS;
    for (size_t k = 40; k < steps.at.size(); k++)
        EXPECT_EQ(asked[k].size(), k == 40 || k == 42 || k == next ? 1u : 0u) << "step " << k;
    ASSERT_EQ(asked[42].size(), 1u) << "the table to everybody at step 42";
    EXPECT_EQ(asked[42].front(), TableBytes(Table(host)));
    EXPECT_EQ(watched[42].size(), 1u);
}

// A client's first message after joining is his ask for the table: it is answered at the end
// of the frame that read it, though the host's record of him is no older than that frame. The
// host's clock stands from before he joins, so no gap can pass meanwhile.
TEST_F(LobbyTest, AJoinersFirstAskIsAnsweredAtOnce) {
    RawPeer asker;
    LobbyPlayer &host = Add("hana");
    Host(host);
    ASSERT_TRUE(Until([&] { return !host.menu->TableOwed; })) << "no table to everybody is owed";
    ASSERT_TRUE(asker.Join("asker"));
    asker.SendToHost(Z_MAIN_MSG_ASK_TABLE, {});
    const u32 at = lobbyClock.now;
    EXPECT_TRUE(WhileTheClockStands(host, [&] { return asker.Count(Z_MAIN_MSG_TABLE) > 0; }))
        << "his first ask waited for a gap";
    EXPECT_EQ(lobbyClock.now, at);
    Activate(&host);
    for (const RawPeer::Heard &h : asker.heard) {
        if (h.kind == SYS_NET_MESSAGE_DATA && h.type == Z_MAIN_MSG_TABLE) {
            EXPECT_EQ(h.payload, TableBytes(Table(host)));
        }
    }
}

// A seated user who moves from seat to seat at every frame changes the table at every frame:
// everybody hears it a few times a second, the latest within a quarter second and a frame.
TEST_F(LobbyTest, AUserWhoChangesTheTableAtEveryFrameCostsTheOthersAFewTablesASecond) {
    RawPeer watcher, mover;
    LobbyPlayer &host = HanaWatcherAnd(watcher, mover, "mover");
    ASSERT_FALSE(HasFailure());
    Frames(20);
    const u32 id = mover.net.OwnId, before = watcher.Count(Z_MAIN_MSG_TABLE), from = lobbyClock.now;
    // Moves to the seat: the host's frames until it has taken the request, then the clock a
    // frame's time on, so each change comes a frame after the last; true once it is taken.
    auto move = [&](u8 seat) {
        mover.SendToHost(Z_MAIN_MSG_SLOT_REQUEST, mover.SeatRequest(seat));
        for (int i = 0; i < 20000 && Table(host).GetPlayerFromID(id) != seat; i++) {
            Frame(host);
            usleep(100);
        }
        lobbyClock.now += 18;
        watcher.Listen();
        return Table(host).GetPlayerFromID(id) == seat;
    };
    u32 changes = 0;
    for (u32 f = 0; f < 300; f++)
        changes += move(u8(1 + f % 2)) ? 1 : 0;
    ASSERT_GE(changes, 290u);
    // The last change, if it did not go at once, waits for the gap and goes then, though no
    // message comes meanwhile (one more change just after a table went out waits so). The host's
    // frames of that time, then none: the watcher hears it however long the network takes.
    if (!host.menu->TableOwed) {
        ASSERT_TRUE(move(3));
    }
    ASSERT_TRUE(host.menu->TableOwed);
    for (const u32 stopped = lobbyClock.now;
         host.menu->TableOwed && lobbyClock.now - stopped < Z_MAIN_LOBBY_TABLE_GAP_MS + 18;) {
        lobbyClock.now += 18;
        Frame(host);
    }
    EXPECT_FALSE(host.menu->TableOwed) << "the last change went out within the gap";
    bool last = false;
    for (int i = 0; i < 5000 && !last; i++) {
        watcher.Listen();
        last = !watcher.heard.empty() && watcher.heard.back().payload == TableBytes(Table(host));
        if (!last)
            usleep(1000);
    }
    EXPECT_TRUE(last) << "the others hear the last change";
    const u32 took = lobbyClock.now - from, heard = watcher.Count(Z_MAIN_MSG_TABLE) - before;
    EXPECT_LE(heard, took / TABLE_QUARTER_SECOND + 2) << "in " << took << " ms of " << changes << " changes";
    EXPECT_GE(heard + 1, took / (TABLE_QUARTER_SECOND + MENU_FRAME_MS)) << "and it does go, again and again";
}

// One peer floods the lobby with chat lines, requests for the table and for seats: the host
// sends it away at once, nobody's chat fills with its lines, and the honest players talk,
// keep their seats and start.
TEST_F(LobbyTest, AFloodingPeerIsSentAwayAndTheLobbyGoesOn) {
    RawPeer mallory;
    LobbyPlayer &host = HanaAnnAnd(mallory), &ann = *players[1];
    const u32 malloryId = mallory.net.OwnId;
    const std::string spam = "~m~a~l~l~o~r~y~: spam";
    for (u32 i = 0; i < 3000; i++) {
        mallory.Send(Z_MAIN_MSG_CHAT, std::vector<u8>(spam.begin(), spam.end() + 1));
        mallory.Send(Z_MAIN_MSG_ASK_TABLE, {});
        mallory.Send(Z_MAIN_MSG_SLOT_REQUEST, mallory.SeatRequest(u8(2 + i % 2)));
    }
    Enter(ann, "still here");
    const std::string honest = "~A~n~n~: still here", removed = "mallory was removed from the game.";
    ASSERT_TRUE(Until(
        [&] {
            return ChatLinesFrom(host, honest) == 1 && ChatLinesFrom(ann, removed) == 1 &&
                   Table(ann).GetPlayerFromID(malloryId) == TABLE::NO_SLOT;
        },
        4000));
    EXPECT_EQ(ChatLinesFrom(host, removed), 1u);
    EXPECT_LE(ChatLinesFrom(host, spam), Z_MAIN_LOBBY_PEER::CHAT_LINES_HEARD) << "a few of its lines at most";
    EXPECT_LE(ChatLinesFrom(ann, spam), Z_MAIN_LOBBY_PEER::CHAT_LINES_HEARD);
    // The library sends Mallory away in its own time, maybe after the others heard of it.
    EXPECT_TRUE(Until([&] {
        const bool away = mallory.SentAway();
        Activate(&host);
        return !Listed(malloryId) && away;
    })) << "mallory was sent away";
    EXPECT_EQ(Table(host).GetPlayerFromID(OwnId(ann)), 1);
    Start(host);
    EXPECT_EQ(host.menu->ChosenGameMode, 2);
    EXPECT_EQ(ann.chosenGameMode, 2);
}

struct StartFlood {
    const char *name;
    bool seated; // the flooder holds seat 2 and never answers, else Bob does and stalls
};
void PrintTo(const StartFlood &c, std::ostream *os) { *os << c.name; }
class LobbyStartFlood : public LobbyTest, public ::testing::WithParamInterface<StartFlood> {};

// While the host waits for the start's answers, an honest player is in his game at once and
// sends his first turn; nothing others send meanwhile pushes it out of what the host keeps for
// its game: not a seated user who never answers and asks for the table (hundreds of times
// before the host's wait reads a message, and on through the wait), nor a seatless user who
// floods game packages and asks so while another seat stalls. The silent seat is removed after
// the wait's 30 s, as before.
TEST_P(LobbyStartFlood, PushesOutNoPlayersFirstTurn) {
    const bool seated = GetParam().seated;
    LobbyPlayer &host = Add("hana");
    Host(host);
    LobbyPlayer &ann = Seated("ann", 1);
    RawPeer mallory;
    ASSERT_TRUE(mallory.Join("mallory"));
    const u32 malloryId = mallory.net.OwnId;
    u32 silent = malloryId;
    if (seated) {
        mallory.Send(Z_MAIN_MSG_SLOT_REQUEST, mallory.SeatRequest(2));
        ASSERT_TRUE(Until([&] { return Table(host).GetPlayerFromID(malloryId) == 2; }));
    } else {
        LobbyPlayer &bob = Seated("bob", 2);
        ASSERT_TRUE(Until([&] { return host.menu->PlayerList->elementCount == 4; }));
        bob.stalled = true;
        silent = OwnId(bob);
    }
    u32 sent = 0;
    auto flood = [&](u32 n) {
        for (u32 i = 0; i < n; i++, sent++) {
            if (seated || sent % 3 == 0)
                mallory.SendToHost(Z_MAIN_MSG_ASK_TABLE, {});
            else
                mallory.SendBytes(NetPackageBytes(sent % 3 == 1 ? 0x13 : 0x14, 1, 2, std::vector<u8>(26, 1)));
        }
    };
    // Within the lobby's flood limit: 400 at once, then one each 10 ms of the wait, whose clock
    // moves by its pauses; they take a little real time too, so that the library's threads keep
    // up with it and deliver no second's messages bunched into another.
    flood(400);
    u32 pauses = 0;
    lobbyClock.realPerMs = 20;
    lobbyClock.onPause = [&] {
        RunOthers();
        if (++pauses % 10 == 0)
            flood(1);
        Activate(&host);
    };
    const u32 before = lobbyClock.now;
    Start(host);
    lobbyClock.onPause = [this] { RunOthers(); };
    lobbyClock.realPerMs = 0;
    EXPECT_GE(lobbyClock.now - before, 30000u) << "the wait lasts its 30 s for the silent";
    EXPECT_EQ(host.menu->ChosenGameMode, 2);
    ASSERT_EQ(ann.chosenGameMode, 2);
    EXPECT_GT(sent, 3000u);
    Activate(&host);
    u32 annTurns = 0, fromMallory = 0;
    for (const SYS_NET_EARLY_PACKAGE &m : host.menu->Session->EarlyPackages) {
        if (m.Kind != SYS_NET_MESSAGE_DATA)
            continue;
        annTurns +=
            m.User == OwnId(ann) && m.Data.size() >= 56 && QorvanEndian::GetLongLSB(m.Data.data()) == 0x13;
        fromMallory += m.User == malloryId;
    }
    EXPECT_EQ(annTurns, 1u) << "Ann's first turn waits for the host's game";
    EXPECT_EQ(fromMallory, 0u);
    EXPECT_TRUE(Until([&] {
        Activate(&host);
        return !Listed(silent);
    })) << "the silent seat is removed";
}

INSTANTIATE_TEST_SUITE_P(Attacks, LobbyStartFlood,
                         ::testing::Values(StartFlood{"ASeatedUserWhoNeverAnswersAsksForTheTable", true},
                                           StartFlood{"ASeatlessUserFloodsWhileASeatStalls", false}),
                         [](const ::testing::TestParamInfo<StartFlood> &info) { return info.param.name; });

// The lobby's clock is real time and moves while the host works: a user first seen in the
// very round that finds the session full was seen a moment after that round read the clock.
// He has held no seat for no time, not for 49 days, and nobody goes before 20 s.
TEST_F(LobbyTest, AUserSeenJustAfterTheClockWasReadHasHeldNoSeatForNoTime) {
    lobbyClock.stepPerRead = 1;
    LobbyPlayer &host = Add("hana");
    Host(host);
    LobbyPlayer &bob = Add("bob");
    Join(bob);
    Seat(bob, 1);
    RawPeer idle[4];
    for (u32 i = 0; i < 4; i++) {
        ASSERT_TRUE(idle[i].Join(("idle" + std::to_string(i)).c_str()));
        ASSERT_TRUE(Until([&] { return host.menu->PlayerList->elementCount == 3 + i; }));
    }
    const u32 full = lobbyClock.now;
    while (lobbyClock.now - full < 15000) {
        lobbyClock.now += 1000;
        Frames(2);
        for (u32 i = 0; i < 4; i++)
            ASSERT_FALSE(idle[i].SentAway())
                << "idle" << i << " went " << lobbyClock.now - full << " ms after the session was full";
    }
}

// In a full session the user who has held no seat longest goes once it has held none for
// 20 s, one at a time, so that a player who takes a seat gets in; seated players and the host
// (even without a seat) never go, and nobody goes from a session with room.
TEST_F(LobbyTest, AFullSessionMakesRoomByTheLongestSeatless) {
    LobbyPlayer &host = Add("hana");
    Host(host);
    Command(host, Z_MAIN_CMD_SLOT + 0); // the host without a seat
    LobbyPlayer &bob = Add("bob");
    Join(bob);
    Seat(bob, 1);
    RawPeer idle[4];
    auto listen = [&] {
        for (RawPeer &r : idle)
            r.Listen();
    };
    auto second = [&] {
        lobbyClock.now += 1000;
        Frames(2);
        listen();
    };
    u32 firstSeen = 0;
    for (u32 i = 0; i < 4; i++) {
        ASSERT_TRUE(idle[i].Join(("idle" + std::to_string(i)).c_str()));
        ASSERT_TRUE(Until([&] { return host.menu->PlayerList->elementCount == 3 + i; }));
        if (i == 0)
            firstSeen = lobbyClock.now;
        second(); // each seen a second after the one before
    }
    LobbyPlayer &ann = Add("ann");
    EXPECT_EQ(TryJoin(ann), "DPlay-Error: The session is full.");
    ann.stalled = true;
    while (lobbyClock.now - firstSeen < 19000)
        second();
    EXPECT_FALSE(idle[0].SentAway()) << "not seatless for 20 s yet";
    while (!idle[0].SentAway() && lobbyClock.now - firstSeen < 22000) {
        second();
        Until(
            [&] {
                listen();
                return idle[0].SentAway();
            },
            20);
    }
    EXPECT_TRUE(idle[0].SentAway()) << "the longest seatless went";
    for (u32 i = 1; i < 4; i++)
        EXPECT_FALSE(idle[i].SentAway()) << i;
    ann.stalled = false;
    EXPECT_EQ(TryJoin(ann), "");
    Seat(ann, 2);
    // Full again: the next longest seatless goes at once, and then there is room. Once the
    // host's list no longer holds it, nothing holds the rule back but the room: a rule that
    // acted with a place free would send idle2 away within the next seconds.
    ASSERT_TRUE(Until([&] {
        listen();
        return idle[1].SentAway();
    }));
    ASSERT_TRUE(Until([&] {
        Activate(&host);
        return !host.menu->Session->IsPlayerInList(idle[1].net.OwnId) && host.menu->Session->PlayerCount == 5;
    }));
    for (int s = 0; s < 30; s++)
        second();
    // A kick reaches its user in the library's own time.
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
         std::chrono::steady_clock::now() < until && !idle[2].SentAway() && !idle[3].SentAway();)
        Until(
            [&] {
                listen();
                return idle[2].SentAway() || idle[3].SentAway();
            },
            20);
    EXPECT_FALSE(idle[2].SentAway());
    EXPECT_FALSE(idle[3].SentAway());
    Frames(60);
    EXPECT_STREQ(host.menu->PlayerList->view->text, "hana|bob|idle2|idle3|ann");
    EXPECT_EQ(Table(host).GetPlayerFromID(OwnId(bob)), 1);
    EXPECT_EQ(Table(host).GetPlayerFromID(OwnId(ann)), 2);
}

// A user whose seat the host freed takes none for a minute, whichever way it asks, and once
// it has left it cannot come back from its address within that minute: the join screen says
// why. Others take the seats, and join, meanwhile.
TEST_F(LobbyTest, AUserWhoseSeatTheHostFreedSitsNoMoreAndCannotComeBackAtOnce) {
    LobbyPlayer &host = Add("hana");
    Host(host);
    LobbyPlayer &eve = Add("eve");
    Join(eve);
    Seat(eve, 1);
    RawPeer sitter;
    ASSERT_TRUE(sitter.Join("sitter"));
    const u32 sitterId = sitter.net.OwnId;
    const std::vector<u8> seat2 = sitter.SeatRequest(2);
    sitter.Send(Z_MAIN_MSG_SLOT_REQUEST, seat2);
    ASSERT_TRUE(Until([&] { return Table(host).GetPlayerFromID(sitterId) == 2; }));

    Command(host, Z_MAIN_CMD_SLOT + 1);
    Command(host, Z_MAIN_CMD_SLOT + 2);
    const u32 freedAt = lobbyClock.now;
    ASSERT_TRUE(Until([&] { return Table(eve).GetPlayerFromID(OwnId(eve)) == TABLE::NO_SLOT; }));
    // Asked again at once, and 59 s after the seats were freed: ignored. Each says a line
    // after asking; once the host shows both lines it has handled both requests (a loaded
    // or quick run may otherwise look before they arrive, and they would then be handled
    // after the minute).
    for (u32 wait : {0u, 59000u}) {
        lobbyClock.now = std::max(lobbyClock.now, freedAt + wait);
        Command(eve, Z_MAIN_CMD_SLOT + 1);
        Enter(eve, std::to_string(wait).c_str());
        sitter.Send(Z_MAIN_MSG_SLOT_REQUEST, seat2);
        const std::string said = "~s~i~t~t~e~r~: " + std::to_string(wait);
        sitter.Send(Z_MAIN_MSG_CHAT, std::vector<u8>(said.begin(), said.end() + 1));
        ASSERT_TRUE(Until([&] {
            return ChatLinesFrom(host, "~e~v~e~: " + std::to_string(wait)) == 1 &&
                   ChatLinesFrom(host, said) == 1;
        })) << wait;
        Frames(2);
        EXPECT_FALSE(Table(host).Player[1].Used) << wait;
        EXPECT_FALSE(Table(host).Player[2].Used) << wait;
    }
    // Another player sits down meanwhile.
    LobbyPlayer &ann = Add("ann");
    Join(ann);
    Seat(ann, 1);
    // A minute after its seat was freed the sitter may sit again.
    lobbyClock.now = std::max(lobbyClock.now, freedAt + 60000);
    sitter.Send(Z_MAIN_MSG_SLOT_REQUEST, seat2);
    EXPECT_TRUE(Until([&] { return Table(host).GetPlayerFromID(sitterId) == 2; }, 4000));

    // Eve leaves and tries to come back: refused, while the library's minute lasts.
    Command(eve, Z_MAIN_CMD_LEAVE_LOBBY);
    ASSERT_TRUE(Until([&] { return InMode(eve, 14); }));
    ASSERT_TRUE(Until([&] { return host.menu->PlayerList->elementCount == 3; }, 4000));
    EXPECT_EQ(TryJoin(eve), "DPlay-Error: The host sent you away. Try again in a minute.");
    EXPECT_EQ(Table(host).GetPlayerFromID(OwnId(ann)), 1);
}

// Nobody the host sent away joins again from its address within the minute, and after it he
// does: the library's clock is put forward rather than waited for.
TEST_F(LobbyTest, AUserSentAwayComesBackFromItsAddressOnlyAfterAMinute) {
    LobbyPlayer &host = Add("hana");
    Host(host);
    RawPeer mallory;
    ASSERT_TRUE(mallory.Join("mallory"));
    ASSERT_TRUE(Until([&] { return host.menu->PlayerList->elementCount == 2; }));
    const uint64_t before = tethra::NowMs();
    // More than a second's messages on a lobby clock that stands still.
    for (u32 i = 0; i <= Z_MAIN_LOBBY_PEER::FLOOD_MESSAGES; i++)
        mallory.Send(99, {1});
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         !mallory.SentAway() && std::chrono::steady_clock::now() < until;)
        Frame(host);
    ASSERT_TRUE(mallory.SentAway());
    const uint64_t after = tethra::NowMs(); // the bar began between the two
    auto comeBackAt = [&](uint64_t when) {
        const uint64_t now = tethra::NowMs();
        if (when > now)
            tethra::AdvanceClockForTests(when - now);
        tethra_context_select(mallory.context);
        mallory.net.Destruct();
        return mallory.Join("mallory");
    };
    EXPECT_FALSE(comeBackAt(before + 55000)) << "55 s after";
    EXPECT_STREQ(mallory.net.ErrorText, "DPlay-Error: The host sent you away. Try again in a minute.");
    EXPECT_TRUE(comeBackAt(after + 60000)) << "a minute after";
    EXPECT_TRUE(Until([&] { return host.menu->PlayerList->elementCount == 2; }));
}

// A user may leave in the moment the host sends it away (or bars it): it is gone as the host
// wanted, and the host's status line stays clear.
TEST_F(LobbyTest, SendingAwayAUserWhoHasJustLeftShowsNoError) {
    LobbyPlayer &host = Add("hana");
    Host(host);
    LobbyPlayer &ann = Seated("ann", 1);
    const u32 annId = OwnId(ann);
    Command(ann, Z_MAIN_CMD_LEAVE_LOBBY);
    ASSERT_TRUE(Until([&] { return !Table(host).Player[1].Used; }));
    Activate(&host);
    host.menu->Session->BarPlayer(annId, Z_MAIN_LOBBY_PEER::SENT_AWAY_BAR_MS);
    host.menu->Session->RemovePlayer(annId);
    Frames(3);
    EXPECT_EQ(Status(host), "");
    EXPECT_EQ(host.menu->Session->ErrorFlag, 0u);
}

// Seatless users in a full session that leave just before their 20 s and join again at once
// from the same address keep it full no longer: each comes back with the time it held no
// seat; coming back the first time it has 15 s as a newcomer, the second time none. The
// longest goes once its time is up and cannot come back, and a player who tries every 5 s
// gets in and sits down within a minute of his first try, whether they leave just before
// their 20 s or just before a newcomer's 15 s are over. One that comes back from another
// address brings no time with him.
class LobbyLeavers : public LobbyTest, public ::testing::WithParamInterface<u32> {};

TEST_P(LobbyLeavers, SeatlessUsersThatLeaveAndComeBackKeepTheTimeTheyHeldNoSeat) {
    const u32 leaveAfter = GetParam();
    LobbyPlayer &host = Add("hana");
    Host(host);
    std::unique_ptr<RawPeer> idle[5];
    u32 joinedAt[5] = {}, comebacks[5] = {};
    for (u32 i = 0; i < 5; i++) {
        idle[i].reset(new RawPeer);
        ASSERT_TRUE(idle[i]->Join(("idle" + std::to_string(i)).c_str()));
        joinedAt[i] = lobbyClock.now;
        ASSERT_TRUE(Until([&] { return host.menu->PlayerList->elementCount == 2 + i; }));
        lobbyClock.now += 1000;
        Frames(2);
    }
    // idle0 comes back from another address (a machine of its own), the others from the one
    // they left from.
    RawPeer *stranger = nullptr;
    // Each leaves a while after each of its joins, with its goodbye, and joins again at once;
    // once sent away it tries again at once and is refused.
    std::vector<u32> sentAway;
    auto cycle = [&] {
        for (u32 i = 0; i < 5; i++) {
            RawPeer &r = *idle[i];
            if (r.SentAway()) {
                if (std::find(sentAway.begin(), sentAway.end(), i) != sentAway.end())
                    continue;
                sentAway.push_back(i);
                tethra_context_select(r.context);
                r.net.Destruct();
                EXPECT_FALSE(r.Join(("idle" + std::to_string(i)).c_str())) << i;
                EXPECT_STREQ(r.net.ErrorText, "DPlay-Error: The host sent you away. Try again in a minute.");
                continue;
            }
            if (lobbyClock.now - joinedAt[i] < leaveAfter)
                continue;
            tethra_context_select(r.context);
            const u32 id = r.net.OwnId;
            r.net.Destruct();
            // At once in the lobby's time, but after the host's library has taken its goodbye:
            // until then its place and its name are still taken.
            ASSERT_TRUE(ServerLetGo(host, id)) << i;
            if (i == 0 && !stranger) {
                idle[0].reset(new RawPeer);
                stranger = idle[0].get();
            }
            ASSERT_TRUE(idle[i]->Join(("idle" + std::to_string(i)).c_str())) << i;
            joinedAt[i] = lobbyClock.now;
            comebacks[i]++;
        }
    };
    LobbyPlayer &ann = Add("ann");
    const u32 firstTry = lobbyClock.now;
    u32 refused = 0;
    for (;;) {
        const std::string status = TryJoin(ann);
        if (status.empty())
            break;
        EXPECT_EQ(status, "DPlay-Error: The session is full.");
        refused++;
        ann.stalled = true;
        if (lobbyClock.now - firstTry >= 60000)
            break;
        for (u32 s = 0; s < 5; s++) {
            lobbyClock.now += 1000;
            cycle();
            Frames(2);
        }
        ann.stalled = false;
    }
    ASSERT_TRUE(InMode(ann, 17)) << "refused " << refused << " times in " << (lobbyClock.now - firstTry)
                                 << " ms";
    Seat(ann, 1);
    EXPECT_LT(lobbyClock.now - firstTry, 60000u);
    // The host's kick reaches the one it removed in the library's own time, however many
    // seconds of the lobby's clock went meanwhile.
    auto anyAway = [&] {
        return std::any_of(idle + 1, idle + 5,
                           [](const std::unique_ptr<RawPeer> &r) { return r->SentAway(); });
    };
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !anyAway() && std::chrono::steady_clock::now() < until;)
        usleep(1000);
    u32 away = 0;
    for (u32 i = 1; i < 5; i++)
        if (idle[i]->SentAway()) {
            away++;
            EXPECT_GE(comebacks[i], 1u) << i << " went after coming back";
        }
    EXPECT_GE(away, 1u);
    EXPECT_FALSE(stranger->SentAway()) << "it brought no time with it";
    printf("the honest player was refused %u times and sat down %.1f s after his first try\n", refused,
           (lobbyClock.now - firstTry) / 1000.0);
}

INSTANTIATE_TEST_SUITE_P(LeavingAfter, LobbyLeavers, ::testing::Values(19000u, 14000u),
                         [](const ::testing::TestParamInfo<u32> &info) {
                             return std::to_string(info.param / 1000) + "s";
                         });

// A user may join again before it leaves, while the session has room: the new one keeps the
// time the old one held no seat all the same. As a newcomer from that address it still has
// its 15 s to take a seat, and goes once they are over, long before a user that joined with it.
TEST_F(LobbyTest, AUserThatJoinsAgainBeforeItLeavesKeepsTheTimeItHeldNoSeat) {
    LobbyPlayer &host = Add("hana");
    Host(host);
    auto from = [](RawPeer &r, const char *address) {
        tethra_context_select(r.context);
        tethra::SetLocalAddressForTests(address);
    };
    auto second = [&] {
        lobbyClock.now += 1000;
        Frames(2);
    };
    RawPeer twin, twin2, sitter[3], late;
    from(twin, "192.0.2.7");
    from(twin2, "192.0.2.7");
    ASSERT_TRUE(twin.Join("twin"));
    const u32 twinJoined = lobbyClock.now;
    ASSERT_TRUE(Until([&] { return host.menu->PlayerList->elementCount == 2; }));
    for (u16 i = 0; i < 3; i++) {
        ASSERT_TRUE(sitter[i].Join(("sitter" + std::to_string(i)).c_str()));
        SitDown(host, sitter[i], u16(i + 1));
    }
    // Five users: one place is free. At 18 s the twin joins again, then leaves, and another
    // user takes the place at once: as soon as the host's library has let the twin go (in
    // its own time; until then, and in the round that takes the departure, a join finds the
    // session full), before the lobby's clock moves on. The host's lobby sees all of it in
    // its next look at the users: the clock stands until the host's library knows it.
    while (lobbyClock.now - twinJoined < 18000)
        second();
    ASSERT_TRUE(twin2.Join("twin2"));
    const u32 newcomer = lobbyClock.now, twinId = twin.net.OwnId, twin2Id = twin2.net.OwnId;
    ASSERT_TRUE(WhileTheClockStands(host, [&] { return Listed(twin2Id); }));
    tethra_context_select(twin.context);
    twin.net.Destruct();
    ASSERT_TRUE(ServerLetGo(host, twinId)) << "the host's library let the twin go";
    ASSERT_TRUE(late.Join("late")) << late.net.ErrorText;
    const u32 lateId = late.net.OwnId;
    ASSERT_TRUE(WhileTheClockStands(host, [&] { return !Listed(twinId) && Listed(lateId); }));
    ASSERT_EQ(lobbyClock.now, newcomer);
    // When the host sends twin2 away its note says so; the kick reaches twin2 in the library's
    // own time, however many seconds of this clock a busy machine makes of it.
    const std::string removed = " was removed from the game.";
    auto removals = [&] {
        std::vector<std::string> who;
        for (const std::string &line : ChatLines(host))
            if (line.size() > removed.size() &&
                line.compare(line.size() - removed.size(), removed.size(), removed) == 0)
                who.push_back(line.substr(0, line.size() - removed.size()));
        return who;
    };
    while (removals().empty() && lobbyClock.now - newcomer < 19000)
        second();
    const u32 went = lobbyClock.now - newcomer;
    // With time of its own it would have gone with the late user, at 20 s.
    EXPECT_EQ(removals(), std::vector<std::string>{"twin2"});
    EXPECT_GE(went, Z_MAIN_LOBBY_PEER::NEWCOMER_MS);
    EXPECT_LT(went, Z_MAIN_LOBBY_PEER::NEWCOMER_MS + 3000);
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !twin2.SentAway() && std::chrono::steady_clock::now() < until;)
        usleep(1000);
    EXPECT_TRUE(twin2.SentAway());
    for (RawPeer &r : sitter)
        EXPECT_FALSE(r.SentAway());
    EXPECT_FALSE(late.SentAway());
}

// Behind one address a player may join just after another looked in and left, in a full
// session: he takes over the time the other held no seat, yet the seat he takes as a person
// does, 10 s after his lobby appeared, is his, and he stays.
TEST_F(LobbyTest, ANewcomerFromTheAddressOfOneWhoLookedInKeepsTheSeatHeTakes) {
    LobbyPlayer &host = Add("hana");
    Host(host);
    for (u16 s = 1; s <= 4; s++)
        Seated(("p" + std::to_string(s)).c_str(), s);
    auto second = [&] {
        lobbyClock.now += 1000;
        Frames(2);
    };
    RawPeer looker;
    tethra_context_select(looker.context);
    tethra::SetLocalAddressForTests("192.0.2.7");
    ASSERT_TRUE(looker.Join("looker"));
    ASSERT_TRUE(Until([&] { return host.menu->PlayerList->elementCount == 6; }));
    for (int s = 0; s < 17; s++)
        second();
    lobbyClock.now += 600;
    tethra_context_select(looker.context);
    looker.net.Destruct();
    ASSERT_TRUE(Until([&] { return host.menu->PlayerList->elementCount == 5; }));
    second();
    lobbyClock.now += 1400;
    LobbyPlayer &cato = Add("Cato");
    tethra::SetLocalAddressForTests("192.0.2.7");
    Join(cato);
    for (int s = 0; s < 10; s++)
        second();
    ASSERT_TRUE(InMode(cato, 17)) << Status(cato);
    Seat(cato, 5);
    for (int s = 0; s < 30; s++)
        second();
    EXPECT_TRUE(InMode(cato, 17)) << Status(cato);
    EXPECT_EQ(Table(host).GetPlayerFromID(OwnId(cato)), 5);
}

// A flooder may leave before the host reads its flood: the host sends it away all the same,
// and it cannot come back from its address.
TEST_F(LobbyTest, AFlooderThatLeavesBeforeTheHostReadsItsFloodIsBarredAllTheSame) {
    LobbyPlayer &host = Add("hana");
    Host(host);
    RawPeer mallory;
    ASSERT_TRUE(mallory.Join("mallory"));
    const u32 malloryId = mallory.net.OwnId;
    ASSERT_TRUE(Until([&] { return host.menu->PlayerList->elementCount == 2; }));
    for (u32 i = 0; i <= Z_MAIN_LOBBY_PEER::FLOOD_MESSAGES; i++)
        mallory.Send(99, {1});
    tethra_context_select(mallory.context);
    mallory.net.Destruct();
    // The host's library knows it has gone before the host's game reads a message of it.
    Activate(&host);
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         Listed(malloryId) && std::chrono::steady_clock::now() < until;)
        usleep(1000);
    ASSERT_FALSE(Listed(malloryId));
    for (int i = 0; i < 200 && tethra_client_messages_waiting(0); i++)
        Frame(host);
    // A user that joins now is welcomed at the end of a round of the library that has taken
    // what the host ordered before (a round takes joins, then orders, and sends its welcomes
    // last): a join after that welcome meets the bar.
    RawPeer witness;
    ASSERT_TRUE(witness.Join("witness"));
    EXPECT_FALSE(mallory.Join("mallory"));
    EXPECT_STREQ(mallory.net.ErrorText, "DPlay-Error: The host sent you away. Try again in a minute.");
    Activate(&host);
    EXPECT_EQ(Status(host), "");
    // It went of its own accord before the host's game sent it away: nobody is told of a
    // removal, though the library still named it while its flood was read.
    EXPECT_EQ(ChatLinesFrom(host, "mallory was removed"), 0u);
}

// In a full session the free seat is the waiting player's: a seated peer can neither move
// into it nor stand up and sit down in it (or anywhere) before him, so no peer can race him
// to every seat that comes free until the full session's rule sends him away. Once nobody
// waits, seats change as they always did.
TEST_F(LobbyTest, InAFullSessionTheFreeSeatIsTheWaitingPlayers) {
    LobbyPlayer &host = Add("hana");
    Host(host);
    LobbyPlayer &bob = Add("bob");
    Join(bob);
    Seat(bob, 1);
    RawPeer racer[3];
    auto request = [&](RawPeer &r, u8 seat) { r.Send(Z_MAIN_MSG_SLOT_REQUEST, r.SeatRequest(seat)); };
    for (u8 i = 0; i < 3; i++) {
        ASSERT_TRUE(racer[i].Join(("racer" + std::to_string(i)).c_str()));
        request(racer[i], u8(2 + i));
        ASSERT_TRUE(Until([&] { return Table(host).GetPlayerFromID(racer[i].net.OwnId) == 2 + i; }));
    }
    LobbyPlayer &ann = Add("ann");
    Join(ann); // the sixth user: the session is full, and seat 5 is free
    ASSERT_TRUE(Until([&] { return host.menu->PlayerList->elementCount == 6; }));
    // racer0 moves, racer1 stands up and asks for the free seat, racer2 for the one racer1
    // left: all ignored while Ann waits. Each racer then says a line: once the host shows
    // it, the host has taken what the racer asked before.
    request(racer[0], 5);
    request(racer[1], 3);
    request(racer[1], 5);
    request(racer[2], 3);
    for (u8 i = 0; i < 3; i++) {
        std::string line;
        for (char c : "racer" + std::to_string(i))
            line += std::string("~") + c;
        line += "~: done";
        racer[i].Send(Z_MAIN_MSG_CHAT, std::vector<u8>(line.c_str(), line.c_str() + line.size() + 1));
    }
    ASSERT_TRUE(Until([&] { return ChatLinesFrom(host, "~r~a~c~e~r") == 3; }));
    Frames(2);
    EXPECT_FALSE(Table(host).Player[5].Used);
    EXPECT_FALSE(Table(host).Player[3].Used);
    EXPECT_EQ(Table(host).GetPlayerFromID(racer[1].net.OwnId), TABLE::NO_SLOT);
    EXPECT_EQ(Table(host).GetPlayerFromID(racer[0].net.OwnId), 2);
    EXPECT_EQ(Table(host).GetPlayerFromID(racer[2].net.OwnId), 4);
    Seat(ann, 5);
    // Nobody waits now (racer1 gave his seat up himself): racer2 moves into it, and racer1
    // sits down in the one racer2 left.
    request(racer[2], 3);
    EXPECT_TRUE(Until([&] { return Table(host).GetPlayerFromID(racer[2].net.OwnId) == 3; }));
    request(racer[1], 4);
    EXPECT_TRUE(Until([&] { return Table(host).GetPlayerFromID(racer[1].net.OwnId) == 4; }));
    EXPECT_EQ(Table(host).GetPlayerFromID(OwnId(ann)), 5);
    EXPECT_EQ(Table(host).GetPlayerFromID(OwnId(bob)), 1);
}

// The lobby's flood limit: more than a thousand messages within a second sends a user away,
// while one that sends up to a thousand a second, second after second, stays. So on the path
// a client's lobby messages take, to everybody; messages aimed at another user, which the
// library relays past the host's game, count as those to the lobby. (What goes to the other
// user, alone or with everybody, lasts two seconds at most: it goes at the library's pace,
// and the library sends away one that exceeds it long, with its own clock, which runs far
// ahead of this test's; the lobby's count is what this shows. The rest goes to the host
// alone.)
TEST_F(LobbyTest, AThousandMessagesASecondIsTheFloodLimit) {
    const struct {
        u32 perSecond, seconds;
        u32 aimedPerQuarter; // of each quarter's messages, sent to the other peer alone
        bool toAll;          // the others to everybody
        bool sentAway;
    } cases[] = {{1010, 1, 0, true, true},    {1000, 2, 0, true, false},  {1100, 1, 0, false, true},
                 {900, 5, 0, false, false},   {300, 5, 0, false, false},  {1100, 1, 272, false, true},
                 {1100, 1, 137, false, true}, {900, 2, 222, false, false}};
    LobbyPlayer &host = Add("hana");
    Host(host);
    RawPeer target; // reads what is aimed at it
    ASSERT_TRUE(target.Join("target"));
    ASSERT_TRUE(Until([&] { return host.menu->PlayerList->elementCount == 2; }));
    u32 n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.perSecond) + " a second, " + std::to_string(c.aimedPerQuarter * 4) +
                     " of them aimed" + (c.toAll ? ", the others to everybody" : ""));
        RawPeer peer;
        const std::string name = "peer" + std::to_string(n++);
        ASSERT_TRUE(peer.Join(name.c_str()));
        ASSERT_TRUE(Until([&] { return host.menu->PlayerList->elementCount == 3; }));
        // A quarter of a second's messages at a time (the host answers an ask for the table
        // once a quarter second), each quarter's last one asking for the table: the host's
        // answer says that it has taken them all (the aimed ones went before it, so the
        // library has counted them, and the next frame looks at the count), on a clock that
        // stands still meanwhile.
        for (u32 quarter = 0; quarter < 4 * c.seconds && !peer.SentAway(); quarter++) {
            const u32 before = peer.Count(Z_MAIN_MSG_TABLE);
            for (u32 i = 1; i < c.perSecond / 4; i++)
                if (i <= c.aimedPerQuarter)
                    peer.SendTo(target.net.OwnId, 99, {1, 2, 3});
                else if (c.toAll)
                    peer.Send(99, {1, 2, 3});
                else
                    peer.SendToHost(99, {1, 2, 3});
            peer.Send(Z_MAIN_MSG_ASK_TABLE, {});
            for (int f = 0; f < 20000 && peer.Count(Z_MAIN_MSG_TABLE) == before && !peer.SentAway(); f++) {
                Frame(host);
                usleep(100);
            }
            Frame(host);
            target.Listen();
            lobbyClock.now += 250;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(c.sentAway ? 30 : 1);
        while (!peer.SentAway() && std::chrono::steady_clock::now() < deadline)
            Frame(host);
        EXPECT_EQ(peer.SentAway(), c.sentAway);
        if (c.sentAway)
            continue;
        Activate(&host);
        EXPECT_TRUE(Listed(peer.net.OwnId)) << "still in the session";
    }
}

TEST_F(LobbyTest, AClientGoesBackToTheConnectionScreenWhenTheHostGoes) {
    const struct {
        const char *how;
        const char *status;
    } cases[] = {
        {"closes the lobby", "The host has closed the game."},
        {"is killed", "The host has left the game."},
        // The library may name the new host before the old host's departure reaches the
        // lobby: a client whose once-a-second refresh reads the new host first still goes
        // back, instead of waiting in a lobby that nobody holds.
        {"is killed while Bob's refresh is due", "The host has left the game."},
        {"removes the client", "You were removed from the game."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        players.clear();
        active = nullptr;
        LobbyPlayer &host = Add("hana");
        Host(host);
        LobbyPlayer &ann = Add("ann");
        Join(ann);
        LobbyPlayer &bob = Add("bob");
        Join(bob);
        Seat(bob, 2);
        const std::string how = c.how;
        if (how == "closes the lobby") {
            Command(host, Z_MAIN_CMD_LEAVE_LOBBY);
        } else if (how == "is killed") {
            Kill(host);
        } else if (how == "is killed while Bob's refresh is due") {
            // Bob's library fails over while his lobby runs no frame; his next frame
            // refreshes the players before it reads the departure.
            const u32 hostId = OwnId(host);
            bob.stalled = true;
            Kill(host);
            Activate(&bob);
            for (int i = 0; i < 20000 && bob.menu->Session->GetHostId() == hostId; i++)
                usleep(1000);
            ASSERT_NE(bob.menu->Session->GetHostId(), hostId);
            bob.stalled = false;
            lobbyClock.now += 1000;
        } else {
            Activate(&host);
            ASSERT_EQ(host.menu->Session->RemovePlayer(OwnId(ann)), 1u);
            ASSERT_EQ(host.menu->Session->RemovePlayer(OwnId(bob)), 1u);
        }
        for (LobbyPlayer *p : {&ann, &bob}) {
            ASSERT_TRUE(Until([&] { return InMode(*p, 14) && !Status(*p).empty(); }, 2000)) << p->name;
            EXPECT_EQ(Status(*p), c.status) << p->name;
            EXPECT_EQ(p->menu->Session, nullptr) << p->name << ": the session is gone";
        }
        if (how == "removes the client") {
            EXPECT_TRUE(InMode(host, 17)) << "the host stays";
        }
        for (auto &p : players) {
            Activate(p.get());
            EndMenu(*p);
        }
    }
}

TEST_F(LobbyTest, TheStartWaitCountsALeaverAndEndsWithoutTheSilent) {
    LobbyPlayer &host = Add("hana");
    Host(host);
    LobbyPlayer &ann = Add("ann");
    Join(ann);
    Seat(ann, 1);
    LobbyPlayer &bob = Add("bob");
    Join(bob);
    Seat(bob, 2);
    LobbyPlayer &cai = Add("cai");
    Join(cai);
    Seat(cai, 3);
    const u32 bobId = OwnId(bob), caiId = OwnId(cai);
    // Bob never answers and leaves in the wait (his process is killed); Cai never answers.
    bob.stalled = cai.stalled = true;
    u32 pauses = 0;
    lobbyClock.onPause = [&] {
        RunOthers();
        if (++pauses != 500)
            return;
        Kill(bob);
        Activate(&host);
        // The host's library hears of it before the wait goes on: on a busy machine the
        // wait's simulated 30 s may pass in less real time than that takes.
        for (int i = 0; i < 5000 && Listed(bobId); i++)
            usleep(1000);
    };
    const u32 before = lobbyClock.now;
    Start(host);
    EXPECT_EQ(host.menu->ChosenGameMode, 2);
    const u32 waited = lobbyClock.now - before;
    EXPECT_GE(waited, 30000u) << "the wait lasts its 30 s for the silent";
    EXPECT_LT(waited, 31000u);
    EXPECT_EQ(ann.chosenGameMode, 2);
    // Cai is removed from the session; Bob's leaving and Cai's removal reach the game.
    Activate(&host);
    std::vector<u32> left;
    for (const SYS_NET_EARLY_PACKAGE &m : host.menu->Session->EarlyPackages)
        if (m.Kind == SYS_NET_MESSAGE_PLAYER_LEFT)
            left.push_back(m.User);
    EXPECT_NE(std::find(left.begin(), left.end(), bobId), left.end());
    ASSERT_TRUE(Until([&] {
        Activate(&host);
        return !Listed(caiId);
    }));
}

TEST_F(LobbyTest, ADepartureAClientSawBeforeTheStartReachesItsGame) {
    LobbyPlayer &host = Add("hana");
    Host(host);
    LobbyPlayer &ann = Add("ann");
    Join(ann);
    Seat(ann, 1);
    LobbyPlayer &bob = Add("bob");
    Join(bob);
    Seat(bob, 2);
    ASSERT_TRUE(Until([&] { return Table(ann).GetPlayerFromID(OwnId(bob)) == 2; }));
    // Bob goes; Ann hears of it, the host (busy) not before it starts with Bob seated.
    const u32 bobId = OwnId(bob);
    host.stalled = true;
    Kill(bob);
    ASSERT_TRUE(Until([&] {
        return std::find(ann.menu->DepartedUsers.begin(), ann.menu->DepartedUsers.end(), bobId) !=
               ann.menu->DepartedUsers.end();
    }));
    host.stalled = false;
    Start(host);
    EXPECT_EQ(host.menu->ChosenGameMode, 2) << "Bob's leaving answered for him";
    EXPECT_EQ(Table(host).GetPlayerFromID(bobId), 2) << "the start still seats him";
    ASSERT_EQ(ann.chosenGameMode, 2);
    // Ann's game sees the departure once, as the host's does.
    u32 seen = 0;
    for (const SYS_NET_EARLY_PACKAGE &m : ann.session->EarlyPackages)
        seen += m.Kind == SYS_NET_MESSAGE_PLAYER_LEFT && m.User == bobId;
    EXPECT_EQ(seen, 1u);
    seen = 0;
    Activate(&host);
    for (const SYS_NET_EARLY_PACKAGE &m : host.menu->Session->EarlyPackages)
        seen += m.Kind == SYS_NET_MESSAGE_PLAYER_LEFT && m.User == bobId;
    EXPECT_EQ(seen, 1u);
}

TEST_F(LobbyTest, AWindowClosedInTheStartWaitEndsTheProgramAndTheSession) {
    LobbyPlayer &host = Add("hana");
    Host(host);
    RawPeer watcher;
    ASSERT_TRUE(watcher.Join("watcher"));
    LobbyPlayer &ann = Add("ann");
    Join(ann);
    Seat(ann, 1);
    ann.stalled = true;
    u32 pauses = 0;
    lobbyClock.onPause = [&] {
        if (++pauses == 100)
            PushOther(SDL_QUIT);
    };
    Start(host);
    EXPECT_EQ(host.menu->ChosenGameMode, 3) << "the program ends";
    EXPECT_EQ(host.menu->KeepRunning, 0u);
    EXPECT_EQ(host.menu->Session, nullptr);
    EXPECT_EQ(QorvanApp::AppContinue, 0);
    ASSERT_TRUE(Until([&] { return watcher.Count(Z_MAIN_MSG_HOST_CLOSED) == 1; }));
    u32 start = 0, closed = 0;
    for (u32 i = 0; i < watcher.heard.size(); i++) {
        if (watcher.heard[i].type == Z_MAIN_MSG_START)
            start = i + 1;
        if (watcher.heard[i].type == Z_MAIN_MSG_HOST_CLOSED)
            closed = i + 1;
    }
    EXPECT_GT(closed, start) << "the start, then the end of the session";
    EXPECT_GT(start, 0u);
    QorvanApp::AppContinue = 1;
}

TEST_F(LobbyTest, JoiningWhereNoSessionIsReturnsToTheConnectionScreen) {
    LobbyPlayer &ann = Add("ann");
    ToConnection(ann);
    Command(ann, Z_MAIN_CMD_JOIN_SCREEN);
    ASSERT_TRUE(Until([&] { return InMode(ann, 15); }));
    // Nothing typed: the screen again.
    Command(ann, Z_MAIN_CMD_JOIN);
    Frames(2);
    EXPECT_TRUE(InMode(ann, 15));
    Activate(&ann);
    ann.menu->Input->SetInputString("127.0.0.1");
    Command(ann, Z_MAIN_CMD_JOIN);
    ASSERT_TRUE(Until([&] { return InMode(ann, 14) && !Status(ann).empty(); }, 10));
    EXPECT_EQ(Status(ann), "DPlay-Error: No session answers at that address.");
}

TEST_F(LobbyTest, TheCommandsNoWidgetSends) {
    LobbyPlayer &host = Add("hana");
    Host(host);
    Activate(&host);
    Z_MAIN_DESKTOP &menu = *host.menu;
    ASSERT_NE(menu.ProviderList, nullptr) << "made on the connection screen";
    ASSERT_EQ(menu.ProviderList->AddNewProvider(reinterpret_cast<void *>(7), "tcp"), 1u);
    ASSERT_EQ(menu.PlayerList->current, 0);
    Command(host, Z_MAIN_CMD_PROVIDER);
    EXPECT_EQ(menu.ProviderValue, 7u) << "the provider at the player list's current line";
    lobbyClock.now += 500;
    Command(host, Z_MAIN_CMD_RESET_COUNTER);
    EXPECT_EQ(menu.CounterStart, QorvanOS::Time());
    EXPECT_EQ(menu.Elapsed, 0u);
    // The session search: the library lists no sessions, so the player list empties.
    ASSERT_EQ(menu.PlayerList->elementCount, 1);
    menu.SearchSessions();
    EXPECT_EQ(menu.PlayerList->elementCount, 0);
    EXPECT_EQ(Status(host), "");
}

TEST_F(LobbyTest, ASavedNetworkGameAsTheMapSeatsItsPlayers) {
    // A game of the kit's mission 0 (three players) saved as saved network game 2.
    ASSERT_TRUE(MAIN_InitializeGame(GLOBAL_GAME_MODE_MISSION, 0));
    ASSERT_EQ(GLOBAL_GAME_DATA.SaveGameFile("gamem002.sav"), 1u);
    std::vector<u32> active;
    for (u32 p = 0; p < 6; p++)
        active.push_back(u32(GLOBAL_GAME_DATA.Player[p].Active));
    const u32 count = GLOBAL_GAME_DATA.PlayerCount;
    MAIN_DestroyGame();

    LobbyPlayer &host = Add("hana");
    Host(host);
    RawPeer watcher;
    ASSERT_TRUE(watcher.Join("watcher"));
    Activate(&host);
    Z_MAIN_LISTBOX_WINDOW *maps = host.menu->MapList;
    maps->AddNewListElement(53, "saved game 3, missing");
    maps->AddNewListElement(52, "saved game 2");
    const std::vector<u8> before = TableBytes(Z_MAIN_MULTIPLAYER_DATA);
    maps->SetCurrentElement(1);
    Command(host, Z_MAIN_CMD_MAP_LIST);
    EXPECT_EQ(TableBytes(Z_MAIN_MULTIPLAYER_DATA), before) << "no such save: nothing changes";
    maps->SetCurrentElement(2);
    Command(host, Z_MAIN_CMD_MAP_LIST);
    const TABLE &t = Z_MAIN_MULTIPLAYER_DATA;
    EXPECT_EQ(u32(t.Map), 52u);
    EXPECT_EQ(t.MaxPlayers, count);
    EXPECT_STREQ(host.menu->MapTitle->text, "Saved game 3");
    EXPECT_EQ(std::string(host.menu->MapDetails->text), "For up to " + std::to_string(count) + " players");
    for (u32 s = 0; s < 6; s++) {
        EXPECT_EQ(u32(t.Player[s].Open), u32(active[s])) << s;
        EXPECT_EQ(u32(t.Player[s].Used), 0u) << s;
        EXPECT_EQ(std::string(t.Player[s].Name), host.menu->Text(active[s] ? 32 : 33)) << s;
    }
    ASSERT_TRUE(Until([&] {
        watcher.Listen();
        return !watcher.heard.empty() && watcher.heard.back().type == Z_MAIN_MSG_TABLE &&
               watcher.heard.back().payload == TableBytes(Z_MAIN_MULTIPLAYER_DATA);
    }));
    // Its start is the saved game's transfer, which takes the host to its own screen.
    Command(host, Z_MAIN_CMD_SLOT + 0);
    LobbyPlayer &ann = Add("ann");
    Join(ann);
    Seat(ann, 1);
    Start(host);
    EXPECT_EQ(host.menu->RequestedMode, 18);
}

} // namespace
