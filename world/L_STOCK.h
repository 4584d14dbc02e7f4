// A storehouse's stock (stock pool element, 111 bytes; stored so in save games, byte
// order by EndianConvert_L_STOCK). House 0xFFFF marks a free record.
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct L_STOCK {
    u16 House; // the storehouse's house-pool index; 0xFFFF marks the record free
    u8 Player;
    u16 Amount[27];   // wares in store
    u16 OutOrder[27]; // bits 0-14 units promised to ware orders; bit 15 accepts deliveries
};
QOR_STORED_END
QOR_STORED_SIZE(L_STOCK, 111);
QOR_STORED_OFFSET(L_STOCK, Amount, 3);
QOR_STORED_OFFSET(L_STOCK, OutOrder, 57);
