// The map's resource regions: a pool of rectangles where stone, coal, gold or iron lie in
// the ground. They come only from map files, are saved with the map, and shrink as the
// ground is used up. The computer player places its mines and quarries by them.
//
// Stored form (inside the map file, after the tiles): u16 recheck index, then the pool
// image with every record's rectangle little-endian.
#pragma once
#include "base/SYS_RECT.h"
#include "framework/QorTypes.h"
#include "world/C_REGION_STRUCT.h"
#include "world/L_POOL.h"

class L_MAP;

class C_REGION_POOL {
  public:
    static constexpr u16 NONE = 0xFFFF;

    L_POOL Pool;
    u16 RecheckIndex; // the region checked last
    L_MAP *Map;       // the map the regions lie on (not stored)

    C_REGION_POOL() : RecheckIndex(0), Map(nullptr) {}
    // Recheck index 0 and an empty pool of the capacity (map width + height).
    u32 Construct(u16 capacity, L_MAP *map);
    void Clear() { RecheckIndex = 0; }
    void Destruct();

    // The record, or null for an index outside the pool.
    C_REGION_STRUCT *GetPtr(u32 index) const;
    // A new region, its rectangle clipped to the map: its index, or 0xFFFF when the pool
    // is full or the kind is not one of the four.
    u16 AddRegion(const SYS_RECT &rect, u8 kind);
    void RemoveRegion(u32 index);

    // The kind whose pattern range holds the tile's pattern byte; 255 none.
    static u8 CheckForPositionType(const L_MAPPOS *tile);
    // 1 when a region of the kind contains (x, y).
    u32 CheckPoolForSameRegion(u8 x, u8 y, u8 kind) const;

    // One step of the round-robin recheck (every 100 logic ticks).
    void WorkOnRegionChecking();
    // Shrinks a region to the rows and columns that still hold resource tiles of its
    // kind: 1 keep, 0 nothing is left (the caller removes it). A free record gives 1.
    u32 RecheckRegion(u32 index);
    // The index of the n-th nearest region of the kind (n = 0 the nearest), 0xFFFF when
    // fewer than n + 1 exist. Ties keep pool order.
    u16 SearchNearestRegion(u8 x, u8 y, u8 kind, u32 n) const;
    // Marks the regions near a search area in the tiles' scratch words (their kind).
    void FillArea(const SYS_RECT &rect) const;

    // The stored form; 1, or 0 without a file or when a write fails.
    u32 Save(void *file);
    // Reads the stored form; the records must be regions (kind 0..3 or 255) and their
    // rectangles are clipped to the map. A refused section leaves the pool as it was and
    // returns 0.
    u32 Load(void *file);

    bool CheckIntegrity() const;

    // Clips a rectangle to the tiles a region may cover on the map: columns 0..width - 2,
    // rows 0..height - 2 (right and bottom exclusive); an empty result keeps left <= right.
    static void ClipToMap(SYS_RECT &rect, const L_MAP *map);
};
