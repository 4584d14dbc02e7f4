// The invisible click target over the map view (global lpGMAP, command id 2): it reports
// the mouse over the landscape to the in-game desktop and answers the map mouse handler's
// questions: which tile lies under the pointer, the terrain heights taken into account, and
// which unit or house was clicked. It draws nothing; the terrain and sprite renderers paint
// below it.
//
// While the message window is open the element is cut off above the window, so clicks
// below the cut-off line reach the window.
#pragma once
#include "base/SYS_MOUSE.h"
#include "base/gui/GUI_ELEMENT.h"

class G_MAP : public GUI_ELEMENT {
  public:
    static constexpr u32 TILE = 40; // pixels
    // Object kinds of GetObject.
    static constexpr u8 OBJECT_UNIT = 0;
    static constexpr u8 OBJECT_HOUSE = 1;

    SYS_RECT fullArea; // the landscape view's pixels on the screen, all four edges inside
    u32 cutOff;        // 1 while the area is shortened above the message window

    G_MAP() : fullArea{0, 0, 0, 0}, cutOff(0) {}

    // Over the landscape view of lpMAPDISPLAY (an empty area without one); style 0, no help
    // text; hover-repeat and left, right and key firing on press.
    void Construct(u16 id);
    // on: the full area's left, top and width with the given height in pixels; off: the
    // full area.
    void SetCutOff(u32 on, u16 height);

    // The tile under the framework's mouse position (the two arguments are not read): a
    // tile takes the pointer where its raised shape covers it, searched from the
    // straight-down guess downwards. 1 with x and y set, or 0 (x and y untouched) when the
    // pointer lies left of or above the view or the tile found is not a valid position of
    // the map.
    u32 GetMapPositionFromMouse(s32, s32, u8 &x, u8 &y) const;
    // The map cursor (lpMAPCURSOR) to the tile under the pointer.
    void Update(SYS_MOUSE *mouse);
    // The unit whose sprite, as last drawn, covers the point: the tile under the pointer and
    // its eight neighbours are searched, centre first. Animals, units at a house door or in
    // a house, and units never drawn (or drawn with a sprite the units resource lacks) are
    // not found. 0xFFFF when none.
    u16 FindSingleUnit(lPoint *point, u8 = 0) const;
    // 1 with a unit (kind OBJECT_UNIT) or, without one, the house of a building tile under
    // the pointer (kind OBJECT_HOUSE); 0 when nothing is there.
    u32 GetObject(lPoint *point, u32 &object, u8 &kind, u8 = 0) const;

    void Draw(GFX_VIEW *) override {}
};

extern G_MAP *lpGMAP;
