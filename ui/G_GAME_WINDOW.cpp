/*
 * Draws a window background from its style's sprite. TotalRedraw sets backgroundPending, and the
 * next RedrawWindow clears it and blits the sprite clipped to the window. RefreshRegion repaints
 * just an element's rectangle from the same sprite.
 */
#include "ui/G_GAME_WINDOW.h"

#include "base/GFX_BOB.h"
#include "base/gui/GUI_WINDOW_STYLE.h"
#include "ui/G_WIDGET_LOOK.h"

void G_GAME_WINDOW::Construct(SYS_RECT newArea, u8 style) {
    GUI_WINDOW::Construct(newArea, style);
    // Marks the background pending, so the first RedrawWindow paints it.
    TotalRedraw();
}

void G_GAME_WINDOW::TotalRedraw() {
    backgroundPending = 1;
    GUI_WINDOW::TotalRedraw();
}

void G_GAME_WINDOW::RedrawWindow(GFX_VIEW *view) {
    if (!backgroundPending)
        return;
    // Cleared before the checks, so a missing view or sprite drops this request rather than
    // retrying it on every later call.
    backgroundPending = 0;
    const GUI_WINDOW_STYLE *look = GetWinStyle(windowStyle);
    if (!view || !look || !look->sprite)
        return;
    s32 dx, dy;
    GFX_VIEW window = G_WIDGET_LOOK_SubView(view, area, dx, dy);
    if (window.width && window.height)
        look->sprite->Put(&window, -dx, -dy);
}

void G_GAME_WINDOW::RefreshRegion(GFX_VIEW *view, SYS_RECT &rect, u8) {
    const GUI_WINDOW_STYLE *look = GetWinStyle(windowStyle);
    if (!view || !look || !look->sprite)
        return;
    SYS_RECT screen = rect;
    // rect is in window coordinates; moving it by the window's corner gives screen coordinates,
    // and offsetting the sprite by -rect's corner keeps it aligned to the window.
    screen.Move(area.left, area.top);
    s32 dx, dy;
    GFX_VIEW region = G_WIDGET_LOOK_SubView(view, screen, dx, dy);
    if (region.width && region.height)
        look->sprite->Put(&region, -rect.left - dx, -rect.top - dy);
}
