/*
 * Answers two questions about the map's resource regions: whether a pool record is in use, where a
 * record counts as in use while its kind is below 255, and what a tile's pattern byte says about
 * resources. Each kind owns a fixed range of pattern bytes, and the amount functions derive what
 * is left on a tile from its offset into that range.
 */
#include "world/C_REGION_STRUCT.h"

#include "world/L_MAPPOS.h"

u32 C_REGION_InUse(const void *record) {
    return static_cast<const C_REGION_STRUCT *>(record)->Type < C_REGION_FREE ? 1 : 0;
}

void C_REGION_ClearUse(void *record) { static_cast<C_REGION_STRUCT *>(record)->Type = C_REGION_FREE; }

u32 C_REGION_CheckForStone(const L_MAPPOS *tile) { return tile->Pattern >= 128 && tile->Pattern <= 137; }
u32 C_REGION_CheckForGold(const L_MAPPOS *tile) { return tile->Pattern >= 144 && tile->Pattern <= 147; }
u32 C_REGION_CheckForIron(const L_MAPPOS *tile) { return tile->Pattern >= 148 && tile->Pattern <= 151; }
u32 C_REGION_CheckForCoal(const L_MAPPOS *tile) { return tile->Pattern >= 152 && tile->Pattern <= 155; }

u32 C_REGION_GetStoneAmount(const L_MAPPOS *tile) {
    // Pattern 132 gives (4 mod 5) + 1 = 5 and pattern 133 gives 1, so the ten stone patterns form
    // two runs of 1..5.
    return C_REGION_CheckForStone(tile) ? (tile->Pattern - 128u) % 5 + 1 : 0;
}
u32 C_REGION_GetGoldAmount(const L_MAPPOS *tile) {
    // Pattern 144 gives 1 and pattern 147 gives 4.
    return C_REGION_CheckForGold(tile) ? tile->Pattern - 143u : 0;
}
u32 C_REGION_GetIronAmount(const L_MAPPOS *tile) {
    return C_REGION_CheckForIron(tile) ? tile->Pattern - 147u : 0;
}
u32 C_REGION_GetCoalAmount(const L_MAPPOS *tile) {
    return C_REGION_CheckForCoal(tile) ? tile->Pattern - 151u : 0;
}

// A free record's kind, 255, falls to the default case and matches no tile.
u32 C_REGION_CheckForType(const L_MAPPOS *tile, u8 kind) {
    switch (kind) {
    case C_REGION_STONE:
        return C_REGION_CheckForStone(tile);
    case C_REGION_COAL:
        return C_REGION_CheckForCoal(tile);
    case C_REGION_GOLD:
        return C_REGION_CheckForGold(tile);
    case C_REGION_IRON:
        return C_REGION_CheckForIron(tile);
    default:
        return 0;
    }
}
