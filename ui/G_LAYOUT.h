// The screen layout of the two resolutions, read by the in-game interface, the world display's
// set-up and the main menu. The start-up sets it once for the chosen resolution
// (G_LAYOUT_Set); until then the low resolution holds.
//
//                              high    low
//   SCREEN_WIDTH x HEIGHT      1024 x 768   800 x 600
//   GGUI_MAX_MESSAGE_BUTTONS   16      12
//   MAPDISPLAY_X, _Y           224, 4  200, 0    top-left pixel of the map view
//   MAP_DISPLAY_WIDTH, HEIGHT  20, 19  15, 15    the map view in tiles
//   Z_MAIN_X_START, _Y_START   112, 99 0, 15     the main menu's origin
//   PAPER_OVERLAY_HEIGHT       20      20        the paper edge above the message window
#pragma once
#include "framework/QorTypes.h"

extern u16 SCREEN_WIDTH;
extern u16 SCREEN_HEIGHT;
extern u8 GGUI_MAX_MESSAGE_BUTTONS;
extern u8 MAPDISPLAY_X;
extern u8 MAPDISPLAY_Y;
extern u8 MAP_DISPLAY_WIDTH;
extern u8 MAP_DISPLAY_HEIGHT;
extern u16 Z_MAIN_X_START;
extern u16 Z_MAIN_Y_START;
extern u8 PAPER_OVERLAY_HEIGHT;
// 1 in the high-resolution layout.
extern u8 G_LAYOUT_HIGH_RESOLUTION;

// Every constant above for the resolution (non-zero: high).
void G_LAYOUT_Set(u32 highResolution);
