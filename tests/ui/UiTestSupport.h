// Shared pieces of the interface tests: the display's colour tables from the data kit's
// game palette and light table (installed as lpDISPLAY), a small interface sprite set and
// text library installed as the game's, and a desktop whose styles draw with the code font
// of the toolkit tests (every glyph a 3 x 5 block in the colour of its character).
#pragma once
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/BOB_RESOURCE.h"
#include "base/GFX_PALETTE.h"
#include "base/TEXT_LIB.h"
#include "display/X_DISPLAY.h"
#include "gui/GuiTestSupport.h"
#include "tools/mkdata/MkLight.h"
#include "tools/mkdata/MkPalettes.h"
#include "tools/mkdata/MkTexts.h"
#include "ui/G_MISC.h"
#include "ui/G_WIDGET_LOOK.h"
#include "ui/Z_MAIN_INPUT_WINDOW.h"

// The kit's game palette and light table behind lpDISPLAY, the interface remaps pointing
// at rows 4, 20, 7, 18 and 30.
struct KitDisplay {
    GFX_PALETTE palette;
    std::vector<u8> light;
    X_DISPLAY display;
    X_DISPLAY *saved;
    KitDisplay() : saved(lpDISPLAY) {
        MkPalettes_Level(palette, MkPalettes_NormalLevel);
        light = MkLight_Table(palette);
        display.Clear();
        display.LightTable = light.data();
        const u8 rows[5] = {4, 20, 7, 18, 30};
        for (int i = 0; i < 5; i++)
            display.InterfaceRemap[i] = light.data() + rows[i] * 256;
        display.Palette = &palette;
        lpDISPLAY = &display;
    }
    ~KitDisplay() {
        display.Clear(); // nothing of it is the display's own to free
        lpDISPLAY = saved;
    }
    const u8 *Row(u32 r) const { return light.data() + r * 256; }
    const u8 *Gui(u32 k) const { return display.InterfaceRemap[k]; }
};

// A sprite of one colour, w x h, with its hot spot.
inline void UiSolidSprite(GFX_BOB &b, u16 w, u16 h, u8 colour, s32 hotX = 0, s32 hotY = 0) {
    std::vector<u8> px((size_t)w * h, colour);
    b.Construct(w, h, px.data());
    b.hotX = hotX;
    b.hotY = hotY;
}

// An interface sprite set and a text library installed as the game's while it lives.
struct UiResources {
    BOB_RESOURCE gui;
    TEXT_LIB texts;
    BOB_RESOURCE *savedGui;
    TEXT_LIB *savedTexts;
    explicit UiResources(const std::vector<MkText> &table = {})
        : savedGui(lpGUIBOBRESOURCE), savedTexts(lpNAME_LIBRARY) {
        gui.Construct(600);
        if (!table.empty()) {
            EXPECT_TRUE(MkTexts_Build(table, texts));
        }
        lpGUIBOBRESOURCE = &gui;
        lpNAME_LIBRARY = &texts;
    }
    ~UiResources() {
        lpGUIBOBRESOURCE = savedGui;
        lpNAME_LIBRARY = savedTexts;
    }
    // A solid sprite in a slot.
    void Add(u32 slot, u16 w, u16 h, u8 colour, s32 hotX = 0, s32 hotY = 0) {
        GFX_BOB b;
        UiSolidSprite(b, w, h, colour, hotX, hotY);
        EXPECT_EQ(gui.AddBob(slot, &b), 1u) << slot;
    }
};

// A desktop over a screen with element styles 0..7 all printing with the code font in
// colour entries 1..8 (text colour 5, highlight 6); style 1 prints plain, and style 2 has
// text and highlight colour 0, so that its texts too keep the code font's own colours and
// can be read back (ReadCodeLines). Window style 0 fills with Background.
class UiDesktop : public RecordingDesktop {
  public:
    static constexpr u8 Background = 3;
    GFX_FONT font;
    GUI_STYLE look;
    explicit UiDesktop(u16 w = 320, u16 h = 200) {
        MakeCodeFont(font);
        Construct(G_WIDGET_LOOK_Rect(0, 0, w, h));
        look.Clear();
        look.font = &font;
        look.printMode = 0;
        look.frameLight = 1;
        look.face = 2;
        look.frameDark = 3;
        look.disabledDark = 4;
        look.text = 5;
        look.highlight = 6;
        look.hoverText = 7;
        look.spare = 8;
        for (u8 i = 0; i < 8; i++) {
            GUI_STYLE s = look;
            s.printMode = i == 1 ? 1 : 0;
            if (i == 2)
                s.text = s.highlight = 0;
            DefineStyle(i, &s);
        }
        GUI_WINDOW_STYLE ws;
        ws.Clear();
        ws.background = Background;
        DefineWinStyle(0, &ws);
    }
};

// The keys that type text in an input window, each pressed and let go, Shift held around
// the characters of the Shift column.
inline std::vector<KeyTap> UiKeysOf(const std::string &text) {
    std::vector<KeyTap> taps;
    for (char c : text) {
        const Z_MAIN_INPUT_WINDOW_KEYCODE *found = nullptr;
        bool shifted = false;
        for (const Z_MAIN_INPUT_WINDOW_KEYCODE &k : Z_MAIN_INPUT_WINDOW_KEYCODES)
            if (!found && (k.plain == c || k.shift == c)) {
                found = &k;
                shifted = k.plain != c;
            }
        if (!found)
            ADD_FAILURE() << "no key types " << c;
        else
            taps.push_back(KeyTap(found->key, shifted));
    }
    return taps;
}
