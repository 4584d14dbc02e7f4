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
    u8 *destination; // the buffer's first byte
    u32 pitch;       // bytes per buffer row
    u32 height;      // buffer rows, at most EDGE_ROWS
    u32 firstRow;    // the buffer row that holds row 0 of the triangle's coordinates (below
                     // height); rows past the buffer's last go on at its first, so that a
                     // buffer scrolled by whole rows needs no copy
    Corner corner[3];
    TexCoord texture[3];
    u32 cornerCount; // 3
    const u8 *page;  // texel (u, v) at page[v x 256 + u]
    const u8 *light; // shade row r of colour c at light[r x 256 + c]

    // The edge table, side 0 the right edges, side 1 the left ones: per row the pixel column
    // (0..65535) and u, v, shade with 16 fractional bits. One array per value, so that eight
    // rows load as one vector; the rows past the last leave room for a whole vector.
    static constexpr u32 EDGE_PAD = 8;
    alignas(32) u32 edgeX[2][EDGE_ROWS + EDGE_PAD];
    alignas(32) s32 edgeU[2][EDGE_ROWS + EDGE_PAD];
    alignas(32) s32 edgeV[2][EDGE_ROWS + EDGE_PAD];
    alignas(32) s32 edgeShade[2][EDGE_ROWS + EDGE_PAD];
};

void TEXPOLY_DRAW(X_TEXPOLY_STATE &state);

// TEXPOLY_DRAW(first), then TEXPOLY_DRAW(second): the same pixels, in fewer rounds where the
// two meet along a shared edge, as a tile's two triangles do. Each triangle keeps its own
// edge table.
void TEXPOLY_DRAW_PAIR(X_TEXPOLY_STATE &first, X_TEXPOLY_STATE &second);

// The filler has a second path for processors with 256-bit integer vectors (the same pixels,
// fewer instructions), taken when the processor has them. Tests turn it off to hold the
// portable path to the same pixels; turning it on where the processor lacks it does nothing.
bool TEXPOLY_HasWideFill();
void TEXPOLY_UseWideFill(bool on);
bool TEXPOLY_UsesWideFill();

// A span's step per pixel as the wide path computes it, by a reciprocal: difference / width
// truncated towards zero, for width >= 1.
s32 TEXPOLY_SpanStep(s32 difference, s32 width);
