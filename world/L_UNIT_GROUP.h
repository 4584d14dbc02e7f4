// A unit group (group pool element, 192 bytes; stored so in save games, byte order by
// EndianConvert_L_UNIT_GROUP). Soldier class 0xFF marks a free record.
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct L_UNIT_GROUP {
    u8 Player;
    u8 SoldierClass;  // 0..3; 0xFF marks the record free
    u16 Leader;       // unit index of the leader
    u8 Direction;     // the formation's facing
    u8 TurnTarget;    // direction being turned to, 255 none
    u16 UnitsPerLine; // 1..count
    u16 Count;        // members
    u16 Members[80];  // unit indices from the start, 0xFFFF after the last
    u8 Command;
    u8 NewCommand; // 13 none
    u8 AnchorX;
    u8 AnchorY;
    // By command: 0 u8 target x, y, direction; 2, 3 u16 target unit or house; 10 u16 line
    // being sent, u16 delay; 13 u32 formation found complete; otherwise four bytes.
    u8 CommandState[4];
    u32 Param[3]; // parameters of the new command
    u16 OwnIndex; // the group's pool index
};
QOR_STORED_END
QOR_STORED_SIZE(L_UNIT_GROUP, 192);
QOR_STORED_OFFSET(L_UNIT_GROUP, Members, 10);
QOR_STORED_OFFSET(L_UNIT_GROUP, Command, 170);
QOR_STORED_OFFSET(L_UNIT_GROUP, CommandState, 174);
QOR_STORED_OFFSET(L_UNIT_GROUP, Param, 178);
QOR_STORED_OFFSET(L_UNIT_GROUP, OwnIndex, 190);
