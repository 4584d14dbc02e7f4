// The computer player's house under way (38 bytes, inside C_BUILDING; byte order by
// EndianConvert_C_CONSTRUCTION).
// The placement of the one house under way is a small state machine; its steps are
// non-virtual members (C_CONSTRUCTION.cpp), and the record stays plain data.
#pragma once
#include "base/SYS_RECT.h"
#include "framework/QorStored.h"
#include "world/L_MAPCHECK.h"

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

    // Area 0, rank 0, step count 0, state 0, house and marking 0xFFFF.
    void InitNew(u8 player, u8 houseType, u8 startX, u8 startY);
    // The next area (or region rank): 1, or 0 when none is left.
    u32 GetNextArea();
    void CalcCurrentArea();
    // Up to max candidate marking positions: their number.
    u32 SearchPositionsForHouseMask(bCoord *list, u32 max);
    // 1 when the n tiles east from (x, y) all pass the current site predicate.
    u32 CheckLine(s32 x, s32 y, u32 n);
    // 0 go on, 2 nothing usable in this area, 3 no resource region left, 6 command buffer full.
    u32 WorkOnSearchPosition();
    u32 WorkOnStreetConstruction();
    // Border markings near the site: 1 when something was found.
    u32 BuildBorderNearPosition(u8 x, u8 y, u8 borderKind);
    void RemoveHouseElements();
    // One step: 0 go on, 1 finished, 4 road work started, 5 failed, 6 retry.
    u32 WorkOnConstruction();
    void SetHouseMarkingResult(u32 success, u16 marking);
    void IncrementStreetMarkings();
    void Adjusting(u16 house);
    void Acknowledge();
};
QOR_STORED_END
QOR_STORED_SIZE(C_CONSTRUCTION, 38);
QOR_STORED_OFFSET(C_CONSTRUCTION, StepCount, 8);
QOR_STORED_OFFSET(C_CONSTRUCTION, SearchArea, 10);
QOR_STORED_OFFSET(C_CONSTRUCTION, StreetsExpected, 30);

// The 76 area offsets (in units of 18 tiles) of a normal house's search squares.
extern const s32 C_CONSTRUCTION_AREA_FACTORS[76][2];
// The player served during a site search.
extern u8 C_CONSTRUCTION_Player;

// Site predicates on one tile, and the additional ones of the block.
u32 C_CONSTRUCTION_CanBuildNormal(u8 x, u8 y);
u32 C_CONSTRUCTION_CanBuildCoalMine(u8 x, u8 y);
u32 C_CONSTRUCTION_CanBuildIronMine(u8 x, u8 y);
u32 C_CONSTRUCTION_CanBuildGoldMine(u8 x, u8 y);
u32 C_CONSTRUCTION_AdditionalCanBuildNormal(u8 x, u8 y);
u32 C_CONSTRUCTION_AdditionalCanBuildCoalMine(u8 x, u8 y);
u32 C_CONSTRUCTION_AdditionalCanBuildIronMine(u8 x, u8 y);
u32 C_CONSTRUCTION_AdditionalCanBuildGoldMine(u8 x, u8 y);
