// Map-element definitions: the trees, stones, crops and other objects that stand on a
// tile (the tile's map-element byte indexes X_MAPELEMENTS; 0xFF means none). The table is
// read once from "data/defines/mapelem.dat" when a game is built: 254 records of 99
// bytes back to back, little-endian (byte order by EndianConvert_X_MAPELEMENT_STRUCT).
//
// Element e grows into element e + 1; an element whose next element has 0xFFFF as its
// first frame is the last stage of its growth.
#pragma once
#include "framework/QorStored.h"
#include "world/X_ANIMATION.h"

QOR_STORED_BEGIN
struct X_MAPELEMENT_STRUCT {
    X_ANIMATION Animation;
    u32 ReadyToFell;    // non-zero: a tree that a woodcutter may cut
    u32 BlocksBuilding; // 0 lets houses be built on and beside the tile
    u32 BlocksWalking;  // 0 keeps the tile walkable
    u32 Surfaced;       // drawing flag of the sprite display (drawn flat on the ground)
    u32 Grows;          // turns into the next element number over time
    u32 IsTree;
    u8 AfterFelling; // element a felled tree leaves on its tile, 255 none
    u32 OpenGround;  // counts as empty ground for planting, crops and house sites
};
QOR_STORED_END
QOR_STORED_SIZE(X_MAPELEMENT_STRUCT, 99);
QOR_STORED_OFFSET(X_MAPELEMENT_STRUCT, ReadyToFell, 70);
QOR_STORED_OFFSET(X_MAPELEMENT_STRUCT, BlocksBuilding, 74);
QOR_STORED_OFFSET(X_MAPELEMENT_STRUCT, BlocksWalking, 78);
QOR_STORED_OFFSET(X_MAPELEMENT_STRUCT, Surfaced, 82);
QOR_STORED_OFFSET(X_MAPELEMENT_STRUCT, Grows, 86);
QOR_STORED_OFFSET(X_MAPELEMENT_STRUCT, IsTree, 90);
QOR_STORED_OFFSET(X_MAPELEMENT_STRUCT, AfterFelling, 94);
QOR_STORED_OFFSET(X_MAPELEMENT_STRUCT, OpenGround, 95);

const u32 X_MAPELEMENT_COUNT = 254;
const u32 X_MAPELEMENT_FILE_SIZE = X_MAPELEMENT_COUNT * sizeof(X_MAPELEMENT_STRUCT); // 25146
const u8 X_MAPELEMENT_NONE = 0xFF;

extern X_MAPELEMENT_STRUCT X_MAPELEMENTS[X_MAPELEMENT_COUNT];

// Reads the 254 records from an open file into X_MAPELEMENTS, converting each to host
// order. The file must hold all of them, every animation at most 30 frames, every
// element-after-felling a valid element or 255, and the last element must not grow (it
// has no next element); otherwise the table stays as it was and 0 is returned. 1 on
// success.
u32 X_MAPELEMENT_LOAD(void *file);
// Writes the table, little-endian; 1, or 0 without a file or when a write fails.
u32 X_MAPELEMENT_SAVE(void *file);
// Every record back to a fresh animation and zero flags (what a missing file leaves).
void X_MAPELEMENT_RESET();
