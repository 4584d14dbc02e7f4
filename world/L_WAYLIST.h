// A way list: the runs of a found path (way list pool element, 244 bytes; stored so in
// save games, byte order by EndianConvert_L_WAYLIST). Run count 0 marks a free record.
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct L_WAYLIST {
    u8 Direction[120]; // direction of run i, 255 after the last run
    u8 Count[120];     // steps left in run i
    u16 RunCount;      // number of runs; 0 marks the record free
    u16 Cursor;        // index of the run being walked
};
QOR_STORED_END
QOR_STORED_SIZE(L_WAYLIST, 244);
QOR_STORED_OFFSET(L_WAYLIST, RunCount, 240);
