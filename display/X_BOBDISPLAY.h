// Everything that stands on the landscape of the map view (global lpBOBDISPLAY, one per
// game): markings and field borders, houses with their stocks and animations, map elements,
// units with their player colours, carried wares, flags and thought bubbles, missiles, and
// the placement cursor of the marking mode. Drawn after the terrain renderer, row by row
// from the back (top) of the view to the front, so that nearer objects cover farther ones.
//
// Sprite numbers: trees n, units n and houses n are sprite n of data/gfx/res/trees.rx,
// units.rx and houses.rx; interface n is sprite n of the interface sprites (gui.rx), the
// house type's mini icon interface 250 + type. A tile at column c, row r relative to the
// camera has its top-left pixel at (c x 40, r x 40); "lifted" means minus its height.
//
// Bytes of the world that index tables are taken as far as the tables reach: heights above
// 100 count as 100, an animation without frames draws nothing, a missile's phase beyond its
// animation shows the last frame, and units, houses and types outside their tables are
// not drawn.
#pragma once
#include "base/GFX_VIEW.h"
#include "base/SYS_RECT.h"

class BOB_RESOURCE;
class X_DISPLAY;
struct X_ANIMATION;
struct L_MAPPOS;

class X_BOBDISPLAY {
  public:
    SYS_RECT View;             // left, top: screen position; right - left, bottom - top: size in tiles
    u32 CutOff;                // 1 while the view height is reduced
    u32 Columns, Rows;         // view size in tiles
    u32 DrawColumns, DrawRows; // the copy Draw uses
    u32 CutOffHeight;          // view height in pixels while cut off
    u8 *ShadeRemap;            // light row 5
    u8 *PlayerRemap[8];        // the player remaps of X_DISPLAY; null: drawn unchanged
    u8 *AlternateRemap[8][2];  // the blinking remaps of X_DISPLAY
    BOB_RESOURCE *Trees, *Units, *Houses;
    u8 LocalPlayer;  // taken at each Draw
    u16 ChosenGroup; // taken at each Draw, 0xFFFF none
    u32 Tick;        // taken at each Draw; drives the looping animations

    // The frame a unit standing idle shows, by direction.
    static const u8 UNIT_WAITING_FRAMES[8];
    // First houses sprite of the piles of construction ware 0 and 1.
    static const u16 WARE_BOB_START[2];
    // Seat offsets in the inn.
    static const s32 EATING_POSITIONS[6][2];

    X_BOBDISPLAY() { Clear(); }
    ~X_BOBDISPLAY() { Destruct(); }
    X_BOBDISPLAY(const X_BOBDISPLAY &) = delete;
    X_BOBDISPLAY &operator=(const X_BOBDISPLAY &) = delete;

    void Clear();
    // Stores the view and loads the three sprite resources (an empty resource when a file
    // is missing); the shade remap is taken from lpDISPLAY when it exists.
    void Construct(SYS_RECT &view);
    void Destruct();
    // The player and blinking remaps of a display object.
    void SetRemaps(const X_DISPLAY &display);
    void SetCutOff(u32 on, u32 height);

    // Draws for camera tile (x, y) into the view's screen area.
    void Draw(GFX_VIEW *view, u32 x, u32 y);

    // Drawing steps; (x, y) are pixels in the map view.
    void DrawBuilding(GFX_VIEW *view, s32 x, s32 y, u16 house);
    void DrawUnit(GFX_VIEW *view, s32 x, s32 y, u16 unit);
    void DrawSurfacedMapElementA(GFX_VIEW *view, s32 tx, s32 ty, s32 left, s32 top);
    void DrawSurfacedMapElementB(GFX_VIEW *view, s32 tx, s32 ty, s32 left, s32 top);
    void DrawMissiles(GFX_VIEW *view, s32 x, s32 y);
    // (x, y) is the cursor tile; the camera is the one of the running Draw.
    void DisplayFieldCursor(GFX_VIEW *view, s32 x, s32 y, u32 ok);
    void DisplayHouseCursor(GFX_VIEW *view, u8 type, s32 x, s32 y);

  private:
    s32 CameraX, CameraY; // of the running Draw

    void DrawGroundMarks(GFX_VIEW *view, s32 tx, s32 ty, s32 left, s32 top);
    void DrawTileOutline(GFX_VIEW *view, s32 tx, s32 ty, s32 left, s32 top, u16 horizontal, u16 vertical,
                         u8 sides, s32 rightAt, s32 bottomAt);
    void DrawMapElement(GFX_VIEW *view, const L_MAPPOS *tile, s32 left, s32 top);
    u32 DrawSurfacedPair(GFX_VIEW *view, s32 tx, s32 ty, s32 x1, s32 y1, s32 x2, s32 y2);
    void PutFrame(GFX_VIEW *view, const BOB_RESOURCE *resource, const X_ANIMATION &a, u32 counter, s32 x,
                  s32 y, const u8 *remap, bool offsets);
    void PutGui(GFX_VIEW *view, u16 sprite, s32 x, s32 y);
    s32 H(s32 tx, s32 ty) const;
    s32 YCentre(s32 tx, s32 ty) const;
    bool Explored(const L_MAPPOS *tile) const;
};

// The sprite number of frame c of an animation (frames[c mod count]); 0xFFFF when the
// animation has no frames.
u16 X_BOBDISPLAY_Frame(const X_ANIMATION &a, u32 c);

extern X_BOBDISPLAY *lpBOBDISPLAY;
