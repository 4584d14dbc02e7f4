// The mission briefing on the campaign map (mode 9): the twenty flags of the campaign, the
// dotted route to the mission, the scroll with the briefing text and the start button, and the
// spoken briefing.
#include <cstdio>
#include <new>

#include "base/gui/GUI_BOB_VIEW.h"
#include "display/X_LAYOUT.h"
#include "display/X_SOUND_POOL.h"
#include "game/GlobalPrefs.h"
#include "game/Z_MAIN_DESKTOP.h"
#include "game/Z_MAIN_TEXT_PAPER_BUTTON.h"
#include "ui/Z_MAIN_TEXT_VIEW.h"

// Positions on the high-resolution campaign map.
const Z_MAIN_MAP_POINT Z_MAIN_MISSION_FLAG_POSITIONS[Z_MAIN_CAMPAIGN_MISSIONS + 1] = {
    {178, 683}, {171, 468}, {331, 613}, {453, 639}, {408, 538}, {360, 433}, {108, 360},
    {153, 205}, {319, 306}, {395, 283}, {489, 303}, {561, 534}, {748, 523}, {896, 564},
    {592, 302}, {834, 190}, {711, 160}, {607, 54},  {733, 92},  {834, 63},  {0, 0},
};

// Row m - 1 holds the dots of the route to mission m; entries a row does not list are (0, 0), so a
// short row is padded with places the dot loop skips (mission 10 has two dots and eight empty
// places).
const Z_MAIN_MAP_POINT Z_MAIN_MISSION_EDGE_POSITIONS[Z_MAIN_CAMPAIGN_MISSIONS][Z_MAIN_ROUTE_DOTS] = {
    {{222, 664}, {235, 641}, {247, 616}, {252, 588}, {235, 563}},
    {{222, 664}, {235, 641}, {247, 616}, {252, 588}, {235, 563}, {213, 547}, {197, 526}, {188, 496}},
    {{222, 664}, {235, 641}, {247, 616}, {272, 622}, {302, 622}},
    {{358, 630}, {389, 639}, {427, 647}},
    {{477, 645}, {505, 629}, {496, 598}, {489, 563}, {460, 554}, {427, 552}},
    {{411, 511}, {383, 504}, {361, 489}, {355, 463}},
    {{333, 416}, {303, 404}, {270, 389}, {239, 377}, {205, 377}, {175, 380}, {143, 377}},
    {{135, 348}, {145, 322}, {159, 296}, {171, 268}, {161, 240}},
    {{173, 223}, {197, 239}, {227, 242}, {254, 248}, {279, 259}, {301, 276}},
    {{343, 296}, {370, 292}},
    {{422, 290}, {454, 294}},
    {{477, 645}, {505, 629}, {496, 598}, {521, 576}, {542, 557}},
    {{597, 532}, {630, 536}, {667, 542}, {699, 544}, {726, 534}},
    {{766, 539}, {789, 555}, {815, 566}, {840, 576}, {868, 571}},
    {{511, 314}, {542, 315}, {571, 312}},
    // clang-format off
    {{621, 308}, {652, 300}, {679, 288}, {703, 274}, {720, 256}, {733, 231}, {758, 221}, {789, 218},
     {814, 209}},
    // clang-format on
    {{814, 209}, {789, 218}, {758, 221}, {746, 199}, {726, 179}},
    {{664, 131}, {651, 106}, {634, 84}},
    {{641, 62}, {670, 64}, {700, 62}, {725, 70}},
    {{763, 90}, {787, 75}, {817, 80}},
};

// Indexed by mission number 0..21: only entries 12 to 20 are 1, so missions 12..20 put the scroll
// at the top left and every other number puts it at the bottom right.
const u8 Z_MAIN_MISSION_SCROLL_POSITION[22] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                               0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};

namespace {

// The menu's sprite slots of the briefing.
enum : u32 {
    SPRITE_FLAG = 9,
    SPRITE_FLAG_REACHED = 10,
    SPRITE_SCROLL = 14,
    SPRITE_DOT = 15,
};
constexpr u8 BOB_MODE = GUI_BOB_VIEW::MODE_NO_REPAINT;
constexpr u8 STYLE_PAPER = 4;
constexpr u16 TEXT_START = 12;
// Mission 1 reads text 180 and mission 20 reads text 199.
constexpr u16 TEXT_BRIEFING_BEFORE_FIRST = 179; // text 179 + m briefs mission m

SYS_RECT Rect(s32 x, s32 y, s32 w, s32 h) {
    SYS_RECT r;
    r.Assign(x, y, w, h);
    return r;
}

} // namespace

// Integer division truncates. Mission 1's flag (178, 683) lands at (139, 533) on 800 x 600.
Z_MAIN_MAP_POINT Z_MAIN_MapPoint(const Z_MAIN_MAP_POINT &high) {
    if (TarvolkPrefs.HighResolution)
        return high;
    return {high.x * 800 / 1024, high.y * 600 / 768};
}

void Z_MAIN_DESKTOP::InitMissionBriefing() {
    const u32 m = Parameter;
    // The tables know the campaign's missions only: any other shows the whole campaign
    // reached, no route and the scroll at the bottom right.
    const bool campaign = m >= 1 && m <= Z_MAIN_CAMPAIGN_MISSIONS;
    const bool high = TarvolkPrefs.HighResolution != 0;

    // Only entries 0..19 are drawn, so the (0, 0) entry 20 never shows. For mission 3, flags i =
    // 0..2 (missions 1..3) are reached and the rest are plain.
    for (u32 i = 0; i < Z_MAIN_CAMPAIGN_MISSIONS; i++) {
        const Z_MAIN_MAP_POINT at = Z_MAIN_MapPoint(Z_MAIN_MISSION_FLAG_POSITIONS[i]);
        AddBobView(Rect(at.x, at.y, 30, 30), !campaign || i < m ? SPRITE_FLAG_REACHED : SPRITE_FLAG);
    }
    if (campaign)
        for (const Z_MAIN_MAP_POINT &dot : Z_MAIN_MISSION_EDGE_POSITIONS[m - 1]) {
            if (dot.x == 0 && dot.y == 0)
                continue;
            const Z_MAIN_MAP_POINT at = Z_MAIN_MapPoint(dot);
            AddBobView(Rect(at.x, at.y, 20, 20), SPRITE_DOT);
        }

    // ScrollX and ScrollY stay set on the desktop because the text view and the start button below
    // are placed relative to them.
    if (campaign && Z_MAIN_MISSION_SCROLL_POSITION[m]) {
        ScrollX = ScrollY = 0;
    } else {
        // With the 360 x 400 scroll, these corners end it exactly at the screen's edge: 664 + 360
        // = 1024 and 368 + 400 = 768, or 440 + 360 = 800 and 200 + 400 = 600.
        ScrollX = high ? 664 : 440;
        ScrollY = high ? 368 : 200;
    }
    AddBobView(Rect(ScrollX, ScrollY, 360, 400), SPRITE_SCROLL);

    // Text ids past the briefings belong to other texts (200 is the credits).
    const char *briefing = campaign ? Text(u16(TEXT_BRIEFING_BEFORE_FIRST + m)) : nullptr;
    // A missing text still gets a view, with an empty string.
    AddTextView(Rect(ScrollX + 20, ScrollY + 63, 320, 300), briefing ? briefing : "", STYLE_PAPER, 0,
                Z_MAIN_TEXT_VIEW::ALIGN_TOP_LEFT);
    Z_MAIN_TEXT_PAPER_BUTTON *start = new (std::nothrow) Z_MAIN_TEXT_PAPER_BUTTON(
        Rect(ScrollX + 260, ScrollY + 360, 90, 30), Z_MAIN_CMD_BRIEFING_START, TEXT_START, STYLE_PAPER, 0);
    // The root window owns the button only once AddElement takes it; a refused button is deleted
    // here so it does not leak.
    if (start && !AddElement(start))
        delete start;

    if (lpSOUND_POOL) {
        char sample[32];
        // "%2.2u" pads to at least two digits, so mission 7 plays "briefings/miss07" and mission
        // 99 plays "briefings/miss99".
        snprintf(sample, sizeof sample, "briefings/miss%2.2u", m);
        lpSOUND_POOL->Play2DFileFromDisk(sample);
    }
}

// The view is built even when Sprite returns null for an absent slot. The briefing's callers
// ignore the result.
GUI_BOB_VIEW *Z_MAIN_DESKTOP::AddBobView(const SYS_RECT &area, u32 sprite) {
    GUI_BOB_VIEW *view = new (std::nothrow) GUI_BOB_VIEW();
    if (!view)
        return nullptr;
    view->Construct(area, Sprite(sprite), nullptr, BOB_MODE);
    if (AddElement(view))
        return view;
    // A view the root window refused is not owned by anyone, so it is deleted and null is
    // returned.
    delete view;
    return nullptr;
}
