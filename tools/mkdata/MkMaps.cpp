#include "tools/mkdata/MkMaps.h"

#include <cstdlib>
#include <vector>

#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkDefines.h"
#include "tools/mkdata/MkOutput.h"
#include "tools/mkdata/MkSaveCall.h"
#include "world/C_REGION_POOL.h"
#include "world/L_MAP.h"
#include "world/X_MAPELEMENT_STRUCT.h"

const char *const MK_MAP_FIRST_MISSION = "data/mission/mission1.map";

namespace {

const s32 W = 128, H = 128;

// The kit's own generator (xorshift32): the same bytes on every run and every machine.
struct MkRandom {
    u32 state;
    explicit MkRandom(u32 seed) : state(seed ? seed : 1) {}
    u32 Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    u32 Below(u32 n) { return n ? Next() % n : 0; }
};

s32 ISqrt(s32 v) {
    s32 r = 0;
    while ((r + 1) * (r + 1) <= v)
        r++;
    return r;
}

s32 Dist(s32 x, s32 y, s32 cx, s32 cy) { return ISqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)); }

// Value noise 0..255: random lattice values every `cell` tiles, blended bilinearly in
// integers.
struct MkNoise {
    s32 cell, cols;
    std::vector<u8> lattice;
    MkNoise(MkRandom &rnd, s32 c) : cell(c), cols(W / c + 2) {
        lattice.resize(cols * (H / c + 2));
        for (u8 &v : lattice)
            v = static_cast<u8>(rnd.Below(256));
    }
    s32 At(s32 x, s32 y) const {
        s32 gx = x / cell, gy = y / cell, fx = x % cell, fy = y % cell;
        s32 a = lattice[gy * cols + gx], b = lattice[gy * cols + gx + 1];
        s32 c = lattice[(gy + 1) * cols + gx], d = lattice[(gy + 1) * cols + gx + 1];
        s32 top = a * (cell - fx) + b * fx, bottom = c * (cell - fx) + d * fx;
        return (top * (cell - fy) + bottom * fy) / (cell * cell);
    }
};

struct Mountain {
    s32 x, y, radius, peak;
};
const Mountain MOUNTAINS[] = {{102, 24, 30, 78}, {78, 12, 18, 52}, {18, 106, 17, 62}};
const s32 LAKE_X = 66, LAKE_Y = 84, LAKE_R = 13;
const s32 POND_X = 30, POND_Y = 76, POND_R = 5;
const s32 WATER_HEIGHT = 6;
const s32 STARTS[2][3] = {{34, 42, 20}, {98, 94, 22}}; // x, y, ground height

struct Generator {
    L_MAP &map;
    MkRandom rnd{0x7A2F1D35u};
    std::vector<s32> h = std::vector<s32>(W * H);
    std::vector<u8> water = std::vector<u8>(W * H);     // 1 water, 2 deep water
    std::vector<u8> fixedTile = std::vector<u8>(W * H); // resources and mine ground

    explicit Generator(L_MAP &m) : map(m) {}
    s32 &Hgt(s32 x, s32 y) { return h[y * W + x]; }
    L_MAPPOS *T(s32 x, s32 y) { return map.GetMapPos(x, y); }
    bool Inside(s32 x, s32 y) const { return x >= 0 && y >= 0 && x < W && y < H; }

    void Heights() {
        MkNoise n32(rnd, 32), n16(rnd, 16), n8(rnd, 8);
        for (s32 y = 0; y < H; y++)
            for (s32 x = 0; x < W; x++) {
                s32 v = 14 + n32.At(x, y) * 10 / 255 + n16.At(x, y) * 5 / 255;
                for (const Mountain &m : MOUNTAINS) {
                    s32 d = Dist(x, y, m.x, m.y);
                    if (d < m.radius)
                        v += (m.peak * (m.radius - d) / m.radius) * (300 + n8.At(x, y)) / 400;
                }
                Hgt(x, y) = v;
            }
        // Flat town ground around the start positions.
        for (const auto &s : STARTS)
            for (s32 y = 0; y < H; y++)
                for (s32 x = 0; x < W; x++) {
                    s32 d = Dist(x, y, s[0], s[1]);
                    if (d < 10)
                        Hgt(x, y) = s[2] + (Hgt(x, y) - s[2]) / 8;
                    else if (d < 16)
                        Hgt(x, y) = (Hgt(x, y) * (d - 9) + s[2] * (16 - d)) / 7;
                }
        // The lake and the pond: a flat water surface, banks rising from it.
        auto basin = [&](s32 cx, s32 cy, s32 r) {
            for (s32 y = 0; y < H; y++)
                for (s32 x = 0; x < W; x++) {
                    s32 d = Dist(x, y, cx, cy);
                    if (d < r) {
                        Hgt(x, y) = WATER_HEIGHT;
                        water[y * W + x] = d < r - 5 ? 2 : 1;
                    } else if (d < r + 6) {
                        s32 bank = WATER_HEIGHT + 2 + (d - r) * 2;
                        if (Hgt(x, y) > bank)
                            Hgt(x, y) = (Hgt(x, y) + bank) / 2;
                    }
                }
        };
        basin(LAKE_X, LAKE_Y, LAKE_R);
        basin(POND_X, POND_Y, POND_R);
        for (s32 &v : h)
            v = v < 0 ? 0 : (v > 100 ? 100 : v);
    }

    u8 Slope(s32 x, s32 y) {
        s32 m = 0;
        for (s32 dy = 0; dy <= 1; dy++)
            for (s32 dx = 0; dx <= 1; dx++)
                if (Inside(x + dx, y + dy))
                    m = std::max(m, std::abs(Hgt(x, y) - Hgt(x + dx, y + dy)));
        return static_cast<u8>(m);
    }

    bool NearStart(s32 x, s32 y, s32 r) {
        for (const auto &s : STARTS)
            if (Dist(x, y, s[0], s[1]) < r)
                return true;
        return false;
    }

    u8 Pick(u8 first, u8 count) { return static_cast<u8>(first + rnd.Below(count)); }

    void Plant(s32 x, s32 y, u8 element) {
        L_MAPPOS *t = T(x, y);
        t->MapElement = element;
        t->SetMapElementRandom(static_cast<u8>(rnd.Below(4)));
    }

    void Terrain() {
        MkNoise forest(rnd, 16), forestFine(rnd, 8), heath(rnd, 32), deco(rnd, 8);
        for (s32 y = 0; y < H; y++)
            for (s32 x = 0; x < W; x++) {
                L_MAPPOS *t = T(x, y);
                t->Height = static_cast<u8>(Hgt(x, y));
                t->SetTextureDirection(static_cast<u8>(rnd.Below(4)));
                u8 w = water[y * W + x];
                if (w) {
                    t->Pattern = w == 2 ? Pick(48, 4) : Pick(44, 4);
                    continue;
                }
                bool shore = false;
                for (s32 dy = -1; dy <= 1; dy++)
                    for (s32 dx = -1; dx <= 1; dx++)
                        if (Inside(x + dx, y + dy) && water[(y + dy) * W + x + dx])
                            shore = true;
                s32 hv = Hgt(x, y);
                u8 slope = Slope(x, y);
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
                } else {
                    s32 f = forest.At(x, y) + forestFine.At(x, y) / 3;
                    bool town = NearStart(x, y, 12);
                    bool steppe = x > 80 && y > 104 - (x - 80) / 3 && !town;
                    if (f > 200 && !town) {
                        t->Pattern = Pick(12, 8);
                        if (rnd.Below(100) < 62) {
                            u8 species =
                                hv >= 30 ? static_cast<u8>(8 + rnd.Below(5)) : static_cast<u8>(rnd.Below(7));
                            Plant(x, y, MkDefines_MatureTree(species));
                        } else if (rnd.Below(6) == 0) {
                            Plant(x, y, Pick(80, 8));
                        }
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
                        t->Pattern = rnd.Below(3) ? Pick(0, 12) : (rnd.Below(2) ? Pick(52, 3) : Pick(56, 3));
                        if (town)
                            continue;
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
        s32 l = 1000, t = 1000, r = -1, b = -1;
        void Add(s32 x, s32 y) {
            l = std::min(l, x);
            t = std::min(t, y);
            r = std::max(r, x + 1);
            b = std::max(b, y + 1);
        }
    };

    void Resource(s32 x, s32 y, u8 pattern, Box &box) {
        L_MAPPOS *t = T(x, y);
        t->Pattern = pattern;
        t->MapElement = X_MAPELEMENT_NONE;
        t->SetMapElementRandom(0);
        fixedTile[y * W + x] = 1;
        box.Add(x, y);
    }

    void AddRegion(const Box &box, u8 kind) {
        SYS_RECT r;
        r.left = box.l;
        r.top = box.t;
        r.right = box.r;
        r.bottom = box.b;
        map.regions->AddRegion(r, kind);
    }

    bool IsStone(s32 x, s32 y) { return Inside(x, y) && T(x, y)->Pattern >= 128 && T(x, y)->Pattern <= 137; }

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
                int first = s[0] ? 0 : s[1] ? 1 : s[2] ? 2 : 3;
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

    // A row of ore faces with flat mine ground below each of them.
    void OreFaces(s32 x0, s32 y, s32 count, u8 orePattern, u8 groundFirst, u8 kind) {
        Box box;
        s32 ground = Hgt(x0, y + 1);
        for (s32 x = x0; x < x0 + count; x++) {
            Resource(x, y, static_cast<u8>(orePattern + (rnd.Below(4) ? 3 : rnd.Below(3))), box);
            Hgt(x, y) = std::max(Hgt(x, y), ground + 8);
            T(x, y)->Height = static_cast<u8>(Hgt(x, y));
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

    void Resources() {
        StoneHill(48, 26, 9);
        StoneHill(56, 58, 7);
        StoneHill(22, 88, 8);
        StoneHill(84, 66, 6);
        StoneEdges();
        CoalField(76, 44, 4, 3);
        CoalField(14, 64, 3, 3);
        OreFaces(86, 44, 5, 148, 166, C_REGION_IRON);
        OreFaces(24, 93, 4, 144, 171, C_REGION_GOLD);
    }

    void ClearTownGround() {
        for (s32 y = 0; y < H; y++)
            for (s32 x = 0; x < W; x++)
                if (NearStart(x, y, 7) && !fixedTile[y * W + x])
                    T(x, y)->MapElement = X_MAPELEMENT_NONE;
    }
};

} // namespace

void MkMaps_FirstMissionStart(u32 player, u8 &x, u8 &y) {
    x = static_cast<u8>(STARTS[player % 2][0]);
    y = static_cast<u8>(STARTS[player % 2][1]);
}

bool MkMaps_BuildFirstMission(L_MAP &map) {
    if (!map.Construct(W, H, 0))
        return false;
    Generator g(map);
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

bool MkMaps_Write(const char *dataFolder) {
    MkDefines_FillTables();
    L_MAP map;
    if (!MkMaps_BuildFirstMission(map))
        return false;
    return MkOutput::Write(dataFolder, MK_MAP_FIRST_MISSION,
                           MkSave([&map](void *file) { return map.WriteToFile(file); }));
}

MKDATA_WRITER(maps, 310, MkMaps_Write);
