// The computer player's builder as stored (106 bytes; byte order by
// EndianConvert_C_BUILDING).
//
// The builder's operations are non-virtual members (C_BUILDING.cpp); the record stays plain
// data. It learns what happens to its site only through the calls back from the command
// executor (SetMarkingResult), the unit pool (HouseAdjusting) and the house pool
// (HouseIsFinished, HouseIsRemoved).
#pragma once
#include "framework/QorStored.h"
#include "world/ai/C_CONSTRUCTION.h"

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

    void Construct(u8 player);
    // 1 when accepted (only while the construction is idle).
    u32 AddHouseToBuild(u8 houseType);
    // One builder step.
    void WorkOnHouseConstructions();
    void SetMarkingResult(u8 markingType, u8 x, u8 y, u32 success, u16 marking);
    void HouseAdjusting(u16 house);
    void HouseIsFinished();
    // The arguments are not read.
    void HouseIsRemoved(u8 houseType, u8 x, u8 y, u32 flag);
    void RecheckAllHouses();
    // The 106 bytes (C_CENTRAL_SAVE.cpp, with the computer player's whole save block); 1
    // written.
    u32 Save(void *file);
    // 1, or 0 and nothing changed when the record is cut short or an index is out of range
    // (C_BLOCK_CheckBuilding).
    u32 Load(void *file);
};
QOR_STORED_END
QOR_STORED_SIZE(C_BUILDING, 106);
QOR_STORED_OFFSET(C_BUILDING, Construction, 4);
QOR_STORED_OFFSET(C_BUILDING, Block, 42);
QOR_STORED_OFFSET(C_BUILDING, RoadWork, 100);
QOR_STORED_OFFSET(C_BUILDING, RoadRecheck, 104);
