// A two-player network game whose host falls silent and then goes like a killed process, as
// the other player sees it: her whole game runs in this process on the game's state machine
// over the loopback back-end, the host is a peer that speaks the packages by hand. While
// the host is silent her screen says whom she waits for; when it has gone she reads that it
// left, plays on alone under the library's new host and wins (every other player is gone),
// the network error box telling her over the game who left before the won screen shows her
// game's counters and time.
#include "LobbyFixture.h"

#include "base/GFX_FONT.h"
#include "common/NetPackageBytes.h"
#include "game/GLOBAL_NETWORK_EXCEPTION_BOX.h"
#include "ui/GGUI_DESKTOP.h"
#include "ui/G_MESSAGE_POOL.h"
#include "ui/G_MISC.h"
#include "world/L_TALLY.h"

namespace {

typedef Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT TABLE;

enum How { KILLED, CLOSES_ITS_SESSION };

// The network error box as the game shows it, its texts kept, and for each whether it came
// while the game was still on the screen and whether its line under the message says how to
// go on, whole within the box in the game's font.
std::vector<std::string> boxes;
std::vector<bool> boxesInGame, boxesSayHow;
u32 (*shownBox)(const char *text, u8 kind) = nullptr;
u32 RecordedBox(const char *text, u8 kind) {
    boxes.push_back(text ? text : "");
    boxesInGame.push_back(LoopState == MAIN_STATE_PLAYING && lpDESKTOP);
    const char *how = G_MISC_GetString(485);
    const GUI_STYLE *style = GLOBAL_NETWORK_EXCEPTION_STYLE();
    const GFX_FONT *font = style ? style->font : nullptr;
    boxesSayHow.push_back(how && std::string(how) == "Press Space or Return, or click here, to go on." &&
                          font && font->GetTextWidth(how) <= NETWORK_BOX_W - 4 &&
                          38 + font->height <= NETWORK_BOX_H);
    return shownBox(text, kind);
}

class HostGone : public LobbyFixture, public ::testing::WithParamInterface<How> {
  protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        // A wait of the game gives the network's threads real time.
        lobbyClock.realPerMs = 50;
    }
    // One frame of the state machine, a logic period later.
    void GameFrame() {
        lobbyClock.now += TARVOLK_LOGIC_SYNC;
        UpdateGame();
    }
    static std::vector<std::string> ScreenTexts() {
        std::vector<std::string> texts;
        for (SYS_LIST_NODE *n = lpMAINDESKTOP->root->elements.first; n; n = n->next)
            if (auto *v = dynamic_cast<Z_MAIN_TEXT_VIEW *>(static_cast<GUI_ELEMENT *>(n->data)))
                texts.push_back(v->text ? v->text : "");
        return texts;
    }
    static bool HasMessage(const std::string &text) {
        if (!lpMESSAGEPOOL)
            return false;
        for (const std::string &t : lpMESSAGEPOOL->Text)
            if (t == text)
                return true;
        return false;
    }
};

TEST_P(HostGone, TheOtherPlayerSeesTheWaitIsToldAndWinsWithHerGamesStatistics) {
    const How how = GetParam();
    RawPeer host;
    ASSERT_TRUE(host.Host("hana"));
    LobbyPlayer &ann = Add("ann");
    Join(ann, false);
    TABLE t{};
    t.MaxPlayers = 2;
    t.WareOption = 1;
    for (u32 s = 0; s < 6; s++) {
        t.Player[s].Slot = u8(s);
        t.SetName(s, "free");
    }
    t.Player[0].Used = t.Player[0].Host = t.Player[0].Open = 1;
    t.Player[0].UserId = host.net.OwnId;
    t.SetName(0, "hana");
    t.Player[1].Used = t.Player[1].Open = 1;
    t.Player[1].UserId = OwnId(ann);
    t.SetName(1, "ann");
    std::vector<u8> table(sizeof t);
    Z_MAIN_WriteMultiplayerTable(t, table.data());
    host.Send(Z_MAIN_MSG_START, table);
    ASSERT_TRUE(Until([&] { return !ann.menu; }));
    ASSERT_EQ(ann.chosenGameMode, 2);
    Activate(&ann);
    SYS_NET_DPLAY *session = ann.session;
    ann.session = nullptr;
    ASSERT_TRUE(MAIN_InitializeGame(GLOBAL_GAME_MODE_NETWORK, 0, session)) << Z_MAIN_NOTICE;
    SetGameState(MAIN_STATE_PLAYING);
    GLOBAL_GAME_DATA_STRUCT &game = GLOBAL_GAME_DATA;
    ASSERT_EQ(+game.LocalPlayer, 1);
    boxes.clear();
    boxesInGame.clear();
    boxesSayHow.clear();
    shownBox = L_WORLD_Hooks.NetworkErrorBox;
    L_WORLD_Hooks.NetworkErrorBox = RecordedBox;

    // The host merges Ann's turns (none of them holds a command) for a while.
    u32 answered = 0;
    auto answer = [&] {
        const u32 turns = host.Count(0x13);
        for (; answered < turns; answered++) {
            tethra_context_select(host.context);
            const std::vector<u8> turn = NetPackageBytes(0x15, answered + 2, 0, {0, 0});
            host.net.SendMessageToAll(turn.data(), u32(turn.size()), 0);
        }
        Activate(&ann);
    };
    for (u32 frames = 0; game.Tick < 620 && frames < 40000; frames++) {
        answer();
        GameFrame();
        ASSERT_EQ(LoopState, MAIN_STATE_PLAYING);
    }
    ASSERT_EQ(+game.Tick, 620u);
    // What happened to her player so far.
    for (eL_TALLY kind : {L_TALLY_HOUSES_FINISHED, L_TALLY_HOUSES_FINISHED, L_TALLY_UNITS_PRODUCED})
        L_TALLY_Count(1, kind);

    // The host falls silent: her frames go on, and after two seconds she sees whom she waits for.
    const u32 silentAt = lobbyClock.now;
    u32 frames = 0;
    while (lobbyClock.now - silentAt < 3000 && frames++ < 500)
        GameFrame();
    EXPECT_EQ(LoopState, MAIN_STATE_PLAYING);
    EXPECT_LT(frames, 200u) << "the frames went on while the turn was awaited";
    EXPECT_EQ(std::string(GLOBAL_NETWORK_AWAITED_TEXT(0)), "Waiting for hana.");

    if (how == KILLED) {
        // It goes like a killed process: the library makes Ann the host; she reads that
        // Hana left, plays on alone and wins.
        tethra_context_select(0);
        tethra_context_destroy(host.context);
        host.context = tethra_context_create(TETHRA_BACKEND_LOOPBACK);
    } else {
        // It ends its session: the network error box tells her, she closes it with Space and
        // the game ends won, as the host's going ends a game.
        tethra_context_select(host.context);
        host.net.Destruct();
    }
    // Whichever box comes is closed with Space.
    PushKey(SDL_KEYDOWN, SDLK_SPACE);
    Activate(&ann);
    bool told = false;
    u32 lastTick = 0;
    for (frames = 0; LoopState == MAIN_STATE_PLAYING && frames < 40000; frames++) {
        lastTick = game.Tick;
        GameFrame();
        told = told || HasMessage("hana has left the game.");
    }
    if (how == KILLED) {
        // Her messages told of it, and before the end the box says it over the game: why she
        // has won.
        EXPECT_TRUE(told);
        EXPECT_EQ(boxes, std::vector<std::string>{"hana has left the game."});
    } else {
        EXPECT_EQ(boxes, std::vector<std::string>{"The connection to the host was lost."});
    }
    EXPECT_EQ(boxesInGame, std::vector<bool>(boxes.size(), true));
    EXPECT_EQ(boxesSayHow, std::vector<bool>(boxes.size(), true));
    PushKey(SDL_KEYUP, SDLK_SPACE);
    ASSERT_EQ(LoopState, MAIN_STATE_MISSION_END);
    EXPECT_EQ(MissionResult, 2);
    EXPECT_EQ(std::string(GLOBAL_NETWORK_AWAITED_TEXT(0)), "") << "the wait's box is gone";
    GameFrame();
    ASSERT_EQ(LoopState, MAIN_STATE_MENU);
    ASSERT_NE(lpMAINDESKTOP, nullptr);
    GameFrame();
    ASSERT_EQ(lpMAINDESKTOP->Mode, 7);
    const std::vector<std::string> texts = ScreenTexts();
    ASSERT_EQ(texts.size(), 19u);
    const std::string expected[8] = {"0", "0", "0", "0", "2", "1", "0", "0"};
    for (u32 row = 0; row < 8; row++)
        EXPECT_EQ(texts[2 + 2 * row], expected[row]) << lpMAINDESKTOP->Text(u16(56 + row));
    char time[16];
    snprintf(time, sizeof time, "%2.2u:%2.2u", lastTick / 36000, (lastTick % 36000) / 600);
    EXPECT_EQ(texts[18], time);
    EXPECT_GE(lastTick, 620u);
    EXPECT_STRNE(time, "00:00");
    Z_MAIN_DESKTOP *won = lpMAINDESKTOP;
    won->Destruct();
    won->GUI_DESKTOP::Destruct();
    delete won;
    lpMAINDESKTOP = lpMAIN_DESKTOP = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Host, HostGone, ::testing::Values(KILLED, CLOSES_ITS_SESSION),
                         [](const ::testing::TestParamInfo<How> &info) {
                             return std::string(info.param == KILLED ? "Killed" : "ClosesItsSession");
                         });

} // namespace