#include "world/L_STOCK.h"

u32 L_STOCK_InUse(const void *record) { return static_cast<const L_STOCK *>(record)->House != 0xFFFF; }

void L_STOCK_ClearUse(void *record) { static_cast<L_STOCK *>(record)->House = 0xFFFF; }

// A ware number from outside the 27 changes nothing.
void L_STOCK::AddWareToStock(u8 ware) {
    if (ware < WARES && Amount[ware] < MAX_AMOUNT)
        Amount[ware]++;
}

u32 L_STOCK::DecrementGoods(u8 ware) {
    if (ware >= WARES || Amount[ware] == 0)
        return 0;
    Amount[ware]--;
    return 1;
}

void L_STOCK::IncWareOrder(u8 ware) {
    // The count stops below bit 15, which says whether deliveries are welcome.
    if (ware < WARES && Promised(ware) < PROMISED_MASK)
        OutOrder[ware]++;
}

void L_STOCK::DecWareOrder(u8 ware) {
    if (ware < WARES && Promised(ware) > 0)
        OutOrder[ware]--;
}
