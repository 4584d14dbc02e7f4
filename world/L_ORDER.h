// An order of the order pool (10 bytes; stored so in save games, byte order by
// EndianConvert_L_ORDER). Kind 0xFF marks a free record.
#pragma once
#include "framework/QorStored.h"
#include "world/L_RECORD_FIELD.h"

QOR_STORED_BEGIN
struct L_ORDER {
    u8 State;          // 1 open, 2 carrier or worker assigned, 0 in transit, 4 waiting for a source
    u16 Source;        // source house, 0xFFFF none
    u8 Destination[2]; // house (kinds 0, 1) or unit (kind 3) as a u16; kind 2: u8 x, u8 y
    u8 Player;
    u8 Kind; // 0 ware, 1 job, 2 position, 3 food; 0xFF marks the record free
    u8 Ware; // ware (kinds 0, 2, 3) or unit type (kind 1)
    u16 Age; // the higher, the sooner the order is served

    // The destination as a house or unit index (kinds 0, 1, 3) ...
    // (a u16 in host order like every other field; the byte-order map converts it for files)
    u16 GetDestination() const { return L_RECORD_Get<u16>(Destination, 3, 3, 2); }
    void SetDestination(u16 index) { L_RECORD_Put<u16>(Destination, 3, 3, 2, index); }
    // ... or as the tile of a position order (kind 2).
    u8 GetX() const { return Destination[0]; }
    u8 GetY() const { return Destination[1]; }
};
QOR_STORED_END
QOR_STORED_SIZE(L_ORDER, 10);
QOR_STORED_OFFSET(L_ORDER, Destination, 3);
QOR_STORED_OFFSET(L_ORDER, Kind, 6);
QOR_STORED_OFFSET(L_ORDER, Age, 8);
