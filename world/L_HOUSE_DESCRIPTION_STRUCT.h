// The definition of one house type (1688 bytes; the 29 types follow the general part in
// "data/defines/houses.dat"; byte order by EndianConvert_L_HOUSE_DESCRIPTION_STRUCT).
#pragma once
#include "framework/QorStored.h"
#include "world/X_ANIMATION.h"
#include "world/X_SOUND_SET.h"

QOR_STORED_BEGIN
struct L_HOUSE_DESCRIPTION_STRUCT {
    u16 Sprite;           // finished house
    u16 FoundationSprite; // the picture that construction step 0 builds up
    u16 BuildMask[2];     // build-order masks of steps 0 and 1
    u16 InputPile[4][5];  // sprites for input slot s and n wares: [s][min(n, 5) - 1]; 0xFFFF none
    u16 OutputPile[4][5];
    X_ANIMATION Animation[19];
    u16 ConstructionWork[2]; // progress units of steps 0 and 1
    u16 ConstructionDelay;
    s8 EntranceX; // entrance offset from the house position
    s8 EntranceY;
    u8 DoorA; // door pixel offsets
    u8 DoorB;
    u8 Footprint[10][10];      // row-major flag grid
    u8 ConstructionWares[2];   // wares needed by steps 0 and 1
    s32 WarePosition[2][6][2]; // pixel (x, y) of delivered wares per construction slot
    u16 WorkCells;             // footprint cells with flag 4
    u16 BuildingCells;         // footprint cells with flag 1
    u8 BlockWidth;             // site block of the computer player's search
    u8 BlockHeight;
    u8 BlockX;
    u8 BlockY;
    u16 ProductionTime;
    u16 RestTime;
    u8 InputWare[4]; // 255 empty
    u8 OutputWare[4];
    u8 OutputAmount;
    u16 MaxHitPoints;
    u16 Radius;    // revealed and claimed around the finished house
    u8 WorkerType; // 255 needs none
    X_SOUND_SET Sounds;
};
QOR_STORED_END
QOR_STORED_SIZE(L_HOUSE_DESCRIPTION_STRUCT, 1688);
QOR_STORED_OFFSET(L_HOUSE_DESCRIPTION_STRUCT, Animation, 88);
QOR_STORED_OFFSET(L_HOUSE_DESCRIPTION_STRUCT, ConstructionWork, 1418);
QOR_STORED_OFFSET(L_HOUSE_DESCRIPTION_STRUCT, Footprint, 1428);
QOR_STORED_OFFSET(L_HOUSE_DESCRIPTION_STRUCT, WarePosition, 1530);
QOR_STORED_OFFSET(L_HOUSE_DESCRIPTION_STRUCT, WorkCells, 1626);
QOR_STORED_OFFSET(L_HOUSE_DESCRIPTION_STRUCT, ProductionTime, 1634);
QOR_STORED_OFFSET(L_HOUSE_DESCRIPTION_STRUCT, MaxHitPoints, 1647);
QOR_STORED_OFFSET(L_HOUSE_DESCRIPTION_STRUCT, Sounds, 1652);
