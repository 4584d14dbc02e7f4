// The kit's fonts and interface sprites in the places the in-game screens give them, on the
// screen of kit mission 0 in both layouts: the help line stays above the frame's foot, the
// message window's foot is the frame's bar wherever it was painted last, a slider's number
// stands on its knob, and a statistics count stands beside its icon. What a text printed is
// found by drawing once more with a font without glyphs: the pixels that differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameScreen.h"
#include "base/GFX_FONT.h"
#include "base/gui/GUI_STYLE.h"
#include "display/X_LAYOUT.h"
#include "ui/GGUI_DESKTOP.h"
#include "ui/G_DESKTOP_HELP_VIEW.h"
#include "ui/G_ICON_WARE_VIEW.h"
#include "ui/G_MESSAGE_POOL.h"
#include "ui/G_MISC.h"
#include "ui/G_MULTI_WINDOW.h"
#include "ui/G_SLIDE_CONTROL.h"
#include "world/L_STATISTIC.h"

namespace {

typedef G_MULTI_WINDOW P;

// The colour the desktop paints the frame's bars in.
constexpr u8 FRAME_BAR = 3;

struct Pixel {
    s32 x, y;
};

class ScreenFit : public ::testing::TestWithParam<bool> {
  protected:
    GameScreen s;
    GFX_FONT blank; // no glyphs: prints nothing

    void SetUp() override {
        std::string why;
        ASSERT_TRUE(s.Start(0, GetParam(), why)) << why;
        blank.Construct(10, 0, 4);
    }
    // The pixels inside `near` that the style's font printed: the frame drawn again with the
    // font swapped for one without glyphs, and compared (the minimap's cursor blinks, so the
    // comparison keeps to the place). `redraw` marks what to draw.
    template <class Redraw> std::vector<Pixel> Printed(u8 style, const SYS_RECT &near, Redraw redraw) {
        redraw();
        s.Draw();
        const std::vector<u8> with = s.pixels;
        GUI_STYLE *look = lpDESKTOP->GetStyle(style);
        GFX_FONT *font = look->font;
        look->font = &blank;
        redraw();
        s.Draw();
        look->font = font;
        std::vector<Pixel> printed;
        for (s32 y = std::max<s32>(near.top, 0); y < std::min<s32>(near.bottom, SCREEN_HEIGHT); y++)
            for (s32 x = std::max<s32>(near.left, 0); x < std::min<s32>(near.right, SCREEN_WIDTH); x++)
                if (with[y * SCREEN_WIDTH + x] != s.pixels[y * SCREEN_WIDTH + x])
                    printed.push_back({x, y});
        return printed;
    }
    // The screen rectangle a sprite covers when put at (x, y), its hot spot added.
    static SYS_RECT SpriteBox(const GFX_BOB *b, s32 x, s32 y) {
        SYS_RECT r;
        r.Assign(x + b->hotX, y + b->hotY, b->width, b->height);
        return r;
    }
    static bool Inside(const SYS_RECT &r, const Pixel &p) {
        return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
    }
};

TEST_P(ScreenFit, TheHelpLineStaysAboveTheFootAndTheMessageWindowsFootIsTheFrames) {
    char text[] = "A house lacks its worker.";
    const u16 message = lpMESSAGEPOOL->AddMessage(text, 1);
    ASSERT_NE(message, G_MESSAGE_POOL::NONE);
    lpDESKTOP->EnableMessage(1, message);
    // The help line lies over the message window's foot, which is the frame's bar of four
    // rows in the high-resolution layout and the window's bevel of two rows in the low one.
    const s32 foot = SCREEN_HEIGHT - (GetParam() ? 4 : 2);
    SYS_RECT near = lpDESKTOP->helpLine->GetScreenArea();
    near.Grow(20, 20);
    for (u16 help : {211, 213, 273, 276, 279}) {
        const std::vector<Pixel> printed = Printed(4, near, [&] {
            lpDESKTOP->helpLine->textId = 0;
            lpDESKTOP->helpLine->SetTextID(help);
        });
        ASSERT_FALSE(printed.empty()) << "help " << help;
        for (const Pixel &p : printed)
            ASSERT_LT(p.y, foot) << "help " << help << " at " << p.x << ", " << p.y;
    }
    if (!GetParam())
        return;
    // In the high-resolution layout the desktop paints the frame's bar over the window's foot
    // when it repaints the frame (under the help line), the window paints its own foot: both
    // are the bar, before the window closes and after.
    for (bool open : {true, false}) {
        if (!open)
            lpDESKTOP->EnableMessage(0, G_MESSAGE_POOL::NONE);
        s.Draw();
        for (s32 y = SCREEN_HEIGHT - 4; y < SCREEN_HEIGHT; y++)
            for (s32 x = MAPDISPLAY_X; x < SCREEN_WIDTH; x++)
                ASSERT_EQ(s.pixels[y * SCREEN_WIDTH + x], FRAME_BAR)
                    << (open ? "open" : "closed") << " at " << x << ", " << y;
    }
}

TEST_P(ScreenFit, ASlidersNumberStandsOnItsKnob) {
    const GFX_BOB *knob = G_MISC_GetIconBob(131);
    ASSERT_NE(knob, nullptr);
    // The settings page's volumes (style 7, up to 20) and an economy page's shares (style 6,
    // up to 5).
    const struct {
        u8 page;
        u32 slider;
        u8 style;
        u32 most;
    } sliders[] = {{P::PAGE_SETTINGS, P::PE_SOUND_SLIDER, 7, 20}, {P::PAGE_ECONOMY, P::PE_SLIDER, 6, 5}};
    for (const auto &c : sliders) {
        lpMULTIWINDOW->SetNewMode(c.page, 0);
        auto *slider = static_cast<G_SLIDE_CONTROL *>(lpMULTIWINDOW->pageElements[c.slider]);
        ASSERT_NE(slider, nullptr);
        ASSERT_EQ(slider->maxAmount, c.most);
        for (u32 amount : {0u, c.most / 2, c.most - 1, c.most}) {
            SCOPED_TRACE("page " + std::to_string(c.page) + ", amount " + std::to_string(amount));
            // The number, not the label above it in the same font.
            const SYS_RECT s = slider->GetScreenArea();
            SYS_RECT near = s;
            near.Grow(10, 10);
            near.top = s.top + lpDESKTOP->GetStyle(c.style)->font->height;
            const std::vector<Pixel> printed = Printed(c.style, near, [&] {
                slider->SetAmount(amount);
                slider->Redraw();
            });
            ASSERT_FALSE(printed.empty());
            const s32 m = s.top + (s.bottom - s.top) / 2, hb = s.bottom - m;
            const SYS_RECT box = SpriteBox(knob, s.left + slider->CalcButtonXPosition(), m + hb / 2);
            for (const Pixel &p : printed)
                ASSERT_TRUE(Inside(box, p)) << p.x << ", " << p.y << " off the knob " << box.left << ".."
                                            << box.right << " x " << box.top << ".." << box.bottom;
        }
    }
}

TEST_P(ScreenFit, AStatisticsCountStandsBesideItsIcon) {
    // Every type released and counted 99, the most that two digits show.
    L_STATISTIC_STRUCT *stats = lpSTATISTIC->GetPtr(0);
    for (u32 t = 0; t < 29; t++) {
        stats->HouseReleased[t] = 1;
        stats->Houses[t] = 99;
    }
    for (u32 t = 0; t < 35; t++) {
        stats->UnitReleased[t] = 1;
        stats->Units[t] = 99;
    }
    lpMULTIWINDOW->SetNewMode(P::PAGE_STATISTIC, 0);
    SYS_RECT page;
    page.Assign(0, 0, MAPDISPLAY_X, SCREEN_HEIGHT);
    const std::vector<Pixel> printed = Printed(6, page, [] {
        for (u32 e = P::PE_STAT_HOUSE; e <= P::PE_STAT_UNIT + 12; e++)
            lpMULTIWINDOW->pageElements[e]->Redraw();
    });
    u32 views = 0;
    for (u32 e = P::PE_STAT_HOUSE; e <= P::PE_STAT_UNIT + 12; e++) {
        const auto *view = static_cast<const G_ICON_WARE_VIEW *>(lpMULTIWINDOW->pageElements[e]);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->sprite, nullptr);
        ASSERT_EQ(view->amount, 99u);
        SYS_RECT inner = view->GetScreenArea();
        inner.Grow(-1, -1);
        const GFX_BOB *icon = view->sprite;
        const SYS_RECT box =
            SpriteBox(icon, inner.left + icon->width / 2 + 2, inner.top + (inner.bottom - inner.top) / 2);
        u32 count = 0;
        for (const Pixel &p : printed) {
            if (!Inside(view->GetScreenArea(), p))
                continue;
            count++;
            EXPECT_TRUE(Inside(inner, p))
                << "view " << e << ": the count leaves the tile at " << p.x << ", " << p.y;
            const bool onIcon = Inside(box, p) && icon->GetColor(static_cast<u16>(p.x - box.left),
                                                                 static_cast<u16>(p.y - box.top));
            EXPECT_FALSE(onIcon) << "view " << e << ": the count covers its icon at " << p.x << ", " << p.y;
        }
        EXPECT_GT(count, 0u) << "view " << e;
        views++;
    }
    EXPECT_EQ(views, 34u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ScreenFit, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("High") : std::string("Low");
                         });

} // namespace
