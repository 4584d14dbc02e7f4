// The game's widgets drawn into a memory screen with the kit's palette and light table:
// the shading comes from real light-table rows, so every probe below is the light row that
// the widget's drawing picks, applied to what lay under it.
#include "UiTestSupport.h"
#include "ui/G_DESKTOP_HELP_VIEW.h"
#include "ui/G_GAME_WINDOW.h"
#include "ui/G_ICON_AREA_BUTTON.h"
#include "ui/G_ICON_GROUP_BUTTON.h"
#include "ui/G_ICON_REMAP_BUTTON.h"
#include "ui/G_ICON_SHADOW_BUTTON.h"
#include "ui/G_ICON_UNIT_BUTTON.h"
#include "ui/G_ICON_WARE_VIEW.h"
#include "ui/G_MESSAGE_ELEMENT.h"
#include "ui/G_OBJECT_ICON_BUTTON.h"
#include "ui/G_REMAP_PERCENT_BAR.h"
#include "ui/G_SLIDE_CONTROL.h"
#include "ui/G_SWITCH_BUTTON.h"
#include "ui/G_TEXT_REMAP_BUTTON.h"
#include "world/L_UNIT.h"

namespace {
typedef GUI_ELEMENT E;
SYS_RECT Rect(s32 x, s32 y, s32 w, s32 h) { return G_WIDGET_LOOK_Rect(x, y, w, h); }

class Widgets : public ::testing::Test {
  protected:
    KitDisplay kit;
    UiResources res{{{5, "LOGS"}, {7, "AB|C|DEF"}}};
    UiDesktop desk;
    Screen screen{320, 200};
    const u8 bg = UiDesktop::Background;

    // Created, constructed, then added, as the game does (Construct forgets the owner).
    template <class T, class... Args> T *Make(Args &&...args) {
        T *e = new T();
        e->Construct(std::forward<Args>(args)...);
        EXPECT_EQ(desk.AddElement(e), 1u);
        return e;
    }
    void Draw() { desk.Draw(&screen.view); }
    void Redraw(GUI_ELEMENT *e) {
        e->flags |= E::FLAG_REDRAW;
        Draw();
    }
    // The x of every pixel of a colour in row y.
    std::vector<s32> Xs(s32 y, u8 colour) const {
        std::vector<s32> xs;
        for (s32 x = 0; x < screen.view.width; x++)
            if (screen.At(x, y) == colour)
                xs.push_back(x);
        return xs;
    }
    // 1 when the 3 x 5 glyph of code c lies with its top-left at (x, y).
    bool GlyphAt(s32 x, s32 y, int c) const {
        for (s32 j = 0; j < 5; j++)
            for (s32 i = 0; i < 3; i++)
                if (screen.At(x + i, y + j) != (u8)c)
                    return false;
        return true;
    }
};

// The style's texture: a pattern of colours 130..179 that differs in every direction.
u8 Texel(s32 x, s32 y) { return (u8)(130 + (x + 2 * y) % 50); }
void UseTexture(UiDesktop &desk, GFX_BOB &texture, u8 style = 0) {
    std::vector<u8> px(128 * 64);
    for (s32 y = 0; y < 64; y++)
        for (s32 x = 0; x < 128; x++)
            px[y * 128 + x] = Texel(x, y);
    texture.Construct(128, 64, px.data());
    desk.GetStyle(style)->sprite = &texture;
}
} // namespace

TEST_F(Widgets, PercentBarFillsInProportionAndNeverPastItsArea) {
    const u8 fill = kit.palette.FindBestColor(50, 150, 50), edge = kit.palette.FindBestColor(10, 95, 10);
    ASSERT_NE(fill, edge);
    ASSERT_NE(kit.Gui(0)[bg], fill);
    ASSERT_NE(kit.Gui(0)[bg], edge);
    auto *bar = Make<G_REMAP_PERCENT_BAR>(Rect(10, 20, 140, 12), 15, 7, G_REMAP_PERCENT_BAR::MODE_NO_TEXT, 0);
    EXPECT_EQ(bar->fillColour, fill);
    EXPECT_EQ(bar->edgeColour, edge);
    const struct {
        s32 maximum, value;
        s32 width; // of the fill, edge columns included
    } cases[] = {
        {15, 7, 63},   // 46 % of 138
        {15, 15, 138}, // full
        {15, 30, 138}, // a value above the maximum from a record: still the area
        {15, -4, 0},   // below 0: nothing
        {0, 7, 0},     // no maximum: an empty bar
        {-5, 7, 0},    //
        {2000000000, 2000000000, 138},
    };
    for (const auto &c : cases) {
        bar->maximum = c.maximum;
        bar->value = c.value;
        Redraw(bar);
        const s32 y = 20 + 6; // below the edge rows
        std::string row;
        for (s32 x = 9; x < 151; x++) {
            const u8 p = screen.At(x, y);
            row += p == fill ? 'f' : p == edge ? 'e' : p == kit.Gui(0)[bg] ? '.' : p == bg ? ' ' : '?';
        }
        const std::string want = " ." + (c.width ? "ee" + std::string(c.width - 2, 'f') : "") +
                                 std::string(138 - c.width, '.') + ". ";
        EXPECT_EQ(row, want) << c.maximum << " " << c.value;
        if (c.width) {
            EXPECT_EQ(Xs(21, edge).size(), (size_t)c.width) << "the top rows in the edge colour";
        }
    }
}

TEST_F(Widgets, PercentBarTextsAndSetters) {
    auto *bar = Make<G_REMAP_PERCENT_BAR>(Rect(10, 20, 140, 12), 15, 7, G_REMAP_PERCENT_BAR::MODE_PERCENT, 0);
    EXPECT_EQ(bar->GetText(), "46%");
    Draw();
    // "46%" centred, in the text colour over its frame-dark shadow.
    EXPECT_TRUE(GlyphAt(10 + (140 - 12) / 2, 20 + (12 - 5) / 2 - 1, 5));
    EXPECT_EQ(screen.At(10 + (140 - 12) / 2 + 3, 20 + (12 - 5) / 2 + 3), 3);
    bar->SetMode(G_REMAP_PERCENT_BAR::MODE_FRACTION);
    EXPECT_EQ(bar->GetText(), "7/15");
    bar->SetMode(G_REMAP_PERCENT_BAR::MODE_VALUE);
    EXPECT_EQ(bar->GetText(), "7");
    bar->SetValue(20);
    EXPECT_EQ(bar->value, 15);
    bar->SetMaximum(10);
    EXPECT_EQ(bar->value, 10);
    bar->SetMode(G_REMAP_PERCENT_BAR::MODE_PERCENT);
    bar->SetMaximum(0);
    EXPECT_EQ(bar->GetText(), "0%");
    bar->SetMode(G_REMAP_PERCENT_BAR::MODE_NO_TEXT);
    Redraw(bar);
    EXPECT_FALSE(GlyphAt(10 + (140 - 12) / 2, 20 + (12 - 5) / 2 - 1, 5));
}

TEST_F(Widgets, SliderGrooveKnobAndAmounts) {
    res.Add(131, 5, 5, 200, -2, -2); // the knob, centred on its place
    auto *slider = Make<G_SLIDE_CONTROL>(Rect(20, 40, 180, 30), 9, nullptr, nullptr, "SL", 0);
    EXPECT_EQ(slider->flags & 0x7800, 0x7800);
    slider->SetMaxAmount(20);
    const struct {
        u32 amount;
        s32 knob;
    } knobs[] = {{0, 35}, {10, 100}, {20, 166}};
    for (const auto &k : knobs) {
        slider->amount = k.amount;
        EXPECT_EQ(slider->CalcButtonXPosition(), k.knob) << k.amount;
    }
    const struct {
        s32 dx;
        u32 amount;
    } positions[] = {{-50, 0}, {31, 0}, {32, 0}, {100, 10}, {168, 20}, {169, 20}, {170, 20}, {500, 20}};
    for (const auto &p : positions)
        EXPECT_EQ(slider->GetAmountFromXPosition(20 + p.dx), p.amount) << p.dx;

    // The knob of amount 10 and its number on it; the groove below the middle.
    slider->amount = 10;
    Draw();
    const s32 kx = 20 + 100, ky = 55 + 15 / 2;
    EXPECT_EQ(screen.At(kx - 1, ky + 2), 200); // between the digits, below them
    EXPECT_TRUE(screen.At(kx - 4, ky - 3) == 5 && screen.At(kx, ky - 3) == 5) << "\"10\" on the knob";
    EXPECT_EQ(screen.At(60, 55 + 2), kit.Gui(0)[bg]); // the groove's dark upper edge
    EXPECT_TRUE(GlyphAt(56, 40, 5));                  // the label at +36: "SL"
    // Hovered, the knob is lit.
    slider->flags |= E::FLAG_HOVER;
    Redraw(slider);
    EXPECT_EQ(screen.At(kx - 1, ky + 2), kit.Gui(3)[200]);

    // The knob's rectangle takes the press, edges included; the rest does not.
    const struct {
        s32 x, y;
        u32 in;
    } points[] = {{kx, ky, 1},     {kx - 2, ky - 2, 1}, {kx + 3, ky + 3, 1}, {kx + 4, ky, 0},
                  {kx - 3, ky, 0}, {kx, 45, 0},         {30, ky, 0}};
    for (const auto &p : points) {
        lPoint point{p.x, p.y};
        EXPECT_EQ(slider->PointIn(&point), p.in) << p.x << "," << p.y;
    }
    slider->flags &= (u16)~E::FLAG_REDRAW;
    EXPECT_EQ(slider->InformAboutPosition(20 + 169, 0), 1u);
    EXPECT_EQ(slider->amount, 20u);
    EXPECT_TRUE(slider->flags & E::FLAG_REDRAW);

    // Without a max amount: no knob and no number.
    slider->SetMaxAmount(0);
    slider->flags &= (u16)~E::FLAG_HOVER;
    Redraw(slider);
    EXPECT_EQ(screen.Count(200), 0u);
    EXPECT_FALSE(GlyphAt(kx - 4, ky - 3, 5));
}

TEST_F(Widgets, SliderNarrowerThanItsMarginsHasNoGroove) {
    res.Add(131, 5, 5, 200, -2, -2);
    auto *slider = Make<G_SLIDE_CONTROL>(Rect(20, 40, 30, 30), 9, nullptr, nullptr, nullptr, 0);
    slider->SetMaxAmount(0xFFFFFFFF);
    slider->amount = 7;
    EXPECT_EQ(slider->CalcButtonXPosition(), 32);
    EXPECT_EQ(slider->GetAmountFromXPosition(20 + 31), 0u);
    EXPECT_EQ(slider->GetAmountFromXPosition(20 + 32), 0xFFFFFFFFu);
    Draw(); // no division by zero, nothing outside the screen
}

class WidgetInput : public GuiInput {
  protected:
    KitDisplay kit;
    UiResources res;
    UiDesktop desk;
};

TEST_F(WidgetInput, SliderKnobFollowsThePointerWhileHeld) {
    res.Add(131, 5, 5, 200, -2, -2);
    auto *slider = new G_SLIDE_CONTROL();
    slider->Construct(Rect(20, 40, 180, 30), 9, nullptr, nullptr, nullptr, 0);
    slider->SetMaxAmount(20);
    desk.AddElement(slider);
    const std::string log = Run(desk, {{100, 45, true, false, 0}, // the upper half: nothing
                                       {100, 45, false, false, 0},
                                       {55, 62, true, false, 0},     // the knob of 0
                                       {120, 62, true, false, 0},    // dragged
                                       {300, 90, true, false, 0},    // beyond the end
                                       {300, 90, false, false, 0}}); // let go anywhere
    EXPECT_EQ(log, "f5 9:1");
    EXPECT_EQ(slider->amount, 20u);
    EXPECT_EQ(desk.captured, nullptr);
}

TEST_F(Widgets, GroupButtonChoosesItsFigureByTheGrid) {
    for (u16 k = 0; k < 6; k++)
        res.Add(42 + k, 1, 1, (u8)(100 + k));
    auto *group = Make<G_ICON_GROUP_BUTTON>(Rect(0, 0, 60, 40), 42);
    EXPECT_TRUE(group->flags & E::FLAG_PASSIVE);
    const struct {
        u16 amount, perLine, rows, sprite;
    } cases[] = {{7, 3, 3, 43}, {20, 5, 4, 45}, {30, 5, 6, 46}, {1, 1, 1, 42}, {4, 2, 2, 42},
                 {3, 3, 1, 43}, {6, 1, 6, 46},  {49, 7, 7, 47}, {50, 7, 8, 47}};
    for (const auto &c : cases) {
        group->SetNewLines(c.perLine);
        group->SetNewAmount(c.amount);
        EXPECT_EQ(group->GetRows(), c.rows) << c.amount << " at " << c.perLine;
        EXPECT_EQ(group->GetSpriteNumber(), c.sprite) << c.amount << " at " << c.perLine;
    }
    // 7 at 3 a line: from (60 / 5, 40 / 5), 20 across and 13 down.
    group->SetNewLines(3);
    group->SetNewAmount(7);
    Draw();
    EXPECT_EQ(screen.Count(101), 7u);
    for (s32 y : {8, 21})
        EXPECT_EQ(Xs(y, 101), (std::vector<s32>{12, 32, 52})) << y;
    EXPECT_EQ(Xs(34, 101), (std::vector<s32>{12}));
    // Nothing without figures or a base sprite.
    group->baseSprite = 0;
    Redraw(group);
    EXPECT_EQ(screen.Count(101), 0u);
}

TEST_F(Widgets, WareViewLayouts) {
    GFX_BOB ware;
    UiSolidSprite(ware, 1, 1, 201);
    auto *row =
        Make<G_ICON_WARE_VIEW>(Rect(10, 10, 180, 24), &ware, 3, 5, G_ICON_WARE_VIEW::LAYOUT_LABEL_ROW, 0);
    EXPECT_EQ(row->style, 3);
    EXPECT_EQ(row->helpText, 5);
    EXPECT_TRUE(row->flags & E::FLAG_PASSIVE);
    Draw();
    // I = (11, 11)-(189, 33): the row ends at I.right - 10 = 179, 14 apart.
    EXPECT_EQ(Xs(22, 201), (std::vector<s32>{151, 165, 179}));
    EXPECT_EQ(screen.Count(5), 4u * 15) << "the label LOGS in the text colour";
    EXPECT_EQ(screen.At(14, 20), 5);
    // The sunken tile: dark upper edge, light lower edge, darker inside.
    EXPECT_EQ(screen.At(100, 10), kit.Gui(0)[bg]);
    EXPECT_EQ(screen.At(100, 33), kit.Gui(1)[bg]);
    EXPECT_EQ(screen.At(100, 30), kit.Gui(2)[bg]);
    row->SetAmount(0);
    Draw();
    EXPECT_EQ(screen.Count(201), 0u);
    EXPECT_EQ(screen.Count(5), 4u * 15);
    // A huge count from a record draws only what can show.
    row->SetAmount(0xFFFFFFFF);
    Draw();
    EXPECT_EQ(Xs(22, 201).back(), 179);
    EXPECT_EQ(Xs(22, 201).front(), 179 - 14 * 12);

    auto *below =
        Make<G_ICON_WARE_VIEW>(Rect(10, 60, 40, 40), &ware, 12, 5, G_ICON_WARE_VIEW::LAYOUT_COUNT_BELOW, 0);
    EXPECT_EQ(below->style, 6);
    auto *right =
        Make<G_ICON_WARE_VIEW>(Rect(60, 60, 60, 30), &ware, 0, 5, G_ICON_WARE_VIEW::LAYOUT_COUNT_RIGHT, 0);
    right->SetChoiceFlag(1);
    Draw();
    EXPECT_EQ(screen.At(11 + 19, 61 + 12), 201);         // sprite above
    EXPECT_EQ(screen.At(11 + (38 - 8) / 2, 99 - 13), 5); // "12" below
    EXPECT_EQ(screen.At(61 + 0 + 2, 61 + 14), 201);      // sprite left
    EXPECT_EQ(screen.At(119 - 4 - 3, 89 - 13 + 2), 5);   // "-" right
    EXPECT_EQ(screen.At(60, 60), 224);                   // the choice frame
    EXPECT_EQ(screen.At(119, 89), 224);
    // Disabled: only its background.
    below->Enable(0);
    Draw();
    EXPECT_EQ(screen.At(11 + 19, 61 + 12), bg);
    EXPECT_EQ(screen.At(30, 60), bg);
}

TEST_F(Widgets, ShadowButtonCountSpriteAndDisabledLook) {
    GFX_BOB icon;
    UiSolidSprite(icon, 1, 1, 201);
    res.Add(40, 1, 1, 202); // the disabled mark
    res.Add(48, 1, 1, 203); // the stock block
    auto *button = Make<G_ICON_SHADOW_BUTTON>(Rect(10, 10, 36, 40), 4, &icon, 77, nullptr, E::NoAccessKey);
    EXPECT_EQ(button->style, 1);
    // I = (11, 11)-(45, 49): centre (28, 30); a count sits at y 36 and lifts the sprite 7.
    struct Case {
        s32 amount;
        bool disabled;
        s32 spriteY;
        u8 spriteColour;
        bool dash;
    };
    const Case cases[] = {{-1, false, 30, 201, false},
                          {0, false, 23, 201, true},
                          {5, false, 23, 201, false},
                          {-1, true, 30, 202, false},
                          {0, true, 23, 202, true}};
    for (const Case &c : cases) {
        button->SetAmount(c.amount);
        button->SetValue(1);
        button->Enable(!c.disabled);
        Redraw(button);
        SCOPED_TRACE(testing::Message() << c.amount << (c.disabled ? " disabled" : ""));
        EXPECT_EQ(screen.At(28, c.spriteY), c.spriteColour);
        EXPECT_EQ(screen.Count(c.spriteColour == 201 ? 202 : 201), 0u);
        EXPECT_EQ(GlyphAt(11 + (34 - 4) / 2, 36, '-'), c.dash);
        EXPECT_EQ(GlyphAt(26, 36, '5'), c.amount == 5);
        EXPECT_EQ(screen.Count(224) > 0, !c.disabled) << "the selection frame";
    }
    button->Enable(1);
    button->SetValue(0); // its frame runs along the top, where the stock block is
    button->SetStockBlock(1);
    button->EnableNum("7");
    button->flags |= E::FLAG_HOVER;
    Redraw(button);
    EXPECT_EQ(screen.At(45 - 12, 11), kit.Gui(3)[203]); // lit with the whole inside
    EXPECT_EQ(screen.At(26, 49 - 6), kit.Gui(3)[5]);    // "7" along the bottom
    EXPECT_EQ(screen.At(28, 23), kit.Gui(3)[201]);
}

// A button at window x 100, 42 wide, in a style whose texture is 128 wide: 100 mod 85.
TEST_F(Widgets, TexturedButtonKeepsItsPartOfTheTexture) {
    GFX_BOB texture, icon;
    UseTexture(desk, texture);
    UiSolidSprite(icon, 1, 1, 201);
    auto *button = Make<G_ICON_REMAP_BUTTON>(Rect(100, 20, 42, 24), 3, &icon, 0, 77, E::NoAccessKey);
    EXPECT_EQ(button->textureX, 0xFFFF);
    Draw();
    EXPECT_EQ(button->textureX, 15);
    EXPECT_EQ(button->textureY, 20 % (64 - 24 - 1));
    button->area.left = 110; // moved: keeps its part
    button->area.right = 152;
    Redraw(button);
    EXPECT_EQ(button->textureX, 15);
    EXPECT_EQ(screen.At(110 + 10, 30), Texel(10 + 15, 10 + 20));

    // A texture not larger than the button starts at its corner; a style without one
    // shows none.
    GFX_BOB small;
    UiSolidSprite(small, 40, 20, 150);
    desk.GetStyle(3)->sprite = &small;
    auto *narrow = Make<G_TEXT_REMAP_BUTTON>(Rect(10, 60, 42, 24), 4, nullptr, 3, 77, E::NoAccessKey);
    auto *bare = Make<G_TEXT_REMAP_BUTTON>(Rect(60, 60, 42, 24), 5, nullptr, 4, 77, E::NoAccessKey);
    desk.GetStyle(4)->sprite = nullptr;
    Draw();
    EXPECT_EQ(narrow->textureX, 0);
    EXPECT_EQ(narrow->textureY, 0);
    EXPECT_EQ(screen.At(10 + 10, 60 + 10), 150);
    EXPECT_EQ(bare->textureX, 0);
    EXPECT_EQ(screen.At(60 + 10, 60 + 10), bg);
}

TEST_F(Widgets, PressingSinksTheFaceAndDropsTheLowerEdges) {
    GFX_BOB texture, icon;
    UseTexture(desk, texture);
    UiSolidSprite(icon, 1, 1, 201);
    const s32 L = 100, T = 20, W = 42, H = 24, tx = 15, ty = 20;
    auto *button = Make<G_ICON_REMAP_BUTTON>(Rect(L, T, W, H), 3, &icon, 0, 77, E::NoAccessKey);
    auto tex = [&](s32 x, s32 y) { return Texel(x + tx, y + ty); }; // at button (x, y)
    Draw();
    // Up: the texture in place, light upper and left edge, dark lower and right edge.
    EXPECT_EQ(screen.At(L + 10, T + 10), tex(10, 10));
    for (s32 j = 0; j < 3; j++) {
        EXPECT_EQ(screen.At(L + 21, T + j), kit.Row(20 - j)[tex(21, j)]) << j;
        EXPECT_EQ(screen.At(L + j, T + 12), kit.Row(20 - j)[tex(j, 12)]) << j;
        EXPECT_EQ(screen.At(L + 21, T + H - 1 - j), kit.Row(4 + j)[tex(21, H - 1 - j)]) << j;
        EXPECT_EQ(screen.At(L + W - 1 - j, T + 12), kit.Row(4 + j)[tex(W - 1 - j, 12)]) << j;
    }
    EXPECT_EQ(screen.At(L + 21, T + 12), 201);

    // Pressed: a shaded 3-pixel band at the top and left over the background, the texture
    // and the edges 3 pixels lower, the face lit, the icon 2 pixels lower, no lower edges.
    button->flags |= E::FLAG_LEFT_HELD;
    Redraw(button);
    const u8 *lit = kit.Gui(3);
    for (s32 j = 0; j < 3; j++) {
        EXPECT_EQ(screen.At(L + 21, T + j), kit.Gui(0)[bg]) << j;
        EXPECT_EQ(screen.At(L + j, T + 12), kit.Gui(0)[bg]) << j;
        EXPECT_EQ(screen.At(L + 21, T + 3 + j), kit.Row(20 - j)[tex(21 - 3, j)]) << j;
        EXPECT_EQ(screen.At(L + 21, T + H - 1 - j), lit[tex(21 - 3, H - 1 - j - 3)]) << j;
        EXPECT_EQ(screen.At(L + W - 1 - j, T + 12), lit[tex(W - 1 - j - 3, 12 - 3)]) << j;
    }
    EXPECT_EQ(screen.At(L + 10, T + 10), lit[tex(10 - 3, 10 - 3)]);
    EXPECT_EQ(screen.At(L + 23, T + 14), lit[201]);

    // Hovered: lit in place; disabled: all of it darkened.
    button->flags &= (u16)~E::FLAG_LEFT_HELD;
    button->flags |= E::FLAG_HOVER;
    Redraw(button);
    EXPECT_EQ(screen.At(L + 10, T + 10), lit[tex(10, 10)]);
    button->flags &= (u16)~E::FLAG_HOVER;
    button->Enable(0);
    Redraw(button);
    EXPECT_EQ(screen.At(L + 10, T + 10), kit.Gui(0)[tex(10, 10)]);
    EXPECT_EQ(screen.At(L + 21, T + 12), kit.Gui(0)[201]);
}

TEST_F(Widgets, TextButtonCentresItsTextAndSinksItWhenPressed) {
    GFX_BOB texture;
    UseTexture(desk, texture, 1);
    auto *button =
        Make<G_TEXT_REMAP_BUTTON>(Rect(100, 20, 42, 24), 3, "A", 1, 77, E::NoAccessKey); // style 1: plain
    Draw();
    EXPECT_TRUE(GlyphAt(100 + 19, 20 + 9, 'A'));
    button->flags |= E::FLAG_LEFT_HELD;
    Redraw(button);
    EXPECT_TRUE(GlyphAt(100 + 22, 20 + 12, 'A'));
    EXPECT_FALSE(GlyphAt(100 + 19, 20 + 9, 'A'));
    // A text wider than the button starts at its left edge and is cut at its right.
    button->flags &= (u16)~E::FLAG_LEFT_HELD;
    button->SetText("AAAAAAAAAAAA");
    Redraw(button);
    EXPECT_TRUE(GlyphAt(100, 20 + 9, 'A'));
    EXPECT_EQ(screen.At(100 + 41, 20 + 9), 'A');
    EXPECT_EQ(screen.At(100 + 42, 20 + 9), bg);
    // Print mode 0: a shadow one pixel right and down in the frame-light colour, then
    // the text colour.
    button->style = 0;
    desk.GetStyle(0)->sprite = &texture;
    button->SetText("A");
    Redraw(button);
    EXPECT_EQ(screen.At(100 + 19, 20 + 9), 5);
    EXPECT_EQ(screen.At(100 + 22, 20 + 14), 1);
}

TEST_F(Widgets, IconButtonWithoutSpriteDrawsNothingAtAll) {
    GFX_BOB texture, icon;
    UseTexture(desk, texture);
    UiSolidSprite(icon, 1, 1, 201);
    auto *button = Make<G_ICON_REMAP_BUTTON>(Rect(100, 20, 42, 24), 3, nullptr, 0, 77, E::NoAccessKey);
    Draw();
    screen.Fill(77);
    Redraw(button);
    EXPECT_EQ(screen.Count(77), 320u * 200);
    button->SetNewBob(&icon);
    EXPECT_TRUE(button->flags & E::FLAG_REDRAW);
    Draw();
    EXPECT_EQ(screen.At(100 + 21, 20 + 12), 201);
}

TEST_F(Widgets, SwitchPrintsItsMarkAndName) {
    const std::string name(300, 'N'); // a peer's name, far longer than a fixed buffer
    auto *sw = Make<G_SWITCH_BUTTON>(Rect(10, 10, 300, 8), 30, name.c_str(), 2, 0);
    Draw();
    EXPECT_EQ(ReadCodeLines(screen).substr(0, 12), "10,10:ONNNNN");
    const std::vector<s32> ns = Xs(10, 'N');
    ASSERT_FALSE(ns.empty());
    EXPECT_GE(ns.back(), 306) << "the name runs to the switch's right edge";
    EXPECT_LT(ns.back(), 310) << "and no further";
    sw->SetValue(1);
    Draw();
    EXPECT_TRUE(GlyphAt(10, 10, 'X'));
    sw->flags |= E::FLAG_HOVER;
    Redraw(sw);
    EXPECT_EQ(screen.At(10, 10), kit.Gui(1)['X']);
    // Without a text nothing at all.
    sw->SetText(nullptr);
    screen.Fill(77);
    Draw();
    EXPECT_EQ(screen.Count(77), 320u * 200);
}

TEST_F(Widgets, UnitObjectAndAreaButtons) {
    res.Add(140 + 3, 1, 1, 201); // the small icon of unit type 3
    res.Add(176, 1, 1, 202);     // going to eat
    L_UNIT unit;
    memset(&unit, 0, sizeof unit);
    unit.Type = 3;
    unit.Mode = 1;
    auto *unitButton = Make<G_ICON_UNIT_BUTTON>(Rect(10, 10, 30, 30), &unit, 0, 8);
    EXPECT_TRUE(unitButton->flags & E::FLAG_PASSIVE);
    EXPECT_EQ(unitButton->helpText, E::NoHelpText);
    unitButton->SetMarked(1);
    auto *empty = Make<G_ICON_UNIT_BUTTON>(Rect(50, 10, 30, 30), nullptr, 1, 8);
    EXPECT_EQ(empty->helpText, 250);
    EXPECT_FALSE(empty->flags & E::FLAG_PASSIVE);

    GFX_BOB picture;
    UiSolidSprite(picture, 3, 3, 204, -1, -1);
    auto *object = Make<G_OBJECT_ICON_BUTTON>(Rect(90, 10, 30, 30), 9, &picture);
    picture.Destruct(); // the button has its own copy
    ASSERT_NE(object->icon, nullptr);

    GFX_BOB back, normal, high;
    UiSolidSprite(back, 30, 30, 210);
    UiSolidSprite(normal, 1, 1, 211);
    UiSolidSprite(high, 1, 1, 212);
    GFX_BOB *three[3] = {&back, &normal, &high};
    auto *area = Make<G_ICON_AREA_BUTTON>(Rect(130, 10, 30, 30), 10, three, 77, E::NoAccessKey);
    Draw();
    EXPECT_EQ(screen.At(25, 25), 201);
    EXPECT_EQ(screen.At(12, 12), 202);
    EXPECT_EQ(screen.At(11, 20), 224); // marked
    EXPECT_EQ(screen.At(104, 24), 204);
    EXPECT_EQ(screen.At(105, 25), 204);
    const u8 twice = kit.Gui(2)[kit.Gui(2)[210]];
    EXPECT_EQ(screen.At(131, 11), twice);
    EXPECT_EQ(screen.At(145, 25), kit.Gui(2)[kit.Gui(2)[211]]);
    area->SetValue(1);
    object->flags |= E::FLAG_HOVER | E::FLAG_REDRAW;
    unit.Mode = 2;
    unitButton->Enable(0);
    Draw();
    EXPECT_EQ(screen.At(131, 11), 210);
    EXPECT_EQ(screen.At(145, 25), 212);
    EXPECT_EQ(screen.At(105, 25), kit.Gui(3)[204]);
    EXPECT_EQ(screen.At(25, 25), kit.Gui(0)[201]); // disabled: darkened, no frame
    EXPECT_EQ(screen.Count(224), 0u);
}

TEST_F(Widgets, AnAreaButtonShadesWhatLiesUnderItOnceHoweverOftenItIsDrawn) {
    // No background sprite: the window's ground shows through the shading. The ground is a
    // colour that shading again would darken further.
    const u8 *shade = kit.Gui(2);
    u8 ground = 16;
    while (ground < 255 && shade[shade[ground]] == shade[shade[shade[shade[ground]]]])
        ground++;
    GUI_WINDOW_STYLE ws;
    ws.Clear();
    ws.background = ground;
    desk.DefineWinStyle(0, &ws);
    GFX_BOB normal, high;
    UiSolidSprite(normal, 1, 1, 211);
    UiSolidSprite(high, 1, 1, 212);
    GFX_BOB *three[3] = {nullptr, &normal, &high};
    auto *area = Make<G_ICON_AREA_BUTTON>(Rect(130, 10, 30, 30), 10, three, 77, E::NoAccessKey);
    const u8 twice = shade[shade[ground]];
    ASSERT_NE(twice, shade[shade[twice]]);
    Draw();
    EXPECT_EQ(screen.At(131, 11), twice);
    for (u32 value : {0u, 1u, 0u}) {
        area->SetValue(value);
        Draw();
        EXPECT_EQ(screen.At(131, 11), value ? ground : twice) << value;
        EXPECT_EQ(screen.At(145, 25), value ? 212 : shade[shade[211]]) << value;
    }
}

// Every setter against whether it asks for drawing: "=" the same value again, "!" a new one.
TEST_F(Widgets, SettersAskForDrawingExactlyWhenTheyShould) {
    GFX_BOB a, b;
    UiSolidSprite(a, 1, 1, 1);
    UiSolidSprite(b, 1, 1, 2);
    u8 table[256];
    L_UNIT unit;
    auto *help = Make<G_DESKTOP_HELP_VIEW>(Rect(0, 0, 10, 10), 4);
    auto *message = Make<G_MESSAGE_ELEMENT>(Rect(0, 0, 10, 10), 0x2F, 0);
    auto *ware = Make<G_ICON_WARE_VIEW>(Rect(0, 0, 10, 10), &a, 1, 5, 1, 0);
    auto *shadow = Make<G_ICON_SHADOW_BUTTON>(Rect(0, 0, 10, 10), 1, &a, 0, nullptr, E::NoAccessKey);
    auto *icon = Make<G_ICON_REMAP_BUTTON>(Rect(0, 0, 10, 10), 1, &a, 0, 0, E::NoAccessKey);
    auto *text = Make<G_TEXT_REMAP_BUTTON>(Rect(0, 0, 10, 10), 1, "x", 0, 0, E::NoAccessKey);
    auto *bar = Make<G_REMAP_PERCENT_BAR>(Rect(0, 0, 10, 10), 10, 5, 0, 0);
    auto *slider = Make<G_SLIDE_CONTROL>(Rect(0, 0, 10, 10), 1, nullptr, nullptr, nullptr, 0);
    auto *sw = Make<G_SWITCH_BUTTON>(Rect(0, 0, 10, 10), 1, "x", 0, 0);
    auto *group = Make<G_ICON_GROUP_BUTTON>(Rect(0, 0, 10, 10), 42);
    auto *unitButton = Make<G_ICON_UNIT_BUTTON>(Rect(0, 0, 10, 10), nullptr, 1, 1);
    auto *areaButton = Make<G_ICON_AREA_BUTTON>(Rect(0, 0, 10, 10), 1, nullptr, 0, E::NoAccessKey);

    const struct {
        const char *what;
        GUI_ELEMENT *element;
        std::function<void()> act;
        bool redraw;
    } cases[] = {
        {"help =", help, [&] { help->SetTextID(0); }, false},
        {"help !", help, [&] { help->SetTextID(9); }, true},
        {"message !", message, [&] { message->SetMessage(3); }, true},
        {"message =", message, [&] { message->SetMessage(3); }, false},
        {"message none", message, [&] { message->SetMessage(0xFFFF); }, true},
        {"ware text", ware, [&] { ware->SetNewText(6); }, false},
        {"ware amount =", ware, [&] { ware->SetAmount(1); }, false},
        {"ware amount !", ware, [&] { ware->SetAmount(2); }, true},
        {"ware remap !", ware, [&] { ware->SetRemap(table); }, true},
        {"ware sprite =", ware, [&] { ware->SetBob(&a); }, false},
        {"ware choice !", ware, [&] { ware->SetChoiceFlag(1); }, true},
        {"shadow amount =", shadow, [&] { shadow->SetAmount(-1); }, false},
        {"shadow amount !", shadow, [&] { shadow->SetAmount(0); }, true},
        {"shadow block !", shadow, [&] { shadow->SetStockBlock(1); }, true},
        {"shadow value =", shadow, [&] { shadow->SetValue(0); }, false},
        {"shadow sprite !", shadow, [&] { shadow->SetBob(&b); }, true},
        {"shadow toggle", shadow, [&] { shadow->Toggle(); }, true},
        {"shadow no number =", shadow, [&] { shadow->DisableNum(); }, false},
        {"shadow number", shadow, [&] { shadow->EnableNum("3"); }, true},
        {"shadow no number !", shadow, [&] { shadow->DisableNum(); }, true},
        {"shadow no bar =", shadow, [&] { shadow->DisableBar(); }, false},
        {"shadow bar", shadow, [&] { shadow->EnableBar(4); }, true},
        {"shadow no bar !", shadow, [&] { shadow->DisableBar(); }, true},
        {"icon sprite =", icon, [&] { icon->SetNewBob(&a); }, false},
        {"icon remap !", icon, [&] { icon->SetRemap(table); }, true},
        {"text", text, [&] { text->SetText("y"); }, false},
        {"bar value =", bar, [&] { bar->SetValue(5); }, false},
        {"bar value !", bar, [&] { bar->SetValue(6); }, true},
        {"bar maximum", bar, [&] { bar->SetMaximum(10); }, true},
        {"bar colours", bar, [&] { bar->SetColor(1, 2); }, true},
        {"bar mode", bar, [&] { bar->SetMode(0); }, true},
        {"slider amount =", slider, [&] { slider->SetAmount(0); }, false},
        {"slider amount !", slider, [&] { slider->SetAmount(4); }, true},
        {"slider max !", slider, [&] { slider->SetMaxAmount(9); }, true},
        {"switch same text", sw, [&] { sw->SetText("x"); }, true},
        {"switch value =", sw, [&] { sw->SetValue(0); }, false},
        {"switch toggle", sw, [&] { EXPECT_EQ(sw->ToggleValue(), 1u); }, true},
        {"group amount =", group, [&] { group->SetNewAmount(0); }, false},
        {"group lines !", group, [&] { group->SetNewLines(3); }, true},
        {"unit data =", unitButton, [&] { unitButton->SetNewData(nullptr); }, false},
        {"unit data !", unitButton, [&] { unitButton->SetNewData(&unit); }, true},
        {"unit marked !", unitButton, [&] { unitButton->SetMarked(1); }, true},
        {"area value =", areaButton, [&] { areaButton->SetValue(0); }, true},
    };
    for (const auto &c : cases) {
        c.element->flags &= (u16)~E::FLAG_REDRAW;
        c.act();
        EXPECT_EQ((c.element->flags & E::FLAG_REDRAW) != 0, c.redraw) << c.what;
    }
    EXPECT_EQ(message->flags & E::FLAG_DISABLED, E::FLAG_DISABLED);
    message->SetMessage(0);
    EXPECT_EQ(message->flags & E::FLAG_DISABLED, 0);
    EXPECT_STREQ(shadow->numberText, "3");

    // Without an owner a setter only stores.
    G_REMAP_PERCENT_BAR loose;
    loose.Construct(Rect(0, 0, 10, 10), 10, 1, 0, 0);
    loose.SetValue(4);
    EXPECT_EQ(loose.value, 4);
}

namespace {
// A desktop whose own background is colour 9: what the help line and the message buttons
// lie on.
class FramedDesktop : public UiDesktop {
  public:
    std::vector<SYS_RECT> repainted;
    void RefreshRegion(GFX_VIEW *view, SYS_RECT &rect) override {
        repainted.push_back(rect);
        SYS_RECT r = rect;
        view->Bar(r, 9);
    }
};
} // namespace

TEST_F(Widgets, HelpLineAndMessageButtonsLieOnTheDesktop) {
    FramedDesktop frame;
    Screen fresh(320, 200);
    auto *help = new G_DESKTOP_HELP_VIEW();
    help->Construct(Rect(10, 180, 200, 8), 0);
    EXPECT_TRUE(help->flags & E::FLAG_PASSIVE);
    EXPECT_EQ(help->accessKey, E::NoAccessKey);
    auto *message = new G_MESSAGE_ELEMENT();
    message->Construct(Rect(250, 150, 30, 48), 0x2F, 0);
    EXPECT_TRUE(message->flags & E::FLAG_DISABLED);
    frame.AddElement(help);
    frame.AddElement(message);
    help->SetTextID(5);
    message->SetMessage(2); // no message pool here: only the desktop's background
    frame.Draw(&fresh.view);
    ASSERT_EQ(frame.repainted.size(), 2u);
    EXPECT_EQ(frame.repainted[0].left, 10);
    EXPECT_EQ(frame.repainted[0].right, 210);
    // The short form of printing: the glyphs in their own colours, whatever the style.
    EXPECT_EQ(ReadCodeLines(fresh), "10,180:LOGS");
    EXPECT_EQ(fresh.At(100, 185), 9);
    EXPECT_EQ(fresh.At(265, 170), 9);
    help->SetTextID(0);
    frame.Draw(&fresh.view);
    EXPECT_EQ(ReadCodeLines(fresh), "");
}

// A game window at (100, 50) whose style's background is a sprite of a colour per pixel
// row: the window draws it from its corner, and restores its part under an element.
TEST_F(Widgets, GameWindowRestoresItsBackgroundSprite) {
    std::vector<u8> px(60 * 40);
    for (s32 y = 0; y < 40; y++)
        for (s32 x = 0; x < 60; x++)
            px[y * 60 + x] = (u8)(100 + y);
    GFX_BOB back;
    back.Construct(60, 40, px.data());
    GUI_WINDOW_STYLE ws;
    ws.Clear();
    ws.sprite = &back;
    desk.DefineWinStyle(1, &ws);
    auto *window = new G_GAME_WINDOW();
    window->Construct(Rect(100, 50, 60, 40), 1);
    EXPECT_EQ(window->backgroundPending, 1u);
    desk.AddWindow(window);
    auto *bar = new G_REMAP_PERCENT_BAR();
    bar->Construct(Rect(10, 20, 40, 10), 10, 10, G_REMAP_PERCENT_BAR::MODE_NO_TEXT, 0);
    window->AddElement(bar);
    Draw();
    EXPECT_EQ(window->backgroundPending, 0u);
    EXPECT_EQ(screen.At(100, 50), 100);
    EXPECT_EQ(screen.At(159, 89), 139);
    EXPECT_EQ(screen.At(160, 89), bg);
    // The bar covers rows 70..79; drawn again it first gets back its part of the sprite.
    screen.Fill(77);
    Redraw(bar);
    EXPECT_EQ(screen.At(110, 70), kit.Gui(0)[120]);
    EXPECT_EQ(screen.At(112, 72), bar->edgeColour);
    EXPECT_EQ(screen.At(115, 75), bar->fillColour);
    EXPECT_EQ(screen.At(109, 70), 77);
    window->TotalRedraw();
    Draw();
    EXPECT_EQ(screen.At(100, 50), 100);
}
