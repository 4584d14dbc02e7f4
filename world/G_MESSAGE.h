// A message of the in-game message pool (pool element, 11 bytes; stored so in save
// games, byte order by EndianConvert_G_MESSAGE). The text slot is 32 bits: non-zero marks
// a record in use (in memory and on disk); the text itself is kept by the message pool
// beside the record, by pool index, and written after the pool image.
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct G_MESSAGE {
    u32 Serial; // order of arrival
    u8 Kind;    // 0 goal, 1 house, 2 unit, 3 write, 4 received, 5 alliances
    u32 Text;   // 0 = the record is free; in use the pool writes 1 (a file may hold
                // any non-zero value); never an address
    u8 X;       // map place, 0xFF none
    u8 Y;
};
QOR_STORED_END
QOR_STORED_SIZE(G_MESSAGE, 11);
QOR_STORED_OFFSET(G_MESSAGE, Text, 5);

// The pool's callbacks: in use while the text slot is not 0; freeing sets it to 0 (the text
// itself goes with whoever removes the record).
u32 G_MESSAGE_InUse(const void *record);
void G_MESSAGE_ClearUse(void *record);
