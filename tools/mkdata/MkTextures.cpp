#include "tools/mkdata/MkTextures.h"

#include <string>

#include "tools/mkdata/MkCanvas.h"
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkDefines.h"
#include "tools/mkdata/MkIff.h"
#include "tools/mkdata/MkPaletteIndex.h"
#include "tools/mkdata/MkPalettes.h"

namespace {
const u32 TILE = 32;

// How one terrain is painted: a stretch [low, high] of a ramp, and flecks of another colour
// scattered over it (per mille of the texels).
struct Look {
    u8 ramp; // first index of the ramp
    u8 low;  // steps into the ramp
    u8 high;
    u8 fleck; // colour of the flecks, 0 none
    u16 perMille;
    bool furrows; // darker rows every four texels (fields)
};

Look LookOf(u8 pattern) {
    using namespace MkPal;
    switch (MkDefines_PatternTerrain(pattern)) {
    case MK_TERRAIN_MEADOW:
        return {Grass(0), 5, 10, Grass(12), 40, false};
    case MK_TERRAIN_FOREST:
        return {Forest(0), 1, 6, Earth(4), 60, false};
    case MK_TERRAIN_HEATH:
        return {Earth(0), 5, 9, Violet(3), 60, false};
    case MK_TERRAIN_STEPPE:
        return {Gold(0), 2, 5, Grass(8), 50, false};
    case MK_TERRAIN_SAND:
        return {Sand(0), 2, 6, 0, 0, false};
    case MK_TERRAIN_WORN:
        return {Earth(0), 4, 9, 0, 0, false};
    case MK_TERRAIN_SHORE:
        return {Sand(0), 1, 5, Water(6), 50, false};
    case MK_TERRAIN_WATER:
        return {Waves(0), 0, 7, 0, 0, false};
    case MK_TERRAIN_DEEP_WATER:
        return {Water(0), 1, 4, Waves(2), 200, false};
    case MK_TERRAIN_VINEYARD:
        return {Earth(0), 6, 9, 0, 0, true};
    case MK_TERRAIN_FIELD:
        return {Earth(0), 5, 9, Grass(10), (u16)(80 * ((pattern - 59) % 5)), true};
    case MK_TERRAIN_MOUNTAIN_MEADOW:
        return {Grass(0), 8, 13, Rock(9), 60, false};
    case MK_TERRAIN_ROCK:
        return {Rock(0), 5, 10, 0, 0, false};
    case MK_TERRAIN_SNOW:
        return {Snow(0), 3, 7, 0, 0, false};
    case MK_TERRAIN_CLIFF:
        return {Rock(0), 1, 6, Rock(0), 80, false};
    case MK_TERRAIN_STONE:
        return {Rock(0), 9, 14, Grey(13), 60, false};
    case MK_TERRAIN_STONE_EDGE:
        return {Grass(0), 6, 10, Rock(10), 250, false};
    case MK_TERRAIN_GOLD:
        return {Rock(0), 4, 9, Gold(6), 120, false};
    case MK_TERRAIN_IRON:
        return {Rock(0), 4, 9, Red(2), 120, false};
    case MK_TERRAIN_COAL:
        return {Rock(0), 2, 6, Grey(1), 150, false};
    case MK_TERRAIN_SPENT_ORE:
        return {Rock(0), 3, 7, 0, 0, false};
    case MK_TERRAIN_MINE_GROUND:
        return {Earth(0), 3, 7, Rock(6), 100, false};
    case MK_TERRAIN_SWAMP:
        return {Forest(0), 2, 6, Water(3), 180, false};
    default:
        return {Earth(0), 4, 8, 0, 0, false};
    }
}

// Value noise that wraps at the tile's edges: a 4 x 4 lattice of random values, blended
// linearly between lattice points (8 texels apart); 0..255.
struct TileNoise {
    u8 lattice[4][4];
    explicit TileNoise(u32 &state) {
        for (auto &row : lattice)
            for (u8 &v : row)
                v = (u8)(MkCanvas::NextRandom(state) >> 16); // the generator gives 24 bits
    }
    u32 At(u32 x, u32 y) const {
        const u32 cx = x / 8, cy = y / 8, fx = x % 8, fy = y % 8;
        const u32 a = lattice[cy][cx], b = lattice[cy][(cx + 1) % 4];
        const u32 c = lattice[(cy + 1) % 4][cx], d = lattice[(cy + 1) % 4][(cx + 1) % 4];
        const u32 top = a * (8 - fx) + b * fx, bottom = c * (8 - fx) + d * fx;
        return (top * (8 - fy) + bottom * fy) / 64;
    }
};

void PaintPattern(MkCanvas &c, u32 left, u32 top, u8 pattern) {
    const Look look = LookOf(pattern);
    u32 state = 0x7E47u + pattern * 7919u;
    const TileNoise noise(state);
    const u32 span = (u32)(look.high - look.low) + 1;
    for (u32 y = 0; y < TILE; y++)
        for (u32 x = 0; x < TILE; x++) {
            s32 step = (s32)(look.low + noise.At(x, y) * span / 256);
            const u32 r = MkCanvas::NextRandom(state);
            // Grain: one step up or down now and then.
            const u32 grain = (r >> 4) % 8;
            if (grain == 0 && step < look.high)
                step++;
            else if (grain == 1 && step > look.low)
                step--;
            if (look.furrows && y % 4 == 3 && step > 1)
                step -= 2;
            u8 colour = (u8)(look.ramp + step);
            if (look.fleck && (r >> 8) % 1000 < look.perMille)
                colour = look.fleck;
            c.Put((s32)(left + x), (s32)(top + y), colour);
        }
}

// The street piece k at (left, top): a band of packed earth with a darker rim, 0 elsewhere.
// The band runs out open at the tile's edge, where the next tile's street joins it.
void PaintStreet(MkCanvas &c, u32 left, u32 top, u32 k) {
    using namespace MkPal;
    u32 state = 0x5A17u + k * 131u;
    const s32 l = (s32)left, t = (s32)top;
    if (k == 4 || k == 6) { // rubble of a house that is gone
        for (u32 i = 0; i < (k == 4 ? 14u : 22u); i++) {
            const u32 r = MkCanvas::NextRandom(state);
            const s32 x = 3 + (s32)(r % 26), y = 3 + (s32)((r >> 8) % 26), size = 1 + (s32)((r >> 16) % 3);
            c.Disk(l + x, t + y, size, size, (u8)(Rock(6) + (r >> 12) % 6));
        }
        return;
    }
    const s32 n = (s32)TILE, lo = n / 2 - 6, hi = n / 2 + 6; // the band: [lo, hi)
    const bool south = k == 1 || k == 5 || k == 7, east = k == 3 || k == 5 || k == 7, west = k == 7;
    auto street = [&](s32 x, s32 y) {
        if (x < 0 || y < 0 || x >= n || y >= n)
            return true; // open towards the neighbour
        const bool across = y >= lo && y < hi, along = x >= lo && x < hi;
        return (along && (y < hi || south)) || (across && ((x >= lo && east) || (x < hi && west)));
    };
    for (s32 y = 0; y < n; y++)
        for (s32 x = 0; x < n; x++) {
            if (!street(x, y))
                continue;
            const bool rim = !street(x - 1, y) || !street(x + 1, y) || !street(x, y - 1) || !street(x, y + 1);
            const u32 r = MkCanvas::NextRandom(state) >> 12;
            c.Put(l + x, t + y, rim ? Earth(7) : (u8)(Earth(10) + r % 4));
        }
}
} // namespace

void MkTextures_Page(GFX_BOB &page, u32 number) {
    MkCanvas c(256, 256);
    for (u32 tile = 0; tile < 64; tile++) {
        const u32 left = (tile % 8) * TILE, top = (tile / 8) * TILE;
        if (number == 3 && tile >= 56 && tile <= 62) {
            PaintStreet(c, left, top, tile - 56 + 1);
            continue;
        }
        if (number == 3 && tile == 54)
            continue; // the renderer's scratch tile
        PaintPattern(c, left, top, (u8)(number * 64 + tile));
    }
    c.ToBob(page, 0, 0);
}

bool MkTextures_Write(const char *dataFolder) {
    GFX_PALETTE palette;
    MkPalettes_Base(palette);
    for (u32 n = 0; n < MkTextures_PageCount; n++) {
        GFX_BOB page;
        MkTextures_Page(page, n);
        const std::string name = "data/gfx/text" + std::to_string(n) + ".dat";
        if (!MkIff_Write(dataFolder, name.c_str(), page, palette, false, true))
            return false;
    }
    return true;
}

MKDATA_WRITER(textures, 60, MkTextures_Write);
