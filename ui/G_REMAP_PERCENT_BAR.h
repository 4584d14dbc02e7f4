// A bar over a darkened area, filled in proportion to value / maximum, with a text in its
// middle. Modes: 0 the percentage ("46%"), 1 value and maximum ("7/15"), 2 the value,
// 3 no text. The fill never leaves the area: a value below 0 fills nothing, one above the
// maximum fills it all, and a maximum of 0 or less leaves the bar empty.
#pragma once
#include <string>

#include "base/gui/GUI_ELEMENT.h"

class G_REMAP_PERCENT_BAR : public GUI_ELEMENT {
  public:
    static constexpr u8 MODE_PERCENT = 0;
    static constexpr u8 MODE_FRACTION = 1;
    static constexpr u8 MODE_VALUE = 2;
    static constexpr u8 MODE_NO_TEXT = 3;

    s32 maximum;
    s32 value;
    u8 mode;
    GFX_COLOR fillColour; // the fill
    GFX_COLOR edgeColour; // its top two rows and left two columns

    G_REMAP_PERCENT_BAR() { Clear(); }
    ~G_REMAP_PERCENT_BAR() override { Destruct(); }

    void Clear();
    // Command 0, no help text; the value is kept as given. Green fill and edge, the game
    // palette's nearest to (50, 150, 50) and (10, 95, 10).
    void Construct(const SYS_RECT &area, s32 newMaximum, s32 newValue, u8 newMode, u8 newStyle);
    void Destruct() { Clear(); }

    // Above the maximum stores the maximum.
    void SetValue(s32 v);
    // The value is cut to the new maximum.
    void SetMaximum(s32 m);
    void SetColor(GFX_COLOR fill, GFX_COLOR edge);
    void SetMode(u8 newMode);

    // The text the bar shows in its mode.
    std::string GetText() const;

    void Draw(GFX_VIEW *view) override;
};
