// The real state machine in one process, as a player drives it: the intro, a click on the main
// screen's first button, mission 0 running to the same world as the headless runner's, the pause
// and its end by F12, missions won and lost at their first goal check with the won and lost screens, a game
// that cannot start, and Quit through the splash screen.
#include "GameFixture.h"
#include "RunnerHash.h"

#include <cstdio>
#include <filesystem>

#include "common/TestFiles.h"
#include "framework/QorvanMemory.h"
#include "ui/Z_MAIN_INPUT_WINDOW.h"
#include "world/L_MISSION.h"
#include "world/L_WORLD_CHECK.h"

namespace {

// Main screen buttons in the low resolution, which SDL's dummy driver gets (it tells no desktop
// size): 240 x 33 at x 280 from y 310, 5 and then 50 pixels apart.
constexpr s32 BUTTON_X = 280 + 120;
constexpr s32 START_Y = 310 + 16, QUIT_Y = 310 + 33 + 5 + 33 + 50 + 16;
// The lost screen's retry (left) and back (right) buttons, 240 x 34, 54 above the bottom.
constexpr s32 RETRY_X = 20 + 120, LOST_BACK_X = 800 - 260 + 120, BOTTOM_Y = 600 - 54 + 17;

class GameRunTest : public GameFixture {
  protected:
    // Intro played: the main screen stands.
    void ToMainScreen() {
        ASSERT_TRUE(Boot());
        ASSERT_TRUE(FramesUntil([] { return lpMAINDESKTOP && lpMAINDESKTOP->Mode == 0; }, 20));
    }
    // Mission scripts served in place of the missions archive's (text, scrambled as stored).
    static std::string &Script() {
        static std::string script;
        return script;
    }
    void ServeScripts() {
        L_WORLD_HOOKS hooks = L_WORLD_Hooks;
        hooks.LoadMission = [](const char *, u32 &size) -> u8 * {
            if (Script().empty())
                return nullptr;
            const u32 n = u32(Script().size());
            u8 *block = static_cast<u8 *>(QorvanMemory::AllocMemoryWithSlack(n, 1));
            memcpy(block, Script().data(), n);
            L_MISSION_Scramble(block, n);
            size = n;
            return block;
        };
        L_WORLD_SetHooks(&hooks);
    }
};

TEST_F(GameRunTest, TheFirstButtonPlaysMissionZeroAsTheHeadlessRunnerDoes) {
    const u32 ticks = 500;
    ToMainScreen();
    Click(BUTTON_X, START_Y);
    ASSERT_TRUE(FramesUntil([] { return LoopState == MAIN_STATE_PLAYING; }, 10));
    EXPECT_EQ(lpMAINDESKTOP, nullptr);
    EXPECT_EQ(GLOBAL_GAME_DATA.MissionNumber, 0);
    EXPECT_EQ(GLOBAL_GAME_DATA.GameMode, GLOBAL_GAME_MODE_MISSION);
    EXPECT_EQ(TARVOLK_FPS, 40);
    EXPECT_EQ(Z_MAIN_NOTICE, std::string());
    PlayTo(ticks);
    EXPECT_EQ(L_WORLD_Hash(), RunnerHash(GameDataFolder(), 0, ticks));
}

TEST_F(GameRunTest, MissionsWonAndLostBringTheirScreensAndBackAndRetryWork) {
    ToMainScreen();
    ServeScripts();
    // Lost at the first goal check: the player's town has fallen (it has no house).
    Script() =
        "!SET_MAX_PLAYER 2 !SET_HUMAN_PLAYER 0 !SET_CURR_PLAYER 0 !ADD_LOST_GOAL 3 0 0 0 !ADD_GOAL 3 1 0 1";
    Click(BUTTON_X, START_Y);
    ASSERT_TRUE(FramesUntil([] { return lpMAINDESKTOP && lpMAINDESKTOP->Mode == 8; }, 500));
    EXPECT_EQ(MissionResult, 1);
    EXPECT_EQ(GLOBAL_GAME_DATA.Tick, 20u);
    EXPECT_EQ(lpMAP, nullptr) << "the game has ended";
    // Retry: mission 0 again at once (no briefing), lost again.
    Click(RETRY_X, BOTTOM_Y);
    ASSERT_TRUE(FramesUntil([] { return LoopState == MAIN_STATE_PLAYING; }, 10));
    ASSERT_TRUE(FramesUntil([] { return lpMAINDESKTOP && lpMAINDESKTOP->Mode == 8; }, 500));
    Click(LOST_BACK_X, BOTTOM_Y);
    ASSERT_TRUE(FramesUntil([] { return lpMAINDESKTOP && lpMAINDESKTOP->Mode == 0; }, 10));

    // Won at the first goal check: no goal is left to reach.
    Script() = "!SET_MAX_PLAYER 2 !SET_HUMAN_PLAYER 0";
    Click(BUTTON_X, START_Y);
    ASSERT_TRUE(FramesUntil([] { return lpMAINDESKTOP && lpMAINDESKTOP->Mode == 7; }, 500));
    EXPECT_EQ(MissionResult, 2);
    // Back by its access key, Return.
    PushKey(SDL_KEYDOWN, SDLK_RETURN);
    Frame();
    PushKey(SDL_KEYUP, SDLK_RETURN);
    ASSERT_TRUE(FramesUntil([] { return lpMAINDESKTOP && lpMAINDESKTOP->Mode == 0; }, 10));
}

TEST_F(GameRunTest, ThePauseDarkensThePictureOnceAndF12BringsTheWholeScreenBack) {
    ToMainScreen();
    Click(BUTTON_X, START_Y);
    ASSERT_TRUE(FramesUntil([] { return LoopState == MAIN_STATE_PLAYING; }, 10));
    PlayTo(10);
    const size_t size = size_t(QorvanGFX::RenderWidth) * QorvanGFX::RenderHeight;
    auto screen = [size] {
        const u8 *pixels = QorvanGFX::ChunkyAddress(0);
        return pixels ? std::vector<u8>(pixels, pixels + size) : std::vector<u8>();
    };
    // The side panel below the minimap: drawn when it changes, not every frame.
    auto panelDiffers = [](const std::vector<u8> &a, const std::vector<u8> &b) {
        u32 n = 0;
        for (s32 y = 210; y < QorvanGFX::RenderHeight; y++)
            for (s32 x = 0; x < MAPDISPLAY_X; x++)
                n += a[size_t(y) * QorvanGFX::RenderWidth + x] != b[size_t(y) * QorvanGFX::RenderWidth + x];
        return n;
    };
    const std::vector<u8> playing = screen();
    ASSERT_EQ(playing.size(), size);
    auto key = [this](SDLKey k) {
        PushKey(SDL_KEYDOWN, k);
        Frame();
        PushKey(SDL_KEYUP, k);
        Frame();
    };

    key(SDLK_F12);
    ASSERT_TRUE(FramesUntil([] { return MAIN_PAUSE_FLAG != 0; }, 10));
    Frame();
    const std::vector<u8> paused = screen();
    EXPECT_GT(panelDiffers(playing, paused), 1000u) << "the pause darkens the panel too";
    for (int i = 0; i < 5; i++)
        Frame();
    EXPECT_TRUE(screen() == paused) << "darkened once, not again at every frame";

    const u32 tick = GLOBAL_GAME_DATA.Tick;
    key(SDLK_F12);
    ASSERT_TRUE(FramesUntil([] { return MAIN_PAUSE_FLAG == 0; }, 10));
    // At the next drawing of the game's frame nothing of the darkened picture stays.
    EXPECT_TRUE(FramesUntil([&] { return panelDiffers(playing, screen()) == 0; }, 10));
    EXPECT_GT(GLOBAL_GAME_DATA.Tick, tick);
}

TEST_F(GameRunTest, AGameThatCannotStartReturnsToTheMainScreenSayingWhy) {
    ToMainScreen();
    ServeScripts();
    Script().clear(); // no script for mission 0
    Click(BUTTON_X, START_Y);
    ASSERT_TRUE(FramesUntil([] { return lpMAINDESKTOP != nullptr; }, 10));
    EXPECT_EQ(LoopState, MAIN_STATE_MENU);
    EXPECT_EQ(lpMAINDESKTOP->Mode, 0);
    EXPECT_EQ(lpMAP, nullptr) << "the half-built game is gone";
    EXPECT_NE(std::string(Z_MAIN_NOTICE).find("mission0.dat"), std::string::npos) << Z_MAIN_NOTICE;
    EXPECT_EQ(QorvanApp::AppContinue, 1);
    // The menu still works: the next start runs.
    Script() = "!SET_MAX_PLAYER 1 !SET_HUMAN_PLAYER 0 !ADD_GOAL 3 1 0 0";
    Click(BUTTON_X, START_Y);
    ASSERT_TRUE(FramesUntil([] { return LoopState == MAIN_STATE_PLAYING; }, 10));
    EXPECT_EQ(Z_MAIN_NOTICE, std::string());
}

TEST_F(GameRunTest, TheNameFieldTakesATypistsKeysQuickerThanTheFrames) {
    ToMainScreen();
    ASSERT_EQ(lpMAINDESKTOP->AccessCommand(4, GUI_ELEMENT::EVENT_LEFT_CLICK, 0), 1u);
    ASSERT_TRUE(FramesUntil([] { return lpMAINDESKTOP && lpMAINDESKTOP->Mode == 13; }, 10));
    const Z_MAIN_INPUT_WINDOW *input = lpMAINDESKTOP->Input;
    ASSERT_NE(input, nullptr);
    ASSERT_STREQ(input->text, "NoName");
    // Keys as SDL reports them, every one pressed and let go before the next frame.
    auto tap = [](SDLKey key, bool shifted = false) {
        if (shifted)
            PushKey(SDL_KEYDOWN, SDLK_LSHIFT, 0, KMOD_LSHIFT);
        PushKey(SDL_KEYDOWN, key, 0, shifted ? KMOD_LSHIFT : KMOD_NONE);
        PushKey(SDL_KEYUP, key, 0, shifted ? KMOD_LSHIFT : KMOD_NONE);
        if (shifted)
            PushKey(SDL_KEYUP, SDLK_LSHIFT);
    };
    auto frames = [&](const char *text) {
        return FramesUntil([&] { return std::string(lpMAINDESKTOP->Input->text) == text; }, 40);
    };
    // The name given is deleted from its start, all of it.
    for (int i = 0; i < 6; i++)
        tap(SDLK_DELETE);
    EXPECT_TRUE(frames("")) << lpMAINDESKTOP->Input->text;
    // A capital, small letters, a space and a question mark.
    tap(SDLK_a, true);
    for (SDLKey k : {SDLK_l, SDLK_d, SDLK_a, SDLK_SPACE, SDLK_r, SDLK_e, SDLK_a, SDLK_d, SDLK_y})
        tap(k);
    tap(SDLK_SLASH, true);
    EXPECT_TRUE(frames("Alda ready?")) << lpMAINDESKTOP->Input->text;
    // And deleted again from its end.
    tap(SDLK_END);
    for (int i = 0; i < 11; i++)
        tap(SDLK_BACKSPACE);
    EXPECT_TRUE(frames("")) << lpMAINDESKTOP->Input->text;
}

TEST_F(GameRunTest, ARefusedSaveStartsNoGame) {
    // The storage folder far below the scratch folder: the notice names the file whole,
    // however long the path before its name.
    home += "/" + std::string(250, 'd') + "/" + std::string(250, 'e');
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    ToMainScreen();
    EndMenu();
    // Slot 3 holds no save; a file that is no save is refused as well.
    FILE *f = fopen((home + "/.vrz/tarvolk-demo/game004.sav").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("not a saved game", f);
    fclose(f);
    for (u32 slot : {3u, 4u, 65536u + 4u}) {
        Z_MAIN_NOTICE[0] = 0;
        EXPECT_FALSE(MAIN_InitializeGame(GLOBAL_GAME_MODE_LOADED, slot)) << slot;
        EXPECT_EQ(lpMAP, nullptr) << slot << ": no empty world is left";
        EXPECT_NE(Z_MAIN_NOTICE[0], 0) << slot;
        const std::string file = home + "/.vrz/tarvolk-demo/" + (slot == 3 ? "game003.sav" : "game004.sav");
        EXPECT_NE(std::string(Z_MAIN_NOTICE).find(file), std::string::npos) << slot << ": " << Z_MAIN_NOTICE;
    }
}

TEST_F(GameRunTest, AWindowClosedOnTheSplashEndsTheProgram) {
    ToMainScreen();
    bool closed = false;
    gameClock.onPause = [&](u32 ms) {
        if (ms == 10 && !closed) {
            closed = true;
            PushOther(SDL_QUIT);
        }
    };
    const u32 before = QorvanOS::Time();
    Click(BUTTON_X, QUIT_Y);
    EXPECT_TRUE(closed);
    EXPECT_EQ(QorvanApp::AppContinue, 0);
    EXPECT_LT(QorvanOS::Time() - before, 2000u) << "neither the 4 s nor the click were waited for";
}

TEST_F(GameRunTest, QuitShowsTheSplashUntilAClickAndSavesTheSettings) {
    ToMainScreen();
    strcpy(GLOBAL_GAME_SETTINGS.PlayerName, "Leaving");
    // The splash waits at least 4 s, then for a click: one comes once it waits for it.
    u32 splashTicks = 0;
    bool clicked = false;
    gameClock.onPause = [&](u32 ms) {
        if (ms == 10)
            splashTicks++;
        if (ms == 5 && !clicked) {
            clicked = true;
            PushButton(SDL_MOUSEBUTTONDOWN, 1);
            PushButton(SDL_MOUSEBUTTONUP, 1);
        }
    };
    Click(BUTTON_X, QUIT_Y);
    EXPECT_EQ(QorvanApp::AppContinue, 0);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(splashTicks, 400u);
    EXPECT_EQ(lpSOUND_POOL, nullptr);
    const std::vector<u8> cfg = TestReadBytes(home + "/.vrz/tarvolk-demo/setup.cfg");
    EXPECT_NE(std::string(cfg.begin(), cfg.end()).find("!PLAYER_NAME Leaving\r\n"), std::string::npos);
}

} // namespace
