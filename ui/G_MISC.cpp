/*
 * Gives the interface null-guarded access to two globals, the sprite resource and the text
 * library, and to the display's colour tables. Each typed icon or name look-up adds a fixed base
 * to its type number and passes it to one of the two generic look-ups, so a null global makes
 * every typed answer null too. The horizontal and vertical frame-line drawers share one template
 * that spaces sprites along the view's width or height, and they differ only in which sprite size
 * they measure and which coordinate they vary.
 */
#include "ui/G_MISC.h"

#include "base/BOB_RESOURCE.h"
#include "base/GFX_PALETTE.h"
#include "base/TEXT_LIB.h"
#include "display/X_DISPLAY.h"

BOB_RESOURCE *lpGUIBOBRESOURCE = nullptr;
TEXT_LIB *lpNAME_LIBRARY = nullptr;

GFX_BOB *G_MISC_GetIconBob(u16 n) { return lpGUIBOBRESOURCE ? lpGUIBOBRESOURCE->GetBob(n) : nullptr; }
GFX_BOB *G_MISC_GetWareIcon(u8 ware) { return G_MISC_GetIconBob((u16)(350 + ware)); }
GFX_BOB *G_MISC_GetUnitIcon(u8 unitType) { return G_MISC_GetIconBob((u16)(140 + unitType)); }
GFX_BOB *G_MISC_GetLargeUnitIcon(u8 unitType) { return G_MISC_GetIconBob((u16)(520 + unitType)); }
GFX_BOB *G_MISC_GetHouseIcon(u8 houseType) { return G_MISC_GetIconBob((u16)(300 + houseType)); }
GFX_BOB *G_MISC_GetHouseMiniIcon(u8 houseType) { return G_MISC_GetIconBob((u16)(250 + houseType)); }

const char *G_MISC_GetString(u16 n) { return lpNAME_LIBRARY ? lpNAME_LIBRARY->GetString(n) : nullptr; }
const char *G_MISC_GetHouseName(u8 houseType) { return G_MISC_GetString((u16)(1 + houseType)); }
const char *G_MISC_GetWareName(u8 ware) { return G_MISC_GetString((u16)(40 + ware)); }
const char *G_MISC_GetUnitName(u8 unitType) { return G_MISC_GetString((u16)(70 + unitType)); }

BOB_RESOURCE *G_MISC_GetGuiResource() { return lpGUIBOBRESOURCE; }

// The light table has 33 rows here; rows further on would lie past its end.
u8 *G_MISC_GetRemapTable(u16 n) {
    if (!lpDISPLAY || !lpDISPLAY->LightTable || n >= X_DISPLAY::LIGHT_LEVELS)
        return nullptr;
    // Each row holds 256 bytes, one per palette index, so row n starts n * 256 bytes in; row 2,
    // for example, starts at byte 512.
    return lpDISPLAY->LightTable + (u32)n * 256;
}

// The bound 5 matches the size of the interface remap set.
u8 *G_MISC_GetGuiRemapTable(u8 i) { return lpDISPLAY && i < 5 ? lpDISPLAY->InterfaceRemap[i] : nullptr; }

GFX_PALETTE *G_MISC_GetPalette() { return lpDISPLAY ? lpDISPLAY->Palette : nullptr; }

namespace {
// The sprites of one frame line along a length: n middle sprites from the end sprite's
// width on, then the two ends. place(p) puts a sprite at position p along the line.
template <typename Place>
void DrawLine(s32 length, const GFX_BOB *middle, const GFX_BOB *end, s32 middleSize, s32 endSize,
              Place place) {
    if (middle && middleSize > 0) {
        // The count is how many whole middles fit between the ends, plus one. For length 200, end
        // width 10 and middle width 30: (200 - 20) / 30 + 1 = 7 middles at 10, 40, ... 190. The
        // last one reaches past the far end sprite's place.
        const s32 n = (length - 2 * endSize) / middleSize + 1;
        for (s32 i = 0; i < n; i++)
            place(middle, endSize + i * middleSize);
    }
    // The ends go after the middles so they are painted on top of the overhanging last middle.
    if (end) {
        place(end, 0);
        place(end, length - endSize);
    }
}
} // namespace

void G_MISC_DrawHorLine(GFX_VIEW *view, s32 y, const GFX_BOB *middle, const GFX_BOB *end) {
    if (!view)
        return;
    // A null sprite passes size 0, so DrawLine skips it rather than dividing by zero. The lambda
    // captures view and y, so DrawLine only varies x.
    DrawLine(view->width, middle, end, middle ? middle->width : 0, end ? end->width : 0,
             [&](const GFX_BOB *bob, s32 x) { bob->Put(view, x, y); });
}

void G_MISC_DrawVerLine(GFX_VIEW *view, s32 x, const GFX_BOB *middle, const GFX_BOB *end) {
    if (!view)
        return;
    DrawLine(view->height, middle, end, middle ? middle->height : 0, end ? end->height : 0,
             [&](const GFX_BOB *bob, s32 y) { bob->Put(view, x, y); });
}
