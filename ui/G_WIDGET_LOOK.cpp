/*
 * Draws widget looks by remapping pixels already in a view rather than filling them. A textured
 * button calls TextureOffset once, then on each draw calls RaisedFace and FaceHighlight with the
 * same pressed flag, so the texture, bevel, highlight and the caller's text all shift by the same
 * 3 pixels. SubView and the width and height helpers take absolute values of a rectangle, so
 * reversed edges still give a positive size.
 */
#include "ui/G_WIDGET_LOOK.h"

#include "base/GFX_BOB.h"
#include "ui/G_MISC.h"

SYS_RECT G_WIDGET_LOOK_Rect(s32 x, s32 y, s32 w, s32 h) {
    SYS_RECT r;
    r.Assign(x, y, w, h);
    return r;
}

GFX_VIEW G_WIDGET_LOOK_SubView(const GFX_VIEW *view, const SYS_RECT &rect, s32 &dx, s32 &dy) {
    // Width 0 means nothing is drawable. It is returned, with dx and dy at 0, for a null view or a
    // rectangle wholly outside it.
    GFX_VIEW sub{0, 0, 0, nullptr};
    dx = dy = 0;
    if (!view)
        return sub;
    sub.pitch = view->pitch;
    sub.pixels = view->pixels;
    // Corners are held in s64, so left + width cannot overflow before clipping.
    s64 x0 = rect.left, y0 = rect.top;
    s64 x1 = x0 + G_WIDGET_LOOK_Width(rect), y1 = y0 + G_WIDGET_LOOK_Height(rect);
    if (x0 < 0)
        x0 = 0;
    if (y0 < 0)
        y0 = 0;
    if (x1 > view->width)
        x1 = view->width;
    if (y1 > view->height)
        y1 = view->height;
    if (x1 <= x0 || y1 <= y0)
        return sub;
    // Example: a rectangle at left -5 is clipped to x0 = 0, giving dx = 5.
    dx = (s32)(x0 - rect.left);
    dy = (s32)(y0 - rect.top);
    sub.width = (u16)(x1 - x0);
    sub.height = (u16)(y1 - y0);
    // The first pixel is found from the clipped corner with the parent's pitch, so each row of the
    // sub-view strides like the parent's.
    sub.pixels = view->pixels + y0 * view->pitch + x0;
    return sub;
}

void G_WIDGET_LOOK_HorShade(GFX_VIEW *view, s32 x1, s32 x2, s32 y, const u8 *remap) {
    if (view && remap)
        view->BarRemap(SYS_RECT{x1, y, x2, y + 1}, remap);
}

void G_WIDGET_LOOK_VerShade(GFX_VIEW *view, s32 y1, s32 y2, s32 x, const u8 *remap) {
    if (view && remap)
        view->BarRemap(SYS_RECT{x, y1, x + 1, y2}, remap);
}

void G_WIDGET_LOOK_SunkenTile(GFX_VIEW *view, const SYS_RECT &S) {
    if (!view)
        return;
    const u8 *dark = G_MISC_GetGuiRemapTable(0), *light = G_MISC_GetGuiRemapTable(1);
    G_WIDGET_LOOK_HorShade(view, S.left, S.right - 1, S.top, dark);
    G_WIDGET_LOOK_VerShade(view, S.top, S.bottom, S.left, dark);
    G_WIDGET_LOOK_HorShade(view, S.left + 1, S.right - 1, S.bottom - 1, light);
    G_WIDGET_LOOK_VerShade(view, S.top + 1, S.bottom - 1, S.right - 1, light);
    SYS_RECT inside = S;
    inside.Grow(-1, -1);
    if (const u8 *inner = G_MISC_GetGuiRemapTable(2))
        view->BarRemap(inside, inner);
}

void G_WIDGET_LOOK_TextureOffset(const GUI_STYLE *style, const SYS_RECT &A, u16 &textureX, u16 &textureY) {
    const GFX_BOB *T = style ? style->sprite : nullptr;
    textureX = textureY = 0;
    if (!T)
        return;
    // The room is the texture's size less the button's, less one; a texture that leaves
    // none gives its top-left part.
    const s32 roomX = (s32)T->width - G_WIDGET_LOOK_Width(A) - 1;
    const s32 roomY = (s32)T->height - G_WIDGET_LOOK_Height(A) - 1;
    if (roomX > 0)
        textureX = (u16)(A.left % roomX);
    if (roomY > 0)
        textureY = (u16)(A.top % roomY);
}

void G_WIDGET_LOOK_RaisedFace(GFX_VIEW *view, const GFX_VIEW &V, const SYS_RECT &S, const GUI_STYLE *style,
                              u16 textureX, u16 textureY, const u8 *remap, bool pressed) {
    if (!view)
        return;
    const s32 w = G_WIDGET_LOOK_Width(S), h = G_WIDGET_LOOK_Height(S);
    const s32 d = pressed ? 3 : 0;
    if (const GFX_BOB *T = style ? style->sprite : nullptr) {
        GFX_VIEW face = V;
        if (pressed) {
            // The texture slides with the pressed face, cut where the view ends.
            const u16 shiftX = V.width < 3 ? V.width : 3, shiftY = V.height < 3 ? V.height : 3;
            face.pixels = V.pixels ? V.pixels + (size_t)shiftY * V.pitch + shiftX : nullptr;
            face.width = (u16)(V.width - shiftX);
            face.height = (u16)(V.height - shiftY);
        }
        if (face.width && face.height)
            T->Put(&face, -(s32)textureX, -(s32)textureY, remap);
    }
    if (pressed) {
        // While pressed, the 3-pixel band the face moved away from, along the top and left, is
        // shaded.
        if (const u8 *shade = G_MISC_GetGuiRemapTable(0)) {
            view->BarRemap(G_WIDGET_LOOK_Rect(S.left, S.top, w, 3), shade);
            view->BarRemap(G_WIDGET_LOOK_Rect(S.left, S.top + 3, 3, h - 3), shade);
        }
    }
    // Three nested one-pixel lines along the top and left, each through its own table, step inward
    // with j and start d further in while pressed.
    for (s32 j = 0; j < 3; j++) {
        const u8 *row = G_MISC_GetRemapTable((u16)(20 - j));
        G_WIDGET_LOOK_HorShade(view, S.left + d + j, S.right - j, S.top + d + j, row);
        G_WIDGET_LOOK_VerShade(view, S.top + d + j, S.bottom, S.left + d + j, row);
    }
    // The lower and right bevel is drawn only when raised; a pressed face shows no dark edge.
    if (!pressed) {
        for (s32 j = 0; j < 3; j++) {
            const u8 *row = G_MISC_GetRemapTable((u16)(4 + j));
            G_WIDGET_LOOK_HorShade(view, S.left + j, S.right - j, S.bottom - 1 - j, row);
            G_WIDGET_LOOK_VerShade(view, S.top + j, S.bottom, S.right - 1 - j, row);
        }
    }
}

void G_WIDGET_LOOK_FaceHighlight(GFX_VIEW *view, const SYS_RECT &S, bool pressed) {
    const u8 *lit = G_MISC_GetGuiRemapTable(3);
    if (!view || !lit)
        return;
    const s32 d = pressed ? 3 : 0;
    // The lit rectangle sits 3 pixels inside the bevel on every side and moves by d with the face.
    // Example: a 60x20 button lights 54x14.
    view->BarRemap(G_WIDGET_LOOK_Rect(S.left + d + 3, S.top + d + 3, G_WIDGET_LOOK_Width(S) - 6,
                                      G_WIDGET_LOOK_Height(S) - 6),
                   lit);
}

void G_WIDGET_LOOK_PrintColoured(const GUI_STYLE *style, GFX_VIEW *view, s32 x, s32 y, const char *text) {
    if (!style || !style->font || !text)
        return;
    if (style->printMode == 0)
        style->font->Print(view, x, y, text, style->text);
    else
        style->font->Print(view, x, y, text);
}
