// The definition of one house type (1688 bytes; byte order by
// EndianConvert_L_HOUSE_DESCRIPTION_STRUCT). The simulation never changes it.
//
// "data/defines/houses.dat", little-endian, no header: the general part
// (L_HOUSE_GENERAL_DESCRIPTION_STRUCT, 2100 bytes), then the 29 type records in type order;
// 2100 + 29 x 1688 = 51052 bytes exactly.
//
// House types are 0..28 (u8, 255 none), wares 0..26 (u8, 255 none). Types with a role of
// their own: 2, 10, 19, 20 weapon workshops; 3, 4, 5 coal, iron and gold mines; 6 never
// finishes a cycle; 8 fields; 9 lumberjack; 11 storehouse; 12 stable; 13 school; 14 quarry;
// 16 pig farm; 17 lookout tower; 21 barracks; 27 inn; 28 vineyards. Wares 1 and 2 build
// houses, 7 pays for training, 8, 10, 13 are food, 16..26 military wares.
//
// The footprint: a 10 x 10 grid of cell flags. For a house at (x, y) cell (col, row) lies on
// tile (x - 5 + col, y - 5 + row). The entrance of the house is the tile (x + dx, y + dy),
// (dx, dy) = (EntranceX, EntranceY): it is a building cell, and a unit inside the house
// stands on it. The door is the tile below the entrance, (x + dx, y + dy + 1): outside the
// house body, where units arrive and leave and where the house's street ends.
//
// The footprint queries (GetAdjustingPosition, GetArcherRandomAttackPosition,
// GetConstructingPosition) are all given the ENTRANCE tile, never the door or the house
// position: cell (col, row) is then tile (ex + col - 5 - dx, ey + row - 5 - dy). A caller
// that holds the door tile passes door y - 1; one that holds the house position passes
// GetEntrancePosition of it.
#pragma once
#include "framework/QorStored.h"
#include "world/L_HOUSE_GENERAL_DESCRIPTION_STRUCT.h"
#include "world/X_ANIMATION.h"
#include "world/X_SOUND_SET.h"

constexpr u32 L_HOUSE_TYPES = 29;
constexpr u32 L_HOUSE_WARES = 27;
constexpr u8 L_HOUSE_NONE = 255;
constexpr u8 L_HOUSE_NO_WARE = 255;
// The ware that construction step 0 and step 1 use (boards, then stone).
extern const u8 L_HOUSE_CONSTRUCTION_WARES[2];

QOR_STORED_BEGIN
struct L_HOUSE_DESCRIPTION_STRUCT {
    // Footprint cell flags (a cell may carry several).
    static constexpr u8 CELL_BUILDING = 1;  // the house body: buildable, gets the building bit
    static constexpr u8 CELL_LEVELLING = 2; // ground that constructors level
    static constexpr u8 CELL_WORK = 4;      // where constructors and attackers stand
    static constexpr u8 CELL_CLEARANCE = 8; // no building, house site or construction border
    static constexpr u8 CELL_ELEMENT = 16;  // a map element here blocks the site unless it
                                            // allows building
    static constexpr u32 GRID = 10;
    // Animations: 0..4 production actions, 5 overlay while producing, 6 overlay on a
    // finished house, 7 the worker at home, 8..10 further overlays (the first empty one ends
    // the list), 11..18 damage overlays (the first d drawn at damage stage d).
    static constexpr u32 ANIM_PRODUCING = 5, ANIM_FINISHED = 6, ANIM_WORKER_HOME = 7;
    static constexpr u32 ANIM_EXTRA = 8, ANIM_DAMAGE = 11, ANIMATIONS = 19;

    u16 Sprite;           // finished house
    u16 FoundationSprite; // the picture that construction step 0 builds up
    u16 BuildMask[2];     // build-order masks of steps 0 and 1
    u16 InputPile[4][5];  // sprites for input slot s and n wares: [s][min(n, 5) - 1]; 0xFFFF none
    u16 OutputPile[4][5];
    X_ANIMATION Animation[19];
    u16 ConstructionWork[2]; // progress units of steps 0 and 1
    u16 ConstructionDelay;   // WorkOnConstruction calls between two progress units
    s8 EntranceX;            // entrance offset from the house position
    s8 EntranceY;
    u8 DoorA; // door pixel offsets for the walk through the door
    u8 DoorB;
    u8 Footprint[10][10];      // [row][col] cell flags
    u8 ConstructionWares[2];   // wares needed by steps 0 and 1
    s32 WarePosition[2][6][2]; // pixel (x, y) of delivered wares per construction slot
    u16 WorkCells;             // footprint cells with flag 4
    u16 BuildingCells;         // footprint cells with flag 1
    u8 BlockWidth;             // site block of the computer player's search: columns
    u8 BlockHeight;            // rows
    u8 BlockX;                 // column of the house position within the block
    u8 BlockY;                 // row of the house position within the block
    u16 ProductionTime;        // house ticks of one production cycle
    u16 RestTime;              // house ticks of waiting after a cycle
    u8 InputWare[4];           // 255 empty
    u8 OutputWare[4];
    u8 OutputAmount; // wares added to each used output slot per cycle
    u16 MaxHitPoints;
    u16 Radius;    // revealed and claimed around the finished house
    u8 WorkerType; // unit type ordered when finished, 255 needs none
    X_SOUND_SET Sounds;

    // The building cells (flag 1) counted from the grid: the number of levelling positions
    // a constructor asks for.
    u16 GetMaxAdjusting() const;
    // The n-th levelling cell (flag 2, row-major from 0) as a tile, from the entrance (x, y):
    // 1 and the tile stored when it is on the world's map and walkable; 0 otherwise, (x, y)
    // unchanged.
    u32 GetAdjustingPosition(s32 &x, s32 &y, u32 n) const;
    // Replaces the entrance (x, y) by the tile of a random building cell (one draw of
    // RandomValue(BuildingCells)); no walkability test, and the tile may lie off the map.
    // Unchanged when the draw finds no cell.
    void GetArcherRandomAttackPosition(s32 &x, s32 &y) const;
    // A random work cell (one draw of RandomValue(WorkCells)) from the entrance (x, y): 1
    // and the tile stored when it is on the map, walkable and not held by a working
    // constructor; else 0 and (x, y) unchanged.
    u32 GetConstructingPosition(s32 &x, s32 &y) const;

    // The entrance and the door of a house standing at (hx, hy).
    void GetEntrancePosition(s32 hx, s32 hy, s32 &x, s32 &y) const {
        x = hx + EntranceX;
        y = hy + EntranceY;
    }
    void GetDoorPosition(s32 hx, s32 hy, s32 &x, s32 &y) const {
        x = hx + EntranceX;
        y = hy + EntranceY + 1;
    }
    // The tile of grid cell (col, row) for a house whose entrance is (ex, ey).
    void GetCellPosition(s32 ex, s32 ey, u32 col, u32 row, s32 &x, s32 &y) const {
        x = ex + static_cast<s32>(col) - 5 - EntranceX;
        y = ey + static_cast<s32>(row) - 5 - EntranceY;
    }
    // The n-th cell (row-major, from 0) that carries the flag: 1 with its column and row,
    // 0 when there are not that many.
    u32 FindCell(u8 flag, u32 n, u32 &col, u32 &row) const;
    // Cells that carry the flag.
    u16 CountCells(u8 flag) const;
    // 1 when the cell lies just in front of the body: no body cell itself, with a body cell
    // right above it. The house's picture reaches down over these cells, and the display
    // draws what stands on them after the house.
    u32 IsInFrontOfBody(u32 col, u32 row) const {
        return col < GRID && row >= 1 && row < GRID && !(Footprint[row][col] & CELL_BUILDING) &&
                       (Footprint[row - 1][col] & CELL_BUILDING)
                   ? 1
                   : 0;
    }
};
QOR_STORED_END
QOR_STORED_SIZE(L_HOUSE_DESCRIPTION_STRUCT, 1688);
QOR_STORED_OFFSET(L_HOUSE_DESCRIPTION_STRUCT, Animation, 88);
QOR_STORED_OFFSET(L_HOUSE_DESCRIPTION_STRUCT, ConstructionWork, 1418);
QOR_STORED_OFFSET(L_HOUSE_DESCRIPTION_STRUCT, EntranceX, 1424);
QOR_STORED_OFFSET(L_HOUSE_DESCRIPTION_STRUCT, Footprint, 1428);
QOR_STORED_OFFSET(L_HOUSE_DESCRIPTION_STRUCT, ConstructionWares, 1528);
QOR_STORED_OFFSET(L_HOUSE_DESCRIPTION_STRUCT, WarePosition, 1530);
QOR_STORED_OFFSET(L_HOUSE_DESCRIPTION_STRUCT, WorkCells, 1626);
QOR_STORED_OFFSET(L_HOUSE_DESCRIPTION_STRUCT, BlockWidth, 1630);
QOR_STORED_OFFSET(L_HOUSE_DESCRIPTION_STRUCT, ProductionTime, 1634);
QOR_STORED_OFFSET(L_HOUSE_DESCRIPTION_STRUCT, InputWare, 1638);
QOR_STORED_OFFSET(L_HOUSE_DESCRIPTION_STRUCT, OutputAmount, 1646);
QOR_STORED_OFFSET(L_HOUSE_DESCRIPTION_STRUCT, MaxHitPoints, 1647);
QOR_STORED_OFFSET(L_HOUSE_DESCRIPTION_STRUCT, WorkerType, 1651);
QOR_STORED_OFFSET(L_HOUSE_DESCRIPTION_STRUCT, Sounds, 1652);

constexpr u32 L_HOUSE_DESCRIPTION_FILE_SIZE =
    sizeof(L_HOUSE_GENERAL_DESCRIPTION_STRUCT) + L_HOUSE_TYPES * sizeof(L_HOUSE_DESCRIPTION_STRUCT); // 51052

extern L_HOUSE_GENERAL_DESCRIPTION_STRUCT L_HOUSE_GENERAL_DESCRIPTION;
extern L_HOUSE_DESCRIPTION_STRUCT L_HOUSE_DESCRIPTION[L_HOUSE_TYPES];

// Reads the general part and the 29 type records from an open file, converting each to
// host order. The file is refused whole (0, the tables as they were, the reason in
// L_HOUSE_DESCRIPTION_Error and on stderr) when it is not exactly 51052 bytes from the
// current position, when an animation has more than 30 frames, when a type has no hit
// points or a damage overlay without frames (both are divisors of the house's damage and
// its display), or when a worker type or a ware is no valid number. 1 on success.
u32 L_HOUSE_DESCRIPTION_LOAD(void *file);
// Writes the tables in the same layout; 1, or 0 without a file or when a write fails.
u32 L_HOUSE_DESCRIPTION_SAVE(void *file);
// Why the last load refused its file; "" after a successful one.
const char *L_HOUSE_DESCRIPTION_Error();
// Checks one type record for what the game cannot live with (see L_HOUSE_DESCRIPTION_LOAD):
// 1, or 0 with the reason written to why.
u32 L_HOUSE_DESCRIPTION_CheckRecord(const L_HOUSE_DESCRIPTION_STRUCT &d, char *why, u32 whySize);
// Every animation of the static tables fresh, every other field 0.
void L_HOUSE_DESCRIPTION_RESET();
