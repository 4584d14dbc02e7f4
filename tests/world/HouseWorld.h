// Helpers of the house and order tests: houses, stocks, orders and units filled straight
// into the fixture world's pools, and small house sprites for the construction pictures.
//
// The kit's houses all have their entrance at the house position, so a house at (x, y) has
// its door at (x, y + 1): a house placed one row above a street row has its door on it.
#pragma once
#include <cstring>
#include <string>

#include "WorldFill.h"
#include "base/BOB_RESOURCE.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_ORDER_POOL.h"
#include "world/L_STOCK_POOL.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WORLD_CHECK.h"

namespace house_test {

// House types of the kit used by the tests, with what the tests rely on.
enum : u8 {
    SAWMILL = 0,     // input ware 0, output ware 2 (boards), worker 8
    WEAPONSMITH = 2, // a weapon workshop, outputs 21, 23, 25
    STOREHOUSE = 11, // no worker
    SCHOOL = 13,     // input ware 7
    BOWYER = 19,     // input ware 2
    BARRACKS = 21,   // worker 13
    PIG_FARM = 16,   // input ware 9, outputs 14 and 15
    BUTCHER = 24,    // input ware 14, output 13
    TANNERY = 25,    // input ware 15, output 12
    INN = 27,        // inputs 8, 10, 13
};
enum : u8 { BOARDS = 2, STONE = 1 };

inline L_HOUSE *House(u16 index) { return lpHOUSEPOOL->GetPtr(index); }
inline L_ORDER *Order(u16 index) { return lpORDERPOOL->GetPtr(index); }

// The world's integrity check: "" when it holds, else why not.
inline std::string Broken() {
    std::string why;
    return L_WORLD_CheckIntegrity(&why) ? std::string() : why;
}

// A stock record for a storehouse (the stock pool's own AddStock is another part of the
// world); accept: the bit 15 of every ware's out-order word.
inline L_STOCK *GiveStock(u16 house, bool accept = true) {
    const u32 s = lpSTOCKPOOL->Pool.AddElement();
    L_STOCK *stock = lpSTOCKPOOL->GetPtr(s);
    memset(stock, 0, sizeof(*stock));
    stock->House = house;
    stock->Player = House(house)->Player;
    for (u32 w = 0; w < 27; w++)
        stock->OutOrder[w] = accept ? 0x8000 : 0;
    House(house)->SetTypeU16(L_HOUSE::STOCK, static_cast<u16>(s));
    return stock;
}

// A finished house as a mission places it (a storehouse gets its stock record from the
// stock pool).
inline u16 Finished(u8 type, u8 x, u8 y, u8 player = 0) {
    return lpHOUSEPOOL->AddFinishedHouse(x, y, type, player);
}

// A finished house whose worker has moved in (mode 3, idle).
inline u16 Working(u8 type, u8 x, u8 y, u8 player = 0) {
    const u16 h = Finished(type, x, y, player);
    if (h != L_HOUSE_POOL::NONE) {
        House(h)->Mode = 3;
        House(h)->SetModeU8(L_HOUSE::WORKER_AT_HOME, 1);
        House(h)->SetModeU16(L_HOUSE::TIMER, 100); // no production decision in the next ticks
    }
    return h;
}

// A site whose construction has started (mode 1).
inline u16 Site(u8 type, u8 x, u8 y, u8 player = 0) {
    const u16 h = lpHOUSEPOOL->AddHouse(x, y, type, player);
    if (h != L_HOUSE_POOL::NONE)
        House(h)->StartConstruction();
    return h;
}

// Ware orders to the house (kind 0) of the ware.
inline u32 OrdersTo(u16 house, u8 ware) {
    u32 n = 0;
    for (u32 i = 0; lpORDERPOOL->Pool.Used && i <= lpORDERPOOL->Pool.HighestUsed; i++)
        if (lpORDERPOOL->Pool.IsValidIndex(i) && Order(i)->Kind == L_ORDER_WARE &&
            Order(i)->GetDestination() == house && Order(i)->Ware == ware)
            n++;
    return n;
}

inline u32 JobOrdersTo(u16 house) {
    u32 n = 0;
    for (u32 i = 0; lpORDERPOOL->Pool.Used && i <= lpORDERPOOL->Pool.HighestUsed; i++)
        if (lpORDERPOOL->Pool.IsValidIndex(i) && Order(i)->Kind == L_ORDER_JOB &&
            Order(i)->GetDestination() == house)
            n++;
    return n;
}

// A unit of the type standing at (x, y), as the unit pool makes it.
inline u16 PutUnit(u8 type, u8 x, u8 y, u8 player = 0) { return FillUnit(x, y, type, player); }

// Small house sprites for every type at the slots the definitions name: the finished house
// and the foundation 8 x 6 pixels (colour 100 + row, and 50), drawn from hot spot (-4, -6);
// each build mask numbers its rows from the bottom, 1 + row x (work - 1) / 6, so that a
// step's work reveals the picture from the ground up.
inline void InstallSmallHouseSprites() {
    BOB_RESOURCE *sprites = new BOB_RESOURCE;
    sprites->Construct(4 * L_HOUSE_TYPES);
    for (u32 t = 0; t < L_HOUSE_TYPES; t++) {
        const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[t];
        u8 finished[48], foundation[48], mask[2][48];
        for (u32 i = 0; i < 48; i++) {
            const u32 row = i / 8, fromBottom = 5 - row;
            finished[i] = static_cast<u8>(100 + row);
            foundation[i] = 50;
            for (u32 s = 0; s < 2; s++) {
                const u32 top = d.ConstructionWork[s] > 1 ? d.ConstructionWork[s] - 1u : 1u;
                mask[s][i] = static_cast<u8>(1 + fromBottom * top / 6);
            }
        }
        const u8 *pixels[4] = {finished, foundation, mask[0], mask[1]};
        const u16 slots[4] = {d.Sprite, d.FoundationSprite, d.BuildMask[0], d.BuildMask[1]};
        for (u32 k = 0; k < 4; k++) {
            GFX_BOB bob;
            bob.Construct(8, 6, pixels[k]);
            bob.hotX = -4;
            bob.hotY = -6;
            sprites->AddBob(slots[k], &bob);
        }
    }
    L_HOUSE_POOL_SetSprites(sprites);
}

} // namespace house_test
