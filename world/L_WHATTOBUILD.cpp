#include "world/L_WHATTOBUILD.h"

#include "world/L_MAP.h"
#include "world/X_MAPELEMENT_STRUCT.h"
#include "world/X_PATTERN_DESCRIPTION_STRUCT.h"

namespace {

// An element byte that no definition holds counts as none, as in the tile record.
inline const X_MAPELEMENT_STRUCT *Element(u8 e) {
    return e < X_MAPELEMENT_COUNT ? &X_MAPELEMENTS[e] : nullptr;
}

// No element, or one that lets houses stand on and beside its tile.
inline bool FreeForBuilding(const L_MAPPOS *t) {
    const X_MAPELEMENT_STRUCT *e = Element(t->MapElement);
    return !e || e->BlocksBuilding == 0;
}

u8 Flags(const L_MAP &map, s32 x, s32 y) {
    const L_MAPPOS *t = map.GetMapPos(x, y);
    if (t->IsBuilding())
        return 0;
    const X_PATTERN_DESCRIPTION_STRUCT &p = X_PATTERN_DESCRIPTION[t->Pattern];
    const u16 slope = map.GetMaxSlope(x, y);
    u8 flags = 0;
    if (p.Walkable && slope <= L_WHATTOBUILD_MAX_WALK_SLOPE) {
        const X_MAPELEMENT_STRUCT *e = Element(t->MapElement);
        if (!e)
            flags |= 0x81;
        else {
            if (e->BlocksWalking == 0)
                flags |= 0x01;
            if (e->BlocksBuilding == 0)
                flags |= 0x80;
        }
        if (FreeForBuilding(map.GetMapPos(x + 1, y)))
            flags |= 0x10;
        if (FreeForBuilding(map.GetMapPos(x + 1, y + 1)))
            flags |= 0x20;
        if (FreeForBuilding(map.GetMapPos(x, y + 1)))
            flags |= 0x40;
    }
    if (p.Buildable && (flags & 0x01)) {
        if (!t->IsStreet())
            flags |= 0x04;
        if (t->GetBorderType() == 0) {
            if (slope <= L_WHATTOBUILD_MAX_HOUSE_SLOPE)
                flags |= 0x02;
            if (!t->IsStreet() && X_PATTERN_IsPlantKind(p.TerrainKind))
                flags |= 0x08;
        }
    }
    return flags;
}

} // namespace

void L_WHATTOBUILD_Update(L_MAP &map, SYS_RECT rect) {
    // The clipped rectangle keeps every tile's east and south neighbours on the map.
    if (!map.tiles || !map.CheckArea(rect))
        return;
    for (s32 y = rect.top; y < rect.bottom; y++)
        for (s32 x = rect.left; x < rect.right; x++)
            map.GetMapPos(x, y)->Flags = Flags(map, x, y);
}

void L_WHATTOBUILD_Update(SYS_RECT rect) {
    if (lpMAP)
        L_WHATTOBUILD_Update(*lpMAP, rect);
}
