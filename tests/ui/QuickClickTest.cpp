// Clicks on the in-game screen of kit mission 0 played frame by frame at 40 frames a second,
// where the desktop works only in the frames that run a logic tick: a click quicker than a
// frame (pressed and released between two frames, as a touchpad's tap or a tool gives it), a
// press released before the next tick, and one held over ticks each reach the side panel's
// buttons and the map once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameScreen.h"
#include "base/gui/GUI_ELEMENT.h"
#include "display/X_LAYOUT.h"
#include "display/X_MAPOVERVIEW.h"
#include "ui/GAME_HANDLER.h"
#include "ui/G_MULTI_WINDOW.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_MAP.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WORLD_CHECK.h"

namespace {

typedef G_MULTI_WINDOW P;
typedef GameScreen::Frame Frame;

constexpr u32 FRAME_MS = 25; // 40 frames a second; a logic tick takes several

// How the button goes down and up, frame by frame (the position is filled in).
struct Style {
    const char *name;
    std::vector<Frame> frames;
    bool betweenTicks; // the frames run no logic tick
};
Frame Tap() {
    Frame f{0, 0};
    f.tap = true;
    return f;
}
const std::vector<Style> STYLES = {
    {"a tap within one frame", {Tap()}, true},
    {"held one frame, released before the tick", {{0, 0, true}, {0, 0}}, true},
    {"held over ticks",
     {{0, 0, true}, {0, 0, true}, {0, 0, true}, {0, 0, true}, {0, 0, true}, {0, 0}},
     false},
};

class QuickClick : public ::testing::Test {
  protected:
    GameScreen s;

    void SetUp() override {
        std::string why;
        ASSERT_TRUE(s.Start(0, true, why)) << why;
        At({100, 300}, 1);
        GameScreen::TakeCommands();
    }
    // One frame of the game, the world checked when it ran a tick.
    void Play(const Frame &f) {
        const u32 tick = GLOBAL_GAME_DATA.Tick;
        ASSERT_EQ(s.PlayFrame(f, FRAME_MS), 0u);
        if (GLOBAL_GAME_DATA.Tick == tick)
            return;
        std::string fault;
        ASSERT_TRUE(L_WORLD_CheckIntegrity(&fault)) << "tick " << GLOBAL_GAME_DATA.Tick << ": " << fault;
    }
    // Frames with the pointer at p, the buttons up, until `ticks` logic ticks have run.
    void At(lPoint p, u32 ticks) {
        const u32 until = GLOBAL_GAME_DATA.Tick + ticks;
        for (u32 i = 0; i < 40 && GLOBAL_GAME_DATA.Tick < until; i++)
            Play({p.x, p.y});
        ASSERT_EQ(GLOBAL_GAME_DATA.Tick, until);
    }
    // A click at p in the style: the pointer at `from` (p itself unless given) until a tick
    // has run (the next frames are the first after a tick), the style's frames at p, then
    // frames until two more ticks have read the press and its release. Resting at p first,
    // the element under it is hovered before the press; coming from elsewhere, the pointer
    // arrives in the first frame of the click.
    void Click(lPoint p, const Style &style, const lPoint *from = nullptr) {
        At(from ? *from : p, 1);
        const u32 tick = GLOBAL_GAME_DATA.Tick;
        for (Frame f : style.frames) {
            f.x = p.x;
            f.y = p.y;
            Play(f);
        }
        if (style.betweenTicks) {
            ASSERT_EQ(GLOBAL_GAME_DATA.Tick, tick) << style.name << ": the frames ran a tick";
        }
        At(p, 2);
    }
    void Click(const GUI_ELEMENT *e, const Style &style, const lPoint *from = nullptr) {
        ASSERT_NE(e, nullptr);
        const SYS_RECT r = e->GetScreenArea();
        Click(lPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, style, from);
    }
    static GUI_ELEMENT *Page(u32 slot) { return lpMULTIWINDOW->pageElements[slot]; }
};

TEST_F(QuickClick, ThePanelsBuildAndCancelButtonTakeEveryClickOnce) {
    // The cancel button stands where the build button is: each click changes the page.
    for (const Style &style : STYLES) {
        Click(Page(P::PE_BUILD), style);
        EXPECT_EQ(lpMULTIWINDOW->page, P::PAGE_CONSTRUCTION) << style.name;
        Click(Page(P::PE_CANCEL), style);
        EXPECT_EQ(lpMULTIWINDOW->page, P::PAGE_MAIN) << style.name;
    }
}

TEST_F(QuickClick, AClickMadeAsThePointerArrivesFromTheMapTakesTheButton) {
    // The pointer leaves the map in the frame of the click (a player's quick move, or
    // xdotool's "mousemove X Y click 1"): the map hears that it was left, and the button
    // still gets the click.
    const lPoint map = s.TileCentre(u8(lpMAPOVERVIEW->CursorX + 4), u8(lpMAPOVERVIEW->CursorY + 4));
    for (const Style &style : STYLES) {
        Click(Page(P::PE_BUILD), style, &map);
        EXPECT_EQ(lpMULTIWINDOW->page, P::PAGE_CONSTRUCTION) << style.name;
        Click(Page(P::PE_CANCEL), style, &map);
        EXPECT_EQ(lpMULTIWINDOW->page, P::PAGE_MAIN) << style.name;
    }
}

TEST_F(QuickClick, TapsPickAHousePlaceItsSiteAndSelectAUnit) {
    const Style &tap = STYLES[0];
    Click(Page(P::PE_BUILD), tap);
    ASSERT_EQ(lpMULTIWINDOW->page, P::PAGE_CONSTRUCTION);
    // The first house the player may build.
    u32 code = P::CODE_FIRST_HOUSE;
    while (code < P::CODE_ROAD && !(Page(code) && !(Page(code)->flags & GUI_ELEMENT::FLAG_DISABLED)))
        code++;
    ASSERT_LT(code, u32(P::CODE_ROAD)) << "no house released";
    const u8 house = G_MULTI_WINDOW_HOUSE_PERIOD[code - P::CODE_FIRST_HOUSE];
    Click(Page(code), tap);
    EXPECT_EQ(lpMULTIWINDOW->objectId, code);
    EXPECT_EQ(lpGAME_HANDLER->Mode, GAME_HANDLER::MODE_MARKING);
    EXPECT_EQ(lpGAME_HANDLER->HouseType, house);

    // The site, on flat land of the view.
    const s32 camX = lpMAPOVERVIEW->CursorX, camY = lpMAPOVERVIEW->CursorY;
    GameScreen::Flatten(camX - 2, camY - 2, camX + MAP_DISPLAY_WIDTH + 2, camY + MAP_DISPLAY_HEIGHT + 3);
    u8 x = 0, y = 0;
    for (s32 ty = camY + 2; ty < camY + MAP_DISPLAY_HEIGHT - 2 && !x; ty++)
        for (s32 tx = camX + 2; tx < camX + MAP_DISPLAY_WIDTH - 2 && !x; tx++)
            if (lpMARKINGPOOL->CanMark(0, L_MAPPOS_MARKING_HOUSE, u8(tx), u8(ty), house)) {
                x = u8(tx);
                y = u8(ty);
            }
    ASSERT_NE(x, 0) << "no place for the site in the view";
    Click(s.TileCentre(x, y), tap);
    // The ticks after the click have carried out its command.
    EXPECT_EQ(lpMAP->GetMapPos(x, y)->GetMarking(0), L_MAPPOS_MARKING_HOUSE);
    EXPECT_EQ(lpMULTIWINDOW->objectId, P::CODE_ROAD) << "the selection goes back to the road";

    // Out of the construction menu; a soldier of the player, on a free tile of the view,
    // selected.
    Click(Page(P::PE_CANCEL), tap);
    ASSERT_EQ(lpMULTIWINDOW->page, P::PAGE_MAIN);
    u8 ux = u8(camX + MAP_DISPLAY_WIDTH / 2), uy = u8(camY + MAP_DISPLAY_HEIGHT / 2);
    ASSERT_TRUE(GameScreen::FreeTileNear(ux, uy));
    const u16 soldier = lpUNITPOOL->AddUnit(14, 0, ux, uy);
    ASSERT_NE(soldier, L_UNIT::NONE);
    s.Draw();
    Click(s.UnitPoint(soldier), tap);
    EXPECT_EQ(lpMULTIWINDOW->page, P::PAGE_UNIT);
    EXPECT_EQ(lpMULTIWINDOW->objectId, soldier);
}

} // namespace
