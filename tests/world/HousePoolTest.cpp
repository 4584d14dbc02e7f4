// The house pool: where exported wares go, the house tick, the house commands, destroying
// houses, and the integrity check over houses, orders, stocks and units.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HouseWorld.h"
#include "common/FixtureWorld.h"
#include "world/L_STATISTIC.h"
#include "world/L_WAYLIST_POOL.h"
#include "world/L_WORLD_HOOKS.h"

using namespace house_test;

namespace {

// A meadow of the given width, 12 rows, with a street of player 0 along row 8 from column
// 1 to width - 2, except at the given columns. A house at (x, 7) has its door on it.
std::vector<std::string> StreetRow(u32 width, const std::vector<u32> &gaps = {}) {
    // Each string is one map row: rows[y][x] is tile (x, y), and '.' is plain meadow, as in the
    // fixture's map text.
    std::vector<std::string> rows(12, std::string(width, '.'));
    // Testing x + 1 < width instead of x <= width - 2 keeps the unsigned bound from wrapping, so a
    // width of 0 or 1 lays no street at all.
    for (u32 x = 1; x + 1 < width; x++)
        rows[8][x] = '=';
    // Gaps are cut after the street is laid, so they always win. Each gap must be below width, or
    // it indexes past the row.
    for (u32 x : gaps)
        rows[8][x] = '.';
    return rows;
}

const u8 ROW = 7; // houses stand here; their doors on the street row 8

// Player 0's distribution value for a consumer type and a ware. A search passes over a consumer
// once its stock plus wares on the way reach this value, and a value of 0 stops deliveries to it
// outright.
void SetDistribution(u8 type, u8 ware, u8 value) {
    GLOBAL_GAME_DATA.Player[0].Economy.Value[type][ware] = value;
}

// Wares already stored or on their way count against the distribution value.
void SetHave(u16 house, u8 ware, u8 n) {
    L_HOUSE *h = House(house);
    // The stock byte is found at INPUT_STOCK plus the ware's input slot and is written directly.
    // Setting it to 5 equals the distribution value of 5 used by the search cases, so such a
    // bowyer counts as full.
    h->SetModeU8(L_HOUSE::INPUT_STOCK + h->InputSlot(ware), n);
}

// One house to build for a search case, placed dx columns from the source on ROW. Its setup runs
// after building, with the new house index.
struct Candidate {
    u8 type;
    s32 dx; // from the source
    // May be left empty; the loop checks it before calling, so {} means "build and change
    // nothing".
    std::function<void(u16)> setup;
};

// One search: the source's type, the ware it exports, the houses around it, and the index of the
// house the search must pick.
struct SearchCase {
    const char *what;
    u8 sourceType, ware;
    std::vector<Candidate> houses;
    s32 winner; // index into houses, -1 none
    // Columns of street row 8 to leave unpaved, to cut the way between houses.
    std::vector<u32> gaps = {};
};

TEST(HouseSearch, WhereAnExportedWareGoes) {
    // The source column. With a width of 90 and offsets of up to ±30, every candidate stands
    // between columns 10 and 70, on the street from 1 to 88.
    const u8 S = 40;
    // Type 255: a sawmill under construction.
    auto build = [](u8 type, u8 x) { return type == 255 ? Site(SAWMILL, x, ROW) : Working(type, x, ROW); };
    // Five boards in stock reach the value of 5 set for bowyers, so that bowyer wants no more.
    auto full = [](u16 h) { SetHave(h, BOARDS, 5); };
    // Clears OutOrder for all 27 wares of the storehouse's stock record. In the case using it, the
    // full bowyer leaves no other taker, so the search finds nothing.
    auto refusing = [](u16 h) {
        for (u32 w = 0; w < 27; w++)
            House(h)->GetPtrToStock()->OutOrder[w] = 0;
    };
    const SearchCase cases[] = {
        {"a consumer before a nearer storehouse",
         SAWMILL,
         BOARDS,
         {{STOREHOUSE, 5, {}}, {BOWYER, 20, {}}},
         1},
        {"the storehouse when no consumer wants more",
         SAWMILL,
         BOARDS,
         {{STOREHOUSE, 25, {}}, {BOWYER, 6, full}},
         0},
        {"a storehouse that refuses the ware",
         SAWMILL,
         BOARDS,
         {{STOREHOUSE, 5, refusing}, {BOWYER, 10, full}},
         -1},
        {"the nearer of two consumers", SAWMILL, BOARDS, {{BOWYER, 12, {}}, {BOWYER, -6, {}}}, 1},
        {"the emptier consumer beats the nearer",
         SAWMILL,
         BOARDS,
         {{BOWYER, 3, [](u16 h) { SetHave(h, BOARDS, 2); }}, {BOWYER, 30, {}}},
         1},
        {"deliveries switched off",
         SAWMILL,
         BOARDS,
         {{BOWYER, 6, [](u16 h) { House(h)->SetModeU8(L_HOUSE::DELIVERIES_ACCEPTED, 0); }}},
         -1},
        {"another player's consumer",
         SAWMILL,
         BOARDS,
         {{BOWYER, 6, [](u16 h) { House(h)->Player = 1; }}},
         -1},
        {"no street to the nearer consumer: the next is tried",
         SAWMILL,
         BOARDS,
         {{BOWYER, -8, {}}, {BOWYER, 16, {}}},
         1,
         {S - 4}},
        {"no street at all", SAWMILL, BOARDS, {{BOWYER, 8, {}}}, -1, {S + 4}},
        {"a site pays no penalty", SAWMILL, BOARDS, {{BOWYER, 5, {}}, {255, 30, {}}}, 1},
        {"a site that has all its boards on the way",
         SAWMILL,
         BOARDS,
         {{255, 6,
           [](u16 h) { House(h)->SetModeU8(L_HOUSE::ORDERED, House(h)->Definition().ConstructionWares[0]); }},
          {BOWYER, 30, {}}},
         1},
        {"only three sites are looked at",
         SAWMILL,
         BOARDS,
         {{255, 25, {}}, {255, 30, {}}, {255, -30, {}}, {255, 6, {}}},
         0},
        {"a barracks takes military wares", WEAPONSMITH, 21, {{STOREHOUSE, 5, {}}, {BARRACKS, 20, {}}}, 1},
        {"a full barracks does not",
         WEAPONSMITH,
         21,
         {{STOREHOUSE, 5, {}},
          {BARRACKS, 20, [](u16 h) { House(h)->SetTypeU8(L_HOUSE::BARRACKS_WARES + 5, 201); }}},
         0},
        {"a storehouse never sends to another storehouse", STOREHOUSE, BOARDS, {{STOREHOUSE, 10, {}}}, -1},
        {"but a storehouse feeds consumers", STOREHOUSE, BOARDS, {{STOREHOUSE, 10, {}}, {BOWYER, 30, {}}}, 1},
    };
    // Every case gets a fresh world, so houses, orders and way lists from one case never reach the
    // next.
    for (const SearchCase &c : cases) {
        FixtureWorld world(StreetRow(90, c.gaps));
        ASSERT_TRUE(world.Ok()) << world.Error();
        // Set again in each world. Both full and SetHave are measured against this value of 5.
        SetDistribution(BOWYER, BOARDS, 5);
        const u16 source = build(c.sourceType, S);
        std::vector<u16> houses;
        for (const Candidate &h : c.houses) {
            // S + dx stays within 10..70 for these cases, so the cast to u8 keeps the column.
            houses.push_back(build(h.type, static_cast<u8>(S + h.dx)));
            // A failed build stops the test here, naming the case, before any index is used.
            ASSERT_NE(houses.back(), L_HOUSE_POOL::NONE) << c.what;
            if (h.setup)
                h.setup(houses.back());
        }
        // A winner of -1 means the search must report NONE.
        const u16 expected = c.winner < 0 ? L_HOUSE_POOL::NONE : houses[c.winner];
        EXPECT_EQ(lpHOUSEPOOL->SearchHouseForWare(source, c.ware), expected) << c.what;
        // The search must hand back every way list it took, whether or not it found a house, so
        // the pool is empty again after each call.
        EXPECT_EQ(lpWAYLISTPOOL->Pool.Used, 0u) << c.what << ": way lists given back";
    }
}

TEST(HouseSearch, ADistributionValueOfZeroStopsTheDeliveries) {
    FixtureWorld world(StreetRow(60));
    ASSERT_TRUE(world.Ok()) << world.Error();
    const u16 source = Working(SAWMILL, 20, ROW);
    const u16 bowyer = Working(BOWYER, 30, ROW);
    // A value of 0 refuses boards even to an empty bowyer.
    SetDistribution(BOWYER, BOARDS, 0);
    EXPECT_EQ(lpHOUSEPOOL->SearchHouseForWare(source, BOARDS), L_HOUSE_POOL::NONE);
    SetDistribution(BOWYER, BOARDS, 2);
    EXPECT_EQ(lpHOUSEPOOL->SearchHouseForWare(source, BOARDS), bowyer);
    // One board in stock plus one on its way make 2, equal to the value of 2, so the search after
    // this finds nobody.
    SetHave(bowyer, BOARDS, 1);
    House(bowyer)->SetModeU8(L_HOUSE::INPUT_ORDERED, 1); // stock + on the way reach the value
    EXPECT_EQ(lpHOUSEPOOL->SearchHouseForWare(source, BOARDS), L_HOUSE_POOL::NONE);
}

// Six consumers of one score (distance + 20 x (stock + ordered) + 20 = 86 each): the
// lowest index wins, and only the first five by index enter the list.
TEST(HouseSearch, OfEqualCandidatesTheLowestIndexWinsAndOnlyFiveAreKept) {
    // A second street row below the first lets the ways pass doors taken off the street.
    std::vector<std::string> rows = StreetRow(200);
    rows[9] = rows[8];
    FixtureWorld world(rows);
    ASSERT_TRUE(world.Ok()) << world.Error();
    SetDistribution(BOWYER, BOARDS, 10);
    // Column 100 on a 200-wide map keeps the bowyers at 34..166, inside the street.
    const u8 S = 100;
    const u16 source = Working(SAWMILL, S, ROW);
    struct Place {
        s32 dx;
        u8 have; // |dx| 66, 37, 9: distances 46, 26, 6
    } places[] = {{-66, 1}, {37, 2}, {-9, 3}, {9, 3}, {-37, 2}, {66, 1}};
    std::vector<u16> bowyers;
    for (const Place &p : places) {
        // S + dx lies between 34 and 166, so it fits the u8 column.
        bowyers.push_back(Working(BOWYER, static_cast<u8>(S + p.dx), ROW));
        SetHave(bowyers.back(), BOARDS, p.have);
    }
    // All six score alike, so the lowest index wins even though it stands farthest away.
    EXPECT_EQ(lpHOUSEPOOL->SearchHouseForWare(source, BOARDS), bowyers[0]);
    // The first five cannot be reached: the sixth never entered the list.
    for (u32 k = 0; k < 5; k++)
        lpMAP->GetMapPos(S + places[k].dx, ROW + 1)->Street = 0;
    EXPECT_EQ(lpHOUSEPOOL->SearchHouseForWare(source, BOARDS), L_HOUSE_POOL::NONE);
    lpHOUSEPOOL->DestroyHouse(bowyers[0]); // now it is among the five
    // Without bowyers[0], the first five by index are 1..5. Only bowyers[5] still has its door
    // tile on the street, so it is the one reached.
    EXPECT_EQ(lpHOUSEPOOL->SearchHouseForWare(source, BOARDS), bowyers[5]);
}

// A mission puts its storehouse at (x, y) with streets at (x - 2 .. x, y + 1) and
// (x - 1, y): its door is on them, the street beside it stays clear of the body, and a
// producer joined to those streets sends it its wares.
TEST(HouseSearch, AStorehousePlacedByAMissionReceivesWaresAlongItsStreets) {
    // The storehouse's tile. Its door is expected one row down at (20, 8), on the mission's street
    // row.
    const u8 x = 20, y = 7;
    std::vector<std::string> rows(12, std::string(40, '.'));
    for (u32 sx = 10; sx <= x; sx++) // the producer's door (10, 8) joins the mission's row
        rows[y + 1][sx] = '=';
    // Tile (19, 7), the street beside the storehouse body. It must stay street after the house is
    // placed.
    rows[y][x - 1] = '=';
    FixtureWorld world(rows);
    ASSERT_TRUE(world.Ok()) << world.Error();
    // Built finished, with no worker, as a mission would place it.
    const u16 store = Finished(STOREHOUSE, x, y);
    ASSERT_NE(store, L_HOUSE_POOL::NONE);
    u8 doorX, doorY;
    House(store)->GetAbsDoorPosition(doorX, doorY);
    EXPECT_EQ(doorX, x);
    EXPECT_EQ(doorY, y + 1);
    // The body covers (20, 7), while the tile to its left stays street and not building.
    EXPECT_TRUE(lpMAP->GetMapPos(x, y)->IsBuilding());
    EXPECT_FALSE(lpMAP->GetMapPos(x - 1, y)->IsBuilding()) << "the street beside the storehouse";
    EXPECT_TRUE(lpMAP->GetMapPos(x - 1, y)->IsStreet());

    const u16 mill = Working(SAWMILL, 10, y);
    // One board in the sawmill's first output slot gives it something to export.
    House(mill)->SetModeU8(L_HOUSE::OUTPUT_STOCK, 1);
    EXPECT_EQ(lpHOUSEPOOL->SearchHouseForWare(mill, BOARDS), store);
    // Exporting the board makes exactly one order of boards to the storehouse found by the search.
    EXPECT_EQ(lpHOUSEPOOL->TryToExportWare(mill), 1u);
    EXPECT_EQ(OrdersTo(store, BOARDS), 1u);
    // The integrity check must find no broken link after the order is made.
    EXPECT_EQ(Broken(), "");
}

TEST(HouseTick, AProducerExportsBothItsOutputsInOneHouseTick) {
    FixtureWorld world(StreetRow(60));
    ASSERT_TRUE(world.Ok()) << world.Error();
    // Each consumer gets a share of the one pig-farm output it takes: ware 14 for the butcher,
    // ware 15 for the tannery.
    SetDistribution(BUTCHER, 14, 5);
    SetDistribution(TANNERY, 15, 5);
    const u16 pigs = Working(PIG_FARM, 20, ROW);
    const u16 butcher = Working(BUTCHER, 30, ROW);
    const u16 tannery = Working(TANNERY, 10, ROW);
    L_HOUSE *b = House(pigs);
    // One item in each of the two output slots, so a single tick has two different wares to send.
    b->SetModeU8(L_HOUSE::OUTPUT_STOCK, 1);
    b->SetModeU8(L_HOUSE::OUTPUT_STOCK + 1, 1);
    // A single tick must export both outputs, not one per tick.
    lpHOUSEPOOL->WorkOnAllHouses();
    EXPECT_EQ(OrdersTo(butcher, 14), 1u);
    EXPECT_EQ(OrdersTo(tannery, 15), 1u);
    // The producer counts one promised good per ware, and the butcher one ordered ware, matching
    // the single order each.
    EXPECT_EQ(b->GetOrderedGoods(14), 1);
    EXPECT_EQ(b->GetOrderedGoods(15), 1);
    EXPECT_EQ(House(butcher)->GetOrderedWares(14), 1);
    EXPECT_EQ(b->ModeU16(L_HOUSE::TIMER), 99) << "and the idle countdown goes on";
    // Walks every record up to the highest used one and checks only ware orders: each is new, with
    // an Age of 0.
    for (u32 i = 0; i <= lpORDERPOOL->Pool.HighestUsed; i++)
        if (Order(i)->Kind == L_ORDER_WARE) {
            EXPECT_EQ(Order(i)->Age, 0);
        }
    // Nothing left to give: the next tick makes no order.
    const u32 orders = lpORDERPOOL->Pool.Used;
    lpHOUSEPOOL->WorkOnAllHouses();
    EXPECT_EQ(lpORDERPOOL->Pool.Used, orders);
    EXPECT_EQ(Broken(), "");
}

// Captures the messages the world sends through its hooks. The positions are kept in a static so
// the static hook functions can reach them; they are cleared before each run.
struct Messages {
    static std::vector<std::pair<u8, u8>> places;
    static u16 Add(const char *text, u8 kind, u8 x, u8 y) {
        // Only the no-inhabitant message, of kind 1, is expected; any other text fails here.
        EXPECT_STREQ(text, "nobody works here");
        EXPECT_EQ(kind, 1);
        places.push_back({x, y});
        return 0;
    }
    // Any text other than the no-inhabitant one comes back as "?", which would then fail the check
    // in Add.
    static const char *Text(u8 n) { return n == L_GAME_TEXT_HOUSE_NO_INHABITENT ? "nobody works here" : "?"; }
};
std::vector<std::pair<u8, u8>> Messages::places;

TEST(HouseTick, AHouseWithoutItsWorkerComplainsEvery241HouseTicks) {
    FixtureWorld world(StreetRow(60));
    ASSERT_TRUE(world.Ok()) << world.Error();
    // Zero-initialized, so every hook this test does not set stays empty.
    L_WORLD_HOOKS hooks = {};
    hooks.AddMessage = Messages::Add;
    hooks.GetGameText = Messages::Text;
    L_WORLD_SetHooks(&hooks);
    Messages::places.clear();
    const u16 mill = Finished(SAWMILL, 20, ROW);
    // A sawmill of player 1, built so that a house of another player shares the ticks.
    Finished(SAWMILL, 40, ROW, 1); // not the local player's
    const u16 barracks = Finished(BARRACKS, 30, ROW);
    // A finished sawmill with nobody inside starts in mode 2.
    ASSERT_EQ(House(mill)->Mode, 2);
    std::vector<u32> when;
    // Records the tick numbers on which at least one message arrives.
    for (u32 tick = 1; tick <= 500; tick++) {
        const size_t before = Messages::places.size();
        lpHOUSEPOOL->WorkOnAllHouses();
        if (Messages::places.size() != before)
            when.push_back(tick);
    }
    // Complaints fall every 241 ticks: 241, then 482 = 2 x 241, and none more before tick 500.
    EXPECT_EQ(when, (std::vector<u32>{241, 482}));
    EXPECT_EQ(Messages::places[0], (std::pair<u8, u8>{20, ROW}));
    // The timer counts ticks since the last complaint: 500 - 482 = 18.
    EXPECT_EQ(House(mill)->ModeU16(L_HOUSE::TIMER), 500 - 482);
    // The barracks goes to mode 3 and sends no message.
    EXPECT_EQ(House(barracks)->Mode, 3);

    // The worker moved in: the house turns idle with its counters reset.
    House(mill)->SetModeU8(L_HOUSE::WORKER_AT_HOME, 1);
    // A nonzero counter, so the reset to 0 can be seen.
    House(mill)->SetModeU16(L_HOUSE::ANIM_COUNTER, 7);
    lpHOUSEPOOL->WorkOnAllHouses();
    EXPECT_EQ(House(mill)->Mode, 3);
    EXPECT_EQ(House(mill)->ModeU16(L_HOUSE::ANIM_COUNTER), 0);
    EXPECT_EQ(House(mill)->ModeU16(L_HOUSE::TIMER), 0);
    // Unsets the hooks so later tests do not call into Messages.
    L_WORLD_SetHooks(nullptr);
}

// up selects the direction: 1 adds and 0 takes away. ModifyWareOrders steps by one,
// ModifyMoreWareOrders by ten.
TEST(HouseCommands, WeaponOrdersMoveWithinTheirLimits) {
    FixtureWorld world(StreetRow(60));
    ASSERT_TRUE(world.Ok()) << world.Error();
    const u16 smith = Finished(WEAPONSMITH, 20, ROW);
    const u16 mill = Finished(SAWMILL, 30, ROW);
    const u16 site = Site(WEAPONSMITH, 40, ROW);
    struct Case {
        const char *what;
        bool more;
        u32 up;
        u8 before, after;
    } cases[] = {
        {"one more", false, 1, 0, 1},
        {"one more up to 255", false, 1, 254, 255},
        {"not past 255", false, 1, 255, 255},
        {"one fewer", false, 0, 3, 2},
        {"not below 0", false, 0, 0, 0},
        {"ten more", true, 1, 244, 254},
        {"not from 245", true, 1, 245, 245},
        {"ten fewer", true, 0, 11, 1},
        {"ten fewer from 10 or less is 0", true, 0, 7, 0},
    };
    // Each case writes its starting value into weapon slot 2, sends one command, then reads the
    // slot back.
    for (const Case &c : cases) {
        House(smith)->SetTypeU8(L_HOUSE::WEAPON_ORDERS + 2, c.before);
        if (c.more)
            lpHOUSEPOOL->ModifyMoreWareOrders(smith, 0, 2, c.up);
        else
            lpHOUSEPOOL->ModifyWareOrders(smith, 0, 2, c.up);
        EXPECT_EQ(House(smith)->TypeU8(L_HOUSE::WEAPON_ORDERS + 2), c.after) << c.what;
    }
    // Commands that name something else do nothing.
    House(smith)->SetTypeU8(L_HOUSE::WEAPON_ORDERS + 2, 5);
    lpHOUSEPOOL->ModifyWareOrders(smith, 1, 2, 1); // another player
    lpHOUSEPOOL->ModifyWareOrders(smith, 0, 4, 1); // no such slot
    lpHOUSEPOOL->ModifyWareOrders(smith, 0, 255, 1);
    lpHOUSEPOOL->ModifyWareOrders(mill, 0, 0, 1);    // no workshop
    lpHOUSEPOOL->ModifyWareOrders(site, 0, 0, 1);    // not finished
    lpHOUSEPOOL->ModifyWareOrders(499, 0, 0, 1);     // a free record
    lpHOUSEPOOL->ModifyMoreWareOrders(500, 0, 0, 1); // outside the pool
    lpHOUSEPOOL->ModifyMoreWareOrders(0xFFFF, 0, 0, 1);
    // None of the stray commands touched the smith's slot 2, the mill or the site.
    EXPECT_EQ(House(smith)->TypeU8(L_HOUSE::WEAPON_ORDERS + 2), 5);
    EXPECT_EQ(House(mill)->TypeU8(L_HOUSE::WEAPON_ORDERS), 0);
    EXPECT_EQ(House(site)->TypeU8(L_HOUSE::WEAPON_ORDERS), 0);
    // The check passes only for a used record of the named player; another player, a free record
    // or 0xFFFF gives 0.
    EXPECT_EQ(lpHOUSEPOOL->CheckForValidHouse(smith, 0), 1u);
    EXPECT_EQ(lpHOUSEPOOL->CheckForValidHouse(smith, 1), 0u);
    EXPECT_EQ(lpHOUSEPOOL->CheckForValidHouse(499, 0), 0u);
    EXPECT_EQ(lpHOUSEPOOL->CheckForValidHouse(0xFFFF, 0), 0u);
}

TEST(HouseCommands, TheSchoolQueueAndItsAbortedTraining) {
    FixtureWorld world(StreetRow(60));
    ASSERT_TRUE(world.Ok()) << world.Error();
    const u16 busy = Finished(SCHOOL, 10, ROW);
    const u16 school = Finished(SCHOOL, 20, ROW);
    const u16 other = Finished(SCHOOL, 30, ROW, 1);
    // Marks this school as training, so the queueing below passes it over.
    House(busy)->SetTypeU8(L_HOUSE::SCHOOL_TRAINING, 1);
    // Gives ware 7 to each school: the payment a job needs.
    for (u16 h : {busy, school, other})
        House(h)->AddResource(7);
    // 255 marks an empty queue slot.
    const u8 empty = 255;

    lpHOUSEPOOL->CreateJob(0, 35); // no such unit type
    lpHOUSEPOOL->CreateJob(0, 14); // a soldier: the barracks trains those
    lpHOUSEPOOL->CreateJob(8, 1);  // no such player
    EXPECT_EQ(House(school)->TypeU8(L_HOUSE::SCHOOL_QUEUE), empty);
    // Player 0's job goes to the first school of that player that is not training.
    lpHOUSEPOOL->CreateJob(0, 1);
    EXPECT_EQ(House(busy)->TypeU8(L_HOUSE::SCHOOL_QUEUE), empty) << "training: passed over";
    EXPECT_EQ(House(school)->TypeU8(L_HOUSE::SCHOOL_QUEUE), 1);
    EXPECT_EQ(House(other)->TypeU8(L_HOUSE::SCHOOL_QUEUE), empty);
    lpHOUSEPOOL->CreateJob(0, 4);
    EXPECT_EQ(House(school)->TypeU8(L_HOUSE::SCHOOL_QUEUE), 4) << "slot 0 replaced";
    // Empties the input stock, so the next job cannot be paid for and the queue stays at 4.
    House(school)->SetModeU8(L_HOUSE::INPUT_STOCK, 0);
    lpHOUSEPOOL->CreateJob(0, 5);
    EXPECT_EQ(House(school)->TypeU8(L_HOUSE::SCHOOL_QUEUE), 4) << "no ware to pay with";

    lpHOUSEPOOL->ToggleSchool(school, 0); // not training: nothing
    EXPECT_EQ(House(school)->GetWareAmount(7), 0);
    EXPECT_EQ(House(school)->TypeU8(L_HOUSE::SCHOOL_TRAINING), 0);
    House(busy)->SetModeU16(L_HOUSE::ANIM_COUNTER, 9);
    // Aborts the busy school's training. AddResource gave it one of ware 7, and the refund adds
    // one more, making 2.
    lpHOUSEPOOL->ToggleSchool(busy, 1);
    L_HOUSE *b = House(busy);
    EXPECT_EQ(b->TypeU8(L_HOUSE::SCHOOL_TRAINING), 0);
    EXPECT_EQ(b->GetWareAmount(7), 2) << "the ware paid for the training comes back";
    // The aborted school goes back to mode 3 with its animation counter cleared and its timer set
    // to the definition's RestTime.
    EXPECT_EQ(b->Mode, 3);
    EXPECT_EQ(b->ModeU16(L_HOUSE::ANIM_COUNTER), 0);
    EXPECT_EQ(b->ModeU16(L_HOUSE::TIMER), u16(b->Definition().RestTime));
    // An index outside the pool and 0xFFFF must be ignored without failing.
    lpHOUSEPOOL->ToggleSchool(600, 0);
    lpHOUSEPOOL->ToggleSchool(0xFFFF, 0);
}

TEST(HouseRemoval, DestroyingAHouseRepairsTheOrdersAndFreesItsPlace) {
    FixtureWorld world(StreetRow(60));
    ASSERT_TRUE(world.Ok()) << world.Error();
    // Sprites are needed for the site to get a picture; they are unset again at the end.
    InstallSmallHouseSprites();
    SetDistribution(BOWYER, BOARDS, 5);
    const u16 mill = Working(SAWMILL, 10, ROW);
    const u16 bowyer = Working(BOWYER, 20, ROW);
    const u16 site = Site(SAWMILL, 50, ROW);
    House(mill)->SetModeU8(L_HOUSE::OUTPUT_STOCK, 2);
    // Exports until TryToExportWare returns 0: one board goes to the bowyer and one to the site.
    while (lpHOUSEPOOL->TryToExportWare(mill))
        ;
    ASSERT_EQ(OrdersTo(bowyer, BOARDS), 1u);
    ASSERT_EQ(OrdersTo(site, BOARDS), 1u);
    // Two boards promised, one for each order.
    ASSERT_EQ(House(mill)->GetOrderedGoods(BOARDS), 2);
    ASSERT_NE(lpHOUSEPOOL->GetPicture(site), nullptr);
    ASSERT_EQ(Broken(), "");

    // The consumer goes: its order goes and the producer takes its promise back.
    lpHOUSEPOOL->DestroyHouse(bowyer);
    EXPECT_FALSE(lpHOUSEPOOL->Pool.IsValidIndex(bowyer));
    // The tile of the destroyed house no longer names a house.
    EXPECT_EQ(lpMAP->GetMapPos(20, ROW)->House, 0xFFFF);
    EXPECT_EQ(House(mill)->GetOrderedGoods(BOARDS), 1);
    EXPECT_EQ(Broken(), "");
    // The producer goes: the site's order goes and it counts nothing on its way.
    lpHOUSEPOOL->DestroyHouse(mill);
    EXPECT_EQ(House(site)->GetOrderedWares(BOARDS), 0);
    // With both the consumer and the producer gone, no order at all is left.
    EXPECT_EQ(lpORDERPOOL->Pool.Used, 0u);
    EXPECT_EQ(Broken(), "");
    // A site takes its picture with it.
    lpHOUSEPOOL->DestroyHouse(site);
    EXPECT_EQ(lpHOUSEPOOL->GetPicture(site), nullptr);
    EXPECT_EQ(lpHOUSEPOOL->Pool.Used, 0u);
    // Destroying an already free record, or 0xFFFF, must change nothing and keep the links whole.
    lpHOUSEPOOL->DestroyHouse(site); // a free record: nothing
    lpHOUSEPOOL->DestroyHouse(0xFFFF);
    EXPECT_EQ(Broken(), "");
    L_HOUSE_POOL_SetSprites(nullptr);
}

TEST(HouseSearch, SitesToBuildAndInnsToEatAt) {
    FixtureWorld world(StreetRow(60));
    ASSERT_TRUE(world.Ok()) << world.Error();
    // A site with nothing delivered is never offered as work.
    const u16 waiting = Site(SAWMILL, 10, ROW); // nothing delivered: no work
    const u16 far = Site(SAWMILL, 40, ROW);
    const u16 near = Site(SAWMILL, 30, ROW);
    const u16 repair = Finished(BOWYER, 50, ROW);
    House(far)->AddResource(BOARDS);
    House(near)->AddResource(BOARDS);
    // From column 10, the site at 30 is nearer than the one at 40.
    EXPECT_EQ(lpHOUSEPOOL->SearchForHouseInConstruction(0, 10, ROW), near);
    EXPECT_EQ(lpHOUSEPOOL->SearchForHouseInConstruction(1, 10, ROW), L_HOUSE_POOL::NONE);
    House(repair)->HitPoints = 10;
    // Damage plus the repair flag make a finished house a target for builders.
    House(repair)->ToggleRepairFlag();
    EXPECT_EQ(lpHOUSEPOOL->SearchForHouseInConstruction(0, 52, ROW), repair);
    EXPECT_EQ(lpHOUSEPOOL->SearchForHouseInConstruction(0, 36, ROW), far) << "far is nearer to 36";
    (void)waiting;

    // Inns: score max(1, distance) x 60 / food; full or empty inns are passed over.
    const u16 small = Working(INN, 20, ROW);
    const u16 big = Working(INN, 35, ROW);
    // Tells the statistics that player 0 has two inns.
    lpSTATISTIC->GetPtr(0)->Houses[INN] = 2;
    EXPECT_EQ(lpHOUSEPOOL->SearchNextInnForDinner(20, ROW, 0), L_HOUSE_POOL::NONE) << "no food anywhere";
    House(small)->AddResource(8);
    // small holds one food, and big holds four (wares 8, 10, 13 and 13).
    House(big)->AddResource(8);
    House(big)->AddResource(10);
    House(big)->AddResource(13);
    House(big)->AddResource(13);
    EXPECT_EQ(lpHOUSEPOOL->SearchNextInnForDinner(24, ROW, 0), big) << "2 x 60 / 1 against 7 x 60 / 4";
    EXPECT_EQ(lpHOUSEPOOL->SearchNextInnForDinner(22, ROW, 0), small) << "1 x 60 / 1 against 9 x 60 / 4";
    // Six guests fill the small inn, so it is passed over even from column 22.
    House(small)->SetTypeU8(L_HOUSE::INN_GUEST_COUNT, 6);
    EXPECT_EQ(lpHOUSEPOOL->SearchNextInnForDinner(22, ROW, 0), big);
    lpSTATISTIC->GetPtr(0)->Houses[INN] = 1; // only as many inns as the statistics count
    EXPECT_EQ(lpHOUSEPOOL->SearchNextInnForDinner(22, ROW, 0), L_HOUSE_POOL::NONE);
}

// The integrity check finds each kind of broken bookkeeping between houses, orders,
// stocks and units.
TEST(HouseIntegrity, TheCheckFindsBrokenLinks) {
    struct Case {
        const char *what;
        std::function<void()> breakIt;
        const char *says;
    };
    // World: a sawmill with an order of boards to a bowyer, a storehouse, a school with two
    // visitors, a site, two serfs.
    u16 mill = 0, bowyer = 0, school = 0, site = 0, a = 0, b = 0, soldier = 0, order = 0;
    const Case cases[] = {
        {"nothing", [] {}, ""},
        {"a tile that lost its house", [&] { lpMAP->GetMapPos(20, ROW)->House = 0xFFFF; }, "its tile"},
        {"a house at another index", [&] { House(bowyer)->Index = 7; }, "out of range"},
        {"a count of wares on their way", [&] { House(bowyer)->SetModeU8(L_HOUSE::INPUT_ORDERED, 2); },
         "counts 2 of ware 2 on their way, the orders 1"},
        {"a site's count", [&] { House(site)->SetModeU8(L_HOUSE::ORDERED + 1, 1); }, "counts 1 of ware 1"},
        {"an order of a ware the house does not take",
         [&] {
             // Changes the ware and clears the source, and zeroes the bowyer's count so the count
             // itself agrees; what is left to report is the ware the bowyer does not take.
             Order(order)->Ware = 0;
             Order(order)->Source = 0xFFFF;
             House(bowyer)->SetModeU8(L_HOUSE::INPUT_ORDERED, 0);
         },
         "wares it does not take"},
        {"fewer promised than orders", [&] { House(mill)->SetModeU8(L_HOUSE::OUTPUT_PROMISED, 0); },
         "promised 0"},
        {"a visitor who is elsewhere", [&] { lpUNITPOOL->GetPtr(b)->Command = 0; }, "visitor"},
        {"a visitor chain that loops", [&] { lpUNITPOOL->GetPtr(b)->SetCommandU16(34, a); }, "chain broken"},
        {"a stock of another house", [&] { lpSTOCKPOOL->GetPtr(0)->House = mill; }, "stock"},
        {"a picture on a finished house", [&] { lpHOUSEPOOL->SetPicture(mill, new GFX_BOB); }, "picture"},
        {"a serf holding a freed order", [&] { lpUNITPOOL->GetPtr(a)->SetTypeU16(46, 2999); }, "serf"},
        {"an order to a house that is gone",
         [&] {
             // 499 is a free record. Zeroing the bowyer's count leaves the missing house as the
             // thing to report.
             Order(order)->SetDestination(499);
             House(bowyer)->SetModeU8(L_HOUSE::INPUT_ORDERED, 0);
         },
         "no house"},
        {"a job order of another player", [&] { Order(lpORDERPOOL->CreateJobOrder(mill, 8))->Player = 1; },
         "no house of its player"},
        {"a food order for a unit that is gone",
         [&] {
             // The food order stays while its unit is removed from the pool and from its tile.
             lpORDERPOOL->CreateFoodOrder(soldier);
             lpMAP->GetMapPos(5, 3)->Unit = 0xFFFF;
             lpUNITPOOL->Pool.RemoveElement(soldier);
         },
         "fed"},
    };
    // A fresh world for each case, so each breakage is the only one present.
    for (const Case &c : cases) {
        FixtureWorld world(StreetRow(60));
        ASSERT_TRUE(world.Ok()) << world.Error();
        SetDistribution(BOWYER, BOARDS, 5);
        mill = Working(SAWMILL, 10, ROW);
        bowyer = Working(BOWYER, 20, ROW);
        Finished(STOREHOUSE, 30, ROW);
        school = Working(SCHOOL, 40, ROW);
        site = Site(SAWMILL, 50, ROW);
        House(mill)->SetModeU8(L_HOUSE::OUTPUT_STOCK, 1);
        // The order is made directly, without a search, from the mill's single board to the
        // bowyer.
        order = lpORDERPOOL->CreateWareOrder(mill, bowyer, BOARDS);
        // Two visitors in the school: a -> b.
        a = PutUnit(0, 3, 3);
        b = PutUnit(0, 4, 3);
        soldier = PutUnit(14, 5, 3);
        // Both visitors are put in the school: word 34 holds the next visitor (b after a, 0xFFFF
        // after b) and word 36 holds the school. Their tiles no longer point at them.
        for (u16 u : {a, b}) {
            L_UNIT *unit = lpUNITPOOL->GetPtr(u);
            unit->Command = L_UNIT_COMMAND_IN_HOUSE;
            unit->SetCommandU16(34, u == a ? b : 0xFFFF);
            unit->SetCommandU16(36, school);
            lpMAP->GetMapPos(unit->X, unit->Y)->Unit = 0xFFFF;
        }
        // The school's chain starts at a.
        House(school)->SetModeU16(L_HOUSE::FIRST_VISITOR, a);
        // The world must check clean before the breakage, so any fault found afterwards comes from
        // breakIt.
        ASSERT_EQ(Broken(), "") << c.what;
        c.breakIt();
        const std::string why = Broken();
        // An empty expected text means the world must still check clean.
        if (*c.says == 0)
            EXPECT_EQ(why, "") << c.what;
        else
            EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
    }
}

} // namespace
