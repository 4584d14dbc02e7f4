// The header in front of every network package (56 bytes, little-endian on the wire;
// byte order by EndianConvert_SYS_NET_PACKAGE_HEADER). The payload pointer of the 32-bit
// layout is a 32-bit slot that is sent as 0 and never read: the receiver's payload
// starts at byte 56 of the message, and a sender keeps its payload beside the header.
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct SYS_NET_PACKAGE_HEADER {
    u32 Type;         // 0x13 client commands, 0x14 chat, 0x15 merged commands, 0x17 session
                      // table, 0x18 and 0x19 after a host's going; 0xFFFFFFFF an empty slot
                      // of the game object
    u32 Turn;         // turn sequence number (0x13, 0x15); a tick (0x18, 0x19)
    u8 Sender;        // the sender's player slot
    u32 Length;       // payload bytes
    QorPtr32 Payload; // written 0, ignored on reading
    // A merged turn (0x15, and 0x18, 0x19 carrying one): bit s set when player slot s has
    // left the game and drops out of the world as this turn executes. 0 while nobody left.
    u8 Left;
    u8 Reserved[38]; // zero when sent, never read
};
QOR_STORED_END
QOR_STORED_SIZE(SYS_NET_PACKAGE_HEADER, 56);
QOR_STORED_OFFSET(SYS_NET_PACKAGE_HEADER, Length, 9);
QOR_STORED_OFFSET(SYS_NET_PACKAGE_HEADER, Payload, 13);
QOR_STORED_OFFSET(SYS_NET_PACKAGE_HEADER, Left, 17);
