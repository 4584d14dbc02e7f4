// The text views: G_TEXT_VIEW (a text of the game's library in lines) and Z_MAIN_TEXT_VIEW
// (the text field of the input window and the menus), printed with the code font so that
// the lines read back with their places.
#include "UiTestSupport.h"
#include "ui/G_TEXT_VIEW.h"
#include "ui/Z_MAIN_TEXT_VIEW.h"

namespace {
SYS_RECT Rect(s32 x, s32 y, s32 w, s32 h) { return G_WIDGET_LOOK_Rect(x, y, w, h); }

class TextViews : public ::testing::Test {
  protected:
    KitDisplay kit;
    UiResources res{{{7, "AB|C|DEF"}, {8, ""}, {9, "~QUIT"}}};
    UiDesktop desk;
    Screen screen{320, 200};
    void Draw() { desk.Draw(&screen.view); }
};
} // namespace

TEST_F(TextViews, GameTextViewPrintsLinesAligned) {
    EXPECT_EQ(G_TEXT_VIEW::GetMaxLines("AB|C|DEF"), 3);
    EXPECT_EQ(G_TEXT_VIEW::GetMaxLines(""), 1);
    EXPECT_EQ(G_TEXT_VIEW::GetMaxLines(nullptr), 1);
    const struct {
        u8 alignment;
        const char *lines;
    } cases[] = {
        // Three lines of 5 pixels centred in 40: from 10 + (40 - 15) / 2 = 22, one line feed
        // (6) apart; each line centred by its own width (8, 4, 12 in 60).
        {G_TEXT_VIEW::ALIGN_CENTRED, "36,22:AB 38,28:C 34,34:DEF"},
        {G_TEXT_VIEW::ALIGN_TOP_LEFT, "10,10:AB 10,16:C 10,22:DEF"},
        {7, "10,10:AB 10,16:C 10,22:DEF"}, // any other value: top-left
    };
    for (const auto &c : cases) {
        Screen fresh(320, 200);
        UiDesktop d;
        auto *view = new G_TEXT_VIEW();
        view->Construct(Rect(10, 10, 60, 40), 7, 2, c.alignment); // style 2 keeps the glyphs' colours
        EXPECT_TRUE(view->flags & GUI_ELEMENT::FLAG_PASSIVE);
        d.AddElement(view);
        d.Draw(&fresh.view);
        EXPECT_EQ(ReadCodeLines(fresh), c.lines) << (int)c.alignment;
    }
}

TEST_F(TextViews, GameTextViewInTheStyleColoursAndEmptyTexts) {
    auto *quit = new G_TEXT_VIEW();
    quit->Construct(Rect(10, 10, 60, 10), 9, 0, G_TEXT_VIEW::ALIGN_TOP_LEFT);
    auto *empty = new G_TEXT_VIEW();
    empty->Construct(Rect(100, 10, 60, 20), 8, 0, G_TEXT_VIEW::ALIGN_CENTRED);
    auto *missing = new G_TEXT_VIEW();
    missing->Construct(Rect(200, 10, 60, 20), 1234, 0, G_TEXT_VIEW::ALIGN_CENTRED);
    desk.AddElement(quit);
    desk.AddElement(empty);
    desk.AddElement(missing);
    Draw();
    // The highlighted Q in colour entry 5, the rest in entry 4.
    EXPECT_EQ(screen.At(10, 10), 6);
    EXPECT_EQ(screen.At(14, 10), 5);
    // An empty or missing text only repaints the background.
    screen.Fill(77);
    for (GUI_ELEMENT *e : {(GUI_ELEMENT *)empty, (GUI_ELEMENT *)missing})
        e->flags |= GUI_ELEMENT::FLAG_REDRAW;
    Draw();
    EXPECT_EQ(screen.Count(UiDesktop::Background), 2u * 60 * 20);
    EXPECT_EQ(screen.Count(77), 320u * 200 - 2 * 60 * 20);
}

TEST_F(TextViews, TextFieldAlignmentsBackgroundAndCursor) {
    u8 shade[256], cursor[256];
    for (int i = 0; i < 256; i++) {
        shade[i] = 200;
        cursor[i] = 210;
    }
    const struct {
        const char *text;
        u8 alignment;
        u8 style;
        const char *lines;
    } cases[] = {
        {"ABC", Z_MAIN_TEXT_VIEW::ALIGN_LEFT, 2, "20,27:ABC"},                   // (20 - 5) / 2 = 7
        {"ABC", Z_MAIN_TEXT_VIEW::ALIGN_TOP_LEFT, 2, "20,20:ABC"},               //
        {"ABC", Z_MAIN_TEXT_VIEW::ALIGN_CENTRED, 2, "34,27:ABC"},                // (40 - 12) / 2 = 14
        {"ABCDEFGHIJK", Z_MAIN_TEXT_VIEW::ALIGN_CENTRED, 2, "20,27:ABCDEFGHIJ"}, // wider: from 0
        {"ABC", Z_MAIN_TEXT_VIEW::ALIGN_TOP_LEFT, 1, "22,22:ABC"},               // style 1 moves 2 and 2
        {"A|B", Z_MAIN_TEXT_VIEW::ALIGN_TOP_LEFT, 2, "20,20:A 20,26:B"},
    };
    for (const auto &c : cases) {
        Screen fresh(320, 200, 77);
        UiDesktop d;
        auto *field = new Z_MAIN_TEXT_VIEW();
        field->Construct(Rect(20, 20, 40, 20), c.text, c.style, 1, c.alignment);
        field->backgroundTable = shade;
        d.AddElement(field);
        d.Draw(&fresh.view);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadCodeLines(fresh), c.lines);
        EXPECT_EQ(fresh.At(20, 39), 200) << "the area shaded";
        EXPECT_EQ(fresh.At(19, 20), UiDesktop::Background) << "and only the area";
    }

    // The cursor: the cell of the character under it, the element's full height; at the
    // end of the text a space's width (2) after the last character.
    Screen fresh(320, 200);
    auto *field = new Z_MAIN_TEXT_VIEW();
    field->Construct(Rect(20, 20, 40, 20), "ABC", 2, 1, Z_MAIN_TEXT_VIEW::ALIGN_LEFT);
    field->backgroundTable = shade;
    field->cursorTable = cursor;
    desk.AddElement(field);
    desk.Draw(&fresh.view);
    EXPECT_EQ(fresh.Count(210), 0u) << "hidden until set";
    const struct {
        u16 position;
        s32 left, width;
    } cursors[] = {{0, 20, 3}, {1, 24, 3}, {3, 32, 2}, {9, 20, 2}};
    for (const auto &k : cursors) {
        field->SetCursor(k.position);
        desk.Draw(&fresh.view);
        SCOPED_TRACE(k.position);
        u32 cells = 0;
        for (s32 y = 20; y < 40; y++)
            for (s32 x = 20; x < 60; x++)
                if (fresh.At(x, y) == 210) {
                    cells++;
                    EXPECT_TRUE(x >= k.left && x < k.left + k.width) << x;
                }
        EXPECT_EQ(cells, (u32)k.width * 20);
    }
    field->flags &= (u16)~GUI_ELEMENT::FLAG_REDRAW;
    field->SetCursor(9);
    EXPECT_FALSE(field->flags & GUI_ELEMENT::FLAG_REDRAW) << "shown there already";
    field->SetText(nullptr);
    desk.Draw(&fresh.view);
    EXPECT_EQ(fresh.Count(210), 0u) << "no text: only the shaded area";
    EXPECT_EQ(fresh.At(30, 30), 200);
}
