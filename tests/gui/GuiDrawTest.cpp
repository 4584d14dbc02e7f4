// Drawing: window backgrounds and repaints in window coordinates, element views clipped
// to the screen, the text view's line breaking and alignment, shadowed and plain printing,
// and the looks of the widgets in their states.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "GuiTestSupport.h"
#include "base/BOB_RESOURCE.h"
#include "base/gui/GUI_ANIM_VIEW.h"
#include "base/gui/GUI_BOB_VIEW.h"
#include "base/gui/GUI_ICON_BUTTON.h"
#include "base/gui/GUI_OPTION_BUTTON.h"
#include "base/gui/GUI_SWITCH_BUTTON.h"
#include "base/gui/GUI_TEXT_BUTTON.h"
#include "base/gui/GUI_TEXT_VIEW.h"
#include "base/gui/GUI_VIRTUAL_BUTTON.h"
#include "tests/base/GuardedView.h"

namespace {
typedef GUI_ELEMENT E;

// Style colours, distinct so every pixel tells which one drew it.
const u8 Light = 11, Face = 12, Dark = 13, DisabledDark = 14, Text = 15, Highlight = 16, Hover = 17;
const u8 RootBackground = 2, PanelBackground = 3;

SYS_RECT Rect(s32 x, s32 y, s32 w, s32 h) {
    SYS_RECT r;
    r.Assign(x, y, w, h);
    return r;
}

// A desktop over 320 x 200 with style 0 (given font and print mode) and two window styles.
struct DrawDesktop {
    GFX_FONT font;
    RecordingDesktop desktop;
    Screen screen{320, 200, 99};
    explicit DrawDesktop(u32 printMode = 0, bool codeFont = false) {
        if (codeFont)
            MakeCodeFont(font);
        else
            MakeTinyFont(font, 1);
        desktop.Construct(SYS_RECT{0, 0, 320, 200});
        GUI_STYLE s;
        s.Clear();
        s.font = &font;
        s.printMode = printMode;
        s.frameLight = Light;
        s.face = Face;
        s.frameDark = Dark;
        s.disabledDark = DisabledDark;
        s.text = Text;
        s.highlight = Highlight;
        s.hoverText = Hover;
        desktop.DefineStyle(0, &s);
        GUI_WINDOW_STYLE w;
        w.Clear();
        w.background = RootBackground;
        desktop.DefineWinStyle(0, &w);
        w.background = PanelBackground;
        desktop.DefineWinStyle(1, &w);
    }
    // Draws what is flagged, onto a screen filled with 99 first when asked.
    void Draw(bool clear = true) {
        if (clear)
            screen.Fill(99);
        desktop.Draw(&screen.view);
    }
};

// A text in a page of its own that is read-only while a view draws it: a write into the
// text while drawing ends the test with a fault.
struct ReadOnlyText {
    size_t size;
    char *page;
    explicit ReadOnlyText(const char *text) : size((size_t)sysconf(_SC_PAGESIZE)) {
        page = (char *)mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        strcpy(page, text);
        mprotect(page, size, PROT_READ);
    }
    ~ReadOnlyText() { munmap(page, size); }
};
} // namespace

TEST(GuiDraw, RefreshRegionOfAWindowAt100x50RepaintsExactlyTheElementsScreenArea) {
    DrawDesktop d;
    GUI_WINDOW *panel = new GUI_WINDOW();
    panel->Construct(Rect(100, 50, 200, 150), 1);
    d.desktop.AddWindow(panel);
    GUI_TEXT_VIEW *view = new GUI_TEXT_VIEW();
    view->Construct(SYS_RECT{10, 20, 40, 35}, "", 0, 0); // no text: only the repaint
    EXPECT_EQ(view->text, nullptr);
    panel->AddElement(view);
    d.Draw();
    EXPECT_EQ(d.screen.Count(PanelBackground), 200u * 150u);

    d.screen.Fill(0);
    view->Redraw();
    d.desktop.Draw(&d.screen.view);
    const SYS_RECT box = d.screen.Box(0);
    EXPECT_EQ(box.left, 110);
    EXPECT_EQ(box.top, 70);
    EXPECT_EQ(box.right, 140);
    EXPECT_EQ(box.bottom, 85);
    EXPECT_EQ(d.screen.Count(PanelBackground), 30u * 15u);
    EXPECT_EQ(view->flags & E::FLAG_REDRAW, 0);
}

TEST(GuiDraw, BackgroundsOnlyOnTotalRedrawAndTheFirstChildOnTop) {
    DrawDesktop d;
    GUI_WINDOW *first = new GUI_WINDOW(), *second = new GUI_WINDOW(), *bare = new GUI_WINDOW();
    first->Construct(Rect(0, 0, 50, 50), 1);
    second->Construct(Rect(25, 25, 50, 50), 0);
    bare->Construct(Rect(200, 100, 50, 50), 1);
    bare->windowFlags = GUI_WINDOW::WINDOW_NO_BACKGROUND;
    d.desktop.AddWindow(first);
    d.desktop.AddWindow(second);
    d.desktop.AddWindow(bare);
    d.Draw();
    // The root, then the children from the last to the first.
    EXPECT_EQ(d.screen.At(30, 30), PanelBackground);
    EXPECT_EQ(d.screen.At(60, 60), RootBackground);
    EXPECT_EQ(d.screen.At(210, 110), RootBackground); // the root's, not its own
    d.Draw();
    EXPECT_EQ(d.screen.Count(99), 320u * 200u); // nothing flagged: nothing drawn
    d.desktop.TotalRedraw();
    d.Draw();
    EXPECT_EQ(d.screen.Count(99), 0u);
}

TEST(GuiDraw, ElementViewsStayInsideTheirParentView) {
    struct Case {
        SYS_RECT area; // window coordinates; the window sits at (10, 5)
        u16 w, h;
        s32 x, y; // where the view's first pixel lies in the parent
    } cases[] = {
        {Rect(2, 3, 20, 10), 20, 10, 12, 8},   // wholly inside
        {Rect(80, 70, 30, 20), 10, 5, 90, 75}, // cut at the right and bottom
        {Rect(-15, -8, 20, 10), 15, 7, 0, 0},  // cut at the left and top
        {Rect(200, 0, 20, 10), 0, 0, 0, 0},    // wholly outside: empty
    };
    for (const Case &c : cases) {
        GuardedView parent(100, 80, 0);
        GUI_WINDOW window;
        window.Construct(Rect(10, 5, 100, 80), 0);
        GUI_VIRTUAL_BUTTON *e = new GUI_VIRTUAL_BUTTON();
        e->Construct(c.area, 1, E::NoAccessKey);
        window.AddElement(e);
        GFX_VIEW v = e->CreateElementView(&parent.view);
        EXPECT_EQ(v.width, c.w) << c.area.left;
        EXPECT_EQ(v.height, c.h) << c.area.left;
        EXPECT_EQ(v.pitch, parent.view.pitch);
        if (v.width) {
            EXPECT_EQ(v.pixels, parent.view.pixels + c.y * parent.view.pitch + c.x) << c.area.left;
        }
        SYS_RECT all{-50, -50, 500, 500};
        v.Bar(all, 7);
        EXPECT_TRUE(parent.GuardsIntact()) << c.area.left;
    }
}

TEST(GuiDraw, TextViewWrappingAndAlignment) {
    // The code font: 4 pixels a character, height 5, line feed 6.
    struct Case {
        const char *text;
        s32 w, h;
        u8 alignment;
        const char *lines; // "x,y:text" of every printed line
    } cases[] = {
        {"abc", 40, 20, 0, "0,7:abc"},
        {"abc", 40, 20, 1, "0,1:abc"},
        {"abc", 40, 20, 2, "14,7:abc"},
        {"abcdefghij", 20, 30, 1, "0,1:abcde 0,7:fghij"},       // five fit in 20
        {"ab|cd|efg", 40, 20, 2, "16,7:ab 16,13:cd 14,19:efg"}, // each line centred
        {"abcdefgh", 20, 20, 2, "0,7:abcde 4,13:fgh"},          // centred once narrower
        {"a|", 40, 20, 0, "0,7:a"},
        {"||x", 40, 20, 1, "0,13:x"}, // empty lines
        {"abc", 2, 20, 0, ""},        // no character fits
        {"abcdefghijklmnopqrstuvwxyz", 16, 200, 1,
         "0,1:abcd 0,7:efgh 0,13:ijkl 0,19:mnop 0,25:qrst 0,31:uvwx 0,37:yz"},
    };
    for (const Case &c : cases) {
        DrawDesktop d(1, true); // plain printing in the glyphs' own colours
        GUI_TEXT_VIEW *view = new GUI_TEXT_VIEW();
        view->Construct(Rect(0, 0, c.w, c.h), c.text, 0, c.alignment);
        d.desktop.AddElement(view);
        ReadOnlyText fixed(c.text);
        char *own = view->text;
        view->text = fixed.page;
        d.Draw();
        view->text = own;
        EXPECT_EQ(ReadCodeLines(d.screen), c.lines) << c.text << " in " << c.w;
    }
}

// With an indent every line after the first begins that far right, broken to the room
// that is left (an indent as wide as the view is none).
TEST(GuiDraw, TextViewLinesAfterTheFirstGoOnRightOfTheIndent) {
    struct Case {
        const char *text;
        u8 alignment;
        u16 indent;
        const char *lines;
    } cases[] = {
        {"abcdefghijkl", 1, 4, "0,1:abcde 4,7:fghi 4,13:jkl"},
        {"ab|cdefgh", 1, 8, "0,1:ab 8,7:cde 8,13:fgh"},
        {"abcdefgh", 2, 4, "0,7:abcde 6,13:fgh"},
        {"abcdefgh", 1, 20, "0,1:abcde 0,7:fgh"},
        {"abc", 1, 4, "0,1:abc"},
    };
    for (const Case &c : cases) {
        DrawDesktop d(1, true);
        GUI_TEXT_VIEW *view = new GUI_TEXT_VIEW();
        view->Construct(Rect(0, 0, 20, 20), c.text, 0, c.alignment);
        EXPECT_EQ(view->indent, 0u);
        view->indent = c.indent;
        d.desktop.AddElement(view);
        d.Draw();
        EXPECT_EQ(ReadCodeLines(d.screen), c.lines) << c.text << " indented " << c.indent;
    }
}

TEST(GuiDraw, ShadowedAndPlainPrinting) {
    // "a~bc" on one line at (0, 1): shadowed prints one pixel to the right in frame dark
    // first, then the text in the text colour with the highlight; plain prints once in
    // the glyphs' own colours (the highlighted glyph in index 0, as the font does).
    struct Case {
        u32 printMode;
        std::vector<u8> row;
    } cases[] = {
        {0,
         {Text, Text, Text, Dark, Highlight, Highlight, Highlight, Dark, Text, Text, Text, Dark,
          RootBackground}},
        {1,
         {'a', 'a', 'a', RootBackground, 0, 0, 0, RootBackground, 'c', 'c', 'c', RootBackground,
          RootBackground}},
    };
    for (const Case &c : cases) {
        DrawDesktop d(c.printMode, true);
        GUI_TEXT_VIEW *view = new GUI_TEXT_VIEW();
        view->Construct(Rect(0, 0, 40, 10), "a~bc", 0, GUI_TEXT_VIEW::ALIGN_TOP);
        d.desktop.AddElement(view);
        d.Draw();
        std::vector<u8> row;
        for (s32 x = 0; x < 13; x++)
            row.push_back(d.screen.At(x, 1));
        EXPECT_EQ(row, c.row) << "print mode " << c.printMode;
    }
}

TEST(GuiDraw, OptionButtonLabelAndMark) {
    // "O label" at (2, 2) with its shadow at (3, 2) (alone at (5, 3)); the O's centre is empty in the tiny
    // font and the X's is not, so (3, 4) tells the value.
    struct Case {
        u16 flags;
        u32 value;
        u8 top, shadow, centre;
    } cases[] = {
        {0, 0, Text, Dark, Dark},
        {0, 7, Text, Dark, Text}, // any non-zero start value is 1
        {E::FLAG_HOVER, 0, Hover, Dark, Dark},
        {E::FLAG_DISABLED, 1, Dark, DisabledDark, Dark},
    };
    for (const Case &c : cases) {
        DrawDesktop d;
        GUI_OPTION_BUTTON *b = new GUI_OPTION_BUTTON();
        char label[] = "on";
        b->Construct(Rect(0, 0, 60, 10), label, 1, 0, c.value, E::NoAccessKey);
        label[0] = 'x'; // the button keeps its own copy
        EXPECT_STREQ(b->text, "on");
        EXPECT_EQ(b->value, c.value ? 1u : 0u);
        d.desktop.AddElement(b);
        b->flags |= c.flags;
        d.Draw();
        EXPECT_EQ(d.screen.At(3, 2), c.top) << c.flags;
        EXPECT_EQ(d.screen.At(5, 3), c.shadow) << c.flags;
        EXPECT_EQ(d.screen.At(3, 4), c.centre) << c.flags;
        EXPECT_EQ(d.screen.At(50, 2), RootBackground); // the repaint under the button
        b->Toggle();
        EXPECT_EQ(b->value, c.value ? 0u : 1u);
    }
}

TEST(GuiDraw, RaisedButtonsInTheirStates) {
    // A 40 x 20 button at the origin showing "I" (tiny font, 4 wide with its spacing), so
    // its top row starts at (18, 7); the icon button shows a 5 x 5 block centred by its
    // hot spot at (20, 10).
    enum Kind { TextButton, Switch, Icon };
    struct Case {
        const char *name;
        Kind kind;
        u16 flags;
        u32 value;
        u8 light, fill, dark, ink;
        s32 shift;
    } cases[] = {
        {"text", TextButton, 0, 0, Light, Face, Dark, Text, 0},
        {"text hovered", TextButton, E::FLAG_HOVER, 0, Light, Face, Dark, Hover, 0},
        {"text held", TextButton, E::FLAG_HOVER | E::FLAG_LEFT_HELD, 0, Dark, Face, Light, Text, 1},
        {"text right held", TextButton, E::FLAG_RIGHT_HELD, 0, Dark, Face, Light, Text, 1},
        {"text disabled", TextButton, E::FLAG_DISABLED | E::FLAG_LEFT_HELD, 0, Face, Dark, DisabledDark, Text,
         0},
        {"switch off", Switch, E::FLAG_LEFT_HELD, 0, Light, Face, Dark, Text, 0},
        {"switch off hovered", Switch, E::FLAG_HOVER, 0, Light, Face, Dark, Hover, 0},
        {"switch on", Switch, E::FLAG_HOVER, 1, DisabledDark, Dark, Light, Face, 2},
        {"switch disabled", Switch, E::FLAG_DISABLED, 0, Face, Dark, DisabledDark, Text, 0},
        {"icon", Icon, 0, 0, Light, Face, Dark, Text, 0},
        {"icon hovered and held", Icon, E::FLAG_HOVER | E::FLAG_LEFT_HELD, 0, Dark, Face, Light, Hover, 1},
        {"icon disabled", Icon, E::FLAG_DISABLED, 0, Face, Dark, DisabledDark, Text, 0},
    };
    GFX_BOB icon;
    const u8 block[25] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    icon.Construct(5, 5, block);
    icon.hotX = icon.hotY = -2;
    for (const Case &c : cases) {
        DrawDesktop d(1); // plain printing would lose the colours: the buttons print shadowed
        d.desktop.GetStyle(0)->printMode = 0;
        GUI_ELEMENT *e;
        if (c.kind == TextButton) {
            GUI_TEXT_BUTTON *b = new GUI_TEXT_BUTTON();
            b->Construct(Rect(0, 0, 40, 20), "I", 1, 0, E::NoAccessKey);
            e = b;
        } else if (c.kind == Switch) {
            GUI_SWITCH_BUTTON *b = new GUI_SWITCH_BUTTON();
            b->Construct(Rect(0, 0, 40, 20), "I", 1, 0, c.value, E::NoAccessKey);
            e = b;
        } else {
            GUI_ICON_BUTTON *b = new GUI_ICON_BUTTON();
            b->Construct(Rect(0, 0, 40, 20), &icon, 1, 0, E::NoAccessKey);
            e = b;
        }
        d.desktop.AddElement(e);
        e->flags |= c.flags;
        d.Draw();
        EXPECT_EQ(d.screen.At(0, 0), c.light) << c.name;
        EXPECT_EQ(d.screen.At(1, 1), c.light) << c.name;
        EXPECT_EQ(d.screen.At(39, 19), c.dark) << c.name;
        EXPECT_EQ(d.screen.At(38, 18), c.dark) << c.name;
        EXPECT_EQ(d.screen.At(5, 10), c.fill) << c.name;
        const s32 x = (c.kind == Icon ? 18 : 18) + c.shift, y = (c.kind == Icon ? 8 : 7) + c.shift;
        EXPECT_EQ(d.screen.At(x, y), c.ink) << c.name;
        EXPECT_EQ(d.screen.At(x - 1, y), c.fill) << c.name; // nothing left of the ink
        EXPECT_EQ(d.screen.At(40, 0), RootBackground) << c.name;
    }
}

TEST(GuiDraw, SpriteViewModes) {
    GFX_BOB sprite;
    const u8 px[16] = {50, 50, 50, 50, 50, 0, 0, 50, 50, 0, 0, 50, 50, 50, 50, 50};
    sprite.Construct(4, 4, px);
    u8 remap[256];
    for (int i = 0; i < 256; i++)
        remap[i] = (u8)(i + 10);
    struct Case {
        SYS_RECT box; // bounding box of what is not the root background
        const char *name;
        u8 mode;
        bool disabled;
        u8 colour;
        u32 count;
    } cases[] = {
        {{10, 10, 14, 14}, "top-left", 0, false, 60, 12},
        {{20, 20, 24, 24}, "centred", GUI_BOB_VIEW::MODE_CENTRED, false, 60, 12},
        {{10, 10, 30, 30}, "scaled, no remap", GUI_BOB_VIEW::MODE_SCALED, false, 50, 20 * 20 - 10 * 10},
        {{0, 0, 0, 0}, "disabled: background only", GUI_BOB_VIEW::MODE_CENTRED, true, 60, 0},
    };
    for (const Case &c : cases) {
        DrawDesktop d;
        GUI_BOB_VIEW *v = new GUI_BOB_VIEW();
        v->Construct(Rect(10, 10, 20, 20), &sprite, remap, c.mode);
        EXPECT_NE(v->flags & E::FLAG_PASSIVE, 0);
        d.desktop.AddElement(v);
        if (c.disabled)
            v->Activate(0);
        d.Draw();
        const SYS_RECT box = d.screen.Box(RootBackground);
        EXPECT_EQ(box.left, c.box.left) << c.name;
        EXPECT_EQ(box.top, c.box.top) << c.name;
        EXPECT_EQ(box.right, c.box.right) << c.name;
        EXPECT_EQ(box.bottom, c.box.bottom) << c.name;
        EXPECT_EQ(d.screen.Count(c.colour), c.count) << c.name;
    }

    // Mode bit 7 draws over what is already there; a new remap table redraws, the same does not.
    DrawDesktop d;
    GUI_BOB_VIEW *v = new GUI_BOB_VIEW();
    v->Construct(Rect(10, 10, 20, 20), &sprite, nullptr, GUI_BOB_VIEW::MODE_NO_REPAINT);
    d.desktop.AddElement(v);
    d.Draw();
    d.screen.Fill(99);
    v->Redraw();
    d.desktop.Draw(&d.screen.view);
    EXPECT_EQ(d.screen.Count(50), 12u);
    EXPECT_EQ(d.screen.Count(99), 320u * 200u - 12u);
    v->flags &= (u16)~E::FLAG_REDRAW;
    v->SetRemap(nullptr);
    EXPECT_EQ(v->flags & E::FLAG_REDRAW, 0);
    v->SetRemap(remap);
    EXPECT_NE(v->flags & E::FLAG_REDRAW, 0);
}

TEST(GuiDraw, AnimationViewAdvancesOnEveryDraw) {
    BOB_RESOURCE frames;
    frames.Construct(4);
    for (u32 i = 0; i < 3; i++) {
        GFX_BOB b;
        const u8 px[4] = {(u8)(70 + i), (u8)(70 + i), (u8)(70 + i), (u8)(70 + i)};
        b.Construct(2, 2, px);
        frames.AddBob(i, &b);
    }
    DrawDesktop d;
    GUI_ANIM_VIEW *v = new GUI_ANIM_VIEW();
    v->Construct(Rect(5, 5, 2, 2), &frames, 0, 3); // frame 3 has no sprite
    d.desktop.AddElement(v);
    std::vector<u8> shown;
    for (int i = 0; i < 6; i++) {
        v->Redraw();
        d.Draw(false);
        shown.push_back(d.screen.At(5, 5));
    }
    EXPECT_EQ(shown, (std::vector<u8>{70, 71, 72, RootBackground, 70, 71}));
    v->SetAnimation(1, 1);
    v->Redraw();
    d.Draw(false);
    v->Redraw();
    d.Draw(false);
    EXPECT_EQ(d.screen.At(5, 5), 71);
    v->Activate(0);
    d.Draw(false);
    EXPECT_EQ(d.screen.At(5, 5), RootBackground);
}

TEST(GuiDraw, WidgetsKeepTheirOwnTextWhenGivenItBack) {
    GUI_TEXT_VIEW view;
    view.Construct(Rect(0, 0, 10, 10), "abc", 0, 0);
    view.SetText(view.text);
    EXPECT_STREQ(view.text, "abc");
    view.SetText("");
    EXPECT_EQ(view.text, nullptr);
    GUI_TEXT_BUTTON button;
    button.Construct(Rect(0, 0, 10, 10), "go", 1, 0, E::NoAccessKey);
    button.SetText(button.text);
    EXPECT_STREQ(button.text, "go");
    GUI_SWITCH_BUTTON toggle;
    toggle.Construct(Rect(0, 0, 10, 10), "on", 1, 0, 5, E::NoAccessKey);
    EXPECT_EQ(toggle.value, 5u); // the switch keeps the value as given
    toggle.SetText(toggle.text);
    EXPECT_STREQ(toggle.text, "on");
    GUI_OPTION_BUTTON option;
    option.Construct(Rect(0, 0, 10, 10), "x", 1, 0, 0, E::NoAccessKey);
    option.SetText(option.text);
    EXPECT_STREQ(option.text, "x");
}
