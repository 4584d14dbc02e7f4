// The kit's house and unit definitions and their sprites: written into a scratch folder,
// loaded back with the world's readers, every sprite they name present, every ware made by
// the house a computer player builds for it, every house type with a site on the first
// mission's map, no tree left standing beside a house drawn over its walls, and the kit's
// validator refusing a table of broken definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/BOB_RESOURCE.h"
#include "common/TestFiles.h"
#include "common/TestTmp.h"
#include "framework/QorvanFile.h"
#include "tools/mkdata/MkDefines.h"
#include "tools/mkdata/MkDefinitionCheck.h"
#include "tools/mkdata/MkHouses.h"
#include "tools/mkdata/MkMaps.h"
#include "tools/mkdata/MkTrees.h"
#include "tools/mkdata/MkUnits.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_MAP.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/X_MAPELEMENT_STRUCT.h"
#include "world/X_PATTERN.h"
#include "world/ai/C_CENTRAL.h"

namespace {

typedef L_HOUSE_DESCRIPTION_STRUCT HD;
typedef L_UNIT_DESCRIPTION_STRUCT UD;

// The world's files are written once for the whole suite.
class DefinitionKit : public testing::Test {
  protected:
    static std::string dir;
    static void SetUpTestSuite() {
        dir = TestSuiteTmpDir("DefinitionKit");
        ASSERT_FALSE(dir.empty());
        ASSERT_TRUE(MkHouses_Write(dir.c_str()));
        ASSERT_TRUE(MkUnits_Write(dir.c_str()));
        ASSERT_TRUE(MkTrees_Write(dir.c_str()));
    }
    void TearDown() override {
        L_HOUSE_DESCRIPTION_RESET();
        L_UNIT_DESCRIPTION_RESET();
        X_MAPELEMENT_RESET();
        memset(X_PATTERN_DESCRIPTION, 0, sizeof(X_PATTERN_DESCRIPTION));
    }
    static std::string Path(const char *relative) { return dir + "/" + relative; }
    static void LoadDefinitions() {
        L_HOUSE_DESCRIPTION_RESET();
        L_UNIT_DESCRIPTION_RESET();
        void *f = QorvanFile::FileOpen(Path("data/defines/houses.dat").c_str(), QORFILE_READ);
        ASSERT_EQ(L_HOUSE_DESCRIPTION_LOAD(f), 1u) << L_HOUSE_DESCRIPTION_Error();
        QorvanFile::FileClose(f);
        f = QorvanFile::FileOpen(Path("data/defines/unit.dat").c_str(), QORFILE_READ);
        ASSERT_EQ(L_UNIT_DESCRIPTION_LOAD(f), 1u) << L_UNIT_DESCRIPTION_Error();
        QorvanFile::FileClose(f);
    }
};
std::string DefinitionKit::dir;

TEST_F(DefinitionKit, FilesLoadPassTheRulesAndAreTheSameEveryRun) {
    LoadDefinitions();
    std::string errors;
    EXPECT_TRUE(MkDefinitionCheck_HousesFile(Path("data/defines/houses.dat").c_str(), errors)) << errors;
    EXPECT_TRUE(MkDefinitionCheck_UnitsFile(Path("data/defines/unit.dat").c_str(), errors)) << errors;
    // What the simulation gives a fixed role.
    EXPECT_EQ(L_HOUSE_DESCRIPTION[9].WorkerType, 1);
    EXPECT_EQ(L_HOUSE_DESCRIPTION[14].WorkerType, 10);
    EXPECT_EQ(L_HOUSE_DESCRIPTION[21].WorkerType, 13);
    EXPECT_EQ(L_HOUSE_DESCRIPTION[13].InputWare[0], 7);
    EXPECT_EQ(L_HOUSE_DESCRIPTION[27].InputWare[0], 8);
    EXPECT_EQ(L_HOUSE_DESCRIPTION[27].InputWare[1], 10);
    EXPECT_EQ(L_HOUSE_DESCRIPTION[27].InputWare[2], 13);
    // Between them the weapon workshops make every military ware.
    bool made[27] = {};
    for (u32 t : {2u, 10u, 19u, 20u})
        for (u8 w : L_HOUSE_DESCRIPTION[t].OutputWare)
            if (w != 255)
                made[w] = true;
    for (u32 w = 16; w < 27; w++)
        EXPECT_TRUE(made[w]) << "military ware " << w;
    for (u32 t = 24; t < 35; t++)
        EXPECT_LE(L_UNIT_DESCRIPTION[t].AnimalKind, 3) << t;
    for (u32 t = 0; t < 24; t++)
        EXPECT_GT(+L_UNIT_DESCRIPTION[t].MaxHitPoints, 0) << t;

    const std::string again = dir + "/again";
    ASSERT_TRUE(MkHouses_Write(again.c_str()));
    ASSERT_TRUE(MkUnits_Write(again.c_str()));
    ASSERT_TRUE(MkTrees_Write(again.c_str()));
    for (const char *name : {"data/defines/houses.dat", "data/defines/unit.dat", "data/gfx/res/houses.rx",
                             "data/gfx/res/units.rx", "data/gfx/res/trees.rx"}) {
        const std::vector<u8> a = TestReadBytes(Path(name)), b = TestReadBytes(again + "/" + name);
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_TRUE(a == b) << name;
    }
    EXPECT_EQ(TestReadBytes(Path("data/defines/houses.dat")).size(), 2100u + 29u * 1688u);
    EXPECT_EQ(TestReadBytes(Path("data/defines/unit.dat")).size(), 15120u + 35u * 7898u);
}

TEST_F(DefinitionKit, EachWareIsMadeByTheHouseAComputerPlayerBuildsWhenItLacksIt) {
    // A computer player that lacks a ware builds the house its table names for it; a kit
    // house making another ware instead (the iron mine gold ore, the bakery sausages) had it
    // build that house over and over while its inn and its school went without.
    LoadDefinitions();
    for (u32 w = 0; w < 16; w++) {
        const u8 type = C_CENTRAL_HOUSE_WARE_SUPPLEMENT[w];
        ASSERT_LT(type, 29) << "ware " << w;
        const u8 *out = L_HOUSE_DESCRIPTION[type].OutputWare;
        EXPECT_NE(std::find(out, out + 4, w), out + 4) << "ware " << w << " from house type " << int(type);
    }
}

TEST_F(DefinitionKit, WalkingAndFightingTakeSecondsNotMinutes) {
    LoadDefinitions();
    // At the usual game speed a logic tick is 2500 / 28 = 89 ms.
    const double tick = 2500.0 / 28 / 1000;
    for (u32 t = 0; t < 24; t++) {
        const UD &d = L_UNIT_DESCRIPTION[t];
        // A tile takes ceil(256 / speed) ticks straight, with two thirds of the speed on a
        // diagonal.
        const u32 straight = (256 + d.Speed - 1) / d.Speed,
                  diagonal = (256 * 3 + 2 * d.Speed - 1) / (2 * d.Speed);
        EXPECT_GE(straight * tick, 0.4) << t;
        EXPECT_LE(straight * tick, 1.2) << t;
        EXPECT_LE(diagonal * tick, 1.8) << t;
    }
    // A duel of two equal melee soldiers face to face: a blow every fighting cycle (its
    // frames and a pause of 0 to 3 ticks) hits with attack / defence percent and takes one
    // hit point.
    for (u32 t = 14; t < 24; t++) {
        if (t == 17 || t == 18)
            continue; // archers shoot
        const UD &d = L_UNIT_DESCRIPTION[t];
        const double chance = std::min(100u, static_cast<u32>(d.Attack / d.Defence)) / 100.0;
        const double cycle = d.Animation[UD::ACTION_WORK][0].FrameCount + 1.5;
        const double seconds = d.MaxHitPoints / chance * cycle * tick;
        EXPECT_GE(seconds, 3.0) << t;
        EXPECT_LE(seconds, 30.0) << t;
    }
}

TEST_F(DefinitionKit, EverySpriteTheDefinitionsNameIsThere) {
    LoadDefinitions();
    BOB_RESOURCE houses(Path("data/gfx/res/houses.rx").c_str()), units(Path("data/gfx/res/units.rx").c_str()),
        trees(Path("data/gfx/res/trees.rx").c_str());
    ASSERT_GT(houses.slotCount, 0u);
    ASSERT_GT(units.slotCount, 0u);
    ASSERT_GT(trees.slotCount, 0u);
    auto frames = [](const X_ANIMATION &a, BOB_RESOURCE &rx, const std::string &what) {
        for (u32 i = 0; i < a.FrameCount; i++)
            if (a.Frame[i] != X_ANIMATION::NO_FRAME) {
                EXPECT_NE(rx.GetBob(a.Frame[i]), nullptr) << what << " frame " << i << ": " << a.Frame[i];
            }
    };
    for (u32 t = 0; t < 29; t++) {
        const HD &d = L_HOUSE_DESCRIPTION[t];
        const std::string what = "house " + std::to_string(t);
        const GFX_BOB *house = houses.GetBob(d.Sprite), *foundation = houses.GetBob(d.FoundationSprite);
        ASSERT_NE(house, nullptr) << what;
        ASSERT_NE(foundation, nullptr) << what;
        // The construction picture takes the finished house's size and offsets; both masks
        // and the foundation lie on it exactly, and every mask value is a progress count
        // that the step reaches.
        for (u32 step = 0; step < 2; step++) {
            const GFX_BOB *mask = houses.GetBob(d.BuildMask[step]);
            ASSERT_NE(mask, nullptr) << what;
            EXPECT_TRUE(mask->width == house->width && mask->height == house->height &&
                        mask->hotX == house->hotX && mask->hotY == house->hotY)
                << what;
            for (u32 i = 0; i < static_cast<u32>(mask->width) * mask->height; i++)
                ASSERT_TRUE(mask->pixels[i] >= 1 && mask->pixels[i] < d.ConstructionWork[step])
                    << what << " step " << step;
        }
        EXPECT_TRUE(foundation->width == house->width && foundation->hotY == house->hotY) << what;
        for (u32 s = 0; s < 4; s++)
            for (u32 n = 0; n < 5; n++) {
                EXPECT_EQ(d.InputPile[s][n] != 0xFFFF, d.InputWare[s] != 255) << what;
                if (d.InputPile[s][n] != 0xFFFF) {
                    EXPECT_NE(houses.GetBob(d.InputPile[s][n]), nullptr) << what;
                }
                if (d.OutputPile[s][n] != 0xFFFF) {
                    EXPECT_NE(houses.GetBob(d.OutputPile[s][n]), nullptr) << what;
                }
            }
        for (u32 a = 0; a < HD::ANIMATIONS; a++)
            frames(d.Animation[a], houses, what + " animation " + std::to_string(a));
    }
    for (u32 a = 0; a < 30; a++)
        frames(L_HOUSE_GENERAL_DESCRIPTION.Animation[a], houses, "pen " + std::to_string(a));
    for (u32 n = 0; n < 6; n++) { // the construction wares lying at a site
        EXPECT_NE(houses.GetBob(259 + n), nullptr);
        EXPECT_NE(houses.GetBob(266 + n), nullptr);
    }
    for (u32 t = 0; t < 35; t++)
        for (u32 a = 0; a < L_UNIT_ACTIONS; a++)
            for (u32 dir = 0; dir < 8; dir++)
                frames(L_UNIT_DESCRIPTION[t].Animation[a][dir], units,
                       "unit " + std::to_string(t) + " action " + std::to_string(a));
    for (u32 w = 0; w < 27; w++)
        for (u32 dir = 0; dir < 8; dir++)
            frames(L_UNIT_GENERAL_DESCRIPTION.Animation[w][dir], units, "carried ware " + std::to_string(w));
    for (u32 s = 6250; s < 6306; s++)
        EXPECT_NE(units.GetBob(s), nullptr) << "thought " << s;
    // Every map element in every growing stage.
    MkDefines_FillTables();
    u32 elements = 0;
    for (u32 e = 0; e < X_MAPELEMENT_COUNT; e++) {
        const X_ANIMATION &a = X_MAPELEMENTS[e].Animation;
        elements += a.FrameCount != 0;
        frames(a, trees, "element " + std::to_string(e));
    }
    EXPECT_GT(elements, 100u);
}

// Is the site of house type t with its entrance at (ex, ey) free on the map? The body on
// flat, open, walkable ground (the mines on the ground below their ore faces), the door
// walkable, the rest of the footprint on the map.
bool SiteFits(const L_MAP &map, u32 t, s32 ex, s32 ey) {
    const HD &d = L_HOUSE_DESCRIPTION[t];
    for (u32 row = 0; row < 10; row++)
        for (u32 col = 0; col < 10; col++) {
            const u8 f = d.Footprint[row][col];
            if (!f)
                continue;
            s32 x, y;
            d.GetCellPosition(ex, ey, col, row, x, y);
            if (!map.CheckValidLongPosition(x, y))
                return false;
            const L_MAPPOS *tile = map.GetMapPos(x, y);
            if ((f & HD::CELL_ELEMENT) && tile->MapElement != 0xFF &&
                !X_MAPELEMENTS[tile->MapElement].OpenGround)
                return false;
            if (f & HD::CELL_BUILDING) {
                if (t == 4 || t == 5) {
                    const u8 first = t == 4 ? 166 : 171;
                    if (tile->Pattern < first || tile->Pattern > first + 4 ||
                        tile->GetTextureDirection() != 0 || !(tile->Flags & 1))
                        return false;
                } else if (!(tile->Flags & 2)) {
                    return false;
                }
            }
        }
    return (map.GetMapPos(ex, ey + 1)->Flags & 1) != 0;
}

TEST_F(DefinitionKit, EveryHouseTypeHasASiteOnTheFirstMissionsMap) {
    LoadDefinitions();
    MkDefines_FillTables();
    L_MAP map;
    ASSERT_TRUE(MkMaps_BuildFirstMission(map));
    for (u32 t = 0; t < 29; t++) {
        bool found = false;
        for (s32 y = 1; y < 126 && !found; y++)
            for (s32 x = 1; x < 126 && !found; x++)
                found = SiteFits(map, t, x, y);
        EXPECT_TRUE(found) << "house type " << t;
    }
}

// The opaque pixels of a sprite, placed where the display puts it when drawn at (0, 0).
struct Opaque {
    s32 left, top, right, bottom; // bounds, right and bottom excluded
    std::vector<std::pair<s32, s32>> pixels;
    explicit Opaque(const GFX_BOB &bob)
        : left(bob.hotX), top(bob.hotY), right(bob.hotX + bob.width), bottom(bob.hotY + bob.height) {
        for (s32 row = 0; row < bob.height; row++)
            for (s32 col = 0; col < bob.width; col++)
                if (bob.pixels[row * bob.width + col])
                    pixels.push_back({bob.hotX + col, bob.hotY + row});
        std::sort(pixels.begin(), pixels.end());
    }
    bool Has(s32 x, s32 y) const {
        return std::binary_search(pixels.begin(), pixels.end(), std::make_pair(x, y));
    }
    // How many of its pixels the other sprite, drawn (dx, dy) from this one, covers.
    u32 CoveredBy(const Opaque &other, s32 dx, s32 dy) const {
        u32 n = 0;
        if (other.left + dx >= right || other.right + dx <= left || other.top + dy >= bottom ||
            other.bottom + dy <= top)
            return 0;
        for (const auto &p : other.pixels)
            if (Has(p.first + dx, p.second + dy))
                n++;
        return n;
    }
};

// The display draws the tiles row by row from the back, each row from right to left, a
// tile's house before its element: a tree below a house's own tile, or left of it in its
// row, is drawn after the house. Such a tree may stand where the site check lets it (cells
// without the element flag) only when it hides no more than a corner of the house; the
// trees just in front of the body, which would hide its walls, go when the body is built.
TEST_F(DefinitionKit, NoTreeLeftStandingByAHouseIsDrawnOverItsWalls) {
    LoadDefinitions();
    MkDefines_FillTables();
    BOB_RESOURCE houses(Path("data/gfx/res/houses.rx").c_str()), trees(Path("data/gfx/res/trees.rx").c_str());
    // Every frame of every tree that stands, saplings and growing trees included.
    std::vector<Opaque> standing;
    for (u32 e = 0; e < X_MAPELEMENT_COUNT; e++) {
        const X_MAPELEMENT_STRUCT &m = X_MAPELEMENTS[e];
        if (!m.IsTree || m.AfterFelling != 255)
            continue;
        for (u32 f = 0; f < m.Animation.FrameCount; f++) {
            const GFX_BOB *bob = trees.GetBob(m.Animation.Frame[f]);
            ASSERT_NE(bob, nullptr) << "element " << e;
            standing.emplace_back(*bob);
        }
    }
    ASSERT_FALSE(standing.empty());
    const s32 T = 40;     // a tile's pixels
    const u32 MOST = 100; // pixels of the house a tree beside it may hide
    for (u32 t = 0; t < 29; t++) {
        const HD &d = L_HOUSE_DESCRIPTION[t];
        const GFX_BOB *bob = houses.GetBob(d.Sprite);
        ASSERT_NE(bob, nullptr) << "house type " << t;
        // The house's own tile is its position, cell (5, 5) of the footprint.
        const Opaque house(*bob);
        for (s32 row = 5; row < 12; row++)
            for (s32 col = -3; col < 13; col++) {
                if (row == 5 && col >= 5)
                    continue; // drawn before the house
                const bool inGrid = row < 10 && col >= 0 && col < 10;
                if (inGrid && ((d.Footprint[row][col] & HD::CELL_ELEMENT) || d.IsInFrontOfBody(col, row)))
                    continue; // no tree stands there beside the finished house
                u32 most = 0;
                for (const Opaque &tree : standing)
                    most = std::max(most, house.CoveredBy(tree, (col - 5) * T, (row - 5) * T));
                EXPECT_LE(most, MOST) << "house type " << t << ": a tree in footprint cell (" << col << ", "
                                      << row << ") is drawn over " << most << " pixels of the house";
            }
    }
}

// One broken rule at a time, on the kit's own tables.
std::vector<u8> HousesImage(const std::string &dir) {
    const std::string path = dir + "/houses.dat";
    void *f = QorvanFile::FileOpen(path.c_str(), QORFILE_WRITE);
    L_HOUSE_DESCRIPTION_SAVE(f);
    QorvanFile::FileClose(f);
    return TestReadBytes(path);
}

std::vector<u8> UnitsImage(const std::string &dir) {
    const std::string path = dir + "/unit.dat";
    void *f = QorvanFile::FileOpen(path.c_str(), QORFILE_WRITE);
    L_UNIT_DESCRIPTION_SAVE(f);
    QorvanFile::FileClose(f);
    return TestReadBytes(path);
}

TEST_F(DefinitionKit, TheValidatorRefusesBrokenHouses) {
    const std::string scratch = TestTmpDir();
    struct Case {
        const char *what;
        std::function<void(HD &)> breakIt;
        const char *reason;
    };
    auto clearFlag = [](HD &d, u8 flag) {
        for (auto &row : d.Footprint)
            for (u8 &cell : row)
                cell = static_cast<u8>(cell & ~flag);
    };
    const Case cases[] = {
        {"no work cells",
         [&](HD &d) {
             clearFlag(d, HD::CELL_WORK);
             d.WorkCells = 0;
         },
         "no work cells"},
        {"no clearance cells", [&](HD &d) { clearFlag(d, HD::CELL_CLEARANCE); }, "no clearance cells"},
        {"no levelling cells", [&](HD &d) { clearFlag(d, HD::CELL_LEVELLING); }, "no levelling cells"},
        {"the entrance off the body", [](HD &d) { d.EntranceY = static_cast<s8>(d.EntranceY + 1); },
         "is no building cell"},
        {"the door inside the body",
         [](HD &d) { d.Footprint[5 + d.EntranceY + 1][5 + d.EntranceX] |= HD::CELL_BUILDING; },
         "door lies inside"},
        {"the door on unchecked ground",
         [](HD &d) {
             d.Footprint[5 + d.EntranceY + 1][5 + d.EntranceX] &= static_cast<u8>(~HD::CELL_ELEMENT);
         },
         "not kept free"},
        {"a stored work count off", [](HD &d) { d.WorkCells = static_cast<u16>(d.WorkCells + 1); },
         "work cells stored"},
        {"a stored building count off", [](HD &d) { d.BuildingCells = 1; }, "building cells stored"},
        {"hit points that construction does not gather",
         [](HD &d) { d.MaxHitPoints = static_cast<u16>(d.MaxHitPoints + 1); }, "hit points, but"},
        {"no construction wares",
         [](HD &d) {
             d.ConstructionWares[0] = d.ConstructionWares[1] = 0;
             d.MaxHitPoints = 50;
         },
         "no construction wares"},
        {"less work than wares", [](HD &d) { d.ConstructionWork[1] = 1; }, "step 1: work 1"},
        {"production time 0", [](HD &d) { d.ProductionTime = 0; }, "production time 0"},
        {"rest time 0", [](HD &d) { d.RestTime = 0; }, "rest time 0"},
        {"an animal as worker", [](HD &d) { d.WorkerType = 25; }, "is no person"},
        {"no frames in a production action", [](HD &d) { d.Animation[2].FrameCount = 0; },
         "animation 2 has no frames"},
        {"an empty frame in the flag", [](HD &d) { d.Animation[7].Frame[1] = 0xFFFF; }, "animation 7"},
        {"an overlay after an empty one",
         [](HD &d) {
             d.Animation[9].FrameCount = 1;
             d.Animation[9].Frame[0] = 300;
         },
         "overlay 9 follows an empty one"},
        {"a damage overlay without frames", [](HD &d) { d.Animation[15].FrameCount = 0; },
         "damage overlay 15"},
        {"31 frames", [](HD &d) { d.Animation[0].FrameCount = 31; }, "31 frames"},
        {"ware 27", [](HD &d) { d.OutputWare[3] = 27; }, "ware slot 3"},
    };
    for (const Case &c : cases) {
        MkHouses_FillTables();
        c.breakIt(L_HOUSE_DESCRIPTION[7]);
        std::string errors;
        EXPECT_FALSE(MkDefinitionCheck_Houses(HousesImage(scratch), errors)) << c.what;
        EXPECT_NE(errors.find("house type 7: "), std::string::npos) << c.what << ": " << errors;
        EXPECT_NE(errors.find(c.reason), std::string::npos) << c.what << ": " << errors;
    }
    // Work tied to a worker: the lumberjack needs the tree worker.
    MkHouses_FillTables();
    L_HOUSE_DESCRIPTION[9].WorkerType = 4;
    std::string errors;
    EXPECT_FALSE(MkDefinitionCheck_Houses(HousesImage(scratch), errors));
    EXPECT_NE(errors.find("house type 9: worker type 4, its work needs type 1"), std::string::npos) << errors;
    // The storehouse must meet the streets a mission lays for it: its door one row below its
    // position, and the street west of its position beside the body, not under it.
    const std::function<void(HD &)> storehouseBreaks[] = {
        [](HD &d) { d.EntranceY = 1; },
        [](HD &d) { d.EntranceX = 1; },
        [](HD &d) { d.Footprint[5][4] |= HD::CELL_BUILDING; },
    };
    for (const auto &breakIt : storehouseBreaks) {
        MkHouses_FillTables();
        breakIt(L_HOUSE_DESCRIPTION[11]);
        errors.clear();
        EXPECT_FALSE(MkDefinitionCheck_Houses(HousesImage(scratch), errors));
        EXPECT_NE(errors.find("house type 11: the storehouse's door and streets"), std::string::npos)
            << errors;
    }
    // A pen animal without frames, and a file of the wrong size.
    MkHouses_FillTables();
    L_HOUSE_GENERAL_DESCRIPTION.Animation[17].FrameCount = 0;
    errors.clear();
    EXPECT_FALSE(MkDefinitionCheck_Houses(HousesImage(scratch), errors));
    EXPECT_NE(errors.find("pen animal 17"), std::string::npos) << errors;
    std::vector<u8> shortFile(51051);
    errors.clear();
    EXPECT_FALSE(MkDefinitionCheck_Houses(shortFile, errors));
    EXPECT_NE(errors.find("51051 bytes"), std::string::npos) << errors;
    // The kit's own tables pass.
    MkHouses_FillTables();
    errors.clear();
    EXPECT_TRUE(MkDefinitionCheck_Houses(HousesImage(scratch), errors)) << errors;
}

TEST_F(DefinitionKit, TheValidatorRefusesBrokenUnits) {
    const std::string scratch = TestTmpDir();
    struct Case {
        const char *what;
        std::function<void(UD &)> breakIt;
        const char *reason;
    };
    const Case cases[] = {
        {"speed 0", [](UD &d) { d.Speed = 0; }, "speed 0"},
        {"defence 0", [](UD &d) { d.Defence = 0; }, "defence 0"},
        {"an action without frames", [](UD &d) { d.Animation[6][3].FrameCount = 0; },
         "action 6 direction 3 has 0"},
        {"directions of different lengths", [](UD &d) { d.Animation[1][5].FrameCount = 3; },
         "action 1: direction 5 has 3 frames"},
        {"the hit frame after the last", [](UD &d) { d.HitFrame = 6; },
         "hit frame 6 outside"}, // six to a blow
        {"walking without a sprite", [](UD &d) { d.Animation[0][2].Frame[3] = 0xFFFF; },
         "action 0 direction 2"},
        {"dying without a sprite", [](UD &d) { d.Animation[3][7].Frame[0] = 0xFFFF; },
         "action 3 direction 7"},
        {"a person without hit points", [](UD &d) { d.MaxHitPoints = 0; }, "without hit points"},
    };
    for (const Case &c : cases) {
        MkUnits_FillTables();
        c.breakIt(L_UNIT_DESCRIPTION[16]);
        std::string errors;
        EXPECT_FALSE(MkDefinitionCheck_Units(UnitsImage(scratch), errors)) << c.what;
        EXPECT_NE(errors.find("unit type 16: "), std::string::npos) << c.what << ": " << errors;
        EXPECT_NE(errors.find(c.reason), std::string::npos) << c.what << ": " << errors;
    }
    MkUnits_FillTables();
    L_UNIT_GENERAL_DESCRIPTION.Animation[12][4].Frame[0] = 0xFFFF;
    std::string errors;
    EXPECT_FALSE(MkDefinitionCheck_Units(UnitsImage(scratch), errors));
    EXPECT_NE(errors.find("carried ware 12: direction 4"), std::string::npos) << errors;
    std::vector<u8> longFile(291551);
    errors.clear();
    EXPECT_FALSE(MkDefinitionCheck_Units(longFile, errors));
    // Animals may have no hit points in the table (they get 4), and the kit's tables pass.
    MkUnits_FillTables();
    L_UNIT_DESCRIPTION[30].MaxHitPoints = 0;
    errors.clear();
    EXPECT_TRUE(MkDefinitionCheck_Units(UnitsImage(scratch), errors)) << errors;
}

} // namespace
