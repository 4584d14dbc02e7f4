/*
 * Google Test checks for the tile map: how each tile packs its fields, the height, light and
 * centre rules, area clipping and changed-flag bookkeeping, building searches, and saving and
 * loading map files. Most tests build a fresh 96 by 96 map through the MapTest fixture, then
 * change tile fields directly or through the map's methods and read the results back. The
 * bookkeeping tests compare the list-driven clears and spreading against full sweeps, and use
 * CheckIntegrity to catch words written past the lists. The file tests write maps into a temporary
 * folder, corrupt or cut the bytes, and check that a refused load leaves the live map unchanged.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "WorldTestFile.h"
#include "common/TestTmp.h"
#include "framework/QorvanFile.h"
#include "world/C_REGION_POOL.h"
#include "world/L_MAP.h"

namespace {

// Builds a SYS_RECT from its four edges, in the order left, top, right, bottom.
SYS_RECT Rect(s32 l, s32 t, s32 r, s32 b) {
    SYS_RECT x;
    x.left = l;
    x.top = t;
    x.right = r;
    x.bottom = b;
    return x;
}

TEST(MapPosTest, BitFieldsKeepTheirNeighbours) {
    L_MAPPOS t;
    // Init sets the height and resets the other fields the test reads: centre 20, and all-ones
    // element, unit and owner.
    t.Init(7);
    EXPECT_EQ(t.Height, 7);
    EXPECT_EQ(t.YCenter, 20);
    EXPECT_EQ(t.MapElement, 0xFF);
    EXPECT_EQ(+t.Unit, 0xFFFF);
    EXPECT_EQ(t.Owner, 0xFF);
    // The pattern byte holds the set in its top two bits and the pattern in its low six, so set 2
    // with pattern 5 gives 133.
    t.SetPatternSet(2);
    t.SetPattern(5);
    EXPECT_EQ(t.Pattern, 2 * 64 + 5);
    // 133 keeps its set bits 128, and 67 ORed in gives 195, which is set 3 with pattern 3.
    t.SetPattern(64 + 3); // a value above 63 ORs its own set bits in
    EXPECT_EQ(t.Pattern, 3 * 64 + 3);
    t.SetTextureDirection(3);
    t.SetMapElementRandom(2);
    t.SetBuilding(1);
    // Within the texture byte, the direction takes bits 0 to 1, random 2 lands as 0x08, and the
    // building flag is 0x10.
    EXPECT_EQ(t.Texture, 0x10 | 0x08 | 0x03);
    t.SetBuilding(0);
    EXPECT_EQ(t.Texture, 0x0B);
    t.Border = 0xA0;
    // Only the low bits change, so the 0xA0 above them survives.
    t.SetBorderType(3);
    EXPECT_EQ(t.Border, 0xA3);
    // The first value goes in the low nibble and the second in the high nibble: 5 and 2 give 0x25.
    t.SetStreet(5, 2);
    EXPECT_EQ(t.Street, 0x25);
    // Markings hold eight 4-bit slots, with slot 7 in the top nibble and slot 0 in the bottom.
    t.SetMarking(7, 0xB);
    t.SetMarking(0, 2);
    EXPECT_EQ(t.GetMarking(7), 0xB);
    EXPECT_EQ(+t.Markings, 0xB0000002u);
    t.ClearMarking(7);
    EXPECT_EQ(+t.Markings, 2u);
    // Reconnaissance and changed both take one bit per player number, so player 4 is 0x10 and
    // player 3 is 0x08.
    EXPECT_EQ(t.SetReconnaissance(4), 1u);
    t.SetChanged(3);
    EXPECT_EQ(t.Reconnaissance, 0x10);
    EXPECT_EQ(t.Changed, 0x08);
}

class MapTest : public ::testing::Test {
  protected:
    L_MAP map;
    // Every test in this fixture starts from a freshly built 96 by 96 map.
    void SetUp() override { ASSERT_EQ(map.Construct(96, 96, 0), 1u); }
    // Sets a tile together with its west and south neighbours, the two neighbours the light rule
    // reads.
    void Heights(s32 x, s32 y, u8 h, u8 west, u8 south) {
        map.GetMapPos(x, y)->Height = h;
        map.GetMapPos(x - 1, y)->Height = west;
        map.GetMapPos(x, y + 1)->Height = south;
    }
};

TEST_F(MapTest, ValidPositionsStopBeforeTheLastColumnAndRow) {
    // Valid short positions run from 0 to width minus 2, so 94 is the last accepted column and row
    // on this map.
    EXPECT_EQ(map.CheckValidPosition(94, 94), 1u);
    EXPECT_EQ(map.CheckValidPosition(95, 0), 0u);
    EXPECT_EQ(map.CheckValidPosition(0, 95), 0u);
    EXPECT_EQ(map.CheckValidLongPosition(-1, 0), 0u);
    EXPECT_EQ(map.CheckValidLongPosition(94, 94), 1u);
    EXPECT_EQ(map.CheckValidLongPosition(0, 1000), 0u);
    // Each row takes 23 bytes per tile.
    EXPECT_EQ(map.rowStride, 96u * 23);
    EXPECT_TRUE(map.CheckIntegrity());
}

TEST_F(MapTest, RefusesSizesOutsideTheTileCoordinates) {
    L_MAP other;
    // Widths of 1 and 257 are refused, and a refused map keeps no tile array.
    EXPECT_EQ(other.Construct(257, 10, 0), 0u);
    EXPECT_EQ(other.Construct(1, 10, 0), 0u);
    EXPECT_EQ(other.tiles, nullptr);
    EXPECT_EQ(other.Construct(256, 256, 0), 1u);
    // The test expects 512 region slots for a 256 by 256 map.
    EXPECT_EQ(other.regions->Pool.Capacity, 512u);
}

TEST_F(MapTest, AFreshMapIsTheSameOnEveryPeer) {
    // Mines stand only on texture direction 0, so a map built without a file must not
    // depend on what else the process drew from the C library's generator.
    L_MAP other;
    // Moves the C library generator on, so the second map is built from a different generator
    // state than the first.
    rand();
    ASSERT_EQ(other.Construct(96, 96, 0), 1u);
    EXPECT_EQ(memcmp(map.tiles, other.tiles, 96 * 96 * sizeof(L_MAPPOS)), 0);
    // Counts tiles per texture direction; each of the four must exceed 1152, an eighth of the map.
    u32 seen[4] = {};
    for (u32 i = 0; i < 96 * 96; i++)
        seen[map.tiles[i].GetTextureDirection()]++;
    for (u32 count : seen)
        EXPECT_GT(count, 96u * 96 / 8) << "the terrain still looks varied";
}

TEST_F(MapTest, LevelGroundGivesLightSixteenCentreTwentyAndDarkEdges) {
    for (u32 i = 0; i < 96 * 96; i++)
        map.tiles[i].Height = 30;
    map.UpdateAll();
    map.RebuildAllLights();
    for (s32 y = 0; y < 96; y++)
        for (s32 x = 0; x < 96; x++) {
            bool edge = x == 0 || y == 0 || x == 95 || y == 95;
            // The outer ring keeps light 0, and inner tiles on level ground get the mid value 16.
            ASSERT_EQ(map.GetMapPos(x, y)->Light, edge ? 0 : 16) << x << "," << y;
            ASSERT_EQ(map.GetMapPos(x, y)->YCenter, 20) << x << "," << y;
        }
}

TEST_F(MapTest, LightFollowsTheSlopeTowardsWestAndSouth) {
    struct {
        u8 h, west, south, light;
    } cases[] = {
        {30, 0, 0, 32}, // d = 30, clamped to 20
        {0, 30, 30, 0}, // d = -30, clamped to -20
        {10, 5, 5, 20}, // d = 5: 500 / 125 = 4
        {0, 3, 4, 14},  // d = -7 / 2 = -3 (towards zero): -300 / 125 = -2
        {20, 20, 20, 16},
    };
    for (auto &c : cases) {
        // The slope d is (2h minus west minus south) / 2, clamped to ±20, and light is 16 +
        // d·100/125, so light stays between 0 and 32.
        Heights(10, 10, c.h, c.west, c.south);
        map.RebuildLight(10, 10);
        EXPECT_EQ(map.GetMapPos(10, 10)->Light, c.light)
            << int(c.h) << " " << int(c.west) << " " << int(c.south);
    }
    map.GetMapPos(0, 5)->Light = 9; // the outer columns are never computed
    map.RebuildLight(0, 5);
    EXPECT_EQ(map.GetMapPos(0, 5)->Light, 9);
}

TEST_F(MapTest, CentreHeightFromTheEastSouthAndSouthEastNeighbours) {
    struct {
        u8 h, e, s, se, centre;
    } cases[] = {
        {10, 10, 10, 10, 20},
        {10, 4, 6, 0, 25},     // a = 22, b = 22, s = 22, + 6 / 2
        {3, 8, 0, 0, 20},      // a = 21, b = 24, s = 22, + (-5 / 2 = -2)
        {100, 100, 0, 0, 198}, // a + b = 140 taken as a signed byte, -116 / 2 = -58
    };
    for (auto &c : cases) {
        map.GetMapPos(20, 20)->Height = c.h;
        map.GetMapPos(21, 20)->Height = c.e;
        map.GetMapPos(20, 21)->Height = c.s;
        map.GetMapPos(21, 21)->Height = c.se;
        map.RebuildYCenter(20, 20);
        EXPECT_EQ(map.GetMapPos(20, 20)->YCenter, c.centre) << int(c.h) << " " << int(c.e);
    }
    // The expected value is read from the heights that the last case left around the tile.
    EXPECT_EQ(map.GetMaxSlope(20, 20), 100);
}

TEST_F(MapTest, CheckAreaClipsToTheValidArea) {
    SYS_RECT r = Rect(-5, -5, 200, 200);
    // Reaching outside the map is clipped rather than refused: the edges come back as 0 and 95.
    EXPECT_EQ(map.CheckArea(r), 1u);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 95);
    EXPECT_EQ(r.bottom, 95);
    r = Rect(100, 0, 120, 10);
    // A rect that lies wholly off the map, or one whose right edge is left of its left edge, is
    // refused.
    EXPECT_EQ(map.CheckArea(r), 0u);
    r = Rect(5, 5, 0, 10);
    EXPECT_EQ(map.CheckArea(r), 0u);
    r = Rect(5, 5, 10, 10);
    EXPECT_EQ(map.CheckArea(r), 1u);
    EXPECT_EQ(r.right, 10);
}

TEST_F(MapTest, AreaOperationsOffTheMapTouchNothing) {
    std::vector<u8> before(reinterpret_cast<u8 *>(map.tiles),
                           reinterpret_cast<u8 *>(map.tiles) + 96 * 96 * 23);
    // Each call gets an area that clipping refuses, so no tile byte may change.
    map.UpdateArea(Rect(100, 0, 120, 10), 0xFF);
    map.AdjustHeight(Rect(300, 300, 400, 400));
    map.SetChangedArea(Rect(120, 120, 100, 100), 0xFF);
    EXPECT_EQ(memcmp(before.data(), map.tiles, before.size()), 0);
}

TEST_F(MapTest, AdjustHeightLevelsTowardsTheMean) {
    map.GetMapPos(10, 10)->Height = 10;
    map.GetMapPos(11, 10)->Height = 30;
    // The rect covers only x 10 to 11 on row 10, since right and bottom are exclusive. The mean is
    // 20, and each height moves halfway towards it: 10 becomes 15 and 30 becomes 25.
    map.AdjustHeight(Rect(10, 10, 12, 11));
    EXPECT_EQ(map.GetMapPos(10, 10)->Height, 15);
    EXPECT_EQ(map.GetMapPos(11, 10)->Height, 25);
    // The tiles one step outside the adjusted area are marked changed for every player.
    EXPECT_EQ(map.GetMapPos(9, 9)->Changed, 0xFF); // the grown area was updated
}

TEST_F(MapTest, ChangedFlagsForOnePlayerAndTheirSpreading) {
    // Player 3 marks bit 0x08 on x 2 to 3 of row 2 only, because the right and bottom edges are
    // exclusive.
    map.SetChangedArea(Rect(2, 2, 4, 3), 3);
    EXPECT_EQ(map.GetMapPos(2, 2)->Changed, 0x08);
    EXPECT_EQ(map.GetMapPos(3, 2)->Changed, 0x08);
    EXPECT_EQ(map.GetMapPos(4, 2)->Changed, 0);
    EXPECT_EQ(map.GetMapPos(2, 3)->Changed, 0);
    map.ClearChangedWords();
    map.AddChanged(map.GetMapPos(10, 10), 0x21);
    // Spreading copies the bits to the west, north-west and north neighbours only, one step away.
    map.AddDisplayFlags();
    EXPECT_EQ(map.GetMapPos(9, 10)->Changed, 0x21);
    EXPECT_EQ(map.GetMapPos(9, 9)->Changed, 0x21);
    EXPECT_EQ(map.GetMapPos(10, 9)->Changed, 0x21);
    EXPECT_EQ(map.GetMapPos(8, 10)->Changed, 0); // one step only
    EXPECT_EQ(map.GetMapPos(11, 10)->Changed, 0);
    EXPECT_EQ(map.GetMapPos(10, 11)->Changed, 0);
}

// The tick's clear and spreading visit only the tiles marked since the last clear; the
// changed bytes must come out as the sweeps over every tile give them: marks on the edges
// (row 0 and column 0 spread nothing, nor does the last tile), next to each other (a tile
// spread into spreads only its own bits) and more marks than the map has tiles.
TEST(MapBookkeeping, TheTicksChangedBitsAreWhatSweepsOverEveryTileGive) {
    // An odd width and height keep the rows from lining up with any power of two.
    const u32 W = 11, H = 8;
    struct Case {
        const char *what;
        std::vector<std::pair<u32, u8>> marks; // tile index, bits
        u32 areas;                             // SetChangedArea over the whole map this many times
    } cases[] = {
        {"nothing", {}, 0},
        {"one inner tile", {{3 * W + 4, 0x21}}, 0},
        {"neighbours in a column and a row", {{4 * W + 5, 0x04}, {3 * W + 5, 0x02}, {3 * W + 4, 0x01}}, 0},
        {"the first row and column", {{0, 0x01}, {5, 0x02}, {W, 0x04}, {W + 1, 0x08}, {2 * W, 0x10}}, 0},
        {"the last row and tiles", {{W * H - 1, 0x01}, {W * H - 2, 0x02}, {(H - 1) * W, 0x04}}, 0},
        {"the last column", {{2 * W - 1, 0x40}, {3 * W - 1, 0x80}}, 0},
        {"a tile marked twice", {{2 * W + 2, 0x01}, {2 * W + 2, 0x10}}, 0},
        {"every tile marked, one drawn and marked again: more marks than tiles", {{3 * W + 4, 0x21}}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<u8> got[2];
        for (int full = 0; full < 2; full++) {
            L_MAP::FullSweeps = full == 1;
            L_MAP map;
            ASSERT_EQ(map.Construct(W, H, 0), 1u);
            // Two ticks: the first after construction sweeps, the second uses the lists.
            for (int tick = 0; tick < 2; tick++) {
                map.ClearChangedWords();
                for (u32 k = 0; k < c.areas; k++)
                    map.SetChangedArea(Rect(0, 0, W, H), static_cast<u8>(k));
                if (c.areas) {
                    // A tile that is already on the changed list is zeroed and marked again, so it
                    // appears on the list twice.
                    map.tiles[W + 5].Changed = 0; // the display drew it
                    map.AddChanged(&map.tiles[W + 5], 0x80);
                }
                for (const auto &m : c.marks)
                    map.AddChanged(&map.tiles[m.first], m.second);
                map.AddDisplayFlags();
                EXPECT_TRUE(map.CheckIntegrity());
            }
            for (u32 i = 0; i < W * H; i++)
                got[full].push_back(map.tiles[i].Changed);
            // After any marks, one clear must zero every changed byte in both modes.
            map.ClearChangedWords();
            for (u32 i = 0; i < W * H; i++)
                EXPECT_EQ(map.tiles[i].Changed, 0) << i;
        }
        L_MAP::FullSweeps = false;
        EXPECT_EQ(got[0], got[1]);
    }
}

TEST(MapBookkeeping, ScratchWordsAreClearedWhereverTheyWereWritten) {
    L_MAP map;
    ASSERT_EQ(map.Construct(30, 20, 0), 1u);
    map.ClearTempCalcWords();
    map.ClearChangedWords();
    // Writes every seventh tile with a nonzero word, through the map's setter so that the clear
    // can find it.
    for (u32 i = 0; i < 30 * 20; i += 7)
        map.SetTempCalc(&map.tiles[i], static_cast<u16>(i + 1));
    map.SetTempCalc(&map.tiles[7], 0); // a trace-back takes words back to 0
    map.SetTempCalc(&map.tiles[7], 5);
    EXPECT_TRUE(map.CheckIntegrity());
    map.ClearTempCalcWords();
    for (u32 i = 0; i < 30 * 20; i++)
        ASSERT_EQ(+map.tiles[i].TempCalc, 0) << i;

    // A word written past the map's bookkeeping would survive the next clear: the check
    // finds it.
    map.tiles[33].TempCalc = 9;
    EXPECT_FALSE(map.CheckIntegrity());
    map.tiles[33].TempCalc = 0;
    // A changed byte set without AddChanged is caught in the same way.
    map.tiles[34].Changed = 1;
    EXPECT_FALSE(map.CheckIntegrity());
}

TEST_F(MapTest, SetTextureAndHeightUpdateTheThreeByThreeArea) {
    // The pattern becomes set 2 with pattern 9. The 3 by 3 block around the tile is marked changed
    // for every player, and nothing beyond it is.
    map.SetTexture(5, 5, 2, 9);
    EXPECT_EQ(map.GetMapPos(5, 5)->Pattern, 2 * 64 + 9);
    EXPECT_EQ(map.GetMapPos(4, 4)->Changed, 0xFF);
    EXPECT_EQ(map.GetMapPos(6, 6)->Changed, 0xFF);
    EXPECT_EQ(map.GetMapPos(7, 7)->Changed, 0);
    map.SetNewHeight(5, 5, 40);
    EXPECT_EQ(map.GetMapPos(5, 5)->Height, 40);
    // Height 40 against neighbours of 0 clamps the slope to +20, giving light 32. The east tile
    // sees a west neighbour 40 higher, which clamps to -20 and gives light 0.
    EXPECT_EQ(map.GetMapPos(5, 5)->Light, 32);
    EXPECT_EQ(map.GetMapPos(6, 5)->Light, 0); // its west neighbour is 40 higher
}

TEST_F(MapTest, SearchForNextBuildingWalksOverBuildingTiles) {
    EXPECT_EQ(map.SearchForNextBuilding(30, 30), 0xFFFF);
    // A house at (40, 30) whose body reaches (37..40, 30) and (37, 31).
    for (s32 x = 37; x <= 40; x++)
        map.GetMapPos(x, 30)->SetBuilding(1);
    map.GetMapPos(37, 31)->SetBuilding(1);
    map.GetMapPos(40, 30)->House = 12;
    // The walk enters the building body at (37, 31) and follows building tiles to (40, 30), which
    // holds house 12.
    EXPECT_EQ(map.SearchForNextBuilding(36, 31), 12); // enters at (37, 31)
    // A start with no adjacent building tile finds nothing and returns 0xFFFF.
    EXPECT_EQ(map.SearchForNextBuilding(35, 31), 0xFFFF);
    // The start tile is not tested itself, but a neighbour leads back to it.
    EXPECT_EQ(map.SearchForNextBuilding(40, 30), 12);
    // Without (39, 30), no building tile is left next to the start, so the walk cannot get back to
    // (40, 30).
    map.GetMapPos(39, 30)->SetBuilding(0);
    EXPECT_EQ(map.SearchForNextBuilding(40, 30), 0xFFFF);
}

TEST_F(MapTest, DirectionToAnAdjacentBuildingTile) {
    map.GetMapPos(11, 10)->SetBuilding(1);
    // The first pair is where the walker comes from. The result depends on that side as well as on
    // which neighbours are building tiles, with 0, 2, 4 and 6 for north, east, south and west in
    // these cases.
    EXPECT_EQ(map.GetDirectionToHouse(15, 10, 10, 10), 2);
    EXPECT_EQ(map.GetDirectionToHouse(5, 10, 10, 10), 0); // west has no building: falls through
    map.GetMapPos(10, 11)->SetBuilding(1);
    EXPECT_EQ(map.GetDirectionToHouse(5, 10, 10, 10), 4);
    map.GetMapPos(10, 9)->SetBuilding(1);
    EXPECT_EQ(map.GetDirectionToHouse(10, 5, 10, 10), 0);
    map.GetMapPos(9, 10)->SetBuilding(1);
    EXPECT_EQ(map.GetDirectionToHouse(5, 10, 10, 10), 6);
}

// A small map with something in every field and two regions.
void FillFixture(L_MAP &m) {
    ASSERT_EQ(m.Construct(20, 12, 0), 1u);
    for (u32 i = 0; i < 20 * 12; i++) {
        L_MAPPOS &t = m.tiles[i];
        // Each field varies with the tile index, and every fifth tile keeps the empty element
        // 0xFF.
        t.Pattern = static_cast<u8>(i * 7);
        t.Height = static_cast<u8>(i % 101);
        t.Texture = static_cast<u8>(i & 0x1F);
        t.MapElement = i % 5 ? static_cast<u8>(i % 254) : 0xFF;
        t.Unit = static_cast<u16>(i * 3);
        t.House = static_cast<u16>(0xFFFF - i);
        t.Markings = 0x12345678u + i;
        t.Street = static_cast<u8>(i);
    }
    // Centres and lights are recomputed from the heights written above, so the fixture is
    // consistent before it is saved.
    m.UpdateAll();
    m.RebuildAllLights();
    m.regions->AddRegion(Rect(1, 2, 5, 6), C_REGION_COAL);
    m.regions->AddRegion(Rect(10, 3, 18, 10), C_REGION_STONE);
    // A nonzero value, so that the round trip can show it is kept.
    m.regions->RecheckIndex = 1;
}

class MapFileTest : public ::testing::Test {
  protected:
    // Each test gets its own temporary folder for the files it writes.
    std::string dir = TestTmpDir();
    std::string Write(L_MAP &m, const std::string &name) {
        std::string path = dir + "/" + name;
        void *f = WorldTestOpen(path, QORFILE_WRITE);
        EXPECT_NE(f, nullptr);
        EXPECT_EQ(m.WriteToFile(f), 1u);
        QorvanFile::FileClose(f);
        return path;
    }
    u32 Load(L_MAP &m, const std::string &path) {
        // Returns 0 when the file cannot be opened, the same result as a refused load.
        void *f = WorldTestOpen(path, QORFILE_READ);
        if (!f)
            return 0;
        u32 r = m.Load(f);
        QorvanFile::FileClose(f);
        return r;
    }
};

TEST_F(MapFileTest, AMapNamedByAMissionStaysInTheContentFolder) {
    L_MAP m;
    FillFixture(m);
    // Creates the nested content folder with the shell before writing into it.
    ASSERT_EQ(system(("mkdir -p '" + dir + "/data/sub'").c_str()), 0);
    Write(m, "data/sub/a.map");
    Write(m, "outside.map");
    // The content path is shared by the whole process, so it is saved here and restored at the
    // end.
    const std::string saved = QorvanFile::ContentPath;
    QorvanFile::SetContentPath((dir + "/data/").c_str());
    L_MAP found("sub/a.map");
    EXPECT_EQ(found.width, 20u);
    for (const std::string &name :
         {std::string("../outside.map"), std::string("sub/../../outside.map"), dir + "/outside.map"}) {
        L_MAP refused(name.c_str());
        EXPECT_EQ(refused.width, 0u) << name;
        EXPECT_EQ(refused.tiles, nullptr) << name;
    }
    QorvanFile::SetContentPath(saved.c_str());
}

TEST_F(MapFileTest, RoundTripIsByteIdentical) {
    L_MAP m;
    FillFixture(m);
    std::string first = Write(m, "a.map");
    std::vector<u8> bytes = WorldTestReadBytes(first);
    // The layout is an 8-byte header with width at byte 0 and height at byte 4, then 23 bytes per
    // tile, then a region section of 2 + 20 + 32·17 bytes.
    ASSERT_EQ(bytes.size(), 8u + 20 * 12 * 23 + 2 + 20 + 32 * 17);
    EXPECT_EQ(bytes[0], 20);
    EXPECT_EQ(bytes[4], 12);
    L_MAP loaded;
    ASSERT_EQ(Load(loaded, first), 1u);
    EXPECT_EQ(loaded.width, 20u);
    EXPECT_EQ(loaded.height, 12u);
    EXPECT_EQ(memcmp(loaded.tiles, m.tiles, 20 * 12 * 23), 0);
    EXPECT_EQ(loaded.regions->RecheckIndex, 1);
    EXPECT_EQ(loaded.regions->Pool.Used, 2u);
    EXPECT_TRUE(loaded.CheckIntegrity());
    // Writing the loaded map again must reproduce the first file exactly.
    EXPECT_EQ(WorldTestReadBytes(Write(loaded, "b.map")), bytes);
}

TEST_F(MapFileTest, ALoadedMapsScratchWordsAndChangedBitsGoWithTheFirstClears) {
    L_MAP m;
    FillFixture(m);
    for (u32 i = 0; i < 20 * 12; i++) {
        // Gives every tile a nonzero scratch word and changed byte, both of which are stored in
        // the file.
        m.tiles[i].TempCalc = static_cast<u16>(i + 1);
        m.tiles[i].Changed = static_cast<u8>(i | 1);
    }
    const std::string path = Write(m, "words.map");
    L_MAP loaded;
    ASSERT_EQ(loaded.Construct(20, 12, 0), 1u);
    loaded.ClearTempCalcWords(); // the lists are in use before the load
    loaded.ClearChangedWords();
    // The loaded words must join the bookkeeping lists, or the clears below would leave them
    // standing.
    ASSERT_EQ(Load(loaded, path), 1u);
    EXPECT_TRUE(loaded.CheckIntegrity());
    loaded.ClearTempCalcWords();
    loaded.ClearChangedWords();
    for (u32 i = 0; i < 20 * 12; i++) {
        ASSERT_EQ(+loaded.tiles[i].TempCalc, 0) << i;
        ASSERT_EQ(loaded.tiles[i].Changed, 0) << i;
    }
}

TEST_F(MapFileTest, BrokenFilesAreRefusedAndLeaveTheMapAsItWas) {
    L_MAP m;
    FillFixture(m);
    const std::vector<u8> good = WorldTestReadBytes(Write(m, "good.map"));
    // Offset where the region section begins; the cases below patch bytes relative to it.
    const size_t tilesEnd = 8 + 20 * 12 * 23;
    struct Case {
        const char *what;
        size_t offset;
        u8 value;
        size_t cut;
    } cases[] = {
        {"width 0", 0, 0, 0},
        {"width above 256", 1, 1, 0}, // 20 + 256
        {"height 1", 4, 1, 0},
        {"an element no definition holds", 8 + 5, 254, 0},
        {"region element size", tilesEnd + 2 + 16, 18, 0},
        {"region kind", tilesEnd + 2 + 20 + 16, 9, 0},
        {"region used count", tilesEnd + 2 + 4, 5, 0},
        {"tiles cut short", 0, 0, tilesEnd - 3},
        {"regions cut short", 0, 0, good.size() - 1},
        {"no region section", 0, 0, tilesEnd},
    };
    L_MAP live;
    // The live map has a different size and one gold region; every refused load must leave it
    // exactly as it is.
    ASSERT_EQ(live.Construct(30, 30, 9), 1u);
    live.regions->AddRegion(Rect(2, 2, 4, 4), C_REGION_GOLD);
    std::vector<u8> before(reinterpret_cast<u8 *>(live.tiles),
                           reinterpret_cast<u8 *>(live.tiles) + 30 * 30 * 23);
    for (const Case &c : cases) {
        std::vector<u8> bad = good;
        // A nonzero cut truncates the file there, and otherwise the single byte at the offset is
        // replaced.
        if (c.cut)
            bad.resize(c.cut);
        else
            bad[c.offset] = c.value;
        std::string path = dir + "/bad.map";
        WorldTestWriteBytes(path, bad);
        // A refused load returns 0 and keeps the width, height, tile bytes and region count
        // unchanged.
        EXPECT_EQ(Load(live, path), 0u) << c.what;
        ASSERT_EQ(live.width, 30u) << c.what;
        EXPECT_EQ(live.height, 30u) << c.what;
        EXPECT_EQ(memcmp(before.data(), live.tiles, before.size()), 0) << c.what;
        EXPECT_EQ(live.regions->Pool.Used, 1u) << c.what;
        EXPECT_TRUE(live.CheckIntegrity()) << c.what;
    }
}

TEST_F(MapFileTest, ConstructorFromANameLeavesTheMapEmptyWithoutAFile) {
    L_MAP m;
    FillFixture(m);
    Write(m, "named.map"); // written before the content folder is set: Write takes a full path
    const std::string saved = QorvanFile::ContentPath;
    QorvanFile::SetContentPath((dir + "/").c_str());
    // A name with no file behind it leaves the map without tiles.
    L_MAP missing("none.map");
    EXPECT_EQ(missing.tiles, nullptr);
    L_MAP named("named.map");
    // Restored before the ASSERT below, which returns early on failure and would otherwise leave
    // the content path changed for later tests.
    QorvanFile::SetContentPath(saved.c_str());
    ASSERT_NE(named.tiles, nullptr);
    EXPECT_EQ(memcmp(named.tiles, m.tiles, 20 * 12 * 23), 0);
}

} // namespace
