// The terrain renderer on a small hilly map with tiny texture pages and light table: a
// scroll leaves the same picture as a full redraw, changed tiles are redrawn, unexplored
// corners are dark, streets lie over their tile, and maps smaller than the view are safe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "DisplayFixture.h"
#include "display/X_MAPDISPLAY.h"

namespace {

class MapDisplay : public DisplayWorld {
  protected:
    std::vector<u8> pages = std::vector<u8>(4 * 65536);
    std::vector<u8> light = std::vector<u8>(33 * 256);
    u8 *page[4];
    static constexpr s32 COLUMNS = 10, ROWS = 6;
    SYS_RECT viewRect{0, 0, COLUMNS, ROWS};

    void SetUp() override {
        DisplayWorld::SetUp();
        for (u32 p = 0; p < 4; p++) {
            page[p] = pages.data() + p * 65536;
            for (u32 v = 0; v < 256; v++)
                for (u32 u = 0; u < 256; u++)
                    page[p][v * 256 + u] = static_cast<u8>(u * 3 + v * 7 + p * 50);
        }
        // Row 0, darkness, is one colour; the other rows keep the texel but mark the row.
        for (u32 r = 0; r < 33; r++)
            for (u32 c = 0; c < 256; c++)
                light[r * 256 + c] = r == 0 ? 1 : static_cast<u8>(c ^ (r << 3));
        MakeHills(40, 40);
    }

    // Hills whose slopes never fold a tile over (neighbours differ by less than a tile),
    // varied patterns and texture directions, a few streets.
    void MakeHills(u32 w, u32 h) {
        MakeMap(w, h);
        for (u32 y = 0; y < h; y++)
            for (u32 x = 0; x < w; x++) {
                L_MAPPOS *t = map.GetMapPos(x, y);
                t->Height = static_cast<u8>(36 + 18 * std::sin(x * 0.7) + 14 * std::cos(y * 0.55)); // 4..68
                t->Pattern = static_cast<u8>(((x * 7 + y * 3) % 64) | (((x + y) % 4) << 6));
                if (t->Pattern == 3 * 64 + 54)
                    t->Pattern = 0; // tile 54 of page 3 is the renderer's scratch tile
                t->Texture = static_cast<u8>((x * y) % 4);
                if ((x + 2 * y) % 9 == 0)
                    t->Street = static_cast<u8>(((x % 7) + 1) | ((y % 4) << 4));
            }
        map.RebuildAllLights();
        for (u32 i = 0; i < w * h; i++)
            map.tiles[i].Reconnaissance = 0xFF;
    }

    void Build(X_MAPDISPLAY &display) { ASSERT_EQ(display.Construct(&viewRect, page, light.data()), 1u); }

    // The view's pixels after showing the camera (x, y), optionally from a first camera.
    std::vector<u8> Picture(s32 x, s32 y, s32 fromX = -1, s32 fromY = -1) {
        X_MAPDISPLAY display;
        Build(display);
        TestScreen screen(COLUMNS * 40, ROWS * 40);
        u8 counter = 0;
        if (fromX >= 0) {
            EXPECT_EQ(display.Display(&screen.view, static_cast<u8>(fromX), static_cast<u8>(fromY), counter),
                      1u);
        }
        EXPECT_EQ(display.Display(&screen.view, static_cast<u8>(x), static_cast<u8>(y), counter), 1u);
        return screen.pixels;
    }
};

TEST_F(MapDisplay, AScrollLeavesTheSamePictureAsAFullRedraw) {
    const s32 moves[][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {3, 2}, {-2, -3}, {9, -1}, {-4, 10}, {2, -10}};
    for (const auto &m : moves) {
        const s32 x = 12 + m[0], y = 14 + m[1];
        EXPECT_EQ(Picture(x, y, 12, 14), Picture(x, y)) << "move " << m[0] << "," << m[1];
    }
    // Several scrolls in a row, then back where it started.
    X_MAPDISPLAY display;
    Build(display);
    TestScreen screen(COLUMNS * 40, ROWS * 40);
    u8 counter = 0;
    for (const auto &p : {std::pair<s32, s32>{12, 14}, {13, 14}, {13, 16}, {10, 15}, {12, 14}}) {
        display.Display(&screen.view, static_cast<u8>(p.first), static_cast<u8>(p.second), counter);
        EXPECT_EQ(screen.pixels, Picture(p.first, p.second)) << "at " << p.first << "," << p.second;
    }
}

// The buffer is a ring that a scroll turns instead of copying: a long walk of scrolls of
// every size and direction turns it round many times, and every picture on the way is the
// full redraw's, changed tiles redrawn between the steps included.
TEST_F(MapDisplay, ALongWalkOfScrollsShowsWhatFullRedrawsShowAtEveryStep) {
    X_MAPDISPLAY display;
    Build(display);
    TestScreen screen(COLUMNS * 40, ROWS * 40);
    u8 counter = 0;
    u32 seed = 5;
    s32 x = 12, y = 12;
    display.Display(&screen.view, static_cast<u8>(x), static_cast<u8>(y), counter);
    for (int step = 0; step < 60; step++) {
        seed = seed * 1103515245u + 12345u;
        const s32 dx = static_cast<s32>((seed >> 8) % 9) - 4, dy = static_cast<s32>((seed >> 16) % 11) - 5;
        x = std::min(std::max(x + dx, 0), 40 - COLUMNS - 1);
        y = std::min(std::max(y + dy, 0), 40 - ROWS - 6);
        if (step % 7 == 3) {
            // A tile in the view changes: its pattern, and the simulation marks it.
            L_MAPPOS *t = map.GetMapPos(x + 2, y + 1);
            t->Pattern = static_cast<u8>((t->Pattern + 5) % 64);
            t->Changed = 0xFF;
        }
        display.Display(&screen.view, static_cast<u8>(x), static_cast<u8>(y), counter);
        ASSERT_EQ(screen.pixels, Picture(x, y)) << "step " << step << " at " << x << "," << y;
    }
}

TEST_F(MapDisplay, AJumpOfAWholeViewRedrawsEverythingOneTileLessScrolls) {
    // Tiles a display draws lose their changed bits; another player's bit shows which
    // tiles the second display drew.
    struct Case {
        s32 dx, dy;
        bool whole;
    };
    const Case cases[] = {
        {COLUMNS, 0, true}, {COLUMNS - 1, 0, false}, {0, ROWS + 5, true}, {0, ROWS + 4, false}};
    for (const Case &c : cases) {
        X_MAPDISPLAY display;
        Build(display);
        TestScreen screen(COLUMNS * 40, ROWS * 40);
        u8 counter = 0;
        display.Display(&screen.view, 5, 5, counter);
        for (u32 i = 0; i < map.width * map.height; i++)
            map.tiles[i].Changed = 0x08;
        const s32 x = 5 + c.dx, y = 5 + c.dy;
        display.Display(&screen.view, static_cast<u8>(x), static_cast<u8>(y), counter);
        u32 drawn = 0;
        for (s32 ty = y; ty < y + ROWS + 5; ty++)
            for (s32 tx = x; tx < x + COLUMNS; tx++)
                drawn += map.GetMapPos(tx, ty)->Changed == 0;
        const u32 strip = c.dx ? (ROWS + 5) * c.dx : COLUMNS * c.dy;
        EXPECT_EQ(drawn, c.whole ? u32(COLUMNS * (ROWS + 5)) : strip) << c.dx << "," << c.dy;
    }
}

TEST_F(MapDisplay, OnlyChangesOrAPendingCopyWriteTheView) {
    X_MAPDISPLAY display;
    Build(display);
    TestScreen screen(COLUMNS * 40, ROWS * 40);
    u8 counter = 0;
    ASSERT_EQ(display.Display(&screen.view, 8, 8, counter), 1u);
    EXPECT_EQ(counter, 0);

    // Nothing changed, nothing pending: the view keeps its picture.
    std::fill(screen.pixels.begin(), screen.pixels.end(), 77);
    EXPECT_EQ(display.Display(&screen.view, 8, 8, counter), 0u);
    EXPECT_EQ(screen.Count(77), screen.pixels.size());

    // A pending copy is made and counted down.
    counter = 2;
    EXPECT_EQ(display.Display(&screen.view, 8, 8, counter), 1u);
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(screen.pixels, Picture(8, 8));

    // A tile changed for the local player is drawn anew; another player's change is not.
    map.GetMapPos(10, 9)->Pattern = 200;
    map.GetMapPos(10, 9)->Changed = 0x02;
    counter = 0;
    EXPECT_EQ(display.Display(&screen.view, 8, 8, counter), 0u);
    map.GetMapPos(10, 9)->Changed = 0x01;
    EXPECT_EQ(display.Display(&screen.view, 8, 8, counter), 1u);
    EXPECT_EQ(map.GetMapPos(10, 9)->Changed, 0);
    EXPECT_EQ(screen.pixels, Picture(8, 8));
}

TEST_F(MapDisplay, UnexploredCornersAreDarkAndShadingRunsAcrossToThem) {
    MakeMap(20, 20); // level ground, light 16
    for (u32 r = 0; r < 33; r++)
        for (u32 c = 0; c < 256; c++)
            light[r * 256 + c] = static_cast<u8>(r == 0 ? 1 : 100 + r);
    // Tile (5, 5) has no explored corner; tile (3, 5) has its left corners explored only.
    for (s32 y = 5; y <= 6; y++)
        for (s32 x = 4; x <= 6; x++)
            map.GetMapPos(x, y)->Reconnaissance = 0;
    X_MAPDISPLAY display;
    Build(display);
    TestScreen screen(COLUMNS * 40, ROWS * 40);
    u8 counter = 0;
    display.Display(&screen.view, 1, 1, counter);
    const s32 tileX = (5 - 1) * 40, tileY = (5 - 1) * 40;
    EXPECT_EQ(screen.Count(1, tileX, tileY, tileX + 40, tileY + 40), 1600u);
    // Tile (3, 5): from light 16 at its left corners down to darkness at its right ones.
    const s32 mixedX = (3 - 1) * 40;
    EXPECT_GE(screen.At(mixedX, tileY + 20), 115);
    for (s32 x = mixedX + 4; x < mixedX + 36; x += 4)
        EXPECT_LT(screen.At(x, tileY + 20), screen.At(x - 4, tileY + 20)) << x - mixedX;
    EXPECT_LE(screen.At(mixedX + 39, tileY + 20), 101);
    EXPECT_EQ(screen.Count(116, 0, 0, 2 * 40, 2 * 40), 6400u); // explored ground in full light
}

TEST_F(MapDisplay, AStreetLiesOverItsTileWhereItsImageIsNotEmpty) {
    MakeMap(20, 20);
    // Pattern 5 of page 0 is plain colour 50; street piece 1 (page 3, row 224, column 0)
    // paints its right half in colour 200 and leaves its left half empty.
    for (u32 v = 0; v < 32; v++)
        for (u32 u = 0; u < 32; u++) {
            page[0][v * 256 + 5 * 32 + u] = 50;
            page[3][(224 + v) * 256 + u] = u < 16 ? 0 : 200;
        }
    for (u32 r = 0; r < 33; r++)
        for (u32 c = 0; c < 256; c++)
            light[r * 256 + c] = static_cast<u8>(c);
    L_MAPPOS *t = map.GetMapPos(4, 4);
    t->Pattern = 5;
    t->Street = 1;
    X_MAPDISPLAY display;
    Build(display);
    TestScreen screen(COLUMNS * 40, ROWS * 40);
    u8 counter = 0;
    display.Display(&screen.view, 2, 2, counter);
    const s32 x = 2 * 40, y = 2 * 40;
    EXPECT_EQ(screen.Count(50, x, y, x + 40, y + 40) + screen.Count(200, x, y, x + 40, y + 40), 1600u);
    EXPECT_EQ(screen.Count(50, x, y, x + 18, y + 40), 18u * 40); // the left side shows the ground
    EXPECT_EQ(screen.Count(200, x + 22, y, x + 40, y + 40), 18u * 40);
    // Turned by a quarter (street direction 1): the street covers the lower half.
    t->Street = 0x11;
    t->Changed = 1;
    display.Display(&screen.view, 2, 2, counter);
    EXPECT_EQ(screen.Count(200, x, y + 22, x + 40, y + 40), 18u * 40);
    EXPECT_EQ(screen.Count(50, x, y, x + 40, y + 18), 18u * 40);
}

TEST_F(MapDisplay, AStreetIsTurnedByItsDirectionLessTheTilesTextureDirection) {
    // One texel of street piece 1 at row 2, column 5; the street tile is drawn in the tile's
    // own texture direction, so the piece is turned by (street - texture) quarters.
    for (u32 v = 0; v < 32; v++)
        for (u32 u = 0; u < 32; u++) {
            page[0][v * 256 + 5 * 32 + u] = 50;
            page[3][(224 + v) * 256 + u] = v == 2 && u == 5 ? 200 : 0;
        }
    X_MAPDISPLAY display;
    Build(display);
    const struct {
        u8 street, texture;
        u32 row, col;
    } cases[] = {
        {0, 0, 2, 5},   {1, 1, 2, 5},   {0, 1, 26, 2}, {2, 3, 26, 2}, // turned by 3
        {0, 3, 5, 29},  {2, 1, 5, 29},                                // by 1
        {3, 1, 29, 26}, {1, 3, 29, 26},                               // by 2
    };
    for (const auto &c : cases) {
        L_MAPPOS tile{};
        tile.Pattern = 5;
        tile.Street = static_cast<u8>(1 | c.street << 4);
        tile.Texture = c.texture;
        display.InitStreetPattern(&tile);
        std::vector<std::pair<u32, u32>> found;
        for (u32 row = 0; row < 32; row++)
            for (u32 col = 0; col < 32; col++)
                if (page[3][(192 + row) * 256 + 192 + col] == 200)
                    found.push_back({row, col});
        EXPECT_EQ(found, (std::vector<std::pair<u32, u32>>{{c.row, c.col}}))
            << "street " << int(c.street) << ", texture " << int(c.texture);
    }
}

TEST_F(MapDisplay, MapsSmallerThanTheViewDrawOnlyTheirOwnTiles) {
    // 6 x 5 tiles: columns 0..4 and rows 0..3 are tiles, the last column and row only far
    // corners; the rest of the view stays in the colour of the unexplored.
    MakeMap(6, 5);
    for (u32 r = 0; r < 33; r++)
        for (u32 c = 0; c < 256; c++)
            light[r * 256 + c] = 9;
    X_MAPDISPLAY display;
    Build(display);
    TestScreen screen(COLUMNS * 40, ROWS * 40);
    u8 counter = 0;
    EXPECT_EQ(display.Display(&screen.view, 0, 0, counter), 1u);
    EXPECT_EQ(screen.Count(9), 5u * 4 * 1600);
    EXPECT_EQ(screen.Count(X_MAPDISPLAY::OFF_MAP_COLOUR, 5 * 40, 0), u32(COLUMNS - 5) * 40 * ROWS * 40);
    // A camera beyond the map draws nothing of it.
    display.FullRedraw = 1;
    EXPECT_EQ(display.Display(&screen.view, 30, 30, counter), 1u);
    EXPECT_EQ(screen.Count(X_MAPDISPLAY::OFF_MAP_COLOUR), screen.pixels.size());
}

TEST_F(MapDisplay, ACutOffViewCopiesOnlyItsRowsAndTheScreenAreaIsInclusive) {
    SYS_RECT placed{30, 20, 30 + COLUMNS, 20 + ROWS};
    for (u32 i = 0; i < light.size(); i++)
        light[i] = 9;
    X_MAPDISPLAY display;
    ASSERT_EQ(display.Construct(&placed, page, light.data()), 1u);
    EXPECT_EQ(display.ScreenArea.left, 30);
    EXPECT_EQ(display.ScreenArea.right, 30 + COLUMNS * 40 - 1);
    EXPECT_EQ(display.ScreenArea.bottom, 20 + ROWS * 40 - 1);
    TestScreen screen(500, 300, 77);
    display.SetCutOff(1, 100);
    u8 counter = 0;
    display.Display(&screen.view, 3, 3, counter);
    EXPECT_EQ(screen.Count(77, 30, 20, 30 + COLUMNS * 40, 120), 0u);
    EXPECT_EQ(screen.Count(77, 30, 120, 30 + COLUMNS * 40, 20 + ROWS * 40),
              u32(COLUMNS * 40 * (ROWS * 40 - 100)));
    EXPECT_EQ(screen.Count(77, 0, 0, 30, 300), 30u * 300);
    display.SetCutOff(0, 0);
    EXPECT_EQ(display.CopiedRows, u32(ROWS * 40));
}

TEST_F(MapDisplay, ViewsTooTallForTheEdgeTableAreRefused) {
    SYS_RECT tall{0, 0, 10, 31}, fits{0, 0, 10, 30}, empty{0, 0, 0, 5};
    X_MAPDISPLAY display;
    EXPECT_EQ(display.Construct(&tall, page, light.data()), 0u);
    EXPECT_EQ(display.Construct(&empty, page, light.data()), 0u);
    EXPECT_EQ(display.Construct(&fits, page, light.data()), 1u);
    EXPECT_EQ(display.BufferHeight, 1600u);
}

TEST_F(MapDisplay, BytesOutOfRangeAreTakenAsFarAsTheTablesReach) {
    // Heights above 100, light above 32 and street kinds above 7 draw as 100, 32 and 7.
    auto picture = [&](u8 height, u8 lightLevel, u8 street) {
        MakeMap(20, 20);
        map.GetMapPos(6, 6)->Height = height;
        map.GetMapPos(6, 6)->Light = lightLevel;
        map.GetMapPos(6, 6)->Street = street;
        return Picture(2, 2);
    };
    EXPECT_EQ(picture(255, 255, 15), picture(100, 32, 7));
}

} // namespace
