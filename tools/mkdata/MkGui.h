// The interface sprite sets: data/gfx/res/gui.rx (low resolution, 800 x 600) and guih.rx
// (high resolution, 1024 x 768) for a running game, guimain.rx and guimainh.rx for the
// main menu. Both sets of a kind share their slot numbers; only the sprites that cover
// screen areas differ in size. Every slot that the game names is filled:
//
// gui.rx / guih.rx
//   0..8      mouse pointers: 0 the arrow, 1..8 scrolling at the left, right, top and bottom
//             edges and the top-left, top-right, bottom-left, bottom-right corners
//   22..48    unit and house page buttons, group figures (42..47), stock block mark (48)
//   50..58    search masks of SearchEnemy by direction (8 = around), 1 = tile searched
//   103..109  horizontal marking edges by marking kind, drawn sheared (transposed)
//   115..121  vertical marking edges by marking kind
//   131       slider knob
//   140..174  small unit icons        176, 179  unit mode marks (eating, going home)
//   250..278  house mini icons        300..328  house icons
//   334..339  construction tools (334 road, 335 vineyard, 336 field, 339 demolish)
//   350..376  ware icons
//   401..406  button texture, side panel, screen frame, message window, paper edge, filler
//   411..419  archer search masks by direction (8 = around)
//   420..435  exploring circles of radius 1..16
//   438..442  side panel main buttons
//   449..459  map pointers             460..462, 464..466  fence edges by border kind
//   476..481  map cursor and site marks
//   490..495  message buttons by message kind
//   510..518  direct-walk pointers (510 + direction, 518 no direction)
//   520..554  large unit portraits
// guimain.rx / guimainh.rx
//   0 pointer, 1 background, 2 button texture, 3 title, 4 and 5 corner pillars, 6 won and
//   lost background, 7 their pointer, 8 their button texture, 9 and 10 campaign flags
//   (not reached, reached), 11 campaign map, 12 its pointer, 13 paper texture, 14 the
//   briefing scroll, 15 a route dot
#pragma once
#include "base/BOB_RESOURCE.h"

class MkCanvas;

struct MkGuiLayout {
    u16 screenWidth, screenHeight; // 800 x 600 or 1024 x 768
    u16 mapDisplayX;               // left edge of the map view: 200 or 224
    u16 panelTop;                  // top of the side panel: 200 or 368
    u16 frameBar;                  // rows of the frame's bars above and below the map view: 0 or 4
};

extern const MkGuiLayout MkGuiLow;
extern const MkGuiLayout MkGuiHigh;

// Number of slots of the two sets.
constexpr u32 MkGuiSlots = 555;
constexpr u32 MkGuiMainSlots = 16;

// Fills a resource of MkGuiSlots slots; false when a sprite could not be made or a slot
// was filled twice.
bool MkGui_Build(const MkGuiLayout &layout, BOB_RESOURCE &resource);
bool MkGuiMain_Build(const MkGuiLayout &layout, BOB_RESOURCE &resource);
// The icons, pointers and masks that do not depend on the layout (MkGuiIcons.cpp).
bool MkGui_BuildIcons(BOB_RESOURCE &resource);

// Stores the canvas as the sprite of a slot with the given hot spot; false (with a message)
// when the sprite cannot be made or the slot is taken.
bool MkGui_Store(BOB_RESOURCE &resource, u32 slot, const MkCanvas &canvas, s32 hotX, s32 hotY);
// The pointer arrow on a 16 x 24 canvas, its tip at the top-left pixel (the hot spot).
void MkGui_DrawArrow(MkCanvas &canvas, u8 colour);

// Writes gui.rx, guih.rx, guimain.rx and guimainh.rx below the data folder.
bool MkGui_Write(const char *dataFolder);
