// A demo desktop holding every widget of the toolkit, driven for 60 scripted frames with
// the software mouse and a hot key, drawn as the game draws a frame (restore the pointer's
// background, draw the desktop, save, draw the pointer), and written as an 8-bit BMP whose
// MD5 is pinned below.
//
// When the toolkit's drawing changes on purpose, regenerate the pinned hash:
//   TARVOLK_GUI_DEMO_BMP=/tmp/demo.bmp build/test/tests/gui/gui_tests --gtest_filter='GuiDemo.*'
// look at /tmp/demo.bmp, and when it shows what it should, copy the hash that the failure
// prints into DemoHash. The picture only depends on the toolkit and the base library: the
// font and sprites are made here.
#include <cstdio>
#include <cstdlib>

#include "GuiTestSupport.h"
#include "base/BOB_RESOURCE.h"
#include "base/gui/GUI_ANIM_VIEW.h"
#include "base/gui/GUI_BOB_VIEW.h"
#include "base/gui/GUI_FRAME_COLOR_VIEW.h"
#include "base/gui/GUI_ICON_BUTTON.h"
#include "base/gui/GUI_OPTION_BUTTON.h"
#include "base/gui/GUI_SINGLE_COLOR_VIEW.h"
#include "base/gui/GUI_SWITCH_BUTTON.h"
#include "base/gui/GUI_TEXT_BUTTON.h"
#include "base/gui/GUI_TEXT_VIEW.h"
#include "base/gui/GUI_VIRTUAL_BUTTON.h"
#include "common/TestFiles.h"
#include "common/TestTmp.h"
#include "framework/QorMD5.h"

namespace {
const char *DemoHash = "b68d4623adbf84e21932d2914173b18b";

const u16 W = 320, H = 200;
typedef GUI_ELEMENT E;

// Command ids of the demo.
enum : u16 { START = 10, SOUND = 11, SCROLL = 12, ICON = 13, REBUILD = 14, OFF = 15, MUTE = 16, EDGE = 20 };
const u32 KeyS = 55;

SYS_RECT Rect(s32 x, s32 y, s32 w, s32 h) {
    SYS_RECT r;
    r.Assign(x, y, w, h);
    return r;
}

// A sprite from rows of characters: '.' is transparent, a digit or letter a palette index
// (hexadecimal).
void MakeSprite(GFX_BOB &b, const std::vector<const char *> &rows, s32 hotX = 0, s32 hotY = 0) {
    const u16 w = (u16)strlen(rows[0]), h = (u16)rows.size();
    std::vector<u8> px;
    for (const char *row : rows)
        for (u16 x = 0; x < w; x++)
            px.push_back(row[x] == '.' ? 0 : (u8)strtol(std::string(1, row[x]).c_str(), nullptr, 16));
    b.Construct(w, h, px.data());
    b.hotX = hotX;
    b.hotY = hotY;
}

// The demo screen: a panel that rebuilds its widgets on a command, as the game's side panel
// does, a second window over it, and views on the root window.
class DemoDesktop : public GUI_DESKTOP {
  public:
    GFX_FONT font, plainFont;
    GFX_BOB house, icon;
    BOB_RESOURCE spinner;
    u8 remap[256];

    GUI_WINDOW *panel = nullptr;
    GUI_TEXT_VIEW *helpLine = nullptr, *status = nullptr;
    GUI_SINGLE_COLOR_VIEW *lamp = nullptr;
    GUI_ANIM_VIEW *anim = nullptr;
    GUI_FRAME_COLOR_VIEW *marker = nullptr;
    GUI_SWITCH_BUTTON *mute = nullptr;

    u32 starts = 0, keyStarts = 0, rebuilds = 0, edgeFrames = 0, iconClicks = 0;
    u32 soundOn = 0, scrollOn = 0;
    u16 shownHelp = 0xFFFF;

    void Build() {
        MakeTinyFont(font, 1);
        MakeTinyFont(plainFont, 13);
        MakeSprite(house, {"......66......", ".....6556.....", "....655556....", "...65555556...",
                           "..6555555556..", ".666666666666.", "..5444444445..", "..5444aa4445..",
                           "..5444aa4445..", "..5444aa4445..", "..5555555555.."});
        MakeSprite(icon,
                   {"....1....", "...111...", "..11111..", ".1111111.", "111111111", "...111...", "...111...",
                    "...111..."},
                   -4, -4);
        spinner.Construct(4);
        const std::vector<std::vector<const char *>> frames = {
            {"...c...", "...c...", "...c...", "...c...", "...c...", "...c...", "...c..."},
            {"......c", ".....c.", "....c..", "...c...", "..c....", ".c.....", "c......"},
            {".......", ".......", ".......", "ccccccc", ".......", ".......", "......."},
            {"c......", ".c.....", "..c....", "...c...", "....c..", ".....c.", "......c"}};
        for (u32 i = 0; i < frames.size(); i++) {
            GFX_BOB f;
            MakeSprite(f, frames[i]);
            spinner.AddBob(i, &f);
        }
        for (int i = 0; i < 256; i++)
            remap[i] = (u8)i;
        remap[4] = 6; // the remapped house has a blue wall
        remap[5] = 12;

        Construct(Rect(0, 0, W, H));
        GUI_STYLE s;
        s.Clear();
        s.font = &font;
        s.printMode = 0;
        s.frameLight = 7;
        s.face = 8;
        s.frameDark = 9;
        s.disabledDark = 10;
        s.text = 15;
        s.highlight = 12;
        s.hoverText = 11;
        DefineStyle(0, &s);
        s.font = &plainFont;
        s.printMode = 1;
        DefineStyle(1, &s);
        GUI_WINDOW_STYLE ws;
        ws.Clear();
        for (u8 i = 0; i < 3; i++) {
            ws.background = (GFX_COLOR)(1 + i);
            DefineWinStyle(i, &ws);
        }

        helpLine = new GUI_TEXT_VIEW();
        helpLine->Construct(Rect(4, 188, 220, 8), "-", 1, GUI_TEXT_VIEW::ALIGN_TOP);
        AddElement(helpLine);
        GUI_VIRTUAL_BUTTON *edge = new GUI_VIRTUAL_BUTTON();
        edge->Construct(Rect(304, 0, 16, 200), EDGE, E::NoAccessKey);
        edge->flags |= E::FLAG_HOVER_REPEAT;
        AddElement(edge);
        lamp = new GUI_SINGLE_COLOR_VIEW();
        lamp->Construct(Rect(232, 8, 64, 10), 4);
        AddElement(lamp);
        anim = new GUI_ANIM_VIEW();
        anim->Construct(Rect(232, 24, 7, 7), &spinner, 0, 3);
        AddElement(anim);
        status = new GUI_TEXT_VIEW();
        status->Construct(Rect(232, 36, 70, 40), "", 0, GUI_TEXT_VIEW::ALIGN_CENTRED);
        AddElement(status);

        panel = new GUI_WINDOW();
        panel->Construct(Rect(8, 8, 200, 170), 1);
        AddWindow(panel);
        BuildPanel();

        GUI_WINDOW *second = new GUI_WINDOW();
        second->Construct(Rect(214, 118, 86, 56), 2);
        AddWindow(second);
        GUI_TEXT_VIEW *title = new GUI_TEXT_VIEW();
        title->Construct(Rect(4, 4, 78, 10), "SECOND", 0, GUI_TEXT_VIEW::ALIGN_LEFT);
        second->AddElement(title);
        mute = new GUI_SWITCH_BUTTON();
        mute->Construct(Rect(4, 20, 78, 18), "MUTE", MUTE, 0, 0, E::NoAccessKey);
        second->AddElement(mute);
        UpdateStatus();
    }

    // The panel's widgets from the demo's state; called again from inside the rebuild
    // button's own click.
    void BuildPanel() {
        panel->RemoveAllElements();
        auto add = [&](GUI_ELEMENT *e, u16 help) {
            e->helpText = help;
            panel->AddElement(e);
        };
        GUI_TEXT_BUTTON *start = new GUI_TEXT_BUTTON();
        start->Construct(Rect(10, 10, 80, 16), "~START", START, 0, KeyS);
        add(start, 101);
        GUI_TEXT_BUTTON *off = new GUI_TEXT_BUTTON();
        off->Construct(Rect(100, 10, 80, 16), "OFF", OFF, 0, E::NoAccessKey);
        add(off, 102);
        off->Enable(0);
        GUI_SWITCH_BUTTON *sound = new GUI_SWITCH_BUTTON();
        sound->Construct(Rect(10, 32, 80, 16), "SOUND", SOUND, 0, soundOn, E::NoAccessKey);
        add(sound, 103);
        GUI_OPTION_BUTTON *scroll = new GUI_OPTION_BUTTON();
        scroll->Construct(Rect(100, 34, 90, 12), "SCROLL", SCROLL, 0, scrollOn, E::NoAccessKey);
        add(scroll, 104);
        GUI_ICON_BUTTON *arrow = new GUI_ICON_BUTTON();
        arrow->Construct(Rect(10, 54, 24, 24), &icon, ICON, 0, E::NoAccessKey);
        add(arrow, 105);
        const u8 modes[4] = {0, GUI_BOB_VIEW::MODE_CENTRED, GUI_BOB_VIEW::MODE_SCALED,
                             GUI_BOB_VIEW::MODE_NO_REPAINT | GUI_BOB_VIEW::MODE_CENTRED};
        const s32 xs[4] = {40, 70, 100, 160}, ws[4] = {24, 24, 56, 24};
        for (int i = 0; i < 4; i++) {
            GUI_BOB_VIEW *v = new GUI_BOB_VIEW();
            v->Construct(Rect(xs[i], 54, ws[i], 24), &house, i == 1 ? remap : nullptr, modes[i]);
            add(v, (u16)(110 + i));
        }
        GUI_TEXT_VIEW *text = new GUI_TEXT_VIEW();
        text->Construct(Rect(10, 88, 180, 34),
                        "A SMALL TOOLKIT|DRAWS INTO EIGHT BITS AND WRAPS LONG LINES AT THE EDGE OF ITS AREA",
                        0, GUI_TEXT_VIEW::ALIGN_TOP);
        add(text, E::NoHelpText);
        marker = new GUI_FRAME_COLOR_VIEW();
        marker->Construct(Rect(6, 84 + (s32)(iconClicks % 2) * 2, 188, 40), 12);
        add(marker, E::NoHelpText);
        GUI_TEXT_BUTTON *rebuild = new GUI_TEXT_BUTTON();
        rebuild->Construct(Rect(10, 130, 80, 16), "REBUILD", REBUILD, 0, E::NoAccessKey);
        add(rebuild, 106);
    }

    void UpdateStatus() {
        char text[96];
        snprintf(text, sizeof text, "STARTS %u|KEYS %u|EDGE %u|BUILT %u", starts, keyStarts, edgeFrames,
                 rebuilds);
        status->SetText(text);
    }

    u32 AccessCommand(u16 id, u16 event, u32) override {
        switch (id) {
        case START:
            (event == E::EVENT_ACCESS_KEY ? keyStarts : starts)++;
            break;
        case SOUND:
            soundOn = !soundOn;
            BuildPanel(); // the switch shows the state the panel is built from
            break;
        case SCROLL:
            scrollOn = !scrollOn;
            BuildPanel();
            break;
        case ICON:
            iconClicks++;
            marker->SetNewSize(Rect(6, 84 + (s32)(iconClicks % 2) * 2, 188, 40));
            panel->TotalRedraw(); // the old frame goes with the background
            break;
        case REBUILD:
            rebuilds++;
            BuildPanel();
            break;
        case MUTE:
            mute->Toggle();
            break;
        case EDGE:
            if (event == E::EVENT_INSIDE) {
                edgeFrames++;
                lamp->SetColor(5);
            } else if (event == E::EVENT_LEAVE) {
                lamp->SetColor(4);
            }
            UpdateStatus();
            return 0;
        }
        UpdateStatus();
        return 1;
    }

    // After the input pass: the help line follows the element under the pointer.
    void Work() {
        if (helpText != shownHelp) {
            shownHelp = helpText;
            char text[32];
            if (helpText == 0xFFFF)
                snprintf(text, sizeof text, "-");
            else
                snprintf(text, sizeof text, "HELP %u", helpText);
            helpLine->SetText(text);
        }
        anim->Redraw();
    }
};

// An 8-bit BMP (bottom-up rows, 256-colour palette).
std::vector<u8> Bmp(const Screen &screen, const u8 (*palette)[3]) {
    std::vector<u8> out;
    auto u16le = [&](u32 v) {
        out.push_back((u8)v);
        out.push_back((u8)(v >> 8));
    };
    auto u32le = [&](u32 v) {
        u16le(v & 0xFFFF);
        u16le(v >> 16);
    };
    const u32 rowBytes = ((u32)screen.view.width + 3) & ~3u;
    const u32 offset = 14 + 40 + 256 * 4, size = offset + rowBytes * screen.view.height;
    out.push_back('B');
    out.push_back('M');
    u32le(size);
    u32le(0);
    u32le(offset);
    u32le(40);
    u32le(screen.view.width);
    u32le(screen.view.height);
    u16le(1);
    u16le(8);
    u32le(0);
    u32le(rowBytes * screen.view.height);
    u32le(2835);
    u32le(2835);
    u32le(256);
    u32le(0);
    for (int i = 0; i < 256; i++) {
        out.push_back(palette[i][2]);
        out.push_back(palette[i][1]);
        out.push_back(palette[i][0]);
        out.push_back(0);
    }
    for (s32 y = screen.view.height - 1; y >= 0; y--)
        for (u32 x = 0; x < rowBytes; x++)
            out.push_back(x < screen.view.width ? screen.At((s32)x, y) : 0);
    return out;
}

// One waypoint of the script: the pointer moves to (x, y) over the given frames, then the
// buttons and key are as given for that many frames more.
struct Move {
    s16 x, y;
    u32 moveFrames;
    bool left;
    u32 key;
    u32 holdFrames;
};

std::vector<InputFrame> Script() {
    const Move moves[] = {
        {58, 26, 7, true, 0, 2},     // to START, press for two frames
        {58, 26, 0, false, 0, 1},    // release: a click
        {58, 48, 5, true, 0, 1},     // SOUND on
        {58, 48, 0, false, 0, 1},    //
        {128, 46, 5, true, 0, 1},    // SCROLL ticked
        {128, 46, 0, false, 0, 1},   //
        {30, 74, 4, true, 0, 2},     // the icon moves the frame
        {30, 74, 0, false, 0, 1},    //
        {30, 74, 0, false, KeyS, 2}, // S held, then let go: START by key
        {30, 74, 0, false, 0, 1},    //
        {58, 146, 4, true, 0, 1},    // REBUILD from inside its own click
        {58, 146, 0, false, 0, 1},   //
        {260, 150, 4, true, 0, 1},   // MUTE in the second window
        {260, 150, 0, false, 0, 1},  //
        {312, 90, 4, false, 0, 2},   // the screen edge
        {128, 46, 3, false, 0, 5},   // back over SCROLL: its help text shows
    };
    std::vector<InputFrame> frames;
    s16 x = 160, y = 100;
    for (const Move &m : moves) {
        for (u32 i = 1; i <= m.moveFrames; i++)
            frames.push_back(InputFrame{(s16)(x + (m.x - x) * (s32)i / (s32)m.moveFrames),
                                        (s16)(y + (m.y - y) * (s32)i / (s32)m.moveFrames), false, false, 0});
        x = m.x;
        y = m.y;
        for (u32 i = 0; i < m.holdFrames; i++)
            frames.push_back(InputFrame{x, y, m.left, false, m.key});
    }
    return frames;
}

class GuiDemo : public GuiInput {
  protected:
    GFX_BOB pointer;
    void TearDown() override {
        mouse.ReleaseBob(&pointer);
        GuiInput::TearDown();
    }
};
} // namespace

TEST_F(GuiDemo, SixtyScriptedFramesDrawThePinnedPicture) {
    u8 palette[256][3];
    const u8 named[16][3] = {{0, 0, 0},       {24, 32, 72},    {32, 72, 40},    {96, 64, 32},
                             {200, 40, 40},   {40, 160, 60},   {60, 90, 200},   {210, 210, 210},
                             {140, 140, 140}, {70, 70, 70},    {40, 40, 40},    {250, 250, 150},
                             {240, 200, 40},  {100, 220, 255}, {255, 160, 200}, {255, 255, 255}};
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++)
            palette[i][c] = i < 16 ? named[i][c] : (u8)(i * (c + 1) * 37);

    MakeSprite(pointer, {"f......", "ff.....", "f9f....", "f99f...", "f999f..", "f9999f.", "f99999f",
                         "f99ffff", "f9f....", "ff.....", "f......"});
    SYS_RECT area = Rect(0, 0, W, H);
    mouse.Destruct();
    mouse.Construct(&pointer, &area);

    DemoDesktop demo;
    demo.Build();
    Screen screen(W, H);
    const std::vector<InputFrame> frames = Script();
    ASSERT_EQ(frames.size(), 60u);
    for (const InputFrame &f : frames) {
        Step(demo, f);
        demo.Work();
        mouse.RestoreBob(&screen.view);
        demo.Draw(&screen.view);
        mouse.SaveBob(&screen.view);
        mouse.Display(&screen.view);
    }

    // What the script did, before the picture: a hash mismatch is easier to read with these.
    EXPECT_EQ(demo.starts, 1u);
    EXPECT_EQ(demo.keyStarts, 1u);
    EXPECT_EQ(demo.soundOn, 1u);
    EXPECT_EQ(demo.scrollOn, 1u);
    EXPECT_EQ(demo.iconClicks, 1u);
    EXPECT_EQ(demo.rebuilds, 1u);
    EXPECT_EQ(demo.mute->value, 1u);
    EXPECT_GE(demo.edgeFrames, 2u);
    EXPECT_EQ(demo.helpText, 104);
    EXPECT_EQ(demo.captured, nullptr);

    const std::vector<u8> bmp = Bmp(screen, palette);
    const std::string dir = TestTmpDir();
    const std::string path = dir + "/demo.bmp";
    FILE *file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(fwrite(bmp.data(), 1, bmp.size(), file), bmp.size());
    fclose(file);
    if (const char *keep = getenv("TARVOLK_GUI_DEMO_BMP")) {
        FILE *copy = fopen(keep, "wb");
        ASSERT_NE(copy, nullptr) << keep;
        fwrite(bmp.data(), 1, bmp.size(), copy);
        fclose(copy);
    }
    const std::vector<u8> written = TestReadBytes(path);
    QorMD5 md5;
    md5.Update(written.data(), (u32)written.size());
    md5.Finalize();
    const std::string hash = md5.GetDigestString();
    EXPECT_EQ(hash, DemoHash)
        << "the demo picture changed; see the top of this file to regenerate on purpose";
    if (hash == DemoHash)
        system(("rm -rf '" + dir + "'").c_str());
}
