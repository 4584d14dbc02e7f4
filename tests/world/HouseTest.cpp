// One house: construction steps and the growing picture, hit points and damage, repair,
// the door, ware bookkeeping, and how a finished house asks for its workers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HouseWorld.h"
#include "common/FixtureWorld.h"
#include "tools/mkdata/MkDefines.h"
#include "world/L_MARKING.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_TALLY.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_POOL.h"

using namespace house_test;

namespace {

const std::vector<std::string> MEADOW = {
    "..............................", "..............................", "..............................",
    "..............................", "..............................", "..............................",
    "..............................", "..............................", "..............................",
    "..............................", "..............................", "..............................",
    "..............................", "..............................", "..............................",
};

class HouseTest : public ::testing::Test {
  protected:
    FixtureWorld world{MEADOW};
    void SetUp() override { ASSERT_TRUE(world.Ok()) << world.Error(); }
    void TearDown() override { L_HOUSE_POOL_SetSprites(nullptr); }
    L_HOUSE_DESCRIPTION_STRUCT &Def(u8 type) { return L_HOUSE_DESCRIPTION[type]; }
};

// CheckConstructing of a site whose step needs 2 wares and 10 work units (step 1 likewise,
// or no wares where a case says so): what the constructor may do, the stage reached and
// the hit points it adds.
TEST_F(HouseTest, CheckConstructingFollowsTheDeliveredWares) {
    struct Case {
        const char *what;
        u8 step, delivered0, delivered1, stepOneWares;
        u16 progress;
        u8 stageBefore;
        u32 result;
        u8 stageAfter;
        u16 hitPointsGained;
        u8 stepAfter;
        u16 progressAfter;
    } cases[] = {
        {"no ware, no work", 0, 0, 0, 2, 1, 0, 0, 0, 0, 0, 1},
        {"one ware allows progress up to 5", 0, 1, 0, 2, 4, 0, 1, 0, 0, 0, 4},
        {"at 5 the work waits; the first ware is used up", 0, 1, 0, 2, 5, 0, 0, 1, 50, 0, 5},
        {"the stage is counted once", 0, 1, 0, 2, 5, 1, 0, 1, 0, 0, 5},
        {"the second ware lets it go on", 0, 2, 0, 2, 5, 1, 1, 1, 0, 0, 5},
        {"step 0 done, no stone yet", 0, 2, 0, 2, 10, 1, 0, 2, 50, 1, 1},
        {"step 0 done, stone there", 0, 2, 1, 2, 10, 1, 1, 2, 50, 1, 1},
        {"a jump of two stages adds 50 once", 0, 2, 0, 2, 10, 0, 0, 2, 50, 1, 1},
        {"step 1 finished work goes on to the end", 1, 2, 2, 2, 10, 1, 1, 2, 50, 1, 10},
        {"a step without wares needs none", 1, 2, 0, 0, 3, 0, 1, 0, 0, 1, 3},
        {"a step without wares adds no hit points", 1, 2, 0, 0, 10, 0, 1, 0, 0, 1, 10},
    };
    for (const Case &c : cases) {
        L_HOUSE_DESCRIPTION_STRUCT &d = Def(SAWMILL);
        d.ConstructionWork[0] = d.ConstructionWork[1] = 10;
        d.ConstructionWares[0] = 2;
        d.ConstructionWares[1] = c.stepOneWares;
        const u16 i = Site(SAWMILL, 10, 6);
        L_HOUSE *h = House(i);
        h->SetModeU8(L_HOUSE::STEP, c.step);
        h->SetModeU8(L_HOUSE::DELIVERED, c.delivered0);
        h->SetModeU8(L_HOUSE::DELIVERED + 1, c.delivered1);
        h->SetModeU16(L_HOUSE::PROGRESS, c.progress);
        h->SetModeU8(L_HOUSE::STAGE + c.step, c.stageBefore);
        h->HitPoints = 100;
        EXPECT_EQ(h->CheckConstructing(), c.result) << c.what;
        EXPECT_EQ(h->ModeU8(L_HOUSE::STAGE + c.step), c.stageAfter) << c.what;
        EXPECT_EQ(h->HitPoints, 100 + c.hitPointsGained) << c.what;
        EXPECT_EQ(h->ModeU8(L_HOUSE::STEP), c.stepAfter) << c.what;
        EXPECT_EQ(h->ModeU16(L_HOUSE::PROGRESS), c.progressAfter) << c.what;
        lpHOUSEPOOL->DestroyHouse(i);
    }
}

// A constructor's cycle (check, then work) until it stops, with one delay call between
// progress units: the progress where the work waited.
u16 BuildUntilItWaits(L_HOUSE *h, u32 &calls) {
    calls = 0;
    while (h->Mode == 1 && h->CheckConstructing() && calls < 1000) {
        h->WorkOnConstruction();
        calls++;
    }
    return h->ModeU16(L_HOUSE::PROGRESS);
}

TEST_F(HouseTest, ConstructionWaitsForEachWareAndFinishesWithTheHitPointsItGathered) {
    L_HOUSE_DESCRIPTION_STRUCT &d = Def(SAWMILL);
    d.ConstructionWork[0] = d.ConstructionWork[1] = 10;
    d.ConstructionWares[0] = d.ConstructionWares[1] = 2;
    d.ConstructionDelay = 1;
    d.MaxHitPoints = 1000; // more than building gathers: the rest is repair
    const u16 i = Site(SAWMILL, 10, 6);
    L_HOUSE *h = House(i);
    EXPECT_EQ(h->Mode, 1);
    EXPECT_EQ(h->ModeU16(L_HOUSE::DELAY), 1);
    u32 calls;
    EXPECT_EQ(BuildUntilItWaits(h, calls), 1) << "nothing delivered";

    h->AddResource(BOARDS);
    EXPECT_EQ(BuildUntilItWaits(h, calls), 5);
    EXPECT_EQ(calls, 8u) << "four progress units, each after one delay call";
    EXPECT_EQ(h->HitPoints, 50);
    h->AddResource(BOARDS);
    EXPECT_EQ(BuildUntilItWaits(h, calls), 1) << "step 0 done, no stone";
    EXPECT_EQ(h->ModeU8(L_HOUSE::STEP), 1);
    EXPECT_EQ(h->HitPoints, 100);
    h->AddResource(STONE);
    h->AddResource(STONE);
    BuildUntilItWaits(h, calls);
    EXPECT_EQ(h->Mode, 2) << "finished, waiting for its worker";
    EXPECT_EQ(h->HitPoints, 200);
    EXPECT_EQ(h->DamageStage, 0) << "not recomputed while building";
    EXPECT_EQ(h->ModeU16(L_HOUSE::TIMER), u16(d.RestTime));
    EXPECT_EQ(JobOrdersTo(i), 1u);
    EXPECT_EQ(lpHOUSEPOOL->GetPicture(i), nullptr);
    EXPECT_EQ(Broken(), "");

    // Repair: 5 hit points a call, exactly up to the maximum.
    EXPECT_EQ(h->CheckConstructing(), 0u) << "no repair asked for";
    h->ToggleRepairFlag();
    EXPECT_EQ(h->CheckConstructing(), 1u);
    h->HitPoints = 997;
    EXPECT_EQ(h->WorkOnConstruction(), 1u);
    EXPECT_EQ(h->HitPoints, 1000);
    EXPECT_EQ(h->DamageStage, 0);
    EXPECT_EQ(h->CheckConstructing(), 0u);
    EXPECT_EQ(h->WorkOnConstruction(), 0u);
    EXPECT_EQ(h->HitPoints, 1000);
    h->ToggleRepairFlag();
    EXPECT_EQ(h->ModeU8(L_HOUSE::REPAIR), 0);
}

TEST_F(HouseTest, HitPointsAndDamageStages) {
    Def(SAWMILL).MaxHitPoints = 400;
    const u16 i = Finished(SAWMILL, 10, 6);
    L_HOUSE *h = House(i);
    ASSERT_EQ(h->HitPoints, 400);
    struct Case {
        u16 hitPoints;
        u8 stage;
    } cases[] = {{400, 0}, {399, 1}, {350, 1}, {349, 2}, {200, 4}, {101, 6}, {100, 6}, {99, 7}, {1, 7}};
    for (const Case &c : cases) {
        h->HitPoints = 400;
        EXPECT_EQ(h->DecrementHitPoints(static_cast<u16>(400 - c.hitPoints)), 1u) << c.hitPoints;
        EXPECT_EQ(h->HitPoints, c.hitPoints);
        EXPECT_EQ(h->DamageStage, c.stage) << c.hitPoints;
    }
    // A blow that takes every hit point leaves the house for the caller to destroy.
    h->HitPoints = 30;
    h->DamageStage = 7;
    EXPECT_EQ(h->DecrementHitPoints(30), 0u);
    EXPECT_EQ(h->DecrementHitPoints(31), 0u);
    EXPECT_EQ(h->HitPoints, 30);
    EXPECT_EQ(h->DamageStage, 7);
    // Repair recomputes the stage.
    h->ToggleRepairFlag();
    h->HitPoints = 395;
    h->WorkOnConstruction();
    EXPECT_EQ(h->DamageStage, 0);
}

TEST_F(HouseTest, TheDoorIsOneTileBelowTheEntrance) {
    Def(SAWMILL).EntranceX = -1;
    Def(SAWMILL).EntranceY = 1;
    const u16 i = lpHOUSEPOOL->AddHouse(10, 6, SAWMILL, 0);
    u8 x, y;
    House(i)->GetAbsDoorPosition(x, y);
    EXPECT_EQ(x, 9);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(House(i)->CheckDoorPosition(9, 7), 1u) << "the entrance";
    EXPECT_EQ(House(i)->CheckDoorPosition(9, 8), 0u) << "the door";
    EXPECT_EQ(House(i)->CheckDoorPosition(10, 6), 0u) << "the house position";
}

// The picture grows where the step's mask holds the progress value, copied from the
// foundation (step 0) or the finished house (step 1), the three sprites aligned by their
// drawing offsets; nothing is written outside the picture.
TEST_F(HouseTest, TheConstructionPictureGrowsByTheMask) {
    BOB_RESOURCE *sprites = new BOB_RESOURCE;
    sprites->Construct(8);
    auto add = [&](u32 slot, u16 w, u16 h, s32 hx, s32 hy, std::vector<u8> pixels) {
        GFX_BOB bob;
        bob.Construct(w, h, pixels.data());
        bob.hotX = hx;
        bob.hotY = hy;
        sprites->AddBob(slot, &bob);
    };
    // Finished house: 4 x 3 at (-2, -3). Foundation: 2 x 2 at (-1, -2), i.e. the bottom
    // middle of the house. Mask of step 0 over the foundation, one column wider to the
    // right (outside both pictures); mask of step 1 over the house.
    add(0, 4, 3, -2, -3, {11, 12, 13, 14, 21, 22, 23, 24, 31, 32, 33, 34});
    add(1, 2, 2, -1, -2, {5, 6, 7, 8});
    add(2, 4, 2, -1, -2, {2, 1, 1, 1, 1, 2, 2, 2});
    add(3, 4, 3, -2, -3, {3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 0, 1});
    L_HOUSE_POOL_SetSprites(sprites);
    L_HOUSE_DESCRIPTION_STRUCT &d = Def(SAWMILL);
    d.Sprite = 0;
    d.FoundationSprite = 1;
    d.BuildMask[0] = 2;
    d.BuildMask[1] = 3;

    const u16 i = Site(SAWMILL, 10, 6);
    L_HOUSE *h = House(i);
    const GFX_BOB *picture = lpHOUSEPOOL->GetPicture(i);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width, 4);
    ASSERT_EQ(picture->height, 3);
    EXPECT_EQ(picture->hotX, -2);
    EXPECT_EQ(picture->hotY, -3);
    auto pixels = [&] { return std::vector<u8>(picture->pixels, picture->pixels + 12); };
    EXPECT_EQ(pixels(), std::vector<u8>(12, 0));

    h->SetConstructionGrafix(1);
    EXPECT_EQ(pixels(), (std::vector<u8>{0, 0, 0, 0, 0, 0, 6, 0, 0, 7, 0, 0}));
    h->SetConstructionGrafix(2);
    EXPECT_EQ(pixels(), (std::vector<u8>{0, 0, 0, 0, 0, 5, 6, 0, 0, 7, 8, 0}));
    h->SetModeU8(L_HOUSE::STEP, 1);
    h->SetConstructionGrafix(1);
    EXPECT_EQ(pixels(), (std::vector<u8>{0, 0, 0, 0, 0, 5, 6, 0, 31, 32, 8, 34}));
    h->SetConstructionGrafix(3);
    EXPECT_EQ(pixels(), (std::vector<u8>{11, 12, 13, 14, 0, 5, 6, 0, 31, 32, 8, 34}));
    d.BuildMask[1] = 0xFFFF; // no mask: nothing grows
    h->SetConstructionGrafix(2);
    EXPECT_EQ(pixels()[5], 5);
}

TEST_F(HouseTest, AConstructionThatStartsSendsWhoeverStandsOnItsBodyOff) {
    // A site being levelled: its body is still open ground. A serf stands on it, a constructor
    // levels it, a walker crosses it.
    const u16 site = lpHOUSEPOOL->AddHouse(10, 8, SAWMILL, 0);
    ASSERT_NE(site, L_HOUSE_POOL::NONE);
    const u16 idle = lpUNITPOOL->AddUnit(0, 0, 9, 7);
    const u16 leveller = lpUNITPOOL->AddUnit(9, 0, 11, 8);
    const u16 walker = lpUNITPOOL->AddUnit(0, 0, 10, 8);
    ASSERT_NE(walker, L_UNIT_POOL::NONE);
    L_UNIT *l = lpUNITPOOL->GetPtr(leveller);
    l->Command = L_UNIT_COMMAND_WORKING;
    l->Mode = 5;
    l->SetTypeU8(L_UNIT::BUILDER_PHASE, 9);
    l->SetTypeU16(L_UNIT::BUILDER_WORD, site);
    ASSERT_TRUE(lpUNITPOOL->GetPtr(walker)->Goto(20, 8, 1, 0));

    House(site)->StartConstruction();
    for (s32 y = 7; y <= 8; y++)
        for (s32 x = 9; x <= 11; x++) {
            EXPECT_EQ(u16(lpMAP->GetMapPos(x, y)->Unit), L_UNIT_POOL::NONE) << x << "," << y;
            EXPECT_EQ(+lpMAP->GetMapPos(x, y)->Flags, 0) << "no walker, no street on the body";
        }
    for (u16 u : {idle, leveller, walker}) {
        const L_UNIT *unit = lpUNITPOOL->GetPtr(u);
        EXPECT_EQ(u16(lpMAP->GetMapPos(unit->X, unit->Y)->Unit), u);
        EXPECT_TRUE(lpMAP->GetMapPos(unit->X, unit->Y)->Flags & 1) << "on walkable ground";
    }
    EXPECT_EQ(+l->Command, L_UNIT_COMMAND_WAITING) << "the leveller is free for the building";
    const L_UNIT *w = lpUNITPOOL->GetPtr(walker);
    EXPECT_EQ(+w->Command, L_UNIT_COMMAND_GOING) << "the walker goes on";
    EXPECT_EQ(+w->CommandU8(L_UNIT::GO_DEST_X), 20);
    EXPECT_EQ(Broken(), "");
}

TEST_F(HouseTest, AFallenConstructorLeavesNoSiteAndNoMarkingToNobody) {
    // Killed in the field, a unit dies in command 9 whatever it was doing: the site it was
    // levelling goes with it, and the marking it was on its way to is free for another.
    const u16 site = lpHOUSEPOOL->AddHouse(10, 8, SAWMILL, 0);
    const u16 leveller = lpUNITPOOL->AddUnit(9, 0, 12, 9);
    L_UNIT *l = lpUNITPOOL->GetPtr(leveller);
    ASSERT_TRUE(l->Goto(11, 8, 1, 0)) << "on its way to the next levelling place";
    l->Mode = 5;
    l->SetTypeU8(L_UNIT::BUILDER_PHASE, 9);
    l->SetTypeU16(L_UNIT::BUILDER_WORD, site);
    lpMAP->ClearUpAll(0);
    const u16 marking = lpMARKINGPOOL->AddMarking(0, 20, 9, 1, 0);
    ASSERT_NE(marking, L_MARKING_POOL::NONE);
    lpMARKINGPOOL->GetPtr(marking)->Flags |= 1;
    const u16 walker = lpUNITPOOL->AddUnit(9, 0, 16, 9);
    L_UNIT *m = lpUNITPOOL->GetPtr(walker);
    ASSERT_TRUE(m->Goto(20, 9, 1, 0));
    m->Mode = 3;
    m->SetTypeU16(L_UNIT::BUILDER_WORD, marking);

    for (u16 u : {leveller, walker}) {
        u16 index = u;
        lpUNITPOOL->GetPtr(u)->StartDying();
        EXPECT_EQ(lpUNITPOOL->KillUnit(index), 1u);
    }
    EXPECT_FALSE(lpHOUSEPOOL->Pool.IsValidIndex(site)) << "the site was destroyed";
    EXPECT_EQ(lpMARKINGPOOL->GetPtr(marking)->Flags & 1, 0) << "the marking is free";
    EXPECT_EQ(Broken(), "");
}

TEST_F(HouseTest, AFinishedHouseOrdersItsWorkers) {
    // Built by constructors: a barracks orders three recruits and starts idle, others one
    // worker and wait for it; a house without a worker starts idle.
    L_TALLY_Clear();
    struct Case {
        u8 type;
        u32 jobs;
        u8 mode;
    } cases[] = {{SAWMILL, 1, 2}, {BARRACKS, 3, 3}, {STOREHOUSE, 0, 3}};
    u8 x = 6;
    for (const Case &c : cases) {
        const u16 i = Site(c.type, x, 6);
        House(i)->FinishConstruction();
        EXPECT_EQ(JobOrdersTo(i), c.jobs) << int(c.type);
        EXPECT_EQ(House(i)->Mode, c.mode) << int(c.type);
        EXPECT_EQ(House(i)->ModeU8(L_HOUSE::WORKER_AT_HOME), c.mode == 2 ? 0 : 1);
        EXPECT_EQ(House(i)->ModeU16(L_HOUSE::FIRST_INHABITANT), 0xFFFF);
        x = static_cast<u8>(x + 6);
    }
    EXPECT_EQ(GLOBAL_GAME_DATA.EndCounter[4], 3) << "houses finished by the local player";
    EXPECT_EQ(L_TALLY[0].Count[L_TALLY_HOUSES_FINISHED], 3u);
    // Placed by a mission: one order each, the barracks too.
    const u16 barracks = Finished(BARRACKS, 8, 12);
    EXPECT_EQ(JobOrdersTo(barracks), 1u);
    EXPECT_EQ(House(barracks)->Mode, 3);
    EXPECT_EQ(u16(House(barracks)->HitPoints), u16(Def(BARRACKS).MaxHitPoints));
    const u16 job = 0;
    EXPECT_EQ(Order(job)->Kind, L_ORDER_JOB);
    EXPECT_EQ(Order(job)->Ware, Def(SAWMILL).WorkerType);
    EXPECT_EQ(Order(job)->Age, 0xF000);
    EXPECT_EQ(Order(job)->State, 1);
    EXPECT_EQ(Broken(), "");
}

TEST_F(HouseTest, WareBookkeeping) {
    const u16 site = Site(SAWMILL, 6, 6);
    const u16 mill = Working(SAWMILL, 14, 6);
    L_HOUSE *s = House(site), *m = House(mill);
    // A site takes only construction wares; a working house only its inputs.
    EXPECT_EQ(s->AddResource(BOARDS), 1u);
    EXPECT_EQ(s->AddResource(STONE), 1u);
    EXPECT_EQ(s->AddResource(0), 0u);
    EXPECT_EQ(s->ModeU8(L_HOUSE::DELIVERED), 1);
    EXPECT_EQ(s->ModeU8(L_HOUSE::DELIVERED + 1), 1);
    EXPECT_EQ(m->AddResource(0), 1u);
    EXPECT_EQ(m->AddResource(BOARDS), 0u);
    EXPECT_EQ(m->GetWareAmount(0), 1);
    EXPECT_EQ(m->GetWareAmount(BOARDS), 0);

    // Wares on their way count per slot and never below 0.
    s->IncOrderedWares(STONE);
    s->IncOrderedWares(0);
    EXPECT_EQ(s->GetOrderedWares(STONE), 1);
    s->DecOrderedWares(STONE);
    s->DecOrderedWares(STONE);
    EXPECT_EQ(s->GetOrderedWares(STONE), 0);
    m->IncOrderedWares(0);
    EXPECT_EQ(m->GetOrderedWares(0), 1);
    m->DecOrderedWares(0);
    m->DecOrderedWares(0);
    EXPECT_EQ(m->GetOrderedWares(0), 0);

    // Output: exported while the stock exceeds what orders have been promised.
    EXPECT_EQ(m->GetFirstWareToExport(), L_HOUSE_NO_WARE);
    m->SetModeU8(L_HOUSE::OUTPUT_STOCK, 2);
    EXPECT_EQ(m->GetFirstWareToExport(), BOARDS);
    m->IncOrderedGoods(BOARDS);
    EXPECT_EQ(m->GetOrderedGoods(BOARDS), 1);
    EXPECT_EQ(m->GetFirstWareToExport(), BOARDS);
    m->IncOrderedGoods(BOARDS);
    EXPECT_EQ(m->GetFirstWareToExport(), L_HOUSE_NO_WARE);
    EXPECT_EQ(m->DecrementGoods(BOARDS), 1u);
    EXPECT_EQ(m->DecrementGoods(0), 0u) << "no output";
    m->DecOrderedGoods(BOARDS);
    m->DecOrderedGoods(BOARDS);
    m->DecOrderedGoods(BOARDS);
    EXPECT_EQ(m->GetOrderedGoods(BOARDS), 0);
    EXPECT_EQ(m->DecrementGoods(BOARDS), 1u);
    EXPECT_EQ(m->DecrementGoods(BOARDS), 0u) << "empty";
    EXPECT_EQ(m->GetPlayerOrderedItemSlot(BOARDS), 0);
    EXPECT_EQ(m->GetPlayerOrderedItemSlot(0), 0) << "no output: the assertion hook, then 0";

    // A storehouse without a stock record (no stock pool to give it one) takes nothing.
    L_STOCK_POOL *stocks = lpSTOCKPOOL;
    lpSTOCKPOOL = nullptr;
    const u16 store = lpHOUSEPOOL->AddFinishedHouse(22, 6, STOREHOUSE, 0);
    lpSTOCKPOOL = stocks;
    EXPECT_EQ(House(store)->TypeU16(L_HOUSE::STOCK), 0xFFFF);
    EXPECT_EQ(House(store)->AddResource(BOARDS), 0u);
    EXPECT_EQ(House(store)->DecrementGoods(BOARDS), 0u);
}

TEST_F(HouseTest, AttacksAndTheirPositions) {
    const u16 i = Finished(SAWMILL, 10, 6, 1);
    L_HOUSE *h = House(i);
    GLOBAL_GAME_DATA.Player[0].Relation[1] = 0;
    EXPECT_EQ(h->CanAttackHouse(0), 1u);
    EXPECT_EQ(h->CanAttackHouse(1), 0u) << "its own";
    GLOBAL_GAME_DATA.Player[0].Relation[1] = 1;
    EXPECT_EQ(h->CanAttackHouse(0), 0u) << "allied";
    EXPECT_EQ(h->CanAttackHouse(9), 0u);

    // The work cells of the kit's sawmill: the columns beside its 3 x 2 body and the row
    // below it, row-major.
    u8 list[64];
    const u32 n = h->GetPositionsForHouseAttack(list, 32);
    ASSERT_EQ(n, Def(SAWMILL).WorkCells);
    EXPECT_EQ(list[0], 8);
    EXPECT_EQ(list[1], 5);
    EXPECT_EQ(list[2], 12);
    EXPECT_EQ(list[3], 5);
    lpMAP->GetMapPos(8, 5)->Flags = 0; // no longer walkable
    EXPECT_EQ(h->GetPositionsForHouseAttack(list, 32), n - 1);
    EXPECT_EQ(list[0], 12);
    EXPECT_EQ(h->GetPositionsForHouseAttack(list, 2), 2u);
}

TEST_F(HouseTest, TreesJustInFrontOfTheBodyGoWhenItsSiteIsCleared) {
    // A sawmill at (x, 8): body (x - 1..x + 1, 7..8), door (x, 9). The display draws a tree on
    // the row in front of the body after the house, over its walls; one on any other tile
    // around is drawn before it or beside it and stays.
    const u8 tree = MkDefines_MatureTree(0), sapling = static_cast<u8>(tree - 2);
    const struct {
        const char *how;
        u8 x;
        u16 (*place)(u8 x);
    } ways[] = {
        {"a site whose construction starts", 8, [](u8 x) { return Site(SAWMILL, x, 8); }},
        {"a mission's finished house", 20, [](u8 x) { return Finished(SAWMILL, x, 8); }},
    };
    const struct {
        s8 dx, y;
        bool stays;
    } trees[] = {{-1, 9, false}, {0, 9, false},  {1, 9, false}, {-2, 9, true},
                 {2, 9, true},   {-1, 10, true}, {1, 6, true},  {2, 8, true}};
    for (const auto &way : ways) {
        auto tile = [&](s8 dx, s8 y) { return lpMAP->GetMapPos(way.x + dx, y); };
        for (const auto &t : trees)
            tile(t.dx, t.y)->MapElement = t.dx == 0 ? sapling : tree;
        ASSERT_NE(way.place(way.x), L_HOUSE_POOL::NONE) << way.how;
        for (const auto &t : trees) {
            EXPECT_EQ(tile(t.dx, t.y)->IsAnyTree() != 0, t.stays)
                << way.how << ": tree at " << +t.dx << "," << +t.y;
            if (!t.stays) {
                EXPECT_TRUE(tile(t.dx, t.y)->Flags & 1)
                    << way.how << ": " << +t.dx << "," << +t.y << " walkable again";
            }
        }
    }
    EXPECT_EQ(Broken(), "");
}

} // namespace
