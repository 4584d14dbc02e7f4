// A storehouse's stock (stock pool element, 111 bytes; stored so in save games, byte
// order by EndianConvert_L_STOCK). House 0xFFFF marks a free record.
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct L_STOCK {
    static constexpr u32 WARES = 27;
    static constexpr u16 ACCEPTS = 0x8000;       // out-order bit: deliveries of the ware welcome
    static constexpr u16 PROMISED_MASK = 0x7FFF; // out-order bits: units promised to orders
    static constexpr u16 MAX_AMOUNT = 0xFFFF;    // a full store stops counting

    u16 House; // the storehouse's house-pool index; 0xFFFF marks the record free
    u8 Player;
    u16 Amount[27];   // wares in store, 0..65535
    u16 OutOrder[27]; // bits 0-14 units promised to ware orders; bit 15 accepts deliveries

    // One more of the ware in store (at most 65535).
    void AddWareToStock(u8 ware);
    // 1 and one less when there is one; else 0.
    u32 DecrementGoods(u8 ware);
    // The promised count + 1 (at most 32767) / - 1 (not below 0); bit 15 unchanged.
    void IncWareOrder(u8 ware);
    void DecWareOrder(u8 ware);
    // Units of the ware promised to orders.
    u16 Promised(u8 ware) const {
        return ware < WARES ? static_cast<u16>(OutOrder[ware] & PROMISED_MASK) : 0;
    }
    // The storehouse offers the ware to others: more in store than promised, and no more
    // than two promised (so at most three go out at a time).
    bool CanExport(u8 ware) const {
        return ware < WARES && Amount[ware] > Promised(ware) && Promised(ware) <= 2;
    }
};
QOR_STORED_END
QOR_STORED_SIZE(L_STOCK, 111);
QOR_STORED_OFFSET(L_STOCK, Amount, 3);
QOR_STORED_OFFSET(L_STOCK, OutOrder, 57);

// The stock pool's slot callbacks: in use while the house is below 0xFFFF.
u32 L_STOCK_InUse(const void *record);
void L_STOCK_ClearUse(void *record);
