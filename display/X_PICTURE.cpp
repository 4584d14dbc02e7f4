/*
 * Renders the world into memory with private display objects and writes the result as a BMP.
 * Render makes the viewer the local player for its own duration. It then builds a display, a
 * landscape of 26 x 20 tiles and a sprite layer, and saves the world state that drawing changes.
 * It draws the landscape and then the sprites into a 1040 x 800 buffer, puts the saved state back,
 * and copies out the top-left 1024 x 768 pixels with the palette. WriteBMP encodes pixels,
 * SaveView chains the two, and DefaultCamera picks a centre tile.
 */
#include "display/X_PICTURE.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/BOB_RESOURCE.h"
#include "base/GFX_PALETTE.h"
#include "display/X_BOBDISPLAY.h"
#include "display/X_DISPLAY.h"
#include "display/X_DISPLAY_SOURCE.h"
#include "display/X_MAPDISPLAY.h"
#include "framework/QorvanFile.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_POOL.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_POOL.h"

namespace {
// The view in whole tiles, a little larger than the picture, which shows its top-left part.
constexpr s32 COLUMNS = (X_PICTURE::WIDTH + 39) / 40;
// (1024 + 39) / 40 = 26 columns and (768 + 39) / 40 = 20 rows, that is 1040 x 800 pixels, cover
// the picture with whole tiles.
constexpr s32 ROWS = (X_PICTURE::HEIGHT + 39) / 40;

// Follows the overview cursor's rule: centred, pulled back so the last column or row never shows,
// and never below 0. Centre 60 with size 26 on a 64-tile map gives 47; since 47 + 26 > 63, the
// start becomes 64 - 26 - 1 = 37. On a 20-tile map the start is -7, clamped to 0.
s32 CameraStart(s32 centre, s32 size, s32 mapSize) {
    s32 start = centre - size / 2;
    if (start + size > mapSize - 1)
        start = mapSize - size - 1;
    return start < 0 ? 0 : start;
}

// Appends the low `bytes` bytes of value, least significant first: 0x01020304 with 4 gives 04 03
// 02 01.
void PutLE(std::vector<u8> &out, u32 value, u32 bytes) {
    for (u32 i = 0; i < bytes; i++)
        out.push_back(static_cast<u8>(value >> (8 * i)));
}
} // namespace

u32 X_PICTURE::Render(u8 *pixels, GFX_PALETTE &palette, s32 centreX, s32 centreY, u8 viewer) {
    if (!lpMAP || !lpMAP->tiles || viewer > 7)
        return 0;
    // The display draws what the local player sees: for this picture that is the viewer.
    struct Viewer {
        // The destructor restores the saved player on every return below, the early failures
        // included.
        u8 saved = GLOBAL_GAME_DATA.LocalPlayer;
        explicit Viewer(u8 player) { GLOBAL_GAME_DATA.LocalPlayer = player; }
        ~Viewer() { GLOBAL_GAME_DATA.LocalPlayer = saved; }
    } asViewer(viewer);
    X_DISPLAY display;
    if (!display.Construct(BRIGHTNESS))
        return 0;
    SYS_RECT view{0, 0, COLUMNS, ROWS};
    X_MAPDISPLAY landscape;
    if (!landscape.Construct(&view, display.TexturePage, display.LightTable))
        return 0;
    X_BOBDISPLAY sprites;
    sprites.Construct(view);
    // Markings, fences and cursors need the interface sprites; a headless run has none
    // loaded, so the picture brings the high-resolution set along.
    BOB_RESOURCE *gui = nullptr;
    // Only a set loaded here is removed afterwards; one that is already loaded stays.
    if (!X_DISPLAY_WORLD.Gui)
        X_DISPLAY_WORLD.Gui = gui = new BOB_RESOURCE("data/gfx/res/guih.rx");
    sprites.SetRemaps(display);
    sprites.ShadeRemap = display.LightTable + 5 * 256;

    // What drawing writes into the world is put back afterwards.
    const u32 tiles = lpMAP->width * lpMAP->height;
    // Display redraws tiles marked changed for the local player, so their Changed values are
    // copied here and written back after drawing.
    std::vector<u8> changed(tiles);
    for (u32 i = 0; i < tiles; i++)
        changed[i] = lpMAP->tiles[i].Changed;
    std::vector<u16> lastSprite;
    // One LastSprite is saved for each record up to the pool's capacity, in pool order, so the
    // restore loop can put each back by position.
    if (lpUNITPOOL)
        for (u32 i = 0; i < lpUNITPOOL->Pool.Capacity; i++)
            lastSprite.push_back(lpUNITPOOL->GetPtr(i)->LastSprite);

    // Filled with the off-map colour so that pixels beyond a small map keep it.
    std::vector<u8> buffer(static_cast<size_t>(COLUMNS * 40) * ROWS * 40, X_MAPDISPLAY::OFF_MAP_COLOUR);
    GFX_VIEW target;
    target.width = static_cast<u16>(COLUMNS * 40);
    target.height = static_cast<u16>(ROWS * 40);
    // Pitch equals width because the rows lie back to back in the vector.
    target.pitch = target.width;
    target.pixels = buffer.data();
    const s32 x = CameraStart(centreX, COLUMNS, static_cast<s32>(lpMAP->width));
    const s32 y = CameraStart(centreY, ROWS, static_cast<s32>(lpMAP->height));
    u8 counter = 0;
    // The cameras are passed as u8 tiles, and Display's return value is not checked here.
    landscape.Display(&target, static_cast<u8>(x), static_cast<u8>(y), counter);
    // Sprites are drawn after the landscape so they lie over it.
    sprites.Draw(&target, static_cast<u32>(x), static_cast<u32>(y));

    if (gui) {
        // The global is cleared before the delete so that it never points at freed memory.
        X_DISPLAY_WORLD.Gui = nullptr;
        delete gui;
    }
    for (u32 i = 0; i < tiles; i++)
        lpMAP->tiles[i].Changed = changed[i];
    // lastSprite is empty when there is no unit pool, so lpUNITPOOL is not touched then.
    for (u32 i = 0; i < lastSprite.size(); i++)
        lpUNITPOOL->GetPtr(i)->LastSprite = lastSprite[i];

    // Only the top-left WIDTH x HEIGHT of the 1040-pixel-wide buffer is copied; the extra 16
    // columns and 32 rows are dropped.
    for (u32 row = 0; row < HEIGHT; row++)
        memcpy(pixels + row * WIDTH, buffer.data() + row * target.pitch, WIDTH);
    palette = *display.Palette;
    return 1;
}

u32 X_PICTURE::WriteBMP(const char *path, const u8 *pixels, u32 width, u32 height,
                        const GFX_PALETTE &palette) {
    // Rows are padded to a multiple of 4 bytes: width 1024 stays 1024, and width 1025 becomes
    // 1028.
    const u32 rowBytes = (width + 3) & ~3u;
    // The file header takes 14 bytes, the information header 40, and the colour table 256
    // four-byte entries, so the pixels start at byte 1078.
    const u32 offset = 14 + 40 + 256 * 4;
    std::vector<u8> out;
    out.reserve(offset + rowBytes * height);
    out.push_back('B');
    out.push_back('M');
    PutLE(out, offset + rowBytes * height, 4);
    PutLE(out, 0, 4);
    PutLE(out, offset, 4);
    PutLE(out, 40, 4); // the information header
    PutLE(out, width, 4);
    PutLE(out, height, 4); // positive: rows from the bottom
    PutLE(out, 1, 2);
    PutLE(out, 8, 2);
    PutLE(out, 0, 4); // not compressed
    PutLE(out, rowBytes * height, 4);
    PutLE(out, 2835, 4); // 72 dots per inch
    PutLE(out, 2835, 4);
    PutLE(out, 256, 4);
    PutLE(out, 0, 4);
    // Each table entry is written as blue, green, red and a zero byte, the order BMP uses.
    for (const GFX_RGB &c : palette.entries) {
        out.push_back(c.blue);
        out.push_back(c.green);
        out.push_back(c.red);
        out.push_back(0);
    }
    // Counts down from height - 1 to 0, so the bottom row comes first as the positive height
    // requires; each row is followed by its zero padding.
    for (u32 row = height; row-- > 0;) {
        out.insert(out.end(), pixels + row * width, pixels + row * width + width);
        out.insert(out.end(), rowBytes - width, 0);
    }
    // The path is the caller's own (a picture asked for on the command line), not one below
    // the game's folders.
    if (out.size() > 0x7FFFFFFF)
        return 0;
    // The lambda reports success only when every byte went out, since FileWrite takes an s32
    // length checked against the size above.
    return QorvanFile::FileReplace(path, QORFILE_WRITE | QORFILE_AS_GIVEN, [&out](void *file) {
        return QorvanFile::FileWrite(file, out.data(), static_cast<s32>(out.size())) ==
               static_cast<s32>(out.size());
    });
}

u32 X_PICTURE::SaveView(const char *path, s32 centreX, s32 centreY, u8 viewer) {
    // Fails when there is no map, the viewer is above 7, or the display or landscape cannot be
    // built; nothing is written then.
    std::vector<u8> pixels(WIDTH * HEIGHT);
    GFX_PALETTE palette;
    if (!Render(pixels.data(), palette, centreX, centreY, viewer))
        return 0;
    return WriteBMP(path, pixels.data(), WIDTH, HEIGHT, palette);
}

void X_PICTURE::DefaultCamera(s32 &x, s32 &y, u8 viewer) {
    x = lpMAP ? static_cast<s32>(lpMAP->width / 2) : 0;
    y = lpMAP ? static_cast<s32>(lpMAP->height / 2) : 0;
    // Another player's town would lie in the viewer's fog: the viewer's own things only.
    const L_POOL *houses = lpHOUSEPOOL ? &lpHOUSEPOOL->Pool : nullptr;
    if (houses && houses->Records) {
        const L_HOUSE *first = nullptr;
        // HighestUsed is inclusive, and the Capacity bound keeps the scan inside the pool.
        for (u32 i = 0; i <= houses->HighestUsed && i < houses->Capacity; i++) {
            if (!houses->IsValidIndex(i))
                continue;
            const L_HOUSE *h = reinterpret_cast<const L_HOUSE *>(houses->GetElementPtr(i));
            if (h->Player != viewer)
                continue;
            // A type-11 house ends the search at once; otherwise the first of the viewer's houses
            // of any type is kept as the fallback.
            if (h->Type == 11) {
                first = h;
                break;
            }
            if (!first)
                first = h;
        }
        if (first) {
            x = first->X;
            y = first->Y;
            return;
        }
    }
    const L_POOL *units = lpUNITPOOL ? &lpUNITPOOL->Pool : nullptr;
    if (units && units->Records)
        for (u32 i = 0; i <= units->HighestUsed && i < units->Capacity; i++) {
            if (!units->IsValidIndex(i))
                continue;
            const L_UNIT *u = reinterpret_cast<const L_UNIT *>(units->GetElementPtr(i));
            // Only the viewer's persons count, and the first one in pool order is taken.
            if (u->Player == viewer && u->IsPerson()) {
                x = u->X;
                y = u->Y;
                return;
            }
        }
}
