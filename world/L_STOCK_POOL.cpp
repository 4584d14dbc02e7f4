/*
 * Manages storehouse stocks as L_STOCK records in a generic L_POOL, with the house and order pools
 * supplying owners and transport. AddStock ties a new record to a house and copies the house's
 * player. TryToExportWares scans one stock's wares and either serves a waiting position order or
 * creates a ware order to a house that the house pool finds. Save and Load convert the records to
 * little-endian around the pool image. CheckIntegrity checks that each used stock and its
 * storehouse name each other.
 */
#include "world/L_STOCK_POOL.h"

#include <cstring>

#include "world/EndianConvert.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_ORDER_POOL.h"

L_STOCK_POOL *lpSTOCKPOOL = nullptr;

namespace {

constexpr u8 STOREHOUSE = 11;
constexpr u32 STOCK_WORD = 41; // the storehouse's type data: its stock index

} // namespace

u32 L_STOCK_POOL::Construct(u32 capacity) {
    return Pool.Construct(capacity, sizeof(L_STOCK), L_STOCK_InUse, L_STOCK_ClearUse);
}

u16 L_STOCK_POOL::AddStock(u16 house) {
    // Only the index range of the house pool is checked here, not the slot's use.
    if (house == NONE || !lpHOUSEPOOL || house >= lpHOUSEPOOL->Pool.Capacity)
        return NONE;
    const u32 index = Pool.AddElement();
    if (index == L_POOL::NONE)
        return NONE;
    L_STOCK *s = GetPtr(index);
    s->House = house;
    // The stock takes its player from the house when it is created.
    s->Player = lpHOUSEPOOL->GetPtr(house)->Player;
    for (u32 w = 0; w < L_STOCK::WARES; w++) {
        s->Amount[w] = 0;
        // Every ware starts accepted with nothing promised: OutOrder holds bit 15 only.
        s->OutOrder[w] = L_STOCK::ACCEPTS;
    }
    return static_cast<u16>(index);
}

void L_STOCK_POOL::RemoveStock(u16 &index) {
    if (index != NONE)
        Pool.RemoveElement(index);
    // The caller's index is reset even when it was already NONE, so a repeated call does nothing.
    index = NONE;
}

u32 L_STOCK_POOL::TryToExportWares(u16 index) {
    if (!Pool.IsValidIndex(index) || !lpORDERPOOL || !lpHOUSEPOOL)
        return 0;
    // house is read once, while GetPtr(index) is looked up again for each ware.
    const u16 house = GetPtr(index)->House;
    u32 exported = 0;
    // At most EXPORTS_PER_CALL wares go out per call. A ware that cannot export, or that finds no
    // destination or no order slot, does not count. For example, three exportable wares with
    // destinations give exported 3 and a return of 1.
    for (u8 w = 0; w < L_STOCK::WARES && exported < EXPORTS_PER_CALL; w++) {
        if (!GetPtr(index)->CanExport(w))
            continue;
        // A ware order waiting for this ware at the storehouse's place comes first.
        if (lpORDERPOOL->CheckForPositionOrders(house, w)) {
            exported++;
            continue;
        }
        const u16 destination = lpHOUSEPOOL->SearchHouseForWare(house, w);
        if (destination == NONE || lpORDERPOOL->CreateWareOrder(house, destination, w) == NONE)
            continue;
        exported++;
    }
    return exported != 0;
}

void L_STOCK_POOL::AddWareToStock(u8 player, u8 ware, u32 amount, u32 n) {
    if (n == 0 || amount == 0 || ware >= L_STOCK::WARES)
        return;
    u32 count = 0;
    // Only used stocks of the player are counted, in slot order up to HighestUsed. The n-th one
    // receives the wares and the scan stops; if there are fewer than n, nothing changes.
    for (u32 i = 0; i <= Pool.HighestUsed && i < Pool.Capacity; i++) {
        L_STOCK *s = GetPtr(i);
        if (!L_STOCK_InUse(s) || s->Player != player || ++count != n)
            continue;
        // amount single additions, each stopping at the full store.
        const u32 room = L_STOCK::MAX_AMOUNT - s->Amount[ware];
        // The store stops at full. For example, Amount 65530 with amount 10 gives room 5, so the
        // store ends at 65535.
        s->Amount[ware] = static_cast<u16>(s->Amount[ware] + (amount < room ? amount : room));
        return;
    }
}

// All Capacity records are converted, used or free.
void L_STOCK_POOL::EndianFix() { EndianConvert_Array(EndianConvert_L_STOCK, Pool.Records, Pool.Capacity); }

u32 L_STOCK_POOL::Save(void *file) {
    if (!file)
        return 0;
    // The records are converted for the write and converted back after it, whether the write
    // succeeded or not.
    EndianFix();
    const u32 ok = Pool.WriteToFile(file);
    EndianFix();
    return ok;
}

// The in-use mark (house 0xFFFF) reads the same in either byte order, so the image's
// bookkeeping is checked before the records are converted.
u32 L_STOCK_POOL::Load(void *file) {
    return L_POOL_LoadRecords(Pool, file, L_STOCK_InUse, L_STOCK_ClearUse, EndianConvert_L_STOCK,
                              ValidRecord);
}

// A free record passes whatever its other fields hold.
bool L_STOCK_POOL::ValidRecord(const L_STOCK &s) { return !L_STOCK_InUse(&s) || s.Player <= 7; }

bool L_STOCK_POOL::CheckIntegrity(std::string *why) const {
    auto fail = [why](const char *reason) {
        if (why)
            *why = std::string("stock pool: ") + reason;
        return false;
    };
    if (!Pool.CheckIntegrity())
        return fail("bookkeeping");
    for (u32 i = 0; i < Pool.Capacity; i++) {
        const L_STOCK *s = GetPtr(i);
        if (!L_STOCK_InUse(s))
            continue;
        if (!ValidRecord(*s))
            return fail("a stock of no player");
        // Without a house pool, only the player check runs.
        if (!lpHOUSEPOOL)
            continue;
        if (!lpHOUSEPOOL->Pool.IsValidIndex(s->House))
            return fail("a stock of a house that does not exist");
        const L_HOUSE *h = lpHOUSEPOOL->GetPtr(s->House);
        // The house must be type 11, belong to the stock's player, and hold this slot index in its
        // type word STOCK_WORD.
        if (h->Type != STOREHOUSE || h->Player != s->Player || h->TypeU16(STOCK_WORD) != i)
            return fail("a stock whose storehouse does not name it");
    }
    return true;
}
