// What the world display reads of a running game besides the world itself: the world's
// globals (lpMAP, lpUNITPOOL, lpHOUSEPOOL with its construction pictures, lpMISSILEPOOL,
// lpMARKINGPOOL, lpMAPCURSOR and the game object GLOBAL_GAME_DATA) are read directly; what
// belongs to the in-game interface, which lies beside the display, is reached through
// X_DISPLAY_WORLD: the interface sprites and two answers of the side panel and the map
// handler. The interface fills it when it builds a game and empties it when it tears the
// game down; tests fill it with their own fixtures.
//
// Every field may be null: the display then draws without it (no markings, fences or
// cursors without the interface sprites, no chosen group, no marking cursor).
#pragma once
#include "framework/QorTypes.h"

class BOB_RESOURCE;

struct X_DISPLAY_SOURCE {
    BOB_RESOURCE *Gui; // the interface sprites (gui.rx): markings, fences, cursors

    // The unit group chosen on the side panel, 0xFFFF none.
    u16 (*ChosenGroup)();
    // 1 while the map handler places markings: the marking kind and, for a house site, the
    // house type; 0 otherwise.
    u32 (*MarkingMode)(u8 &kind, u8 &houseType);

    // The game object's local player (0..7) and logic tick.
    u8 LocalPlayer() const;
    u32 Tick() const;
};

extern X_DISPLAY_SOURCE X_DISPLAY_WORLD;
