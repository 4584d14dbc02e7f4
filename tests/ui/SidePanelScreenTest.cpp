// The side panel on the screen of kit mission 0, driven through the OS layer as a player
// drives it: the build button, a house button and a click on a free site put a house site on
// the map; the road, which the panel turns to next, leads a street from the site's door to
// the town's streets; and the town's constructors and serfs build the house. And the quit
// confirmation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameScreen.h"
#include "base/gui/GUI_ELEMENT.h"
#include "common/TestTmp.h"
#include "display/X_LAYOUT.h"
#include "display/X_MAPOVERVIEW.h"
#include "framework/QorvanOS.h"
#include "tools/mkdata/MkMissions.h"
#include "ui/GAME_HANDLER.h"
#include "ui/GGUI_DESKTOP.h"
#include "ui/G_MAP.h"
#include "ui/G_MULTI_WINDOW.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_WORLD_CHECK.h"

namespace {

typedef G_MULTI_WINDOW P;

// The house the test builds: the woodcutter, the first house a new town needs.
const u8 WOODCUTTER = 9;
// Tiles round the town's start that both layouts show at the start (the smaller shows 15 x 15).
const s32 IN_SIGHT = 6;
// Ticks the town's constructors and serfs get to finish it (about 2,100 on the kit's data).
const u32 TICK_LIMIT = 4000;

// A left click at a point: over it, pressed, released.
void ClickAt(GameScreen &s, lPoint p) { s.Inputs({{p.x, p.y}, {p.x, p.y, true}, {p.x, p.y}}); }

// A left click on an element: over it, pressed, released.
void Click(GameScreen &s, const GUI_ELEMENT *e) {
    ASSERT_NE(e, nullptr);
    const SYS_RECT r = e->GetScreenArea();
    const s32 x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    s.Inputs({{x, y}, {x, y, true}, {x, y}});
}

// The shortest row of tiles that takes a street marking, from the door to a tile beside
// one of the town's streets, inside the first view round the start; empty when there is
// none.
std::vector<std::pair<u8, u8>> RoadToTheStreets(s32 doorX, s32 doorY, const MkMapStart &start) {
    const s32 r = IN_SIGHT, side = 2 * r + 1;
    auto inside = [&](s32 x, s32 y) {
        return x >= start.x - r && x <= start.x + r && y >= start.y - r && y <= start.y + r;
    };
    auto index = [&](s32 x, s32 y) { return (y - start.y + r) * side + (x - start.x + r); };
    std::vector<s32> from(static_cast<size_t>(side * side), -2);
    std::vector<std::pair<s32, s32>> queue{{doorX, doorY}};
    if (!inside(doorX, doorY) ||
        !lpMARKINGPOOL->CanMark(0, 1, static_cast<u8>(doorX), static_cast<u8>(doorY)))
        return {};
    from[index(doorX, doorY)] = -1;
    const s32 steps[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
    for (size_t q = 0; q < queue.size(); q++) {
        const s32 x = queue[q].first, y = queue[q].second;
        bool beside = false;
        for (const auto &d : steps)
            beside = beside || (lpMAP->GetMapPos(x + d[0], y + d[1])->IsStreet() &&
                                lpMAP->GetMapPos(x + d[0], y + d[1])->Owner == 0);
        if (beside) {
            std::vector<std::pair<u8, u8>> road;
            for (s32 at = index(x, y); at >= 0; at = from[at])
                road.insert(road.begin(), {static_cast<u8>(start.x - r + at % side),
                                           static_cast<u8>(start.y - r + at / side)});
            return road;
        }
        for (const auto &d : steps) {
            const s32 nx = x + d[0], ny = y + d[1];
            if (inside(nx, ny) && from[index(nx, ny)] == -2 &&
                lpMARKINGPOOL->CanMark(0, 1, static_cast<u8>(nx), static_cast<u8>(ny))) {
                from[index(nx, ny)] = index(x, y);
                queue.push_back({nx, ny});
            }
        }
    }
    return {};
}

// The local player's commands in the queue: kind and parameters.
std::vector<std::vector<u32>> PlayersCommands() {
    std::vector<std::vector<u32>> out;
    for (u32 i = 0; i < lpCOMMANDPOOL->Count; i++) {
        const L_COMMAND_POOL_COMMANDO &c = lpCOMMANDPOOL->Main[i];
        if (c.Player == 0)
            out.push_back({c.Kind, c.Param[0], c.Param[1], c.Param[2], c.Param[3]});
    }
    return out;
}

// One game of mission 0 in a layout: the woodcutter chosen on the panel and placed on the first
// free site near the town's start (inside the first view of either layout), played until it
// stands finished. The world's hash at the end; the picture is written to the folder.
std::string BuildAWoodcutter(bool highResolution, const std::string &folder) {
    SCOPED_TRACE(highResolution ? "high resolution" : "low resolution");
    GameScreen s;
    std::string why;
    EXPECT_TRUE(s.Start(0, highResolution, why)) << why;
    if (!s.Running())
        return "";
    s.Input({100, 300});
    s.Draw();
    const std::vector<u8> pageZero = s.pixels;

    // The build button opens the construction page on the road.
    Click(s, lpMULTIWINDOW->pageElements[P::PE_BUILD]);
    EXPECT_EQ(lpMULTIWINDOW->page, P::PAGE_CONSTRUCTION);
    EXPECT_EQ(lpGAME_HANDLER->Mode, GAME_HANDLER::MODE_MARKING);
    EXPECT_EQ(lpGAME_HANDLER->MarkingType, 1);
    u32 button = 0;
    while (G_MULTI_WINDOW_HOUSE_PERIOD[button] != WOODCUTTER)
        button++;
    Click(s, lpMULTIWINDOW->pageElements[P::CODE_FIRST_HOUSE + button]);
    EXPECT_EQ(lpGAME_HANDLER->MarkingType, 2);
    EXPECT_EQ(lpGAME_HANDLER->HouseType, WOODCUTTER);

    // The first free site in sight, row by row, found with the world's site check: inside the
    // first view of either layout round the town's start, its edge left out.
    const MkMapStart start = MkMissions_All()[0].towns[0].start;
    u8 x = 0, y = 0;
    lPoint site{-1, -1};
    for (s32 ty = start.y - IN_SIGHT; ty <= start.y + IN_SIGHT && site.x < 0; ty++)
        for (s32 tx = start.x - IN_SIGHT; tx <= start.x + IN_SIGHT && site.x < 0; tx++)
            if (lpMARKINGPOOL->CanMark(0, 2, static_cast<u8>(tx), static_cast<u8>(ty), WOODCUTTER)) {
                x = static_cast<u8>(tx);
                y = static_cast<u8>(ty);
                site = s.PointOnTile(x, y);
            }
    EXPECT_GE(site.x, 0) << "no free site for a woodcutter in sight";
    if (site.x < 0)
        return "";
    ClickAt(s, site);
    // (The computer players' commands of the start wait in the queue too.)
    EXPECT_EQ(PlayersCommands(),
              (std::vector<std::vector<u32>>{{L_COMMAND_ADD_MARKING, x, y, 2, WOODCUTTER}}));
    EXPECT_EQ(s.Tick(), 1u); // the next tick carries the command out
    EXPECT_EQ(lpMAP->GetMapPos(x, y)->GetMarking(0), 2);
    // After a site the panel goes back to the road, to lead a street to the site's door.
    EXPECT_EQ(lpGAME_HANDLER->MarkingType, 1);
    EXPECT_EQ(lpMULTIWINDOW->objectId, P::CODE_ROAD);
    s32 doorX, doorY;
    L_HOUSE_DESCRIPTION[WOODCUTTER].GetDoorPosition(x, y, doorX, doorY);
    const std::vector<std::pair<u8, u8>> road = RoadToTheStreets(doorX, doorY, start);
    EXPECT_FALSE(road.empty()) << "no road from the site's door to the town's streets in sight";
    for (const auto &tile : road) {
        const lPoint p = s.PointOnTile(tile.first, tile.second);
        EXPECT_GE(p.x, 0);
        ClickAt(s, p);
    }
    EXPECT_EQ(lpCOMMANDPOOL->Count, road.size());
    for (u32 i = 0; i < lpCOMMANDPOOL->Count; i++)
        EXPECT_TRUE(lpCOMMANDPOOL->Main[i].Kind == L_COMMAND_ADD_MARKING &&
                    lpCOMMANDPOOL->Main[i].Param[2] == 1);
    s.Input({100, 300});
    s.Draw();
    const std::vector<u8> placed = s.pixels;

    std::string fault;
    u16 house = 0xFFFF;
    u32 tick = 0;
    for (; tick < TICK_LIMIT; tick++) {
        EXPECT_EQ(s.Tick(), 1u);
        if (!L_WORLD_CheckIntegrity(&fault)) {
            ADD_FAILURE() << "tick " << tick << ": " << fault;
            return "";
        }
        house = GameScreen::HouseAt(x, y, WOODCUTTER);
        if (house != 0xFFFF && lpHOUSEPOOL->GetPtr(house)->Mode > 1)
            break;
    }
    EXPECT_LT(tick, TICK_LIMIT) << "the woodcutter at " << int(x) << "," << int(y) << " was not finished";

    // The finished house is on the picture; the panel is still on the construction page.
    s.Input({100, 300});
    s.Draw();
    EXPECT_TRUE(s.SavePicture(folder + (highResolution ? "/high.bmp" : "/low.bmp")));
    EXPECT_EQ(lpMULTIWINDOW->page, P::PAGE_CONSTRUCTION);
    const lPoint centre = s.TileCentre(x, y);
    SYS_RECT around;
    around.Assign(centre.x - 40, centre.y - 80, 80, 100);
    EXPECT_GT(GameScreen::Differing(placed, s.pixels, around), 800u) << "the house is not drawn";
    EXPECT_GT(GameScreen::Differing(pageZero, s.pixels, lpMULTIWINDOW->area), 2000u)
        << "the panel shows page 0";
    return L_WORLD_Hash();
}

TEST(SidePanelScreen, AHouseChosenOnThePanelIsBuiltWhereItWasClickedInBothLayouts) {
    const std::string folder = TestTmpDir();
    const std::string low = BuildAWoodcutter(false, folder);
    const std::string high = BuildAWoodcutter(true, folder);
    EXPECT_FALSE(low.empty());
    // The same clicks at the same ticks give the same world whatever the screen.
    EXPECT_EQ(low, high);
}

TEST(SidePanelScreen, LeavingTheGameTakesTheQuitConfirmation) {
    GameScreen s;
    std::string why;
    ASSERT_TRUE(s.Start(0, false, why)) << why;
    s.Input({100, 300});
    Click(s, lpMULTIWINDOW->pageElements[P::PE_BUILD + 3]);
    ASSERT_EQ(lpMULTIWINDOW->page, P::PAGE_MENU);
    auto byId = [](u16 id) -> GUI_ELEMENT * {
        for (SYS_LIST_NODE *n = lpMULTIWINDOW->elements.first; n; n = n->next)
            if (static_cast<GUI_ELEMENT *>(n->data)->commandId == id)
                return static_cast<GUI_ELEMENT *>(n->data);
        return nullptr;
    };
    Click(s, byId(P::ID_QUIT));
    ASSERT_EQ(lpMULTIWINDOW->page, P::PAGE_QUIT);
    Click(s, byId(P::ID_QUIT_NO));
    EXPECT_EQ(lpMULTIWINDOW->page, P::PAGE_MENU);
    EXPECT_EQ(lpDESKTOP->quit, 0u);
    Click(s, byId(P::ID_QUIT));
    Click(s, byId(P::ID_QUIT_YES));
    EXPECT_EQ(lpDESKTOP->quit, 1u);
    EXPECT_EQ(s.Input({100, 300}), 0u) << "the desktop answers that the player leaves";
}

} // namespace
