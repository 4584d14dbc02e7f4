// The order pool: start values, the sorting that serves orders to serfs and workers, the
// matching of waiting orders with houses, the repairs when houses, carriers and fed units
// are gone, and saving.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HouseWorld.h"
#include "WorldTestFile.h"
#include "common/FixtureWorld.h"
#include "common/TestTmp.h"

using namespace house_test;

namespace {

// A flat 60-by-20 map with room for the four houses SetUp places along y 7 from x 10 to x 40, the
// second sawmill at y 15, and the butcher some tests add at x 50.
std::vector<std::string> Meadow() { return std::vector<std::string>(20, std::string(60, '.')); }

// Each test starts from five finished, working houses and an order pool emptied after they were
// built, so the first order a test adds lands in slot 0 and later ones count up from there.
class OrderTest : public ::testing::Test {
  protected:
    FixtureWorld world{Meadow()};
    // House indices set in SetUp: mill, bowyer, inn and store belong to player 0, and other is a
    // second sawmill of player 1, used wherever a test needs a house or order of another player.
    u16 mill = 0, bowyer = 0, inn = 0, store = 0, other = 0;
    void SetUp() override {
        ASSERT_TRUE(world.Ok()) << world.Error();
        mill = Working(SAWMILL, 10, 7);
        bowyer = Working(BOWYER, 20, 7);
        inn = Working(INN, 30, 7);
        store = Working(STOREHOUSE, 40, 7);
        other = Working(SAWMILL, 10, 15, 1);
        lpORDERPOOL->Destruct(); // the job orders of these houses are not wanted here
        // Rebuilding the pool right after emptying it leaves Used at 0, which the pool counts in
        // later tests depend on.
        lpORDERPOOL->Construct();
    }
    // An order as the pool holds it, every field given.
    u16 Raw(u8 kind, u8 state, u8 player, u16 age, u16 source = 0xFFFF, u16 dest = 0, u8 ware = BOARDS) {
        // AddElement takes the lowest free slot, so after SetUp's reset successive Raw calls
        // return 0, 1, 2 and so on, as the index comments in the tests below assume.
        const u32 i = lpORDERPOOL->Pool.AddElement();
        L_ORDER *o = Order(i);
        o->Kind = kind;
        o->State = state;
        o->Player = player;
        o->Age = age;
        o->Source = source;
        o->SetDestination(dest);
        o->Ware = ware;
        return static_cast<u16>(i);
    }
};

TEST_F(OrderTest, EachKindStartsWithItsValues) {
    const u16 toBowyer = lpORDERPOOL->CreateWareOrder(mill, bowyer, BOARDS);
    const u16 butcher = Working(BUTCHER, 50, 7);
    // One sausage (13) in the butcher's output slot; once the order to the inn exists the butcher
    // counts it as promised, checked below as ordered goods 1.
    House(butcher)->SetModeU8(L_HOUSE::OUTPUT_STOCK, 1);
    const u16 toInn = lpORDERPOOL->CreateWareOrder(butcher, inn, 13);
    const u16 job = lpORDERPOOL->CreateJobOrder(other, 8);
    const u16 position = lpORDERPOOL->CreatePositionOrder(33, 12, 1, STONE);
    // A unit of type 14 for player 1; its food order takes that player, starts in state 4 with
    // ware 10 and names the unit as its destination.
    const u16 soldier = PutUnit(14, 5, 5, 1);
    const u16 food = lpORDERPOOL->CreateFoodOrder(soldier);
    // One row per order, holding what its Create call must have written. Source 0xFFFF marks an
    // order no house supplies yet; the start age is 0 for the mill's ware order, 20 for the
    // position order and 0xF000 for the rest.
    struct Want {
        u16 order;
        u8 kind, state, player, ware;
        u16 source, age;
    } wants[] = {
        {toBowyer, L_ORDER_WARE, 1, 0, BOARDS, mill, 0},
        {toInn, L_ORDER_WARE, 1, 0, 13, butcher, 0xF000},
        {job, L_ORDER_JOB, 1, 1, 8, 0xFFFF, 0xF000},
        {position, L_ORDER_POSITION, 4, 1, STONE, 0xFFFF, 20},
        {food, L_ORDER_FOOD, 4, 1, 10, 0xFFFF, 0xF000},
    };
    for (const Want &w : wants) {
        const L_ORDER o = *Order(w.order);
        EXPECT_EQ(o.Kind, w.kind) << w.order;
        EXPECT_EQ(o.State, w.state) << w.order;
        EXPECT_EQ(o.Player, w.player) << w.order;
        EXPECT_EQ(o.Ware, w.ware) << w.order;
        // Source and Age are compared as u16 so that 0xFFFF and 0xF000 in the table match the
        // stored values.
        EXPECT_EQ(u16(o.Source), w.source) << w.order;
        EXPECT_EQ(u16(o.Age), w.age) << w.order;
    }
    EXPECT_EQ(Order(position)->GetX(), 33);
    EXPECT_EQ(Order(position)->GetY(), 12);
    EXPECT_EQ(Order(food)->GetDestination(), soldier);
    // A ware order counts the ware as ordered at its destination and, for the butcher's order, as
    // promised at its source.
    EXPECT_EQ(House(bowyer)->GetOrderedWares(BOARDS), 1);
    EXPECT_EQ(House(inn)->GetOrderedWares(13), 1);
    EXPECT_EQ(House(butcher)->GetOrderedGoods(13), 1);
    // Broken returns the world check's complaint, and is empty while the houses and orders agree.
    EXPECT_EQ(Broken(), "");
    // Nothing to deliver to: no order, and the pool is untouched.
    EXPECT_EQ(lpORDERPOOL->AddOrder(mill, 0xFFFF), 0xFFFF);
    // 499 and 1999 name no house and no unit in this world; each call returns 0xFFFF.
    EXPECT_EQ(lpORDERPOOL->CreateJobOrder(499, 8), 0xFFFF);
    EXPECT_EQ(lpORDERPOOL->CreateFoodOrder(1999), 0xFFFF);
    EXPECT_EQ(lpORDERPOOL->Pool.Used, 6u) << "five and the butcher's job order";

    // Finishing a ware order counts the ware off its destination; removing does not.
    u16 index = toBowyer;
    // FinishOrder takes the index by reference and sets it to 0xFFFF, so the caller's copy no
    // longer names the freed slot.
    lpORDERPOOL->FinishOrder(index);
    EXPECT_EQ(index, 0xFFFF);
    EXPECT_EQ(House(bowyer)->GetOrderedWares(BOARDS), 0);
    index = toInn;
    // RemoveOrder clears the index the same way but leaves the inn's ordered count at 1; the count
    // stays until the caller resets it, as the repair test below does with INPUT_ORDERED.
    lpORDERPOOL->RemoveOrder(index);
    EXPECT_EQ(index, 0xFFFF);
    EXPECT_EQ(House(inn)->GetOrderedWares(13), 1);
    // Six less the two freed orders.
    EXPECT_EQ(lpORDERPOOL->Pool.Used, 4u);
}

// SortWareOrders first ages each open (state 1) ware or position order of the player by one,
// wrapping at 65536. It then lists up to the given count by age, oldest first, with equal ages in
// index order.
TEST_F(OrderTest, WareOrdersAreListedOldestFirst) {
    // index: kind, state, player, age
    Raw(L_ORDER_WARE, 1, 0, 5, mill, bowyer);   // 0
    Raw(L_ORDER_WARE, 1, 0, 9, mill, bowyer);   // 1
    Raw(L_ORDER_JOB, 1, 0, 50, 0xFFFF, bowyer); // 2 a job order: not listed, not aged
    Raw(L_ORDER_WARE, 2, 0, 40, mill, bowyer);  // 3 has its carrier
    Raw(L_ORDER_WARE, 1, 1, 40, other, other);  // 4 another player's
    Raw(L_ORDER_POSITION, 1, 0, 8, store, 0);   // 5 a position order with a source
    Raw(L_ORDER_WARE, 1, 0, 9, store, bowyer);  // 6 as old as 1
    Raw(L_ORDER_WARE, 1, 0, 0xFFFF, mill, inn); // 7 wraps to 0
    L_ORDER_SORT_ENTRY list[4];
    // Traced: orders 0, 1, 5, 6 and 7 are open and belong to player 0. Ageing gives 6, 10, 9, 10
    // and 0 (0xFFFF + 1 wraps), so the four oldest are 1 and 6 (both 10, lower index first), then
    // 5 (9), then 0 (6), and 7 is left out.
    EXPECT_EQ(lpORDERPOOL->SortWareOrders(4, 0, list), 4u);
    const u16 order[4] = {1, 6, 5, 0};
    const u16 age[4] = {10, 10, 9, 6};
    for (u32 k = 0; k < 4; k++) {
        EXPECT_EQ(list[k].Order, order[k]) << k;
        EXPECT_EQ(list[k].Age, age[k]) << k;
    }
    // Each entry carries the door of the order's source, one row below the house's own position:
    // the mill at 10,7 has its door at 10,8, and the store at 40,7 has it at x 40.
    EXPECT_EQ(list[0].X, 10) << "the door of the source";
    EXPECT_EQ(list[0].Y, 8);
    EXPECT_EQ(list[1].X, 40);
    EXPECT_EQ(u16(Order(7)->Age), 0) << "ages wrap at 65536";
    EXPECT_EQ(u16(Order(2)->Age), 50);
    EXPECT_EQ(u16(Order(3)->Age), 40);
    EXPECT_EQ(u16(Order(4)->Age), 40);
    // Every open order ages on every call, listed or not.
    EXPECT_EQ(lpORDERPOOL->SortWareOrders(2, 0, list), 2u);
    EXPECT_EQ(list[0].Order, 1);
    EXPECT_EQ(list[1].Order, 6);
    EXPECT_EQ(u16(Order(0)->Age), 7);
    EXPECT_EQ(u16(Order(7)->Age), 1);
    L_ORDER_SORT_ENTRY many[8];
    EXPECT_EQ(lpORDERPOOL->SortWareOrders(8, 0, many), 5u);
    // With room to spare, the slot after the last listed entry holds Order 0xFFFF, so the list can
    // also be read up to that marker.
    EXPECT_EQ(many[5].Order, 0xFFFF);
    // Player 3 has no orders: nothing is listed and the call returns 0.
    EXPECT_EQ(lpORDERPOOL->SortWareOrders(8, 3, many), 0u);
}

// SortJobOrders fills best with the oldest open job order for each unit type whose entry in
// available is not 0xFFFF. An order checked against the held best that loses ages by one; the
// order that takes the place and the one it replaces keep their ages.
TEST_F(OrderTest, JobOrdersGoOldestFirstPerUnitType) {
    const u16 a = Raw(L_ORDER_JOB, 1, 0, 100, 0xFFFF, mill, 8);
    const u16 b = Raw(L_ORDER_JOB, 1, 0, 300, 0xFFFF, bowyer, 8); // older than a: takes its place
    const u16 c = Raw(L_ORDER_JOB, 1, 0, 200, 0xFFFF, inn, 8);    // younger than b: ages
    const u16 d = Raw(L_ORDER_JOB, 1, 0, 7, 0xFFFF, inn, 3);
    const u16 e = Raw(L_ORDER_JOB, 1, 0, 7, 0xFFFF, mill, 5);   // no unit of type 5 idle
    const u16 f = Raw(L_ORDER_JOB, 2, 0, 900, 0xFFFF, mill, 3); // not open
    Raw(L_ORDER_WARE, 1, 0, 900, mill, bowyer, 8);
    // Both arrays are indexed by unit type, 35 entries each; 0xFFFF in available marks a type with
    // no idle unit. The call writes every entry of best, as the second call shows, so best needs
    // no start value.
    u16 available[35], best[35];
    for (u16 &v : available)
        v = 0xFFFF;
    // Only types 8 and 3 have idle units, so e, of type 5, is neither listed nor aged.
    available[8] = 4;
    available[3] = 9;
    // Trace for type 8: a (100) is held first, b (300) is older and takes its place, and c (200)
    // then loses to b and ages to 201. d alone is type 3's; f is in state 2 and the last order is
    // no job order, so neither counts.
    EXPECT_EQ(lpORDERPOOL->SortJobOrders(0, available, best), 1u);
    EXPECT_EQ(best[8], b);
    EXPECT_EQ(best[3], d);
    EXPECT_EQ(best[5], 0xFFFF);
    EXPECT_EQ(u16(Order(a)->Age), 100) << "replaced, not aged";
    EXPECT_EQ(u16(Order(c)->Age), 201);
    EXPECT_EQ(u16(Order(e)->Age), 7);
    EXPECT_EQ(u16(Order(f)->Age), 900);
    // Player 1 owns none of these orders, so every entry comes back 0xFFFF.
    lpORDERPOOL->SortJobOrders(1, available, best);
    for (u16 v : best)
        EXPECT_EQ(v, 0xFFFF);
}

// FindOrderToTransportFrom picks what a serf should carry out of the given house. Among its ware
// and position orders it takes an open one (state 1) by age, and only when none is open one whose
// carrier is on the way (state 2).
TEST_F(OrderTest, TheOrderASerfCarriesFromAHouse) {
    struct Case {
        const char *what;
        std::vector<std::vector<u16>> orders; // kind, state, age, source
        u16 choice;
    } cases[] = {
        {"none", {}, 0xFFFF},
        {"the last of equal open orders", {{0, 1, 5, 0}, {0, 1, 5, 0}}, 1},
        {"an older open order", {{0, 1, 9, 0}, {0, 1, 3, 0}}, 0},
        {"a younger one later still wins on age + 1 >= the running age", {{0, 1, 4, 0}, {0, 1, 3, 0}}, 1},
        {"one with a carrier only when nothing else is open", {{0, 2, 60, 0}}, 0},
        {"an open order before one with its carrier", {{0, 1, 1, 0}, {0, 2, 60, 0}}, 0},
        {"positions count, jobs and food do not", {{2, 1, 3, 0}, {1, 1, 90, 0}, {3, 1, 90, 0}}, 0},
        {"in transit or another house's: skipped", {{0, 0, 90, 0}, {0, 1, 90, 1}}, 0xFFFF},
    };
    // Each case starts on an empty pool, so its orders take slots 0, 1, 2 and choice names them
    // directly; a source flag of 1 puts the order on the bowyer instead of the mill.
    for (const Case &c : cases) {
        lpORDERPOOL->Destruct();
        lpORDERPOOL->Construct();
        for (const std::vector<u16> &o : c.orders)
            Raw(static_cast<u8>(o[0]), static_cast<u8>(o[1]), 0, o[2], o[3] ? bowyer : mill, inn);
        // Traced for the fourth case: order 0 of age 4 is held, then order 1 of age 3 gives 3 + 1
        // >= 4 and replaces it, so 1 comes back though it is younger.
        EXPECT_EQ(lpORDERPOOL->FindOrderToTransportFrom(mill), c.choice) << c.what;
    }
}

TEST_F(OrderTest, WaitingOrdersTakeTheBestHouse) {
    // Distance from the house position minus the age, at least 0: a position order
    // |dx| + |dy| = 10 away (distance 7) of age 12 scores 0 and beats one 4 away
    // (distance 2) of age 0.
    const u16 far = lpORDERPOOL->CreatePositionOrder(16, 11, 0, BOARDS);
    Order(far)->Age = 12;
    const u16 near = lpORDERPOOL->CreatePositionOrder(12, 9, 0, BOARDS);
    Order(near)->Age = 0;
    const u16 stone = lpORDERPOOL->CreatePositionOrder(10, 8, 0, STONE);
    // Two boards in the mill's output slot let it promise both board orders, one per call.
    House(mill)->SetModeU8(L_HOUSE::OUTPUT_STOCK, 2);
    // Each call serves at most one order and returns how many it served: far wins on its score of
    // 0 and gets state 1 and the mill as its source.
    EXPECT_EQ(lpORDERPOOL->CheckForPositionOrders(mill, BOARDS), 1u);
    EXPECT_EQ(Order(far)->State, 1);
    EXPECT_EQ(u16(Order(far)->Source), mill);
    EXPECT_EQ(u16(Order(far)->Age), 13) << "every candidate ages";
    EXPECT_EQ(u16(Order(near)->Age), 1);
    EXPECT_EQ(u16(Order(stone)->Age), 20) << "another ware";
    EXPECT_EQ(House(mill)->GetOrderedGoods(BOARDS), 1);
    // With far served, the second call takes near, the only board order left.
    EXPECT_EQ(lpORDERPOOL->CheckForPositionOrders(mill, BOARDS), 1u);
    EXPECT_EQ(u16(Order(near)->Source), mill);
    EXPECT_EQ(lpORDERPOOL->CheckForPositionOrders(mill, BOARDS), 0u) << "both served";
    // The orders are player 0's and other belongs to player 1, so even the stone order is not
    // offered to it.
    EXPECT_EQ(lpORDERPOOL->CheckForPositionOrders(other, STONE), 0u) << "another player's";
    EXPECT_EQ(Broken(), "");
}

TEST_F(OrderTest, AProducerTakesOverFromAStorehouseAndFoodIsAnyFood) {
    // A soldier of player 0 at 33,9; its food order starts in state 4 with no source.
    const u16 soldier = PutUnit(14, 33, 9);
    const u16 food = lpORDERPOOL->CreateFoodOrder(soldier);
    // The storehouse gives wine (8) first.
    EXPECT_EQ(lpORDERPOOL->CheckForPositionOrders(store, BOARDS), 0u) << "boards are no food";
    // The storehouse serves it with wine, and the order's Ware changes from its start value 10 to
    // 8.
    EXPECT_EQ(lpORDERPOOL->CheckForPositionOrders(store, 8), 1u);
    EXPECT_EQ(Order(food)->Ware, 8);
    EXPECT_EQ(u16(Order(food)->Source), store);
    // A butcher nearby takes the order over with its sausages (13).
    const u16 butcher = Working(BUTCHER, 50, 7);
    // One sausage in stock, so the butcher has something to promise.
    House(butcher)->SetModeU8(L_HOUSE::OUTPUT_STOCK, 1);
    EXPECT_EQ(lpORDERPOOL->CheckForPositionOrders(butcher, 13), 1u);
    EXPECT_EQ(u16(Order(food)->Source), butcher);
    EXPECT_EQ(Order(food)->Ware, 13);
    EXPECT_EQ(House(butcher)->GetOrderedGoods(13), 1);
    // Another storehouse never takes it over from a producer, nor from a storehouse.
    const u16 store2 = Working(STOREHOUSE, 20, 15);
    EXPECT_EQ(lpORDERPOOL->CheckForPositionOrders(store2, 13), 0u);
    // The source is set back to a storehouse by hand, without moving the butcher's promise, to
    // show that store2 refuses here too.
    Order(food)->Source = store;
    EXPECT_EQ(lpORDERPOOL->CheckForPositionOrders(store2, 13), 0u);
}

// FreeAllOrderFromHouse ends the orders that go to a house, and HouseRemoved repairs an order
// whose source is gone; the mill's promised goods count shows which promises come back.
TEST_F(OrderTest, RepairsWhenAHouseGoes) {
    // Five boards, enough for the three promises made below.
    House(mill)->SetModeU8(L_HOUSE::OUTPUT_STOCK, 5);
    const u16 ware = lpORDERPOOL->CreateWareOrder(mill, bowyer, BOARDS);
    const u16 carried = lpORDERPOOL->CreateWareOrder(mill, bowyer, BOARDS);
    // State 2, as if a carrier had been sent for it.
    Order(carried)->State = 2;
    const u16 position = lpORDERPOOL->CreatePositionOrder(15, 15, 0, BOARDS);
    // The mill serves the position order, its third promise after one for each ware order.
    lpORDERPOOL->CheckForPositionOrders(mill, BOARDS);
    const u16 job = lpORDERPOOL->CreateJobOrder(bowyer, 8);
    ASSERT_EQ(House(mill)->GetOrderedGoods(BOARDS), 3);

    // The consumer goes: its ware orders end, the producer's promises come back; the job
    // order ends; the position order is not the consumer's.
    lpHOUSEPOOL->FreeAllOrderFromHouse(bowyer);
    EXPECT_FALSE(lpORDERPOOL->Pool.IsValidIndex(ware));
    EXPECT_FALSE(lpORDERPOOL->Pool.IsValidIndex(carried));
    EXPECT_FALSE(lpORDERPOOL->Pool.IsValidIndex(job));
    // Three promises less the two ware orders, the carried one included; the position order's
    // promise stays.
    EXPECT_EQ(House(mill)->GetOrderedGoods(BOARDS), 1);
    EXPECT_EQ(House(bowyer)->GetOrderedWares(BOARDS), 0);
    // The producer goes: the position order waits for another source.
    lpORDERPOOL->HouseRemoved(position, mill);
    EXPECT_TRUE(lpORDERPOOL->Pool.IsValidIndex(position));
    EXPECT_EQ(Order(position)->State, 4);
    EXPECT_EQ(u16(Order(position)->Source), 0xFFFF);
    lpORDERPOOL->HouseRemoved(position, 0xFFFF); // the assertion hook, nothing else
    // An order index of 0xFFFF changes nothing either.
    lpORDERPOOL->HouseRemoved(0xFFFF, mill);
    // Only the position order is left in the pool.
    EXPECT_EQ(lpORDERPOOL->Pool.Used, 1u);
}

// WorkerLost repairs an order whose carrier or worker is gone. A ware in transit is lost with its
// order; every other order stays with its age reset to 0, going back to open (1), or to waiting
// for a new source (4) when its ware was lost.
TEST_F(OrderTest, RepairsWhenACarrierOrAFedSoldierIsGone) {
    struct Case {
        const char *what;
        u8 kind, state;
        bool stays;
        u8 stateAfter;
    } cases[] = {
        {"a ware lost in transit", L_ORDER_WARE, 0, false, 0},
        {"a ware order whose carrier had not got there", L_ORDER_WARE, 2, true, 1},
        {"a job order", L_ORDER_JOB, 1, true, 1},
        {"a position order's ware lost", L_ORDER_POSITION, 0, true, 4},
        {"a position order back to open", L_ORDER_POSITION, 2, true, 1},
        {"a food order's ware lost", L_ORDER_FOOD, 0, true, 4},
    };
    for (const Case &c : cases) {
        // A state 0 order has left its source, so its source is 0xFFFF; the others come from the
        // mill, and each one goes to the bowyer.
        const u16 o = Raw(c.kind, c.state, 0, 77, c.state == 0 ? 0xFFFF : mill, bowyer);
        // One ordered ware counted at the bowyer shows whether WorkerLost counts it off; only the
        // removed ware order does.
        House(bowyer)->IncOrderedWares(BOARDS);
        lpORDERPOOL->WorkerLost(o);
        EXPECT_EQ(lpORDERPOOL->Pool.IsValidIndex(o) != 0, c.stays) << c.what;
        if (c.stays) {
            EXPECT_EQ(Order(o)->State, c.stateAfter) << c.what;
            EXPECT_EQ(u16(Order(o)->Age), 0) << c.what;
            u16 index = o;
            // RemoveOrder leaves the ordered count as it is, so the mode byte is cleared below
            // before the next case.
            lpORDERPOOL->RemoveOrder(index);
        } else {
            EXPECT_EQ(House(bowyer)->GetOrderedWares(BOARDS), 0) << c.what;
        }
        // Clears the bowyer's ordered count for the next case, whichever branch ran.
        House(bowyer)->SetModeU8(L_HOUSE::INPUT_ORDERED, 0);
    }
    // A soldier gone: its food orders end, a promise of their source comes back; other
    // soldiers' orders stay.
    const u16 soldier = PutUnit(14, 33, 9), other = PutUnit(14, 34, 9);
    // One board in the mill, for the promise counted below.
    House(mill)->SetModeU8(L_HOUSE::OUTPUT_STOCK, 1);
    const u16 a = lpORDERPOOL->CreateFoodOrder(soldier);
    const u16 b = lpORDERPOOL->CreateFoodOrder(soldier);
    const u16 c = lpORDERPOOL->CreateFoodOrder(other);
    // Order a is made to look served by the mill, with its promise counted by hand; b and c stay
    // unserved.
    Order(a)->Source = mill;
    Order(a)->State = 1;
    Order(a)->Ware = BOARDS;
    House(mill)->IncOrderedGoods(BOARDS);
    // UnitLost removes both of this soldier's food orders, served or not, and gives the mill's
    // promise back.
    lpORDERPOOL->UnitLost(soldier);
    EXPECT_FALSE(lpORDERPOOL->Pool.IsValidIndex(a));
    EXPECT_FALSE(lpORDERPOOL->Pool.IsValidIndex(b));
    EXPECT_TRUE(lpORDERPOOL->Pool.IsValidIndex(c));
    EXPECT_EQ(House(mill)->GetOrderedGoods(BOARDS), 0);
}

// Save writes the pool image and Load reads it back, restoring the world hash; Load refuses an
// image with a bad field whole and keeps the live orders as they were.
TEST_F(OrderTest, SaveAndLoad) {
    const std::string path = TestTmpDir() + "/orders.img";
    House(mill)->SetModeU8(L_HOUSE::OUTPUT_STOCK, 1);
    lpORDERPOOL->CreateWareOrder(mill, bowyer, BOARDS);
    lpORDERPOOL->CreatePositionOrder(0x12, 0x34, 0, STONE);
    lpORDERPOOL->CreateJobOrder(inn, 8);
    void *f = WorldTestOpen(path, QORFILE_WRITE);
    ASSERT_EQ(lpORDERPOOL->Save(f), 1u);
    QorvanFile::FileClose(f);
    const std::vector<u8> saved = WorldTestReadBytes(path);
    // A 20-byte header, then 3000 records of 10 bytes each; record k starts at 20 + 10k, so the
    // ware order is at 20, the position order at 30 and the job order at 40.
    ASSERT_EQ(saved.size(), 20u + 3000 * 10);
    EXPECT_EQ(saved[20 + 10 + 3], 0x12) << "a position order's tile stays two bytes";
    EXPECT_EQ(saved[20 + 10 + 4], 0x34);
    EXPECT_EQ(saved[20 + 20 + 8], 0x00) << "the age, little-endian";
    EXPECT_EQ(saved[20 + 20 + 9], 0xF0);
    // The world hash before loading: equal after a good load, and unchanged by each refused one.
    const std::string hash = L_WORLD_Hash();

    // Writes the given bytes to the file and loads them, returning Load's result.
    auto load = [&](const std::vector<u8> &bytes) {
        WorldTestWriteBytes(path, bytes);
        void *in = WorldTestOpen(path, QORFILE_READ);
        const u32 r = lpORDERPOOL->Load(in);
        QorvanFile::FileClose(in);
        return r;
    };
    // An empty pool first, so the hash can only match if the load restored every order.
    lpORDERPOOL->Destruct();
    lpORDERPOOL->Construct();
    ASSERT_EQ(load(saved), 1u);
    EXPECT_EQ(L_WORLD_Hash(), hash);
    // The position order is back in slot 1 with its tile.
    EXPECT_EQ(Order(1)->GetX(), 0x12);

    // Refused whole, the live orders kept.
    struct Bad {
        const char *what;
        size_t at;
        u8 value;
    } bad[] = {
        {"kind 7", 20 + 6, 7},
        {"state 3", 20, 3},
        {"ware 27", 20 + 7, 27},
        {"player 8", 20 + 5, 8},
        {"a job for unit type 35", 20 + 20 + 7, 35},
        {"another capacity", 0, 0xB7},
    };
    // Each case corrupts its own copy of the good image, while the live pool holds the orders
    // loaded above.
    for (const Bad &b : bad) {
        std::vector<u8> bytes = saved;
        bytes[b.at] = b.value;
        EXPECT_EQ(load(bytes), 0u) << b.what;
        EXPECT_EQ(L_WORLD_Hash(), hash) << b.what;
    }
}

} // namespace
