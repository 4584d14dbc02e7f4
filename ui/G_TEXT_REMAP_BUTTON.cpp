/*
 * Owns the text of a textured push button and draws it. Construct frees any previous text before
 * rebuilding, so an element can be constructed again. Draw computes the texture offset from the
 * area on its first call and keeps it. It paints in this order: background, raised face, hover
 * highlight, text, and finally the darkening of a disabled button over all of them.
 */
#include "ui/G_TEXT_REMAP_BUTTON.h"

#include "base/GFX_FONT.h"
#include "base/gui/GUI_STYLE.h"
#include "ui/G_MISC.h"
#include "ui/G_WIDGET_LOOK.h"

void G_TEXT_REMAP_BUTTON::Clear() {
    text = nullptr;
    // NotComputed makes the next Draw work out the texture offset. Clear frees nothing, so
    // Destruct deletes the text before calling it.
    textureX = textureY = NotComputed;
}

void G_TEXT_REMAP_BUTTON::Construct(const SYS_RECT &newArea, u16 id, const char *newText, u8 newStyle,
                                    u16 help, u32 key) {
    // Destruct first, so a second Construct frees the earlier text instead of losing it.
    Destruct();
    GUI_ELEMENT::Construct(newArea, id, newStyle, help);
    accessKey = key;
    SetText(newText);
}

void G_TEXT_REMAP_BUTTON::Destruct() {
    delete[] text;
    Clear();
}

void G_TEXT_REMAP_BUTTON::SetText(const char *newText) { ReplaceText(text, newText); }

void G_TEXT_REMAP_BUTTON::Draw(GFX_VIEW *view) {
    const GUI_STYLE *look = GetStyle();
    // The offset is fixed before the null-view check, so even a Draw without a view caches it.
    if (textureX == NotComputed)
        G_WIDGET_LOOK_TextureOffset(look, area, textureX, textureY);
    if (!view)
        return;
    const bool pressed = (flags & (FLAG_LEFT_HELD | FLAG_RIGHT_HELD)) != 0;
    const bool disabled = (flags & FLAG_DISABLED) != 0;
    RefreshBackground(view);
    const SYS_RECT S = GetScreenArea();
    GFX_VIEW V = CreateElementView(view);
    G_WIDGET_LOOK_RaisedFace(view, V, S, look, textureX, textureY, nullptr, pressed);
    if (!disabled && (flags & (FLAG_HOVER | FLAG_LEFT_HELD | FLAG_RIGHT_HELD)))
        G_WIDGET_LOOK_FaceHighlight(view, S, pressed);
    if (text && look && look->font) {
        const GFX_FONT *font = look->font;
        // Centred; a text wider than the button starts at its left edge.
        s32 tx = (G_WIDGET_LOOK_Width(area) - (s32)font->GetTextWidth(text)) / 2;
        s32 ty = (G_WIDGET_LOOK_Height(area) - (s32)font->height) / 2;
        if (tx < 0)
            tx = 0;
        // The text sinks by the same 3 pixels as the pressed face.
        if (pressed) {
            tx += 3;
            ty += 3;
        }
        if (look->printMode == 0) {
            // The frameLight copy one pixel right and down is printed first, so the text lies over
            // it as a shadow.
            font->Print(&V, tx + 1, ty + 1, text, look->frameLight);
            font->Print(&V, tx, ty, text, look->text);
        } else {
            font->Print(&V, tx, ty, text);
        }
    }
    // Darkening comes last, so it covers the face and the text alike.
    if (disabled)
        if (const u8 *dark = G_MISC_GetGuiRemapTable(0))
            view->BarRemap(S, dark);
}
