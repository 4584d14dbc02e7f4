// The tile record: everything that stands on or happens at one tile of the map. 23 bytes,
// stored exactly so in map files and save games (byte order by EndianConvert_L_MAPPOS).
#pragma once
#include "framework/QorStored.h"

// Marking kinds of a player's nibble in the tile's marking word.
enum eL_MAPPOS_MARKING_TYPE : u8 {
    L_MAPPOS_MARKING_NONE = 0,
    L_MAPPOS_MARKING_STREET = 1,
    L_MAPPOS_MARKING_HOUSE = 2,
    L_MAPPOS_MARKING_FIELD = 3,
    L_MAPPOS_MARKING_VINEYARD = 4,
    L_MAPPOS_MARKING_AI_BORDER = 5,
    L_MAPPOS_MARKING_FIELD_LIKE = 6,
};

// Border kinds (low nibble of the border byte).
enum eL_MAPPOS_BORDER_TYPE : u8 {
    L_MAPPOS_BORDER_NONE = 0,
    L_MAPPOS_BORDER_FIELD = 1,
    L_MAPPOS_BORDER_VINEYARD = 2,
    L_MAPPOS_BORDER_CONSTRUCTION = 3,
};

// 0xF shifted left by 4 x player: the mask of each player's marking nibble.
extern const u32 L_MAPPOS_MARKING_MASKS[8];

QOR_STORED_BEGIN
struct L_MAPPOS {
    u8 Pattern;        // bits 0-5 terrain pattern 0..63, bits 6-7 pattern set 0..3: index 0..255
                       // into the terrain pattern table
    u8 Light;          // 16 on level ground, 0..32; 0 on the outer rows and columns
    u8 Height;         // 0..100
    u8 Texture;        // bits 0-1 texture direction, bits 2-3 map-element variant, bit 4 building
    u8 YCenter;        // centre height used to place sprites (20 on level ground), read signed
    u8 MapElement;     // index into the map-element definitions, 0xFF none
    u8 Flags;          // buildability flags (L_WHATTOBUILD_Update): bit 0 walkable, bit 1 flat
                       // enough for a house, bit 2 street allowed, bit 3 ground for fields and
                       // trees, bits 4-6 east, south-east, south neighbours free of blocking
                       // elements, bit 7 own element does not block building
    u16 Unit;          // unit-pool index of the unit standing here, 0xFFFF none
    u16 House;         // house-pool index of the house here, 0xFFFF none
    u16 TempCalc;      // search scratch word, 0 = not visited; written through L_MAP::SetTempCalc
    u8 Reconnaissance; // bit p: explored by player p
    u8 Changed;        // bit p: must be redrawn for player p; the world's map sets it through
                       // L_MAP::AddChanged
    u8 Owner;          // player whose building, street, field or border lies here, 0xFF none
    u8 HouseSiteType;  // house type of a house-site marking (local player)
    u32 Markings;      // player p's marking kind in bits 4p..4p+3
    u8 Border;         // bits 0-3 border kind, bits 4-7 open fence sides (N, E, S, W)
    u8 Street;         // bits 0-3 piece (bit 0 set = a street), bits 4-7 rotation 0..3

    static constexpr u8 TEXTURE_BUILDING = 0x10;

    u8 GetPatternSet() const { return Pattern >> 6; }
    void SetPatternSet(u8 set) { Pattern = static_cast<u8>((Pattern & 0x3F) | ((set & 3) << 6)); }
    // The set bits stay; a value above 63 also ORs its own bits 6-7 into them.
    void SetPattern(u8 pattern) { Pattern = static_cast<u8>((Pattern & 0xC0) | pattern); }
    u8 GetTextureDirection() const { return Texture & 3; }
    void SetTextureDirection(u8 dir) { Texture = static_cast<u8>((Texture & ~3) | (dir & 3)); }
    u8 GetMapElementRandom() const { return (Texture >> 2) & 3; }
    void SetMapElementRandom(u8 variant) {
        Texture = static_cast<u8>((Texture & ~0x0C) | ((variant & 3) << 2));
    }
    bool IsBuilding() const { return (Texture & TEXTURE_BUILDING) != 0; }
    void SetBuilding(u32 flag) {
        Texture = static_cast<u8>(flag ? (Texture | TEXTURE_BUILDING) : (Texture & ~TEXTURE_BUILDING));
    }
    void SetStreet(u8 low, u8 high) { Street = static_cast<u8>(high * 16 + low); }
    bool IsStreet() const { return (Street & 1) != 0; }
    u8 GetBorderType() const { return Border & 0x0F; }
    void SetBorderType(u8 kind) { Border = static_cast<u8>((Border & 0xF0) | (kind & 0x0F)); }
    u32 SetReconnaissance(u8 player) {
        Reconnaissance = static_cast<u8>(Reconnaissance | (1u << (player & 7)));
        return 1;
    }
    // On a tile of no map; a tile of the world's map is marked through L_MAP::AddChanged.
    void SetChanged(u8 player) { Changed = static_cast<u8>(Changed | (1u << (player & 7))); }
    u8 GetMarking(u8 player) const { return (Markings >> (4 * (player & 7))) & 0xF; }
    void SetMarking(u8 player, u8 kind) {
        Markings = (Markings & ~L_MAPPOS_MARKING_MASKS[player & 7]) | (u32(kind & 0xF) << (4 * (player & 7)));
    }
    void ClearMarking(u8 player) { Markings &= ~L_MAPPOS_MARKING_MASKS[player & 7]; }

    // The map-element definition's tree word, 0 without an element.
    u32 IsAnyTree() const;
    // The map-element definition's ready-to-fell word, 0 without an element.
    u32 IsValidTreeToLumber() const;
    // 1 when a tree may be planted: walkable, no element or one that counts as open
    // ground, and a terrain kind that takes trees.
    u32 CanPlantTree() const;

    // The initial tile of a fresh map (texture direction left to the caller).
    void Init(u8 startHeight);
};
QOR_STORED_END
QOR_STORED_SIZE(L_MAPPOS, 23);
QOR_STORED_OFFSET(L_MAPPOS, Unit, 7);
QOR_STORED_OFFSET(L_MAPPOS, House, 9);
QOR_STORED_OFFSET(L_MAPPOS, TempCalc, 11);
QOR_STORED_OFFSET(L_MAPPOS, Reconnaissance, 13);
QOR_STORED_OFFSET(L_MAPPOS, HouseSiteType, 16);
QOR_STORED_OFFSET(L_MAPPOS, Markings, 17);
QOR_STORED_OFFSET(L_MAPPOS, Border, 21);
QOR_STORED_OFFSET(L_MAPPOS, Street, 22);
