#include "display/X_TEXPOLY.h"

#include <climits>

void TEXPOLY_DRAW(X_TEXPOLY_STATE &s) {
    const s64 rowLimit = s.height < X_TEXPOLY_STATE::EDGE_ROWS ? s.height : X_TEXPOLY_STATE::EDGE_ROWS;
    s32 top = INT_MAX, bottom = INT_MIN;

    // The edges into the table, each from its upper end P to its lower end C.
    for (u32 e = 0; e < 3; e++) {
        const u32 a = e, b = (e + 1) % 3;
        if (s.corner[a].y == s.corner[b].y)
            continue; // a horizontal edge adds no rows
        const bool down = s.corner[b].y > s.corner[a].y;
        const u32 p = down ? a : b, c = down ? b : a;
        const u32 side = down ? 0 : 1;
        const X_TEXPOLY_STATE::Corner &P = s.corner[p], &C = s.corner[c];
        const X_TEXPOLY_STATE::TexCoord &tP = s.texture[p], &tC = s.texture[c];
        const s64 height = static_cast<s64>(C.y) - P.y;
        const s64 rows = height >> 4;
        if (rows <= 0)
            continue;
        const s64 first = P.y >> 4;
        if (P.y < top)
            top = P.y;
        if (C.y > bottom)
            bottom = C.y;

        const s64 du = (static_cast<s64>(tC.u) - tP.u) * 65536 / rows;
        const s64 dv = (static_cast<s64>(tC.v) - tP.v) * 65536 / rows;
        const s64 dshade = (static_cast<s64>(C.shade) - P.shade) * 65536 / rows;
        const s64 dx = (static_cast<s64>(C.x) - P.x) * 65536 / height;
        s64 x = (static_cast<s64>(P.x) >> 4) * 65536;
        s64 u = static_cast<s64>(tP.u) * 65536, v = static_cast<s64>(tP.v) * 65536;
        s64 shade = static_cast<s64>(P.shade) * 65536;
        for (s64 i = 0; i < rows; i++) {
            const s64 row = first + i;
            if (row >= 0 && row < rowLimit) {
                X_TEXPOLY_STATE::Edge &entry = s.edge[row][side];
                entry.x = static_cast<u16>(x >> 16);
                entry.u = static_cast<s32>(u >> 8);
                entry.v = static_cast<s32>(v >> 8);
                entry.shade = static_cast<s32>(shade >> 8);
            }
            x += dx;
            u += du;
            v += dv;
            shade += dshade;
        }
    }
    if (top > bottom)
        return;

    // Each row from the right edge leftwards. The tables and the row's ends live in locals:
    // the pixel stores could otherwise alias them and force a reload per pixel.
    const u8 *page = s.page, *light = s.light;
    const s32 last = static_cast<s32>(s.pitch) - 1;
    s64 from = top >> 4, to = bottom >> 4;
    if (from < 0)
        from = 0;
    if (to > rowLimit)
        to = rowLimit;
    for (s64 row = from; row < to; row++) {
        const X_TEXPOLY_STATE::Edge right = s.edge[row][0], left = s.edge[row][1];
        if (left.x >= right.x)
            continue;
        const s32 width = right.x - left.x;
        const s32 du = (left.u - right.u) / width;
        const s32 dv = (left.v - right.v) / width;
        const s32 dshade = (left.shade - right.shade) / width;
        s32 u = right.u, v = right.v, shade = right.shade;
        s32 x = right.x - 1;
        // A row reaching past the buffer starts at its last pixel (the caller's corners
        // should never ask for it).
        if (x > last) {
            const s64 skip = x - last;
            u = static_cast<s32>(u + du * skip);
            v = static_cast<s32>(v + dv * skip);
            shade = static_cast<s32>(shade + dshade * skip);
            x = last;
        }
        u8 *out = s.destination + row * static_cast<s64>(s.pitch);
        // Unsigned steps: the same bits as the signed sums, without their overflow rules.
        u32 uu = static_cast<u32>(u), vv = static_cast<u32>(v), ss = static_cast<u32>(shade);
        const u32 su = static_cast<u32>(du), sv = static_cast<u32>(dv), ssh = static_cast<u32>(dshade);
        const s32 end = left.x;
        for (; x >= end; x--) {
            const u32 texel = page[((vv >> 8) & 0xFF00) | ((uu >> 16) & 0xFF)];
            out[x] = light[((ss >> 8) & 0xFF00) | texel];
            uu += su;
            vv += sv;
            ss += ssh;
        }
    }
}
