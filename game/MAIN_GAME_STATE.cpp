/*
 * Runs the program's top level: the frame hook QorvanMain calls UpdateGame, which steps LoopState
 * through intro, menu, play and mission end. The menu's choice reaches the game through ymode,
 * dwgameparam and lpGameSession, and the game's result reaches the next menu through
 * MissionResult. SetGameSpeed keeps TARVOLK_FPS and the sync periods in step, and DrawOverlays
 * shows the speed as bars. Drawing goes through SetQorvanDisplay's callback over render image 0.
 * Palette changes only set PaletteUpdate and reach the screen at the next display or clear.
 */
#include "game/MAIN_GAME_STATE.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/SYS_MOUSE.h"
#include "display/X_BOBDISPLAY.h"
#include "display/X_DISPLAY.h"
#include "display/X_LAYOUT.h"
#include "display/X_MAPDISPLAY.h"
#include "display/X_MAPOVERVIEW.h"
#include "framework/QorvanApp.h"
#include "framework/QorvanHooks.h"
#include "game/GT_TEXT_IDS.h"
#include "game/GlobalPrefs.h"
#include "game/MAIN_GAME_START.h"
#include "game/MAIN_MOVIE.h"
#include "game/Z_MAIN_DESKTOP.h"
#include "ui/GGUI_DESKTOP.h"
#include "ui/G_GAME_VIEWS.h"
#include "ui/G_MISC.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_MAP.h"
#include "world/L_WORLD_CHECK.h"

u8 LoopState = MAIN_STATE_INTRO;
// 6 is what the first menu is built with, and what a menu gets after a game failed to start.
u8 MissionResult = 6;
u8 ymode = 0;
u32 dwgameparam = 0;
SYS_NET_DPLAY *lpGameSession = nullptr;
u32 MAIN_PAUSE_FLAG = 0;
u32 TarvolkAccessKey = 0;
u8 SpeedOverlay = 0;
u32 SpeedOverlayTime = 0;
u8 PaletteUpdate = 1;
// Values for 28 fps until the first SetGameSpeed: 2500 / 28 = 89 and 1250 / 28 = 44.
u16 TARVOLK_FPS = 28;
u16 TARVOLK_LOGIC_SYNC = 2500 / 28;
u16 TARVOLK_BOB_SYNC = 2500 / 28;
u16 TARVOLK_MAP_SYNC = 1250 / 28;

namespace {

constexpr u16 MIN_SPEED = 26;
constexpr u16 MAX_SPEED = 56;
constexpr u16 MENU_SPEED = 56;
constexpr u16 PLAY_SPEED = 40;
constexpr u32 OVERLAY_MS = 8000;
// Key indices.
constexpr u32 KEY_F12 = 93;
constexpr u32 KEY_KEYPAD_PLUS = 77;
constexpr u32 KEY_KEYPAD_MINUS = 79;
constexpr u32 KEY_MINUS = 114;
constexpr u32 KEY_EQUALS = 115;
constexpr u16 EVENT_RELEASE = 2;

// Width and height drop to 0 when render image 0 is missing or smaller than the render size, and
// callers then skip drawing.
GFX_VIEW RenderView() {
    GFX_VIEW view;
    view.width = QorvanGFX::RenderWidth;
    view.height = QorvanGFX::RenderHeight;
    view.pitch = QorvanGFX::RenderWidth;
    view.pixels = QorvanGFX::ChunkyAddress(0);
    if (!view.pixels || QorvanGFX::ChunkyWidth(0) < view.width || QorvanGFX::ChunkyHeight(0) < view.height)
        view.width = view.height = 0;
    return view;
}

// The menu's choice taken over and the menu destroyed.
void EndMenu() {
    // The session is taken, for mode 2 only, before the menu's teardown. Then the menu's own
    // Destruct and its desktop base's Destruct run before delete, and both pointers are cleared so
    // UpdateGame finds no menu.
    Z_MAIN_DESKTOP *menu = lpMAINDESKTOP;
    ymode = menu->ChosenGameMode;
    dwgameparam = menu->Parameter;
    lpGameSession = ymode == 2 ? menu->TakeSession() : nullptr;
    menu->Destruct();
    menu->GUI_DESKTOP::Destruct();
    delete menu;
    lpMAINDESKTOP = nullptr;
    lpMAIN_DESKTOP = nullptr;
}

// The in-game desktop over the whole screen.
void DrawGameDesktop(GFX_VIEW *view) {
    if (lpDESKTOP)
        lpDESKTOP->Draw(view);
}
// Its message buttons and help line over the map view.
void RedrawGameOverlays(GFX_VIEW *view) {
    if (lpDESKTOP)
        lpDESKTOP->RedrawAllOverlays(view);
}
void RedrawGameDesktop() {
    if (lpDESKTOP)
        lpDESKTOP->TotalRedraw();
}
// GT_PAUSE of the game texts in the interface's large font, centred at y.
void PrintPause(GFX_VIEW *view, s32 y) {
    const char *text = G_MISC_GetString(u16(GT_PAUSE));
    if (!text || !lpFONT_LARGE)
        return;
    lpFONT_LARGE->Print(view, (SCREEN_WIDTH - lpFONT_LARGE->GetTextWidth(text)) / 2, y, text);
}

// Steps 2 to 4 of a frame of play: the overview, the desktop and the world. true when
// anything was drawn.
bool DrawGameScene(GFX_VIEW *view) {
    GLOBAL_GAME_DATA_STRUCT &game = GLOBAL_GAME_DATA;
    bool drawn = false;
    if (game.MapRedraw) {
        if (lpMAPOVERVIEW)
            lpMAPOVERVIEW->Update(view);
        game.MapRedraw = 0;
        drawn = true;
    }
    if (game.SpriteRedraw) {
        DrawGameDesktop(view);
        drawn = true;
    }
    if (lpMAPDISPLAY && lpMAPOVERVIEW) {
        const s32 x = lpMAPOVERVIEW->CursorX, y = lpMAPOVERVIEW->CursorY;
        // The map is drawn from the overview's cursor, and sprites and overlays follow only when
        // the map display reports that it drew.
        if (lpMAPDISPLAY->Display(view, u8(x), u8(y), game.SpriteRedraw)) {
            if (lpBOBDISPLAY)
                lpBOBDISPLAY->Draw(view, u32(x), u32(y));
            RedrawGameOverlays(view);
            drawn = true;
        }
    }
    return drawn;
}

// TARVOLK_HASH_AT_TICK=N: once a game has run N logic ticks, its world hash goes to the
// standard output ("tick N hash: ..."), so that a game played on screen can be compared with
// the headless runner's. 0 when it is not set or no tick number.
u32 HashTickFromEnvironment() {
    // Read once per process and cached. Example: "500" gives 500, while "500x", "-5", "0" or a
    // value beyond 32 bits give 0 with a warning.
    static u32 tick = [] {
        const char *value = getenv("TARVOLK_HASH_AT_TICK");
        if (!value || !value[0])
            return 0u;
        char *end = nullptr;
        errno = 0;
        const unsigned long n = strtoul(value, &end, 10);
        if (errno || *end || value[0] == '-' || n == 0 || n > 0xFFFFFFFFul) {
            fprintf(stderr, "TARVOLK_HASH_AT_TICK=%s is no tick number (1 to 4294967295); ignored\n", value);
            return 0u;
        }
        return u32(n);
    }();
    return tick;
}

// A frame of play has run: the hash of the tick asked for, once each time a game reaches it.
void ReportHashAtTick() {
    static bool reported = false;
    const u32 tick = HashTickFromEnvironment();
    if (!tick || !lpMAP)
        return;
    // A tick below the target re-arms the report, so each new game, which starts lower, reports
    // again.
    if (GLOBAL_GAME_DATA.Tick < tick) {
        reported = false;
    } else if (GLOBAL_GAME_DATA.Tick == tick && !reported) {
        reported = true;
        printf("tick %u hash: %s\n", tick, L_WORLD_Hash().c_str());
        fflush(stdout);
    }
}

} // namespace

void QorvanMain() {
    UpdateGame();
    QorvanGFX::RedrawDisplay();
}

void SetGameState(u8 state) {
    LoopState = state;
    switch (state) {
    // The menu is not stored here; UpdateGame reaches it through lpMAINDESKTOP. It is built with
    // MissionResult.
    case MAIN_STATE_MENU: {
        SetGameSpeed(MENU_SPEED);
        Z_MAIN_DESKTOP *menu = new Z_MAIN_DESKTOP();
        menu->Construct(MissionResult);
        break;
    }
    case MAIN_STATE_PLAYING:
        SetGameSpeed(PLAY_SPEED);
        break;
    case MAIN_STATE_MISSION_END:
    case MAIN_STATE_SPEED_ONLY:
        SetGameSpeed(MENU_SPEED);
        break;
    default:
        break;
    }
}

// Only results 1 and 2 have a film: a network win always gets "victory", and a single-player win
// gets one chosen by mission number. TarvolkPlayMovie plays none of these names.
const char *MAIN_MissionEndMovie(u8 result, u8 gameMode, u8 mission) {
    if (result == 1)
        return "lost";
    if (result != 2)
        return nullptr;
    if (gameMode == GLOBAL_GAME_MODE_NETWORK)
        return "victory";
    switch (mission) {
    case 4:
        return "m2";
    case 7:
        return "m1";
    case 12:
        return "m5";
    case 15:
        return "m6";
    case 18:
        return "m20";
    case 20:
        return "outro";
    default:
        return "victory";
    }
}

void UpdateGame() {
    switch (LoopState) {
    case MAIN_STATE_INTRO:
        MAIN_DISK_PLAY_INTRO();
        if (QorvanApp::AppContinue)
            SetGameState(MAIN_STATE_MENU);
        break;
    case MAIN_STATE_MENU:
        // A non-zero result from Work keeps the menu running; zero means a choice was made.
        if (!lpMAINDESKTOP || lpMAINDESKTOP->Work())
            break;
        EndMenu();
        if (ymode == 3) {
            MAIN_RemoveGlobalObjects();
            QuitOutOfGame();
        } else if (MAIN_InitializeGame(ymode, dwgameparam, lpGameSession)) {
            // The game has taken the session whether or not the start worked, so the pointer is
            // dropped in both branches.
            lpGameSession = nullptr;
            SetGameState(MAIN_STATE_PLAYING);
        } else {
            // The half-built game is gone; the main screen returns and says why.
            lpGameSession = nullptr;
            MissionResult = 6;
            SetGameState(MAIN_STATE_MENU);
        }
        break;
    case MAIN_STATE_PLAYING:
        // Zero while the game goes on. Only such frames check the world hash, and a non-zero
        // result ends the game.
        MissionResult = MAIN_ProgramMainLoop();
        if (!MissionResult)
            ReportHashAtTick();
        if (MissionResult)
            SetGameState(MAIN_STATE_MISSION_END);
        break;
    case MAIN_STATE_MISSION_END: {
        const char *film =
            MAIN_MissionEndMovie(MissionResult, GLOBAL_GAME_DATA.GameMode, GLOBAL_GAME_DATA.MissionNumber);
        if (film)
            TarvolkPlayMovie(film);
        SetGameState(MAIN_STATE_MENU);
        break;
    }
    default:
        break;
    }
}

void SetGameSpeed(u16 fps) {
    // Example: 40 gives 2500 / 40 = 62 for logic and sprites and 1250 / 40 = 31 for the map; 60 is
    // limited to 56, giving 44 and 22.
    const u16 v = u16(Limit(fps, MIN_SPEED, MAX_SPEED));
    TarvolkPrefs.GameSpeed = v;
    TARVOLK_FPS = v;
    TARVOLK_LOGIC_SYNC = TARVOLK_BOB_SYNC = u16(2500 / v);
    TARVOLK_MAP_SYNC = u16(1250 / v);
    QorvanGFX::SetAppRefresh(v);
}

void MAIN_UpdateInput() {
    if (lpMouse)
        lpMouse->Update();
    const QorEvent e = QorvanOS::GetQueuedKey();
    if (e.type != EVENT_RELEASE)
        return;
    // Every release is stored as the access key, even where the speed keys are held back.
    TarvolkAccessKey = u32(e.value);
    if (GLOBAL_GAME_DATA.GameMode == GLOBAL_GAME_MODE_NETWORK)
        return;
    // A key typed into a text line (the lobby's chat, a name, the game's chat) is the text's:
    // '-' and '+' there change no speed.
    if ((lpMAINDESKTOP && lpMAINDESKTOP->InputTakesKey(TarvolkAccessKey)) ||
        (lpDESKTOP && lpDESKTOP->InputTakesKey(TarvolkAccessKey)))
        return;
    s32 step = 0;
    // The speed moves in steps of 2. At 26 or 56 it stays at its limit, yet the bars show again
    // for a fresh 8 s.
    if (TarvolkAccessKey == KEY_EQUALS || TarvolkAccessKey == KEY_KEYPAD_PLUS)
        step = 2;
    else if (TarvolkAccessKey == KEY_MINUS || TarvolkAccessKey == KEY_KEYPAD_MINUS)
        step = -2;
    if (!step)
        return;
    SetGameSpeed(u16(TARVOLK_FPS + step));
    SpeedOverlay = 1;
    SpeedOverlayTime = QorvanOS::Time();
}

u32 MAIN_GetAccessKey() {
    // Read and cleared, so each release is handed out once.
    const u32 key = TarvolkAccessKey;
    TarvolkAccessKey = 0;
    return key;
}

u8 MAIN_ProgramMainLoop() {
    if (!MAIN_PAUSE_FLAG)
        return u8(GLOBAL_GAME_DATA.WorkOnGame());
    SetQorvanDisplay(MAIN_DisplayPause);
    MAIN_UpdateInput();
    // No input pass runs while paused: a click or a key on the pause screen is not kept
    // for the game's first pass after it.
    if (lpMouse)
        lpMouse->TakePresses();
    QorvanOS::InitPressQueue();
    // Only a released F12 ends the pause. Paused frames return 0, so the loop stays in play.
    if (MAIN_GetAccessKey() == KEY_F12) {
        MAIN_PAUSE_FLAG = 0;
        RedrawGameDesktop();
    }
    return 0;
}

void SetQorvanDisplay(void (*draw)(GFX_VIEW *view)) {
    GFX_VIEW view = RenderView();
    if (draw && view.pixels && view.width)
        draw(&view);
    if (PaletteUpdate) {
        QorvanGFX::ShowPalette(false);
        PaletteUpdate = 0;
    }
    DrawOverlays();
}

void DrawOverlays() {
    if (!SpeedOverlay)
        return;
    QorvanGFX::UseChunky(0);
    // One bar per 2 fps from 26 up to the current speed. Example: at 40, v runs 26..40 and k runs
    // 0..7, giving eight bars; bar k spans x + 6k + 5 to x + 6k + 9 and y + 23 - k to y + 25, so
    // each is taller. Bars for 50 and up are red.
    for (s32 v = MIN_SPEED; v <= TARVOLK_FPS; v += 2) {
        const s32 k = (v - 25) / 2;
        const QorCol colour = v <= 49 ? QorCol(40, 230, 20, 0) : QorCol(255, 40, 40, 0);
        QorvanGFX::BoxFill(MAPDISPLAY_X + 6 * k + 5, MAPDISPLAY_Y + 23 - k, MAPDISPLAY_X + 6 * k + 9,
                           MAPDISPLAY_Y + 25, colour, 2, 50);
    }
    if (QorvanOS::Time() - SpeedOverlayTime > OVERLAY_MS)
        SpeedOverlay = 0;
}

void MAIN_DisplayAll(GFX_VIEW *view) {
    // The pointer's background is restored before the scene and saved again from the new frame
    // afterwards, so the pointer is drawn last.
    if (lpMouse)
        lpMouse->RestoreBob(view);
    DrawGameScene(view);
    if (lpMouse) {
        lpMouse->SaveBob(view);
        lpMouse->Display(view);
    }
}

void MAIN_DisplayPause(GFX_VIEW *view) {
    // Only a freshly drawn frame is dimmed and labelled, so an unchanged frame is not dimmed
    // twice.
    if (!DrawGameScene(view))
        return;
    SYS_RECT all;
    all.Assign(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    if (lpDISPLAY)
        view->BarRemap(all, lpDISPLAY->InterfaceRemap[0]);
    PrintPause(view, SCREEN_HEIGHT / 2 - 6);
}

void SetQorvanPalette(const GFX_PALETTE *palette) {
    if (!palette)
        return;
    // Example of the lift: 255 gives red and blue 212 + 12 = 224 and green 182 + 20 = 202; 0 gives
    // 12 and 20.
    for (u32 i = 0; i < 256; i++) {
        const GFX_RGB &c = palette->entries[i];
        // Single precision, truncated: the lift the screens were painted for.
        const s32 r = s32(float(c.red) * 0.8333333f) + 12;
        const s32 g = s32(float(c.green) * 0.71428573f) + 20;
        const s32 b = s32(float(c.blue) * 0.8333333f) + 12;
        QorvanGFX::SetPaletteEntry(u8(i), r, g, b);
    }
    // Only flagged here; the next SetQorvanDisplay or ClearQorvanDisplay shows it.
    PaletteUpdate = 1;
}

void FadeQorvanPalette() {
    for (;;) {
        bool lit = false;
        for (u32 i = 0; i < 256; i++) {
            PalEntry *e = QorvanGFX::PaletteEntry(u8(i));
            // Each pass keeps 5/6 of every component, truncated, so any non-zero value drops by at
            // least 1 and the loop ends once all are zero: 255 goes 212, 176, 146 and on.
            const s32 r = s32(e->red * (5.0 / 6.0)), g = s32(e->green * (5.0 / 6.0)),
                      b = s32(e->blue * (5.0 / 6.0));
            QorvanGFX::SetPaletteEntry(u8(i), r, g, b);
            lit = lit || r || g || b;
        }
        QorvanGFX::ShowPalette(false);
        QorvanGFX::RedrawDisplay();
        QorvanOS::Pause(20);
        // A window closed meanwhile ends the fade: the program is on its way out.
        if (!lit || !QorvanApp::AppContinue)
            break;
    }
    PaletteUpdate = 1;
}

void ClearQorvanDisplay() {
    FadeQorvanPalette();
    GFX_PALETTE black;
    SetQorvanPalette(&black);
    GFX_VIEW view = RenderView();
    if (view.pixels && view.width) {
        SYS_RECT all;
        all.Assign(0, 0, view.width, view.height);
        view.Bar(all, 0);
    }
    QorvanGFX::ClearChunky(0, QorvanGFX::COLOUR_ZERO, 0);
    if (PaletteUpdate) {
        QorvanGFX::ShowPalette(false);
        PaletteUpdate = 0;
    }
}

void QuitOutOfGame() {
    ClearQorvanDisplay();
    // The splash is loaded into image 5 and blitted centred as an 800 by 600 picture. Without it,
    // the waits run on a blank screen.
    if (QorvanGFX::LoadChunky(5, "data/splash.tga", 1)) {
        QorvanGFX::ClearChunky(0, QorvanGFX::COLOUR_ZERO, 0);
        QorvanGFX::ShowPalette(false);
        QorvanGFX::UseChunky(0);
        QorvanGFX::Blit(5, (SCREEN_WIDTH - 800) / 2, (SCREEN_HEIGHT - 600) / 2, 0x01, QorvanGFX::COLOUR_ZERO,
                        -1);
        QorvanGFX::RedrawDisplay();
    }
    // At least 4 s; a click made meanwhile is latched and ends the wait after them. A
    // closed window ends both waits.
    for (u32 i = 0; i < 400 && QorvanApp::AppContinue; i++) {
        QorvanOS::OSUpdate();
        QorvanOS::Pause(10);
    }
    while (QorvanApp::AppContinue && !QorvanOS::MouseState(0, false)) {
        QorvanOS::OSUpdate();
        QorvanOS::Pause(5);
    }
    ClearQorvanDisplay();
    QorvanApp::ApplicationEnded();
}

void EndThreads() {}
