/*
 * Draws the main menu's text buttons. The face is a patch of the style's sprite; bevels and the
 * pressed, hover and disabled shades come from remapping pixels through the desktop's tables 1 to
 * 3; the text is centred with a shadow. Also holds helpers other main-menu elements share:
 * centring text, refreshing the desktop under an element, and shadowed printing. The button owns a
 * copy of its text, and Construct first destructs, so it may be called again.
 */
#include "game/Z_MAIN_TEXT_BUTTON.h"

#include <cstdlib>

#include "base/TEXT_LIB.h"
#include "base/gui/GUI_DESKTOP.h"
#include "base/gui/GUI_WINDOW.h"
#include "game/Z_MAIN_DESKTOP.h"

namespace {

const u8 *Remap(u32 table) { return lpMAINDESKTOP ? lpMAINDESKTOP->Remap[table] : nullptr; }

// A random offset into a range of `room` places; 0 when there is no room.
u16 PatchOffset(s32 room) { return room > 0 ? u16(rand() % room) : 0; }

} // namespace

// Example: w 100 and a text 40 wide give x 30. y goes negative when the font is taller than h.
void Z_MAIN_TextPosition(const GFX_FONT &font, s32 w, s32 h, const char *text, s32 &x, s32 &y) {
    const s32 textWidth = text ? font.GetTextWidth(text) : 0;
    x = textWidth < w ? (w - textWidth) / 2 : 0;
    y = (h - s32(font.height)) / 2;
}

void Z_MAIN_RefreshUnder(const GUI_ELEMENT &element, GFX_VIEW *view) {
    SYS_RECT screen = element.GetScreenArea();
    GUI_DESKTOP *desktop = element.owner ? element.owner->GetDesktop() : nullptr;
    if (desktop)
        desktop->RefreshRegion(view, screen);
}

void Z_MAIN_ShadowPrint(GFX_VIEW *view, const GUI_STYLE &style, s32 x, s32 y, const char *text) {
    if (!style.font || !text)
        return;
    if (style.printMode == 0) {
        // A frameLight copy one pixel to the left, under the text colour, makes the shadow.
        style.font->Print(view, x - 1, y, text, style.frameLight, style.highlight, 0);
        style.font->Print(view, x, y, text, style.text, style.highlight, 0);
    } else {
        style.font->Print(view, x, y, text, 0, style.highlight, 0);
    }
}

Z_MAIN_TEXT_BUTTON::Z_MAIN_TEXT_BUTTON(const SYS_RECT &area, u16 command, u16 textId, u8 style,
                                       u32 accessKey) {
    // Clear comes first so that the Destruct inside Construct deletes null rather than an unset
    // pointer.
    Clear();
    const TEXT_LIB *texts = lpMAINDESKTOP ? lpMAINDESKTOP->Texts : nullptr;
    Construct(area, command, texts ? texts->GetString(textId) : nullptr, style, accessKey);
}

void Z_MAIN_TEXT_BUTTON::Clear() {
    text = nullptr;
    TextureX = TextureY = NO_TEXTURE;
}

void Z_MAIN_TEXT_BUTTON::Construct(const SYS_RECT &area, u16 command, const char *newText, u8 newStyle,
                                   u32 key) {
    Destruct();
    GUI_ELEMENT::Construct(area, command, newStyle, 0);
    accessKey = key;
    ReplaceText(text, newText);
}

void Z_MAIN_TEXT_BUTTON::Destruct() {
    delete[] text;
    text = nullptr;
    TextureX = TextureY = NO_TEXTURE;
}

void Z_MAIN_TEXT_BUTTON::SetText(const char *newText) {
    ReplaceText(text, newText);
    Redraw();
}

void Z_MAIN_TEXT_BUTTON::Draw(GFX_VIEW *view) {
    const GUI_STYLE *look = GetStyle();
    if (!view || !look)
        return;
    const s32 w = area.right - area.left, h = area.bottom - area.top;
    const GFX_BOB *sprite = look->sprite;
    // The patch offset is chosen once, at random, so buttons show different parts of the sprite: a
    // 320-wide sprite and a 100-wide button pick x in 0…218.
    if (TextureX == NO_TEXTURE) {
        TextureX = sprite ? PatchOffset(s32(sprite->width) - w - 1) : 0;
        TextureY = sprite ? PatchOffset(s32(sprite->height) - h - 1) : 0;
    }
    RefreshBackground(view);

    GFX_VIEW own = CreateElementView(view);
    // The element view starts at the screen area's top-left unless that lies off the view.
    const SYS_RECT screen = GetScreenArea();
    // dx and dy are negative when the button lies partly off the view's left or top, and they move
    // drawing back to the button's own corner.
    const s32 dx = screen.left < 0 ? screen.left : 0, dy = screen.top < 0 ? screen.top : 0;
    const bool pressed = (flags & (FLAG_LEFT_HELD | FLAG_RIGHT_HELD)) != 0;
    // A pressed button's face, bevel and text shift 3 pixels down and right.
    const s32 s = pressed ? 3 : 0;
    if (!own.pixels || own.width == 0)
        return;

    if (sprite && w > s && h > s) {
        SYS_RECT faceArea;
        faceArea.Assign(s + dx, s + dy, w - s, h - s);
        // The face's own view: the sprite's patch lands on the button's shifted top-left.
        GFX_VIEW face = own;
        // The face view starts inside the element view, and the sprite offset makes up for the
        // clamp so the patch stays aligned.
        const s32 left = faceArea.left < 0 ? 0 : faceArea.left, top = faceArea.top < 0 ? 0 : faceArea.top;
        if (left < own.width && top < own.height) {
            face.pixels = own.pixels + top * own.pitch + left;
            face.width = u16(own.width - left);
            face.height = u16(own.height - top);
            sprite->Put(&face, faceArea.left - left - TextureX, faceArea.top - top - TextureY);
        }
    }
    const u8 *dark = Remap(1), *light = Remap(2), *hover = Remap(3);
    // A pressed button gets a dark 3-pixel band along its top and left, where the shifted face
    // left room.
    if (pressed) {
        SYS_RECT band;
        band.Assign(dx, dy, w, 3);
        own.BarRemap(band, dark);
        band.Assign(dx, dy + 3, 3, h - 3);
        own.BarRemap(band, dark);
    }
    // There are three bevel rings: light top and left edges, and dark bottom and right edges only
    // when not pressed.
    for (s32 i = 0; i < 3; i++) {
        SYS_RECT line;
        line.Assign(s + i + dx, s + i + dy, w - i - (s + i), 1);
        own.BarRemap(line, light);
        line.Assign(s + i + dx, s + i + dy, 1, h - (s + i));
        own.BarRemap(line, light);
        if (!pressed) {
            line.Assign(i + dx, h - 1 - i + dy, w - 2 * i, 1);
            own.BarRemap(line, dark);
            line.Assign(w - 1 - i + dx, i + dy, 1, h - i);
            own.BarRemap(line, dark);
        }
    }
    // The hover tint fills the area inside the bevel, and only on an enabled button.
    if (!(flags & FLAG_DISABLED) && ((flags & FLAG_HOVER) || pressed)) {
        SYS_RECT inner;
        inner.Assign(s + 3 + dx, s + 3 + dy, w - 6, h - 6);
        own.BarRemap(inner, hover);
    }
    if (look->font && text) {
        s32 x, y;
        Z_MAIN_TextPosition(*look->font, w, h, text, x, y);
        Z_MAIN_ShadowPrint(&own, *look, x + s + dx, y + s + dy, text);
    }
    // Darkening the whole button last also dims its text.
    if (flags & FLAG_DISABLED) {
        SYS_RECT all;
        all.Assign(dx, dy, w, h);
        own.BarRemap(all, dark);
    }
}
