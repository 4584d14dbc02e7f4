// House production: the cycle and its actions, weapon workshops, mines and the quarry, pens,
// outdoor jobs, the school, the barracks, the inn, the lookout tower and the farm sounds;
// and a little timber economy on the kit's houses, tick by tick with the world check.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "HouseWorld.h"
#include "UnitWorkSupport.h"
#include "WorldHookRecorder.h"
#include "common/FixtureWorld.h"
#include "framework/QorvanApp.h"
#include "world/L_MISSILE_POOL.h"
#include "world/L_STATISTIC.h"
#include "world/L_TALLY.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/X_MAPELEMENT_STRUCT.h"

namespace {

using house_test::House;
// The index the tests read as no house, no unit and no order.
const u16 NONE = 0xFFFF;

// Kit house types beyond those HouseWorld.h names, with what the tests rely on.
enum : u8 {
    COAL_MINE = 3,  // input 8, output 5 (coal)
    WOODCUTTER = 9, // outdoor job 0, output 0 (logs), worker 1
    STABLE = 12,    // input 9, output 15, amount 1, worker 12
    QUARRY = 14,    // outdoor job 2, worker 10
    PIG_FARM = 16,  // like the stable
    TOWER = 17,     // input 1 (stone), worker 13
    FARM = 8,       // outdoor job 3, worker 4
};

L_UNIT *U(u16 index) { return lpUNITPOOL->GetPtr(index); }
// A reference into the shared description table by type; tests that change it, such as the
// animation and weapon tests, change what every house of that type reads.
L_HOUSE_DESCRIPTION_STRUCT &Def(u8 type) { return L_HOUSE_DESCRIPTION[type]; }

// A meadow with row 0 and column 0 as its edge.
std::vector<std::string> Meadow(u32 width = 40, u32 height = 24) {
    return std::vector<std::string>(height, std::string(width, '.'));
}

// A unit of the type staying in the house: at home there (its worker, a recruit) or a guest
// whose home is elsewhere (none: 0xFFFF).
u16 MoveIn(u16 house, u8 type, u16 home, u8 food = 150) {
    u8 x, y;
    House(house)->GetAbsDoorPosition(x, y);
    // The unit starts on the door tile; Food, Home and both actions are set before it is taken in
    // as staying.
    const u16 u = lpUNITPOOL->AddUnit(type, House(house)->Player, x, y);
    EXPECT_NE(u, NONE);
    U(u)->Food = food;
    U(u)->Home = home;
    U(u)->Action = U(u)->WalkingAction = 255;
    lpUNITPOOL->AddUnitToStayInHouse(house, u);
    return u;
}

// A worker is a unit of the house type's worker type whose home is that house;
// CheckForNewProduction counts no other inhabitant as its worker.
u16 Worker(u16 house) { return MoveIn(house, Def(House(house)->Type).WorkerType, house); }

// The units of a house's chain: inhabitants or visitors.
std::vector<u16> Chain(u16 house, bool inhabitants) {
    std::vector<u16> units;
    u16 at = House(house)->ModeU16(inhabitants ? L_HOUSE::FIRST_INHABITANT : L_HOUSE::FIRST_VISITOR);
    // At most 100 units, so a chain that loops ends the walk.
    while (at != NONE && units.size() < 100) {
        units.push_back(at);
        at = U(at)->CommandU16(inhabitants ? L_UNIT::STAYING_NEXT : L_UNIT::VISITOR_NEXT);
    }
    return units;
}

// One house tick is one WorkOnAllHouses call; the tests that need units to walk use the world
// ticks of unitwork instead.
void HouseTicks(u32 n) {
    for (u32 i = 0; i < n; i++)
        lpHOUSEPOOL->WorkOnAllHouses();
}

class Production : public ::testing::Test {
  protected:
    void Build(const std::vector<std::string> &map = Meadow()) {
        world.reset(); // one fixture world at a time
        world.reset(new FixtureWorld(map));
        ASSERT_TRUE(world->Ok()) << world->Error();
        lpMAP->ClearUpAll(0); // player 0 sees everything: its sounds are heard
    }
    void SetUp() override { Build(); }
    void TearDown() override { world.reset(); }
    // A finished house with its worker at home, idle and about to decide (timer 0).
    u16 Ready(u8 type, u8 x, u8 y, u8 player = 0) {
        const u16 h = house_test::Working(type, x, y, player);
        EXPECT_NE(h, NONE);
        // Worker type 255 means the house has no worker; the school and the inn below have none.
        if (Def(type).WorkerType != 255)
            Worker(h);
        // Timer 0, so the next house tick decides whether to start.
        House(h)->SetModeU16(L_HOUSE::TIMER, 0);
        return h;
    }
    void Stock(u16 h, u8 ware, u8 n) {
        // Finds the input slot that holds the ware with InputSlot, so tests can name wares instead
        // of slots.
        House(h)->SetModeU8(L_HOUSE::INPUT_STOCK + House(h)->InputSlot(ware), n);
    }
    u8 Output(u16 h, u8 slot) { return House(h)->ModeU8(L_HOUSE::OUTPUT_STOCK + slot); }
    std::unique_ptr<FixtureWorld> world;
};

// --- the cycle ---

TEST_F(Production, WhetherACycleCanStart) {
    using namespace house_test;
    // One case per rule of CheckForNewProduction. Each starts from a fresh world, a worker where
    // the type has one and 3 of every input, and setup then breaks or adds the one thing the case
    // is about.
    struct Case {
        const char *what;
        u8 type;
        void (*setup)(L_HOUSE *h, u16 worker);
        u32 expect;
    } cases[] = {
        {"inputs there, room for outputs", SAWMILL, [](L_HOUSE *, u16) {}, 1},
        {"an output slot at 4 still has room", SAWMILL,
         [](L_HOUSE *h, u16) { h->SetModeU8(L_HOUSE::OUTPUT_STOCK, 4); }, 1},
        {"an output slot at 5 is full", SAWMILL,
         [](L_HOUSE *h, u16) { h->SetModeU8(L_HOUSE::OUTPUT_STOCK, 5); }, 0},
        {"an empty input slot", SAWMILL, [](L_HOUSE *h, u16) { h->SetModeU8(L_HOUSE::INPUT_STOCK, 0); }, 0},
        {"the worker is out", SAWMILL,
         [](L_HOUSE *h, u16 w) { lpUNITPOOL->RemoveStayingUnitFromHouse(h->Index, w); }, 0},
        {"an inhabitant whose home is elsewhere is no worker", SAWMILL,
         [](L_HOUSE *, u16 w) { U(w)->Home = NONE; }, 0},
        {"an exhausted house", SAWMILL, [](L_HOUSE *h, u16) { h->Mode = 5; }, 0},
        {"a weapon workshop with four weapons and an order", WEAPONSMITH,
         [](L_HOUSE *h, u16) {
             // Weapons are counted across the output slots: 2 + 2 makes 4, and the order for slot
             // 1 is enough to start.
             h->SetModeU8(L_HOUSE::OUTPUT_STOCK, 2);
             h->SetModeU8(L_HOUSE::OUTPUT_STOCK + 2, 2);
             h->SetTypeU8(L_HOUSE::WEAPON_ORDERS + 1, 1);
         },
         1},
        {"a weapon workshop with five weapons in all", WEAPONSMITH,
         [](L_HOUSE *h, u16) {
             // 2 + 3 makes 5 weapons in all, which stops the workshop as a single slot at 5 stops
             // the sawmill.
             h->SetModeU8(L_HOUSE::OUTPUT_STOCK, 2);
             h->SetModeU8(L_HOUSE::OUTPUT_STOCK + 2, 3);
             h->SetTypeU8(L_HOUSE::WEAPON_ORDERS + 1, 1);
         },
         0},
        {"a weapon workshop without orders", WEAPONSMITH, [](L_HOUSE *, u16) {}, 0},
        {"a weapon workshop whose order lacks a ware", WEAPONSMITH,
         [](L_HOUSE *h, u16) {
             // An order for slot 0 while input slot 1 holds none of ware 5, so the weapon cannot
             // be made.
             h->SetTypeU8(L_HOUSE::WEAPON_ORDERS, 1);
             h->SetModeU8(L_HOUSE::INPUT_STOCK + 1, 0);
         },
         0},
        {"a barracks never", BARRACKS, [](L_HOUSE *, u16) {}, 0},
        {"an inn needs nothing", INN, [](L_HOUSE *h, u16) { h->SetModeU8(L_HOUSE::INPUT_STOCK, 0); }, 1},
        {"a school with a queue", SCHOOL, [](L_HOUSE *h, u16) { h->SetTypeU8(L_HOUSE::SCHOOL_QUEUE + 2, 1); },
         1},
        {"a school with an empty queue", SCHOOL, [](L_HOUSE *, u16) {}, 0},
        {"a school already training", SCHOOL,
         [](L_HOUSE *h, u16) {
             h->SetTypeU8(L_HOUSE::SCHOOL_QUEUE, 1);
             h->SetTypeU8(L_HOUSE::SCHOOL_TRAINING, 1);
         },
         0},
        {"a lookout tower with nobody to shoot at", TOWER, [](L_HOUSE *, u16) {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Build();
        const u16 h = house_test::Working(c.type, 10, 8);
        ASSERT_NE(h, NONE);
        const u16 worker = Def(c.type).WorkerType != 255 ? Worker(h) : NONE;
        // Three of every input, so only the case's own change decides.
        for (u32 s = 0; s < 4; s++)
            House(h)->SetModeU8(L_HOUSE::INPUT_STOCK + s, 3);
        c.setup(House(h), worker);
        EXPECT_EQ(House(h)->CheckForNewProduction(), c.expect);
    }
}

// A sawmill's cycle house tick by house tick: it starts when its timer has run out, takes
// its log, produces for its production time with the closing action from timer 2 on, puts
// out its boards and rests; a full output slot keeps it resting.
TEST_F(Production, ASawmillsCycleHouseTickByHouseTick) {
    const L_HOUSE_DESCRIPTION_STRUCT &d = Def(house_test::SAWMILL);
    const u16 h = Ready(house_test::SAWMILL, 10, 8);
    // Two logs, one for each of the two cycles the test runs.
    Stock(h, 0, 2);
    L_HOUSE *house = House(h);
    auto timer = [&] { return house->ModeU16(L_HOUSE::TIMER); };
    auto action = [&] { return house->ModeU8(L_HOUSE::ANIM_ACTION); };

    // The first tick starts production because the timer is 0 and a log is in stock: the timer is
    // set to ProductionTime and the log is taken at once.
    HouseTicks(1);
    EXPECT_EQ(house->Mode, 4);
    EXPECT_EQ(timer(), d.ProductionTime);
    EXPECT_EQ(house->GetWareAmount(0), 1) << "one log taken";
    EXPECT_EQ(action(), 0);
    // Counts t from ProductionTime - 1 down to 0. Each tick takes one off the timer, and the
    // closing action 4 replaces action 0 once the timer is at 2 or less.
    for (u32 t = d.ProductionTime; t-- > 0;) {
        HouseTicks(1);
        ASSERT_EQ(house->Mode, 4);
        ASSERT_EQ(timer(), t);
        ASSERT_EQ(action(), t <= 2 ? 4 : 0) << "timer " << t;
    }
    // The tick after the timer reached 0 finishes: OutputAmount boards go out, the house rests for
    // RestTime, and the animation counter goes back to 0.
    HouseTicks(1);
    EXPECT_EQ(house->Mode, 3);
    EXPECT_EQ(Output(h, 0), d.OutputAmount);
    EXPECT_EQ(timer(), d.RestTime);
    EXPECT_EQ(house->ModeU16(L_HOUSE::ANIM_COUNTER), 0);

    // RestTime ticks bring the rest timer to 0; only the tick after that starts the next cycle.
    HouseTicks(d.RestTime);
    EXPECT_EQ(house->Mode, 3) << "resting";
    HouseTicks(1);
    EXPECT_EQ(house->Mode, 4) << "the next cycle";
    // One more full cycle: ProductionTime ticks producing, one to finish and RestTime resting,
    // which leaves it in mode 3 with timer 0.
    HouseTicks(d.ProductionTime + 1u + d.RestTime);
    EXPECT_EQ(house->Mode, 3);
    // The second cycle used the second log; one more log leaves the full output slot as the only
    // reason not to start.
    Stock(h, 0, 1);
    house->SetModeU8(L_HOUSE::OUTPUT_STOCK, 5); // the serfs have not come for the boards
    HouseTicks(1);
    EXPECT_EQ(house->Mode, 3) << "a full output slot starts nothing";
    // The refused start sets another full rest instead of trying again on the next tick, and takes
    // no log.
    EXPECT_EQ(timer(), d.RestTime);
    EXPECT_EQ(house->GetWareAmount(0), 1);
}

// The actions of a cycle, logic tick by logic tick: 0 once through, then 1, 2, 3 in a loop
// until the closing action 4 ends it; each frame's sound by the sprite it shows. An action
// 1 that shows nothing ends the loop.
TEST_F(Production, TheActionsOfACycleAndTheirSounds) {
    WorldHookRecorder rec;
    L_HOUSE_DESCRIPTION_STRUCT &d = Def(house_test::SAWMILL);
    // Five actions with 1, 3, 2, 1 and 2 frames; each frame shows for one logic tick.
    const u16 frames[5][3] = {{500}, {510, 511, 512}, {520, 521}, {530}, {540, 541}};
    const u16 counts[5] = {1, 3, 2, 1, 2};
    for (u32 a = 0; a < 5; a++) {
        d.Animation[a].Init();
        d.Animation[a].FrameCount = counts[a];
        for (u32 f = 0; f < counts[a]; f++)
            d.Animation[a].Frame[f] = frames[a][f];
    }
    // Sound 90 plays with frame 500, the only frame of action 0; sound 91 plays with frame 521,
    // the second frame of action 2.
    d.Sounds.Init();
    d.Sounds.Sound[0] = 90;
    d.Sounds.Frame[0] = 500;
    d.Sounds.Sound[1] = 91;
    d.Sounds.Frame[1] = 521;
    const u16 h = Ready(house_test::SAWMILL, 10, 8);
    L_HOUSE *house = House(h);
    // Mode 4, since only a producing house animates, as the last check shows.
    house->Mode = 4;

    house->SetProductionAnim(0);
    EXPECT_EQ(rec.placedSounds, std::vector<u16>{90}) << "the first frame's sound at once";
    std::string seen;
    // Trace: SetProductionAnim already showed action 0's single frame, so the ticks show action 1
    // three times, action 2 twice and action 3 once, then loop back to 1, which gives 111223
    // twice.
    for (u32 t = 0; t < 12; t++) {
        lpHOUSEPOOL->WorkOnAllHouseAnimCounter();
        seen += std::to_string(house->ModeU8(L_HOUSE::ANIM_ACTION));
    }
    EXPECT_EQ(seen, "111223111223");
    EXPECT_EQ(rec.placedSounds, (std::vector<u16>{90, 91, 91})) << "frame 521 on the second tick of each 2";
    // Action 4 has two frames: the first shows at once, the second on the next tick, and the tick
    // after that ends the animation.
    house->SetProductionAnim(4);
    lpHOUSEPOOL->WorkOnAllHouseAnimCounter();
    EXPECT_EQ(house->ModeU8(L_HOUSE::ANIM_ACTION), 4);
    lpHOUSEPOOL->WorkOnAllHouseAnimCounter();
    EXPECT_EQ(house->ModeU8(L_HOUSE::ANIM_ACTION), 255) << "the closing action ends it";

    // With no frames in action 1, the animation ends on the tick right after action 1 is entered.
    d.Animation[1].FrameCount = 0;
    house->SetProductionAnim(0);
    lpHOUSEPOOL->WorkOnAllHouseAnimCounter();
    EXPECT_EQ(house->ModeU8(L_HOUSE::ANIM_ACTION), 1);
    lpHOUSEPOOL->WorkOnAllHouseAnimCounter();
    EXPECT_EQ(house->ModeU8(L_HOUSE::ANIM_ACTION), 255) << "an action 1 without frames ends the loop";
    house->Mode = 3;
    house->SetProductionAnim(0);
    lpHOUSEPOOL->WorkOnAllHouseAnimCounter();
    EXPECT_EQ(house->ModeU16(L_HOUSE::ANIM_COUNTER), 0) << "only a producing house animates";
}

// --- weapon workshops ---

TEST_F(Production, AWeaponWorkshopTakesItsOrderedSlotsInTurn) {
    using house_test::WEAPONSMITH; // inputs 6 and 5; outputs 21, 23, 25, each of one 6 and one 5
    const u16 h = Ready(WEAPONSMITH, 10, 8);
    // Ten of each input; four weapons use four of each.
    Stock(h, 6, 10);
    Stock(h, 5, 10);
    // Tallies cleared, so the counts below come from this test alone.
    L_TALLY_Clear();
    // Two orders for output slot 0, two for slot 2, none for slot 1.
    House(h)->SetTypeU8(L_HOUSE::WEAPON_ORDERS, 2);
    House(h)->SetTypeU8(L_HOUSE::WEAPON_ORDERS + 2, 2);
    std::vector<u8> made;
    // The loop ends once CheckForNewProduction refuses, after the four ordered weapons.
    for (u32 cycle = 0; cycle < 6 && House(h)->CheckForNewProduction(); cycle++) {
        House(h)->StartProduction();
        ASSERT_EQ(House(h)->Mode, 4);
        // The slot is read after StartProduction: from 0 the next ordered slot is 2, then it wraps
        // back to 0, and so on.
        made.push_back(House(h)->TypeU8(L_HOUSE::WEAPON_LAST_SLOT));
        House(h)->FinishProduction();
        ASSERT_EQ(House(h)->Mode, 3);
    }
    EXPECT_EQ(made, (std::vector<u8>{2, 0, 2, 0})) << "after the last slot made (0 at first), in turn";
    EXPECT_EQ(Output(h, 0), 2);
    EXPECT_EQ(Output(h, 1), 0);
    EXPECT_EQ(Output(h, 2), 2);
    EXPECT_EQ(House(h)->GetWareAmount(6), 6);
    EXPECT_EQ(House(h)->GetWareAmount(5), 6);
    // EndCounter[6] and the tally count each weapon once; Produced counts OutputAmount per cycle
    // under its output ware.
    EXPECT_EQ(+GLOBAL_GAME_DATA.EndCounter[6], 4) << "weapons made by the local player";
    EXPECT_EQ(L_TALLY[0].Count[L_TALLY_WEAPONS_MADE], 4u);
    EXPECT_EQ(L_TALLY[0].Produced[21], 2u * Def(WEAPONSMITH).OutputAmount);
    EXPECT_EQ(L_TALLY[0].Produced[25], 2u * Def(WEAPONSMITH).OutputAmount);

    // A definition that names a ware in two input slots: the recipe reads the first, and a
    // slot holding less than the amount gives what it holds.
    Def(WEAPONSMITH).InputWare[2] = 6;
    const u16 odd = Ready(WEAPONSMITH, 20, 8);
    // Three of each ware, ware 6 going to slot 0, the first slot that names it.
    Stock(odd, 6, 3);
    Stock(odd, 5, 3);
    House(odd)->SetTypeU8(L_HOUSE::WEAPON_ORDERS, 1);
    ASSERT_EQ(House(odd)->CheckForNewProduction(), 1u);
    House(odd)->StartProduction();
    // Slot 0 goes from 3 to 2; slot 2 was never stocked and stays at 0.
    EXPECT_EQ(House(odd)->ModeU8(L_HOUSE::INPUT_STOCK), 2);
    EXPECT_EQ(House(odd)->ModeU8(L_HOUSE::INPUT_STOCK + 2), 0) << "not below 0";
}

// --- mines, the quarry, pens ---

TEST_F(Production, AMineRunsOutAfterTheCycleThatEmptiedItsGroundAndAQuarryAtOnce) {
    WorldHookRecorder rec;
    const u16 mine = Ready(COAL_MINE, 10, 10);
    // Enough input for the three cycles below.
    Stock(mine, 8, 9);
    lpMAP->GetMapPos(12, 8)->Pattern = 153; // coal: this tile's last two loads
    const u8 amount = Def(COAL_MINE).OutputAmount;
    // Traced: cycles 1 and 2 end resting in mode 3; cycle 3 still puts out its coal, then the mine
    // is exhausted (mode 5) and one message goes to the local player.
    for (u32 cycle = 1; cycle <= 3; cycle++) {
        SCOPED_TRACE(cycle);
        ASSERT_EQ(House(mine)->CheckForNewProduction(), 1u);
        House(mine)->StartProduction();
        House(mine)->FinishProduction();
        EXPECT_EQ(Output(mine, 0), cycle * amount) << "every cycle's output, the last one's too";
        EXPECT_EQ(House(mine)->Mode, cycle < 3 ? 3 : 5);
        EXPECT_EQ(rec.messages.size(), cycle < 3 ? 0u : 1u);
    }
    // An exhausted mine starts nothing.
    EXPECT_EQ(House(mine)->CheckForNewProduction(), 0u);

    // Player 1's mine at 20,10, started directly: one cycle exhausts it, and no message is placed.
    const u16 theirs = Ready(COAL_MINE, 20, 10, 1);
    Stock(theirs, 8, 1);
    House(theirs)->StartProduction();
    House(theirs)->FinishProduction();
    EXPECT_EQ(House(theirs)->Mode, 5);
    EXPECT_EQ(rec.messages.size(), 1u) << "only the local player is told";

    // The quarry is exhausted already in StartProduction when no stone lies in reach, though
    // CheckForNewProduction said yes.
    const u16 quarry = Ready(QUARRY, 30, 10);
    ASSERT_EQ(House(quarry)->CheckForNewProduction(), 1u);
    House(quarry)->StartProduction();
    EXPECT_EQ(House(quarry)->Mode, 5) << "no stone in reach";
    EXPECT_EQ(rec.messages.size(), 2u);
}

// Each draw of a pen feeds it (the inputs used) until the fourth draw harvests it for free.
TEST_F(Production, AStablePenIsHarvestedOnItsFourthDraw) {
    // A fixed seed makes the pen draws the same on every run.
    QorvanApp::Randomize(4321);
    const u16 h = Ready(STABLE, 10, 8);
    // Plenty of ware 9, so feeding never runs short over 40 draws.
    Stock(h, 9, 200);
    u32 draws[5] = {}, harvests = 0;
    for (u32 i = 0; i < 40; i++) {
        u8 before[5];
        for (u32 p = 0; p < 5; p++)
            before[p] = House(h)->TypeU8(L_HOUSE::PENS + p);
        const u8 grain = House(h)->GetWareAmount(9), horses = Output(h, 0);
        House(h)->StartProduction();
        // Finds the one pen whose growth changed; 5 means none did.
        u32 drawn = 5;
        for (u32 p = 0; p < 5; p++)
            if (House(h)->TypeU8(L_HOUSE::PENS + p) != before[p])
                drawn = p;
        ASSERT_LT(drawn, 5u) << "draw " << i;
        // A pen's fourth draw harvests it: growth back to 0, one more output, and no ware used.
        if (++draws[drawn] % 4 == 0) {
            harvests++;
            EXPECT_EQ(House(h)->TypeU8(L_HOUSE::PENS + drawn), 0);
            EXPECT_EQ(Output(h, 0), horses + 1);
            EXPECT_EQ(House(h)->GetWareAmount(9), grain) << "the harvest is free";
        } else {
            EXPECT_EQ(House(h)->TypeU8(L_HOUSE::PENS + drawn), before[drawn] + 1);
            EXPECT_EQ(Output(h, 0), horses);
            EXPECT_EQ(House(h)->GetWareAmount(9), grain - 1);
        }
        EXPECT_EQ(House(h)->Mode, 4);
        House(h)->FinishProduction();
        EXPECT_EQ(House(h)->Mode, 3);
        // The output is emptied each time, so a full slot never stops a draw.
        House(h)->SetModeU8(L_HOUSE::OUTPUT_STOCK, 0);
    }
    // With this seed more than three of the forty draws harvest.
    EXPECT_GT(harvests, 3u);
}

// The animals are heard now and then; every peer draws alike whether it hears them or not.
TEST_F(Production, FarmSoundsAreDrawnAlikeHeardOrNot) {
    // Builds a fresh world, sets the local player, fills every pen to the given growth and runs
    // 600 animation ticks from seed 99; the next random value it returns shows how far the random
    // stream moved.
    auto run = [&](u8 localPlayer, u8 growth, std::vector<u16> &heard) {
        Build();
        WorldHookRecorder rec;
        GLOBAL_GAME_DATA.LocalPlayer = localPlayer;
        const u16 farm = house_test::Finished(PIG_FARM, 10, 8);
        for (u32 p = 0; p < 5; p++)
            House(farm)->SetTypeU8(L_HOUSE::PENS + p, growth);
        QorvanApp::Randomize(99);
        for (u32 t = 0; t < 600; t++)
            lpHOUSEPOOL->WorkOnAllHouseAnimCounter();
        heard = rec.placedSounds;
        return QorvanApp::RandomValue(1000000);
    };
    std::vector<u16> seen, unseen, none;
    // Build reveals the map to player 0, so that player hears the farm; player 1 does not, yet
    // draws the same.
    const u32 next = run(0, 3, seen);
    EXPECT_EQ(run(1, 3, unseen), next) << "player 1 does not see the farm and draws the same";
    EXPECT_TRUE(unseen.empty());
    ASSERT_FALSE(seen.empty());
    // Only these five sound numbers are heard from the pens.
    for (u16 s : seen)
        EXPECT_TRUE(s == 15 || s == 16 || s == 17 || s == 18 || s == 20) << s;
    // With every pen at 0 the stream ends where a fresh seed 99 starts, so no draw was made.
    const u32 untouched = run(0, 0, none);
    QorvanApp::Randomize(99);
    EXPECT_EQ(untouched, QorvanApp::RandomValue(1000000)) << "empty pens draw nothing";
    EXPECT_TRUE(none.empty());
}

// --- outdoor jobs ---

TEST_F(Production, AWoodcutterSendsTheWorkerItFoundToATree) {
    std::vector<std::string> map = Meadow();
    // One tree at x 16, y 12, within reach of the hut at 10,8.
    map[12][16] = 'T';
    Build(map);
    const u16 hut = house_test::Working(WOODCUTTER, 10, 8);
    // The guest is the chain's first inhabitant, so finding the worker has to look past it.
    const u16 guest = MoveIn(hut, 0, NONE); // staying, but not at home here
    const u16 worker = Worker(hut);
    House(hut)->SetModeU16(L_HOUSE::TIMER, 0);
    // The tick starts the outdoor job: the worker moves from the inhabitants to the visitors and
    // walks off to fell.
    HouseTicks(1);

    L_HOUSE *h = House(hut);
    EXPECT_EQ(h->Mode, 4);
    EXPECT_EQ(h->ModeU8(L_HOUSE::WORKER_AT_HOME), 0);
    EXPECT_EQ(Chain(hut, true), std::vector<u16>{guest}) << "the worker found left, not the first inhabitant";
    EXPECT_EQ(Chain(hut, false), std::vector<u16>{worker});
    EXPECT_EQ(U(worker)->Mode, 6);
    EXPECT_EQ(U(worker)->WalkingAction, 10) << "to fell";
    EXPECT_EQ(U(worker)->TypeU32(L_UNIT::OUTDOOR_RESULT), 0u);
    // The feller stands beside the tree (work direction 2 side + 1) or on it (7).
    const u8 direction = U(worker)->TypeU8(L_UNIT::OUTDOOR_DIRECTION);
    u8 x = 16, y = 12;
    // Direction 7 means the spot is the tree's own tile; an odd direction picks the neighbour
    // L_HOUSE_LUMBERJACK_DIRECTIONS[direction / 2], so 1, 3 and 5 use entries 0, 1 and 2.
    if (direction != 7) {
        ASSERT_TRUE(direction == 1 || direction == 3 || direction == 5) << int(direction);
        ASSERT_TRUE(L_UNIT_Neighbour(16, 12, L_HOUSE_LUMBERJACK_DIRECTIONS[direction / 2], x, y));
    }
    EXPECT_EQ(h->TypeU8(L_HOUSE::JOB_X), x);
    EXPECT_EQ(h->TypeU8(L_HOUSE::JOB_Y), y);
    // While the worker is out the timer is held at ProductionTime, so five house ticks change
    // nothing.
    HouseTicks(5);
    EXPECT_EQ(h->ModeU16(L_HOUSE::TIMER), Def(WOODCUTTER).ProductionTime) << "no production while it is out";

    // Called as on the worker's return with the log: the worker is at home again, the action is 0,
    // and the production timer then runs as in any cycle.
    h->StartOutdoorHouseProduction(); // home with a log
    EXPECT_EQ(h->ModeU8(L_HOUSE::WORKER_AT_HOME), 1);
    EXPECT_EQ(h->ModeU8(L_HOUSE::ANIM_ACTION), 0);
    // ProductionTime ticks plus one to finish put out the one log.
    HouseTicks(Def(WOODCUTTER).ProductionTime + 1u);
    EXPECT_EQ(h->Mode, 3);
    EXPECT_EQ(Output(hut, 0), 1);
}

// Without a tree in reach the woodcutter plants one; with no ground for it either, it
// tries again after ten house ticks.
TEST_F(Production, AWoodcutterWithoutATreePlantsOneOrWaits) {
    const u16 hut = Ready(WOODCUTTER, 10, 8);
    // With no tree on the plain meadow the worker goes to plant, with direction 0, on a tile where
    // a tree can be planted.
    House(hut)->StartProduction();
    const u16 worker = Chain(hut, false).at(0);
    EXPECT_EQ(U(worker)->WalkingAction, 9) << "to plant";
    EXPECT_EQ(U(worker)->TypeU8(L_UNIT::OUTDOOR_DIRECTION), 0);
    EXPECT_TRUE(lpMAP->GetMapPos(House(hut)->TypeU8(L_HOUSE::JOB_X), House(hut)->TypeU8(L_HOUSE::JOB_Y))
                    ->CanPlantTree());

    std::vector<std::string> rock = Meadow();
    // Rock everywhere except tiles 9 to 11 of row 9, the row below the hut, which leaves no ground
    // for a tree.
    for (u32 y = 1; y < rock.size(); y++)
        for (u32 x = 1; x < rock[y].size(); x++)
            rock[y][x] = (y == 9 && x >= 9 && x <= 11) ? '.' : '#';
    Build(rock);
    const u16 stuck = Ready(WOODCUTTER, 10, 8);
    // Traced: the first failure sets the countdown to 10 and each later call takes one off,
    // reaching 0 at call 10. Call 11 searches again, fails and sets 10 anew; the house rests
    // throughout.
    for (u32 call = 0; call <= 11; call++) {
        House(stuck)->StartProduction();
        const u16 countdown = House(stuck)->TypeU16(L_HOUSE::JOB_COUNTDOWN);
        EXPECT_EQ(countdown, call == 0 || call == 11 ? 10 : 10 - call) << "call " << call;
        EXPECT_EQ(House(stuck)->Mode, 3);
    }
}

// --- the school ---

TEST_F(Production, TheSchoolQueueTakesOnlyWhatASchoolMakes) {
    using house_test::SCHOOL;
    const u16 h = house_test::Finished(SCHOOL, 10, 8);
    L_HOUSE *school = House(h);
    auto queue = [&] {
        std::vector<u8> q;
        for (u32 i = 0; i < 5; i++)
            q.push_back(school->TypeU8(L_HOUSE::SCHOOL_QUEUE + i));
        return q;
    };
    // Types 14, 24, 35 and 255 are refused; 1, 4, 13, 8 and 0 fill the five slots, so 2 at the end
    // finds no room.
    for (u8 type : {1, 14, 24, 35, 255, 4, 13, 8, 0, 2})
        school->AddJobToQueue(type);
    EXPECT_EQ(queue(), (std::vector<u8>{1, 4, 13, 8, 0})) << "no soldiers, animals or unknown types";
    EXPECT_EQ(school->CanAddJobToQueue(), 0u);
    // Removing slot 1 moves the later entries up and puts 255 at the end.
    school->RemoveJobFromQueue(1);
    EXPECT_EQ(queue(), (std::vector<u8>{1, 13, 8, 0, 255}));
    school->RemoveJobFromQueue(4); // empty
    school->RemoveJobFromQueue(5); // no such slot
    // 255 is out of range as well, and nothing changes.
    school->RemoveJobFromQueue(255);
    EXPECT_EQ(queue(), (std::vector<u8>{1, 13, 8, 0, 255}));
    EXPECT_EQ(school->CanAddJobToQueue(), 1u);
    school->RemoveJobFromQueue(0);
    EXPECT_EQ(queue(), (std::vector<u8>{13, 8, 0, 255, 255}));
}

// A school trains the first unit of its queue with one training ware; the new unit moves
// in and steps out on its own; without a ware the queue waits.
TEST_F(Production, TheSchoolTrainsItsQueueAndTheNewUnitStepsOut) {
    using house_test::SCHOOL;
    WorldHookRecorder rec;
    const L_HOUSE_DESCRIPTION_STRUCT &d = Def(SCHOOL);
    const u16 h = Ready(SCHOOL, 10, 8);
    // One training ware 7, enough for one unit.
    Stock(h, 7, 1);
    // Two units queued: 1 is trained, and 4 waits.
    House(h)->AddJobToQueue(1);
    House(h)->AddJobToQueue(4);
    const u32 units = lpUNITPOOL->Pool.Used;

    // The first tick takes the head of the queue: 1 becomes the type in training, 4 moves to the
    // head, and the ware is used.
    HouseTicks(1);
    L_HOUSE *school = House(h);
    EXPECT_EQ(school->Mode, 4);
    EXPECT_EQ(school->TypeU8(L_HOUSE::SCHOOL_TRAINING), 1);
    EXPECT_EQ(school->TypeU8(L_HOUSE::SCHOOL_TYPE), 1);
    EXPECT_EQ(school->TypeU8(L_HOUSE::SCHOOL_QUEUE), 4);
    EXPECT_EQ(school->GetWareAmount(7), 0);
    // ProductionTime ticks plus one to finish create the unit.
    HouseTicks(d.ProductionTime + 1u);
    EXPECT_EQ(school->Mode, 3);
    EXPECT_EQ(school->TypeU8(L_HOUSE::SCHOOL_TRAINING), 0);
    ASSERT_EQ(lpUNITPOOL->Pool.Used, units + 1);
    const std::vector<u16> out = Chain(h, false);
    ASSERT_EQ(out.size(), 1u) << "the new unit steps out as a visitor";
    const u16 trained = out[0];
    EXPECT_TRUE(Chain(h, true).empty());
    EXPECT_EQ(U(trained)->Type, 1);
    // The new unit belongs to no house.
    EXPECT_EQ(+U(trained)->Home, NONE);
    EXPECT_EQ(+lpSTATISTIC->GetPtr(0)->Units[1], 1);
    EXPECT_EQ(+GLOBAL_GAME_DATA.EndCounter[5], 1);
    EXPECT_EQ(std::count(rec.placedSounds.begin(), rec.placedSounds.end(), 0x47), 1);

    // After the rest the school finds no training ware, so it does not start and the queue is
    // unchanged.
    HouseTicks(d.RestTime + 1u);
    EXPECT_EQ(school->Mode, 3) << "no training ware";
    EXPECT_EQ(school->TypeU8(L_HOUSE::SCHOOL_QUEUE), 4) << "the queue waits";
    // Calling StartProduction directly without a ware trains nothing either.
    school->StartProduction();
    EXPECT_EQ(school->TypeU8(L_HOUSE::SCHOOL_TRAINING), 0);
    EXPECT_EQ(school->TypeU8(L_HOUSE::SCHOOL_QUEUE), 4);

    // World ticks, not house ticks, walk the unit out; it is waiting on its own tile within 40.
    ASSERT_TRUE(unitwork::TickUntil(40, [&] { return U(trained)->Command == L_UNIT_COMMAND_WAITING; }));
    EXPECT_EQ(+lpMAP->GetMapPos(U(trained)->X, U(trained)->Y)->Unit, trained) << "outside, on its tile";
    EXPECT_TRUE(Chain(h, false).empty());
}

// The school's new unit joins the inhabitant chain (visitor 0), and the mere joining keeps
// it in.
TEST_F(Production, AUnitAddedAsNoVisitorJoinsTheInhabitants) {
    const u16 h = Ready(house_test::SAWMILL, 10, 8);
    const u16 worker = Chain(h, true).at(0);
    // A unit of type 1 for player 0 at 10,8.
    const u16 u = lpUNITPOOL->AddUnit(1, 0, 10, 8);
    // Visitor flag 0 appends it to the inhabitants after the worker as staying, and leaves no unit
    // on tile 10,8.
    lpUNITPOOL->AddUnitToHouse(h, u, 0);
    EXPECT_EQ(Chain(h, true), (std::vector<u16>{worker, u}));
    EXPECT_EQ(U(u)->Command, L_UNIT_COMMAND_STAYING);
    EXPECT_TRUE(Chain(h, false).empty());
    EXPECT_EQ(+lpMAP->GetMapPos(10, 8)->Unit, NONE);
}

TEST_F(Production, ASchoolWithoutRoomForTheNewUnitGetsItsWareBack) {
    using house_test::SCHOOL;
    const u16 h = Ready(SCHOOL, 10, 8);
    Stock(h, 7, 1);
    // Unit type 0 queued.
    House(h)->AddJobToQueue(0);
    HouseTicks(1);
    ASSERT_EQ(House(h)->TypeU8(L_HOUSE::SCHOOL_TRAINING), 1);
    ASSERT_EQ(House(h)->GetWareAmount(7), 0);
    // Every free unit slot is filled with a zeroed record of type 24, so AddUnit has no room.
    for (u32 i; (i = lpUNITPOOL->Pool.AddElement()) != L_POOL::NONE;) {
        memset(U(static_cast<u16>(i)), 0, sizeof(L_UNIT));
        U(static_cast<u16>(i))->Type = 24; // in use: the pool is full
    }
    const u32 units = lpUNITPOOL->Pool.Used;
    // Finishing finds no free unit slot: it creates nothing, gives back the ware 7 it took, and
    // ends the training at rest.
    House(h)->FinishProduction();
    EXPECT_EQ(lpUNITPOOL->Pool.Used, units);
    EXPECT_EQ(House(h)->GetWareAmount(7), 1) << "the ware comes back";
    EXPECT_EQ(House(h)->Mode, 3);
    EXPECT_EQ(House(h)->TypeU8(L_HOUSE::SCHOOL_TRAINING), 0);
    EXPECT_EQ(+GLOBAL_GAME_DATA.EndCounter[5], 0);
}

// --- the barracks ---

class Barracks : public Production {
  protected:
    void SetUp() override {
        Production::SetUp();
        barracks = house_test::Finished(house_test::BARRACKS, 12, 8);
        ASSERT_NE(barracks, NONE);
        // A recruit (type 13) at home in the barracks is counted in RECRUITS.
        recruit = MoveIn(barracks, 13, barracks);
        ASSERT_EQ(House(barracks)->TypeU16(L_HOUSE::RECRUITS), 1);
        // One ware 20, counted in BARRACKS_WARES + 4 (20 - 16); training a type 14 soldier uses
        // it, as a later test shows.
        House(barracks)->IncrementArmament(20);
    }
    // The military ware counters 16..26 and the recruits.
    std::vector<u32> Counters() const {
        std::vector<u32> c;
        for (u32 w = 0; w < 11; w++)
            c.push_back(House(barracks)->TypeU8(L_HOUSE::BARRACKS_WARES + w));
        c.push_back(House(barracks)->TypeU16(L_HOUSE::RECRUITS));
        return c;
    }
    u16 barracks = NONE, recruit = NONE;
};

TEST_F(Barracks, WhatATrainingNeeds) {
    L_HOUSE *b = House(barracks);
    struct Case {
        u8 type;
        u32 can;
    } cases[] = {{14, 1}, {15, 0}, {13, 0}, {24, 0}, {0, 0}, {255, 0}};
    // With one recruit and ware 20, only 14 can be trained; the other types are refused.
    for (const Case &c : cases)
        EXPECT_EQ(b->CanTrainUnit(c.type), c.can) << int(c.type);
    const std::vector<u32> before = Counters();
    // 15 and 27 lie outside 16 to 26, and 255 far beyond; none of them changes a counter.
    for (u8 ware : {15, 27, 255})
        b->IncrementArmament(ware);
    EXPECT_EQ(b->DecrementArmament(27), 0u);
    // Ware 16 has no count to take one from, so DecrementArmament returns 0.
    EXPECT_EQ(b->DecrementArmament(16), 0u);
    EXPECT_EQ(Counters(), before) << "only wares 16..26 count";
    b->SetTypeU16(L_HOUSE::RECRUITS, 0);
    EXPECT_EQ(b->CanTrainUnit(14), 0u) << "no recruit counted";
    b->SetTypeU16(L_HOUSE::RECRUITS, 1);

    // The recruit counted is no unit of type 13 in the house: nothing is used.
    U(recruit)->Type = 0;
    EXPECT_EQ(b->TrainUnit(14), 0u);
    EXPECT_EQ(Counters(), before);
}

// A full group pool with no group of the player to take the soldier: the recruit stays a
// recruit and nothing is used up.
TEST_F(Barracks, AFullGroupPoolRefusesTheTrainingBeforeAnyWareIsUsed) {
    L_POOL &groups = lpUNITGROUPPOOL->Pool;
    // Fills every free group slot with a zeroed group of player 1, soldier class 0 and its own
    // index, counted in player 1's GroupCount.
    for (u32 g; (g = groups.AddElement()) != L_POOL::NONE;) {
        L_UNIT_GROUP *group = lpUNITGROUPPOOL->GetPtr(g);
        memset(group, 0, sizeof(*group));
        group->Player = 1;
        group->SoldierClass = 0;
        group->OwnIndex = static_cast<u16>(g);
        lpUNITGROUPPOOL->GroupCount[1]++;
    }
    const std::vector<u32> before = Counters();
    const u16 recruits = lpSTATISTIC->GetPtr(0)->Units[13];
    // Player 0 has no group and none can be made, so TrainUnit returns 0 before the ware, the
    // recruit count or the statistic change.
    EXPECT_EQ(House(barracks)->TrainUnit(14), 0u);
    EXPECT_EQ(Counters(), before);
    EXPECT_EQ(U(recruit)->Type, 13);
    EXPECT_EQ(+U(recruit)->Home, barracks);
    EXPECT_EQ(Chain(barracks, true), std::vector<u16>{recruit});
    EXPECT_EQ(+lpSTATISTIC->GetPtr(0)->Units[13], recruits);
    EXPECT_EQ(+GLOBAL_GAME_DATA.EndCounter[7], 0);
}

TEST_F(Barracks, ATrainedSoldierHasAGroupOfItsPlayerAndLeaves) {
    const u16 recruits = lpSTATISTIC->GetPtr(0)->Units[13];
    // The recruit unit itself becomes the soldier: same index, type 14, no home.
    ASSERT_EQ(House(barracks)->TrainUnit(14), 1u);
    const L_UNIT *soldier = U(recruit);
    EXPECT_EQ(soldier->Type, 14);
    EXPECT_EQ(+soldier->Home, NONE);
    EXPECT_EQ(soldier->Food, 150);
    ASSERT_NE(soldier->GetPtrToGroup(), nullptr);
    EXPECT_EQ(soldier->GetPtrToGroup()->Player, 0);
    EXPECT_EQ(House(barracks)->TypeU8(L_HOUSE::BARRACKS_WARES + 4), 0) << "its ware used";
    EXPECT_EQ(House(barracks)->TypeU16(L_HOUSE::RECRUITS), 0);
    // The statistic moves one unit from type 13 to type 14.
    EXPECT_EQ(+lpSTATISTIC->GetPtr(0)->Units[13], recruits - 1);
    EXPECT_EQ(+lpSTATISTIC->GetPtr(0)->Units[14], 1);
    EXPECT_EQ(+GLOBAL_GAME_DATA.EndCounter[7], 1);
    EXPECT_TRUE(Chain(barracks, true).empty());
    EXPECT_EQ(Chain(barracks, false), std::vector<u16>{recruit}) << "it steps out";
    // 200 world ticks for the soldier to leave the barracks and stand on its own tile.
    ASSERT_TRUE(unitwork::WorldTicks(200));
    EXPECT_TRUE(Chain(barracks, false).empty());
    EXPECT_EQ(+lpMAP->GetMapPos(soldier->X, soldier->Y)->Unit, recruit) << "outside, on its tile";
}

// --- the inn ---

class Inn : public Production {
  protected:
    void SetUp() override {
        Production::SetUp();
        inn = Ready(house_test::INN, 10, 8);
        // A sawmill as the guests' home, for them to walk back to.
        home = house_test::Finished(house_test::SAWMILL, 20, 8);
    }
    u16 Guest(u8 food, u16 guestHome) {
        // A guest of type 0 staying at the inn with the given food, with Mode 1 as for a unit that
        // came to eat.
        const u16 u = MoveIn(inn, 0, guestHome, food);
        U(u)->Mode = 1;
        return u;
    }
    // Seats hold 16-bit unit indices, two bytes apart from INN_GUESTS.
    u16 Seat(u8 seat) const { return House(inn)->TypeU16(L_HOUSE::INN_GUESTS + 2 * seat); }
    u16 inn = NONE, home = NONE;
};

TEST_F(Inn, AGuestEatsCourseByCourseUntilFullAndGoesHome) {
    // One each of the wares 8, 10 and 13.
    Stock(inn, 8, 1);
    Stock(inn, 10, 1);
    Stock(inn, 13, 1);
    const u16 guest = Guest(10, home);
    // The guest is seated in seat 0 and served meal kind 0, which takes the one ware 8.
    HouseTicks(1);
    L_HOUSE *h = House(inn);
    ASSERT_EQ(Seat(0), guest);
    EXPECT_EQ(h->TypeU8(L_HOUSE::INN_GUEST_COUNT), 1);
    EXPECT_EQ(h->GetFoodType(0), 0);
    EXPECT_EQ(h->GetWareAmount(8), 0);
    // A course is eaten on the tick after AnimCounter is set to 91; at 90 the guest is still
    // eating.
    U(guest)->AnimCounter = 90;
    HouseTicks(1);
    EXPECT_EQ(U(guest)->Food, 10) << "still eating";
    struct Course {
        u8 food, kind;
    } courses[] = {{60, 1}, {160, 2}};
    // Traced: food 10 becomes 60 with meal kind 1 next, then 160 with kind 2, and each course
    // resets AnimCounter to 0.
    for (const Course &c : courses) {
        U(guest)->AnimCounter = 91;
        HouseTicks(1);
        EXPECT_EQ(U(guest)->Food, c.food);
        EXPECT_EQ(h->GetFoodType(0), c.kind);
        EXPECT_EQ(+U(guest)->AnimCounter, 0);
    }
    // The last course brings food to 250: the guest leaves its seat, the count drops to 0, and
    // having a home it sets off back there.
    U(guest)->AnimCounter = 91;
    HouseTicks(1);
    EXPECT_EQ(U(guest)->Food, 250);
    EXPECT_EQ(Seat(0), NONE);
    EXPECT_EQ(h->TypeU8(L_HOUSE::INN_GUEST_COUNT), 0);
    EXPECT_EQ(U(guest)->Mode, 2) << "home";
    EXPECT_EQ(Chain(inn, false), std::vector<u16>{guest});
    EXPECT_TRUE(Chain(inn, true).empty());
    // Walking home takes world ticks; once there, the guest stays in the sawmill.
    ASSERT_TRUE(unitwork::TickUntil(300, [&] { return U(guest)->Command == L_UNIT_COMMAND_STAYING; }));
    EXPECT_EQ(Chain(home, true), std::vector<u16>{guest}) << "back at home";
}

// With nothing left that it has not eaten in this visit, a guest goes even below full;
// a meal kind that only a damaged save holds is worth nothing.
TEST_F(Inn, AGuestWithNothingNewToEatGoes) {
    // Two of ware 8 and one of ware 10, for a guest with food 0 and no home.
    Stock(inn, 8, 2);
    Stock(inn, 10, 1);
    const u16 guest = Guest(0, NONE);
    HouseTicks(1);
    ASSERT_EQ(Seat(0), guest);
    House(inn)->SetTypeU8(L_HOUSE::INN_MEALS, 0xE0); // kind 7
    EXPECT_EQ(House(inn)->GetFoodType(0), 4);
    // A meal of that kind adds nothing: food stays 0, and the next meal is kind 0 again.
    U(guest)->AnimCounter = 91;
    HouseTicks(1);
    EXPECT_EQ(U(guest)->Food, 0);
    EXPECT_EQ(House(inn)->GetFoodType(0), 0);
    // The second ware 8 gives 50, then ware 10 adds 100 for 150; with none of either left, the
    // guest leaves at 150.
    for (u8 food : {50, 150}) {
        U(guest)->AnimCounter = 91;
        HouseTicks(1);
        EXPECT_EQ(U(guest)->Food, food);
    }
    EXPECT_EQ(Seat(0), NONE);
    EXPECT_EQ(U(guest)->Mode, 0) << "no home to go to";
    EXPECT_EQ(Chain(inn, false), std::vector<u16>{guest});
}

// Six seats: a seventh hungry guest goes elsewhere, one that is not hungry waits.
TEST_F(Inn, SixSeatsAndTheHungryWithoutOne) {
    // Twenty of ware 8, one for each seated guest.
    Stock(inn, 8, 20);
    std::vector<u16> seated;
    for (u32 i = 0; i < 6; i++)
        seated.push_back(Guest(30, home));
    // Both come after the six: one hungry at 30, one waiting at 60.
    const u16 hungry = Guest(30, home), waiting = Guest(60, home);
    HouseTicks(1);
    for (u8 s = 0; s < 6; s++)
        EXPECT_EQ(Seat(s), seated[s]);
    EXPECT_EQ(House(inn)->TypeU8(L_HOUSE::INN_GUEST_COUNT), 6);
    // The six seated guests used six of the twenty.
    EXPECT_EQ(House(inn)->GetWareAmount(8), 14);
    EXPECT_EQ(Chain(inn, false), std::vector<u16>{hungry});
    EXPECT_EQ(U(hungry)->Mode, 1) << "off to eat elsewhere";
    EXPECT_EQ(U(hungry)->Mind, 0);
    EXPECT_EQ(Chain(inn, true).back(), waiting);
}

// The world check reads the seats and the tower's target.
TEST_F(Production, TheCheckFindsSeatsAndTargetsThatNameNobody) {
    // Each case builds an inn with one seated guest and a tower aimed at it, confirms that the
    // check passes, breaks one thing, and looks for a phrase in the check's message.
    struct Case {
        const char *what;
        void (*breakIt)(u16 inn, u16 guest, u16 tower);
        const char *says;
    } cases[] = {
        {"nothing", [](u16, u16, u16) {}, ""},
        {"a seat of a guest who left",
         [](u16 inn, u16 guest, u16) {
             // Emptying the inhabitant chain and making the guest wait leaves seat 0 naming a unit
             // that is no longer in the inn.
             House(inn)->SetModeU16(L_HOUSE::FIRST_INHABITANT, NONE);
             U(guest)->Command = L_UNIT_COMMAND_WAITING;
         },
         "no guest here"},
        {"a guest count", [](u16 inn, u16, u16) { House(inn)->SetTypeU8(L_HOUSE::INN_GUEST_COUNT, 2); },
         "2 guests on 1 seats"},
        {"a target that is gone",
         [](u16, u16, u16 tower) { House(tower)->SetTypeU16(L_HOUSE::TOWER_TARGET, 1999); }, "which is gone"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Build();
        const u16 inn = Ready(house_test::INN, 10, 8);
        Stock(inn, 8, 1);
        const u16 guest = MoveIn(inn, 0, NONE, 20);
        U(guest)->Mode = 1;
        HouseTicks(1);
        ASSERT_EQ(House(inn)->TypeU16(L_HOUSE::INN_GUESTS), guest);
        const u16 tower = Ready(TOWER, 20, 8);
        // The tower is aimed at the guest by hand; the check reads the target as a unit index.
        House(tower)->SetTypeU16(L_HOUSE::TOWER_TARGET, guest);
        ASSERT_EQ(house_test::Broken(), "");
        c.breakIt(inn, guest, tower);
        const std::string why = house_test::Broken();
        if (*c.says == 0)
            EXPECT_EQ(why, "");
        else
            EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

// --- the lookout tower ---

TEST_F(Production, TheLookoutTowerShootsAndLosesItsTarget) {
    WorldHookRecorder rec;
    const L_HOUSE_DESCRIPTION_STRUCT &d = Def(TOWER);
    const u16 t = Ready(TOWER, 10, 8);
    // Two stones; each shot costs one.
    Stock(t, 1, 2);
    house_test::PutUnit(0, 14, 10, 0); // a friend
    // An animal of type 24 near the tower.
    const u16 animal = lpUNITPOOL->AddUnit(24, 0, 12, 11);
    ASSERT_NE(animal, NONE);
    // With only a friend and an animal near it, the tower rests for RestTime.
    HouseTicks(1);
    L_HOUSE *tower = House(t);
    EXPECT_EQ(tower->Mode, 3) << "nobody to shoot at";
    EXPECT_EQ(tower->ModeU16(L_HOUSE::TIMER), d.RestTime);

    // A unit of player 1 at 15,12.
    const u16 enemy = lpUNITPOOL->AddUnit(0, 1, 15, 12);
    // Timer 0, so the next tick decides.
    tower->SetModeU16(L_HOUSE::TIMER, 0);
    HouseTicks(1);
    EXPECT_EQ(tower->TypeU16(L_HOUSE::TOWER_TARGET), enemy);
    EXPECT_EQ(tower->Mode, 4) << "reloading";
    EXPECT_EQ(tower->ModeU16(L_HOUSE::TIMER), d.ProductionTime);
    EXPECT_EQ(tower->GetWareAmount(1), 1) << "a shot costs a stone";
    ASSERT_EQ(lpMISSILEPOOL->Pool.Used, 1u);
    // Missile kind 13, aimed at the enemy's tile.
    EXPECT_EQ(lpMISSILEPOOL->GetPtr(0)->Kind, 13);
    EXPECT_EQ(lpMISSILEPOOL->GetPtr(0)->TargetX, 15);
    EXPECT_EQ(lpMISSILEPOOL->GetPtr(0)->TargetY, 12);
    EXPECT_EQ(std::count(rec.placedSounds.begin(), rec.placedSounds.end(), 0x45), 1);

    u16 gone = enemy;
    // RemoveUnit takes the index by reference; the tower forgets its target and stops reloading at
    // once.
    lpUNITPOOL->RemoveUnit(gone);
    EXPECT_EQ(tower->TypeU16(L_HOUSE::TOWER_TARGET), NONE);
    EXPECT_EQ(tower->Mode, 3) << "back at once";
    tower->TargetKilled(animal); // not its target: nothing
    EXPECT_EQ(tower->Mode, 3);
}

// --- a little timber economy ---

// A woodcutter, a sawmill and a storehouse on one street, their workers and two serfs found
// idle on the meadow: the trees become logs, the logs become boards, and the boards reach
// the storehouse; the world check holds after every tick.
TEST_F(Production, TreesBecomeBoardsThatReachTheStorehouse) {
    std::vector<std::string> map = Meadow();
    // Three trees at x 18, 20 and 22 on row 13.
    for (u32 x = 18; x <= 22; x += 2)
        map[13][x] = 'T';
    Build(map);
    GLOBAL_GAME_DATA.Player[0].Economy.Value[house_test::SAWMILL][0] = 4; // logs the sawmill keeps
    const u16 store = house_test::Finished(house_test::STOREHOUSE, 8, 8);
    const u16 hut = house_test::Finished(WOODCUTTER, 16, 8);
    const u16 mill = house_test::Finished(house_test::SAWMILL, 24, 8);
    ASSERT_NE(store, NONE);
    ASSERT_NE(hut, NONE);
    ASSERT_NE(mill, NONE);
    for (u8 x = 8; x <= 24; x++)
        lpMAPMODIFY->SetNewStreet(x, 9, 0); // the doors' row
    // Units of types 1 and 8 and two of type 0; the x grows with the pool count, so each stands on
    // its own tile of row 16.
    for (u8 type : {1, 8, 0, 0})
        ASSERT_NE(lpUNITPOOL->AddUnit(type, 0, static_cast<u8>(12 + lpUNITPOOL->Pool.Used), 16), NONE);
    const L_STOCK *stock = House(store)->GetPtrToStock();
    ASSERT_NE(stock, nullptr);

    u32 felled = 0;
    // Up to 8000 world ticks until Amount[2] in the storehouse reaches 2; felled counts the trees
    // that can no longer be lumbered, for the failure message.
    const bool done = unitwork::TickUntil(8000, [&] {
        felled = 0;
        for (u32 x = 18; x <= 22; x += 2)
            felled += lpMAP->GetMapPos(x, 13)->IsValidTreeToLumber() ? 0 : 1;
        return stock->Amount[2] >= 2;
    });
    ASSERT_TRUE(done) << "tick " << GLOBAL_GAME_DATA.Tick << ": " << felled
                      << " trees felled, logs at the mill " << int(House(mill)->GetWareAmount(0))
                      << ", boards there " << int(Output(mill, 0));
    EXPECT_GE(felled, 1u);
    EXPECT_EQ(+stock->Amount[0], 0) << "the logs went to the sawmill, not the storehouse";
}

} // namespace
