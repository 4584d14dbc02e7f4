// The missile pool (global lpMISSILEPOOL): arrows, bolts and tower shots in flight. A
// missile flies a straight line with a lift from a fixed arc table and strikes its target
// tile on the tick after it arrives.
//
// Saved as the pool image (records little-endian); the arc table is rebuilt on loading.
#pragma once
#include <string>

#include "world/L_MISSILE.h"
#include "world/L_POOL.h"

// The arc table: entry i = trunc(sqrt(i + 1) * 102.4) for i < 256, mirrored above.
extern s32 L_MISSILE_SQUAREROOTS[512];

class L_MISSILE_POOL {
  public:
    static constexpr u32 CAPACITY = 200;
    static constexpr u16 NONE = 0xFFFF;

    L_POOL Pool;

    L_MISSILE_POOL() {}
    ~L_MISSILE_POOL() { Destruct(); }
    L_MISSILE_POOL(const L_MISSILE_POOL &) = delete;
    L_MISSILE_POOL &operator=(const L_MISSILE_POOL &) = delete;

    // The pool and the arc table.
    u32 Construct(u32 capacity = CAPACITY);
    void Destruct() { Pool.Destruct(); }
    void Clear() { Pool.Clear(); }
    // No check: the caller passes an index of the pool.
    L_MISSILE *GetPtr(u32 index) const { return reinterpret_cast<L_MISSILE *>(Pool.GetElementPtr(index)); }

    // A new missile from tile to tile: index, or 0xFFFF (pool full, invalid tile, no step).
    u16 AddMissile(u8 fromX, u8 fromY, u8 toX, u8 toY, u8 kind, u8 player);
    // Frees the record (an index that is no missile is ignored); index := 0xFFFF.
    void RemoveMissile(u16 &index);
    // The per-tick work (before the units): missiles that arrived on the last tick strike
    // their target tile and go, the others fly one step.
    void WorkOnAllMissiles();
    // The pool image; 1, or 0 without a file or when a write fails.
    u32 Save(void *file);
    // Replaces the pool by the image in the file and rebuilds the arc table. An image that is
    // cut short or inconsistent, or holds a missile that could not fly (no steps, a step past
    // its flight, a kind no unit type has, a direction, phase or player out of range) is
    // refused: 0 and the pool unchanged.
    u32 Load(void *file);
    // The pool's bookkeeping, and every missile in flight within its ranges.
    bool CheckIntegrity(std::string *why) const;
    // Builds L_MISSILE_SQUAREROOTS.
    static void BuildArcTable();

  private:
    // The strike of a missile on its target tile.
    void Impact(const L_MISSILE &missile);
};

extern L_MISSILE_POOL *lpMISSILEPOOL;
