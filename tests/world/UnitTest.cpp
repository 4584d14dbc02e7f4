// The operations of one unit: turning, setting out, giving up, the reset, who may be
// attacked, looking for a free place or a new way, and the start of dying.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "UnitTestSupport.h"
#include "common/FixtureWorld.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_ORDER_POOL.h"
#include "world/L_WAYLIST_POOL.h"
#include "world/L_WORLD_HOOKS.h"

namespace {

const std::vector<std::string> OPEN = {
    "............", "............", "............", "............", "............", "............",
};

TEST(UnitTurning, TakesTheShorterWayOneStepATick) {
    struct Case {
        u8 from, to;
        std::vector<u8> steps; // the direction after each call; the last call returns 1
    } cases[] = {
        {0, 4, {1, 2, 3, 4}}, // four steps either way: clockwise towards a larger target
        {4, 0, {3, 2, 1, 0}}, // and counter-clockwise towards a smaller one
        {5, 1, {4, 3, 2, 1}}, {1, 5, {2, 3, 4, 5}}, {7, 0, {0}},       {0, 7, {7}},
        {2, 3, {3}},          {1, 6, {0, 7, 6}},    {6, 1, {7, 0, 1}}, {3, 3, {3}},
    };
    for (const Case &c : cases) {
        L_UNIT u{};
        u.Direction = c.from;
        u.TargetDirection = L_UNIT::NO_DIRECTION;
        std::vector<u8> seen;
        u32 done = u.TurnToDir(c.to);
        seen.push_back(u.Direction);
        while (!done && seen.size() < 8) {
            done = u.WorkOnRotation();
            seen.push_back(u.Direction);
        }
        EXPECT_EQ(seen, c.steps) << int(c.from) << " -> " << int(c.to);
        EXPECT_EQ(u.TargetDirection, L_UNIT::NO_DIRECTION) << int(c.from) << " -> " << int(c.to);
    }
}

TEST(UnitGoto, SetsOutOrLeavesTheUnitAsItWas) {
    FixtureWorld w({"..#...", "..#...", "..#...", "......", "..#..."});
    ASSERT_TRUE(w.Ok()) << w.Error();
    // (4, 0) is the map's edge row: no way leads there.
    const u16 a = PutPerson(0, 1, 1);
    ASSERT_TRUE(Send(a, 5, 2));
    const u16 list = U(a)->GetWaylist();
    EXPECT_EQ(U(a)->Command, L_UNIT_COMMAND_GOING);
    EXPECT_EQ(U(a)->CommandU8(L_UNIT::GO_DEST_X), 5);
    EXPECT_EQ(U(a)->CommandU8(L_UNIT::GO_DEST_Y), 2);
    EXPECT_NE(list, L_UNIT::NONE);

    const L_UNIT before = *U(a);
    EXPECT_EQ(U(a)->Goto(4, 0, 1, 0), 0u);
    EXPECT_EQ(memcmp(&before, U(a), sizeof(L_UNIT)), 0) << "a failed Goto changes nothing";
    EXPECT_EQ(lpWAYLISTPOOL->Pool.Used, 1u) << "the refused search gave its list back";

    // A new destination replaces the list (the old one is freed).
    ASSERT_TRUE(Send(a, 1, 4));
    EXPECT_EQ(lpWAYLISTPOOL->Pool.Used, 1u);
    std::string why;
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
}

TEST(UnitGoto, KeepsToTheStreetWhenBothEndsAreStreets) {
    // The street makes a loop through row 1; the short way is straight along row 3.
    FixtureWorld w({"........", ".======.", ".=....=.", ".=....=.", "........"});
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u16 a = PutPerson(0, 1, 3);
    ASSERT_TRUE(Send(a, 6, 3));
    ASSERT_TRUE(UnitTicks(300));
    EXPECT_TRUE(StandsOn(a, 6, 3));
    // Walking it again, the unit never leaves the street tiles.
    const u16 b = PutPerson(0, 1, 3);
    ASSERT_TRUE(U(b)->Goto(6, 2, 1, 1)); // the road flag asks for streets too
    for (u32 t = 0; t < 300 && !(U(b)->X == 6 && U(b)->Y == 2); t++) {
        ASSERT_TRUE(UnitTick());
        EXPECT_TRUE(w.Tile(U(b)->X, U(b)->Y)->IsStreet()) << int(U(b)->X) << "," << int(U(b)->Y);
    }
    EXPECT_TRUE(StandsOn(b, 6, 2));
}

TEST(UnitReset, KeepsOnlyTheStarvingMind) {
    for (u8 mind : {0, 1, 2, 3, 4, 5, 6, 255}) {
        L_UNIT u{};
        u.Type = L_UNIT_TYPE_SERF;
        u.Command = L_UNIT_COMMAND_RESET;
        u.Mode = 3;
        u.Home = 7;
        u.Mind = mind;
        u.SetTypeU16(L_UNIT::SERF_ORDER, 12);
        u.ResetToNothing();
        EXPECT_EQ(u.Mind, mind == 5 ? 5 : 255) << int(mind);
        EXPECT_EQ(u.Command, L_UNIT_COMMAND_WAITING);
        EXPECT_EQ(u.Mode, 0);
        EXPECT_EQ(+u.Home, L_UNIT::NONE);
        EXPECT_EQ(u.CommandU16(L_UNIT::WAIT_COUNTER), 0);
        EXPECT_EQ(u.TypeU16(L_UNIT::SERF_ORDER), L_UNIT::NONE);
        EXPECT_EQ(u.TypeU8(L_UNIT::SERF_WARE), 255);
    }
}

TEST(UnitAttack, NamesOnlyPersonsOutsideHousesOfHostilePlayers) {
    FixtureWorld w(OPEN, 3);
    ASSERT_TRUE(w.Ok()) << w.Error();
    GLOBAL_GAME_DATA.Player[0].Relation[2] = 1; // player 0 is allied to player 2
    const u16 soldier = PutPerson(14, 3, 3, 0);
    struct Case {
        const char *what;
        u8 type, player, command;
        u32 attackable;
    } cases[] = {
        {"an enemy serf", 0, 1, L_UNIT_COMMAND_WAITING, 1},
        {"an enemy walking", 14, 1, L_UNIT_COMMAND_GOING, 1},
        {"an enemy fighting", 14, 1, L_UNIT_COMMAND_FIGHTING, 1},
        {"one of our own", 0, 0, L_UNIT_COMMAND_WAITING, 0},
        {"an ally", 0, 2, L_UNIT_COMMAND_WAITING, 0},
        {"stepping through a door", 0, 1, L_UNIT_COMMAND_HOUSE_DOOR, 0},
        {"dying", 0, 1, L_UNIT_COMMAND_DYING, 0},
        {"visiting a house", 0, 1, L_UNIT_COMMAND_IN_HOUSE, 0},
        {"living in a house", 0, 1, L_UNIT_COMMAND_STAYING, 0},
    };
    for (const Case &c : cases) {
        const u16 other = PutPerson(c.type, 4, 3, c.player);
        U(other)->Command = c.command;
        EXPECT_EQ(U(other)->CanAttackUnit(0), c.attackable) << c.what;
        EXPECT_EQ(U(soldier)->CheckForEnemyUnits(), c.attackable ? other : L_UNIT::NONE) << c.what;
        u16 gone = other;
        lpUNITPOOL->RemoveUnit(gone);
    }
    const u16 animal = lpUNITPOOL->AddUnit(24, 0, 4, 3);
    ASSERT_NE(animal, L_UNIT::NONE);
    EXPECT_EQ(U(animal)->CanAttackUnit(0), 0u) << "an animal";
    u16 gone = animal;
    lpUNITPOOL->RemoveUnit(gone);

    // Straight neighbours are looked at before diagonal ones.
    const u16 diagonal = PutPerson(0, 4, 4, 1);
    EXPECT_EQ(U(soldier)->CheckForEnemyUnits(), diagonal);
    const u16 straight = PutPerson(0, 3, 4, 1);
    EXPECT_EQ(U(soldier)->CheckForEnemyUnits(), straight);

    // Attacking: only a neighbour; the soldier turns to it and starts its fighting action.
    const u16 far = PutPerson(0, 6, 3, 1);
    EXPECT_EQ(U(soldier)->AttackEnemy(far), 0u);
    EXPECT_EQ(U(soldier)->Command, L_UNIT_COMMAND_WAITING);
    U(soldier)->Direction = 0;
    ASSERT_EQ(U(soldier)->AttackEnemy(straight), 1u);
    EXPECT_EQ(U(soldier)->Command, L_UNIT_COMMAND_FIGHTING);
    EXPECT_EQ(U(soldier)->CommandU16(L_UNIT::TARGET), straight);
    EXPECT_LT(U(soldier)->CommandU16(L_UNIT::PAUSE), 4);
    EXPECT_EQ(U(soldier)->Action, 1);
    EXPECT_EQ(U(soldier)->Direction, 1) << "turning from north towards the south, one step a call";
    EXPECT_EQ(U(soldier)->TargetDirection, 4);
}

TEST(UnitSearchNextFreePosition, FindsTheNearestWalkableTileButNeverTheStart) {
    FixtureWorld w({"............", ".....###....", ".....#.#....", ".....###....", "............",
                    "............", "............"});
    ASSERT_TRUE(w.Ok()) << w.Error();
    L_UNIT u{};
    // From the middle of the cliff ring: the first ring (side 2) is all cliff; the second
    // starts at (4, 4) after its south-west step.
    u8 x = 6, y = 2;
    ASSERT_EQ(u.SearchNextFreePosition(x, y), 1u);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 4);
    // Units standing there do not matter; the start never counts.
    PutPerson(0, 2, 5);
    x = 3;
    y = 4;
    ASSERT_EQ(u.SearchNextFreePosition(x, y), 1u);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 5);
}

TEST(UnitSearchNextFreePosition, GivesUpAfterTheRingOfSideTen) {
    std::vector<std::string> rows(14, std::string(14, '#'));
    rows[13][13] = '.';
    FixtureWorld w(rows);
    ASSERT_TRUE(w.Ok()) << w.Error();
    L_UNIT u{};
    u8 x = 2, y = 2;
    EXPECT_EQ(u.SearchNextFreePosition(x, y), 0u);
    EXPECT_EQ(x, 2);
    x = 8;
    y = 8;
    EXPECT_EQ(u.SearchNextFreePosition(x, y), 1u);
    EXPECT_EQ(x, 13);
    EXPECT_EQ(y, 13);
}

TEST(UnitNewWay, GoesAroundUnitsAndASoldierMakesForTheNearestFreePlace) {
    // A corridor two tiles wide (rows 1 and 2); standing units block the upper lane.
    FixtureWorld w({"..........", "..........", "..........", "##########"});
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u16 a = PutPerson(0, 1, 1);
    ASSERT_TRUE(Send(a, 8, 1));
    for (u8 x = 4; x <= 5; x++)
        U(PutPerson(0, x, 1))->Command = L_UNIT_COMMAND_NONE;
    ASSERT_EQ(U(a)->SearchNewWayToDestination(), 1u);
    EXPECT_NE(U(a)->GetWaylist(), L_UNIT::NONE);
    EXPECT_EQ(lpWAYLISTPOOL->Pool.Used, 1u) << "the old list was freed";
    ASSERT_TRUE(UnitTicks(200));
    EXPECT_TRUE(StandsOn(a, 8, 1));
    u16 gone = a;
    lpUNITPOOL->RemoveUnit(gone);

    // A destination walled in by units (the map's edge above and to the east): a serf
    // gives up, a soldier heads for the nearest walkable tile around it.
    for (const auto &p : {std::make_pair(8, 1), std::make_pair(8, 2), std::make_pair(9, 2)})
        U(PutPerson(0, static_cast<u8>(p.first), static_cast<u8>(p.second)))->Command = L_UNIT_COMMAND_NONE;
    const u16 serf = PutPerson(0, 1, 1);
    const u16 soldier = PutPerson(14, 1, 2);
    for (u16 s : {serf, soldier}) {
        U(s)->Command = L_UNIT_COMMAND_GOING;
        U(s)->InitCommandData();
        U(s)->SetCommandU8(L_UNIT::GO_DEST_X, 9);
        U(s)->SetCommandU8(L_UNIT::GO_DEST_Y, 1);
    }
    EXPECT_EQ(U(serf)->SearchNewWayToDestination(), 0u);
    EXPECT_EQ(U(serf)->GetWaylist(), L_UNIT::NONE);
    ASSERT_EQ(U(soldier)->SearchNewWayToDestination(), 1u);
    // The first ring around (9, 1) starts with its south-west step at (8, 2): walkable, and
    // the unit standing there does not matter to this search.
    EXPECT_EQ(U(soldier)->CommandU8(L_UNIT::GO_DEST_X), 8);
    EXPECT_EQ(U(soldier)->CommandU8(L_UNIT::GO_DEST_Y), 2);
    EXPECT_NE(U(soldier)->GetWaylist(), L_UNIT::NONE);
    std::string why;
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
}

TEST(UnitHome, AWorkerWhoseHomeCannotBeReachedBecomesHomeless) {
    FixtureWorld w({"......#...", "......#...", "......#...", "......#..."});
    ASSERT_TRUE(w.Ok()) << w.Error();
    // A house record of the test's own behind the cliff (the house pool's operations belong
    // to the houses).
    const u32 h = lpHOUSEPOOL->Pool.AddElement();
    L_HOUSE *house = lpHOUSEPOOL->GetPtr(h);
    memset(house, 0, sizeof(L_HOUSE));
    house->Type = 3;
    house->Mode = 3;
    house->X = 8;
    house->Y = 2;
    house->Index = static_cast<u16>(h);
    const u16 a = PutPerson(2, 1, 1);
    U(a)->Home = static_cast<u16>(h);
    EXPECT_EQ(U(a)->SendBackToHome(), 0u);
    EXPECT_EQ(+U(a)->Home, L_UNIT::NONE);
    EXPECT_EQ(U(a)->Command, L_UNIT_COMMAND_WAITING);
    EXPECT_EQ(U(a)->SendBackToHome(), 0u) << "homeless";
    EXPECT_EQ(lpWAYLISTPOOL->Pool.Used, 0u);
}

u32 heardType = 0xFFFF, heardKind = 0, heardX = 0, heardY = 0;
u32 Heard(u8 type, u8 kind, s32 x, s32 y) {
    heardType = type;
    heardKind = kind;
    heardX = static_cast<u32>(x);
    heardY = static_cast<u32>(y);
    return 1;
}

TEST(UnitDying, FreesTheWayListCountsTheFramesAndSpeaks) {
    FixtureWorld w(OPEN);
    ASSERT_TRUE(w.Ok()) << w.Error();
    L_WORLD_HOOKS hooks{};
    hooks.Play2DObjectFromDisk = Heard;
    L_WORLD_SetHooks(&hooks);
    const u16 a = PutPerson(3, 2, 2, 0, 4);
    ASSERT_TRUE(Send(a, 8, 2));
    U(a)->Direction = 4;
    U(a)->StartDying();
    L_WORLD_SetHooks(nullptr);
    EXPECT_EQ(U(a)->Command, L_UNIT_COMMAND_DYING);
    EXPECT_EQ(lpWAYLISTPOOL->Pool.Used, 0u);
    const u16 frames = L_UNIT_DESCRIPTION[3].Animation[L_UNIT_DESCRIPTION_STRUCT::ACTION_DYING][4].FrameCount;
    EXPECT_EQ(U(a)->CommandU16(L_UNIT::DYING_FRAMES), frames - 1);
    EXPECT_EQ(heardType, 3u);
    EXPECT_EQ(heardKind, 10u);
    EXPECT_EQ(heardX, 2u);
    EXPECT_EQ(heardY, 2u);

    // The pool counts the frames down, one a tick, and then the unit is gone.
    for (u32 t = 0; t + 1 < frames; t++)
        ASSERT_TRUE(UnitTick());
    EXPECT_EQ(U(a)->Type, 3) << "still dying";
    ASSERT_TRUE(UnitTicks(2));
    EXPECT_EQ(U(a)->Type, 0xFF);
    EXPECT_EQ(+w.Tile(2, 2)->Unit, L_UNIT::NONE);

    // A hand-made definition with no dying frames does not wrap the count.
    L_UNIT_DESCRIPTION[3].Animation[L_UNIT_DESCRIPTION_STRUCT::ACTION_DYING][4].FrameCount = 0;
    const u16 b = PutPerson(3, 2, 2, 0, 4);
    U(b)->StartDying();
    EXPECT_EQ(U(b)->CommandU16(L_UNIT::DYING_FRAMES), 0);
}

} // namespace

namespace {

// An order record written by the test (the order pool's operations belong to the orders).
u16 PutOrder(u8 kind, u8 state, u8 d0, u8 d1, u8 ware) {
    const u32 o = lpORDERPOOL->Pool.AddElement();
    L_ORDER *order = lpORDERPOOL->GetPtr(o);
    *order = L_ORDER{state, L_UNIT::NONE, {d0, d1}, 0, kind, ware, 0};
    return static_cast<u16>(o);
}

TEST(UnitOrders, ASerfDeliversOnTheSpotToTheConstructorWaitingForIt) {
    struct Case {
        const char *what;
        u8 there; // 0 nobody, 1 the constructor holding the order, 2 a soldier whose group
                  // word has the order's value, 3 a constructor with another order
        u8 state, orderX;
        u32 done;
    } cases[] = {
        {"the constructor waiting for it", 1, 0, 4, 1},
        {"a soldier standing there", 2, 0, 4, 1},
        {"another constructor", 3, 0, 4, 1},
        {"nobody", 0, 0, 4, 1},
        {"not next to it yet", 1, 0, 6, 0},
        {"not in transit", 1, 2, 4, 0},
    };
    for (const Case &c : cases) {
        FixtureWorld w(OPEN);
        ASSERT_TRUE(w.Ok()) << w.Error();
        const u16 serf = PutPerson(0, 3, 3);
        ASSERT_TRUE(Send(serf, 8, 3));
        const u16 order = PutOrder(L_ORDER_POSITION, c.state, c.orderX, 3, 1);
        U(serf)->SetTypeU16(L_UNIT::SERF_ORDER, order);
        u16 other = L_UNIT::NONE;
        if (c.there == 1 || c.there == 3) {
            other = PutPerson(L_UNIT_TYPE_CONSTRUCTOR, c.orderX, 3);
            U(other)->SetTypeU16(L_UNIT::BUILDER_WORD, c.there == 1 ? order : 77);
        } else if (c.there == 2) {
            other = PutPerson(15, c.orderX, 3);
            U(other)->SetTypeU16(L_UNIT::SOLDIER_GROUP, order);
        }
        EXPECT_EQ(U(serf)->CheckForDirectOrdering(), c.done) << c.what;
        EXPECT_EQ(U(serf)->TypeU16(L_UNIT::SERF_ORDER), c.done ? L_UNIT::NONE : order) << c.what;
        if (other == L_UNIT::NONE)
            continue;
        // Only the constructor holding this order lets go of it; nobody else's words change.
        const u16 word = U(other)->TypeU16(c.there == 2 ? L_UNIT::SOLDIER_GROUP : L_UNIT::BUILDER_WORD);
        const u16 expected = c.there == 1 && c.done ? L_UNIT::NONE : (c.there == 3 ? 77 : order);
        EXPECT_EQ(word, expected) << c.what;
    }
}

TEST(UnitOrders, FoodForASoldierAndBoardsForASite) {
    FixtureWorld w(OPEN);
    ASSERT_TRUE(w.Ok()) << w.Error();
    // Food: the soldier next to the serf eats, its pending flag goes.
    const u16 soldier = PutPerson(14, 5, 2);
    U(soldier)->Food = 20;
    U(soldier)->Mind = 0;
    U(soldier)->SetTypeU32(L_UNIT::SOLDIER_FOOD_PENDING, 1);
    const u16 serf = PutPerson(0, 4, 2);
    ASSERT_TRUE(Send(serf, 8, 4));
    U(serf)->SetTypeU16(L_UNIT::SERF_ORDER, PutOrder(L_ORDER_FOOD, 0, u8(soldier), u8(soldier >> 8), 8));
    EXPECT_EQ(U(serf)->CheckForDirectOrdering(), 1u);
    EXPECT_EQ(U(soldier)->Food, 250);
    EXPECT_EQ(U(soldier)->Mind, 255);
    EXPECT_EQ(U(soldier)->TypeU32(L_UNIT::SOLDIER_FOOD_PENDING), 0u);
    EXPECT_EQ(U(serf)->TypeU16(L_UNIT::SERF_ORDER), L_UNIT::NONE);

    // A soldier that cannot be reached: the food order is given up.
    const u16 walled = PutPerson(14, 9, 2);
    U(walled)->SetTypeU32(L_UNIT::SOLDIER_FOOD_PENDING, 1);
    for (u8 d = 0; d < 8; d++) {
        u8 x, y;
        ASSERT_TRUE(L_UNIT_Neighbour(9, 2, d, x, y));
        w.Tile(x, y)->Flags &= static_cast<u8>(~1u);
    }
    const u16 runner = PutPerson(0, 1, 1);
    U(runner)->SetTypeU16(L_UNIT::SERF_ORDER, PutOrder(L_ORDER_FOOD, 2, u8(walled), u8(walled >> 8), 8));
    EXPECT_EQ(U(runner)->TryToSendToOrderer(), 0u);
    EXPECT_EQ(U(walled)->TypeU32(L_UNIT::SOLDIER_FOOD_PENDING), 0u);
    EXPECT_EQ(U(runner)->TypeU16(L_UNIT::SERF_ORDER), L_UNIT::NONE);
    EXPECT_EQ(lpWAYLISTPOOL->Pool.Used, 1u) << "only the first serf's";

    // Boards for a building site: handed over from any tile next to its entrance, the tile
    // north of the door the serf walks to.
    const u32 h = lpHOUSEPOOL->Pool.AddElement();
    L_HOUSE *site = lpHOUSEPOOL->GetPtr(h);
    memset(site, 0, sizeof(L_HOUSE));
    site->Type = 3;
    site->Mode = 1;
    const u16 carrier = PutPerson(0, 2, 5);
    ASSERT_TRUE(Send(carrier, 3, 5)); // the door; the entrance is (3, 4)
    U(carrier)->SetTypeU8(L_UNIT::SERF_WARE, 1);
    U(carrier)->SetTypeU16(L_UNIT::SERF_ORDER, PutOrder(L_ORDER_WARE, 0, u8(h), u8(h >> 8), 1));
    EXPECT_EQ(U(carrier)->CheckForDirectOrdering(), 1u);
    EXPECT_EQ(U(carrier)->TypeU8(L_UNIT::SERF_WARE), 255);
    EXPECT_EQ(U(carrier)->TypeU16(L_UNIT::SERF_ORDER), L_UNIT::NONE);
    // A finished house takes nothing on the spot.
    site->Mode = 2;
    const u16 later = PutOrder(L_ORDER_WARE, 0, u8(h), u8(h >> 8), 1);
    U(carrier)->SetTypeU16(L_UNIT::SERF_ORDER, later);
    EXPECT_EQ(U(carrier)->CheckForDirectOrdering(), 0u);
    EXPECT_EQ(U(carrier)->TypeU16(L_UNIT::SERF_ORDER), later);
}

} // namespace
