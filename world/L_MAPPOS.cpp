/*
 * Answers tree and planting questions for one tile by looking its element byte up in the
 * map-element definitions and its pattern byte up in the terrain-pattern table, and gives a fresh
 * map its starting tile values.
 */
#include "world/L_MAPPOS.h"

#include "world/X_MAPELEMENT_STRUCT.h"
#include "world/X_PATTERN_DESCRIPTION_STRUCT.h"

// Entry p masks player p's nibble, bits 4p..4p+3; for example, player 2 uses 0xF00.
const u32 L_MAPPOS_MARKING_MASKS[8] = {0xFu,     0xF0u,     0xF00u,     0xF000u,
                                       0xF0000u, 0xF00000u, 0xF000000u, 0xF0000000u};

// An element byte that no definition holds (254) counts as none here; map loading
// refuses it, so only a bug in the world can put one there.
static const X_MAPELEMENT_STRUCT *Element(u8 e) {
    return e < X_MAPELEMENT_COUNT ? &X_MAPELEMENTS[e] : nullptr;
}

u32 L_MAPPOS::IsAnyTree() const {
    const X_MAPELEMENT_STRUCT *e = Element(MapElement);
    return e ? e->IsTree : 0;
}

u32 L_MAPPOS::IsValidTreeToLumber() const {
    const X_MAPELEMENT_STRUCT *e = Element(MapElement);
    return e ? e->ReadyToFell : 0;
}

u32 L_MAPPOS::CanPlantTree() const {
    if (!(Flags & 1))
        return 0;
    if (MapElement != X_MAPELEMENT_NONE) {
        const X_MAPELEMENT_STRUCT *e = Element(MapElement);
        if (e && !e->OpenGround)
            return 0;
    }
    // Pattern is the whole 0..255 index, pattern set bits included, so the same terrain pattern
    // can take trees in one set and not in another.
    return X_PATTERN_IsPlantKind(X_PATTERN_DESCRIPTION[Pattern].TerrainKind) ? 1 : 0;
}

void L_MAPPOS::Init(u8 startHeight) {
    Pattern = 0;
    Light = 0;
    Height = startHeight;
    Texture = 0;
    YCenter = 20;
    MapElement = X_MAPELEMENT_NONE;
    Flags = 0;
    Unit = 0xFFFF;
    House = 0xFFFF;
    TempCalc = 0;
    Reconnaissance = 0;
    Changed = 0;
    Owner = 0xFF;
    HouseSiteType = 0;
    Markings = 0;
    Border = 0;
    Street = 0;
}
