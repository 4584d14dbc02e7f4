// The computer player's builder as stored (106 bytes; byte order by
// EndianConvert_C_BUILDING).
#pragma once
#include "framework/QorStored.h"
#include "world/C_CONSTRUCTION.h"

QOR_STORED_BEGIN
struct C_BUILDING {
    u8 Player;
    u8 StartX; // the town centre
    u8 StartY;
    u8 StepCounter; // 0..31
    C_CONSTRUCTION Construction;
    u16 Block[29];   // per house type: not 0 means the type is not built again
    u32 RoadWork;    // 1 when this step started street markings
    u16 RoadRecheck; // the next house whose links are rechecked
};
QOR_STORED_END
QOR_STORED_SIZE(C_BUILDING, 106);
QOR_STORED_OFFSET(C_BUILDING, Construction, 4);
QOR_STORED_OFFSET(C_BUILDING, Block, 42);
QOR_STORED_OFFSET(C_BUILDING, RoadWork, 100);
QOR_STORED_OFFSET(C_BUILDING, RoadRecheck, 104);
