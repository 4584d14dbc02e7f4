// The network lobby with several players' menus in this process on the loopback back-end:
// names typed, sessions created and joined, seats taken, chat, the host's options, the start
// with its answers and its hand-over to the game, what sends a client back to the connection
// screen, and a hostile peer that changes nothing.
#include "LobbyFixture.h"

#include <algorithm>
#include <set>

#include "game/Z_MAIN_LISTBOX_WINDOW.h"
#include "game/Z_MAIN_TEXT_BUTTON.h"
#include "game/net/SYS_NET_PROVIDER.h"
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

    Start(host);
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
    EXPECT_EQ(shown, (std::vector<std::string>{"ann: hello from ann", "cai: hello from cai", "eli: hello from eli"}));
    EXPECT_EQ(lpNETSESSION->GetMapNumber(), 0u);
    EXPECT_EQ(lpNETSESSION->GetWareOption(), 2);
    MAIN_DestroyGame();
}

} // namespace
