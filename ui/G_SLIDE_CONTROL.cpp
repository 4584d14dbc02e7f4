/*
 * A horizontal slider whose knob position and amount are two views of one mapping. The groove is
 * split into max amount + 1 equal segments. CalcButtonXPosition puts the knob in the middle of
 * segment amount, and GetAmountFromXPosition turns a pointer x back into the segment it falls in.
 * PointIn decides whether a press grabs the knob; after that, InformAboutPosition moves the amount
 * with the pointer, and Draw repaints the groove, the knob and its number.
 */
#include "ui/G_SLIDE_CONTROL.h"

#include <string>

#include "base/GFX_BOB.h"
#include "base/gui/GUI_STYLE.h"
#include "ui/G_MISC.h"
#include "ui/G_WIDGET_LOOK.h"

namespace {
constexpr s32 GrooveLeft = 32;  // from the element's left edge
constexpr s32 GrooveRight = 10; // from its right edge
constexpr u16 KnobSprite = 131;
} // namespace

void G_SLIDE_CONTROL::Clear() {
    sprite = nullptr;
    secondSprite = nullptr;
    text = nullptr;
    amount = 0;
    maxAmount = 0;
}

void G_SLIDE_CONTROL::Construct(const SYS_RECT &newArea, u16 id, GFX_BOB *newSprite, GFX_BOB *newSecondSprite,
                                const char *newText, u8 newStyle) {
    Destruct();
    GUI_ELEMENT::Construct(newArea, id, newStyle, NoHelpText);
    sprite = newSprite;
    secondSprite = newSecondSprite;
    // A null text leaves the label null after Destruct, so nothing is printed.
    if (newText)
        ReplaceText(text, newText);
    flags |= FLAG_DRAG_CAPTURE | FLAG_LEFT_FIRE | FLAG_RIGHT_FIRE | FLAG_KEY_FIRE;
}

void G_SLIDE_CONTROL::Destruct() {
    delete[] text;
    Clear();
}

void G_SLIDE_CONTROL::SetAmount(u32 newAmount) { G_WIDGET_LOOK_Store(this, amount, newAmount); }

void G_SLIDE_CONTROL::SetMaxAmount(u32 newMax) { G_WIDGET_LOOK_Store(this, maxAmount, newMax); }

u32 G_SLIDE_CONTROL::GrooveLength() const {
    const s32 length = G_WIDGET_LOOK_Width(area) - GrooveLeft - GrooveRight;
    return length > 0 ? (u32)length : 0;
}

// In 64 bits: the amount is not clamped and the max amount may be the largest u32.
s32 G_SLIDE_CONTROL::CalcButtonXPosition() const {
    // Example: a width of 142 gives L = 100. A max amount of 4 makes n = 5 segments of 20 pixels,
    // and amount 2 gives 32 + 40 + 10 = 82.
    const u64 L = GrooveLength(), n = (u64)maxAmount + 1;
    return (s32)(GrooveLeft + L * amount / n + (L / n) / 2);
}

u32 G_SLIDE_CONTROL::GetAmountFromXPosition(s32 x) const {
    const s64 d = (s64)x - (GetScreenArea().left + GrooveLeft);
    const u64 L = GrooveLength();
    // With the same slider, a pointer 50 pixels into the groove gives 5 * 50 / 100 = 2, the amount
    // whose knob sits at 82; at or past the groove's end, the result is the max amount.
    if (d < 0)
        return 0;
    if ((u64)d >= L)
        return maxAmount;
    return (u32)(((u64)maxAmount + 1) * (u64)d / L);
}

u32 G_SLIDE_CONTROL::PointIn(lPoint *point) {
    if (!point)
        return 0;
    const SYS_RECT S = GetScreenArea();
    const s32 m = S.top + G_WIDGET_LOOK_Height(S) / 2;
    const s32 hb = S.bottom - m;
    if (point->x < S.left || point->x > S.right || point->y < m || point->y > S.bottom)
        return 0;
    const GFX_BOB *knob = G_MISC_GetIconBob(KnobSprite);
    const s32 kw = knob ? knob->width : 0, kh = knob ? knob->height : 0;
    // The hit box is the knob sprite's size, centred on the same point Draw uses, and is computed
    // in 64 bits; without the sprite the box is a single point.
    const s64 left = (s64)S.left + CalcButtonXPosition() - kw / 2;
    const s64 top = (s64)m + hb / 2 - kh / 2;
    return point->x >= left && point->x <= left + kw && point->y >= top && point->y <= top + kh;
}

u32 G_SLIDE_CONTROL::InformAboutPosition(s32 x, s32) {
    SetAmount(GetAmountFromXPosition(x));
    return 1;
}

void G_SLIDE_CONTROL::Draw(GFX_VIEW *view) {
    const GUI_STYLE *look = GetStyle();
    if (!look || !view)
        return;
    RefreshBackground(view);
    const SYS_RECT S = GetScreenArea();
    const s32 h = G_WIDGET_LOOK_Height(S);
    const s32 gl = S.left + GrooveLeft, gr = gl + (s32)GrooveLength(), L = gr - gl;
    const s32 m = S.top + h / 2, hb = S.bottom - m;
    if (sprite)
        sprite->Put(view, S.left + 15, S.top + h / 2);
    if (text)
        G_WIDGET_LOOK_PrintColoured(look, view, S.left + 36, S.top, text);

    const u8 *dark = G_MISC_GetGuiRemapTable(0), *light = G_MISC_GetGuiRemapTable(1),
             *inside = G_MISC_GetGuiRemapTable(2);
    auto shade = [&](s32 x, s32 y, s32 w, s32 hh, const u8 *remap) {
        if (remap)
            view->BarRemap(G_WIDGET_LOOK_Rect(x, y, w, hh), remap);
    };
    // The groove frame: dark top rows and left columns, light bottom rows and right columns, and
    // the inside shaded with a third table. A missing table skips its part.
    shade(gl, m + 2, L, 2, dark);
    shade(gl, m + 2, 2, hb - 4, dark);
    shade(gl, S.bottom - 4, L, 2, light);
    shade(gr - 3, m + 2, 2, hb - 4, light);
    shade(gl + 2, m + 4, L - 4, hb - 8, inside);

    if (maxAmount == 0)
        return;
    const s32 kx = S.left + CalcButtonXPosition(), ky = m + hb / 2;
    if (const GFX_BOB *knob = G_MISC_GetIconBob(KnobSprite)) {
        // The knob is lit while hovered, or while held with either button.
        const bool lit = (flags & (FLAG_HOVER | FLAG_LEFT_HELD | FLAG_RIGHT_HELD)) != 0;
        knob->Put(view, kx, ky, lit ? G_MISC_GetGuiRemapTable(3) : nullptr);
    }
    if (look->font) {
        const std::string number = std::to_string(amount);
        G_WIDGET_LOOK_PrintColoured(look, view, kx - look->font->GetTextWidth(number.c_str()) / 2,
                                    ky - look->font->GetLineFeed() / 2, number.c_str());
    }
}
