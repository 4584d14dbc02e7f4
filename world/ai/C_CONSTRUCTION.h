// The computer player's house under way (38 bytes, inside C_BUILDING; byte order by
// EndianConvert_C_CONSTRUCTION).
// The placement of the one house under way is a small state machine; its steps are
// non-virtual members (C_CONSTRUCTION.cpp), and the record stays plain data.
#pragma once
#include "base/SYS_RECT.h"
#include "framework/QorStored.h"
#include "world/L_MAPCHECK.h"

// States of the house under way.
enum eC_CONSTRUCTION_STATE : u32 {
    C_CONSTRUCTION_SEARCHING = 0,  // searching a site in the current area
    C_CONSTRUCTION_MARKED = 1,     // the house-site marking command was sent
    C_CONSTRUCTION_CONNECTING = 3, // linking the site to the road network
    C_CONSTRUCTION_STREETS = 4,    // street markings sent, their results awaited
    C_CONSTRUCTION_BORDERS = 5,    // field or vineyard borders (types 8 and 28)
    C_CONSTRUCTION_WAITING = 6,    // waiting for the house to be finished
    C_CONSTRUCTION_FINISHED = 7,
    C_CONSTRUCTION_FAILED = 8, // no area left
    C_CONSTRUCTION_IDLE = 255, // no house under way
};

// Results of a construction step.
enum eC_CONSTRUCTION_RESULT : u32 {
    C_CONSTRUCTION_GO_ON = 0,
    C_CONSTRUCTION_DONE = 1,
    C_CONSTRUCTION_NOTHING_HERE = 2, // nothing usable in this area (or the road failed)
    C_CONSTRUCTION_NO_REGION = 3,    // no resource region left
    C_CONSTRUCTION_ROAD_WORK = 4,    // street markings were sent in this step
    C_CONSTRUCTION_GIVE_UP = 5,      // the type could not be placed
    C_CONSTRUCTION_RETRY = 6,        // the command buffer was full
    C_CONSTRUCTION_NO_NEIGHBOUR = 7, // no house of the player near the site
};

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
    // The own house started on the site, or 0xFFFF.
    u16 SiteHouse() const;
    // The own house-site marking on the site, or 0xFFFF. The stored index may be stale (a
    // constructor took the marking up, and the slot may since hold another player's).
    u16 SiteMarking() const;
    void SetHouseMarkingResult(u32 success, u16 marking);
    void IncrementStreetMarkings();
    // A street marking on (x, y) was refused: counted as placed all the same when the tile is
    // the one below the site's door and the constructor that levels the site stands on it (it
    // paves that tile itself; it came there after the road was planned, and the site must not
    // be given up for it: a mine given up moves to a farther region and may never be built).
    void StreetMarkingRefused(u8 x, u8 y);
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
