// A way list: the runs of directions from a unit's tile to its destination, found once by a
// breadth-first wave over the map and then walked one step at a time. Way list pool element
// (244 bytes), stored so in save games (byte order by EndianConvert_L_WAYLIST). Run count 0
// marks a free record.
//
// A way holds at most 120 runs of at most 255 steps; a way that needs more runs is refused
// like an unreachable target.
#pragma once
#include "framework/QorStored.h"

// Search modes: which tiles a way may enter (the target itself is never tested).
enum eL_WAYLIST_MODE : u8 {
    L_WAYLIST_MODE_STREET = 0,      // walkable and a street
    L_WAYLIST_MODE_WALKABLE = 1,    // walkable
    L_WAYLIST_MODE_STREET_FREE = 2, // walkable, a street, no unit on it
    L_WAYLIST_MODE_FREE = 3,        // walkable, no unit on it
};

QOR_STORED_BEGIN
struct L_WAYLIST {
    static constexpr u32 MAX_RUNS = 120;
    static constexpr u8 MAX_RUN_LENGTH = 255;
    static constexpr u8 NO_DIRECTION = 255;
    // The limit that every search but a soldier group's in battle passes: the ring numbers
    // must stay below the start mark.
    static constexpr u32 DEFAULT_LIMIT = 65533;
    // Tiles one ring of the wave may hold; a wider ring refuses the search.
    static constexpr u32 FRONTIER_SIZE = 2000;
    // Scratch words of the map's tiles during a search.
    static constexpr u16 SCRATCH_START = 0xFFFE;
    static constexpr u16 SCRATCH_BLOCKED = 0xFFFF;

    u8 Direction[120]; // direction of run i (0..7), 255 after the last run
    u8 Count[120];     // steps left in run i
    u16 RunCount;      // number of runs; 0 marks the record free
    u16 Cursor;        // index of the run being walked

    // Fills the list with a way over the world's map (lpMAP) from the start to the target:
    // 1 found, 0 none (the list then as it was). Start equal to target gives 1 at once with
    // the list untouched. With a target check the target must be walkable (in mode 0 also a
    // street). The wave covers at most limit rings (at most DEFAULT_LIMIT). Positions off
    // the map give 0. Clears every scratch word of the map.
    u32 SearchWay(u8 fromX, u8 fromY, u8 toX, u8 toY, u8 mode, u32 targetCheck, u32 limit);
    // The trace-back on its own: from (x, y) back to the start over the scratch words as the
    // last search left them (it uses them up); 1 with the list filled, or 0.
    u32 Generate(u8 x, u8 y);
    // Consumes one step and returns its direction; 255 when the list has none left.
    u8 GetNextDirection();
    // The direction of the step n steps ahead (1 = the next step), consuming nothing; 255
    // past the end of the list.
    u8 GetPreviewDirection(u32 n) const;
};
QOR_STORED_END
QOR_STORED_SIZE(L_WAYLIST, 244);
QOR_STORED_OFFSET(L_WAYLIST, Count, 120);
QOR_STORED_OFFSET(L_WAYLIST, RunCount, 240);
QOR_STORED_OFFSET(L_WAYLIST, Cursor, 242);
