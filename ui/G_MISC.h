// The interface's way to the shared resources of a running game: the interface sprites
// (gui.rx or its high-resolution set, lpGUIBOBRESOURCE), the game's text library
// (data/misc/text.<language>, lpNAME_LIBRARY) and the display's colour tables. Both
// globals are set by whoever builds a game and null outside one; every look-up then
// answers null.
//
// Numbering of the interface sprites:
//   0..8            mouse pointers
//   140 + unit      small unit icon          520 + unit   large unit portrait
//   250 + house     house mini icon          300 + house  house icon
//   350 + ware      ware icon
//   anything else   addressed by its number (frames and buttons such as 401..406)
// Numbering of the texts: house name 1 + house type, ware name 40 + ware, unit name
// 70 + unit type; every other text by its id.
//
// The look-ups do not check their numbers: a number outside the set answers null (a
// missing sprite or text), and every caller draws nothing for a null answer.
#pragma once
#include "base/GFX_BOB.h"
#include "base/GFX_VIEW.h"
#include "framework/QorTypes.h"

class BOB_RESOURCE;
class TEXT_LIB;
class GFX_PALETTE;

extern BOB_RESOURCE *lpGUIBOBRESOURCE;
extern TEXT_LIB *lpNAME_LIBRARY;

GFX_BOB *G_MISC_GetIconBob(u16 n);
GFX_BOB *G_MISC_GetWareIcon(u8 ware);
GFX_BOB *G_MISC_GetUnitIcon(u8 unitType);
GFX_BOB *G_MISC_GetLargeUnitIcon(u8 unitType);
GFX_BOB *G_MISC_GetHouseIcon(u8 houseType);
GFX_BOB *G_MISC_GetHouseMiniIcon(u8 houseType);

const char *G_MISC_GetString(u16 n);
const char *G_MISC_GetHouseName(u8 houseType);
const char *G_MISC_GetWareName(u8 ware);
const char *G_MISC_GetUnitName(u8 unitType);

BOB_RESOURCE *G_MISC_GetGuiResource();
// Row n of the display's light table (33 rows); null past the last row or without a display.
u8 *G_MISC_GetRemapTable(u16 n);
// The display's interface remap i: light rows 4, 20, 7, 18 and 30 for i = 0..4; null for
// any other i or without a display.
u8 *G_MISC_GetGuiRemapTable(u8 i);
// The game palette; null without a display.
GFX_PALETTE *G_MISC_GetPalette();

// A frame line of sprites across the whole view: the end sprite at both ends, as many
// middle sprites between them as fit, plus one (the last is cut by the far end sprite).
// Null sprites are left out.
void G_MISC_DrawHorLine(GFX_VIEW *view, s32 y, const GFX_BOB *middle, const GFX_BOB *end);
void G_MISC_DrawVerLine(GFX_VIEW *view, s32 x, const GFX_BOB *middle, const GFX_BOB *end);
