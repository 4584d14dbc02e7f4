#include "world/L_STOCK_POOL.h"

L_STOCK_POOL *lpSTOCKPOOL = nullptr;

u32 L_STOCK_POOL::Construct(u32 capacity) {
    return Pool.Construct(capacity, sizeof(L_STOCK), L_STOCK_InUse, L_STOCK_ClearUse);
}

u16 L_STOCK_POOL::AddStock(u16) { return NONE; } // TODO(later)

void L_STOCK_POOL::RemoveStock(u16 &index) { index = NONE; } // TODO(later)

u32 L_STOCK_POOL::TryToExportWares(u16) { return 0; } // TODO(later)

void L_STOCK_POOL::AddWareToStock(u8, u8, u32, u32) {} // TODO(later)

void L_STOCK_POOL::EndianFix() {} // TODO(later)

u32 L_STOCK_POOL::Save(void *) { return 0; } // TODO(later)

u32 L_STOCK_POOL::Load(void *) { return 0; } // TODO(later)

// TODO(later): stocks <-> storehouses.
bool L_STOCK_POOL::CheckIntegrity(std::string *why) const {
    if (Pool.CheckIntegrity())
        return true;
    if (why)
        *why = "stock pool: bookkeeping";
    return false;
}
