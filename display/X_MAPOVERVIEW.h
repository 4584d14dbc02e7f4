// The overview map (global lpMAPOVERVIEW): one pixel per tile, refreshed one map row per
// frame, and the view cursor on it. The cursor is the camera of the world display: its
// top-left tile is where the terrain and the sprites start drawing, its centre is the
// listener of positional sound.
//
// Colours: 3 for a tile the local player has not explored; 229 + p for a tile with a unit
// of player p or, without a unit, inside player p's border; otherwise the terrain pattern's
// overview colour shaded by the tile's light. The cursor frame is drawn in colour 4.
//
// The cursor always lies inside the map and never shows the map's last column or row; on a
// map narrower or shorter than the cursor it stays at 0.
#pragma once
#include "base/GFX_VIEW.h"
#include "base/SYS_RECT.h"

class GFX_BOB;

class X_MAPOVERVIEW {
  public:
    SYS_RECT Panel;       // screen rectangle of the overview picture
    GFX_BOB *Picture;     // map width x map height pixels, owned
    u16 NextRow;          // the row Update redraws next
    SYS_RECT CursorFrame; // screen rectangle of the view cursor
    u16 CursorWidth, CursorHeight;
    s32 CursorX, CursorY; // top-left tile of the view: the camera
    u32 ShadeRows[33];    // light-table offset of each tile light level
    u16 DisplayMode;      // cleared by ClearDisplayMode; nothing reads it
    u32 Active;           // set by Activate; nothing reads it

    static constexpr u8 UNEXPLORED_COLOUR = 3;
    static constexpr u8 CURSOR_COLOUR = 4;
    static constexpr u8 PLAYER_COLOUR = 229; // + player

    X_MAPOVERVIEW() { Clear(); }
    ~X_MAPOVERVIEW() { Destruct(); }
    X_MAPOVERVIEW(const X_MAPOVERVIEW &) = delete;
    X_MAPOVERVIEW &operator=(const X_MAPOVERVIEW &) = delete;

    void Clear();
    void Construct(SYS_RECT *panel);
    void Destruct();
    // The current map (lpMAP) centred in the 176 x 176 area at (12, 13); a map wider or
    // higher than that area starts at its left or top edge.
    void SetNewMap();

    void DrawLine(u16 row);
    void DrawAllLines();
    void SetCursorSize(u16 w, u16 h);
    void SetCursorPosition(s32 x, s32 y);
    void MoveCursor(s32 dx, s32 dy);
    void SetCursorFromScreenPos(s32 sx, s32 sy);
    void CheckBorder();
    void RefreshCursor();
    // 1 with the map tile under screen point (x, y); 0 when the point lies outside the
    // panel or off the map.
    u32 GetMapPositionFromMouse(s32 x, s32 y, u8 &mx, u8 &my) const;
    void Update(GFX_VIEW *view);

    void ClearDisplayMode(u16 bits) { DisplayMode = static_cast<u16>(DisplayMode & ~bits); }
    void ClearAllMode() { DisplayMode = 0; }
    void Activate(u32 on) { Active = on; }

    // The colour of one tile (DrawLine's rule).
    u8 TileColour(s32 x, s32 y) const;
};

extern X_MAPOVERVIEW *lpMAPOVERVIEW;
