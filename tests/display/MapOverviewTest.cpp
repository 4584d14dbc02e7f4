// The overview map: its colours and their order of precedence, the view cursor's limits on
// large and small maps, the panel's placement and the mouse positions it accepts, and the
// one-row-per-frame refresh.
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "display/X_DISPLAY.h"
#include "display/X_MAPOVERVIEW.h"
#include "display/X_SOUND_POOL.h"
#include "world/X_PATTERN_DESCRIPTION_STRUCT.h"

namespace {

class MapOverview : public DisplayWorld {
  protected:
    X_DISPLAY display;
    X_DISPLAY *savedDisplay = nullptr;
    X_MAPOVERVIEW overview;

    void SetUp() override {
        DisplayWorld::SetUp();
        ASSERT_EQ(display.Construct(2), 1u); // no files: the tables are filled below
        for (u32 r = 0; r < 33; r++)
            for (u32 c = 0; c < 256; c++)
                display.LightTable[r * 256 + c] = static_cast<u8>(r * 3 + c);
        savedDisplay = lpDISPLAY;
        lpDISPLAY = &display;
        MakeMap(96, 96);
        overview.SetNewMap();
    }
    void TearDown() override {
        lpDISPLAY = savedDisplay;
        memset(X_PATTERN_DESCRIPTION, 0, sizeof X_PATTERN_DESCRIPTION);
        DisplayWorld::TearDown();
    }
};

TEST_F(MapOverview, ColoursFollowExplorationUnitsBordersAndShadedTerrain) {
    X_PATTERN_DESCRIPTION[70].MapColor = 100;
    struct Case {
        u8 explored, owner, light;
        bool unit;
        u8 want;
    };
    const Case cases[] = {
        {0x00, 5, 16, true, 3},                // not explored by the local player
        {0x02, 0xFF, 16, false, 3},            // explored by another player only
        {0x01, 5, 16, true, 229 + 2},          // a unit's colour wins over the border
        {0x01, 5, 16, false, 229 + 5},         // inside player 5's border
        {0x01, 0xFF, 16, false, 16 * 3 + 100}, // level ground: light row 16
        {0x01, 0xFF, 20, false, 18 * 3 + 100},
        {0x01, 0xFF, 5, false, 11 * 3 + 100}, // (5 - 16) / 2 truncates toward zero
        {0x01, 0xFF, 0, false, 8 * 3 + 100},
        {0x01, 0xFF, 200, false, 24 * 3 + 100}, // light beyond 32 counts as 32
    };
    for (const Case &c : cases) {
        MakeMap(96, 96);
        units.Pool.Destruct();
        ASSERT_EQ(units.Pool.Construct(64, sizeof(L_UNIT), TestUnitInUse, TestUnitClear), 1u);
        L_MAPPOS *t = map.GetMapPos(7, 9);
        t->Reconnaissance = c.explored;
        t->Owner = c.owner;
        t->Light = c.light;
        t->Pattern = 70;
        if (c.unit)
            AddUnit(3, 2, 7, 9);
        EXPECT_EQ(overview.TileColour(7, 9), c.want) << int(c.explored) << " " << int(c.light);
    }
    // The local player is the game object's.
    game.LocalPlayer = 1;
    map.GetMapPos(7, 9)->Reconnaissance = 0x02;
    EXPECT_NE(overview.TileColour(7, 9), 3);
}

TEST_F(MapOverview, TheCursorStaysOnTheMapAndNeverShowsItsLastColumnOrRow) {
    overview.SetCursorSize(20, 19);
    struct Case {
        s32 x, y, wantX, wantY;
    };
    const Case cases[] = {{10, 10, 10, 10}, {-5, -1, 0, 0}, {76, 77, 75, 76}, {200, 200, 75, 76}};
    for (const Case &c : cases) {
        overview.SetCursorPosition(c.x, c.y);
        EXPECT_EQ(overview.CursorX, c.wantX) << c.x;
        EXPECT_EQ(overview.CursorY, c.wantY) << c.y;
    }
    overview.SetCursorPosition(74, 10);
    overview.MoveCursor(5, -20);
    EXPECT_EQ(overview.CursorX, 75);
    EXPECT_EQ(overview.CursorY, 0);
    // A click centres the cursor on the clicked tile.
    overview.SetCursorFromScreenPos(overview.Panel.left + 40, overview.Panel.top + 30);
    EXPECT_EQ(overview.CursorX, 30);
    EXPECT_EQ(overview.CursorY, 30 - 9);
    EXPECT_EQ(+overview.CursorFrame.left, overview.Panel.left + 30);
    EXPECT_EQ(+overview.CursorFrame.right, overview.Panel.left + 50);

    // A map smaller than the view keeps the camera at its first tile.
    MakeMap(12, 8);
    overview.SetNewMap();
    overview.SetCursorSize(20, 19);
    overview.SetCursorPosition(5, 5);
    EXPECT_EQ(overview.CursorX, 0);
    EXPECT_EQ(overview.CursorY, 0);
}

TEST_F(MapOverview, ThePanelIsCentredAndTakesOnlyPositionsOnTheMap) {
    EXPECT_EQ(+overview.Panel.left, 52);
    EXPECT_EQ(+overview.Panel.top, 53);
    u8 mx = 0, my = 0;
    EXPECT_EQ(overview.GetMapPositionFromMouse(52 + 95, 53 + 3, mx, my), 1u);
    EXPECT_EQ(mx, 95);
    EXPECT_EQ(my, 3);
    // The panel's right edge counts as inside but lies one past the last column.
    EXPECT_EQ(overview.GetMapPositionFromMouse(52 + 96, 60, mx, my), 0u);
    EXPECT_EQ(overview.GetMapPositionFromMouse(51, 60, mx, my), 0u);
    EXPECT_EQ(overview.GetMapPositionFromMouse(60, 53 + 96, mx, my), 0u);

    // A map wider than the area starts at its left edge instead of off the panel.
    MakeMap(200, 50);
    overview.SetNewMap();
    EXPECT_EQ(+overview.Panel.left, 12);
    EXPECT_EQ(+overview.Panel.top, 13 + 63);
    EXPECT_EQ(overview.Picture->width, 200);
}

TEST_F(MapOverview, UpdateRefreshesOneRowPerFrameAndTheCursorMovesTheListener) {
    X_PATTERN_DESCRIPTION[0].MapColor = 10;
    overview.DrawAllLines();
    const u8 before = overview.Picture->pixels[5 * 96 + 40];
    map.GetMapPos(40, 5)->Owner = 3;
    map.GetMapPos(40, 0)->Owner = 3;
    TestScreen screen(300, 300);
    overview.Update(&screen.view); // row 0
    EXPECT_EQ(overview.Picture->pixels[0 * 96 + 40], 229 + 3);
    EXPECT_EQ(overview.Picture->pixels[5 * 96 + 40], before);
    EXPECT_EQ(screen.At(52 + 40, 53 + 0), 229 + 3);
    EXPECT_EQ(screen.At(overview.CursorFrame.left, overview.CursorFrame.top), X_MAPOVERVIEW::CURSOR_COLOUR);
    for (u32 i = 1; i < 96; i++)
        overview.Update(&screen.view);
    EXPECT_EQ(overview.NextRow, 0);
    EXPECT_EQ(overview.Picture->pixels[5 * 96 + 40], 229 + 3);

    X_SOUND_POOL sound;
    X_SOUND_POOL *saved = lpSOUND_POOL;
    lpSOUND_POOL = &sound;
    overview.SetCursorSize(20, 19);
    overview.SetCursorPosition(30, 40);
    EXPECT_EQ(sound.ListenerX, 40);
    EXPECT_EQ(sound.ListenerY, 49);
    lpSOUND_POOL = saved;
}

} // namespace
