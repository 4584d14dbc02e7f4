/*
 * Builds the kit's map files from a design. A seeded xorshift generator drives value noise for the
 * base heights, to which mountain cones, flattened town ground and lake basins are added; each
 * tile then gets its pattern and element by water, shore, height, slope and noise, and resource
 * tiles with their regions are laid over that. Generator holds the design, the target map and
 * working grids for heights, water and fixed resource tiles, and its steps must run Heights,
 * Terrain, Resources, ClearTownGround in that order, as MkMaps_Build calls them. Every random
 * choice comes from one stream in a fixed order, so adding or moving a single draw changes every
 * tile after it. Five designs are built once and looked up by id, and a map is turned into file
 * bytes through a scratch file.
 */
#include "tools/mkdata/MkMaps.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/QorvanMemory.h"
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkDefines.h"
#include "tools/mkdata/MkOutput.h"
#include "tools/mkdata/MkSaveCall.h"
#include "world/C_REGION_POOL.h"
#include "world/L_MAP.h"
#include "world/X_MAPELEMENT_STRUCT.h"

const char *const MK_MAP_FIRST_MISSION = "data/mission/mission1.map";

namespace {

// The kit's own generator (xorshift32): the same bytes on every run and every machine.
struct MkRandom {
    u32 state;
    // A zero state would stay zero forever under xorshift, so a zero seed is replaced by 1.
    explicit MkRandom(u32 seed) : state(seed ? seed : 1) {}
    u32 Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Modulo reduction to 0..n-1; n == 0 gives 0 without advancing the state.
    u32 Below(u32 n) { return n ? Next() % n : 0; }
};

// The largest r with r * r <= v, found by counting up from 0; a negative v gives 0.
s32 ISqrt(s32 v) {
    s32 r = 0;
    while ((r + 1) * (r + 1) <= v)
        r++;
    return r;
}

// Euclidean distance rounded down: (3, 4) from the origin gives ISqrt(25) = 5. The circle tests
// below compare it with < r, so a radius r covers distances 0..r-1.
s32 Dist(s32 x, s32 y, s32 cx, s32 cy) { return ISqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)); }

// Value noise 0..255: random lattice values every `cell` tiles, blended bilinearly in
// integers.
struct MkNoise {
    s32 cell, cols;
    std::vector<u8> lattice;
    // Two extra lattice columns and rows let At read gx + 1 and gy + 1 at the last tile: for w =
    // 128 and cell 32, cols = 6, and x = 127 gives gx = 3, reading columns 3 and 4. Each lattice
    // value takes one draw.
    MkNoise(MkRandom &rnd, s32 c, s32 w, s32 h) : cell(c), cols(w / c + 2) {
        lattice.resize(cols * (h / c + 2));
        for (u8 &v : lattice)
            v = static_cast<u8>(rnd.Below(256));
    }
    // The weights (cell - fx, fx) and (cell - fy, fy) sum to cell * cell, so the result stays in
    // 0..255. Example: cell 8, a = c = 0, b = d = 255, fx = 4 gives top = bottom = 1020, and (1020
    // * 8) / 64 = 127.
    s32 At(s32 x, s32 y) const {
        s32 gx = x / cell, gy = y / cell, fx = x % cell, fy = y % cell;
        s32 a = lattice[gy * cols + gx], b = lattice[gy * cols + gx + 1];
        s32 c = lattice[(gy + 1) * cols + gx], d = lattice[(gy + 1) * cols + gx + 1];
        s32 top = a * (cell - fx) + b * fx, bottom = c * (cell - fx) + d * fx;
        return (top * (cell - fy) + bottom * fy) / (cell * cell);
    }
};

// Ground height of every lake surface; the banks start 2 above it.
const s32 WATER_HEIGHT = 6;

// Build state of one map. rnd is shared by every step, so the order of the steps fixes the
// sequence of draws.
struct Generator {
    const MkMapDesign &design;
    L_MAP &map;
    const s32 W, H;
    MkRandom rnd;
    // Working heights, unclamped until the end of Heights; Terrain copies them into the tiles.
    std::vector<s32> h;
    std::vector<u8> water;     // 1 water, 2 deep water
    // Set by Resource and on mine ground, so that StoneEdges and ClearTownGround pass over those
    // tiles.
    std::vector<u8> fixedTile; // resources and mine ground

    Generator(const MkMapDesign &s, L_MAP &m)
        : design(s), map(m), W(s.width), H(s.height), rnd(s.seed), h(W * H), water(W * H), fixedTile(W * H) {}
    s32 &Hgt(s32 x, s32 y) { return h[y * W + x]; }
    L_MAPPOS *T(s32 x, s32 y) { return map.GetMapPos(x, y); }
    bool Inside(s32 x, s32 y) const { return x >= 0 && y >= 0 && x < W && y < H; }

    void Heights() {
        MkNoise n32(rnd, 32, W, H), n16(rnd, 16, W, H), n8(rnd, 8, W, H);
        for (s32 y = 0; y < H; y++)
            for (s32 x = 0; x < W; x++) {
                // Base height is 14, plus up to 10 from coarse noise and up to 5 from middle
                // noise, so 14..29.
                s32 v = 14 + n32.At(x, y) * 10 / 255 + n16.At(x, y) * 5 / 255;
                // Each mountain adds a cone that falls linearly to 0 at its radius, scaled by (300
                // + fine noise) / 400, that is 0.75 to about 1.39. Example: peak 78, radius 30, d
                // = 15, noise 100 gives 78 * 15 / 30 = 39, then 39 * 400 / 400 = 39.
                for (const MkMapMountain &m : design.mountains) {
                    s32 d = Dist(x, y, m.x, m.y);
                    if (d < m.radius)
                        v += (m.peak * (m.radius - d) / m.radius) * (300 + n8.At(x, y)) / 400;
                }
                Hgt(x, y) = v;
            }
        // Flat town ground around the start positions.
        const s32 flat = design.townRadius;
        // Starts apply in list order, so where two town areas overlap the later start wins. Inside
        // townRadius a tile keeps only 1/8 of its difference from the start height. In the
        // six-tile ring the blend moves from 6/7 start height at d = flat to 6/7 own height at d =
        // flat + 5.
        for (const MkMapStart &s : design.starts)
            for (s32 y = 0; y < H; y++)
                for (s32 x = 0; x < W; x++) {
                    s32 d = Dist(x, y, s.x, s.y);
                    if (d < flat)
                        Hgt(x, y) = s.height + (Hgt(x, y) - s.height) / 8;
                    else if (d < flat + 6)
                        Hgt(x, y) = (Hgt(x, y) * (d - flat + 1) + s.height * (flat + 6 - d)) / 7;
                }
        // Lakes: a flat water surface, banks rising from it.
        for (const MkMapCircle &l : design.lakes)
            for (s32 y = 0; y < H; y++)
                for (s32 x = 0; x < W; x++) {
                    s32 d = Dist(x, y, l.x, l.y);
                    // Lakes run after the towns, so a lake overrides town ground. A lake of r <= 5
                    // has no deep water.
                    if (d < l.r) {
                        Hgt(x, y) = WATER_HEIGHT;
                        water[y * W + x] = d < l.r - 5 ? 2 : 1;
                    } else if (d < l.r + 6) {
                        // The bank limit rises by 2 per tile, from 8 at d = r to 18 at d = r + 5.
                        // Higher ground is pulled halfway down to it; lower ground stays as it is.
                        s32 bank = WATER_HEIGHT + 2 + (d - l.r) * 2;
                        if (Hgt(x, y) > bank)
                            Hgt(x, y) = (Hgt(x, y) + bank) / 2;
                    }
                }
        // Clamped to 0..100 so the heights fit the tiles' u8 Height.
        for (s32 &v : h)
            v = v < 0 ? 0 : (v > 100 ? 100 : v);
    }

    // The largest height step to the east, south and south-east neighbours that lie on the map;
    // the tile itself contributes 0.
    u8 Slope(s32 x, s32 y) {
        s32 m = 0;
        for (s32 dy = 0; dy <= 1; dy++)
            for (s32 dx = 0; dx <= 1; dx++)
                if (Inside(x + dx, y + dy))
                    m = std::max(m, std::abs(Hgt(x, y) - Hgt(x + dx, y + dy)));
        return static_cast<u8>(m);
    }

    bool NearStart(s32 x, s32 y, s32 r) {
        for (const MkMapStart &s : design.starts)
            if (Dist(x, y, s.x, s.y) < r)
                return true;
        return false;
    }

    bool InGrove(s32 x, s32 y) {
        for (const MkMapCircle &g : design.groves)
            if (Dist(x, y, g.x, g.y) < g.r)
                return true;
        return false;
    }

    // Adds a draw below count to first: Pick(12, 8) gives 12..19.
    u8 Pick(u8 first, u8 count) { return static_cast<u8>(first + rnd.Below(count)); }

    // Also draws the element's random variant, 0..3.
    void Plant(s32 x, s32 y, u8 element) {
        L_MAPPOS *t = T(x, y);
        t->MapElement = element;
        t->SetMapElementRandom(static_cast<u8>(rnd.Below(4)));
    }

    // Forest pattern is 12..19. With treeChance percent the tile gets a mature tree: species 8..12
    // at height 30 or more, 0..6 below. Otherwise there is a 1 in 6 chance of element 80..87.
    void Forest(s32 x, s32 y, s32 hv, u32 treeChance) {
        T(x, y)->Pattern = Pick(12, 8);
        if (rnd.Below(100) < treeChance) {
            u8 species = hv >= 30 ? static_cast<u8>(8 + rnd.Below(5)) : static_cast<u8>(rnd.Below(7));
            Plant(x, y, MkDefines_MatureTree(species));
        } else if (rnd.Below(6) == 0) {
            Plant(x, y, Pick(80, 8));
        }
    }

    // The checks run in order of precedence: water, shore, steep rock, the height bands, groves,
    // then noise-chosen forest, steppe, heath and meadow. Town ground (townRadius + 2) is kept out
    // of groves, forest and heath and gets no element in the meadow branch, but it still passes
    // through the height bands.
    void Terrain() {
        MkNoise forest(rnd, 16, W, H), forestFine(rnd, 8, W, H), heath(rnd, 32, W, H), deco(rnd, 8, W, H);
        for (s32 y = 0; y < H; y++)
            for (s32 x = 0; x < W; x++) {
                L_MAPPOS *t = T(x, y);
                t->Height = static_cast<u8>(Hgt(x, y));
                t->SetTextureDirection(static_cast<u8>(rnd.Below(4)));
                u8 w = water[y * W + x];
                // Water tiles stop here. Deep water takes 48..51 and shallow water 44..47, with no
                // element.
                if (w) {
                    t->Pattern = w == 2 ? Pick(48, 4) : Pick(44, 4);
                    continue;
                }
                // Water among any of the eight neighbours makes a shore, which takes precedence
                // over every height band.
                bool shore = false;
                for (s32 dy = -1; dy <= 1; dy++)
                    for (s32 dx = -1; dx <= 1; dx++)
                        if (Inside(x + dx, y + dy) && water[(y + dy) * W + x + dx])
                            shore = true;
                s32 hv = Hgt(x, y);
                u8 slope = Slope(x, y);
                bool town = NearStart(x, y, design.townRadius + 2);
                if (shore) {
                    t->Pattern = Pick(38, 6);
                } else if (hv >= 40 && slope >= 25) {
                    t->Pattern = Pick(112, 16);
                } else if (hv >= 82) {
                    t->Pattern = Pick(96, 16);
                } else if (hv >= 60) {
                    t->Pattern = Pick(80, 16);
                    if (rnd.Below(14) == 0)
                        Plant(x, y, Pick(20, 10));
                } else if (hv >= 44) {
                    t->Pattern = Pick(64, 16);
                    if (rnd.Below(5) == 0)
                        Plant(x, y, MkDefines_MatureTree(static_cast<u8>(8 + rnd.Below(5))));
                    else if (rnd.Below(16) == 0)
                        Plant(x, y, Pick(10, 10));
                } else if (!town && InGrove(x, y)) {
                    Forest(x, y, hv, 75);
                } else {
                    s32 f = forest.At(x, y) + forestFine.At(x, y) / 3;
                    // Steppe covers a wedge in the south-east: x beyond W - 48, and y below an
                    // edge that rises one tile for every three east. On 128 x 128, y must exceed
                    // 104 at x = 81 and 89 at x = 127.
                    bool steppe = design.steppe && x > W - 48 && y > H - 24 - (x - (W - 48)) / 3 && !town;
                    if (f > 200 && !town) {
                        Forest(x, y, hv, 62);
                    } else if (steppe) {
                        t->Pattern = Pick(26, 6);
                        if (rnd.Below(18) == 0)
                            Plant(x, y, MkDefines_MatureTree(7));
                    } else if (heath.At(x, y) > 185 && !town) {
                        t->Pattern = Pick(20, 6);
                        if (rnd.Below(12) == 0)
                            Plant(x, y, Pick(5, 5));
                        else if (rnd.Below(20) == 0)
                            Plant(x, y, MkDefines_MatureTree(static_cast<u8>(rnd.Below(7))));
                    } else {
                        // Two in three meadow tiles take 0..11; the rest split evenly between
                        // 52..54 and 56..58.
                        t->Pattern = rnd.Below(3) ? Pick(0, 12) : (rnd.Below(2) ? Pick(52, 3) : Pick(56, 3));
                        // Town tiles skip the Below(100) draw, which shifts every later random
                        // choice.
                        if (town)
                            continue;
                        // One draw decides. r 0..3 gives a tree where the deco noise is above 110.
                        // Otherwise r 0..6 gives element 0..4 and r = 7 gives element 5..9. That
                        // leaves 92 in 100 tiles with nothing.
                        u32 r = rnd.Below(100);
                        if (r < 4 && deco.At(x, y) > 110)
                            Plant(x, y, MkDefines_MatureTree(static_cast<u8>(rnd.Below(7))));
                        else if (r < 7)
                            Plant(x, y, Pick(0, 5));
                        else if (r < 8)
                            Plant(x, y, Pick(5, 5));
                    }
                }
            }
    }

    // Bounding rectangle of the tiles that got a resource, for the region.
    struct Box {
        // r = -1 marks a box with no tile. l and t start at 1000, above the width of any map here.
        // r and b are exclusive: one past the last column and row.
        s32 l = 1000, t = 1000, r = -1, b = -1;
        void Add(s32 x, s32 y) {
            l = std::min(l, x);
            t = std::min(t, y);
            r = std::max(r, x + 1);
            b = std::max(b, y + 1);
        }
    };

    // Turns a tile into a resource: sets its pattern, clears any element and its random variant,
    // marks the tile fixed and grows the region box.
    void Resource(s32 x, s32 y, u8 pattern, Box &box) {
        L_MAPPOS *t = T(x, y);
        t->Pattern = pattern;
        t->MapElement = X_MAPELEMENT_NONE;
        t->SetMapElementRandom(0);
        fixedTile[y * W + x] = 1;
        box.Add(x, y);
    }

    // A box that got no tile adds no region.
    void AddRegion(const Box &box, u8 kind) {
        if (box.r < 0)
            return;
        SYS_RECT r;
        r.left = box.l;
        r.top = box.t;
        r.right = box.r;
        r.bottom = box.b;
        map.regions->AddRegion(r, kind);
    }

    // Patterns 128..137 count as stone, which covers the 132 and 135..137 that StoneHill lays. The
    // edge patterns 138..141 do not count, so edges never border edges.
    bool IsStone(s32 x, s32 y) { return Inside(x, y) && T(x, y)->Pattern >= 128 && T(x, y)->Pattern <= 137; }

    // A random walk of size steps from the centre. A step that leaves the 7 x 7 square around the
    // centre snaps that coordinate back to the centre. Tiles may be visited more than once, and
    // off-map or water tiles are stepped over without being set. Two in three set tiles take
    // pattern 132, the rest 135..137.
    void StoneHill(s32 cx, s32 cy, s32 size) {
        Box box;
        s32 x = cx, y = cy;
        for (s32 i = 0; i < size; i++) {
            if (map.CheckValidLongPosition(x, y) && !water[y * W + x])
                Resource(x, y, rnd.Below(3) ? Pick(132, 1) : Pick(135, 3), box);
            static const s32 dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
            u32 d = rnd.Below(4);
            x += dx[d];
            y += dy[d];
            if (std::abs(x - cx) > 3)
                x = cx;
            if (std::abs(y - cy) > 3)
                y = cy;
        }
        AddRegion(box, C_REGION_STONE);
    }

    // The edges around stone hills, by the stone neighbours north, east, south and west.
    void StoneEdges() {
        // The border rows and columns are skipped, so every neighbour tested lies on the map.
        for (s32 y = 1; y < H - 1; y++)
            for (s32 x = 1; x < W - 1; x++) {
                if (IsStone(x, y) || water[y * W + x] || fixedTile[y * W + x])
                    continue;
                bool s[4] = {IsStone(x, y - 1), IsStone(x + 1, y), IsStone(x, y + 1), IsStone(x - 1, y)};
                int n = s[0] + s[1] + s[2] + s[3];
                if (n == 0 || n == 4)
                    continue;
                L_MAPPOS *t = T(x, y);
                u8 pattern = 0, dir = 0;
                // Neighbours are indexed north 0, east 1, south 2, west 3; first is the lowest
                // index that holds stone.
                int first = s[0] ? 0 : s[1] ? 1 : s[2] ? 2 : 3;
                // One stone side gives pattern 139 turned to face it. Two opposite sides give 140,
                // direction 0 for north-south and 1 for east-west. Two adjacent sides give 138
                // facing the first, except north with west, which is 3; so north-east is 0,
                // east-south 1 and south-west 2. Three sides give 141 facing the one open side.
                if (n == 1) {
                    pattern = 139;
                    dir = static_cast<u8>(first);
                } else if (n == 2 && ((s[0] && s[2]) || (s[1] && s[3]))) {
                    pattern = 140;
                    dir = static_cast<u8>(s[0] ? 0 : 1);
                } else if (n == 2) {
                    pattern = 138;
                    dir = static_cast<u8>(s[0] && s[3] ? 3 : first);
                } else {
                    pattern = 141;
                    dir = static_cast<u8>(!s[0] ? 0 : !s[1] ? 1 : !s[2] ? 2 : 3);
                }
                t->Pattern = pattern;
                t->SetTextureDirection(dir);
                t->MapElement = X_MAPELEMENT_NONE;
            }
    }

    // Levels the rectangle to the height of its north-west tile and makes every tile coal: three
    // in four take pattern 155, the rest 153..154. The rectangle must lie on the map, because Hgt
    // indexes without a check.
    void CoalField(s32 x0, s32 y0, s32 w, s32 hgt) {
        Box box;
        for (s32 y = y0; y < y0 + hgt; y++)
            for (s32 x = x0; x < x0 + w; x++) {
                Hgt(x, y) = Hgt(x0, y0);
                T(x, y)->Height = static_cast<u8>(Hgt(x, y));
                Resource(x, y, rnd.Below(4) ? 155 : Pick(153, 2), box);
            }
        AddRegion(box, C_REGION_COAL);
    }

    // A row of ore faces with flat mine ground below each of them, and depth - 1 more rows of
    // ore behind the faces, which a mine below digs out too once the faces are spent.
    void OreFaces(s32 x0, s32 y, s32 count, s32 depth, u8 orePattern, u8 groundFirst, u8 kind) {
        Box box;
        // Mine ground height comes from the tile below the first face, before any tile of this row
        // changes it.
        s32 ground = Hgt(x0, y + 1);
        for (s32 x = x0; x < x0 + count; x++) {
            // Depth 0 counts as one row. Rows go north from y and stop before map row 0.
            for (s32 row = 0; row < std::max(depth, 1); row++) {
                const s32 oy = y - row;
                if (oy < 1)
                    break;
                // Three in four faces take orePattern + 3 and the rest orePattern + 0..2: iron
                // 148..151, gold 144..147.
                Resource(x, oy, static_cast<u8>(orePattern + (rnd.Below(4) ? 3 : rnd.Below(3))), box);
                // Each row further back stands higher: at least ground + 8, + 12 and + 16 for rows
                // 0, 1 and 2. Height is rewritten because Terrain has already copied the old
                // value.
                Hgt(x, oy) = std::max(Hgt(x, oy), ground + 8 + 4 * row);
                T(x, oy)->Height = static_cast<u8>(Hgt(x, oy));
            }
            // Three rows of mine ground below each face, levelled to ground, bare and fixed. The
            // first row takes groundFirst..groundFirst + 4; lower rows in the bands from 80 up go
            // back to 64..79.
            for (s32 gy = y + 1; gy <= y + 3; gy++) {
                Hgt(x, gy) = ground;
                L_MAPPOS *t = T(x, gy);
                t->Height = static_cast<u8>(ground);
                t->MapElement = X_MAPELEMENT_NONE;
                fixedTile[gy * W + x] = 1;
                if (gy == y + 1) {
                    t->Pattern = Pick(groundFirst, 5);
                    t->SetTextureDirection(0); // mines stand only on this direction
                } else if (t->Pattern >= 80) {
                    t->Pattern = Pick(64, 16);
                }
            }
        }
        AddRegion(box, kind);
    }

    // Stone edges are worked out after all hills stand and before coal and ore, which then
    // overwrite any edge they cover.
    void Resources() {
        for (const MkMapCircle &s : design.stoneHills)
            StoneHill(s.x, s.y, s.r);
        StoneEdges();
        for (const MkMapRect &c : design.coalFields)
            CoalField(c.x, c.y, c.w, c.h);
        for (const MkMapRect &o : design.ironFaces)
            OreFaces(o.x, o.y, o.w, o.h, 148, 166, C_REGION_IRON);
        for (const MkMapRect &o : design.goldFaces)
            OreFaces(o.x, o.y, o.w, o.h, 144, 171, C_REGION_GOLD);
    }

    // No element on the town ground: houses and streets need it bare.
    void ClearTownGround() {
        // Runs last so it removes the elements Terrain planted inside townRadius, passing over
        // fixed resource tiles.
        for (s32 y = 0; y < H; y++)
            for (s32 x = 0; x < W; x++)
                if (NearStart(x, y, design.townRadius) && !fixedTile[y * W + x])
                    T(x, y)->MapElement = X_MAPELEMENT_NONE;
    }
};

} // namespace

// side is reduced to -1 or 1; 0 counts as 1.
void MkMaps_AddTownResources(MkMapDesign &design, const MkMapStart &start, s32 side) {
    side = side < 0 ? -1 : 1;
    // x of a feature `dx` tiles towards the side, its left column for a width w.
    auto at = [&](s32 dx, s32 w) { return side > 0 ? start.x + dx : start.x - dx - (w - 1); };
    // Houses and every tile of street take stone: three hills last a town its 150,000 ticks.
    design.stoneHills.push_back({start.x + 3 * side, start.y - 16, 120});
    design.stoneHills.push_back({start.x - 15 * side, start.y - 10, 90});
    design.stoneHills.push_back({start.x + 20 * side, start.y - 14, 90});
    // Example: start.x = 34 with side -1 puts the coal field at(16, 5) at 34 - 16 - 4 = 14,
    // covering columns 14..18, the mirror of 50..54 for side 1.
    design.coalFields.push_back({at(16, 5), start.y - 2, 5, 4});
    // Iron and gold lie 14 rows south, three rows of ore deep. Gold's dx of -11 puts it on the
    // side opposite the iron.
    design.ironFaces.push_back({at(9, 4), start.y + 14, 4, 3});
    design.goldFaces.push_back({at(-11, 4), start.y + 14, 4, 3});
    design.groves.push_back({start.x - 18 * side, start.y + 4, 6});
}

namespace {

// The design's own resources come first and each town's are appended after, so StoneHill walks
// them, and draws from rnd, in that order. Ore faces with h 0 are one row deep.
MkMapDesign FirstDesign() {
    MkMapDesign s;
    s.width = s.height = 128;
    s.seed = 0x7A2F1D35u;
    s.townRadius = 14;
    s.starts = {{34, 42, 20}, {98, 94, 22}};
    s.mountains = {{102, 24, 30, 78}, {78, 12, 18, 52}, {18, 106, 17, 62}};
    s.lakes = {{66, 84, 13}, {30, 76, 5}};
    s.groves = {{16, 34, 7}, {112, 100, 6}};
    s.steppe = true;
    s.stoneHills = {{48, 26, 9}, {56, 58, 7}, {22, 88, 8}, {84, 66, 6}, {40, 60, 7}, {84, 104, 7}};
    s.coalFields = {{76, 44, 4, 3}, {14, 64, 3, 3}};
    s.ironFaces = {{86, 44, 5, 0}};
    s.goldFaces = {{24, 93, 4, 0}};
    MkMaps_AddTownResources(s, s.starts[0], -1);
    MkMaps_AddTownResources(s, s.starts[1], 1);
    return s;
}

// Three towns around a central lake: the player in the north-west, the computer players in
// the north-east and the south; mountains with ore between them.
MkMapDesign DemoDesign() {
    MkMapDesign s;
    s.width = s.height = 144;
    s.seed = 0x51C3E8A9u;
    s.townRadius = 14;
    s.starts = {{36, 40, 20}, {110, 42, 22}, {74, 112, 18}};
    s.mountains = {{74, 14, 20, 72}, {16, 112, 18, 64}, {132, 118, 20, 66}, {74, 66, 8, 30}};
    s.lakes = {{50, 76, 9}, {100, 80, 8}};
    s.groves = {{16, 40, 8}, {40, 64, 6}, {130, 40, 8}, {104, 20, 6}, {52, 124, 8}, {96, 104, 6}};
    s.steppe = false;
    s.stoneHills = {{54, 28, 8}, {20, 56, 7}, {92, 30, 8}, {126, 60, 7}, {90, 124, 8}, {58, 98, 7}};
    s.coalFields = {{60, 24, 4, 3}, {118, 102, 3, 3}, {26, 96, 3, 3}};
    s.ironFaces = {{66, 31, 5, 0}, {120, 98, 4, 0}};
    s.goldFaces = {{22, 99, 4, 0}};
    MkMaps_AddTownResources(s, s.starts[0], -1);
    MkMaps_AddTownResources(s, s.starts[1], 1);
    MkMaps_AddTownResources(s, s.starts[2], 1);
    return s;
}

// A settlement in the south; the great forest fills the north, where the bandits hide.
MkMapDesign ForestRoadDesign() {
    MkMapDesign s;
    s.width = s.height = 112;
    s.seed = 0x2D9B4F17u;
    s.townRadius = 14;
    s.starts = {{56, 86, 18}, {56, 22, 24}};
    s.mountains = {{100, 100, 16, 60}, {10, 12, 14, 55}};
    s.lakes = {{20, 70, 7}};
    s.groves = {{28, 40, 14}, {84, 40, 14}, {56, 50, 8}, {34, 96, 7}};
    s.steppe = false;
    s.stoneHills = {{78, 94, 8}, {36, 78, 7}};
    s.coalFields = {{88, 86, 3, 3}};
    s.ironFaces = {{90, 83, 4, 0}};
    s.goldFaces = {};
    MkMaps_AddTownResources(s, s.starts[0], -1);
    return s;
}

// Two valleys divided by a river with three fords, three towns in each; stone and ore in the
// hills at the ends of the river.
MkMapDesign TwinValleysDesign() {
    MkMapDesign s;
    s.width = s.height = 176;
    s.seed = 0x6E1A7C53u;
    s.townRadius = 14;
    s.starts = {{36, 34, 20}, {36, 88, 20}, {36, 142, 20}, {140, 34, 22}, {140, 88, 22}, {140, 142, 22}};
    s.mountains = {{88, 12, 18, 70}, {88, 164, 18, 70}};
    s.lakes = {{88, 40, 8}, {88, 66, 8}, {88, 112, 8}, {88, 138, 8}};
    s.groves = {{14, 50, 7}, {14, 104, 7}, {14, 160, 6}, {162, 50, 7}, {162, 104, 7}, {162, 160, 6}};
    s.steppe = false;
    s.stoneHills = {{56, 20, 7}, {56, 74, 7}, {56, 128, 7}, {120, 20, 7}, {120, 74, 7}, {120, 128, 7}};
    s.coalFields = {{66, 26, 3, 3}, {108, 148, 3, 3}};
    s.ironFaces = {{78, 29, 4, 0}, {96, 29, 4, 0}};
    s.goldFaces = {{84, 149, 4, 0}};
    for (const MkMapStart &start : s.starts)
        MkMaps_AddTownResources(s, start, start.x < s.width / 2 ? -1 : 1);
    return s;
}

// Two towns facing each other across a hill with stone and ore.
MkMapDesign DuelDesign() {
    MkMapDesign s;
    s.width = 112;
    s.height = 96;
    s.seed = 0x3B8E2D61u;
    s.townRadius = 14;
    s.starts = {{24, 48, 20}, {88, 48, 20}};
    s.mountains = {{56, 20, 14, 60}};
    s.lakes = {{56, 74, 7}};
    s.groves = {{10, 26, 7}, {102, 70, 7}};
    s.steppe = false;
    s.stoneHills = {{30, 74, 7}, {82, 22, 7}};
    s.coalFields = {{46, 36, 3, 3}};
    s.ironFaces = {{58, 33, 4, 0}};
    s.goldFaces = {};
    MkMaps_AddTownResources(s, s.starts[0], -1);
    MkMaps_AddTownResources(s, s.starts[1], 1);
    return s;
}

} // namespace

// Built once, on the first call, in MkMapId order; an id out of range falls back to the first map.
const MkMapDesign &MkMaps_Design(MkMapId id) {
    static const MkMapDesign designs[MK_MAPS] = {FirstDesign(), DemoDesign(), ForestRoadDesign(),
                                                 TwinValleysDesign(), DuelDesign()};
    return designs[id < MK_MAPS ? id : 0];
}

const char *MkMaps_Name(MkMapId id) {
    static const char *const names[MK_MAPS] = {"data\\mission\\mission1.map", "data\\mission\\mission0.map",
                                               "data\\mission\\mission2.map", "data\\mission\\mmission0.map",
                                               "data\\mission\\mmission1.map"};
    // Uses the same fallback to the first entry as MkMaps_Design.
    return names[id < MK_MAPS ? id : 0];
}

void MkMaps_FirstMissionStart(u32 player, u8 &x, u8 &y) {
    // player % 2 picks one of the first map's two starts; the coordinates fit u8 because that map
    // is 128 wide.
    const MkMapStart &s = MkMaps_Design(MK_MAP_FIRST).starts[player % 2];
    x = static_cast<u8>(s.x);
    y = static_cast<u8>(s.y);
}

bool MkMaps_Build(const MkMapDesign &design, L_MAP &map) {
    if (!map.Construct(static_cast<u32>(design.width), static_cast<u32>(design.height), 0))
        return false;
    // The steps must run in this order. Terrain copies the heights, Resources overwrite terrain
    // patterns and read them, and ClearTownGround removes what the earlier steps planted.
    Generator g(design, map);
    g.Heights();
    g.Terrain();
    g.Resources();
    g.ClearTownGround();
    // What the game would compute on loading is computed now, so it need not be.
    map.UpdateAll();
    map.RebuildAllLights();
    map.ClearChangedWords();
    map.ClearTempCalcWords();
    return true;
}

bool MkMaps_BuildFirstMission(L_MAP &map) { return MkMaps_Build(MkMaps_Design(MK_MAP_FIRST), map); }

std::vector<u8> MkMaps_Bytes(const L_MAP &map, const char *scratchFolder) {
    // The map is written to a scratch file through its file writer and read back; the scratch file
    // is removed afterwards.
    const std::string relative = "mkdata-map.tmp";
    const L_MAP *m = &map;
    if (!MkOutput::Write(scratchFolder, relative.c_str(),
                         MkSave([m](void *file) { return const_cast<L_MAP *>(m)->WriteToFile(file); })))
        return {};
    const std::string path = MkOutput::Path(scratchFolder, relative.c_str());
    u8 *block = static_cast<u8 *>(QorvanMemory::FileToMemory(path.c_str()));
    std::vector<u8> bytes;
    if (block)
        bytes.assign(block, block + QorvanMemory::MemorySize(block));
    QorvanMemory::FreeMemory(block);
    remove(path.c_str());
    return bytes;
}

bool MkMaps_Write(const char *dataFolder) {
    // The definition tables must be filled before a map is built.
    MkDefines_FillTables();
    L_MAP map;
    if (!MkMaps_BuildFirstMission(map))
        return false;
    return MkOutput::Write(dataFolder, MK_MAP_FIRST_MISSION,
                           MkSave([&map](void *file) { return map.WriteToFile(file); }));
}

MKDATA_WRITER(maps, 310, MkMaps_Write);
