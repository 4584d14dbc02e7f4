// The stored game object: the first section of a save game and of the transferred
// network save (8796 bytes; byte order by EndianConvert_GLOBAL_GAME_DATA_STRUCT). Its
// pointer fields are 32-bit slots, always 0 in the record and on disk. The live game
// object (GLOBAL_GAME_DATA_STRUCT) derives from this record: its fields read as
// GLOBAL_GAME_DATA.Tick, a save writes exactly these bytes, and the network connection,
// the package payloads and the computer players are members of the live object only.
#pragma once
#include "framework/QorStored.h"
#include "world/GLOBAL_PLAYER_DATA_STRUCT.h"
#include "world/SYS_NET_PACKAGE_HEADER.h"

QOR_STORED_BEGIN
struct GLOBAL_GAME_DATA_STORED {
    u32 FrameTime;     // ms at the start of the current frame
    u32 SpriteCounter; // +1 per sprite period
    u32 Tick;          // logic tick counter
    u32 Unused12;
    u32 SpriteTimer; // ms
    u32 LogicTimer;  // ms
    u32 MapTimer;    // ms
    u8 SpriteRedraw;
    u8 MapRedraw;
    u8 PlayerRemap[8][8]; // first byte 0xFF: the player's colours are not remapped
    u8 PlayerMapColor[8]; // 0xFF none
    u16 EndCounter[8];    // end-of-game counters of the local player
    u32 TacticFlag;
    u8 MinimapX;
    u8 MinimapY;
    u8 PlayerCount;
    u8 LocalPlayer;
    u8 GameMode; // 0 mission, 1 loaded game, 2 network game
    u8 SchoolPage;
    u8 BarracksPage;
    u8 MissionNumber;
    QorPtr32 NetConnection; // written 0, ignored on reading
    u32 DueTick;
    u32 TurnSequence;
    u32 NetStepFlag; // not converted when stored
    u32 Unused146;
    u32 TurnArrived;
    u32 TurnReady;
    u32 SendNow;
    u32 ResendRequest;
    u32 TimeOut;
    u32 InStep;
    u32 NetTickCleared;
    SYS_NET_PACKAGE_HEADER Package[12]; // [0] outgoing, [1 + slot] last from slot, [7..10]
                                        // chat received, [11] own chat; not converted
    u16 NetState;                       // 0..5 (4 and 5 after a host has gone)
    GLOBAL_PLAYER_DATA_STRUCT Player[8];
};
QOR_STORED_END
QOR_STORED_SIZE(GLOBAL_GAME_DATA_STORED, 8796);
QOR_STORED_OFFSET(GLOBAL_GAME_DATA_STORED, PlayerRemap, 30);
QOR_STORED_OFFSET(GLOBAL_GAME_DATA_STORED, EndCounter, 102);
QOR_STORED_OFFSET(GLOBAL_GAME_DATA_STORED, TacticFlag, 118);
QOR_STORED_OFFSET(GLOBAL_GAME_DATA_STORED, MissionNumber, 129);
QOR_STORED_OFFSET(GLOBAL_GAME_DATA_STORED, NetConnection, 130);
QOR_STORED_OFFSET(GLOBAL_GAME_DATA_STORED, NetStepFlag, 142);
QOR_STORED_OFFSET(GLOBAL_GAME_DATA_STORED, NetTickCleared, 174);
QOR_STORED_OFFSET(GLOBAL_GAME_DATA_STORED, Package, 178);
QOR_STORED_OFFSET(GLOBAL_GAME_DATA_STORED, NetState, 850);
QOR_STORED_OFFSET(GLOBAL_GAME_DATA_STORED, Player, 852);
