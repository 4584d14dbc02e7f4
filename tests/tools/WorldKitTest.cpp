// The data kit's world files, loaded back with the world's own readers: the map-element
// and terrain-pattern definitions, and the first mission's map with its regions, which
// must need no recompute after loading.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "common/TestFiles.h"
#include "common/TestTmp.h"
#include "framework/QorvanApp.h"
#include "framework/QorvanFile.h"
#include "tools/mkdata/MkDefines.h"
#include "tools/mkdata/MkMaps.h"
#include "world/C_REGION_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MAPMODIFY.h"
#include "world/X_MAPELEMENT_STRUCT.h"
#include "world/X_PATTERN.h"

namespace {

class WorldKitTest : public ::testing::Test {
  protected:
    std::string dir = TestTmpDir();
    void SetUp() override {
        ASSERT_TRUE(MkDefines_Write(dir.c_str()));
        ASSERT_TRUE(MkMaps_Write(dir.c_str()));
        // The game reads the tables from the files alone.
        X_MAPELEMENT_RESET();
        memset(X_PATTERN_DESCRIPTION, 0, sizeof(X_PATTERN_DESCRIPTION));
    }
    void TearDown() override {
        X_MAPELEMENT_RESET();
        memset(X_PATTERN_DESCRIPTION, 0, sizeof(X_PATTERN_DESCRIPTION));
    }
    void *Open(const char *name) { return QorvanFile::FileOpen((dir + "/" + name).c_str(), QORFILE_READ); }
    // The definitions the map needs, then the first mission's map; false when it is refused.
    bool LoadFirstMap(L_MAP &map) {
        void *f = Open("data/defines/mapelem.dat");
        X_MAPELEMENT_LOAD(f);
        QorvanFile::FileClose(f);
        f = Open("data/defines/pattern.dat");
        X_PATTERN pattern;
        pattern.Load(f);
        QorvanFile::FileClose(f);
        f = Open(MK_MAP_FIRST_MISSION);
        if (!f)
            return false;
        const u32 ok = map.Load(f);
        QorvanFile::FileClose(f);
        return ok == 1;
    }
};

TEST_F(WorldKitTest, DefinitionFilesLoadAndHoldTheRolesTheWorldRelies) {
    void *f = Open("data/defines/mapelem.dat");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(X_MAPELEMENT_LOAD(f), 1u);
    QorvanFile::FileClose(f);
    f = Open("data/defines/pattern.dat");
    ASSERT_NE(f, nullptr);
    X_PATTERN pattern;
    EXPECT_EQ(pattern.Load(f), 1536u);
    QorvanFile::FileClose(f);

    // Every tree chain the world plants from grows up to a tree ready to fell, whose
    // successor is the falling tree that leaves a stump.
    for (u8 start : {88, 92, 97, 102, 107, 112, 116, 121, 149, 153, 157, 162, 167}) {
        u8 e = start;
        while (X_MAPELEMENTS[e].Grows) {
            EXPECT_NE(+X_MAPELEMENTS[e].IsTree, 0u) << int(e);
            e++;
        }
        EXPECT_NE(+X_MAPELEMENTS[e].ReadyToFell, 0u) << int(start);
        const X_MAPELEMENT_STRUCT &falling = X_MAPELEMENTS[e + 1];
        EXPECT_NE(+falling.IsTree, 0u) << int(start);
        EXPECT_EQ(+falling.ReadyToFell, 0u) << int(start);
        ASSERT_LT(falling.AfterFelling, X_MAPELEMENT_COUNT) << int(start);
        EXPECT_NE(+X_MAPELEMENTS[falling.AfterFelling].Animation.Frame[0], 0xFFFF);
    }
    // Vines 54 -> 57 and crops 58 -> 59 grow and stop at their ripe stage.
    EXPECT_TRUE(X_MAPELEMENTS[54].Grows != 0 && X_MAPELEMENTS[56].Grows != 0 && X_MAPELEMENTS[57].Grows == 0);
    EXPECT_TRUE(X_MAPELEMENTS[58].Grows != 0 && X_MAPELEMENTS[59].Grows == 0);
    for (u8 e = 68; e <= 73; e++)
        EXPECT_NE(+X_MAPELEMENTS[e].Animation.Frame[0], 0xFFFF) << "rubble " << int(e);
    EXPECT_NE(+X_MAPELEMENTS[61].OpenGround, 0u);

    // Patterns: plain meadow takes trees; water is walked by nothing but fish; ore faces
    // are not walkable, coal is ground to build on; the mine ground below the faces is
    // walked but takes no house nor street, only the mine (which asks for its pattern).
    EXPECT_TRUE(X_PATTERN_IsPlantKind(X_PATTERN_DESCRIPTION[0].TerrainKind));
    EXPECT_TRUE(X_PATTERN_DESCRIPTION[0].Walkable && X_PATTERN_DESCRIPTION[0].Buildable);
    EXPECT_EQ(X_PATTERN_DESCRIPTION[44].TerrainKind, 5);
    EXPECT_FALSE(X_PATTERN_DESCRIPTION[44].Walkable);
    EXPECT_FALSE(X_PATTERN_DESCRIPTION[130].Walkable);
    EXPECT_TRUE(X_PATTERN_DESCRIPTION[153].Walkable && X_PATTERN_DESCRIPTION[153].Buildable);
    EXPECT_TRUE(X_PATTERN_DESCRIPTION[168].Walkable && X_PATTERN_DESCRIPTION[173].Walkable);
    EXPECT_FALSE(X_PATTERN_DESCRIPTION[168].Buildable || X_PATTERN_DESCRIPTION[173].Buildable);
    for (u8 p : {59, 60, 61, 62, 63})
        EXPECT_TRUE(X_PATTERN_DESCRIPTION[p].Walkable && X_PATTERN_DESCRIPTION[p].Buildable) << int(p);
}

TEST_F(WorldKitTest, FirstMissionMapLoadsVariedWithRegionsAndNeedsNoRecompute) {
    L_MAP map;
    ASSERT_TRUE(LoadFirstMap(map));
    EXPECT_LE(map.width, 256u);
    EXPECT_LE(map.height, 176u);
    EXPECT_TRUE(map.CheckIntegrity());

    // A varied landscape: meadow, forest, water, mountains, stone and every ore.
    u32 count[8] = {};
    for (u32 i = 0; i < map.width * map.height; i++) {
        const L_MAPPOS &t = map.tiles[i];
        u8 p = t.Pattern;
        count[0] += p <= 11;
        count[1] += p >= 12 && p <= 19 && t.MapElement != 0xFF && X_MAPELEMENTS[t.MapElement].IsTree != 0;
        count[2] += p >= 44 && p <= 51;
        count[3] += p >= 80 && p <= 111;
        count[4] += p >= 128 && p <= 137;
        count[5] += p >= 144 && p <= 147;
        count[6] += p >= 148 && p <= 151;
        count[7] += p >= 152 && p <= 155;
    }
    for (int k = 0; k < 8; k++)
        EXPECT_GT(count[k], 3u) << "terrain group " << k;

    // Regions of all four kinds, each holding resource tiles of its kind; a recheck does
    // not shrink them (they were written tight).
    C_REGION_POOL &regions = *map.regions;
    bool kinds[4] = {};
    for (u32 i = 0; i <= regions.Pool.HighestUsed; i++) {
        C_REGION_STRUCT *r = regions.GetPtr(i);
        if (r->Type == C_REGION_FREE)
            continue;
        kinds[r->Type] = true;
        SYS_RECT before = r->Area;
        EXPECT_EQ(regions.RecheckRegion(i), 1u) << i;
        EXPECT_EQ(memcmp(&before, &r->Area, sizeof(before)), 0) << i;
    }
    for (bool k : kinds)
        EXPECT_TRUE(k);
    u8 sx, sy;
    MkMaps_FirstMissionStart(0, sx, sy);
    EXPECT_NE(regions.SearchNearestRegion(sx, sy, C_REGION_STONE, 0), 0xFFFF);

    // The start of the first player lies on open, level meadow.
    for (s32 y = sy - 3; y <= sy + 3; y++)
        for (s32 x = sx - 3; x <= sx + 3; x++) {
            EXPECT_EQ(map.GetMapPos(x, y)->MapElement, 0xFF);
            EXPECT_LT(map.GetMaxSlope(x, y), 6) << x << "," << y;
        }

    // Light, centre heights and flags as the game would compute them.
    std::vector<u8> loaded(reinterpret_cast<u8 *>(map.tiles),
                           reinterpret_cast<u8 *>(map.tiles) + map.width * map.height * sizeof(L_MAPPOS));
    map.UpdateAll();
    map.RebuildAllLights();
    map.ClearChangedWords();
    EXPECT_EQ(memcmp(loaded.data(), map.tiles, loaded.size()), 0);
}

TEST_F(WorldKitTest, FirstMissionMapHasGroundForEveryAnimalKind) {
    L_MAP map;
    ASSERT_TRUE(LoadFirstMap(map));
    // Tiles an animal of each kind may live on, with a neighbour of the same ground to move
    // to: water (terrain kind 5) for kind 1, walkable lowland (kinds 0, 2, 3) for kind 2,
    // walkable mountain meadow (kind 1) for kind 3.
    auto ground = [&](s32 x, s32 y, u32 animal) {
        if (!map.CheckValidLongPosition(x, y))
            return false;
        const L_MAPPOS *t = map.GetMapPos(x, y);
        const u8 kind = X_PATTERN_DESCRIPTION[t->Pattern].TerrainKind;
        if (animal == 1)
            return kind == 5;
        if (!(t->Flags & 1))
            return false;
        return animal == 2 ? (kind == 0 || kind == 2 || kind == 3) : kind == 1;
    };
    for (u32 animal = 1; animal <= 3; animal++) {
        u32 homes = 0;
        for (s32 y = 0; y < static_cast<s32>(map.height); y++)
            for (s32 x = 0; x < static_cast<s32>(map.width); x++)
                if (ground(x, y, animal) && (ground(x + 1, y, animal) || ground(x, y + 1, animal)))
                    homes++;
        EXPECT_GT(homes, 50u) << "animal kind " << animal;
    }
}

// Rubble and stumps wear away: growth carries every stage of them, through stages that are
// still drawn, to nothing, so a destroyed house or a felled wood leaves the land usable.
TEST_F(WorldKitTest, RubbleAndStumpsDisappearByGrowth) {
    void *f = Open("data/defines/mapelem.dat");
    ASSERT_EQ(X_MAPELEMENT_LOAD(f), 1u);
    QorvanFile::FileClose(f);
    f = Open("data/defines/pattern.dat");
    X_PATTERN pattern;
    ASSERT_EQ(pattern.Load(f), 1536u);
    QorvanFile::FileClose(f);

    std::vector<u8> wearing;
    for (u8 e = 68; e <= 73; e++)
        wearing.push_back(e);
    for (u8 species = 0; species < 13; species++)
        wearing.push_back(MkDefines_StumpOf(species));
    lpMAP = new L_MAP;
    ASSERT_EQ(lpMAP->Construct(static_cast<u32>(wearing.size()) + 2, 4, 10), 1u);
    lpMAP->UpdateAll();
    for (size_t i = 0; i < wearing.size(); i++)
        lpMAP->GetMapPos(static_cast<s32>(i) + 1, 1)->MapElement = wearing[i];
    QorvanApp::Randomize(666);
    L_MAPMODIFY modify;
    for (u32 call = 0; call < 100; call++) {
        modify.CheckForGrowing(1 + 176 * call); // row 1 every time
        for (size_t i = 0; i < wearing.size(); i++) {
            const u8 e = lpMAP->GetMapPos(static_cast<s32>(i) + 1, 1)->MapElement;
            if (e != X_MAPELEMENT_NONE) {
                ASSERT_NE(+X_MAPELEMENTS[e].Animation.Frame[0], 0xFFFF) << "an undrawn stage " << int(e);
            }
        }
    }
    for (size_t i = 0; i < wearing.size(); i++)
        EXPECT_EQ(lpMAP->GetMapPos(static_cast<s32>(i) + 1, 1)->MapElement, X_MAPELEMENT_NONE)
            << "element " << int(wearing[i]) << " still there";
    delete lpMAP;
    lpMAP = nullptr;
}

TEST_F(WorldKitTest, WritersAreDeterministic) {
    std::string again = dir + "/again";
    ASSERT_TRUE(MkDefines_Write(again.c_str()));
    ASSERT_TRUE(MkMaps_Write(again.c_str()));
    for (const char *name : {"data/defines/mapelem.dat", "data/defines/pattern.dat", MK_MAP_FIRST_MISSION}) {
        std::vector<u8> a = TestReadBytes(dir + "/" + name), b = TestReadBytes(again + "/" + name);
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, b) << name;
    }
}

TEST_F(WorldKitTest, AFileThatCannotBeCompletedFailsTheWriter) {
    // The last bytes of mapelem.dat (25146 bytes) reach the disk only when the file is
    // closed; a file size limit just below its end makes that close fail.
    const std::string limited = dir + "/limited";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {25100, 25100};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(MkDefines_Write(limited.c_str()) ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(TestReadBytes(limited + "/data/defines/mapelem.dat").size(), 25100u);
}

} // namespace
