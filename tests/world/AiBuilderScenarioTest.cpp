// The computer player's builder in a running world: given one house after another, as its
// central control would give them, it marks sites and roads through the command queue, and
// the player's own constructors and serfs build them from a storehouse's wares. The world's
// integrity check runs after every tick; at the end every house stands, and every door is
// linked to the storehouse's over streets alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/FixtureWorld.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_STOCK.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WAYLIST.h"
#include "world/L_WAYLIST_POOL.h"
#include "world/L_WORLD_CHECK.h"
#include "world/ai/C_BUILDING.h"
#include "world/ai/C_CENTRAL.h"

namespace {

const u8 AI = 1;
const u8 STOREHOUSE = 11, CONSTRUCTOR = 9, SERF = 0;
const u8 BOARDS = 2, STONE = 1;

// 1 when (x0, y0) reaches (x1, y1) over streets alone.
bool StreetLinked(u8 x0, u8 y0, u8 x1, u8 y1) {
    u16 w = lpWAYLISTPOOL->AddWaylist();
    if (w == 0xFFFF)
        return false;
    const u32 found = lpWAYLISTPOOL->GetPtr(w)->SearchWay(x0, y0, x1, y1, L_WAYLIST_MODE_STREET, 1,
                                                          L_WAYLIST::DEFAULT_LIMIT);
    lpWAYLISTPOOL->RemoveWaylist(w);
    return found != 0;
}

TEST(AiBuilderScenario, HousesGivenOneAfterAnotherAreBuiltAndLinkedByStreet) {
    FixtureWorld world(std::vector<std::string>(36, std::string(48, '.')), 2);
    ASSERT_TRUE(world.Ok()) << world.Error();
    lpMAP->ClearUpAll(AI);
    GLOBAL_GAME_DATA.Player[AI].Computer = 1;
    C_CENTRAL *central = new C_CENTRAL;
    central->Construct(AI);
    central->ForbidBuilding(); // the test hands the builder its houses, as central control would
    GLOBAL_GAME_DATA.ComputerPlayer[AI] = central;
    C_BUILDING &builder = *central->Building;
    builder.StartX = 24;
    builder.StartY = 18;

    const u16 store = lpHOUSEPOOL->AddFinishedHouse(24, 18, STOREHOUSE, AI);
    ASSERT_NE(L_HOUSE_POOL::NONE, store);
    for (u32 i = 0; i < 40; i++) {
        lpHOUSEPOOL->GetPtr(store)->GetPtrToStock()->AddWareToStock(BOARDS);
        lpHOUSEPOOL->GetPtr(store)->GetPtrToStock()->AddWareToStock(STONE);
    }
    for (u8 i = 0; i < 2; i++)
        ASSERT_NE(L_UNIT_POOL::NONE, lpUNITPOOL->AddUnit(CONSTRUCTOR, AI, static_cast<u8>(20 + i), 22));
    for (u8 i = 0; i < 4; i++)
        ASSERT_NE(L_UNIT_POOL::NONE, lpUNITPOOL->AddUnit(SERF, AI, static_cast<u8>(20 + i), 23));

    // A woodcutter, a farm with its fields, a mill and a bakery.
    const std::vector<u8> houses = {9, 8, 22, 7};
    size_t next = 0;
    std::string why;
    u32 finished = 0;
    for (u32 tick = 0; tick < 12000 && finished < houses.size(); tick++) {
        GLOBAL_GAME_DATA.WorkOnLogicTick();
        if (GLOBAL_GAME_DATA.Tick % 100 == 3) {
            if (builder.Construction.State == C_CONSTRUCTION_IDLE && next < houses.size())
                builder.AddHouseToBuild(houses[next++]);
            builder.WorkOnHouseConstructions();
        }
        ASSERT_TRUE(L_WORLD_CheckIntegrity(&why)) << "tick " << GLOBAL_GAME_DATA.Tick << ": " << why;
        finished = 0;
        for (u32 i = 0; i <= lpHOUSEPOOL->Pool.HighestUsed; i++)
            if (i != store && lpHOUSEPOOL->Pool.IsValidIndex(i) && lpHOUSEPOOL->GetPtr(i)->Mode >= 2)
                finished++;
    }
    EXPECT_EQ(houses.size(), finished) << "after " << GLOBAL_GAME_DATA.Tick << " ticks";
    for (u8 type : houses)
        EXPECT_EQ(0u, +builder.Block[type]) << "type " << int(type);

    u8 sx, sy;
    lpHOUSEPOOL->GetPtr(store)->GetAbsDoorPosition(sx, sy);
    for (u32 i = 0; i <= lpHOUSEPOOL->Pool.HighestUsed; i++) {
        if (i == store || !lpHOUSEPOOL->Pool.IsValidIndex(i))
            continue;
        u8 dx, dy;
        lpHOUSEPOOL->GetPtr(i)->GetAbsDoorPosition(dx, dy);
        EXPECT_TRUE(StreetLinked(dx, dy, sx, sy)) << "house " << i << " door " << int(dx) << "," << int(dy);
    }
    delete central;
    GLOBAL_GAME_DATA.ComputerPlayer[AI] = nullptr;
}

} // namespace
