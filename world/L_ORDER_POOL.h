// The order pool (global lpORDERPOOL): everything a house or unit needs from others is an
// order of 10 bytes: a ware to carry from house to house (kind 0), a worker for a house
// (1), a ware for a tile (2, constructors) and food for a soldier (3). The unit pool pairs
// them with serfs and workers every tenth tick; an order's age is its priority.
//
// Saved as the pool image, records little-endian.
#pragma once
#include <string>

#include "world/L_ORDER.h"
#include "world/L_POOL.h"

// Order kinds (L_ORDER::Kind).
enum eL_ORDER_KIND : u8 {
    L_ORDER_WARE = 0,
    L_ORDER_JOB = 1,
    L_ORDER_POSITION = 2,
    L_ORDER_FOOD = 3,
};

// One entry of the list of ware orders to serve (SortWareOrders).
struct L_ORDER_SORT_ENTRY {
    u16 Order; // order index, 0xFFFF an empty entry
    u16 Age;
    u8 X; // the door of the order's source house
    u8 Y;
};

class L_ORDER_POOL {
  public:
    static constexpr u32 CAPACITY = 3000;
    static constexpr u16 NONE = 0xFFFF;

    L_POOL Pool;

    L_ORDER_POOL() {}
    ~L_ORDER_POOL() { Destruct(); }
    L_ORDER_POOL(const L_ORDER_POOL &) = delete;
    L_ORDER_POOL &operator=(const L_ORDER_POOL &) = delete;

    u32 Construct(u32 capacity = CAPACITY);
    void Destruct() { Pool.Destruct(); }
    // Does nothing.
    void Clear() {}
    // No check: the caller passes an index of the pool.
    L_ORDER *GetPtr(u32 index) const { return reinterpret_cast<L_ORDER *>(Pool.GetElementPtr(index)); }

    // State 1, source, destination, age 0, the destination house's player: index or 0xFFFF.
    u16 AddOrder(u16 source, u16 destination);
    u16 CreateWareOrder(u16 source, u16 destination, u8 ware);
    u16 CreateJobOrder(u16 house, u8 unitType);
    u16 CreatePositionOrder(u8 x, u8 y, u8 player, u8 ware);
    u16 CreateFoodOrder(u16 unit);
    // Frees the record without bookkeeping; index := 0xFFFF.
    void RemoveOrder(u16 &index);
    // Ends the order (a ware order's destination counts one ware less on its way); index :=
    // 0xFFFF.
    void FinishOrder(u16 &index);
    // The n oldest open non-job orders of the player, oldest first: entries filled.
    u32 SortWareOrders(u32 n, u8 player, L_ORDER_SORT_ENTRY *list);
    // Per unit type with an available unit (available[t] not 0xFFFF) its oldest open job
    // order into best[t] (0xFFFF none); 1.
    u32 SortJobOrders(u8 player, const u16 available[35], u16 best[35]);
    u16 FindOrderToTransportFrom(u16 house);
    // 1 when a waiting order took the house as its source.
    u32 CheckForPositionOrders(u16 house, u8 ware);
    // Repairs when a house, a carrier or a fed soldier is gone.
    void HouseRemoved(u16 order, u16 house);
    void WorkerLost(u16 order);
    void UnitLost(u16 unit);

    u32 Save(void *file);
    u32 Load(void *file);
    // The pool's bookkeeping; orders <-> carriers and houses.
    bool CheckIntegrity(std::string *why) const;
};

// The order pool's slot callbacks: in use while the kind is not 0xFF.
u32 L_ORDER_InUse(const void *record);
void L_ORDER_ClearUse(void *record);

extern L_ORDER_POOL *lpORDERPOOL;
