// The unit record (unit pool element, 58 bytes; stored so in the unit pool image of save
// games, byte order by EndianConvert_L_UNIT). Type 0xFF marks a free record.
//
// Command data (bytes 34..44) by command byte:
//   0 waiting: u16 34 waiting counter
//   1 going: u8 34, 35 destination; u16 36 way list; u8 38 walking state; u8 39 evasion flags;
//     u8 40; u8 41 (a u16 at 41 in walking states 3 and 5); u8 42; u16 43 patience (state 2)
//   3 house door: u16 34 house; u32 36 entering (1) or leaving (0); u8 40, 41 door offsets
//   4, 6 attacking: u16 34 target house or unit; u16 36 pause counter
//   5 berserk: u16 34 steps left; u32 36 berserk flag
//   9 dying: u16 34 frames left
//   10 waiting in a house: u16 34 next visitor; u16 36 house; u16 38 timer
//   11 staying in a house: u16 34 house; u16 36 next inhabitant
// Type data (bytes 45..53) by unit type:
//   0 serf: u8 45 ware carried; u16 46 order
//   9 constructor: u8 45 phase; u8 46 counter; u16 47 marking, order or house; u8 49 target
//     height; u8 50 house type; u8 51 levelling steps left
//   1, 4, 10 outdoor workers: u32 45 job result; u16 49 work timer; u8 51 work direction
//   14..23 soldiers: u16 45 leader flag; u16 47 group; u8 49 food-message flag;
//     u32 50 food order pending
#pragma once
#include "framework/QorStored.h"

// The command byte: what the unit does.
enum eL_UNIT_COMMAND : u8 {
    L_UNIT_COMMAND_WAITING = 0,
    L_UNIT_COMMAND_GOING = 1,
    L_UNIT_COMMAND_RESET = 2,
    L_UNIT_COMMAND_HOUSE_DOOR = 3,
    L_UNIT_COMMAND_ATTACKING_HOUSE = 4,
    L_UNIT_COMMAND_BERSERK = 5,
    L_UNIT_COMMAND_FIGHTING = 6,
    L_UNIT_COMMAND_NONE = 7,
    L_UNIT_COMMAND_WORKING = 8,
    L_UNIT_COMMAND_DYING = 9,
    L_UNIT_COMMAND_IN_HOUSE = 10,
    L_UNIT_COMMAND_STAYING = 11,
};

QOR_STORED_BEGIN
struct L_UNIT {
    u8 Type; // unit type 0..34; 0xFF marks the record free
    u16 HitPoints;
    u8 Player;     // owner 0..7
    u32 Reserved4; // 0 for a new person; not read
    u8 X;          // tile the unit stands on
    u8 Y;
    u8 Direction;       // 0..7, clockwise from north
    u8 TargetDirection; // direction being turned to; 255 none
    u16 LastSprite;     // body sprite last drawn; 0xFFFF for a new unit
    u16 AnimCounter;
    u8 Food;           // 150 for a new person; 0 starving
    u16 MindTimer;     // ticks the mind lasts
    u8 Mind;           // thought shown above the unit; 255 none
    u16 Home;          // house-pool index, 0xFFFF none
    u16 Speed;         // step units per tick of the current step
    u16 StepRemaining; // 256 at the start of a tile step, 0 standing
    s16 OffsetX;       // pixel offset from the new tile to where the step started
    s16 OffsetY;
    u32 SwapFlag;       // 1 after a step that swapped places with another unit
    u8 CommandData[11]; // by command, see above
    u8 TypeData[9];     // by unit type, see above
    u8 Command;
    u8 Mode;
    u8 Action;        // row of the type's animation table being played, 255 none
    u8 WalkingAction; // 255 default
};
QOR_STORED_END
QOR_STORED_SIZE(L_UNIT, 58);
QOR_STORED_OFFSET(L_UNIT, Reserved4, 4);
QOR_STORED_OFFSET(L_UNIT, LastSprite, 12);
QOR_STORED_OFFSET(L_UNIT, MindTimer, 17);
QOR_STORED_OFFSET(L_UNIT, Home, 20);
QOR_STORED_OFFSET(L_UNIT, OffsetY, 28);
QOR_STORED_OFFSET(L_UNIT, SwapFlag, 30);
QOR_STORED_OFFSET(L_UNIT, CommandData, 34);
QOR_STORED_OFFSET(L_UNIT, TypeData, 45);
QOR_STORED_OFFSET(L_UNIT, Command, 54);
QOR_STORED_OFFSET(L_UNIT, WalkingAction, 57);
