// A demo panel of the in-game interface in both interface sets of the data kit: four
// columns over the kit's panel background (sprite 402), each holding every widget of the
// game, normal, hovered, pressed and disabled; the first also an input window into which
// "hello tarvolk 42" is typed key by key through the toolkit's input pass. Styles, fonts,
// sprites, texts, palette and light table are the kit's, read back with the game's readers.
// Each picture is written as an 8-bit BMP whose MD5 is pinned below.
//
// When the widgets' drawing, or the kit's art they use, changes on purpose, regenerate:
//   TARVOLK_UI_DEMO_BMP=/tmp build/test/tests/ui/ui_tests --gtest_filter='UiDemo.*'
// look at /tmp/ui-demo-low.bmp and /tmp/ui-demo-high.bmp, and when they show what they
// should, copy the hashes that the failures print into DemoHash.
#include <cstdlib>

#include "UiTestSupport.h"
#include "common/TestFiles.h"
#include "common/TestTmp.h"
#include "display/X_PICTURE.h"
#include "framework/QorMD5.h"
#include "tools/mkdata/MkFonts.h"
#include "tools/mkdata/MkGui.h"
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
#include "ui/G_TEXT_VIEW.h"
#include "ui/Z_MAIN_INPUT_WINDOW.h"
#include "ui/Z_MAIN_TEXT_VIEW.h"
#include "world/L_UNIT.h"

namespace {
// Indexed by Render's set argument, 0 for the low set and 1 for the high one; each is the MD5 of
// the whole BMP file as read back, so a change in the palette or in the BMP writer changes it as
// well as a change in the pixels.
const char *const DemoHash[2] = {"c7b03c877d007d603f9668347d771de0",
                                 "ea07ebcde74ffb89bad974d2574431b1"}; // low, high

typedef GUI_ELEMENT E;
// Takes a corner and a size, not two corners; turning them into the rectangle's edges is left to
// G_WIDGET_LOOK_Rect.
SYS_RECT Rect(s32 x, s32 y, s32 w, s32 h) { return G_WIDGET_LOOK_Rect(x, y, w, h); }

// The values double as panel indices: Render builds the columns in this order, so
// desk.panels[DISABLED] is the fourth column.
enum State { NORMAL, HOVERED, PRESSED, DISABLED };

// The in-game look: eight element styles over the six fonts, colours the game palette's
// nearest; window styles 1..4 with the panel background, 5 with the message window's.
void DefineGameStyles(GUI_DESKTOP &desk, const std::unique_ptr<GFX_FONT> *fonts, const GFX_PALETTE &p) {
    struct Rgb {
        u8 r, g, b;
    };
    // Entry c here feeds the style field that entries[c] points at below, so the order is
    // frameLight, face, frameDark, disabledDark, text, highlight, hoverText, spare.
    const Rgb base[8] = {{190, 190, 190}, {100, 100, 100}, {25, 25, 25},    {20, 20, 20},
                         {180, 180, 180}, {170, 0, 0},     {250, 250, 150}, {180, 180, 180}};
    struct Change {
        u8 entry;
        Rgb colour;
    };
    // Per element style: an index into the six fonts, the print mode, an icon sprite slot, and the
    // base entries it replaces; style 1, for example, takes frameDark (40, 40, 40), text (240,
    // 180, 130) and highlight (250, 60, 60).
    const struct {
        u8 font, printMode;
        u16 sprite;
        std::vector<Change> changes;
    } styles[8] = {
        {0, 0, 401, {}}, {1, 0, 401, {{2, {40, 40, 40}}, {4, {240, 180, 130}}, {5, {250, 60, 60}}}},
        {2, 0, 401, {}}, {0, 0, 401, {{4, {220, 220, 200}}, {5, {180, 50, 0}}}},
        {3, 1, 401, {}}, {2, 1, 404, {{4, {50, 25, 0}}, {5, {60, 45, 10}}}},
        {4, 1, 401, {}}, {5, 1, 401, {}},
    };
    for (u8 i = 0; i < 8; i++) {
        // Copied afresh for each style, so one style's changes never reach the next.
        Rgb colours[8];
        for (int c = 0; c < 8; c++)
            colours[c] = base[c];
        for (const Change &c : styles[i].changes)
            colours[c.entry] = c.colour;
        GFX_COLOR *entries[8];
        GUI_STYLE s;
        s.Clear();
        entries[0] = &s.frameLight;
        entries[1] = &s.face;
        entries[2] = &s.frameDark;
        entries[3] = &s.disabledDark;
        entries[4] = &s.text;
        entries[5] = &s.highlight;
        entries[6] = &s.hoverText;
        entries[7] = &s.spare;
        // Each wanted colour becomes the index of the palette's nearest colour, so the styles
        // follow whichever palette the kit supplies.
        for (int c = 0; c < 8; c++)
            *entries[c] = p.FindBestColor(colours[c].r, colours[c].g, colours[c].b);
        s.font = fonts[styles[i].font].get();
        s.printMode = styles[i].printMode;
        s.sprite = G_MISC_GetIconBob(styles[i].sprite);
        desk.DefineStyle(i, &s);
    }
    // Window style 0 fills with the face of element style 0, which is why every element style is
    // defined before this loop.
    for (u8 i = 0; i < 6; i++) {
        GUI_WINDOW_STYLE ws;
        ws.Clear();
        if (i == 0)
            ws.background = desk.GetStyle(0)->face;
        else
            ws.sprite = G_MISC_GetIconBob(i == 5 ? 404 : 402);
        desk.DefineWinStyle(i, &ws);
    }
}

// The demo's screen: panels side by side; what lies on the desktop itself (the help line,
// the message button, the text fields) gets back the panel under it.
class DemoDesktop : public GUI_DESKTOP {
  public:
    std::vector<G_GAME_WINDOW *> panels;
    // Records every command id that reaches the desktop; Render expects it to stay empty.
    std::vector<u16> commands;
    u32 AccessCommand(u16 id, u16, u32) override {
        commands.push_back(id);
        return 1;
    }
    // The rect is in desktop coordinates. Each panel it overlaps repaints only the overlap,
    // shifted into that panel's own coordinates: with a pw of 200, a rect starting at x 410 gives
    // the third panel a part starting at x 10. A rect over no panel paints nothing.
    void RefreshRegion(GFX_VIEW *view, SYS_RECT &rect) override {
        for (G_GAME_WINDOW *panel : panels) {
            SYS_RECT part;
            if (!panel->area.Intersect(rect, part))
                continue;
            part.Move(-panel->area.left, -panel->area.top);
            panel->RefreshRegion(view, part, 0);
        }
    }
};

// Every widget of the game in one panel.
void BuildColumn(G_GAME_WINDOW *panel, const L_UNIT *unit) {
    // Every widget is allocated here and handed to the panel; nothing in this file deletes them.
    auto add = [&](GUI_ELEMENT *e) { panel->AddElement(e); };
    auto *row = new G_ICON_WARE_VIEW();
    row->Construct(Rect(10, 8, 180, 24), G_MISC_GetWareIcon(1), 3, 41, G_ICON_WARE_VIEW::LAYOUT_LABEL_ROW, 0);
    add(row);
    auto *below = new G_ICON_WARE_VIEW();
    below->Construct(Rect(10, 36, 40, 40), G_MISC_GetWareIcon(2), 12, 42,
                     G_ICON_WARE_VIEW::LAYOUT_COUNT_BELOW, 0);
    // The choice flag gives this view its choice frame.
    below->SetChoiceFlag(1);
    add(below);
    auto *right = new G_ICON_WARE_VIEW();
    right->Construct(Rect(56, 36, 70, 30), G_MISC_GetWareIcon(3), 0, 43, G_ICON_WARE_VIEW::LAYOUT_COUNT_RIGHT,
                     0);
    add(right);
    auto *shadow = new G_ICON_SHADOW_BUTTON();
    shadow->Construct(Rect(132, 36, 36, 40), 0x50, G_MISC_GetWareIcon(5), 44, nullptr, E::NoAccessKey);
    // A count, a stock block and a set value, so that all three parts of the button show.
    shadow->SetAmount(7);
    shadow->SetStockBlock(1);
    shadow->SetValue(1);
    add(shadow);
    auto *icon = new G_ICON_REMAP_BUTTON();
    icon->Construct(Rect(10, 80, 40, 36), 0x51, G_MISC_GetHouseIcon(2), 0, 1, E::NoAccessKey);
    add(icon);
    auto *text = new G_TEXT_REMAP_BUTTON();
    text->Construct(Rect(56, 80, 134, 30), 0x52, G_MISC_GetString(231), 7, 231, E::NoAccessKey);
    add(text);
    auto *bar = new G_REMAP_PERCENT_BAR();
    bar->Construct(Rect(10, 120, 180, 16), 15, 7, G_REMAP_PERCENT_BAR::MODE_PERCENT, 0);
    add(bar);
    auto *slider = new G_SLIDE_CONTROL();
    slider->Construct(Rect(10, 140, 180, 30), 0x53, G_MISC_GetWareIcon(6), nullptr, G_MISC_GetString(207), 0);
    // The maximum is set first; without one the slider draws no knob and no number.
    slider->SetMaxAmount(20);
    slider->SetAmount(10);
    add(slider);
    auto *sw = new G_SWITCH_BUTTON();
    sw->Construct(Rect(10, 174, 180, 14), 0x54, "Ann of the long valley", 6, 1);
    add(sw);
    auto *group = new G_ICON_GROUP_BUTTON();
    group->Construct(Rect(10, 192, 60, 44), 42);
    group->SetNewLines(3);
    group->SetNewAmount(7);
    add(group);
    auto *unitButton = new G_ICON_UNIT_BUTTON();
    unitButton->Construct(Rect(76, 192, 36, 36), unit, 1, 0x55);
    unitButton->SetMarked(1);
    add(unitButton);
    auto *object = new G_OBJECT_ICON_BUTTON();
    object->Construct(Rect(118, 192, 36, 36), 0x56, G_MISC_GetHouseIcon(3));
    add(object);
    // No background sprite, so the area button shades whatever lies under it; slots 438 and 439
    // give the normal and the highlighted picture.
    GFX_BOB *three[3] = {nullptr, G_MISC_GetIconBob(438), G_MISC_GetIconBob(439)};
    auto *area = new G_ICON_AREA_BUTTON();
    area->Construct(Rect(158, 192, 36, 36), 0x57, three, 0, E::NoAccessKey);
    add(area);
    auto *help = new G_DESKTOP_HELP_VIEW();
    help->Construct(Rect(10, 240, 180, 14), 4);
    help->SetTextID(213);
    add(help);
    auto *message = new G_MESSAGE_ELEMENT();
    message->Construct(Rect(10, 258, 30, 48), 0x2F, 0);
    // Message 0 also clears the disabled flag that construction sets.
    message->SetMessage(0);
    add(message);
    auto *view = new G_TEXT_VIEW();
    view->Construct(Rect(46, 258, 144, 40), 232, 6, G_TEXT_VIEW::ALIGN_CENTRED);
    add(view);
    auto *field = new Z_MAIN_TEXT_VIEW();
    field->Construct(Rect(10, 310, 180, 20), "A text field", 6, 1, Z_MAIN_TEXT_VIEW::ALIGN_CENTRED);
    field->backgroundTable = G_MISC_GetGuiRemapTable(0);
    field->cursorTable = G_MISC_GetGuiRemapTable(4);
    field->SetCursor(2);
    add(field);
}

class UiDemo : public GuiInput {
  protected:
    // Shared by both tests: the data kit is written once for the suite, and every Render reads it
    // back from there.
    static std::string dir;
    static void SetUpTestSuite() {
        dir = TestSuiteTmpDir("UiDemo");
        ASSERT_FALSE(dir.empty());
        ASSERT_TRUE(MkFonts_Write(dir.c_str()));
        ASSERT_TRUE(MkGui_Write(dir.c_str()));
        ASSERT_TRUE(MkTexts_Write(dir.c_str()));
    }

    // Set 0 reads gui.rx and checks DemoHash[0]; set 1 reads guih.rx and checks DemoHash[1].
    void Render(u32 set) {
        const bool high = set == 1;
        // Installs the kit's palette and light table as lpDISPLAY while Render runs; its
        // destructor puts the previous display back.
        KitDisplay kit;
        BOB_RESOURCE gui((dir + (high ? "/data/gfx/res/guih.rx" : "/data/gfx/res/gui.rx")).c_str());
        TEXT_LIB texts((dir + "/data/misc/text.eng").c_str());
        ASSERT_GT(gui.slotCount, 554u);
        ASSERT_NE(texts.GetString(232), nullptr);
        // The game's sprite and text globals are saved here and given back after the desktop is
        // gone.
        BOB_RESOURCE *savedGui = lpGUIBOBRESOURCE;
        TEXT_LIB *savedTexts = lpNAME_LIBRARY;
        lpGUIBOBRESOURCE = &gui;
        lpNAME_LIBRARY = &texts;
        std::unique_ptr<GFX_FONT> fonts[6];
        const char *names[6] = {"game", "mini", "outline", "grey", "metal", "antiqua"};
        for (int i = 0; i < 6; i++) {
            fonts[i].reset(new GFX_FONT((dir + "/data/gfx/fonts/" + names[i] + ".fnt").c_str()));
            ASSERT_GT(fonts[i]->height, 0) << names[i];
        }

        const GFX_BOB *back = gui.GetBob(402);
        ASSERT_NE(back, nullptr);
        // The panel sprite sets the picture's size: four panels wide and one panel high.
        const u16 pw = back->width, ph = back->height;
        Screen screen((u16)(4 * pw), ph);
        L_UNIT unit;
        // A zeroed unit with only a type and a mode, which is all the unit buttons read in this
        // demo.
        memset(&unit, 0, sizeof unit);
        unit.Type = 5;
        unit.Mode = 1;
        {
            // This scope ends the desktop and its windows before the globals are restored and the
            // picture is written.
            DemoDesktop desk;
            desk.Construct(Rect(0, 0, 4 * pw, ph));
            DefineGameStyles(desk, fonts, kit.palette);
            for (u32 c = 0; c < 4; c++) {
                auto *panel = new G_GAME_WINDOW();
                // Column c starts at x c * pw and uses window style 2, one of the styles backed by
                // the panel sprite.
                panel->Construct(Rect((s32)(c * pw), 0, pw, ph), 2);
                desk.AddWindow(panel);
                desk.panels.push_back(panel);
                BuildColumn(panel, &unit);
            }
            desk.panels[DISABLED]->Enable(0);
            auto *input = new Z_MAIN_INPUT_WINDOW();
            input->Construct(Rect(10, 370, 180, 24), 6, 199, 0x24, G_MISC_GetGuiRemapTable(0),
                             G_MISC_GetGuiRemapTable(4));
            // The input window goes into the normal column only, below its widgets at panel y 370.
            desk.panels[NORMAL]->AddWindow(input);

            // Typed key by key, a frame drawn after each step, the pointer away from it all.
            desk.Draw(&screen.view);
            for (char ch : std::string("hello tarvolk 42")) {
                u32 key = 0;
                // Takes the last entry whose plain character matches; a character with no such
                // entry leaves key 0, and that frame types nothing.
                for (const Z_MAIN_INPUT_WINDOW_KEYCODE &k : Z_MAIN_INPUT_WINDOW_KEYCODES)
                    if (k.plain == ch)
                        key = k.key;
                // One frame with the key held and one with it let go, so every character arrives
                // as a separate press, even a repeated one such as the two l's.
                for (u32 held : {key, 0u}) {
                    Step(desk, InputFrame{5, (s16)(ph - 8), false, false, held});
                    desk.Draw(&screen.view);
                }
            }
            EXPECT_STREQ(input->text, "hello tarvolk 42");
            // 16 characters typed with no cursor movement leave the cursor just after the last
            // one.
            EXPECT_EQ(input->cursor, 16);
            EXPECT_TRUE(desk.commands.empty());

            // The hovered and pressed looks, set as the input pass sets them.
            for (State state : {HOVERED, PRESSED})
                for (SYS_LIST_NODE *node = desk.panels[state]->elements.first; node; node = node->next) {
                    GUI_ELEMENT *e = (GUI_ELEMENT *)node->data;
                    e->flags |= E::FLAG_HOVER | E::FLAG_REDRAW;
                    if (state == PRESSED)
                        e->flags |= E::FLAG_LEFT_HELD;
                }
            desk.Draw(&screen.view);
        }
        lpGUIBOBRESOURCE = savedGui;
        lpNAME_LIBRARY = savedTexts;

        const char *file = high ? "ui-demo-high.bmp" : "ui-demo-low.bmp";
        const std::string path = TestTmpDir() + "/" + file;
        ASSERT_EQ(X_PICTURE::WriteBMP(path.c_str(), screen.pixels.data(), screen.view.width,
                                      screen.view.height, kit.palette),
                  1u);
        // The test's temporary copy is always written and hashed; a second copy goes to the
        // directory named by the variable only when it is set.
        if (const char *keep = getenv("TARVOLK_UI_DEMO_BMP")) {
            EXPECT_EQ(X_PICTURE::WriteBMP((std::string(keep) + "/" + file).c_str(), screen.pixels.data(),
                                          screen.view.width, screen.view.height, kit.palette),
                      1u);
        }
        // The hash covers the file's bytes as written, header and palette included.
        const std::vector<u8> written = TestReadBytes(path);
        QorMD5 md5;
        md5.Update(written.data(), (u32)written.size());
        md5.Finalize();
        EXPECT_STREQ(md5.GetDigestString(), DemoHash[set])
            << file << " changed; see the top of this file to regenerate on purpose";
    }
};
std::string UiDemo::dir;
} // namespace

// Both tests draw the same demo, one with each interface set.
TEST_F(UiDemo, LowResolutionPanel) { Render(0); }
TEST_F(UiDemo, HighResolutionPanel) { Render(1); }
