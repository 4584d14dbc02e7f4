#include "world/L_ORDER_POOL.h"

L_ORDER_POOL *lpORDERPOOL = nullptr;

u32 L_ORDER_InUse(const void *record) { return static_cast<const L_ORDER *>(record)->Kind != 0xFF; }

void L_ORDER_ClearUse(void *record) { static_cast<L_ORDER *>(record)->Kind = 0xFF; }

u32 L_ORDER_POOL::Construct(u32 capacity) {
    return Pool.Construct(capacity, sizeof(L_ORDER), L_ORDER_InUse, L_ORDER_ClearUse);
}

u16 L_ORDER_POOL::AddOrder(u16, u16) { return NONE; } // TODO(later)

u16 L_ORDER_POOL::CreateWareOrder(u16, u16, u8) { return NONE; } // TODO(later)

u16 L_ORDER_POOL::CreateJobOrder(u16, u8) { return NONE; } // TODO(later)

u16 L_ORDER_POOL::CreatePositionOrder(u8, u8, u8, u8) { return NONE; } // TODO(later)

u16 L_ORDER_POOL::CreateFoodOrder(u16) { return NONE; } // TODO(later)

void L_ORDER_POOL::RemoveOrder(u16 &index) { index = NONE; } // TODO(later)

void L_ORDER_POOL::FinishOrder(u16 &index) { index = NONE; } // TODO(later)

u32 L_ORDER_POOL::SortWareOrders(u32, u8, L_ORDER_SORT_ENTRY *) { return 0; } // TODO(later)

u32 L_ORDER_POOL::SortJobOrders(u8, const u16[35], u16[35]) { return 1; } // TODO(later)

u16 L_ORDER_POOL::FindOrderToTransportFrom(u16) { return NONE; } // TODO(later)

u32 L_ORDER_POOL::CheckForPositionOrders(u16, u8) { return 0; } // TODO(later)

void L_ORDER_POOL::HouseRemoved(u16, u16) {} // TODO(later)

void L_ORDER_POOL::WorkerLost(u16) {} // TODO(later)

void L_ORDER_POOL::UnitLost(u16) {} // TODO(later)

u32 L_ORDER_POOL::Save(void *) { return 0; } // TODO(later)

u32 L_ORDER_POOL::Load(void *) { return 0; } // TODO(later)

// TODO(later): orders <-> carriers and houses.
bool L_ORDER_POOL::CheckIntegrity(std::string *why) const {
    if (Pool.CheckIntegrity())
        return true;
    if (why)
        *why = "order pool: bookkeeping";
    return false;
}
