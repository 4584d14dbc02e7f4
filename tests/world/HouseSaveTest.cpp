// The house pool in save games: the pool image and the construction pictures after it, read
// back byte for byte; bad images refused whole. And the pictures cut from the kit's
// houses.rx, which the world loads itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HouseWorld.h"
#include "WorldTestFile.h"
#include "common/FixtureWorld.h"
#include "common/TestTmp.h"
#include "tools/mkdata/MkHouses.h"

using namespace house_test;

namespace {

std::vector<std::string> Meadow() { return std::vector<std::string>(20, std::string(60, '.')); }

// A constructor's cycle (check, then work) until it stops.
void Build(u16 house) {
    L_HOUSE *h = House(house);
    for (u32 calls = 0; h->Mode == 1 && h->CheckConstructing() && calls < 1000; calls++)
        h->WorkOnConstruction();
}

std::vector<u8> Saved(const std::string &path) {
    void *f = WorldTestOpen(path, QORFILE_WRITE);
    const u32 ok = lpHOUSEPOOL->WriteToFile(f);
    QorvanFile::FileClose(f);
    return ok ? WorldTestReadBytes(path) : std::vector<u8>();
}

u32 Load(const std::string &path, const std::vector<u8> &bytes) {
    WorldTestWriteBytes(path, bytes);
    void *f = WorldTestOpen(path, QORFILE_READ);
    const u32 r = lpHOUSEPOOL->Load(f);
    QorvanFile::FileClose(f);
    return r;
}

std::vector<u8> Pixels(u16 house) {
    const GFX_BOB *p = lpHOUSEPOOL->GetPicture(house);
    return p && p->pixels ? std::vector<u8>(p->pixels, p->pixels + p->width * p->height) : std::vector<u8>();
}

const size_t IMAGE = 20 + L_HOUSE_POOL::CAPACITY * 60; // pool image before the pictures
const size_t PICTURE = 12 + 8 * 6;                     // one of the small test pictures

TEST(HouseSave, TwoSitesUnderConstructionRoundTripByteForByte) {
    const std::string path = TestTmpDir() + "/houses.sav";
    std::vector<u8> saved;
    std::vector<u8> pictures[2];
    u16 sites[2];
    {
        FixtureWorld world(Meadow());
        ASSERT_TRUE(world.Ok()) << world.Error();
        InstallSmallHouseSprites();
        const u16 gone = Finished(SAWMILL, 10, 6);
        Finished(STOREHOUSE, 20, 6);
        sites[0] = Site(BOWYER, 30, 6);
        lpHOUSEPOOL->AddHouse(40, 6, SAWMILL, 0); // a site not yet started: no picture
        sites[1] = Site(SAWMILL, 50, 6);
        lpHOUSEPOOL->DestroyHouse(gone); // a free record before them
        // The bowyer half way through step 0, the sawmill into step 1.
        House(sites[0])->AddResource(BOARDS);
        Build(sites[0]);
        for (u32 k = 0; k < 2; k++)
            House(sites[1])->AddResource(BOARDS);
        House(sites[1])->AddResource(STONE);
        Build(sites[1]);
        ASSERT_EQ(House(sites[0])->ModeU8(L_HOUSE::STEP), 0);
        ASSERT_EQ(House(sites[1])->ModeU8(L_HOUSE::STEP), 1);
        for (u32 k = 0; k < 2; k++) {
            pictures[k] = Pixels(sites[k]);
            ASSERT_EQ(pictures[k].size(), 48u);
            EXPECT_NE(pictures[k], std::vector<u8>(48, 0)) << "the picture has grown";
        }
        saved = Saved(path);
        ASSERT_EQ(saved.size(), IMAGE + 2 * PICTURE);
        EXPECT_EQ(saved[IMAGE], 8) << "a sprite record: width 8";
        EXPECT_EQ(std::vector<u8>(saved.begin() + IMAGE + 12, saved.begin() + IMAGE + PICTURE), pictures[0]);
        EXPECT_EQ(std::vector<u8>(saved.end() - 48, saved.end()), pictures[1]);
        L_HOUSE_POOL_SetSprites(nullptr);
    }
    FixtureWorld world(Meadow());
    ASSERT_TRUE(world.Ok()) << world.Error();
    ASSERT_EQ(Load(path, saved), 1u);
    for (u32 k = 0; k < 2; k++)
        EXPECT_EQ(Pixels(sites[k]), pictures[k]);
    EXPECT_EQ(Saved(path), saved);

    // Refused whole: the pool and its pictures stay as they are.
    const size_t site0 = 20 + 60 * size_t(sites[0]); // its record in the pool image
    struct Bad {
        const char *what;
        size_t at;
        u8 value;
        size_t cut;
    } bad[] = {
        {"a picture cut short", 0, 0, saved.size() - 1},
        {"a picture missing", 0, 0, saved.size() - PICTURE},
        {"a picture wider than any sprite", IMAGE + 1, 0x20, 0}, // width 8 + 0x2000
        {"another capacity", 0, 0xF3, 0},
        {"house type 29", site0, 29, 0},
        {"player 8", site0 + 1, 8, 0},
        {"mode 6", site0 + 7, 6, 0},
        {"step 2", site0 + 18, 2, 0},
        {"damage stage 8", site0 + 6, 8, 0},
        {"another index", site0 + 8, 9, 0},
        {"off the map", site0 + 2, 200, 0},
    };
    for (const Bad &b : bad) {
        std::vector<u8> bytes = saved;
        if (b.cut)
            bytes.resize(b.cut);
        else
            bytes[b.at] = b.value;
        EXPECT_EQ(Load(path, bytes), 0u) << b.what;
        EXPECT_EQ(Pixels(sites[1]), pictures[1]) << b.what;
        EXPECT_EQ(Saved(path), saved) << b.what;
    }
}

// Without the house sprites (a headless run that did not load them) the pictures are
// empty; the save holds an empty sprite record for each and reads back the same.
TEST(HouseSave, EmptyPicturesAreSavedAsEmptyRecords) {
    const std::string path = TestTmpDir() + "/houses.sav";
    FixtureWorld world(Meadow());
    ASSERT_TRUE(world.Ok()) << world.Error();
    const u16 site = Site(SAWMILL, 10, 6);
    EXPECT_EQ(lpHOUSEPOOL->GetPicture(site), nullptr);
    const std::vector<u8> saved = Saved(path);
    ASSERT_EQ(saved.size(), IMAGE + 12);
    EXPECT_EQ(std::vector<u8>(saved.begin() + IMAGE, saved.end()), std::vector<u8>(12, 0));
    ASSERT_EQ(Load(path, saved), 1u);
    EXPECT_EQ(lpHOUSEPOOL->GetPicture(site), nullptr);
    EXPECT_EQ(Saved(path), saved);
    EXPECT_EQ(Broken(), "");
}

// The world cuts its pictures from the houses.rx that the kit writes.
TEST(HouseSave, ThePicturesComeFromTheKitsHouseSprites) {
    const std::string dir = TestTmpDir();
    FixtureWorld world(Meadow());
    ASSERT_TRUE(world.Ok()) << world.Error();
    ASSERT_TRUE(MkHouses_Write(dir.c_str()));
    EXPECT_EQ(L_HOUSE_POOL_LoadSprites((dir + "/missing.rx").c_str()), 0u);
    EXPECT_EQ(L_HOUSE_POOL_GetSprites(), nullptr);
    ASSERT_EQ(L_HOUSE_POOL_LoadSprites((dir + "/data/gfx/res/houses.rx").c_str()), 1u);
    const GFX_BOB *finished = L_HOUSE_POOL_GetSprites()->GetBob(L_HOUSE_DESCRIPTION[SAWMILL].Sprite);
    ASSERT_NE(finished, nullptr);

    const u16 site = Site(SAWMILL, 10, 8);
    const GFX_BOB *picture = lpHOUSEPOOL->GetPicture(site);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, finished->width);
    EXPECT_EQ(picture->height, finished->height);
    EXPECT_EQ(picture->hotX, finished->hotX);
    EXPECT_EQ(picture->hotY, finished->hotY);
    const std::vector<u8> empty(picture->width * picture->height, 0);
    EXPECT_EQ(Pixels(site), empty);
    for (u32 k = 0; k < L_HOUSE_DESCRIPTION[SAWMILL].ConstructionWares[0]; k++)
        House(site)->AddResource(BOARDS);
    Build(site);
    EXPECT_NE(Pixels(site), empty) << "the foundation rises";
    L_HOUSE_POOL_SetSprites(nullptr);
}

} // namespace
