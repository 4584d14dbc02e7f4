// The computer player's house under way (38 bytes, inside C_BUILDING; byte order by
// EndianConvert_C_CONSTRUCTION).
#pragma once
#include "base/SYS_RECT.h"
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct C_CONSTRUCTION {
    u8 Area; // area index 0..75 (normal houses)
    u8 HouseType;
    u32 State;     // 255 idle, 0 searching, 1, 3..8 (see the builder)
    u8 RegionRank; // which nearest resource region is searched, 0..100
    u8 Player;
    u16 StepCount;
    SYS_RECT SearchArea;
    u8 SiteX; // where the house-site marking was put
    u8 SiteY;
    u8 StartX;
    u8 StartY;
    u16 StreetsExpected;
    u16 StreetsPlaced;
    u16 House;   // house record started on the site, 0xFFFF none
    u16 Marking; // house-site marking index, 0xFFFF none
};
QOR_STORED_END
QOR_STORED_SIZE(C_CONSTRUCTION, 38);
QOR_STORED_OFFSET(C_CONSTRUCTION, StepCount, 8);
QOR_STORED_OFFSET(C_CONSTRUCTION, SearchArea, 10);
QOR_STORED_OFFSET(C_CONSTRUCTION, StreetsExpected, 30);
