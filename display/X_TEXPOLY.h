// The span filler of the terrain: one textured, gouraud-shaded triangle into an 8-bit
// buffer (TEXPOLY_DRAW).
//
// Corners are in 1/16 pixel (x, y), their shade is a light-table row with 8 fractional
// bits (row x 256); texture coordinates are texels with 8 fractional bits in a 256 x 256
// page. The filler walks the three edges into an edge table (right edges: those running
// down the screen from corner to corner; left edges: those running up), then fills each
// row from its right edge leftwards to its left edge, interpolating u, v and shade
// linearly. A pixel is light[shade row x 256 + page[v x 256 + u]].
//
// There is no clipping: every corner must lie inside the destination, and the
// destination may be at most EDGE_ROWS rows high. The walk is done in 64-bit integers so
// that no coordinate a page or a buffer can hold overflows.
#pragma once
#include "framework/QorTypes.h"

struct X_TEXPOLY_STATE {
    static constexpr u32 EDGE_ROWS = 1600;

    struct Corner {
        s32 x, y;  // 1/16 pixel
        s32 shade; // light row x 256
    };
    struct TexCoord {
        s32 u, v; // texel x 256
    };
    // One edge-table entry: the pixel column and u, v, shade with 16 fractional bits.
    struct Edge {
        u16 x;
        s32 u, v, shade;
    };

    u8 *destination; // the buffer's first byte
    u32 pitch;       // bytes per buffer row
    u32 height;      // buffer rows, at most EDGE_ROWS
    u32 firstRow;    // the buffer row that holds row 0 of the triangle's coordinates (below
                     // height); rows past the buffer's last go on at its first, so that a
                     // buffer scrolled by whole rows needs no copy
    Corner corner[3];
    TexCoord texture[3];
    u32 cornerCount;         // 3
    const u8 *page;          // texel (u, v) at page[v x 256 + u]
    const u8 *light;         // shade row r of colour c at light[r x 256 + c]
    Edge edge[EDGE_ROWS][2]; // [row][0] right edge, [row][1] left edge
};

void TEXPOLY_DRAW(X_TEXPOLY_STATE &state);
