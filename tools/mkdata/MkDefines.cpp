#include "tools/mkdata/MkDefines.h"

#include <cstring>

#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkOutput.h"
#include "tools/mkdata/MkPaletteIndex.h"
#include "tools/mkdata/MkSaveCall.h"
#include "world/X_MAPELEMENT_STRUCT.h"
#include "world/X_PATTERN.h"

namespace {

// Tree species: the first element of each chain and how many growing stages come before
// the mature tree. The chains start where the world's planting tables expect them.
struct Species {
    u8 first;
    u8 growing; // sapling and young stages
    bool fir;
};
const Species SPECIES[13] = {
    {88, 2, false},  {92, 3, false},  {97, 3, false},  {102, 3, false}, {107, 3, false},
    {112, 2, false}, {116, 3, false}, {121, 2, false}, {149, 2, true},  {153, 2, true},
    {157, 3, true},  {162, 3, true},  {167, 2, true},
};

// Stumps: triples from element 30 (fresh, weathered, nothing).
constexpr u8 STUMP_FIRST = 30;
constexpr u8 STUMP_LOOKS = 6;

MkElementInfo info[X_MAPELEMENT_COUNT];
bool built = false;

void Set(u8 e, MkElementKind kind, u8 species, u8 stage, u16 frames) {
    info[e].Kind = kind;
    info[e].Species = species;
    info[e].Stage = stage;
    info[e].Frames = frames;
}

void BuildInfo() {
    if (built)
        return;
    built = true;
    for (auto &i : info)
        i = MkElementInfo{MK_ELEMENT_NONE, 0, 0, 0xFFFF, 0};
    for (u8 e = 0; e <= 4; e++)
        Set(e, MK_ELEMENT_FLOWER, e, 0, 1);
    for (u8 e = 5; e <= 9; e++)
        Set(e, MK_ELEMENT_BUSH, e - 5, 0, 1);
    for (u8 e = 10; e <= 19; e++)
        Set(e, MK_ELEMENT_ROCK, e - 10, 0, 1);
    for (u8 e = 20; e <= 29; e++)
        Set(e, MK_ELEMENT_BOULDER, e - 20, 0, 1);
    for (u8 e = 54; e <= 57; e++)
        Set(e, MK_ELEMENT_VINE, 0, e - 54, 1);
    Set(58, MK_ELEMENT_CROP, 0, 0, 3); // three looks, picked by the tile's variant
    Set(59, MK_ELEMENT_CROP, 0, 1, 3);
    Set(61, MK_ELEMENT_LEVELLED, 0, 0, 1);
    // Rubble decays along one chain, 68 (a full heap) to 73 (a few stones), and then goes:
    // element 74 holds nothing. A destroyed house leaves any of the six stages.
    for (u8 e = 68; e <= 73; e++)
        Set(e, MK_ELEMENT_RUBBLE, e - 68, 0, 1);
    // Stumps, six looks: each weathers once and then goes (the third element of its
    // triple holds nothing).
    for (u8 look = 0; look < STUMP_LOOKS; look++) {
        Set(static_cast<u8>(STUMP_FIRST + 3 * look), MK_ELEMENT_STUMP, look, 0, 1);
        Set(static_cast<u8>(STUMP_FIRST + 3 * look + 1), MK_ELEMENT_STUMP, look, 1, 1);
    }
    for (u8 e = 80; e <= 87; e++)
        Set(e, MK_ELEMENT_TUFT, e - 80, 0, 1);
    for (u8 s = 0; s < 13; s++) {
        const Species &sp = SPECIES[s];
        for (u8 g = 0; g < sp.growing; g++)
            Set(sp.first + g, g == 0 ? MK_ELEMENT_SAPLING : MK_ELEMENT_YOUNG_TREE, s, g, 1);
        Set(sp.first + sp.growing, MK_ELEMENT_TREE, s, sp.growing, 4);    // swaying
        Set(sp.first + sp.growing + 1, MK_ELEMENT_FALLING_TREE, s, 0, 8); // the fall
    }
    u16 sprite = 0;
    for (auto &i : info) {
        if (!i.Frames)
            continue;
        i.FirstSprite = sprite;
        sprite = static_cast<u16>(sprite + i.Frames);
    }
}

void FillElements() {
    BuildInfo();
    X_MAPELEMENT_RESET();
    for (u32 e = 0; e < X_MAPELEMENT_COUNT; e++) {
        const MkElementInfo &i = info[e];
        X_MAPELEMENT_STRUCT &d = X_MAPELEMENTS[e];
        if (i.Kind == MK_ELEMENT_NONE)
            continue;
        for (u16 f = 0; f < i.Frames; f++)
            d.Animation.Frame[f] = static_cast<u16>(i.FirstSprite + f);
        d.Animation.FrameCount = i.Frames;
        d.AfterFelling = 255;
        switch (i.Kind) {
        case MK_ELEMENT_FLOWER:
        case MK_ELEMENT_TUFT:
        case MK_ELEMENT_LEVELLED:
            d.OpenGround = 1;
            break;
        case MK_ELEMENT_BUSH:
            d.BlocksBuilding = 1;
            break;
        case MK_ELEMENT_RUBBLE:
        case MK_ELEMENT_STUMP:
            // Both wear away: growth moves them on until the empty element after their
            // chain removes them, so the land becomes usable again.
            d.BlocksBuilding = 1;
            d.Grows = 1;
            break;
        case MK_ELEMENT_ROCK:
        case MK_ELEMENT_BOULDER:
            d.BlocksBuilding = 1;
            d.BlocksWalking = 1;
            break;
        case MK_ELEMENT_VINE:
            d.BlocksBuilding = 1;
            d.Surfaced = 1;
            d.Grows = i.Stage < 3;
            break;
        case MK_ELEMENT_CROP:
            d.BlocksBuilding = 1;
            d.Surfaced = 1;
            d.Grows = i.Stage == 0;
            break;
        case MK_ELEMENT_SAPLING:
        case MK_ELEMENT_YOUNG_TREE:
            d.IsTree = 1;
            d.Grows = 1;
            d.BlocksBuilding = 1;
            break;
        case MK_ELEMENT_TREE:
            d.IsTree = 1;
            d.ReadyToFell = 1;
            d.BlocksBuilding = 1;
            break;
        case MK_ELEMENT_FALLING_TREE:
            d.IsTree = 1;
            d.BlocksBuilding = 1;
            d.AfterFelling = MkDefines_StumpOf(i.Species);
            break;
        default:
            break;
        }
        // Trees stand a little above their tile's corner; the sprites carry the rest.
        if (d.IsTree)
            d.Animation.YOffset = -8;
    }
}

struct PatternRange {
    u8 first, last;
    MkTerrain terrain;
    u8 walk, build, kind, colour;
};

// Terrain kinds: 0 meadow, 1 mountain meadow, 2 forest floor, 3 heath, 4 bare ground,
// 5 water, 6 rock, 7 snow, 8 steppe, 9 nothing.
const PatternRange PATTERNS[] = {
    {0, 11, MK_TERRAIN_MEADOW, 1, 1, 0, MkPal::Green(4)},
    {12, 19, MK_TERRAIN_FOREST, 1, 1, 2, MkPal::Green(2)},
    {20, 25, MK_TERRAIN_HEATH, 1, 1, 3, MkPal::Wood(9)},
    {26, 31, MK_TERRAIN_STEPPE, 1, 1, 8, MkPal::Gold(5)},
    {32, 34, MK_TERRAIN_SAND, 1, 1, 4, MkPal::Paper(3)},
    {35, 37, MK_TERRAIN_WORN, 1, 1, 4, MkPal::Wood(6)},
    {38, 43, MK_TERRAIN_SHORE, 1, 0, 4, MkPal::Paper(2)},
    {44, 47, MK_TERRAIN_WATER, 0, 0, 5, MkPal::Blue(4)},
    {48, 51, MK_TERRAIN_DEEP_WATER, 0, 0, 5, MkPal::Blue(2)},
    {52, 54, MK_TERRAIN_MEADOW, 1, 1, 0, MkPal::Green(5)},
    {55, 55, MK_TERRAIN_VINEYARD, 1, 1, 0, MkPal::Wood(7)},
    {56, 58, MK_TERRAIN_MEADOW, 1, 1, 0, MkPal::Green(3)},
    {59, 63, MK_TERRAIN_FIELD, 1, 1, 0, MkPal::Wood(8)},
    {64, 79, MK_TERRAIN_MOUNTAIN_MEADOW, 1, 1, 1, MkPal::Green(6)},
    {80, 95, MK_TERRAIN_ROCK, 1, 0, 6, MkPal::Grey(7)},
    {96, 111, MK_TERRAIN_SNOW, 1, 0, 7, MkPal::Grey(14)},
    {112, 127, MK_TERRAIN_CLIFF, 0, 0, 6, MkPal::Grey(4)},
    {128, 137, MK_TERRAIN_STONE, 0, 0, 6, MkPal::Grey(11)},
    // The scree round a stone hill: walkable but no place for a house or a street, so a
    // growing town never walls in the stone its quarries cut.
    {138, 143, MK_TERRAIN_STONE_EDGE, 1, 0, 0, MkPal::Grey(9)},
    {144, 147, MK_TERRAIN_GOLD, 0, 0, 6, MkPal::Gold(6)},
    {148, 151, MK_TERRAIN_IRON, 0, 0, 6, MkPal::Red(2)},
    {152, 155, MK_TERRAIN_COAL, 1, 1, 4, MkPal::Grey(2)},
    {156, 165, MK_TERRAIN_SPENT_ORE, 0, 0, 6, MkPal::Grey(5)},
    {166, 175, MK_TERRAIN_MINE_GROUND, 1, 1, 6, MkPal::Grey(8)},
    {176, 191, MK_TERRAIN_ROCK, 1, 0, 6, MkPal::Grey(6)},
    {192, 207, MK_TERRAIN_SWAMP, 1, 0, 4, MkPal::Green(1)},
};

void FillPatterns() {
    memset(X_PATTERN_DESCRIPTION, 0, sizeof(X_PATTERN_DESCRIPTION));
    for (u32 p = 0; p < X_PATTERN_COUNT; p++) {
        X_PATTERN_DESCRIPTION_STRUCT &d = X_PATTERN_DESCRIPTION[p];
        d.MapColor = MkPal::Black;
        d.TerrainKind = 9;
    }
    for (const PatternRange &r : PATTERNS)
        for (u32 p = r.first; p <= r.last; p++) {
            X_PATTERN_DESCRIPTION_STRUCT &d = X_PATTERN_DESCRIPTION[p];
            d.MapColor = r.colour;
            d.Walkable = r.walk;
            d.Buildable = r.build;
            d.TerrainKind = r.kind;
        }
}

} // namespace

void MkDefines_FillTables() {
    FillElements();
    FillPatterns();
}

MkElementInfo MkDefines_ElementInfo(u8 element) {
    BuildInfo();
    return element < X_MAPELEMENT_COUNT ? info[element] : MkElementInfo{MK_ELEMENT_NONE, 0, 0, 0xFFFF, 0};
}

MkTerrain MkDefines_PatternTerrain(u8 pattern) {
    for (const PatternRange &r : PATTERNS)
        if (pattern >= r.first && pattern <= r.last)
            return r.terrain;
    return MK_TERRAIN_UNUSED;
}

u8 MkDefines_MatureTree(u8 species) {
    const Species &sp = SPECIES[species % 13];
    return static_cast<u8>(sp.first + sp.growing);
}

u8 MkDefines_StumpOf(u8 species) { return static_cast<u8>(STUMP_FIRST + 3 * (species % STUMP_LOOKS)); }

bool MkDefines_Write(const char *dataFolder) {
    MkDefines_FillTables();
    X_PATTERN pattern;
    return MkOutput::Write(dataFolder, "data/defines/mapelem.dat", MkSave(X_MAPELEMENT_SAVE)) &&
           MkOutput::Write(dataFolder, "data/defines/pattern.dat",
                           MkSave([&pattern](void *file) { return pattern.Save(file); }));
}

MKDATA_WRITER(defines, 300, MkDefines_Write);
