// Storehouse stocks: the record's counts and their limits, which wares a storehouse offers,
// new and removed stocks, the mission's ware gifts, saving and loading, and the check that
// ties every stock to its storehouse.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "WorldFill.h"
#include "common/FixtureWorld.h"
#include "common/TestTmp.h"
#include "world/L_STOCK_POOL.h"
#include "world/L_WORLD_CHECK.h"

namespace {

// House type number that FillHouse builds and that the stock check takes as a storehouse.
const u8 STOREHOUSE = 11;

// Zeroed stock for house 0, with every ware accepting deliveries and no count promised.
L_STOCK Fresh() {
    L_STOCK s;
    memset(&s, 0, sizeof(s));
    s.House = 0;
    for (u32 w = 0; w < 27; w++)
        s.OutOrder[w] = L_STOCK::ACCEPTS;
    return s;
}

TEST(StockRecord, CountsStopAtTheirLimits) {
    L_STOCK s = Fresh();
    // Amounts stop at 65535, so the second add does nothing.
    s.Amount[3] = 65534;
    s.AddWareToStock(3);
    s.AddWareToStock(3);
    EXPECT_EQ(+s.Amount[3], 65535) << "a full store stops counting";
    // DecrementGoods returns 0 and leaves an empty amount at 0, and returns 1 when it took one.
    EXPECT_EQ(s.DecrementGoods(4), 0u);
    EXPECT_EQ(+s.Amount[4], 0);
    EXPECT_EQ(s.DecrementGoods(3), 1u);
    EXPECT_EQ(+s.Amount[3], 65534);

    // OutOrder keeps the accept bit and the promised count in the bits below it, so two increments
    // give ACCEPTS | 2.
    s.IncWareOrder(5);
    s.IncWareOrder(5);
    EXPECT_EQ(+s.OutOrder[5], L_STOCK::ACCEPTS | 2);
    // The count is at its top with the bit clear, so an increment must not carry into the bit.
    s.OutOrder[6] = 0x7FFF; // promised to the brim, deliveries refused
    s.IncWareOrder(6);
    EXPECT_EQ(+s.OutOrder[6], 0x7FFF) << "the count never reaches the accept bit";
    s.DecWareOrder(7);
    EXPECT_EQ(+s.OutOrder[7], L_STOCK::ACCEPTS) << "nothing promised stays nothing";
    s.DecWareOrder(5);
    // Promised reads the count without the bit: 2 - 1 = 1.
    EXPECT_EQ(s.Promised(5), 1);

    // Ware numbers past the 27 change nothing.
    const L_STOCK before = s;
    // Ware numbers 27, 200 and 255 leave the record equal byte for byte.
    s.AddWareToStock(27);
    s.IncWareOrder(200);
    s.DecWareOrder(27);
    EXPECT_EQ(s.DecrementGoods(255), 0u);
    EXPECT_EQ(memcmp(&s, &before, sizeof(s)), 0);
}

TEST(StockRecord, WhichWaresAStorehouseOffers) {
    struct Case {
        const char *name;
        u16 amount, outOrder;
        bool offered;
    } cases[] = {
        {"ten in store, three promised", 10, L_STOCK::ACCEPTS | 3, false},
        {"ten in store, two promised", 10, L_STOCK::ACCEPTS | 2, true},
        {"deliveries refused: it still goes out", 10, 2, true},
        {"all of it promised", 2, L_STOCK::ACCEPTS | 2, false},
        {"none in store", 0, L_STOCK::ACCEPTS, false},
        {"one in store", 1, L_STOCK::ACCEPTS, true},
    };
    for (const Case &c : cases) {
        L_STOCK s = Fresh();
        s.Amount[8] = c.amount;
        s.OutOrder[8] = c.outOrder;
        // The case with deliveries refused gives the same answer as with the bit set, so the
        // accept bit plays no part in exporting.
        EXPECT_EQ(s.CanExport(8), c.offered) << c.name;
    }
    L_STOCK s = Fresh();
    s.Amount[8] = 5;
    s.IncWareOrder(8);
    // Clearing the bit is how a refusal is stored, and the count beside it must survive.
    s.OutOrder[8] &= static_cast<u16>(~L_STOCK::ACCEPTS); // the player refuses deliveries
    EXPECT_EQ(s.Promised(8), 1) << "refusing does not touch the promised count";
    EXPECT_FALSE(L_STOCK().CanExport(27));
}

// A storehouse and its stock, tied both ways.
u16 Storehouse(u8 x, u8 y, u8 player) {
    // AddStock ties the stock to the house, and word 41 of the house gets the stock index. The
    // check needs both directions.
    const u16 house = FillHouse(x, y, STOREHOUSE, player, 3);
    const u16 stock = lpSTOCKPOOL->AddStock(house);
    lpHOUSEPOOL->GetPtr(house)->SetTypeU16(41, stock);
    return stock;
}

TEST(StockPool, NewStocksAcceptEveryWareAndGiftsGoToTheNthStorehouse) {
    FixtureWorld w(std::vector<std::string>(10, std::string(10, '.')), 3);
    ASSERT_TRUE(w.Ok()) << w.Error();
    L_STOCK_POOL &pool = *lpSTOCKPOOL;
    // Slots are taken in the order a, other, b, so b is player 1's second storehouse.
    const u16 a = Storehouse(2, 2, 1), other = Storehouse(4, 2, 2), b = Storehouse(6, 2, 1);
    const L_STOCK *s = pool.GetPtr(a);
    EXPECT_EQ(+s->Player, 1);
    for (u32 w = 0; w < 27; w++) {
        EXPECT_EQ(+s->Amount[w], 0);
        EXPECT_EQ(+s->OutOrder[w], 0x8000) << "nothing promised, deliveries welcome";
    }
    std::string why;
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;

    // Gives 5 of ware 4 to player 1's second storehouse, counting only player 1's storehouses in
    // slot order and skipping player 2's.
    pool.AddWareToStock(1, 4, 5, 2);
    EXPECT_EQ(+pool.GetPtr(b)->Amount[4], 5) << "player 1's second storehouse in slot order";
    EXPECT_EQ(+pool.GetPtr(a)->Amount[4], 0);
    EXPECT_EQ(+pool.GetPtr(other)->Amount[4], 0);
    // No third storehouse, n = 0, nothing to give, no such ware: nothing happens.
    const std::string hash = L_WORLD_Hash();
    // No third storehouse, n of 0, an amount of 0, ware 27, and player 0 with no storehouse all
    // leave the world's hash unchanged.
    pool.AddWareToStock(1, 4, 5, 3);
    pool.AddWareToStock(1, 4, 5, 0);
    pool.AddWareToStock(1, 4, 0, 1);
    pool.AddWareToStock(1, 27, 5, 1);
    pool.AddWareToStock(0, 4, 5, 1);
    EXPECT_EQ(L_WORLD_Hash(), hash);
    // A gift never wraps a full store.
    pool.AddWareToStock(2, 9, 70000, 1);
    // 70000 caps at 65535, and the following 7 must not wrap past it.
    pool.AddWareToStock(2, 9, 7, 1);
    EXPECT_EQ(+pool.GetPtr(other)->Amount[9], 65535);

    // A stock changes the world's hash.
    pool.GetPtr(a)->Amount[0] = 1;
    // The hash covers stock amounts.
    EXPECT_NE(L_WORLD_Hash(), hash);

    u16 gone = a;
    // RemoveStock takes the index by reference and sets it to NONE, so calling again with the same
    // variable does nothing.
    pool.RemoveStock(gone);
    EXPECT_EQ(gone, L_STOCK_POOL::NONE);
    EXPECT_FALSE(pool.Pool.IsValidIndex(a));
    pool.RemoveStock(gone); // 0xFFFF: nothing
    // Two stocks remain in use.
    EXPECT_EQ(pool.Pool.Used, 2u);
    // A stock needs a house, and without one AddStock gives NONE.
    EXPECT_EQ(pool.AddStock(L_STOCK_POOL::NONE), L_STOCK_POOL::NONE);
}

TEST(StockPool, AFullPoolGivesNoStock) {
    FixtureWorld w(std::vector<std::string>(10, std::string(10, '.')));
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u16 house = FillHouse(2, 2, STOREHOUSE, 0, 3);
    for (u32 i = 0; i < L_STOCK_POOL::CAPACITY; i++)
        ASSERT_EQ(lpSTOCKPOOL->AddStock(house), i);
    EXPECT_EQ(lpSTOCKPOOL->AddStock(house), L_STOCK_POOL::NONE);
    // A stock index that names no stock exports nothing.
    EXPECT_EQ(lpSTOCKPOOL->TryToExportWares(L_STOCK_POOL::NONE), 0u);
    EXPECT_EQ(lpSTOCKPOOL->TryToExportWares(61), 0u);
}

// Each case breaks one side of the stock-house link after a passing check, and the check must then
// fail with a message about a stock.
TEST(StockCheck, EveryStockBelongsToAStorehouseThatNamesIt) {
    struct Case {
        const char *name;
        std::function<void(u16 stock, L_HOUSE *house)> spoil;
    } cases[] = {
        {"the house names another stock", [](u16 stock, L_HOUSE *h) { h->SetTypeU16(41, stock + 1); }},
        {"the house is no storehouse", [](u16, L_HOUSE *h) { h->Type = 12; }},
        {"the house is gone",
         [](u16, L_HOUSE *h) {
             // The house goes from both the map tile and the pool.
             lpMAP->GetMapPos(h->X, h->Y)->House = L_HOUSE_POOL::NONE;
             lpHOUSEPOOL->Pool.RemoveElement(h->Index);
         }},
        {"another player's stock", [](u16 stock, L_HOUSE *) { lpSTOCKPOOL->GetPtr(stock)->Player = 2; }},
        {"a stock of no player", [](u16 stock, L_HOUSE *) { lpSTOCKPOOL->GetPtr(stock)->Player = 8; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FixtureWorld w(std::vector<std::string>(10, std::string(10, '.')), 3);
        ASSERT_TRUE(w.Ok()) << w.Error();
        const u16 stock = Storehouse(3, 3, 1);
        std::string why;
        ASSERT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
        // The house is found through the stock's own House field.
        c.spoil(stock, lpHOUSEPOOL->GetPtr(lpSTOCKPOOL->GetPtr(stock)->House));
        EXPECT_FALSE(L_WORLD_CheckIntegrity(&why));
        // The house pool's check may see a storehouse's side of the link first.
        EXPECT_NE(why.find("stock"), std::string::npos) << why;
    }
}

class StockFile : public ::testing::Test {
  protected:
    std::string dir = TestTmpDir();
    std::vector<u8> Save() {
        return SavedBytes(dir + "/stocks.sav", [](void *f) { return lpSTOCKPOOL->Save(f); });
    }
    u32 Load(const std::vector<u8> &bytes) {
        return LoadedFrom(dir + "/in.sav", bytes, [](void *f) { return lpSTOCKPOOL->Load(f); });
    }
};

TEST_F(StockFile, SavedAndLoadedByteForByteAndBadImagesRefused) {
    FixtureWorld w(std::vector<std::string>(10, std::string(10, '.')), 3);
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u16 a = Storehouse(2, 2, 1);
    Storehouse(5, 5, 2);
    lpSTOCKPOOL->GetPtr(a)->Amount[1] = 0x1234;
    lpSTOCKPOOL->GetPtr(a)->OutOrder[2] = 0x0102;
    const std::vector<u8> bytes = Save();
    // A 20-byte header, then 60 records of 111 bytes, however many are in use.
    ASSERT_EQ(bytes.size(), 20u + 60u * 111u);
    const u32 record = 20 + a * 111;
    EXPECT_EQ(bytes[record + 3 + 2], 0x34) << "amounts little-endian";
    EXPECT_EQ(bytes[record + 3 + 3], 0x12);
    // Record bytes 3 to 56 hold the 27 two-byte amounts, so the OutOrder entries start at 57, and
    // OutOrder[2] is at 57 + 4 with low byte 0x02 first.
    EXPECT_EQ(bytes[record + 57 + 4], 0x02);
    EXPECT_EQ(+lpSTOCKPOOL->GetPtr(a)->Amount[1], 0x1234) << "the live records back in host order";
    const std::string hash = L_WORLD_Hash();

    // The load fills a freshly built, empty pool.
    lpSTOCKPOOL->Destruct();
    lpSTOCKPOOL->Construct();
    // Loading gives back the same bytes, the same hash and a passing check.
    ASSERT_EQ(Load(bytes), 1u);
    EXPECT_EQ(Save(), bytes);
    EXPECT_EQ(L_WORLD_Hash(), hash);
    std::string why;
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;

    struct Case {
        const char *name;
        std::function<void(std::vector<u8> &)> spoil;
    } cases[] = {
        {"cut short", [](std::vector<u8> &b) { b.resize(b.size() - 1); }},
        {"a player above 7", [&](std::vector<u8> &b) { b[record + 2] = 8; }},
        {"the wrong record size", [](std::vector<u8> &b) { b[16] = 110; }},
        {"more in use than there are", [](std::vector<u8> &b) { b[4] = 3; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<u8> bad = bytes;
        c.spoil(bad);
        EXPECT_EQ(Load(bad), 0u);
        // A refused load leaves the pool's bytes unchanged.
        EXPECT_EQ(Save(), bytes) << "the pool as it was";
    }
}

} // namespace
