// The game's top level as the framework sees it: the frame hook QorvanMain, the loop-state
// machine (intro, main menu, play, mission end), the game speed and its on-screen bars, the
// input pump shared by the menu and the game, the pause, the drawing glue over the render
// image, the palette glue (a fixed colour lift, the fade to black, the clear) and the splash
// screen shown on quitting.
//
// Loop states: 3 intro -> 0 main menu -> 1 playing -> 2 mission end -> 0 ... The menu's quit
// ends the program through the splash; a game that cannot start returns to the main screen,
// whose notice line says why.
#pragma once
#include "base/GFX_PALETTE.h"
#include "base/GFX_VIEW.h"
#include "framework/QorTypes.h"

class SYS_NET_DPLAY;

enum eMAIN_LOOP_STATE : u8 {
    MAIN_STATE_MENU = 0,
    MAIN_STATE_PLAYING = 1,
    MAIN_STATE_MISSION_END = 2,
    MAIN_STATE_INTRO = 3,
    MAIN_STATE_SPEED_ONLY = 4, // sets the speed; no work
};

extern u8 LoopState;
// 6 at start-up; after a game what its last frame returned: 1 lost or left, 2 won.
extern u8 MissionResult;
// The start chosen in the menu: 0 mission, 1 saved game, 2 network game, 3 quit; and its
// parameter (mission number or save slot). A network game's session comes as a pointer.
extern u8 ymode;
extern u32 dwgameparam;
extern SYS_NET_DPLAY *lpGameSession;
// Non-zero while the game is paused (set by the in-game desktop).
extern u32 MAIN_PAUSE_FLAG;
// Key index of the last key released, 0 when none since the last MAIN_GetAccessKey.
extern u32 TarvolkAccessKey;
extern u8 SpeedOverlay;
extern u32 SpeedOverlayTime;
extern u8 PaletteUpdate;
// Frames per second (26..56) and the periods that follow from them, in ms.
extern u16 TARVOLK_FPS;
extern u16 TARVOLK_LOGIC_SYNC;
extern u16 TARVOLK_BOB_SYNC;
extern u16 TARVOLK_MAP_SYNC;

void UpdateGame();
void SetGameState(u8 state);
// The speed limited to 26..56: preferences, periods and the frame period (950 / fps).
void SetGameSpeed(u16 fps);
// One frame's input: the mouse, and one key event from the queue (a release is stored as the
// access key; outside network games = and keypad + speed up, - and keypad - slow down, unless
// the screen's text line takes the key).
void MAIN_UpdateInput();
u32 MAIN_GetAccessKey();
// One in-game frame: 0 while the game goes on, 1 lost or left, 2 won.
u8 MAIN_ProgramMainLoop();
// Draws into render image 0 through the callback, shows a changed palette, draws the overlays.
void SetQorvanDisplay(void (*draw)(GFX_VIEW *view));
void MAIN_DisplayAll(GFX_VIEW *view);
void MAIN_DisplayPause(GFX_VIEW *view);
void DrawOverlays();
// Every game palette is shown lifted: red and blue to 12..224, green to 20..202.
void SetQorvanPalette(const GFX_PALETTE *palette);
void FadeQorvanPalette();
void ClearQorvanDisplay();
// The splash screen, a click, and the end of the application.
void QuitOutOfGame();
void EndThreads();
// The film after a game: the name, or null when none plays (result other than 1 and 2).
const char *MAIN_MissionEndMovie(u8 result, u8 gameMode, u8 mission);
