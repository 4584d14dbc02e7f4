// The main menu's own widgets drawn into a view in memory: the textured button's patch, its
// bevel, pressed and disabled looks by pixel probes; the sprite view; the credits scroller's end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "base/gui/GUI_WINDOW.h"
#include "common/DrivenClock.h"
#include "framework/OSGeneric.h"
#include "framework/QorvanOS.h"
#include "game/Z_MAIN_BOB_VIEW.h"
#include "game/Z_MAIN_DESKTOP.h"
#include "game/Z_MAIN_SCROLL_VIEW.h"
#include "game/Z_MAIN_TEXT_BUTTON.h"

namespace {

constexpr u8 DARK = 200, LIGHT = 201, TEXT = 250, WINDOW = 9;
constexpr s32 W = 40, H = 20;

// The face's pattern: every pixel tells where in the sprite it came from.
u8 Pattern(s32 x, s32 y) { return u8(16 + (x + 3 * y) % 64); }

// A menu desktop of 200 x 100 pixels without files: remap tables that make each step visible
// (1 dark and 2 light paint one colour, 3 the hover adds 100), style 0 with the given sprite
// and a font of one 2 x 2 glyph 'A'.
class MenuWidgetTest : public ::testing::Test {
  protected:
    Z_MAIN_DESKTOP desk;
    std::vector<u8> pixels = std::vector<u8>(200 * 100, 0);
    GFX_VIEW view{200, 100, 200, nullptr};
    GFX_BOB sprite;
    GFX_FONT font;
    u8 tables[5][256];

    void SetUp() override {
        view.pixels = pixels.data();
        for (u32 v = 0; v < 256; v++) {
            tables[0][v] = tables[4][v] = u8(v);
            tables[1][v] = DARK;
            tables[2][v] = LIGHT;
            tables[3][v] = u8(v < 100 ? v + 100 : v);
        }
        lpMAINDESKTOP = &desk;
        desk.GUI_DESKTOP::Construct({0, 0, 200, 100});
        for (u32 t = 0; t < 5; t++)
            desk.Remap[t] = tables[t];
        font.Construct(2, 0, 2);
        GFX_BOB glyph;
        const u8 ink[4] = {TEXT, TEXT, TEXT, TEXT};
        glyph.Construct(2, 2, ink);
        font.AddCharBob('A', &glyph);
        SetSprite(W + 1, H + 1);
        GUI_WINDOW_STYLE window;
        window.Clear();
        window.background = WINDOW;
        desk.DefineWinStyle(0, &window);
    }
    void TearDown() override {
        for (u8 *&t : desk.Remap)
            t = nullptr;
        desk.GUI_DESKTOP::Destruct();
        lpMAINDESKTOP = nullptr;
    }
    void SetSprite(u16 w, u16 h) {
        std::vector<u8> p(size_t(w) * h);
        for (s32 y = 0; y < h; y++)
            for (s32 x = 0; x < w; x++)
                p[size_t(y) * w + x] = Pattern(x, y);
        sprite.Construct(w, h, p.data());
        GUI_STYLE style;
        style.Clear();
        style.font = &font;
        style.printMode = 1;
        style.sprite = &sprite;
        desk.DefineStyle(0, &style);
    }
    Z_MAIN_TEXT_BUTTON *AddButton(s32 x, s32 y, const char *text) {
        auto *b = new Z_MAIN_TEXT_BUTTON();
        SYS_RECT r;
        r.Assign(x, y, W, H);
        b->Construct(r, 1, text, 0, 126);
        desk.AddElement(b);
        return b;
    }
    u8 At(s32 x, s32 y) const { return pixels[size_t(y) * 200 + x]; }
};

TEST_F(MenuWidgetTest, AButtonKeepsItsOwnPatchOfTheStyleSprite) {
    // A sprite only one pixel larger than the button leaves no room: the patch is at 0, 0.
    Z_MAIN_TEXT_BUTTON *tight = AddButton(0, 0, nullptr);
    srand(7);
    tight->Draw(&view);
    EXPECT_EQ(tight->TextureX, 0);
    EXPECT_EQ(tight->TextureY, 0);
    EXPECT_EQ(At(10, 10), Pattern(10, 10));
    // A sprite smaller than the button: no room either, and nothing drawn outside it.
    SetSprite(W - 10, H - 10);
    Z_MAIN_TEXT_BUTTON *small = AddButton(100, 0, nullptr);
    small->Draw(&view);
    EXPECT_EQ(small->TextureX, 0);
    EXPECT_EQ(small->TextureY, 0);
    // A large sprite: neighbours take different patches, and each keeps its own.
    SetSprite(320, 64);
    srand(7);
    Z_MAIN_TEXT_BUTTON *a = AddButton(0, 50, nullptr), *b = AddButton(100, 50, nullptr);
    a->Draw(&view);
    b->Draw(&view);
    EXPECT_TRUE(a->TextureX != b->TextureX || a->TextureY != b->TextureY);
    EXPECT_LT(a->TextureX, 320 - W - 1);
    EXPECT_LT(a->TextureY, 64 - H - 1);
    const u16 x = a->TextureX, y = a->TextureY;
    for (int i = 0; i < 3; i++)
        a->Draw(&view);
    EXPECT_EQ(a->TextureX, x);
    EXPECT_EQ(a->TextureY, y);
    EXPECT_EQ(At(10, 60), Pattern(x + 10, y + 10));
}

TEST_F(MenuWidgetTest, PressedAndDisabledButtonsByPixelProbes) {
    Z_MAIN_TEXT_BUTTON *b = AddButton(0, 0, "A");
    struct Probe {
        s32 x, y;
        u8 value;
    };
    const struct Case {
        const char *why;
        u16 flags;
        std::vector<Probe> probes;
    } cases[] = {
        {"up",
         0,
         {{5, 0, LIGHT},
          {1, 1, LIGHT},
          {0, 10, LIGHT},
          {39, 10, DARK},
          {10, 19, DARK},
          {37, 10, DARK},
          {10, 10, Pattern(10, 10)},
          {36, 10, Pattern(36, 10)},
          {19, 9, TEXT},
          {20, 10, TEXT}}},
        {"hovered",
         GUI_ELEMENT::FLAG_HOVER,
         {{10, 10, u8(Pattern(10, 10) + 100)}, {2, 10, LIGHT}, {39, 10, DARK}}},
        // Pressed: the face and the text move 3 right and down under a dark band; no dark bevel.
        {"pressed",
         GUI_ELEMENT::FLAG_LEFT_HELD,
         {{10, 1, DARK},
          {1, 10, DARK},
          {3, 10, LIGHT},
          {10, 5, LIGHT},
          {39, 19, u8(Pattern(36, 16) + 100)},
          {10, 10, u8(Pattern(7, 7) + 100)},
          {22, 12, TEXT},
          {19, 9, u8(Pattern(16, 6) + 100)}}},
        {"disabled",
         GUI_ELEMENT::FLAG_DISABLED | GUI_ELEMENT::FLAG_HOVER,
         {{10, 10, DARK}, {19, 9, DARK}, {1, 1, DARK}}},
    };
    for (const Case &c : cases) {
        b->flags = u16((b->flags & GUI_ELEMENT::FLAG_PASSIVE) | c.flags);
        b->Draw(&view);
        for (const Probe &p : c.probes)
            EXPECT_EQ(At(p.x, p.y), p.value) << c.why << " at " << p.x << "," << p.y;
    }
}

TEST_F(MenuWidgetTest, ASpriteViewDrawsItsSpriteUnlessDisabled) {
    auto *v = new Z_MAIN_BOB_VIEW();
    SYS_RECT r;
    r.Assign(50, 30, W + 1, H + 1);
    v->Construct(r, &sprite);
    desk.AddElement(v);
    EXPECT_TRUE(v->flags & GUI_ELEMENT::FLAG_PASSIVE);
    memset(pixels.data(), 77, pixels.size());
    v->Draw(&view);
    EXPECT_EQ(At(50, 30), Pattern(0, 0));
    EXPECT_EQ(At(60, 35), Pattern(10, 5));
    v->Activate(0);
    v->Draw(&view);
    EXPECT_EQ(At(60, 35), 0) << "the menu's background (black without its sprites)";
    EXPECT_EQ(At(49, 30), 77) << "nothing outside the view's area";
}

TEST_F(MenuWidgetTest, TheCreditsEndOnceTheLastLineIsTwentyPixelsAboveTheTop) {
    DrivenClockOver<OSGeneric> clock(1000);
    OSGeneric *saved = QorvanOS::OS;
    QorvanOS::OS = &clock;
    auto *scroll = new Z_MAIN_SCROLL_VIEW();
    SYS_RECT r;
    r.Assign(10, 10, 60, 50);
    scroll->Construct(r, 0, "A||A");
    desk.AddElement(scroll);
    // Three lines (one empty), 2 pixels high, 2 x 4 / 3 = 2 apart: the last starts 4 below the
    // first. Draw k puts the first line at 50 - k; the last line is at or above -20 from
    // k = 50 + 4 + 20 on.
    const u32 lastDraw = 50 + 4 + 20;
    u32 draws = 0;
    while (scroll->WorkOnScrolling() && draws < 1000) {
        clock.now += Z_MAIN_SCROLL_VIEW::STEP_MS + 1;
        ASSERT_EQ(scroll->WorkOnScrolling(), 1u);
        ASSERT_TRUE(scroll->flags & GUI_ELEMENT::FLAG_REDRAW);
        scroll->Draw(&view);
        scroll->flags &= u16(~GUI_ELEMENT::FLAG_REDRAW);
        draws++;
    }
    EXPECT_EQ(draws, lastDraw);
    // While it rose, the lines stayed inside the element.
    for (s32 x = 0; x < 200; x++)
        EXPECT_NE(At(x, 9), TEXT);
    QorvanOS::OS = saved;
}

} // namespace
