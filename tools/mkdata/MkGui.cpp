// The interface sprite sets and their writer: the sprites that cover screen areas (sized
// by the layout), the main menu's set, and gui.rx, guih.rx, guimain.rx, guimainh.rx.
#include "tools/mkdata/MkGui.h"

#include <cstdio>
#include <string>

#include "tools/mkdata/MkCanvas.h"
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkFontMaker.h"
#include "tools/mkdata/MkOutput.h"
#include "tools/mkdata/MkPaletteIndex.h"

using namespace MkPal;

const MkGuiLayout MkGuiLow = {800, 600, 200, 200, 0};
const MkGuiLayout MkGuiHigh = {1024, 768, 224, 368, 4};

namespace {
// The height of the message window at the bottom of the map view, and of the paper edge
// above it.
constexpr u16 MessageWindowHeight = 170;
constexpr u16 PaperEdgeHeight = 20;
// The colour of the bars that the in-game desktop paints above and below the map view.
constexpr u8 FrameBarColour = 3;

// A stone surface with a few darker joints.
void StoneSurface(MkCanvas &c, s32 x, s32 y, s32 w, s32 h, u32 seed) {
    c.Texture(x, y, w, h, Grey(6), 3, seed);
    for (s32 row = y + 15; row < y + h; row += 16)
        c.Bar(x, row, w, 1, Grey(4));
    for (s32 row = y; row < y + h; row += 16)
        for (s32 col = x + ((row - y) / 16 % 2) * 16 + 31; col < x + w; col += 32)
            c.Bar(col, row, 1, 16, Grey(4));
}

void WoodSurface(MkCanvas &c, s32 x, s32 y, s32 w, s32 h, u32 seed) {
    c.Texture(x, y, w, h, Wood(6), 3, seed);
    for (s32 col = x + 23; col < x + w; col += 24)
        c.Bar(col, y, 1, h, Wood(3));
}

void PaperSurface(MkCanvas &c, s32 x, s32 y, s32 w, s32 h, u32 seed) {
    c.Texture(x, y, w, h, Paper(2), 2, seed);
}

bool LayoutSprites(const MkGuiLayout &l, BOB_RESOURCE &res) {
    bool ok = true;
    // 401: the texture of raised buttons; wider and higher than any button.
    MkCanvas texture(256, 128);
    StoneSurface(texture, 0, 0, 256, 128, 401);
    ok &= MkGui_Store(res, 401, texture, 0, 0);

    // 402: the side panel's background, the panel's size.
    const u16 panelHeight = 448;
    MkCanvas panel(l.mapDisplayX, panelHeight);
    WoodSurface(panel, 0, 0, l.mapDisplayX, panelHeight, 402);
    panel.Bevel(0, 0, l.mapDisplayX, panelHeight, Wood(11), Wood(2), 2);
    ok &= MkGui_Store(res, 402, panel, 0, 0);

    // 403: the whole screen frame: the column left of the map view in stone, the map view
    // itself left transparent.
    MkCanvas frame(l.screenWidth, l.screenHeight);
    StoneSurface(frame, 0, 0, l.mapDisplayX, l.screenHeight, 403);
    frame.Bevel(0, 0, l.mapDisplayX, l.screenHeight, Grey(10), Grey(3), 2);
    ok &= MkGui_Store(res, 403, frame, 0, 0);

    // 404: the message window's background; 405: the paper edge above it. The window reaches
    // the screen's foot, where the desktop paints the frame's bar over it when it repaints
    // the frame: the window paints the same bar, so the foot looks alike wherever it was
    // painted last.
    const u16 messageWidth = (u16)(l.screenWidth - l.mapDisplayX);
    const u16 paperHeight = (u16)(MessageWindowHeight - l.frameBar);
    MkCanvas message(messageWidth, MessageWindowHeight);
    PaperSurface(message, 0, 0, messageWidth, paperHeight, 404);
    message.Bevel(0, 0, messageWidth, paperHeight, Paper(3), Wood(4), 2);
    message.Bar(0, paperHeight, messageWidth, l.frameBar, FrameBarColour);
    ok &= MkGui_Store(res, 404, message, 0, 0);
    MkCanvas edge(messageWidth, PaperEdgeHeight);
    for (s32 x = 0; x < messageWidth; x++) {
        const s32 top = 6 + ((x * 7) % 11 + (x / 9) % 5) % 12;
        edge.Bar(x, top, 1, PaperEdgeHeight - top, Paper(2));
        edge.Put(x, top, Paper(0));
    }
    ok &= MkGui_Store(res, 405, edge, 0, 0);

    // 406: the stone between the overview map and the side panel of the high-resolution
    // layout, with an emblem.
    const u16 fillerHeight = (u16)(l.panelTop > 200 ? l.panelTop - 200 : 168);
    MkCanvas filler(l.mapDisplayX, fillerHeight);
    StoneSurface(filler, 0, 0, l.mapDisplayX, fillerHeight, 406);
    filler.Disk(l.mapDisplayX / 2, fillerHeight / 2, 40, 40, Gold(3));
    filler.Disk(l.mapDisplayX / 2, fillerHeight / 2, 34, 34, Red(2));
    filler.Polygon({l.mapDisplayX / 2, fillerHeight / 2 - 24, l.mapDisplayX / 2 + 18, fillerHeight / 2 + 18,
                    l.mapDisplayX / 2 - 18, fillerHeight / 2 + 18},
                   Gold(6));
    ok &= MkGui_Store(res, 406, filler, 0, 0);
    return ok;
}

bool MenuFont(GFX_FONT &font, u16 size) {
    std::string error;
    const MkFontMaker::Style s = {
        "DejaVuSerif-Bold.ttf", size, MkFontMaker::LOOK_OUTLINE, Gold(6), Black, 0, 0};
    if (MkFontMaker::Make(s, font, error))
        return true;
    fprintf(stderr, "mkdata: menu font: %s\n", error.c_str());
    return false;
}

} // namespace

bool MkGui_Store(BOB_RESOURCE &resource, u32 slot, const MkCanvas &canvas, s32 hotX, s32 hotY) {
    GFX_BOB bob;
    canvas.ToBob(bob, hotX, hotY);
    if (bob.pixels && resource.AddBob(slot, &bob))
        return true;
    fprintf(stderr, "mkdata: interface sprite %u cannot be stored\n", slot);
    return false;
}

void MkGui_DrawArrow(MkCanvas &canvas, u8 colour) {
    canvas.Polygon({0, 0, 0, 20, 5, 16, 8, 23, 12, 22, 9, 15, 15, 15}, Black);
    canvas.Polygon({1, 2, 1, 17, 5, 13, 8, 20, 10, 19, 7, 13, 12, 13}, colour);
}

bool MkGui_Build(const MkGuiLayout &layout, BOB_RESOURCE &resource) {
    resource.Construct(MkGuiSlots);
    if (resource.slotCount != MkGuiSlots)
        return false;
    return MkGui_BuildIcons(resource) && LayoutSprites(layout, resource);
}

bool MkGuiMain_Build(const MkGuiLayout &l, BOB_RESOURCE &res) {
    res.Construct(MkGuiMainSlots);
    GFX_FONT title;
    if (res.slotCount != MkGuiMainSlots || !MenuFont(title, 44))
        return false;
    bool ok = true;
    const u16 w = l.screenWidth, h = l.screenHeight;

    MkCanvas pointer(16, 24);
    MkGui_DrawArrow(pointer, Gold(6));
    ok &= MkGui_Store(res, 0, pointer, 0, 0);

    // 1: the menu background: dark stone round a light field from near the top to near the
    // foot, which holds the screens' widgets and the credits as they scroll (300 wide in
    // the middle, from 20 below the top to 15 above the foot); the menu's dark brown lines
    // (the notice at the foot, the version at the top left) stand on light ground, the
    // version on a plate of its own.
    MkCanvas back(w, h);
    back.Texture(0, 0, w, h, Blue(0), 2, 1);
    const s32 fieldTop = 8, fieldHeight = h - 14;
    back.Texture(w / 8, fieldTop, w - w / 4, fieldHeight, Paper(1), 2, 2);
    back.Bevel(w / 8, fieldTop, w - w / 4, fieldHeight, Paper(3), Black, 3);
    back.Texture(22, 17, 200, 30, Paper(2), 2, 5);
    back.Bevel(22, 17, 200, 30, Paper(3), Wood(3), 2);
    ok &= MkGui_Store(res, 1, back, 0, 0);

    // 2, 8, 13: button textures of the menu, the won and lost screens and the briefing.
    MkCanvas buttons(320, 64);
    buttons.Texture(0, 0, 320, 64, Blue(2), 3, 3);
    ok &= MkGui_Store(res, 2, buttons, 0, 0);
    MkCanvas wonButtons(320, 64);
    wonButtons.Texture(0, 0, 320, 64, Wood(5), 3, 8);
    ok &= MkGui_Store(res, 8, wonButtons, 0, 0);
    MkCanvas paperButtons(320, 64);
    paperButtons.Texture(0, 0, 320, 64, Paper(1), 2, 13);
    ok &= MkGui_Store(res, 13, paperButtons, 0, 0);

    // 3: the title.
    const s32 titleWidth = title.GetTextWidth("TARVOLK") + 40;
    MkCanvas logo((u16)titleWidth, 80);
    logo.Bar(0, 16, titleWidth, 48, Red(1));
    logo.Bevel(0, 16, titleWidth, 48, Red(3), Black, 2);
    title.Print(&logo.View(), 20, 40 - title.height / 2, "TARVOLK");
    ok &= MkGui_Store(res, 3, logo, 0, 0);

    // 4, 5: the corner pillars, left and right.
    for (u32 k = 0; k < 2; k++) {
        MkCanvas pillar(48, 180);
        pillar.Texture(8, 12, 32, 156, Grey(7), 3, 4 + k);
        pillar.Bar(0, 0, 48, 12, Grey(10));
        pillar.Bar(0, 168, 48, 12, Grey(10));
        pillar.Bevel(8, 12, 32, 156, Grey(11), Grey(3), 1);
        pillar.Outline(Black);
        ok &= MkGui_Store(res, 4 + k, pillar, 0, 0);
    }

    // 6: the won and lost background; 7: their pointer.
    MkCanvas won(w, h);
    won.Texture(0, 0, w, h, Wood(2), 3, 6);
    won.Bevel(10, 10, w - 20, h - 20, Gold(5), Wood(0), 3);
    ok &= MkGui_Store(res, 6, won, 0, 0);
    MkCanvas wonPointer(16, 24);
    MkGui_DrawArrow(wonPointer, White);
    ok &= MkGui_Store(res, 7, wonPointer, 0, 0);

    // 9, 10: campaign flags, not yet reached and reached, in a 30 x 30 cell.
    for (u32 k = 0; k < 2; k++) {
        MkCanvas flag(30, 30);
        flag.Bar(8, 3, 2, 25, Wood(3));
        flag.Polygon({10, 3, 26, 8, 10, 14}, k ? Red(5) : Grey(9));
        flag.Outline(Black);
        ok &= MkGui_Store(res, 9 + k, flag, 0, 0);
    }

    // 11: the campaign map: land, a river and hills; 12: its pointer (a quill).
    MkCanvas map(w, h);
    map.Texture(0, 0, w, h, Green(2), 3, 11);
    for (s32 i = 0; i < 12; i++) {
        const s32 cx = (i * 137) % w, cy = (i * 241) % h;
        map.Disk(cx, cy, 40 + i * 3, 24 + i * 2, Wood(7));
        map.Disk(cx, cy - 6, 20 + i, 10 + i, Grey(9));
    }
    // A river winding across the map: a band that follows a gentle zigzag.
    for (s32 x = 0; x < w; x++) {
        const s32 bend = (x / 3) % 80, y = h / 2 - x / 10 + (bend < 40 ? bend : 80 - bend);
        map.Bar(x, y, 1, 9, Blue(4));
        map.Put(x, y, Blue(6));
    }
    ok &= MkGui_Store(res, 11, map, 0, 0);
    MkCanvas quill(24, 24);
    quill.Line(3, 3, 22, 22, Grey(14), 3);
    quill.Outline(Black);
    quill.Line(0, 0, 5, 5, Black, 1);
    ok &= MkGui_Store(res, 12, quill, 0, 0);

    // 14: the briefing scroll, 360 x 400; 15: a route dot in a 20 x 20 cell.
    MkCanvas scroll(360, 400);
    scroll.Texture(10, 20, 340, 360, Paper(2), 2, 14);
    scroll.Bar(0, 0, 360, 20, Paper(1));
    scroll.Bar(0, 380, 360, 20, Paper(1));
    scroll.Bevel(0, 0, 360, 20, Paper(3), Wood(3), 2);
    scroll.Bevel(0, 380, 360, 20, Paper(3), Wood(3), 2);
    ok &= MkGui_Store(res, 14, scroll, 0, 0);
    MkCanvas dot(20, 20);
    dot.Disk(10, 10, 4, 4, Red(4));
    dot.Outline(Black);
    ok &= MkGui_Store(res, 15, dot, 0, 0);
    return ok;
}

bool MkGui_Write(const char *dataFolder) {
    const struct {
        const char *file;
        const MkGuiLayout *layout;
        bool menu;
    } sets[] = {
        {"data/gfx/res/gui.rx", &MkGuiLow, false},
        {"data/gfx/res/guih.rx", &MkGuiHigh, false},
        {"data/gfx/res/guimain.rx", &MkGuiLow, true},
        {"data/gfx/res/guimainh.rx", &MkGuiHigh, true},
    };
    for (const auto &s : sets) {
        BOB_RESOURCE resource;
        const bool built = s.menu ? MkGuiMain_Build(*s.layout, resource) : MkGui_Build(*s.layout, resource);
        if (!built || !MkOutput::Write(dataFolder, s.file, resource))
            return false;
    }
    return true;
}

MKDATA_WRITER(gui, 110, MkGui_Write);
