// The whole game in this process, as the program runs it: the framework on SDL's dummy
// drivers and a driven clock, the game's own start-up hooks, the data kit's complete data
// folder (written once per test program) and a film player that only records what it was
// asked to play. Frames are run as the framework's loop runs them: the events polled, then
// one frame.
#pragma once
#include "linux/LinuxTestSupport.h"

#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "base/SYS_MOUSE.h"
#include "base/gui/GUI_WINDOW.h"
#include "common/TestTmp.h"
#include "display/X_LAYOUT.h"
#include "display/X_SOUND_POOL.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanHooks.h"
#include "game/GlobalPrefs.h"
#include "game/MAIN_GAME_SETTING_STRUCT.h"
#include "game/MAIN_GAME_START.h"
#include "game/MAIN_GAME_STATE.h"
#include "game/MAIN_MOVIE.h"
#include "game/MAIN_STARTUP.h"
#include "game/Z_MAIN_DESKTOP.h"
#include "game/Z_MAIN_TEXT_BUTTON.h"
#include "ui/G_GAME_LINKS.h"
#include "ui/G_PANEL_LINKS.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_MAP.h"
#include "world/L_WORLD_CHECK.h"
#include "world/L_WORLD_HOOKS.h"

// The data kit's whole data folder (its parent, which holds data/), written by the build;
// the tests only read it.
inline std::string GameDataFolder() {
    const std::string folder = TARVOLK_GAME_DATA;
    struct stat st;
    if (stat((folder + "/data/gfx/gouraud.dat").c_str(), &st) != 0)
        ADD_FAILURE() << folder << " holds no data folder of the kit (the build writes it)";
    return folder;
}

// What the film player was asked for, and what it answers.
struct FakeFilms {
    static std::vector<std::string> played; // file names without folder and extension
    static std::vector<std::string> paths;  // the paths the player was given
    static std::vector<int> answers;        // one per film, then VRZ_MPEG_END (2)
    static bool closeWindow;                // the player sees the window closed (as Escape)

    static int Play(const char *path) {
        std::string name = path;
        paths.push_back(name);
        const size_t slash = name.rfind('/');
        name = name.substr(slash == std::string::npos ? 0 : slash + 1);
        name = name.substr(0, name.find('.'));
        played.push_back(name);
        if (closeWindow) {
            // The real player ends the film like Escape and puts the close back on SDL's queue.
            PushOther(SDL_QUIT);
            return 4;
        }
        const size_t i = played.size() - 1;
        return i < answers.size() ? answers[i] : 2;
    }
};
inline std::vector<std::string> FakeFilms::played;
inline std::vector<std::string> FakeFilms::paths;
inline std::vector<int> FakeFilms::answers;
inline bool FakeFilms::closeWindow = false;

// The driven clock, telling the test of every sleep (the splash screen waits in its own loop).
class GameClock : public DrivenEnvironment {
  public:
    std::function<void(u32 ms)> onPause;
    void Pause(u32 ms) override {
        DrivenEnvironment::Pause(ms);
        if (onPause)
            onPause(ms);
    }
};

class GameFixture : public AppFixture {
  protected:
    GameClock gameClock;
    std::string home;
    std::vector<std::string> args{"tarvolk", "-s"};
    std::vector<char *> argv;

    void SetUp() override {
        AppFixture::SetUp();
        QorvanOS::OS = &gameClock;
        ASSERT_FALSE(GameDataFolder().empty());
        home = TestTmpDir();
        setenv("HOME", home.c_str(), 1);
        setenv("TARVOLK_DEMO_DATA", GameDataFolder().c_str(), 1);
        FakeFilms::played.clear();
        FakeFilms::paths.clear();
        FakeFilms::answers.clear();
        FakeFilms::closeWindow = false;
        MAIN_MoviePlayer = FakeFilms::Play;
        ResetGame();
    }
    void TearDown() override {
        EndGame();
        MAIN_MoviePlayer = nullptr;
        AppFixture::TearDown();
        unsetenv("TARVOLK_DEMO_DATA");
        unsetenv("TARVOLK_MENU_COMMAND");
    }

    // The program's start-up: main's answers, then the framework's Init with the game's hooks.
    bool Boot() {
        argv.clear();
        for (std::string &a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        QorvanOS::SetCommandLineArgs(s32(args.size()), argv.data());
        if (QorvanAppCommandLine() >= 0)
            return false;
        QorvanApp::SetGameHooks(QorvanAppConfig, QorvanAppSetup, QorvanMain);
        return QorvanApp::Init();
    }
    // The program started without options up to its main menu, in the low resolution (800 x
    // 600, which the dummy driver gets) or the high one (a desktop of 1024 x 768 made known
    // before the start).
    void BootToMenu(bool highResolution) {
        args = {"tarvolk"};
        if (highResolution) {
            QorvanGFX::ScreenWidth = 1024;
            QorvanGFX::ScreenHeight = 768;
        }
        ASSERT_TRUE(Boot());
        Frame();
        ASSERT_NE(lpMAINDESKTOP, nullptr);
        ASSERT_EQ(SCREEN_WIDTH, highResolution ? 1024 : 800);
    }
    // One turn of the framework's loop: the events, then a frame (with its pacing).
    void Frame() {
        for (int i = 0; i < 64 && QorvanOS::OSUpdate(); i++) {
        }
        QorvanApp::MainThread();
    }
    // Frames until the condition holds (at most `limit`); true when it held.
    template <class Condition> bool FramesUntil(Condition condition, int limit = 2000) {
        for (int i = 0; i < limit && QorvanApp::AppContinue; i++) {
            if (condition())
                return true;
            Frame();
        }
        return condition();
    }
    // A left click at a screen point, as SDL reports it. A menu frame takes the mouse into the
    // toolkit's input before it reads the mouse anew, so the toolkit sees each step a frame late.
    void Click(s32 x, s32 y) {
        PushMotion(Uint16(x), Uint16(y));
        Frame();
        PushButton(SDL_MOUSEBUTTONDOWN, 1);
        Frame();
        PushButton(SDL_MOUSEBUTTONUP, 1);
        Frame();
        Frame();
    }

    // Frames until the game has run to the tick, the world checked after every tick.
    void PlayTo(u32 tick) {
        u32 checked = GLOBAL_GAME_DATA.Tick;
        for (int frames = 0; GLOBAL_GAME_DATA.Tick < tick && frames < 20000; frames++) {
            Frame();
            ASSERT_EQ(LoopState, MAIN_STATE_PLAYING) << "tick " << GLOBAL_GAME_DATA.Tick;
            if (GLOBAL_GAME_DATA.Tick != checked) {
                checked = GLOBAL_GAME_DATA.Tick;
                std::string why;
                ASSERT_TRUE(L_WORLD_CheckIntegrity(&why)) << "tick " << checked << ": " << why;
            }
        }
        ASSERT_EQ(GLOBAL_GAME_DATA.Tick, tick);
    }
    // The menu's text button with that command, or null.
    static Z_MAIN_TEXT_BUTTON *MenuButton(u16 command) {
        for (SYS_LIST_NODE *n = lpMAINDESKTOP->root->elements.first; n; n = n->next) {
            auto *b = dynamic_cast<Z_MAIN_TEXT_BUTTON *>(static_cast<GUI_ELEMENT *>(n->data));
            if (b && b->commandId == command)
                return b;
        }
        return nullptr;
    }

    // Everything the game keeps between runs put back to its start.
    static void ResetGame() {
        LoopState = MAIN_STATE_INTRO;
        MissionResult = 6;
        MAIN_PAUSE_FLAG = 0;
        TarvolkAccessKey = 0;
        SpeedOverlay = 0;
        Z_MAIN_NOTICE[0] = 0;
        Z_MAIN_DESKTOP::MenuCommandSent = 0;
        GLOBAL_GAME_SETTINGS = MAIN_GAME_SETTING_STRUCT{2, 0, 65520, 49140, 26208, "NoName", 2, 0, 0, 0};
    }
    // The menu destroyed as the state machine destroys it.
    static void EndMenu() {
        if (!lpMAINDESKTOP)
            return;
        Z_MAIN_DESKTOP *menu = lpMAINDESKTOP;
        menu->Destruct();
        menu->GUI_DESKTOP::Destruct();
        delete menu;
    }
    static void EndGame() {
        EndMenu();
        GLOBAL_GAME_DATA.RemoveAllData();
        MAIN_RemoveGlobalObjects();
        if (lpMouse) {
            lpMouse->Destruct();
            delete lpMouse;
            lpMouse = nullptr;
        }
        L_WORLD_SetHooks(nullptr);
        G_GAME_LINKS_Set(nullptr);
        G_PANEL_LINKS_Set(nullptr);
        L_MAP_OpenMapFile = nullptr;
        X_SOUND_POOL::LoadSpeech = nullptr;
        X_SOUND_POOL::SettingsVolume = nullptr;
        X_SOUND_POOL::Language = nullptr;
        QorvanOS::SetCommandLineArgs(0, nullptr);
        ResetGame();
    }
};
