// The display and interface objects of a running game, built when the game object builds a
// game and freed when it ends (the world's CreateGameViews and DestroyGameViews hooks):
// the display's colour tables (lpDISPLAY), the game's text library and interface sprites
// with the nine mouse pointers, the overview map, the landscape and sprite views of the map,
// the six fonts of the interface, the in-game desktop, the map mouse handler and the message
// pool. The world is built first; the views are built over its map.
//
// G_GAME_VIEWS_FillWorldHooks puts into a hook table every entry the interface answers
// (messages, the desktop, the view cursor, the new map, the side panel and handler after a
// load, the sound pool, the texts, the game views); the game layer fills the rest (the
// frame, input, music, settings, palette) and installs the table.
#pragma once
#include "framework/QorTypes.h"

class GFX_FONT;
struct L_WORLD_HOOKS;

// The interface's fonts (from the language's font files).
extern GFX_FONT *lpFONT_NORMAL;
extern GFX_FONT *lpFONT_SMALL;
extern GFX_FONT *lpFONT_LARGE;
extern GFX_FONT *lpFONT_NORMAL_OUTLINE;
extern GFX_FONT *lpFONT_GREY;
extern GFX_FONT *lpFONT_METAL;

// Builds every object above (files from G_LINK_GameFiles, the layout from X_LAYOUT) and
// refreshes the message buttons: 1. A missing file leaves its object empty; the game
// still runs.
u32 G_GAME_VIEWS_Create(u8 mode);
// Frees every object above; their globals are null afterwards.
void G_GAME_VIEWS_Destroy();

// The world has a new map (a mission's map, a loaded game): the overview takes it with the
// view's size, the landscape is redrawn in full, the minimap target takes the new size.
void G_GAME_VIEWS_NewMap();

void G_GAME_VIEWS_FillWorldHooks(L_WORLD_HOOKS &hooks);
