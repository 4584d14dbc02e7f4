// The unit work, one piece at a time on small fixture worlds with houses and units written
// straight into the pools: the house chains, the door step, entering and leaving, the end
// of a walk by mode, the clean-ups when an order or a house goes, the constructor's phases
// and the outdoor jobs. Pieces that need a part of the world still to be built elsewhere
// skip and say which.
#include <gtest/gtest.h>

#include "UnitWorkSupport.h"
#include "tools/mkdata/MkDefines.h"
#include "world/L_STOCK_POOL.h"
#include "world/L_WAYLIST_POOL.h"
#include "world/X_MAPELEMENT_STRUCT.h"

using namespace unitwork;

namespace {

// A woodcutter's hut (2 x 2) at (8, 8) of the fixture's meadow.
const u8 HUT = 9, HX = 8, HY = 8;

class UnitWork : public testing::Test {
  protected:
    void SetUp() override {
        world.reset(new FixtureWorld(Meadow()));
        ASSERT_TRUE(world->Ok()) << world->Error();
        lpMAP->ClearUpAll(0);
    }
    void TearDown() override { world.reset(); }

    // A hut and the tiles of its entrance and door.
    u16 Hut(u8 mode = 3) {
        Entrance(HUT, HX, HY, ex, ey);
        Door(HUT, HX, HY, dx, dy);
        return PutHouse(HUT, HX, HY, mode);
    }

    std::unique_ptr<FixtureWorld> world;
    u8 ex = 0, ey = 0, dx = 0, dy = 0;
};

using Units = std::vector<u16>;

TEST_F(UnitWork, VisitorsAndInhabitantsJoinAtTheEndAndLeaveFromAnyPlace) {
    const u16 house = Hut();
    const u16 a = PutUnit(0, ex, ey), b = PutUnit(0, 3, 3), c = PutUnit(0, 4, 3);
    for (u16 v : {a, b, c})
        lpUNITPOOL->AddUnitToHouse(house, v);
    EXPECT_EQ(Chain(house, false), (Units{a, b, c}));
    EXPECT_EQ(U(a)->Command, L_UNIT_COMMAND_IN_HOUSE);
    EXPECT_EQ(U(a)->CommandU16(36), house);
    EXPECT_EQ(U(a)->CommandU16(38), 15) << "a visitor waits 15 ticks";
    EXPECT_EQ(+T(ex, ey)->Unit, NONE) << "a unit in a house stands on no tile";
    lpUNITPOOL->AddUnitToHouse(house, b);
    EXPECT_EQ(Chain(house, false), (Units{a, b, c})) << "a visitor added again keeps its place";

    lpUNITPOOL->RemoveUnitFromHouse(house, b, U(b)->CommandU16(34));
    EXPECT_EQ(Chain(house, false), (Units{a, c}));
    lpUNITPOOL->RemoveUnitFromHouse(house, a, U(a)->CommandU16(34));
    EXPECT_EQ(Chain(house, false), (Units{c}));
    lpUNITPOOL->RemoveUnitFromHouse(house, c, NONE);
    EXPECT_TRUE(Chain(house, false).empty());

    // A guest is no worker: only the house's own worker moving in sets its worker flags.
    const u16 guest = PutUnit(0, 6, 5), worker = PutUnit(1, 5, 5);
    U(guest)->Mode = 1;
    U(worker)->Home = house;
    lpUNITPOOL->AddUnitToStayInHouse(house, guest);
    EXPECT_EQ(H(house)->ModeU8(37), 0);
    lpUNITPOOL->AddUnitToStayInHouse(house, worker);
    EXPECT_EQ(Chain(house, true), (Units{guest, worker}));
    EXPECT_EQ(U(worker)->Command, L_UNIT_COMMAND_STAYING);
    EXPECT_EQ(U(worker)->CommandU16(34), house);
    EXPECT_EQ(H(house)->ModeU8(37), 1) << "worker at home";
    EXPECT_EQ(H(house)->ModeU8(40), 1) << "worker present";

    // An inhabitant going out becomes the last visitor and steps out when its time is up.
    lpUNITPOOL->AddUnitToHouse(house, a);
    lpUNITPOOL->RemoveStayingUnitFromHouse(house, guest);
    EXPECT_EQ(Chain(house, true), (Units{worker}));
    EXPECT_EQ(Chain(house, false), (Units{a, guest}));
    EXPECT_EQ(U(guest)->Command, L_UNIT_COMMAND_IN_HOUSE);
    EXPECT_EQ(U(guest)->CommandU16(38), 15);
}

TEST_F(UnitWork, ABrokenChainIsWalkedNoFurtherThanThePoolHolds) {
    const u16 house = Hut();
    const u16 a = PutUnit(0, 3, 3), b = PutUnit(0, 4, 3), c = PutUnit(0, 5, 3);
    lpUNITPOOL->AddUnitToHouse(house, a);
    lpUNITPOOL->AddUnitToHouse(house, b);
    U(b)->SetCommandU16(34, a); // a -> b -> a -> ...
    lpUNITPOOL->AddUnitToHouse(house, c);
    lpUNITPOOL->RemoveUnitFromHouse(house, c, NONE);
    EXPECT_EQ(H(house)->ModeU16(33), a);

    lpUNITPOOL->AddUnitToStayInHouse(house, c);
    U(c)->SetCommandU16(36, c); // c -> c -> ...
    const u16 d = PutUnit(0, 6, 3);
    lpUNITPOOL->AddUnitToStayInHouse(house, d);
    lpUNITPOOL->RemoveStayingUnitFromHouse(house, d);
    EXPECT_EQ(H(house)->ModeU16(35), c);

    // A link to a record that is free ends the chain there; the next unit takes its place.
    const u16 e = PutUnit(0, 7, 3);
    U(a)->SetCommandU16(34, 1999);
    lpUNITPOOL->AddUnitToHouse(house, e);
    EXPECT_EQ(Chain(house, false), (Units{a, e}));
}

TEST_F(UnitWork, ARecruitMovingIntoItsBarracksOrdersTheNextUnlessItCameToEat) {
    const u16 barracks = PutHouse(21, 12, 10);
    const u16 recruit = PutUnit(13, 3, 3), back = PutUnit(13, 4, 3);
    U(recruit)->Home = U(back)->Home = barracks;
    U(recruit)->Mode = 2;
    U(back)->Mode = 1;
    lpUNITPOOL->AddUnitToStayInHouse(barracks, recruit);
    lpUNITPOOL->AddUnitToStayInHouse(barracks, back);
    EXPECT_EQ(H(barracks)->TypeU16(52), 1) << "one recruit more, the one back from eating counted already";
    EXPECT_EQ(H(barracks)->ModeU8(37), 0) << "a barracks has no worker flags to set";
    EXPECT_EQ(Chain(barracks, true), (Units{recruit, back}));

    u32 jobs = 0;
    for (u32 i = 0; i <= lpORDERPOOL->Pool.HighestUsed; i++)
        if (lpORDERPOOL->Pool.IsValidIndex(i)) {
            const L_ORDER *o = lpORDERPOOL->GetPtr(i);
            EXPECT_EQ(o->Kind, L_ORDER_JOB);
            EXPECT_EQ(o->Ware, 13);
            EXPECT_EQ(+o->Age, 0) << "the barracks' recruit order waits its turn like any other";
            jobs++;
        }
    EXPECT_EQ(jobs, 1u);
}

TEST_F(UnitWork, TheDoorStepMovesTheUnitOneTileWithTheDoorsOffsets) {
    const u8 a = 6, b = 27; // the door's pixel offsets
    const u16 speed = L_UNIT_DESCRIPTION[0].Speed;
    struct Case {
        u8 d;
        s8 mx, my;
        s16 ox, oy;
    } cases[] = {
        {0, 0, -1, 20 - b, 40 - a}, {1, 1, -1, -20 - b, 40 - a}, {2, 1, 0, -40, 0},
        {3, 1, 1, b - 60, a - 40},  {4, 0, 1, b - 20, a - 40},   {5, -1, 1, b + 20, a - 40},
        {6, -1, 0, 40, 0},          {7, -1, -1, 60 - b, 40 - a},
    };
    for (const Case &c : cases) {
        const u16 u = PutUnit(0, 10, 10);
        lpUNITPOOL->InitHouseMoving(u, c.d, 0, a, b);
        const u8 nx = static_cast<u8>(10 + c.mx), ny = static_cast<u8>(10 + c.my);
        EXPECT_EQ(U(u)->Direction, c.d);
        EXPECT_EQ(U(u)->X, nx) << "direction " << int(c.d);
        EXPECT_EQ(U(u)->Y, ny) << "direction " << int(c.d);
        EXPECT_EQ(+T(10, 10)->Unit, NONE);
        EXPECT_EQ(+T(nx, ny)->Unit, u);
        EXPECT_EQ(+U(u)->OffsetX, c.ox) << "direction " << int(c.d);
        EXPECT_EQ(+U(u)->OffsetY, c.oy) << "direction " << int(c.d);
        const u16 stepSpeed = (c.d & 1) ? static_cast<u16>((speed + a) * 2 / 3) : static_cast<u16>(speed + a);
        EXPECT_EQ(+U(u)->Speed, stepSpeed) << "direction " << int(c.d);
        EXPECT_EQ(+U(u)->StepRemaining, 256 - stepSpeed) << "the first tick of the step is taken at once";
        T(nx, ny)->Unit = NONE;
        lpUNITPOOL->Pool.RemoveElement(u);
    }
}

TEST_F(UnitWork, AUnitStepsIntoAFinishedHouseAndStaysAsVisitorOrInhabitant) {
    const u16 house = Hut();
    const L_HOUSE_DESCRIPTION_STRUCT &d = Def(HUT);
    const u16 serf = PutUnit(0, dx, dy), worker = PutUnit(1, dx + 1, dy);
    U(worker)->Home = house;

    // Another unit still stepping onto the tile inside the door: the serf waits outside.
    const u16 other = PutUnit(0, ex, ey);
    U(other)->StepRemaining = 100;
    Arrived(serf, 0);
    lpUNITPOOL->EnterHouse(serf, house);
    EXPECT_EQ(U(serf)->Command, L_UNIT_COMMAND_GOING);
    EXPECT_EQ(+T(dx, dy)->Unit, serf);
    T(ex, ey)->Unit = NONE;
    lpUNITPOOL->Pool.RemoveElement(other);

    lpUNITPOOL->EnterHouse(serf, house);
    EXPECT_EQ(U(serf)->Command, L_UNIT_COMMAND_HOUSE_DOOR);
    EXPECT_EQ(U(serf)->CommandU16(34), house);
    EXPECT_EQ(U(serf)->CommandU32(36), 1u) << "entering";
    EXPECT_EQ(U(serf)->CommandU8(40), d.DoorA);
    EXPECT_EQ(U(serf)->CommandU8(41), static_cast<u8>(d.DoorB - 20));
    EXPECT_EQ(U(serf)->X, ex);
    EXPECT_EQ(U(serf)->Y, ey);
    EXPECT_EQ(+T(ex, ey)->Unit, serf);
    EXPECT_EQ(+T(dx, dy)->Unit, NONE);

    // The step is done: a serf is a visitor, the worker at home an inhabitant.
    U(serf)->StepRemaining = 0;
    lpUNITPOOL->WorkOnEnterHouse(serf, U(serf));
    EXPECT_EQ(U(serf)->Command, L_UNIT_COMMAND_IN_HOUSE);
    EXPECT_EQ(Chain(house, false), (Units{serf}));
    EXPECT_EQ(+T(ex, ey)->Unit, NONE);

    T(dx + 1, dy)->Unit = NONE;
    U(worker)->X = ex;
    U(worker)->Y = ey;
    U(worker)->Mode = 6;
    U(worker)->SetTypeU32(45, 0); // back from its job empty-handed
    U(worker)->Command = L_UNIT_COMMAND_HOUSE_DOOR;
    U(worker)->SetCommandU16(34, house);
    U(worker)->SetCommandU32(36, 1);
    H(house)->Mode = 4;
    H(house)->SetModeU16(26, 7);
    lpUNITPOOL->WorkOnEnterHouse(worker, U(worker));
    EXPECT_EQ(U(worker)->Command, L_UNIT_COMMAND_STAYING);
    EXPECT_EQ(Chain(house, true), (Units{worker}));
    EXPECT_EQ(H(house)->Mode, 3) << "the house rests";
    EXPECT_EQ(H(house)->ModeU16(26), 0);
    EXPECT_EQ(H(house)->ModeU16(29), d.RestTime);
    EXPECT_EQ(H(house)->ModeU8(37), 1);
}

// A unit that stepped aside onto the tile inside a door and now waits for the door tile
// does not keep out the serf standing on the door tile: the serf steps in over it, hands
// over its ware, and the other reaches the door.
TEST_F(UnitWork, AUnitStandingInsideTheDoorDoesNotLockOutTheSerfAtTheDoor) {
    u8 type = 0; // a house that takes a ware
    while (type < 29 && Def(type).InputWare[0] == 255)
        type++;
    ASSERT_LT(type, 29);
    const u16 house = PutHouse(type, 12, 10);
    Entrance(type, 12, 10, ex, ey);
    Door(type, 12, 10, dx, dy);
    const u16 inside = PutUnit(0, ex, ey);
    ASSERT_TRUE(U(inside)->Goto(dx, dy, 0, 0)) << "one step south, to the door";
    const u16 serf = PutUnit(0, dx, dy);
    u16 order = lpORDERPOOL->CreateWareOrder(NONE, house, Def(type).InputWare[0]);
    ASSERT_NE(order, NONE);
    lpORDERPOOL->GetPtr(order)->State = 0;
    U(serf)->SetTypeU16(46, order);
    U(serf)->SetTypeU8(45, Def(type).InputWare[0]);
    Arrived(serf, 0);

    EXPECT_TRUE(TickUntil(200, [&] { return !lpORDERPOOL->Pool.IsValidIndex(order); }))
        << "the ware is handed over";
    EXPECT_TRUE(TickUntil(200, [&] { return U(inside)->X == dx && U(inside)->Y == dy; }))
        << "the other unit reaches the door";
}

// A serf stepping out of a house with a ware it cannot take where it was ordered is reset,
// and gives its order back first: the order waits for another source instead of staying
// on its way with nobody to carry it.
TEST_F(UnitWork, ASerfThatCannotSetOutWithItsOrderGivesItBack) {
    const u16 house = Hut();
    const u16 serf = PutUnit(0, dx, dy);
    // The street board is wanted on a tile no way leads to.
    for (s32 y = 13; y <= 15; y++)
        for (s32 x = 15; x <= 17; x++)
            T(x, y)->Flags &= static_cast<u8>(~1u);
    u16 order = lpORDERPOOL->CreatePositionOrder(16, 14, 0, 1);
    ASSERT_NE(order, NONE);
    lpORDERPOOL->GetPtr(order)->State = 0;
    U(serf)->SetTypeU16(46, order);
    U(serf)->SetTypeU8(45, 1);
    U(serf)->Command = L_UNIT_COMMAND_HOUSE_DOOR;
    U(serf)->SetCommandU16(34, house);
    U(serf)->SetCommandU32(36, 0); // leaving
    lpUNITPOOL->WorkOnEnterHouse(serf, U(serf));

    EXPECT_EQ(U(serf)->Command, L_UNIT_COMMAND_WAITING);
    EXPECT_EQ(U(serf)->TypeU16(46), NONE);
    ASSERT_TRUE(lpORDERPOOL->Pool.IsValidIndex(order));
    EXPECT_EQ(lpORDERPOOL->GetPtr(order)->State, 4) << "waits for a house to give the ware again";
    std::string why;
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
}

TEST_F(UnitWork, AUnitLeavesSouthThenSouthEastThenSouthWestAndStaysInWhileAllAreBlocked) {
    const u16 house = Hut();
    // Leaving direction for each set of blocked tiles (south, south-east, south-west).
    struct Case {
        bool south, southEast, southWest;
        u8 direction; // 255: stays inside
    } cases[] = {
        {false, false, false, 4},
        {true, false, false, 3},
        {true, true, false, 5},
        {true, true, true, 255},
    };
    for (const Case &c : cases) {
        const u16 v = PutUnit(0, ex, ey);
        lpUNITPOOL->AddUnitToHouse(house, v);
        std::vector<u16> blockers;
        const struct {
            bool blocked;
            s8 x;
        } sides[] = {{c.south, 0}, {c.southEast, 1}, {c.southWest, -1}};
        for (auto s : sides)
            if (s.blocked) {
                // A unit that does nothing cannot be chased off.
                blockers.push_back(PutUnit(0, static_cast<u8>(dx + s.x), dy));
                U(blockers.back())->Command = L_UNIT_COMMAND_NONE;
            }
        const u32 left = lpUNITPOOL->LeaveHouse(v, house);
        EXPECT_EQ(left, c.direction != 255 ? 1u : 0u);
        if (left) {
            EXPECT_EQ(U(v)->Direction, c.direction);
            EXPECT_EQ(U(v)->Command, L_UNIT_COMMAND_HOUSE_DOOR);
            EXPECT_EQ(U(v)->CommandU32(36), 0u) << "leaving";
            EXPECT_EQ(+T(U(v)->X, U(v)->Y)->Unit, v);
            T(U(v)->X, U(v)->Y)->Unit = NONE;
        } else {
            EXPECT_EQ(U(v)->Command, L_UNIT_COMMAND_IN_HOUSE);
        }
        H(house)->SetModeU16(33, NONE);
        lpUNITPOOL->Pool.RemoveElement(v);
        for (u16 blocker : blockers) {
            T(U(blocker)->X, U(blocker)->Y)->Unit = NONE;
            lpUNITPOOL->Pool.RemoveElement(blocker);
        }
    }
}

TEST_F(UnitWork, AVisitorStepsOutAfterFifteenTicksAndTriesAgainEveryFiveWhileTheDoorIsBlocked) {
    const u16 house = Hut();
    const u16 first = PutUnit(0, ex, ey), v = PutUnit(0, ex, ey);
    lpUNITPOOL->AddUnitToHouse(house, first);
    lpUNITPOOL->AddUnitToHouse(house, v);
    std::vector<u16> blockers;
    for (s8 x : {-1, 0, 1}) {
        blockers.push_back(PutUnit(0, static_cast<u8>(dx + x), dy));
        U(blockers.back())->Command = L_UNIT_COMMAND_NONE;
    }
    u32 tries = 0;
    std::vector<u32> triedAt;
    for (u32 tick = 1; tick <= 30; tick++) {
        const u16 timer = U(v)->CommandU16(38);
        lpUNITPOOL->WorkOnUnitWaitingInHouse(v, U(v));
        if (timer <= 1) {
            tries++;
            triedAt.push_back(tick);
        }
    }
    EXPECT_EQ(triedAt, (std::vector<u32>{15, 20, 25, 30}));
    EXPECT_EQ(U(v)->Command, L_UNIT_COMMAND_IN_HOUSE);

    // The south tile opens: the visitor steps out on its next try and leaves the chain.
    T(dx, dy)->Unit = NONE;
    lpUNITPOOL->Pool.RemoveElement(blockers[1]);
    for (u32 i = 0; i < 5 && U(v)->Command == L_UNIT_COMMAND_IN_HOUSE; i++)
        lpUNITPOOL->WorkOnUnitWaitingInHouse(v, U(v));
    EXPECT_EQ(U(v)->Command, L_UNIT_COMMAND_HOUSE_DOOR);
    EXPECT_EQ(U(v)->X, dx);
    EXPECT_EQ(U(v)->Y, dy);
    EXPECT_EQ(Chain(house, false), (Units{first}));
}

TEST_F(UnitWork, AWalkEndsByWhatTheUnitCameFor) {
    const u16 house = Hut();

    // Home from work, or a new job: into the home.
    const u16 worker = PutUnit(1, dx, dy);
    U(worker)->Home = house;
    Arrived(worker, 2);
    lpUNITPOOL->FinishUnitWalk(worker, U(worker));
    EXPECT_EQ(U(worker)->Command, L_UNIT_COMMAND_HOUSE_DOOR);
    EXPECT_EQ(U(worker)->CommandU16(34), house);
    U(worker)->StepRemaining = 0;
    lpUNITPOOL->WorkOnEnterHouse(worker, U(worker));

    // A constructor at its field: to work.
    const u16 builder = PutUnit(9, 14, 14);
    U(builder)->SetTypeU8(45, 4);
    U(builder)->SetTypeU8(46, 100);
    Arrived(builder, 4);
    lpUNITPOOL->FinishUnitWalk(builder, U(builder));
    EXPECT_EQ(U(builder)->Command, L_UNIT_COMMAND_WORKING);
    EXPECT_EQ(U(builder)->TypeU8(46), 99);

    // An outdoor worker on its work position starts the job there; away from it, it goes
    // into its home.
    const u16 farm = PutHouse(8, 6, 4), farmer = PutUnit(4, 4, 14), back = PutUnit(4, dx, dy);
    U(farmer)->Home = farm;
    H(farm)->SetTypeU8(41, 4);
    H(farm)->SetTypeU8(42, 14);
    T(4, 14)->SetBorderType(L_MAPPOS_BORDER_FIELD);
    T(4, 14)->MapElement = 59;
    Arrived(farmer, 6);
    lpUNITPOOL->FinishUnitWalk(farmer, U(farmer));
    EXPECT_EQ(U(farmer)->Command, L_UNIT_COMMAND_WORKING);
    EXPECT_EQ(U(farmer)->Action, 1) << "harvest";
    U(back)->Home = house;
    Arrived(back, 6);
    lpUNITPOOL->FinishUnitWalk(back, U(back));
    EXPECT_EQ(U(back)->Command, L_UNIT_COMMAND_HOUSE_DOOR);
    U(back)->StepRemaining = 0;
    lpUNITPOOL->WorkOnEnterHouse(back, U(back));

    // A serf bringing a ware: into the destination.
    const u16 source = PutHouse(HUT, 16, 14), serf = PutUnit(0, dx, dy);
    u16 order = lpORDERPOOL->CreateWareOrder(source, house, 0);
    ASSERT_NE(order, NONE);
    lpORDERPOOL->GetPtr(order)->Source = NONE;
    lpORDERPOOL->GetPtr(order)->State = 0;
    U(serf)->SetTypeU16(46, order);
    U(serf)->SetTypeU8(45, 0);
    Arrived(serf, 0);
    lpUNITPOOL->FinishUnitWalk(serf, U(serf));
    EXPECT_EQ(U(serf)->Command, L_UNIT_COMMAND_HOUSE_DOOR);
    EXPECT_EQ(U(serf)->CommandU16(34), house);

    // A serf at its order's source door goes in for the ware.
    u8 px, py;
    Door(HUT, 16, 14, px, py);
    const u16 carrier = PutUnit(0, px, py);
    order = lpORDERPOOL->CreateWareOrder(source, house, 0);
    lpORDERPOOL->GetPtr(order)->State = 2;
    U(carrier)->SetTypeU16(46, order);
    Arrived(carrier, 0);
    lpUNITPOOL->FinishUnitWalk(carrier, U(carrier));
    EXPECT_EQ(U(carrier)->Command, L_UNIT_COMMAND_HOUSE_DOOR);
    EXPECT_EQ(U(carrier)->CommandU16(34), source);

    // A position order's serf on the order's tile itself: the order ends, the serf is idle.
    const u16 porter = PutUnit(0, 20, 16);
    const u16 position = lpORDERPOOL->CreatePositionOrder(20, 16, 0, 1);
    lpORDERPOOL->GetPtr(position)->State = 0;
    U(porter)->SetTypeU16(46, position);
    Arrived(porter, 0);
    lpUNITPOOL->FinishUnitWalk(porter, U(porter));
    EXPECT_FALSE(lpORDERPOOL->Pool.IsValidIndex(position));
    EXPECT_EQ(U(porter)->Command, L_UNIT_COMMAND_WAITING);
    EXPECT_EQ(U(porter)->TypeU16(46), NONE);

    // Homeless and nothing to do: idle.
    const u16 idle = PutUnit(2, 20, 12);
    Arrived(idle, 2);
    lpUNITPOOL->FinishUnitWalk(idle, U(idle));
    EXPECT_EQ(U(idle)->Command, L_UNIT_COMMAND_WAITING);
    EXPECT_EQ(U(idle)->Mode, 0);
}

TEST_F(UnitWork, WhenAnOrderGoesItsSerfDropsItAndWhenAHouseGoesItsPeopleAreHomeless) {
    const u16 house = Hut();
    const u16 idle = PutUnit(0, 3, 3), going = PutUnit(0, 4, 3), foreign = PutUnit(0, 5, 3, 1);
    for (u16 s : {idle, going, foreign})
        U(s)->SetTypeU16(46, 7);
    U(going)->SetTypeU8(45, 2);
    U(going)->Command = L_UNIT_COMMAND_GOING;
    u16 list = lpWAYLISTPOOL->AddWaylist();
    ASSERT_NE(list, NONE);
    U(going)->SetCommandU16(36, list);

    lpUNITPOOL->OrderRemoved(7, 0);
    EXPECT_EQ(U(idle)->TypeU16(46), 7) << "an idle serf is not asked";
    EXPECT_EQ(U(going)->TypeU16(46), NONE);
    EXPECT_EQ(U(going)->TypeU8(45), 255) << "the ware goes with the order";
    EXPECT_EQ(U(going)->CommandU16(36), NONE);
    EXPECT_FALSE(lpWAYLISTPOOL->Pool.IsValidIndex(list)) << "its way list is freed";
    EXPECT_EQ(U(foreign)->TypeU16(46), 7);

    lpUNITPOOL->ResetWorkerForOrder(1, 7);
    EXPECT_EQ(U(foreign)->TypeU16(46), NONE);
    EXPECT_EQ(U(idle)->TypeU16(46), 7);

    const u16 worker = PutUnit(1, 6, 3), visitorsWorker = PutUnit(2, 7, 3, 1);
    U(worker)->Home = U(visitorsWorker)->Home = house;
    lpUNITPOOL->SearchInhabitentOfHouseAndClearHome(house);
    EXPECT_EQ(+U(worker)->Home, NONE);
    EXPECT_EQ(+U(visitorsWorker)->Home, NONE);

    // Constructors working on the house drop it; others keep theirs.
    const u16 builder = PutUnit(9, 10, 12), elsewhere = PutUnit(9, 11, 12);
    for (u16 c : {builder, elsewhere}) {
        U(c)->Mode = 5;
        U(c)->Command = L_UNIT_COMMAND_WORKING;
    }
    U(builder)->SetTypeU16(47, house);
    U(elsewhere)->SetTypeU16(47, house + 1);
    lpUNITPOOL->ResetAllHouseConstructors(house);
    EXPECT_EQ(U(builder)->TypeU16(47), NONE);
    EXPECT_EQ(U(elsewhere)->TypeU16(47), house + 1);

    EXPECT_EQ(U(builder)->Command, L_UNIT_COMMAND_WAITING);
    EXPECT_EQ(U(elsewhere)->Command, L_UNIT_COMMAND_WORKING);

    // A unit in the door when the house goes: with no way home, idle where it stands.
    const u16 entering = PutUnit(2, ex, ey);
    U(entering)->Command = L_UNIT_COMMAND_HOUSE_DOOR;
    U(entering)->SetCommandU16(34, house);
    U(entering)->Mode = 2;
    lpUNITPOOL->ResetAllUnitsEnteringHouse(house);
    EXPECT_EQ(U(entering)->Command, L_UNIT_COMMAND_WAITING);
}

TEST_F(UnitWork, UnitsInsideAHouseThatGoesArePutOnTheNearestFreeTileOrRemoved) {
    const u16 house = Hut();
    const u16 visitor = PutUnit(2, ex, ey);
    lpUNITPOOL->AddUnitToHouse(house, visitor);
    EXPECT_EQ(lpUNITPOOL->HouseRemoved(visitor, HX, HY), 1u);
    EXPECT_NE(U(visitor)->X == HX && U(visitor)->Y == HY, true) << "the start tile is not searched";
    EXPECT_EQ(+T(U(visitor)->X, U(visitor)->Y)->Unit, visitor);
    EXPECT_EQ(U(visitor)->Command, L_UNIT_COMMAND_WAITING);

    // Nowhere to stand (a map of cliffs): the unit is removed.
    world.reset();
    world.reset(new FixtureWorld({"#####", "#####", "#####"}));
    ASSERT_TRUE(world->Ok());
    const u16 trapped = PutUnit(0, 2, 1);
    T(2, 1)->Unit = NONE;
    EXPECT_EQ(lpUNITPOOL->HouseRemoved(trapped, 2, 1), 0u);
    EXPECT_FALSE(lpUNITPOOL->Pool.IsValidIndex(trapped));
}

// --- constructors ---

// A constructor at work on (x, y) in a phase, with its counter and word.
u16 Builder(u8 x, u8 y, u8 mode, u8 phase, u8 counter, u16 word = NONE) {
    const u16 c = PutUnit(9, x, y);
    U(c)->Command = L_UNIT_COMMAND_WORKING;
    U(c)->Mode = mode;
    U(c)->SetTypeU8(45, phase);
    U(c)->SetTypeU8(46, counter);
    U(c)->SetTypeU16(47, word);
    return c;
}

// Works the constructor until its counter reaches stop (or it is no longer working); the
// street stage of its tile after every call is recorded against the counter.
std::vector<std::pair<u8, u8>> WorkUntil(u16 c, u8 stop) {
    std::vector<std::pair<u8, u8>> stages;
    const L_MAPPOS *t = T(U(c)->X, U(c)->Y);
    u8 stage = t->Street & 15;
    for (u32 i = 0; i < 300 && U(c)->Command == L_UNIT_COMMAND_WORKING && U(c)->TypeU8(46) != stop; i++) {
        lpUNITPOOL->WorkOnConstructor(c, U(c));
        if ((t->Street & 15) != stage) {
            stage = t->Street & 15;
            stages.push_back({U(c)->TypeU8(46), stage});
        }
    }
    return stages;
}

using Stages = std::vector<std::pair<u8, u8>>;

TEST_F(UnitWork, AStreetIsBuiltInStagesOnceItsBoardHasCome) {
    const u16 c = Builder(6, 6, 4, 2, 25, 5); // waiting for the board of order 5
    EXPECT_EQ(WorkUntil(c, 0), (Stages{{20, 2}, {10, 4}}));
    EXPECT_EQ(U(c)->Action, 4);
    lpUNITPOOL->WorkOnConstructor(c, U(c));
    EXPECT_EQ(U(c)->TypeU8(45), 2) << "no board yet";
    EXPECT_EQ(U(c)->Mind, 3);
    EXPECT_EQ(+U(c)->MindTimer, 31);

    U(c)->SetTypeU16(47, NONE); // the serf brought it
    lpUNITPOOL->WorkOnConstructor(c, U(c));
    EXPECT_EQ(U(c)->TypeU8(45), 3);
    EXPECT_EQ(U(c)->TypeU8(46), 30);
    EXPECT_EQ(U(c)->Action, 5);
    EXPECT_EQ(U(c)->Mind, 255);
    EXPECT_EQ(+U(c)->AnimCounter, 0);
    const Stages stages = WorkUntil(c, 0);
    ASSERT_GE(stages.size(), 2u);
    EXPECT_EQ(stages[0], (std::pair<u8, u8>{20, 6}));
    EXPECT_EQ(stages[1], (std::pair<u8, u8>{10, 8}));
    EXPECT_TRUE(T(6, 6)->IsStreet()) << "laid at counter 5";
    lpUNITPOOL->WorkOnConstructor(c, U(c));
    EXPECT_EQ(U(c)->Command, L_UNIT_COMMAND_WAITING) << "done";
}

TEST_F(UnitWork, AFieldAndAVineyardAreLaidInTheirPhases) {
    const u16 field = Builder(6, 6, 4, 4, 120);
    EXPECT_EQ(WorkUntil(field, 6), (Stages{{60, 2}, {30, 4}}));
    EXPECT_EQ(U(field)->Action, 4);
    WorkUntil(field, 0);
    EXPECT_EQ(T(6, 6)->GetBorderType(), L_MAPPOS_BORDER_FIELD);
    EXPECT_EQ(T(6, 6)->Pattern, 62);

    const u16 vine = Builder(10, 6, 4, 6, 97, 3);
    WorkUntil(vine, 4);
    EXPECT_EQ(T(10, 6)->Pattern, 55) << "the vineyard's ground at counter 5";
    WorkUntil(vine, 0);
    lpUNITPOOL->WorkOnConstructor(vine, U(vine));
    EXPECT_EQ(U(vine)->TypeU8(45), 6) << "waiting for its stone";
    EXPECT_EQ(U(vine)->Mind, 4);
    U(vine)->SetTypeU16(47, NONE);
    lpUNITPOOL->WorkOnConstructor(vine, U(vine));
    EXPECT_EQ(U(vine)->TypeU8(45), 7);
    EXPECT_EQ(U(vine)->TypeU8(46), 97);
    WorkUntil(vine, 0);
    EXPECT_EQ(T(10, 6)->GetBorderType(), L_MAPPOS_BORDER_VINEYARD);
    EXPECT_EQ(T(10, 6)->MapElement, 54);
}

TEST_F(UnitWork, ALevellingConstructorLevelsItsTileAndGoesToTheNextPlaceFromTheEntrance) {
    const u16 site = Hut(0);
    const L_HOUSE_DESCRIPTION_STRUCT &d = Def(HUT);
    // One body cell: its height goes halfway to the site's, and it is marked levelled.
    T(HX, HY - 1)->Height = 20;
    const u16 c = Builder(HX, HY - 1, 5, 9, 1, site);
    U(c)->SetTypeU8(49, 10);
    U(c)->SetTypeU8(51, 0);
    lpUNITPOOL->WorkOnConstructor(c, U(c));
    EXPECT_EQ(T(HX, HY - 1)->MapElement, 61);
    EXPECT_LT(T(HX, HY - 1)->Height, 20) << "levelled towards 15, then smoothed with its corners";
    EXPECT_EQ(U(c)->Action, 4);
    // The door tile gets its street.
    const u16 atDoor = Builder(dx, dy, 5, 9, 1, site);
    lpUNITPOOL->WorkOnConstructor(atDoor, U(atDoor));
    EXPECT_TRUE(T(dx, dy)->IsStreet());
    EXPECT_NE(T(dx, dy)->MapElement, 61) << "the door is no body cell";

    // Counter 0: the place of the levelling count, counted from the entrance, then 255.
    U(c)->SetTypeU8(51, 1);
    lpUNITPOOL->WorkOnConstructor(c, U(c));
    s32 lx = ex, ly = ey;
    ASSERT_TRUE(d.GetAdjustingPosition(lx, ly, 1));
    EXPECT_EQ(U(c)->Command, L_UNIT_COMMAND_GOING);
    EXPECT_EQ(U(c)->CommandU8(34), lx);
    EXPECT_EQ(U(c)->CommandU8(35), ly);
    EXPECT_EQ(U(c)->TypeU8(46), 32);
    EXPECT_EQ(U(c)->TypeU8(51), 0);
    // Back at work at once (the walk's own arrival is the unit pool's).
    auto atWork = [&] {
        u16 list = U(c)->CommandU16(36);
        if (U(c)->Command == L_UNIT_COMMAND_GOING && list != NONE)
            lpWAYLISTPOOL->RemoveWaylist(list);
        U(c)->Command = L_UNIT_COMMAND_WORKING;
        U(c)->SetTypeU8(46, 0);
    };
    atWork();
    lpUNITPOOL->WorkOnConstructor(c, U(c));
    EXPECT_EQ(U(c)->TypeU8(51), 255);
    atWork();
    lpUNITPOOL->WorkOnConstructor(c, U(c));
    EXPECT_EQ(U(c)->Command, L_UNIT_COMMAND_WAITING) << "levelling done";
    EXPECT_EQ(H(site)->Mode, 1) << "the construction starts";
}

TEST_F(UnitWork, AConstructorWithNothingToDoIsFreedAndAnotherPlayersHouseIsNotBuilt) {
    const u16 house = Hut(1);
    const u16 foreign = PutUnit(9, 3, 3, 1);
    lpUNITPOOL->DirectConstruct(foreign, house);
    EXPECT_EQ(U(foreign)->Command, L_UNIT_COMMAND_WAITING);
    EXPECT_EQ(U(foreign)->Mode, 0);
    lpUNITPOOL->DirectConstruct(foreign, 3, 10); // no house there
    EXPECT_EQ(U(foreign)->Mode, 0);

    // Phases without a work step, a house gone: the constructor does not stay at work.
    struct Case {
        u8 mode, phase;
        u16 word;
    } cases[] = {{4, 5, NONE}, {4, 0, NONE}, {5, 0, house}, {5, 10, 499}, {5, 9, 499}};
    for (const Case &c : cases) {
        const u16 b = Builder(12, 12, c.mode, c.phase, 0, c.word);
        lpUNITPOOL->WorkOnConstructor(b, U(b));
        EXPECT_EQ(U(b)->Command, L_UNIT_COMMAND_WAITING)
            << "mode " << int(c.mode) << " phase " << int(c.phase);
        T(12, 12)->Unit = NONE;
        lpUNITPOOL->Pool.RemoveElement(b);
    }
}

TEST_F(UnitWork, MarkingsThatNeedNoWorkAreDroppedAndTheConstructorFreed) {
    // A street marking cannot go on a street: put it there first, then the street.
    for (u8 kind : {L_MAPPOS_MARKING_STREET, L_MAPPOS_MARKING_AI_BORDER, L_MAPPOS_MARKING_FIELD_LIKE}) {
        const u8 x = kind == L_MAPPOS_MARKING_STREET ? 10 : 14;
        const u16 m = lpMARKINGPOOL->AddMarking(0, x, 10, kind, 0);
        ASSERT_NE(m, NONE) << "kind " << int(kind);
        if (kind == L_MAPPOS_MARKING_STREET)
            lpMAPMODIFY->SetNewStreet(x, 10, 0);
        const u16 c = PutUnit(9, x, 10);
        U(c)->SetTypeU16(47, m);
        lpMARKINGPOOL->GetPtr(m)->Flags |= 1;
        Arrived(c, 3);
        lpUNITPOOL->FinishUnitWalk(c, U(c));
        EXPECT_FALSE(lpMARKINGPOOL->Pool.IsValidIndex(m)) << "kind " << int(kind);
        EXPECT_EQ(U(c)->Command, L_UNIT_COMMAND_WAITING) << "kind " << int(kind);
        EXPECT_EQ(U(c)->TypeU16(47), NONE);
        T(x, 10)->Unit = NONE;
        lpUNITPOOL->Pool.RemoveElement(c);
    }
}

// --- outdoor jobs ---

struct Outdoor {
    const char *what;
    u8 type;
    u8 walking;   // walking action on arrival
    u8 direction; // work direction
    u8 border, element, pattern, northPattern;
    u8 action; // chosen on arrival, 255 no job
    u16 timer;
};

// The work position (12, 12) of a house at (6, 6) prepared as the case says; the worker on
// it at the end of its walk.
u16 OutdoorWorker(const Outdoor &c) {
    const u16 house = PutHouse(c.type == 4 ? 8 : c.type == 1 ? 9 : 14, 6, 6, 4);
    H(house)->SetTypeU8(41, 12);
    H(house)->SetTypeU8(42, 12);
    L_MAPPOS *t = T(12, 12);
    t->SetBorderType(c.border);
    t->MapElement = c.element;
    t->Pattern = c.pattern;
    T(12, 11)->Pattern = c.northPattern;
    if (c.walking == 10) // the tree stands east of the feller (side 0: the feller is west)
        T(13, 12)->MapElement = MkDefines_MatureTree(0);
    lpMAP->UpdateAll();
    const u16 w = PutUnit(c.type, 12, 12);
    U(w)->Home = house;
    U(w)->WalkingAction = c.walking;
    U(w)->SetTypeU8(51, c.direction);
    U(w)->Direction = c.direction == 255 ? 0 : c.direction;
    Arrived(w, 6);
    return w;
}

const u8 MEADOW = 0xFF; // the fixture's own meadow pattern
const Outdoor OUTDOOR[] = {
    {"harvest", 4, 9, 255, 1, 59, MEADOW, MEADOW, 1, 100},
    {"sow", 4, 255, 255, 1, 255, 62, MEADOW, 4, 100},
    {"grapes", 4, 11, 255, 2, 57, MEADOW, MEADOW, 5, 100},
    {"field without crop", 4, 255, 255, 1, 255, MEADOW, MEADOW, 255, 0},
    {"plant", 1, 9, 0, 0, 255, MEADOW, MEADOW, 1, 90},
    {"fell", 1, 10, 1, 0, 255, MEADOW, MEADOW, 1, 160},
    {"stone", 10, 255, 0, 0, 255, MEADOW, 130, 1, 80},
    {"no stone", 10, 255, 0, 0, 255, MEADOW, MEADOW, 255, 0},
};

Outdoor Prepared(Outdoor c) {
    const u8 meadow = FixtureWorld::PatternOf('.');
    if (c.pattern == MEADOW)
        c.pattern = meadow;
    if (c.northPattern == MEADOW)
        c.northPattern = meadow;
    return c;
}

TEST_F(UnitWork, AnOutdoorWorkerOnItsWorkPositionStartsTheJobTheTileOffers) {
    for (const Outdoor &raw : OUTDOOR) {
        ASSERT_TRUE(world->Ok());
        const Outdoor c = Prepared(raw);
        const u16 w = OutdoorWorker(c);
        lpUNITPOOL->FinishUnitWalk(w, U(w));
        if (c.action == 255) {
            EXPECT_NE(U(w)->Command, L_UNIT_COMMAND_WORKING) << c.what;
        } else {
            EXPECT_EQ(U(w)->Command, L_UNIT_COMMAND_WORKING) << c.what;
            EXPECT_EQ(U(w)->Action, c.action) << c.what;
            EXPECT_EQ(U(w)->TypeU16(49), c.timer) << c.what;
            EXPECT_EQ(+U(w)->AnimCounter, 0) << c.what;
            EXPECT_LE(U(w)->TypeU8(51), 7) << c.what << ": a work direction of 255 becomes the unit's own";
        }
        world.reset();
        world.reset(new FixtureWorld(Meadow()));
    }
}

// Works the started job until its timer has run out (the job ends in that tick); the game's
// tick goes on with it.
void WorkJob(u16 w) {
    for (u32 i = 0; i < 400 && U(w)->TypeU16(49) != 0; i++) {
        GLOBAL_GAME_DATA.Tick++;
        lpUNITPOOL->WorkOnWorkingUnit(w, U(w));
    }
}

TEST_F(UnitWork, AnOutdoorJobLeavesItsMarkAndItsWorkerCarriesTheResultHome) {
    struct Result {
        const char *what;
        u32 result;
        u8 walking;
    } results[] = {
        {"harvest", 1, 10}, {"sow", 0, 255}, {"grapes", 1, 12},
        {"plant", 0, 8},    {"fell", 1, 11}, {"stone", 1, 9},
    };
    for (const Result &r : results) {
        world.reset();
        world.reset(new FixtureWorld(Meadow()));
        Outdoor c{};
        for (const Outdoor &o : OUTDOOR)
            if (std::string(o.what) == r.what)
                c = Prepared(o);
        const u16 w = OutdoorWorker(c);
        U(w)->SetTypeU32(45, 7);
        lpUNITPOOL->FinishUnitWalk(w, U(w));
        ASSERT_EQ(U(w)->Command, L_UNIT_COMMAND_WORKING) << r.what;
        WorkJob(w);
        EXPECT_NE(U(w)->Command, L_UNIT_COMMAND_WORKING) << r.what << ": on its way home, or idle";
        EXPECT_EQ(U(w)->TypeU32(45), r.result) << r.what;
        EXPECT_EQ(U(w)->WalkingAction, r.walking) << r.what;
        EXPECT_EQ(U(w)->Action, 255) << r.what;
        const L_MAPPOS *t = T(12, 12);
        if (std::string(r.what) == "harvest") {
            EXPECT_EQ(t->MapElement, 255);
            EXPECT_EQ(t->Pattern, 63);
        } else if (std::string(r.what) == "sow") {
            EXPECT_EQ(t->Pattern, 61);
        } else if (std::string(r.what) == "grapes") {
            EXPECT_EQ(t->MapElement, 54);
        } else if (std::string(r.what) == "fell") {
            EXPECT_EQ(T(13, 12)->MapElement, MkDefines_StumpOf(0));
        } else if (std::string(r.what) == "plant") {
            EXPECT_TRUE(t->IsAnyTree());
        }
    }

    // A field that stopped being a field while the worker was at it.
    world.reset();
    world.reset(new FixtureWorld(Meadow()));
    const u16 w = OutdoorWorker(Prepared(OUTDOOR[1]));
    lpUNITPOOL->FinishUnitWalk(w, U(w));
    T(12, 12)->SetBorderType(0);
    WorkJob(w);
    EXPECT_EQ(U(w)->TypeU32(45), 1u);
    EXPECT_EQ(U(w)->WalkingAction, 12);

    // No tree planted on a site the player marked for a house.
    world.reset();
    world.reset(new FixtureWorld(Meadow()));
    const u16 planter = OutdoorWorker(Prepared(OUTDOOR[4]));
    T(12, 12)->SetMarking(0, L_MAPPOS_MARKING_HOUSE);
    lpUNITPOOL->FinishUnitWalk(planter, U(planter));
    WorkJob(planter);
    EXPECT_FALSE(T(12, 12)->IsAnyTree());

    // Nor just below a house body that rose while the worker was planting: the tree would
    // be drawn over the house's walls.
    world.reset();
    world.reset(new FixtureWorld(Meadow()));
    const u16 late = OutdoorWorker(Prepared(OUTDOOR[4]));
    lpUNITPOOL->FinishUnitWalk(late, U(late));
    ASSERT_EQ(U(late)->Command, L_UNIT_COMMAND_WORKING);
    T(12, 11)->SetBuilding(1);
    WorkJob(late);
    EXPECT_FALSE(T(12, 12)->IsAnyTree());
}

TEST_F(UnitWork, AFelledTreeFallsOnlyWhenItsFallWouldStartOnTheFirstFrame) {
    const u16 w = OutdoorWorker(Prepared(OUTDOOR[5]));
    lpUNITPOOL->FinishUnitWalk(w, U(w));
    L_MAPPOS *tree = T(13, 12);
    const u8 standing = tree->MapElement;
    const u32 frames = X_MAPELEMENTS[standing + 1].Animation.FrameCount;
    ASSERT_GT(frames, 1u);
    tree->SetMapElementRandom(1);
    GLOBAL_GAME_DATA.Tick = 1000; // (1 + tick) mod frames decides
    u32 fellAt = 0;
    for (u32 i = 0; i < 200 && !fellAt; i++) {
        GLOBAL_GAME_DATA.Tick++;
        lpUNITPOOL->WorkOnWorkingUnit(w, U(w));
        if (tree->MapElement != standing) {
            fellAt = GLOBAL_GAME_DATA.Tick;
            EXPECT_EQ(U(w)->TypeU16(49), 13);
        } else if (U(w)->TypeU16(49) < 14) {
            EXPECT_EQ(U(w)->TypeU16(49), 13);
        }
    }
    ASSERT_NE(fellAt, 0u);
    EXPECT_EQ(tree->MapElement, standing + 1);
    EXPECT_EQ((1 + fellAt) % frames, 0u);
    EXPECT_GT(fellAt, 1000u + 147) << "not before the timer came down to 13";
}

TEST_F(UnitWork, TheWorkPlaysTheSoundOfTheFrameShown) {
    static std::vector<u16> heard;
    heard.clear();
    L_WORLD_HOOKS hooks = {};
    hooks.Play2DObject = [](u16 n, s32, s32) -> u32 {
        heard.push_back(n);
        return 1;
    };
    L_WORLD_SetHooks(&hooks);
    L_UNIT_DESCRIPTION[9].Sounds.Init();
    L_UNIT_DESCRIPTION[9].Sounds.Sound[0] = 44;
    L_UNIT_DESCRIPTION[9].Sounds.Frame[0] = 2;
    const u16 frames = 6;
    L_UNIT_DESCRIPTION[9].Animation[4][0].FrameCount = frames;
    const u16 c = Builder(6, 6, 4, 4, 120);
    for (u32 i = 0; i < frames; i++)
        lpUNITPOOL->WorkOnConstructor(c, U(c));
    L_WORLD_SetHooks(nullptr);
    EXPECT_EQ(heard, (std::vector<u16>{44})) << "once a round of the animation, on its frame 2";
}

// --- orders ---

TEST_F(UnitWork, AnOrderGoesToTheNearestIdleSerfTheLowerIndexOnATie) {
    const u16 source = PutHouse(HUT, 10, 8), destination = PutHouse(HUT, 16, 8);
    u8 sx, sy;
    Door(HUT, 10, 8, sx, sy);
    const u16 far = PutUnit(0, sx, sy + 6), left = PutUnit(0, sx - 3, sy), right = PutUnit(0, sx + 3, sy);
    const u16 order = lpORDERPOOL->CreateWareOrder(source, destination, 0);
    ASSERT_NE(order, NONE);
    lpUNITPOOL->AccessOrder(0);
    EXPECT_EQ(U(left)->TypeU16(46), order);
    EXPECT_EQ(U(left)->Command, L_UNIT_COMMAND_GOING);
    EXPECT_EQ(U(right)->Command, L_UNIT_COMMAND_WAITING);
    EXPECT_EQ(U(far)->Command, L_UNIT_COMMAND_WAITING);
    EXPECT_EQ(lpORDERPOOL->GetPtr(order)->State, 2);
    EXPECT_EQ(+lpORDERPOOL->GetPtr(order)->Age, 0);

    // A worker whose job house cannot be reached waits on; the order stays.
    const u16 walled = PutHouse(HUT, 20, 14);
    for (s32 x = 17; x <= 23; x++)
        for (s32 y = 11; y <= 18; y++)
            if (x == 17 || x == 23 || y == 11 || y == 18)
                T(x, y)->Pattern = FixtureWorld::PatternOf('#');
    lpMAP->UpdateAll();
    const u16 job = lpORDERPOOL->CreateJobOrder(walled, 1);
    const u16 worker = PutUnit(1, 3, 16);
    lpUNITPOOL->AccessOrder(0);
    EXPECT_EQ(U(worker)->Command, L_UNIT_COMMAND_WAITING);
    EXPECT_TRUE(lpORDERPOOL->Pool.IsValidIndex(job));
    EXPECT_EQ(+lpORDERPOOL->GetPtr(job)->Age, 0) << "its age starts again";
    const u16 job2 = lpORDERPOOL->CreateJobOrder(destination, 1);
    lpUNITPOOL->AccessOrder(0);
    EXPECT_FALSE(lpORDERPOOL->Pool.IsValidIndex(job2)) << "a reachable job is taken";
    EXPECT_EQ(+U(worker)->Home, destination);
    EXPECT_EQ(U(worker)->Mode, 2);
    EXPECT_EQ(U(worker)->Mind, 1);
}

TEST_F(UnitWork, AtMostFiftyNineIdleSerfsOfAPlayerAreGivenOrdersInATick) {
    world.reset();
    world.reset(new FixtureWorld(Meadow(70, 20)));
    const u16 source = PutHouse(HUT, 8, 8), destination = PutHouse(HUT, 16, 8);
    for (u32 i = 0; i < 61; i++)
        PutUnit(0, static_cast<u8>(2 + i), 14);
    for (u32 i = 0; i < 61; i++)
        ASSERT_NE(lpORDERPOOL->CreateWareOrder(source, destination, 0), NONE);
    lpUNITPOOL->AccessOrder(0);
    u32 assigned = 0;
    for (u32 i = 0; i <= lpUNITPOOL->Pool.HighestUsed; i++)
        if (U(i)->TypeU16(46) != NONE)
            assigned++;
    EXPECT_EQ(assigned, 59u);
}

} // namespace
