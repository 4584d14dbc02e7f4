// The terrain pattern tables: the pattern descriptions read from pattern.dat and the
// texture coordinates of the 64 terrain tiles of a 256 x 256 texture page. An object
// without state of its own (global lpPATTERN) fills them.
#pragma once
#include "framework/QorTypes.h"
#include "world/X_PATTERN_DESCRIPTION_STRUCT.h"

// Per texture tile, 4 corner orders x 4 corners x (u, v), each coordinate u32 in 8.8
// fixed point. The corners of an order belong to the top-left, bottom-right, bottom-left
// and top-right corner of the drawn tile; the tile's texture direction picks the order.
extern u32 X_PATTERN_STATIC_LIST[64][4][4][2];

class X_PATTERN {
  public:
    void Construct() { CalculateTextureCoordinates(); }
    void Destruct() {}
    // Fills X_PATTERN_STATIC_LIST, tile by tile in row order.
    void CalculateTextureCoordinates();
    // Reads the 1536 bytes of pattern.dat into X_PATTERN_DESCRIPTION and returns the bytes
    // read. A file that does not hold them all is refused: the table stays as it was and 0
    // is returned.
    u32 Load(void *file);
    // Writes the 1536 bytes; 1, or 0 without a file or when the write fails. (The game
    // itself never writes pattern.dat; the data kit does.)
    u32 Save(void *file);
};

extern X_PATTERN *lpPATTERN;
