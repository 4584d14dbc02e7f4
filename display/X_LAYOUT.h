// The screen layout of the chosen resolution: set once by the start-up before the screen
// opens, and read by the world display, the in-game interface and the main menu. High
// resolution is 1024 x 768, low resolution 800 x 600; the values start as the high ones.
//
//   constant                  high   low   meaning
//   SCREEN_WIDTH, _HEIGHT     1024   800   the render image, in pixels
//                              768   600
//   GGUI_MAX_MESSAGE_BUTTONS    16    12   message buttons of the in-game desktop
//   MAPDISPLAY_X               224   200   left edge of the map view, in pixels
//   MAPDISPLAY_Y                 4     0   top edge of the map view, in pixels
//   MAP_DISPLAY_WIDTH           20    15   the map view's width, in tiles
//   MAP_DISPLAY_HEIGHT          19    15   the map view's height, in tiles
//   Z_MAIN_X_START             112     0   where the main menu's content starts
//   Z_MAIN_Y_START              99    15
//   PAPER_OVERLAY_HEIGHT        20    20   height of the paper strip over the map view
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
// 1 in the high-resolution layout (the frame the in-game desktop paints differs).
extern u8 X_LAYOUT_HIGH_RESOLUTION;

// Sets every constant for the high (non-zero) or the low resolution.
void X_LAYOUT_SetResolution(u8 high);
