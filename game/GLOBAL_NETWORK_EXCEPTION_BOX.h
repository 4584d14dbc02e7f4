// The network error box: a modal box over the game's screen with the title text 479 of the
// game's texts and a message (the world's GLOBAL_NETWORK_EXCEPTION_HANDLER gives it the
// text 480 + kind, filled in), in the look of the in-game desktop's style 0, and under it the
// line that says how to go on. It runs its own frames until the player answers: Space closes
// it with 1, and so do Return, Escape and a left click on the box once let go; for kind 2
// holding F1 closes it with 0. A window closed meanwhile closes it with 1 (the program is
// ending).
//
// It is the world's NetworkErrorBox hook: a network game that cannot go on (the host is
// gone, or the survivors of its going cannot be brought into step) opens it before it ends.
//
// The same box, not modal, shows a network game's wait for a turn while it lasts: whom it
// waits for, and how long until the game goes on without them (the world's ShowAwaited
// hook). It is drawn over every frame of the game until the wait ends.
#pragma once
#include "base/GFX_VIEW.h"
#include "base/gui/GUI_STYLE.h"
#include "framework/QorTypes.h"

// The box's place on the screen.
constexpr s32 NETWORK_BOX_X = 280, NETWORK_BOX_Y = 285, NETWORK_BOX_W = 420, NETWORK_BOX_H = 60;

u32 GLOBAL_NETWORK_EXCEPTION_BOX(const char *text, u8 kind);
// The drawing callback of the box's frames: the box over what the frame holds.
void GLOBAL_NETWORK_EXCEPTION_DISPLAY(GFX_VIEW *view);
// Where the box takes its font and colours from (the in-game desktop's style 0); null
// draws nothing. Tests set their own.
extern const GUI_STYLE *(*GLOBAL_NETWORK_EXCEPTION_STYLE)();

// The wait for a turn: both lines (who is awaited, and until when; "" none), or null to
// end the wait's box (the game's screen is then drawn whole again).
void GLOBAL_NETWORK_SHOW_AWAITED(const char *who, const char *when);
// The wait's box over the frame, when a wait is shown.
void GLOBAL_NETWORK_AWAITED_DISPLAY(GFX_VIEW *view);
// The wait's two lines as shown now ("" none).
const char *GLOBAL_NETWORK_AWAITED_TEXT(u32 line);
