// A house is built with wares carried by hand (the serfs and constructors are other parts of
// the world): a site is placed, the producers' exports order its wares, a hand carrier
// serves the oldest order the way a serf does, a hand constructor works the site it finds
// every 11 ticks, and the site passes both steps and becomes a house that orders its
// worker. The world's integrity check holds after every tick, and two runs end alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HouseWorld.h"
#include "common/FixtureWorld.h"

using namespace house_test;

namespace {

const u8 TANNERY_SITE_X = 30, ROW = 7; // doors on the street row 8

std::vector<std::string> Map() {
    std::vector<std::string> rows(14, std::string(50, '.'));
    for (u32 x = 2; x < 48; x++)
        rows[8][x] = '=';
    return rows;
}

struct Outcome {
    std::string hash;
    u32 finishedAt = 0;
};

Outcome BuildATannery() {
    Outcome out;
    FixtureWorld world(Map());
    EXPECT_TRUE(world.Ok()) << world.Error();
    InstallSmallHouseSprites();
    const u16 mill = Working(SAWMILL, 10, ROW);
    const u16 quarry = Working(14, 20, ROW);
    House(mill)->SetModeU8(L_HOUSE::OUTPUT_STOCK, 5);
    House(quarry)->SetModeU8(L_HOUSE::OUTPUT_STOCK, 5);
    const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[TANNERY];

    const u16 site = lpHOUSEPOOL->AddHouse(TANNERY_SITE_X, ROW, TANNERY, 0);
    EXPECT_NE(site, L_HOUSE_POOL::NONE);
    EXPECT_EQ(lpMAP->GetMapPos(TANNERY_SITE_X, ROW)->House, site);

    u16 carried = L_ORDER_POOL::NONE; // the hand carrier's order
    u32 pickUpAt = 0, deliverAt = 0;
    for (u32 tick = 1; tick <= 5000 && !out.finishedAt; tick++) {
        // The first constructor has levelled the site.
        if (tick == 20)
            House(site)->StartConstruction();
        if (tick % 10 == 0)
            lpHOUSEPOOL->WorkOnAllHouses();
        // A carrier takes the oldest open ware order, walks to its source, picks the ware
        // up (the order is in transit from then on) and delivers it.
        if (tick % 10 == 5 && carried == L_ORDER_POOL::NONE) {
            L_ORDER_SORT_ENTRY next;
            if (lpORDERPOOL->SortWareOrders(1, 0, &next)) {
                carried = next.Order;
                Order(carried)->Age = 0;
                Order(carried)->State = 2;
                pickUpAt = tick + 3;
                deliverAt = tick + 10;
            }
        }
        if (carried != L_ORDER_POOL::NONE && tick == pickUpAt) {
            L_ORDER *o = Order(carried);
            L_HOUSE *source = House(o->Source);
            EXPECT_EQ(source->DecrementGoods(o->Ware), 1u) << tick;
            source->DecOrderedGoods(o->Ware);
            o->Source = L_ORDER_POOL::NONE;
            o->State = 0;
        }
        if (carried != L_ORDER_POOL::NONE && tick == deliverAt) {
            EXPECT_EQ(House(Order(carried)->GetDestination())->AddResource(Order(carried)->Ware), 1u) << tick;
            lpORDERPOOL->FinishOrder(carried);
        }
        // A constructor asks for work every 11 of its ticks and does it.
        if (tick > 20 && tick % 11 == 0) {
            const u16 work = lpHOUSEPOOL->SearchForHouseInConstruction(0, 25, 9);
            if (work != L_HOUSE_POOL::NONE) {
                EXPECT_EQ(work, site) << tick;
                House(work)->WorkOnConstruction();
            }
            if (House(site)->Mode >= 2)
                out.finishedAt = tick;
        }
        const std::string broken = Broken();
        EXPECT_EQ(broken, "") << "tick " << tick;
        if (!broken.empty())
            break;
    }
    EXPECT_NE(out.finishedAt, 0u) << "the tannery was never finished";
    const L_HOUSE *h = House(site);
    EXPECT_EQ(h->Mode, 2) << "waiting for its worker";
    EXPECT_EQ(u16(h->HitPoints), u16(d.MaxHitPoints)) << "every ware used up";
    EXPECT_EQ(JobOrdersTo(site), 1u);
    EXPECT_EQ(lpHOUSEPOOL->GetPicture(site), nullptr);
    EXPECT_EQ(House(mill)->ModeU8(L_HOUSE::OUTPUT_STOCK), 5 - d.ConstructionWares[0]);
    EXPECT_EQ(House(quarry)->ModeU8(L_HOUSE::OUTPUT_STOCK), 5 - d.ConstructionWares[1]);
    EXPECT_EQ(House(mill)->GetOrderedGoods(BOARDS), 0);
    for (u32 i = 0; i <= lpORDERPOOL->Pool.HighestUsed; i++)
        if (lpORDERPOOL->Pool.IsValidIndex(i)) {
            EXPECT_EQ(Order(i)->Kind, L_ORDER_JOB) << "only job orders are left";
        }
    // The finished house goes on with the world.
    for (u32 tick = 0; tick < 100; tick++) {
        if (tick % 10 == 0)
            lpHOUSEPOOL->WorkOnAllHouses();
        EXPECT_EQ(Broken(), "");
    }
    out.hash = L_WORLD_Hash();
    L_HOUSE_POOL_SetSprites(nullptr);
    return out;
}

TEST(HouseScenario, WaresCarriedByHandBuildAHouse) {
    const Outcome first = BuildATannery();
    const Outcome second = BuildATannery();
    EXPECT_EQ(first.hash, second.hash);
    EXPECT_EQ(first.finishedAt, second.finishedAt);
}

} // namespace
