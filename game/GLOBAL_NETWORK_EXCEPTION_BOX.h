// The network error box: a modal box over the game's screen with the title text 479 of the
// game's texts and a message (the world's GLOBAL_NETWORK_EXCEPTION_HANDLER gives it the
// text 480 + kind, filled in), in the look of the in-game desktop's style 0. It runs its own
// frames until the player answers: Space closes it with 1; for kind 2 holding F1 closes it
// with 0. A window closed meanwhile closes it with 1 (the program is ending).
//
// It is the world's NetworkErrorBox hook: a network game whose survivors cannot be brought
// back into step after the host has gone opens it to say that the game cannot go on.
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
