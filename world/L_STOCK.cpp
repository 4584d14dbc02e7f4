#include "world/L_STOCK.h"

u32 L_STOCK_InUse(const void *record) { return static_cast<const L_STOCK *>(record)->House != 0xFFFF; }

void L_STOCK_ClearUse(void *record) { static_cast<L_STOCK *>(record)->House = 0xFFFF; }

void L_STOCK::AddWareToStock(u8) {} // TODO(later)

u32 L_STOCK::DecrementGoods(u8) { return 0; } // TODO(later)

void L_STOCK::IncWareOrder(u8) {} // TODO(later)

void L_STOCK::DecWareOrder(u8) {} // TODO(later)
