// Animals: each kind keeps to its ground, kinds 2 and 3 boxed in leave the world, kind 0
// never moves, none steps onto a unit, and the generator is drawn only for directions an
// animal may take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "UnitTestSupport.h"
#include "common/FixtureWorld.h"
#include "framework/QorvanApp.h"
#include "world/X_PATTERN_DESCRIPTION_STRUCT.h"

namespace {

u8 TerrainUnder(u16 index) {
    return X_PATTERN_DESCRIPTION[lpMAP->GetMapPos(U(index)->X, U(index)->Y)->Pattern].TerrainKind;
}

// Animal types of each kind in the kit's definitions.
u8 TypeOfKind(u8 kind) {
    for (u8 t = 24; t < 35; t++)
        if (L_UNIT_DESCRIPTION[t].AnimalKind == kind)
            return t;
    ADD_FAILURE() << "no animal of kind " << int(kind);
    return 24;
}

TEST(Animal, EachKindKeepsToItsGround) {
    // Lowland (meadow, forest, heath) in the west, a lake in the middle, mountain meadow in
    // the east; steppe (kind 8) is nobody's.
    FixtureWorld w({
        "....................",
        "..ff....wwww...mmmm.",
        ".fff...wwwwww..mmmm.",
        "..hh...wwwwww..mmmm.",
        "..hh....wwww...mmmm.",
        "...pp..........mmmm.",
        "...pp...............",
    });
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u8 lowland = TypeOfKind(2), water = TypeOfKind(1), mountain = TypeOfKind(3);
    struct Animal {
        u16 index;
        std::vector<u8> ground;
    };
    std::vector<Animal> animals = {
        {lpUNITPOOL->AddUnit(lowland, 0, 2, 2), {0, 2, 3}},
        {lpUNITPOOL->AddUnit(lowland, 0, 5, 4), {0, 2, 3}},
        {lpUNITPOOL->AddUnit(water, 0, 9, 2), {5}},
        {lpUNITPOOL->AddUnit(water, 0, 10, 3), {5}},
        {lpUNITPOOL->AddUnit(mountain, 0, 16, 3), {1}},
    };
    std::vector<u32> moves(animals.size(), 0);
    for (u32 t = 0; t < 1500; t++) {
        std::vector<std::pair<u8, u8>> at;
        for (const Animal &a : animals)
            at.push_back({U(a.index)->X, U(a.index)->Y});
        ASSERT_TRUE(UnitTick());
        for (size_t i = 0; i < animals.size(); i++) {
            ASSERT_NE(U(animals[i].index)->Type, 0xFF) << "animal " << i << " left the world";
            const u8 ground = TerrainUnder(animals[i].index);
            ASSERT_NE(std::find(animals[i].ground.begin(), animals[i].ground.end(), ground),
                      animals[i].ground.end())
                << "animal " << i << " on terrain kind " << int(ground) << " at tick " << t;
            moves[i] += at[i] != std::make_pair(U(animals[i].index)->X, U(animals[i].index)->Y);
        }
    }
    for (size_t i = 0; i < animals.size(); i++)
        EXPECT_GT(moves[i], 20u) << "animal " << i << " wanders";
}

TEST(Animal, BoxedInLowlandAndMountainGameLeavesTheWorldButWaterBirdsStay) {
    struct Case {
        const char *what;
        std::vector<std::string> map;
        u8 kind;
        bool ringOfUnits;
        bool stays;
    } cases[] = {
        {"lowland game on an island", {".....", ".www.", ".w.w.", ".www.", "....."}, 2, false, false},
        {"mountain game among meadows", {".....", ".....", "..m..", ".....", "....."}, 3, false, false},
        {"lowland game among units", {".....", ".....", ".....", ".....", "....."}, 2, true, false},
        {"a water bird on a pond of one tile", {".....", ".....", "..w..", ".....", "....."}, 1, false, true},
        {"a water bird among units", {"wwwww", "wwwww", "wwwww", "wwwww", "wwwww"}, 1, true, true},
    };
    for (const Case &c : cases) {
        FixtureWorld w(c.map);
        ASSERT_TRUE(w.Ok()) << w.Error();
        const u16 a = lpUNITPOOL->AddUnit(TypeOfKind(c.kind), 0, 2, 2);
        if (c.ringOfUnits)
            for (u8 d = 0; d < 8; d++) {
                u8 x, y;
                ASSERT_TRUE(L_UNIT_Neighbour(2, 2, d, x, y));
                U(PutPerson(0, x, y))->Command = L_UNIT_COMMAND_NONE;
            }
        ASSERT_TRUE(UnitTicks(30));
        if (c.stays) {
            EXPECT_TRUE(StandsOn(a, 2, 2)) << c.what;
        } else {
            EXPECT_EQ(U(a)->Type, 0xFF) << c.what;
            EXPECT_EQ(+w.Tile(2, 2)->Unit, L_UNIT::NONE) << c.what;
        }
    }
}

TEST(Animal, KindZeroNeverMovesNorDraws) {
    FixtureWorld w({"......", "......", "......", "......"});
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u16 a = lpUNITPOOL->AddUnit(TypeOfKind(0), 0, 3, 2);
    const QorRandom before = QorvanApp::Random;
    ASSERT_TRUE(UnitTicks(500));
    EXPECT_TRUE(StandsOn(a, 3, 2));
    EXPECT_EQ(memcmp(&before, &QorvanApp::Random, sizeof(QorRandom)), 0);
}

TEST(Animal, NeverStepsOntoAUnit) {
    // A lowland animal in the middle of a ring of units with one gap.
    FixtureWorld w({".......", ".......", ".......", ".......", ".......", "......."});
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u16 a = lpUNITPOOL->AddUnit(TypeOfKind(2), 0, 3, 3);
    for (u8 d = 0; d < 8; d++) {
        u8 x, y;
        ASSERT_TRUE(L_UNIT_Neighbour(3, 3, d, x, y));
        if (d != 2)
            U(PutPerson(0, x, y))->Command = L_UNIT_COMMAND_NONE;
    }
    for (u32 t = 0; t < 200 && U(a)->X == 3; t++)
        ASSERT_TRUE(UnitTick());
    EXPECT_TRUE(StandsOn(a, 4, 3)) << "out through the gap only";
}

TEST(Animal, DrawsOnlyForDirectionsItMayTake) {
    // At the dead end of a corridor, facing its only way out (east), every draw but the two
    // for straight ahead is skipped: one draw when the first says go, two otherwise; either
    // way it steps east.
    for (s32 seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
        FixtureWorld w({"......", "......", "######"});
        ASSERT_TRUE(w.Ok()) << w.Error();
        const u16 a = lpUNITPOOL->AddUnit(TypeOfKind(2), 0, 1, 1);
        U(a)->Direction = 2;
        QorvanApp::Randomize(seed);
        const QorRandom start = QorvanApp::Random;
        if (QorvanApp::RandomValue(2) == 0)
            QorvanApp::RandomValue(2);
        const QorRandom expected = QorvanApp::Random;
        QorvanApp::Random = start;
        ASSERT_TRUE(UnitTick());
        EXPECT_EQ(memcmp(&expected, &QorvanApp::Random, sizeof(QorRandom)), 0) << seed;
        EXPECT_TRUE(StandsOn(a, 2, 1)) << seed;
    }
}

TEST(Animal, ATurningAnimalStepsInTheTickItsTurnEnds) {
    // A dead end facing away from the way out: it turns (four steps) and steps at once when
    // facing east.
    FixtureWorld w({"......", "......", "######"});
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u16 a = lpUNITPOOL->AddUnit(TypeOfKind(2), 0, 1, 1);
    U(a)->Direction = 6;
    std::vector<u8> facing;
    for (u32 t = 0; t < 4; t++) {
        ASSERT_TRUE(UnitTick());
        facing.push_back(U(a)->Direction);
    }
    EXPECT_EQ(facing, (std::vector<u8>{5, 4, 3, 2}));
    EXPECT_TRUE(StandsOn(a, 2, 1));
    EXPECT_EQ(+U(a)->StepRemaining, 256 - L_UNIT_DESCRIPTION[U(a)->Type].Speed);
}

TEST(Animal, ATurnEndingOnABlockedStepStillTakesItsMovingTick) {
    // The same turn, but a unit comes onto the way out before the turn ends: the animal stays
    // and its animation still goes on in that tick.
    FixtureWorld w({"......", "......", "######"});
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u16 a = lpUNITPOOL->AddUnit(TypeOfKind(2), 0, 1, 1);
    U(a)->Direction = 6;
    for (u32 t = 0; t < 3; t++)
        ASSERT_TRUE(UnitTick());
    ASSERT_EQ(U(a)->Direction, 3);
    U(PutPerson(0, 2, 1))->Command = L_UNIT_COMMAND_NONE;
    const u16 counter = U(a)->AnimCounter;
    ASSERT_TRUE(UnitTick());
    EXPECT_EQ(U(a)->Direction, 2);
    EXPECT_TRUE(StandsOn(a, 1, 1));
    EXPECT_EQ(+U(a)->StepRemaining, 0);
    EXPECT_EQ(U(a)->AnimCounter, counter + 1);
}

} // namespace
