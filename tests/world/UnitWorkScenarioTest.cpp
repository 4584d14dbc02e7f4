// The unit work in whole little economies, run tick by tick headless with the world's
// integrity check after every tick: a house built from a marking with wares from a
// storehouse, a ware carried from producer to consumer, a street, a field and a vineyard
// laid, the outdoor workers at their jobs, a visitor behind a blocked door; and the same
// scenario in two fresh processes ending in the same world.
//
// They need the whole world around the unit work (units that walk, houses, orders,
// markings, map changes, stocks, production); until a part is built they skip and say which.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "UnitWorkSupport.h"
#include "common/TestTmp.h"
#include "tools/mkdata/MkDefines.h"
#include "world/L_STOCK.h"
#include "world/L_STOCK_POOL.h"
#include "world/X_MAPELEMENT_STRUCT.h"

using namespace unitwork;

namespace {

// Set in the child processes of the hash test: where the scenario writes its world hash.
const char *const HASH_FILE = "TARVOLK_UNITWORK_HASH_FILE";

// A street from (x0, y0) along the row to x1, then along the column to y1.
void LayStreet(u8 x0, u8 y0, u8 x1, u8 y1) {
    for (s32 x = x0; x != x1 + (x1 >= x0 ? 1 : -1); x += (x1 >= x0 ? 1 : -1))
        lpMAPMODIFY->SetNewStreet(static_cast<u8>(x), y0, 0);
    for (s32 y = y0; y != y1 + (y1 >= y0 ? 1 : -1); y += (y1 >= y0 ? 1 : -1))
        lpMAPMODIFY->SetNewStreet(x1, static_cast<u8>(y), 0);
}

// A finished house placed as a mission places it; its door.
u16 Place(u8 type, u8 x, u8 y, u8 &doorX, u8 &doorY) {
    const u16 h = lpHOUSEPOOL->AddFinishedHouse(x, y, type, 0);
    EXPECT_NE(h, NONE) << "house type " << int(type) << " at " << int(x) << "," << int(y);
    Door(type, x, y, doorX, doorY);
    return h;
}

u16 Unit(u8 type, u8 x, u8 y) {
    const u16 u = lpUNITPOOL->AddUnit(type, 0, x, y);
    EXPECT_NE(u, NONE);
    return u;
}

bool Idle(u16 u) { return U(u)->Command == L_UNIT_COMMAND_WAITING; }

// The number of open job orders for the unit type to the house.
u32 JobOrders(u16 house, u8 type) {
    u32 n = 0;
    for (u32 i = 0; i <= lpORDERPOOL->Pool.HighestUsed; i++)
        if (lpORDERPOOL->Pool.IsValidIndex(i)) {
            const L_ORDER *o = lpORDERPOOL->GetPtr(i);
            u16 dest;
            memcpy(&dest, o->Destination, 2);
            if (o->Kind == L_ORDER_JOB && o->Ware == type && dest == house)
                n++;
        }
    return n;
}

// The world hash into the file the hash test named, when it named one.
void WriteHashForParent() {
    if (const char *path = getenv(HASH_FILE)) {
        std::ofstream out(path);
        out << L_WORLD_Hash();
    }
}

class UnitWorkScenario : public testing::Test {
  protected:
    void Build(const std::vector<std::string> &map) {
        world.reset(new FixtureWorld(map));
        ASSERT_TRUE(world->Ok()) << world->Error();
        lpMAP->ClearUpAll(0);
    }
    void TearDown() override { world.reset(); }
    // A meadow with a storehouse at (8, 8) holding `each` boards and stones; its door.
    u16 MeadowWithStore(u32 each, u8 &doorX, u8 &doorY) {
        Build(Meadow(28, 22));
        const u16 store = Place(11, 8, 8, doorX, doorY);
        for (u8 ware : {1, 2})
            for (u32 i = 0; i < each; i++)
                H(store)->GetPtrToStock()->AddWareToStock(ware);
        return store;
    }
    std::unique_ptr<FixtureWorld> world;
};

TEST_F(UnitWorkScenario, AHouseMarkedBesideAStorehouseIsBuiltAndItsSerfsAreIdleAgain) {
    u8 sx, sy;
    const u16 store = MeadowWithStore(6, sx, sy);
    if (HasFatalFailure())
        return;
    const u16 boards = H(store)->GetPtrToStock()->Amount[2];
    // A woodcutter's hut: its marking stands on its entrance.
    const u8 mx = 18, my = 8;
    ASSERT_NE(lpMARKINGPOOL->AddMarking(0, mx, my, L_MAPPOS_MARKING_HOUSE, 9), NONE);
    LayStreet(sx, sy, mx, my + 1);
    const u16 serfs[2] = {Unit(0, 12, 15), Unit(0, 13, 15)};
    const u16 builder = Unit(9, 14, 15);

    u16 house = NONE;
    const bool done = TickUntil(8000, [&] {
        house = T(mx - Def(9).EntranceX, my - Def(9).EntranceY)->House;
        return house != NONE && lpHOUSEPOOL->Pool.IsValidIndex(house) && H(house)->Mode >= 2 &&
               Idle(serfs[0]) && Idle(serfs[1]) && Idle(builder);
    });
    ASSERT_TRUE(done) << "tick " << GLOBAL_GAME_DATA.Tick << ", house mode "
                      << (house != NONE ? int(H(house)->Mode) : -1);
    EXPECT_EQ(H(house)->Type, 9);
    EXPECT_EQ(JobOrders(house, Def(9).WorkerType), 1u) << "the finished hut asks for its worker";
    for (u16 s : serfs)
        EXPECT_EQ(U(s)->TypeU16(46), NONE);
    EXPECT_EQ(+H(store)->GetPtrToStock()->Amount[2], boards - Def(9).ConstructionWares[0])
        << "the boards the hut needed came from the store";
    WriteHashForParent();
}

TEST_F(UnitWorkScenario, ASerfCarriesAWareFromItsProducerToItsConsumer) {
    Build(Meadow(28, 22));
    u8 px, py, cx, cy;
    const u16 producer = Place(9, 6, 8, px, py), consumer = Place(0, 20, 8, cx, cy);
    // The woodcutter has a log ready and its worker is out: it only gives.
    H(producer)->InitMode(3);
    H(producer)->SetModeU8(37, 0);
    H(producer)->SetModeU8(18, 1);
    LayStreet(px, py, cx, cy);
    // The player lets the sawmill keep a few logs in stock.
    GLOBAL_GAME_DATA.Player[0].Economy.Value[0][0] = 4;
    const u16 serf = Unit(0, 12, 14);

    const bool done = TickUntil(3000, [&] { return H(consumer)->GetWareAmount(0) == 1 && Idle(serf); });
    ASSERT_TRUE(done) << "tick " << GLOBAL_GAME_DATA.Tick;
    EXPECT_EQ(H(producer)->ModeU8(18), 0) << "one log less at the producer";
    EXPECT_EQ(H(producer)->ModeU8(22), 0) << "and none promised";
    EXPECT_EQ(H(consumer)->GetOrderedWares(0), 0) << "none on its way to the consumer";
    EXPECT_EQ(U(serf)->TypeU8(45), 255) << "the serf's hands are empty";
}

TEST_F(UnitWorkScenario, AConstructorLaysAStreetWithItsBoardAFieldAndAVineyardWithItsStone) {
    u8 sx, sy;
    const u16 store = MeadowWithStore(3, sx, sy);
    if (HasFatalFailure())
        return;
    LayStreet(sx, sy, sx + 4, sy);
    const u8 street = static_cast<u8>(sx + 5);
    ASSERT_NE(lpMARKINGPOOL->AddMarking(0, street, sy, L_MAPPOS_MARKING_STREET, 0), NONE);
    ASSERT_NE(lpMARKINGPOOL->AddMarking(0, 18, 16, L_MAPPOS_MARKING_FIELD, 0), NONE);
    ASSERT_NE(lpMARKINGPOOL->AddMarking(0, 22, 16, L_MAPPOS_MARKING_VINEYARD, 0), NONE);
    const u16 serf = Unit(0, 12, 14), builder = Unit(9, 14, 14);

    const bool done = TickUntil(6000, [&] {
        return T(street, sy)->IsStreet() && T(18, 16)->GetBorderType() == L_MAPPOS_BORDER_FIELD &&
               T(22, 16)->GetBorderType() == L_MAPPOS_BORDER_VINEYARD && Idle(serf) && Idle(builder);
    });
    ASSERT_TRUE(done) << "tick " << GLOBAL_GAME_DATA.Tick;
    EXPECT_EQ(T(22, 16)->MapElement, 54) << "young vines";
    EXPECT_EQ(+H(store)->GetPtrToStock()->Amount[1], 2) << "one board for the street";
    EXPECT_EQ(+H(store)->GetPtrToStock()->Amount[2], 2) << "one stone for the vineyard";
    EXPECT_EQ(lpMARKINGPOOL->Markings[0], 0u) << "every marking taken up";
}

// A constructor takes up the marking when he begins; struck down before the work is made,
// waiting for his ware or halfway through it, he leaves the marking back on its tile, and
// the next constructor makes it.
TEST_F(UnitWorkScenario, AMarkingWhoseConstructorFellUnmadeIsBackAndMadeByTheNext) {
    struct Case {
        u8 kind;
        u8 phase, counter;  // struck down in this phase, his work's counter (down to 0) at most
        u32 boards, stones; // in the store at first (a street waits for its board, a vineyard
                            // for its stone)
        // An enemy's soldier steps up beside him and fights him down (some 80 ticks), where
        // he waits long enough; else he falls at once to the blow that ends a fight.
        bool soldier;
        const char *what;
    };
    const Case cases[] = {
        {L_MAPPOS_MARKING_STREET, 2, 0, 0, 3, true, "a street waiting for its board"},
        // The tile shows the street's stages but is no street yet.
        {L_MAPPOS_MARKING_STREET, 3, 15, 1, 3, false, "a street half laid"},
        {L_MAPPOS_MARKING_FIELD, 4, 30, 3, 3, false, "a field half dug"},
        {L_MAPPOS_MARKING_VINEYARD, 6, 50, 3, 3, false, "a vineyard's ground being dug"},
        {L_MAPPOS_MARKING_VINEYARD, 6, 0, 3, 0, true, "a vineyard's ground waiting for its stone"},
        {L_MAPPOS_MARKING_VINEYARD, 7, 50, 3, 3, false, "a vineyard being planted"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Build(Meadow(28, 22));
        u8 sx, sy;
        const u16 store = Place(11, 8, 8, sx, sy);
        for (u32 i = 0; i < c.boards; i++)
            H(store)->GetPtrToStock()->AddWareToStock(1);
        for (u32 i = 0; i < c.stones; i++)
            H(store)->GetPtrToStock()->AddWareToStock(2);
        LayStreet(sx, sy, sx + 4, sy);
        const u8 mx = static_cast<u8>(sx + 5), my = sy;
        ASSERT_NE(lpMARKINGPOOL->AddMarking(0, mx, my, c.kind, 0), NONE);
        Unit(0, 12, 14);
        const u16 builder = Unit(9, 14, 14);
        ASSERT_TRUE(TickUntil(3000,
                              [&] {
                                  const L_UNIT *u = U(builder);
                                  return u->Command == L_UNIT_COMMAND_WORKING && u->TypeU8(45) == c.phase &&
                                         u->TypeU8(46) <= c.counter;
                              }))
            << "tick " << GLOBAL_GAME_DATA.Tick;
        ASSERT_EQ(lpMARKINGPOOL->Markings[0], 0u) << "taken up by the constructor";
        u16 enemy = NONE;
        if (c.soldier) {
            enemy = lpUNITPOOL->AddUnit(14, 1, mx, static_cast<u8>(my + 1));
            ASSERT_NE(enemy, NONE);
        } else {
            U(builder)->StartDying();
        }
        ASSERT_TRUE(TickUntil(2000, [&] {
            return !lpUNITPOOL->Pool.IsValidIndex(builder) || U(builder)->Type != 9;
        })) << "the constructor still stands";
        if (enemy != NONE)
            lpUNITPOOL->KillUnit(enemy);
        EXPECT_EQ(T(mx, my)->GetMarking(0), c.kind) << "the marking is back on its tile";
        EXPECT_EQ(lpMARKINGPOOL->Markings[0], 1u);
        EXPECT_FALSE(T(mx, my)->IsStreet());
        EXPECT_EQ(T(mx, my)->GetBorderType(), 0);

        // The wares there, the next constructor makes it.
        H(store)->GetPtrToStock()->AddWareToStock(1);
        H(store)->GetPtrToStock()->AddWareToStock(2);
        Unit(9, 14, 14);
        const bool made = TickUntil(6000, [&] {
            return c.kind == L_MAPPOS_MARKING_STREET ? T(mx, my)->IsStreet()
                   : c.kind == L_MAPPOS_MARKING_FIELD
                       ? T(mx, my)->GetBorderType() == L_MAPPOS_BORDER_FIELD
                       : T(mx, my)->GetBorderType() == L_MAPPOS_BORDER_VINEYARD;
        });
        EXPECT_TRUE(made) << "tick " << GLOBAL_GAME_DATA.Tick;
        EXPECT_EQ(lpMARKINGPOOL->Markings[0], 0u);
        world.reset();
    }
}

// The outdoor workers' houses each get their worker from an idle unit of its type and send
// it out on their own.
TEST_F(UnitWorkScenario, ALumberjackFellsItsTreeAndThenPlantsNewOnes) {
    std::vector<std::string> map = Meadow(28, 22);
    map[8][14] = 'T';
    Build(map);
    u8 dx, dy;
    const u16 hut = Place(9, 8, 8, dx, dy);
    Unit(1, 10, 15);
    const u8 tree = T(14, 8)->MapElement;

    bool felled = false, planted = false;
    const bool done = TickUntil(12000, [&] {
        felled = felled || T(14, 8)->MapElement != tree;
        for (u32 y = 1; y < 22 && !planted; y++)
            for (u32 x = 1; x < 28 && !planted; x++)
                planted = !(x == 14 && y == 8) && T(x, y)->IsAnyTree();
        return felled && planted;
    });
    EXPECT_TRUE(done) << "felled " << felled << ", planted " << planted;
    EXPECT_NE(H(hut)->Mode, 2) << "the worker took its job";
}

TEST_F(UnitWorkScenario, AFarmerSowsHisFieldsAndHarvestsThem) {
    Build(Meadow(28, 22));
    u8 dx, dy;
    const u16 farm = Place(8, 8, 8, dx, dy);
    for (u8 x = 6; x <= 10; x++)
        lpMAPMODIFY->SetBorder(0, L_MAPPOS_BORDER_FIELD, x, 13);
    Unit(4, 14, 15);

    bool sown = false;
    const bool done = TickUntil(20000, [&] {
        for (u8 x = 6; x <= 10; x++)
            sown = sown || (T(x, 13)->Pattern & 63) == 61;
        return sown && H(farm)->ModeU8(18) > 0;
    });
    EXPECT_TRUE(done) << "sown " << sown << ", grain " << int(H(farm)->ModeU8(18));
}

TEST_F(UnitWorkScenario, AStoneCutterCutsUntilTheStoneIsGone) {
    std::vector<std::string> map = Meadow(28, 22);
    map[14][16] = 's';
    Build(map);
    T(16, 14)->Pattern = 129; // two stones to cut
    u8 dx, dy;
    const u16 quarry = Place(14, 10, 8, dx, dy);
    Unit(10, 12, 16);
    auto stoneLeft = [] {
        for (u32 y = 0; y < 22; y++)
            for (u32 x = 0; x < 28; x++)
                if (T(x, y)->Pattern >= 128 && T(x, y)->Pattern <= 137)
                    return true;
        return false;
    };
    ASSERT_TRUE(stoneLeft());
    const bool done = TickUntil(20000, [&] { return !stoneLeft() && H(quarry)->Mode == 5; });
    EXPECT_TRUE(done) << "stone left " << stoneLeft() << ", quarry mode " << int(H(quarry)->Mode);
    EXPECT_EQ(H(quarry)->ModeU8(18), 2 * L_HOUSE_DESCRIPTION[14].OutputAmount) << "every stone cut came home";
}

TEST_F(UnitWorkScenario, ADoorBlockedOnEverySideKeepsAVisitorInUntilItOpens) {
    Build(Meadow(24, 20));
    u8 dx, dy;
    const u16 hut = Place(9, 8, 8, dx, dy);
    const u16 visitor = Unit(0, dx, dy);
    lpUNITPOOL->AddUnitToHouse(hut, visitor);
    u16 blockers[3];
    for (s32 i = 0; i < 3; i++) {
        blockers[i] = Unit(0, static_cast<u8>(dx - 1 + i), dy);
        U(blockers[i])->Command = L_UNIT_COMMAND_NONE; // standing still, not to be chased off
    }
    ASSERT_TRUE(WorldTicks(60));
    EXPECT_EQ(U(visitor)->Command, L_UNIT_COMMAND_IN_HOUSE);
    EXPECT_EQ(Chain(hut, false), (std::vector<u16>{visitor}));

    lpUNITPOOL->RemoveUnit(blockers[2]); // south-east opens
    const bool out = TickUntil(6, [&] { return U(visitor)->Command != L_UNIT_COMMAND_IN_HOUSE; });
    ASSERT_TRUE(out);
    EXPECT_TRUE(Chain(hut, false).empty());
    ASSERT_TRUE(TickUntil(60, [&] { return Idle(visitor); }));
    EXPECT_EQ(U(visitor)->X, dx + 1);
    EXPECT_EQ(U(visitor)->Y, dy);
}

// Runs this program on one scenario with a file for its hash; the hash ("" when the child
// failed or skipped).
std::string HashInAFreshProcess(const std::string &test, const std::string &file) {
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        setenv(HASH_FILE, file.c_str(), 1);
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
            _exit(126);
        const std::string filter = "--gtest_filter=" + test;
        execl("/proc/self/exe", "unitwork", filter.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(UnitWorkScenarioHash, TheSameScenarioInTwoFreshProcessesEndsInTheSameWorld) {
    const std::string dir = TestTmpDir();
    const std::string test = "UnitWorkScenario.AHouseMarkedBesideAStorehouseIsBuiltAndItsSerfsAreIdleAgain";
    const std::string first = HashInAFreshProcess(test, dir + "/first.txt");
    const std::string second = HashInAFreshProcess(test, dir + "/second.txt");
    ASSERT_FALSE(first.empty()) << "the scenario did not run through";
    EXPECT_EQ(first, second);
}

} // namespace
