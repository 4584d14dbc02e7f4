// The looks that the game's widgets share: they shade what is already on screen through
// the display's remap tables instead of painting flat colours, so the panel's background
// shows through their faces.
//
// Shading lines and bars are clipped to the view in screen coordinates (s32), so a widget
// partly off screen shades only its visible part.
#pragma once
#include "base/GFX_VIEW.h"
#include "base/SYS_RECT.h"
#include "base/gui/GUI_ELEMENT.h"
#include "base/gui/GUI_STYLE.h"

// A setter's store: the value, and a request to draw the element only when it changed
// (nothing is drawn for an element without a window).
template <class T, class V> void G_WIDGET_LOOK_Store(GUI_ELEMENT *element, T &field, V value) {
    if (field == (T)value)
        return;
    field = (T)value;
    element->Redraw();
}

// (x, y, width, height) as a rectangle.
SYS_RECT G_WIDGET_LOOK_Rect(s32 x, s32 y, s32 w, s32 h);
inline s32 G_WIDGET_LOOK_Width(const SYS_RECT &r) {
    return r.right >= r.left ? r.right - r.left : r.left - r.right;
}
inline s32 G_WIDGET_LOOK_Height(const SYS_RECT &r) {
    return r.bottom >= r.top ? r.bottom - r.top : r.top - r.bottom;
}

// A view over a rectangle of the screen inside view, sharing its pitch, clipped to it;
// dx and dy say how far its first pixel lies right of and below the rectangle's corner
// (non-zero only where the rectangle leaves the view at the left or top).
GFX_VIEW G_WIDGET_LOOK_SubView(const GFX_VIEW *view, const SYS_RECT &rect, s32 &dx, s32 &dy);

// Shading along [x1, x2) of row y and [y1, y2) of column x; nothing without a table.
void G_WIDGET_LOOK_HorShade(GFX_VIEW *view, s32 x1, s32 x2, s32 y, const u8 *remap);
void G_WIDGET_LOOK_VerShade(GFX_VIEW *view, s32 y1, s32 y2, s32 x, const u8 *remap);

// The sunken tile of the ware views and shadow buttons over the screen area S: dark upper
// and left edge, light lower and right edge, the inside darkened.
void G_WIDGET_LOOK_SunkenTile(GFX_VIEW *view, const SYS_RECT &S);

// Where a textured button shows its part of the style's texture: its window position
// modulo the room the texture leaves around the button, so buttons at different places
// show different parts. 0 where the texture is not larger than the button, or missing.
void G_WIDGET_LOOK_TextureOffset(const GUI_STYLE *style, const SYS_RECT &A, u16 &textureX, u16 &textureY);

// The raised textured face of the icon and text buttons over the screen area S, V the
// element's view: the style's texture (through remap when not null), moved 3 pixels right
// and down while pressed, with a shaded band along the top and left; the light upper and
// left edge; the dark lower and right edge only when not pressed.
void G_WIDGET_LOOK_RaisedFace(GFX_VIEW *view, const GFX_VIEW &V, const SYS_RECT &S, const GUI_STYLE *style,
                              u16 textureX, u16 textureY, const u8 *remap, bool pressed);

// The lit face of a hovered or held textured button.
void G_WIDGET_LOOK_FaceHighlight(GFX_VIEW *view, const SYS_RECT &S, bool pressed);

// Prints a text in the style's font: with print mode 0 in the text colour, else in the
// glyphs' own colours. Nothing without a style, font or text.
void G_WIDGET_LOOK_PrintColoured(const GUI_STYLE *style, GFX_VIEW *view, s32 x, s32 y, const char *text);
