#include "tools/mkdata/MkLight.h"

#include "display/X_DISPLAY.h"
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkOutput.h"
#include "tools/mkdata/MkPaletteIndex.h"
#include "tools/mkdata/MkPalettes.h"
#include "tools/mkdata/MkSaveCall.h"

namespace {

struct RGB {
    s32 r, g, b;
};

// Colours a shade may become.
bool Steady(u32 i) { return i != 0 && i != 255 && !(i >= MkPal::Selection && i <= 250); }

u8 Nearest(const GFX_PALETTE &p, RGB c) {
    u8 best = 1;
    s64 bestDistance = -1;
    for (u32 i = 1; i < 255; i++) {
        if (!Steady(i))
            continue;
        const GFX_RGB &e = p.entries[i];
        const s64 dr = e.red - c.r, dg = e.green - c.g, db = e.blue - c.b;
        // Green counts most and blue least, roughly as the eye weighs them.
        const s64 d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<u8>(i);
        }
    }
    return best;
}

RGB Of(const GFX_PALETTE &p, u32 i) { return {p.entries[i].red, p.entries[i].green, p.entries[i].blue}; }

// towards black (amount < 0) or white (amount > 0), amount in 1/256.
RGB Towards(RGB c, s32 amount) {
    if (amount < 0) {
        const s32 keep = 256 + amount;
        return {c.r * keep / 256, c.g * keep / 256, c.b * keep / 256};
    }
    return {c.r + (255 - c.r) * amount / 256, c.g + (255 - c.g) * amount / 256,
            c.b + (255 - c.b) * amount / 256};
}

void Table(std::vector<u8> &out, const GFX_PALETTE &p, s32 amount) {
    out.push_back(0);
    for (u32 i = 1; i < 255; i++)
        out.push_back(Nearest(p, Towards(Of(p, i), amount)));
    out.push_back(255);
}

} // namespace

std::vector<u8> MkLight_Table(const GFX_PALETTE &palette) {
    std::vector<u8> table;
    table.reserve(X_DISPLAY::LIGHT_TABLE_SIZE);
    for (s32 row = 0; row < static_cast<s32>(X_DISPLAY::LIGHT_LEVELS); row++) {
        if (row == 16) {
            // Level ground shows the texture as painted, cycling water included.
            for (u32 i = 0; i < 256; i++)
                table.push_back(static_cast<u8>(i));
            continue;
        }
        // Below 16 linearly into darkness; above it up to 40 % of the way to white.
        Table(table, palette, row < 16 ? -256 * (16 - row) / 16 : 102 * (row - 16) / 16);
    }
    return table;
}

std::vector<u8> MkLight_MenuRemaps(const GFX_PALETTE &palette) {
    std::vector<u8> tables;
    Table(tables, palette, -128); // background under text views: half as bright
    Table(tables, palette, -100); // dark bevel
    Table(tables, palette, 110);  // light bevel
    Table(tables, palette, 60);   // hover highlight
    // The text cursor: light colours turn dark, dark ones light.
    tables.push_back(0);
    for (u32 i = 1; i < 255; i++) {
        const RGB c = Of(palette, i);
        tables.push_back(Nearest(palette, {255 - c.r, 255 - c.g, 255 - c.b}));
    }
    tables.push_back(255);
    return tables;
}

bool MkLight_Write(const char *dataFolder) {
    GFX_PALETTE palette;
    MkPalettes_Base(palette);
    // The light table goes out through the display's own writer.
    const std::vector<u8> light = MkLight_Table(palette);
    X_DISPLAY display;
    display.LightTable = const_cast<u8 *>(light.data());
    const bool lightWritten =
        MkOutput::Write(dataFolder, "data/gfx/gouraud.dat",
                        MkSave([&display](void *file) { return display.WriteGouraud(file); }));
    display.LightTable = nullptr;
    if (!lightWritten)
        return false;
    MkPalettes_Menu(palette, MK_MENU_SETUP);
    const std::vector<u8> setup = MkLight_MenuRemaps(palette);
    MkPalettes_Menu(palette, MK_MENU_WON);
    const std::vector<u8> won = MkLight_MenuRemaps(palette);
    return MkOutput::WriteBytes(dataFolder, "data/gfx/remap.dat", setup) &&
           MkOutput::WriteBytes(dataFolder, "data/gfx/remap2.dat", won);
}

MKDATA_WRITER(light, 55, MkLight_Write);
