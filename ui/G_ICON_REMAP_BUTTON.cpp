/*
 * Draws a raised, textured face with its sprite centred on it. The face's texture offset is
 * computed on the first Draw and then kept in textureX and textureY. After that, the background,
 * the face and the sprite are drawn in order. Last, the button is darkened when disabled, or lit
 * when hovered or held.
 */
#include "ui/G_ICON_REMAP_BUTTON.h"

#include "base/GFX_BOB.h"
#include "base/gui/GUI_STYLE.h"
#include "ui/G_MISC.h"
#include "ui/G_WIDGET_LOOK.h"

void G_ICON_REMAP_BUTTON::Clear() {
    sprite = nullptr;
    textureX = textureY = NotComputed;
    remap = nullptr;
}

void G_ICON_REMAP_BUTTON::Construct(const SYS_RECT &newArea, u16 id, GFX_BOB *newSprite, u8 newStyle,
                                    u16 help, u32 key) {
    Clear();
    GUI_ELEMENT::Construct(newArea, id, newStyle, help);
    sprite = newSprite;
    accessKey = key;
}

void G_ICON_REMAP_BUTTON::SetNewBob(GFX_BOB *newSprite) { G_WIDGET_LOOK_Store(this, sprite, newSprite); }

void G_ICON_REMAP_BUTTON::SetRemap(u8 *newRemap) { G_WIDGET_LOOK_Store(this, remap, newRemap); }

void G_ICON_REMAP_BUTTON::Draw(GFX_VIEW *view) {
    const GUI_STYLE *look = GetStyle();
    // Computed even when there is no sprite yet, so the offset is ready once SetNewBob supplies
    // one.
    if (textureX == NotComputed)
        G_WIDGET_LOOK_TextureOffset(look, area, textureX, textureY);
    if (!sprite || !view)
        return;
    const bool pressed = (flags & (FLAG_LEFT_HELD | FLAG_RIGHT_HELD)) != 0;
    RefreshBackground(view);
    const SYS_RECT S = GetScreenArea();
    GFX_VIEW V = CreateElementView(view);
    G_WIDGET_LOOK_RaisedFace(view, V, S, look, textureX, textureY, remap, pressed);
    // While held with either button, the sprite moves 2 pixels right and down together with the
    // sunken face.
    const s32 e = pressed ? 2 : 0;
    sprite->Put(&V, G_WIDGET_LOOK_Width(area) / 2 + e, G_WIDGET_LOOK_Height(area) / 2 + e);
    // Disabled takes priority: a disabled button is never highlighted, even when hovered.
    if (flags & FLAG_DISABLED) {
        if (const u8 *dark = G_MISC_GetGuiRemapTable(0))
            view->BarRemap(S, dark);
    } else if (flags & (FLAG_HOVER | FLAG_LEFT_HELD | FLAG_RIGHT_HELD)) {
        G_WIDGET_LOOK_FaceHighlight(view, S, pressed);
    }
}
