// The unit pool (global lpUNITPOOL): every person and animal of the world, one L_UNIT
// record each, addressed by a u16 index (0xFFFF none); a tile's unit word holds the index of
// the unit standing on it.
// TODO(later): the tick dispatcher, walking and the operations on the pool come with the
// units work; until then the pool only holds the records, so that the house queries can
// look at the unit standing on a tile.
#pragma once
#include "world/L_POOL.h"
#include "world/L_UNIT.h"

class L_UNIT_POOL {
  public:
    L_POOL Pool;

    // No check: the caller passes an index of the pool.
    L_UNIT *GetPtr(u32 index) const { return reinterpret_cast<L_UNIT *>(Pool.GetElementPtr(index)); }
};

extern L_UNIT_POOL *lpUNITPOOL;
