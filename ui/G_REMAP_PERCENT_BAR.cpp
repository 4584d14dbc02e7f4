/*
 * Draws a proportional fill bar with an optional centred text. Construct sets the range, the mode
 * and the green colours, and each setter changes its field and redraws. Draw clamps the fill to
 * 0..100%, and GetText formats the label for the mode.
 */
#include "ui/G_REMAP_PERCENT_BAR.h"

#include "base/GFX_FONT.h"
#include "base/GFX_PALETTE.h"
#include "base/gui/GUI_STYLE.h"
#include "ui/G_MISC.h"
#include "ui/G_WIDGET_LOOK.h"

void G_REMAP_PERCENT_BAR::Clear() {
    maximum = 0;
    value = 0;
    mode = MODE_PERCENT;
    fillColour = edgeColour = 0;
}

void G_REMAP_PERCENT_BAR::Construct(const SYS_RECT &newArea, s32 newMaximum, s32 newValue, u8 newMode,
                                    u8 newStyle) {
    Clear();
    GUI_ELEMENT::Construct(newArea, 0, newStyle, NoHelpText);
    maximum = newMaximum;
    value = newValue;
    mode = newMode;
    if (const GFX_PALETTE *palette = G_MISC_GetPalette()) {
        // The colours are picked once, at Construct; without a palette both stay 0 from Clear.
        fillColour = palette->FindBestColor(50, 150, 50);
        edgeColour = palette->FindBestColor(10, 95, 10);
    }
}

void G_REMAP_PERCENT_BAR::SetValue(s32 v) {
    if (v == value)
        return;
    // Only the upper bound is enforced here: a negative value is stored as given, and Draw then
    // fills nothing.
    value = v > maximum ? maximum : v;
    Redraw();
}

void G_REMAP_PERCENT_BAR::SetMaximum(s32 m) {
    maximum = m;
    if (value > maximum)
        value = maximum;
    Redraw();
}

void G_REMAP_PERCENT_BAR::SetColor(GFX_COLOR fill, GFX_COLOR edge) {
    fillColour = fill;
    edgeColour = edge;
    Redraw();
}

void G_REMAP_PERCENT_BAR::SetMode(u8 newMode) {
    mode = newMode;
    Redraw();
}

std::string G_REMAP_PERCENT_BAR::GetText() const {
    switch (mode) {
    case MODE_FRACTION:
        return std::to_string(value) + "/" + std::to_string(maximum);
    case MODE_VALUE:
        return std::to_string(value);
    default:
        // Computed wide: a count from a record may be large, and a maximum of 0 shows 0%.
        return std::to_string(maximum > 0 ? (s64)value * 100 / maximum : 0) + "%";
    }
}

void G_REMAP_PERCENT_BAR::Draw(GFX_VIEW *view) {
    const std::string label = GetText();
    RefreshBackground(view);
    if (!view)
        return;
    const SYS_RECT S = GetScreenArea();
    const s32 w = G_WIDGET_LOOK_Width(S), h = G_WIDGET_LOOK_Height(S);
    if (const u8 *dark = G_MISC_GetGuiRemapTable(0))
        view->BarRemap(S, dark);
    // Example: the unit page's food bar has maximum 250 and width 116. A value of 125 gives
    // percent 50 and a fill of 114 * 50 / 100 = 57 pixels inside the one-pixel border.
    s64 percent = maximum > 0 ? (s64)value * 100 / maximum : 0;
    if (percent > 100)
        percent = 100;
    const s64 fillWidth = percent > 0 ? (s64)(w - 2) * percent / 100 : 0;
    if (fillWidth > 0) {
        SYS_RECT R = G_WIDGET_LOOK_Rect(S.left + 1, S.top + 1, (s32)fillWidth, h - 2);
        view->Bar(R, fillColour);
        SYS_RECT top = G_WIDGET_LOOK_Rect(S.left + 1, S.top + 1, (s32)fillWidth, 2);
        view->Bar(top, edgeColour);
        SYS_RECT left = G_WIDGET_LOOK_Rect(S.left + 1, S.top + 1, 2, h - 2);
        view->Bar(left, edgeColour);
    }
    const GUI_STYLE *look = GetStyle();
    if (mode == MODE_NO_TEXT || !look || !look->font)
        return;
    // The label is centred in the element's own view and printed twice: first one pixel to the
    // right in the frame's dark colour as a shadow, then in the text colour on top.
    GFX_VIEW V = CreateElementView(view);
    const GFX_FONT *font = look->font;
    const s32 x = (G_WIDGET_LOOK_Width(area) - (s32)font->GetTextWidth(label.c_str())) / 2;
    const s32 y = (G_WIDGET_LOOK_Height(area) - (s32)font->height) / 2 - 1;
    font->Print(&V, x + 1, y, label.c_str(), look->frameDark);
    font->Print(&V, x, y, label.c_str(), look->text);
}
