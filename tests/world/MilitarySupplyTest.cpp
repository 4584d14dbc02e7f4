// The army's supply: weapon wishes and orders to the workshops, the barracks' training
// rotation, food for hungry soldiers, joining single soldiers to groups and widening lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MilitaryWorld.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_POOL.h"

using namespace military_test;

namespace {

// A finished house of player 0 counted by the statistics.
u16 Workshop(u8 type, u8 x, u8 y, u8 mode = 3) {
    const u16 h = FillHouse(x, y, type, 0, mode);
    if (mode >= 2)
        lpSTATISTIC->AddHouse(0, type);
    return h;
}

constexpr u8 WEAPONSMITH = 2, BOWYER = 19, BARRACKS = 21;

} // namespace

TEST(MilitaryWeapons, TheWishesOfTheFirstRound) {
    ArmyWorld w;
    ASSERT_TRUE(w.world.Ok()) << w.world.Error();
    for (u32 step = 0; step < 8; step++)
        w.army.WorkOnMilitary();
    EXPECT_EQ(+w.army.PhaseCounter, 8);
    // Per ware 16..26: the sums of the soldier types in the wish list that need it. Ware 20
    // is needed by types 14, 15 and 21, of which 15 and 21 are wished (200 each); 26 never.
    const u16 expected[11] = {400, 1200, 900, 1900, 400, 1200, 200, 400, 300, 300, 0};
    for (u32 w16 = 0; w16 < 11; w16++)
        EXPECT_EQ(+w.army.WeaponsWanted[w16], expected[w16]) << "ware " << 16 + w16;
    for (u32 step = 0; step < 8; step++)
        w.army.WorkOnMilitary();
    for (u32 w16 = 0; w16 < 11; w16++)
        EXPECT_EQ(+w.army.WeaponsWanted[w16], expected[w16]) << "only once, ware " << 16 + w16;

    // Sums stop at 0xFFFF; other unit types wish nothing.
    w.army.OrderWeaponForUnit(14, 0xFFF0);
    EXPECT_EQ(+w.army.WeaponsWanted[4], 0xFFFF);
    for (u8 type : {13, 24, 255})
        w.army.OrderWeaponForUnit(type, 5);
    EXPECT_EQ(+w.army.WeaponsWanted[10], 0);
}

TEST(MilitaryWeapons, TheKitsWorkshopsMakeWhatTheArmyOrdersFromThem) {
    FixtureWorld world(Meadow(10, 10));
    ASSERT_TRUE(world.Ok()) << world.Error();
    for (u8 ware = 16; ware <= 25; ware++) {
        const u8 type = C_MILITARY_WEAPON_WORKSHOP[ware - 16];
        const u8 *out = L_HOUSE_DESCRIPTION[type].OutputWare;
        EXPECT_TRUE(out[0] == ware || out[1] == ware || out[2] == ware || out[3] == ware)
            << "ware " << int(ware) << " is ordered from house type " << int(type);
    }
    EXPECT_EQ(C_MILITARY_WEAPON_WORKSHOP[26 - 16], 255) << "ware 26 is never ordered";
}

TEST(MilitaryWeapons, OrdersAreSplitOverTheWorkshops) {
    ArmyWorld w;
    ASSERT_TRUE(w.world.Ok()) << w.world.Error();
    C_MILITARY &a = w.army;
    const u16 first = Workshop(WEAPONSMITH, 10, 10);
    Workshop(WEAPONSMITH, 40, 30, 1); // a site makes nothing
    const u16 second = Workshop(WEAPONSMITH, 20, 10);
    const u32 slot23 = 1; // the weaponsmith makes 21, 23, 25
    ASSERT_EQ(+L_HOUSE_DESCRIPTION[WEAPONSMITH].OutputWare[slot23], 23);

    // 15 over two: 7 single orders each.
    EXPECT_EQ(a.OrderWeapons(23, 15), 1u);
    Strings expected;
    for (u16 h : {first, second})
        for (u32 k = 0; k < 7; k++)
            expected.push_back(Cmd(22, h, slot23));
    EXPECT_EQ(Texts(TakeCommands()), expected);
    // 25 over two: 12 each, one order of ten each; 20 over two, exactly 10 each, the same;
    // 19 over two: 9 single orders each.
    for (u32 amount : {25u, 20u}) {
        EXPECT_EQ(a.OrderWeapons(23, amount), 1u);
        EXPECT_EQ(Texts(TakeCommands()), (Strings{Cmd(23, first, slot23), Cmd(23, second, slot23)}))
            << amount;
    }
    EXPECT_EQ(a.OrderWeapons(23, 19), 1u);
    expected.clear();
    for (u16 h : {first, second})
        for (u32 k = 0; k < 9; k++)
            expected.push_back(Cmd(22, h, slot23));
    EXPECT_EQ(Texts(TakeCommands()), expected);
    // Fewer than workshops: the whole amount to each.
    EXPECT_EQ(a.OrderWeapons(21, 1), 1u);
    EXPECT_EQ(Texts(TakeCommands()), (Strings{Cmd(22, first, 0), Cmd(22, second, 0)}));

    // No workshop of the type, no workshop for the ware, no weapon at all, a full buffer.
    for (u8 ware : {u8(17), u8(26), u8(5), u8(15), u8(27), u8(255)})
        EXPECT_EQ(a.OrderWeapons(ware, 20), 0u) << "ware " << int(ware);
    EXPECT_TRUE(TakeCommands().empty());
    FillCommandBuffer();
    EXPECT_EQ(a.OrderWeapons(23, 4), 0u);
}

TEST(MilitaryWeapons, TheOrderedCountFollowsTheWorkshops) {
    ArmyWorld w;
    ASSERT_TRUE(w.world.Ok()) << w.world.Error();
    C_MILITARY &a = w.army;
    const u16 smith = Workshop(WEAPONSMITH, 10, 10);
    a.WeaponsWanted[23 - 16] = 3;

    // The phase orders what is missing; the house pool tells the army of each order taken.
    a.WorkOnWeaponOrders();
    EXPECT_EQ(Texts(TakeCommands()), (Strings{Cmd(22, smith, 1), Cmd(22, smith, 1), Cmd(22, smith, 1)}));
    a.OrderWeapons(23, 3);
    lpCOMMANDPOOL->WorkOnAllCommands();
    EXPECT_EQ(+a.WeaponsOrdered[23 - 16], 3);
    a.WorkOnWeaponOrders();
    EXPECT_TRUE(TakeCommands().empty()) << "nothing more is missing";

    // A destroyed workshop owes its open orders and its stock no more.
    lpHOUSEPOOL->GetPtr(smith)->SetModeU8(L_HOUSE::OUTPUT_STOCK + 1, 1);
    a.InformAboutOrdering(23, 5);
    a.InformAboutOrdering(21, 2);
    a.InformAboutHouseRemoving(smith);
    EXPECT_EQ(+a.WeaponsOrdered[23 - 16], 8 - 3 - 1);
    EXPECT_EQ(+a.WeaponsOrdered[21 - 16], 2);
    a.InformAboutHouseRemoving(smith);
    a.InformAboutHouseRemoving(smith);
    EXPECT_EQ(+a.WeaponsOrdered[23 - 16], 0) << "not below 0";

    // Other houses, sites and wares below 16 change nothing.
    const u16 site = Workshop(WEAPONSMITH, 30, 10, 1);
    const u16 barracks = Workshop(BARRACKS, 40, 10);
    a.InformAboutOrdering(23, 9);
    a.InformAboutHouseRemoving(site);
    a.InformAboutHouseRemoving(barracks);
    a.InformAboutHouseRemoving(0xFFFF);
    a.InformAboutOrdering(15, 9);
    a.InformAboutOrdering(2, 9);
    EXPECT_EQ(+a.WeaponsOrdered[23 - 16], 9);
    for (u32 w16 : {0u, 1u, 2u, 3u, 4u, 6u, 8u, 9u, 10u})
        EXPECT_EQ(+a.WeaponsOrdered[w16], 0) << w16;
}

TEST(MilitaryTraining, TheBarracksRotation) {
    ArmyWorld w;
    ASSERT_TRUE(w.world.Ok()) << w.world.Error();
    C_MILITARY &a = w.army;
    a.CheckBarracksForUnitTraining();
    EXPECT_TRUE(TakeCommands().empty()) << "no barracks";

    const u16 first = Workshop(BARRACKS, 10, 10);
    const u16 second = Workshop(BARRACKS, 30, 10);
    lpHOUSEPOOL->GetPtr(first)->SetTypeU16(L_HOUSE::RECRUITS, 2);
    lpHOUSEPOOL->GetPtr(second)->SetTypeU16(L_HOUSE::RECRUITS, 3);
    // Barracks without wares can train nothing: each gets the last type of its step, which the
    // executor will refuse.
    a.CheckBarracksForUnitTraining();
    EXPECT_EQ(Texts(TakeCommands()), (Strings{Cmd(15, first, 19), Cmd(15, second, 17)}));
    EXPECT_EQ(+a.Recruits, 5);
    EXPECT_EQ(+a.TrainingRotation, 2);
    a.CheckBarracksForUnitTraining();
    EXPECT_EQ(Texts(TakeCommands()), (Strings{Cmd(15, first, 21), Cmd(15, second, 14)}));

    // A full command buffer steps the rotation back, so the same step is tried next time.
    FillCommandBuffer();
    a.CheckBarracksForUnitTraining();
    EXPECT_EQ(+a.TrainingRotation, 0);
    lpCOMMANDPOOL->Clear();

    // The first type of the step that the barracks can train: the wares of type 20 (23 and
    // 19) in the first barracks.
    L_HOUSE *b = lpHOUSEPOOL->GetPtr(first);
    b->SetTypeU8(L_HOUSE::BARRACKS_WARES + 23 - 16, 1);
    b->SetTypeU8(L_HOUSE::BARRACKS_WARES + 19 - 16, 1);
    ASSERT_TRUE(b->CanTrainUnit(20));
    a.CheckBarracksForUnitTraining();
    EXPECT_EQ(Texts(TakeCommands()), (Strings{Cmd(15, first, 20), Cmd(15, second, 17)}));
}

TEST(MilitaryFood, OneHungrySoldierPerGroupIsFed) {
    ArmyWorld w;
    ASSERT_TRUE(w.world.Ok()) << w.world.Error();
    auto member = [](u16 g, u32 k) { return lpUNITPOOL->GetPtr(Group(g)->Members[k]); };
    const u16 fed = MakeGroup(0, 0, 5, 5, 4);
    member(fed, 1)->Food = 30;
    member(fed, 1)->SetTypeU32(L_UNIT::SOLDIER_FOOD_PENDING, 1); // already waiting for food
    member(fed, 2)->Food = 39;
    member(fed, 3)->Food = 10;
    const u16 fighting = MakeGroup(0, 0, 5, 10, 2);
    member(fighting, 0)->Food = 10;
    Group(fighting)->Command = L_UNIT_GROUP_BATTLE;
    const u16 storming = MakeGroup(0, 0, 5, 15, 3);
    member(storming, 0)->Food = 10;
    member(storming, 0)->Command = L_UNIT_COMMAND_BERSERK;
    member(storming, 1)->Food = 40; // not below 40
    member(storming, 2)->Food = 0;
    member(storming, 2)->Command = L_UNIT_COMMAND_ATTACKING_HOUSE;
    const u16 enemy = MakeGroup(1, 0, 5, 20, 1);
    member(enemy, 0)->Food = 0;

    w.army.SearchHungryUnits();
    EXPECT_EQ(Texts(TakeCommands()),
              (Strings{Cmd(9, Group(fed)->Members[2]), Cmd(9, Group(storming)->Members[2])}));
}

TEST(MilitaryGroups, SingleSoldiersJoinTheFirstGroupWithRoom) {
    ArmyWorld w;
    ASSERT_TRUE(w.world.Ok()) << w.world.Error();
    C_MILITARY &a = w.army;
    // Class 0 (troop size 9): the full group is passed over.
    MakeGroup(0, 0, 2, 2, 9);
    const u16 single = MakeGroup(0, 0, 2, 4, 1);
    const u16 fighting = MakeGroup(0, 0, 2, 6, 1);
    Group(fighting)->Command = L_UNIT_GROUP_BATTLE;
    MakeGroup(0, 0, 2, 8, 4); // has room, but the single soldier is given away before it
    // Class 1: a single soldier with no group to join stays as it is.
    MakeGroup(0, 1, 2, 10, 1);
    // Class 2 (troop size 6): the second single group takes the first.
    const u16 archer = MakeGroup(0, 2, 2, 12, 1);
    const u16 archers = MakeGroup(0, 2, 2, 14, 1);
    MakeGroup(1, 2, 2, 16, 2); // another player's

    a.WorkOnGroupBinding();
    EXPECT_EQ(Texts(TakeCommands()), (Strings{Cmd(4, single, fighting), Cmd(4, archer, archers)}))
        << "the fighting group is no single to join, but it takes one in";

    a.Central = nullptr;
    a.WorkOnGroupBinding();
    EXPECT_TRUE(TakeCommands().empty()) << "without an owner";
    a.Central = w.central;
}

TEST(MilitaryGroups, LinesWidenOneStepAPhaseUpToTheCharacter) {
    ArmyWorld w;
    ASSERT_TRUE(w.world.Ok()) << w.world.Error();
    const u16 narrow = MakeGroup(0, 0, 2, 2, 5); // class 0: 3 per row
    Group(narrow)->UnitsPerLine = 1;
    const u16 wide = MakeGroup(0, 0, 2, 4, 5);
    Group(wide)->UnitsPerLine = 3;
    const u16 few = MakeGroup(0, 3, 2, 6, 3); // class 3: 4 per row, only 3 soldiers
    Group(few)->UnitsPerLine = 1;
    const u16 atHouse = MakeGroup(0, 0, 2, 8, 5);
    Group(atHouse)->UnitsPerLine = 1;
    Group(atHouse)->Command = L_UNIT_GROUP_ATTACKING_HOUSE;
    const u16 archers = MakeGroup(0, 2, 2, 10, 3);
    Group(archers)->UnitsPerLine = 2;
    w.army.WorkOnGroupActions();
    EXPECT_EQ(Texts(TakeCommands()), (Strings{Cmd(13, narrow), Cmd(13, archers)}));

    // Carried out, a step a phase, until the character's width (the groups lie at odd places
    // of the pool, where a field of their packed records is not aligned). The group pool
    // gives one group of a player its turn a tick.
    for (u32 phase = 0; phase < 3; phase++) {
        w.army.WorkOnGroupActions();
        lpCOMMANDPOOL->WorkOnAllCommands();
        for (u32 turn = 0; turn < 5; turn++)
            lpUNITGROUPPOOL->WorkOnGroups();
    }
    EXPECT_EQ(+Group(narrow)->UnitsPerLine, 3);
    EXPECT_EQ(+Group(archers)->UnitsPerLine, 3);
    EXPECT_EQ(+Group(wide)->UnitsPerLine, 3);
    EXPECT_EQ(+Group(few)->UnitsPerLine, 1);
}
