/*
 * Shows one sprite in the element's area. The low five mode bits choose whether it is drawn
 * centred, scaled or at the top-left, and the background is repainted first unless the no-repaint
 * bit is set. A disabled view, or one without a sprite, shows only the background.
 */
#include "base/gui/GUI_BOB_VIEW.h"

void GUI_BOB_VIEW::Clear() {
    bob = nullptr;
    remap = nullptr;
    mode = 0;
}

void GUI_BOB_VIEW::Construct(const SYS_RECT &newArea, GFX_BOB *sprite, const u8 *remapTable, u8 drawMode) {
    Clear();
    GUI_ELEMENT::Construct(newArea, 0, 0, NoHelpText);
    flags |= FLAG_PASSIVE;
    bob = sprite;
    remap = remapTable;
    mode = drawMode;
}

void GUI_BOB_VIEW::SetBob(GFX_BOB *sprite) {
    bob = sprite;
    Redraw();
}

void GUI_BOB_VIEW::SetRemap(const u8 *remapTable) {
    if (remapTable == remap)
        return;
    remap = remapTable;
    Redraw();
}

void GUI_BOB_VIEW::Activate(u32 on) {
    if (on)
        flags &= (u16)~FLAG_DISABLED;
    else
        flags |= FLAG_DISABLED;
    Redraw();
}

void GUI_BOB_VIEW::Draw(GFX_VIEW *view) {
    if (!(mode & MODE_NO_REPAINT))
        RefreshBackground(view);
    if ((flags & FLAG_DISABLED) || !bob)
        return;
    const SYS_RECT s = GetScreenArea();
    const s32 w = s.right - s.left, h = s.bottom - s.top;
    // Only bits 0-4 choose the placement, so MODE_NO_REPAINT | MODE_CENTRED (0x81) still centres
    // the sprite.
    switch (mode & 0x1F) {
    case MODE_CENTRED:
        bob->Put(view, s.left + w / 2, s.top + h / 2, remap);
        break;
    case MODE_SCALED:
        // The scaled path draws without the remap table.
        bob->PutMorphed(view, s.left, s.top, (u16)w, (u16)h);
        break;
    default:
        bob->Put(view, s.left, s.top, remap);
        break;
    }
}
