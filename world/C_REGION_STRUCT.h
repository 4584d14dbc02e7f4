// A resource region of the map: a rectangle where stone, coal, gold or iron lie in the
// ground (17 bytes; stored in the map file's region pool, byte order by
// EndianConvert_C_REGION_STRUCT). Kind 255 marks a free record.
#pragma once
#include "base/SYS_RECT.h"
#include "framework/QorStored.h"

struct L_MAPPOS;

enum : u8 {
    C_REGION_STONE = 0,
    C_REGION_COAL = 1,
    C_REGION_GOLD = 2,
    C_REGION_IRON = 3,
    C_REGION_FREE = 255,
};

QOR_STORED_BEGIN
struct C_REGION_STRUCT {
    SYS_RECT Area; // tiles; right and bottom exclusive
    u8 Type;       // C_REGION_STONE .. C_REGION_IRON, 255 free
};
QOR_STORED_END
QOR_STORED_SIZE(C_REGION_STRUCT, 17);
QOR_STORED_OFFSET(C_REGION_STRUCT, Type, 16);

// Pool callbacks: in use while the kind is below 255.
u32 C_REGION_InUse(const void *record);
void C_REGION_ClearUse(void *record);

// Resource tiles by the tile's terrain pattern byte, and what is left on them.
u32 C_REGION_CheckForStone(const L_MAPPOS *tile);  // patterns 128..137
u32 C_REGION_CheckForGold(const L_MAPPOS *tile);   // 144..147
u32 C_REGION_CheckForIron(const L_MAPPOS *tile);   // 148..151
u32 C_REGION_CheckForCoal(const L_MAPPOS *tile);   // 152..155
u32 C_REGION_GetStoneAmount(const L_MAPPOS *tile); // ((pattern - 128) mod 5) + 1
u32 C_REGION_GetGoldAmount(const L_MAPPOS *tile);  // pattern - 143
u32 C_REGION_GetIronAmount(const L_MAPPOS *tile);  // pattern - 147
u32 C_REGION_GetCoalAmount(const L_MAPPOS *tile);  // pattern - 151
// The tile test of a region kind; 0 for any other kind.
u32 C_REGION_CheckForType(const L_MAPPOS *tile, u8 kind);
