/*
 * Builds and fills the colour tables of X_DISPLAY. Construct allocates oversized blocks and aligns
 * the four texture pages and the light table to 64 KiB inside them. It then loads the palette of a
 * brightness level, the player remaps from GLOBAL_GAME_DATA, the texture pages and the light
 * table. ChangeGamma and UpdatePlayerRemap can run again later, only while the tables exist.
 * Destruct frees everything and clears the pointers, so Construct may be called again.
 */
#include "display/X_DISPLAY.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/GFX_BOB.h"
#include "base/GFX_PALETTE.h"
#include "base/LBM.h"
#include "display/X_DISPLAY_SOURCE.h"
#include "framework/QorvanApp.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanMemory.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"

X_DISPLAY *lpDISPLAY = nullptr;

// Row p holds the eight palette indices that UpdatePlayerRemap writes into entries 24..31 of
// player p's remap when the game object gives none for that player.
const u8 X_DISPLAY_PLAYER_DEFAULT_REMAP[8][8] = {
    {24, 25, 26, 27, 28, 29, 30, 31},
    {32, 33, 34, 35, 36, 37, 38, 39},
    {104, 105, 106, 107, 108, 109, 110, 111},
    {16, 17, 18, 19, 20, 21, 22, 23},
    {96, 97, 98, 99, 100, 101, 102, 103},
    {209, 210, 211, 212, 213, 214, 215, 216},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
};

// Offsets added to each colour position of a blinking remap and clamped to 0..7. With 4, positions
// 0..3 take colours 4..7 and positions 4..7 all take colour 7. With 7, all eight take colour 7.
const s32 X_DISPLAY_PLAYER_REMAP_CYCLES[2] = {4, 7};

namespace {
const char *const GOURAUD_FILE = "data/gfx/gouraud.dat";

// The first 64 KiB boundary at or after p.
u8 *Align64K(void *p) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    // Adding 0xFFFF and clearing the low 16 bits rounds up: 0x12345 becomes 0x20000 while 0x20000
    // stays, so at most 65535 bytes of a block are skipped.
    return reinterpret_cast<u8 *>((a + 0xFFFF) & ~static_cast<uintptr_t>(0xFFFF));
}

// Interface remaps: light rows that darken and brighten what is already on screen.
const u8 INTERFACE_ROWS[5] = {4, 20, 7, 18, 30};

// The palette's colour cycles: water, fire, the selection flash, the warning light.
struct CycleDef {
    u16 first, count, delay;
};
const CycleDef CYCLES[4] = {{240, 8, 0}, {248, 3, 2}, {224, 5, 0}, {237, 3, 2}};
} // namespace

void X_DISPLAY::Clear() {
    LightTable = nullptr;
    for (u8 *&p : TexturePage)
        p = nullptr;
    TextureBlock = nullptr;
    LightBlock = nullptr;
    for (u8 *&p : PlayerRemap)
        p = nullptr;
    for (auto &pair : AlternateRemap)
        pair[0] = pair[1] = nullptr;
    for (u8 *&p : InterfaceRemap)
        p = nullptr;
    Palette = nullptr;
    Brightness = 0;
}

u32 X_DISPLAY::Construct(u8 brightness) {
    Destruct();
    // Each block carries one spare page, so wherever it starts, the next 64 KiB boundary still
    // leaves room for the four pages or the 8448-byte table.
    TextureBlock = QorvanMemory::AllocMemory(TEXTURE_BLOCK_SIZE);
    LightBlock = QorvanMemory::AllocMemory(LIGHT_BLOCK_SIZE);
    bool ok = TextureBlock && LightBlock;
    for (auto &pair : AlternateRemap)
        for (u8 *&table : pair)
            ok = (table = static_cast<u8 *>(QorvanMemory::AllocMemory(256))) != nullptr && ok;
    if (!ok) {
        // The game cannot go on without its tables; the hook reports it and the display
        // stays without them, drawing nothing.
        QorvanApp::Abort();
        Destruct();
        return 0;
    }
    // Nothing unset is ever drawn: a missing file leaves black pages and a zero light table.
    memset(TextureBlock, 0, TEXTURE_BLOCK_SIZE);
    memset(LightBlock, 0, LIGHT_BLOCK_SIZE);
    u8 *pages = Align64K(TextureBlock);
    for (u32 i = 0; i < 4; i++)
        TexturePage[i] = pages + i * PAGE_SIZE;
    LightTable = Align64K(LightBlock);

    Palette = new GFX_PALETTE();
    Palette->Construct();
    ChangeGamma(brightness);

    // The player remaps use the part of the light block that the light table leaves free.
    u8 *block = static_cast<u8 *>(LightBlock);
    // Eight player remaps need 2048 bytes; when the gap before the aligned light table is larger,
    // they go at the block's start.
    u8 *remaps = LightTable - block > 2048 ? block : LightTable + 65537;
    for (u32 p = 0; p < 8; p++)
        PlayerRemap[p] = remaps + 256 * p;
    UpdatePlayerRemap();
    for (u32 i = 0; i < 5; i++)
        InterfaceRemap[i] = LightTable + 256 * INTERFACE_ROWS[i];
    ReloadTexture();
    LoadGouraud();
    return 1;
}

void X_DISPLAY::Destruct() {
    QorvanMemory::FreeMemory(TextureBlock);
    QorvanMemory::FreeMemory(LightBlock);
    for (auto &pair : AlternateRemap)
        for (u8 *table : pair)
            QorvanMemory::FreeMemory(table);
    if (Palette) {
        Palette->Destruct();
        delete Palette;
    }
    Clear();
}

void X_DISPLAY::ChangeGamma(u8 level) {
    if (!Palette)
        return;
    Brightness = level;
    char name[64];
    snprintf(name, sizeof name, "data/gfx/pal%d.bbm", level);
    LBM_GetPaletteFromLBM(name, Palette);
    Palette->cycleCount = 0;
    for (const CycleDef &c : CYCLES)
        Palette->CreateColorCycling(c.first, c.count, c.delay);
    // Entries 0 and 255 are overwritten after the colour map is loaded, so the file's values for
    // them never show.
    Palette->SetRGB(0, 255, 255, 0);
    Palette->SetRGB(255, 255, 255, 0);
    UpdatePlayerMapColors();
}

void X_DISPLAY::UpdatePlayerMapColors() {
    const GLOBAL_GAME_DATA_STRUCT *game = &GLOBAL_GAME_DATA;
    if (!Palette)
        return;
    for (u32 p = 0; p < 8; p++) {
        const u8 c = game->PlayerMapColor[p];
        // 0xFF keeps the file's colour. Otherwise entry 229 + p copies entry c: player 2 with
        // colour 104 makes entry 231 a copy of entry 104.
        if (c != 0xFF)
            Palette->SetRGB(static_cast<u8>(229 + p), Palette->entries[c]);
    }
}

void X_DISPLAY::UpdatePlayerRemap() {
    if (!PlayerRemap[0])
        return;
    const GLOBAL_GAME_DATA_STRUCT *game = &GLOBAL_GAME_DATA;
    for (u32 p = 0; p < 8; p++) {
        u8 *remap = PlayerRemap[p];
        for (u32 i = 0; i < 256; i++)
            remap[i] = static_cast<u8>(i);
        const u8 *colours = X_DISPLAY_PLAYER_DEFAULT_REMAP[p];
        // Only the first byte decides: 0xFF there selects the default row for this player.
        if (game->PlayerRemap[p][0] != 0xFF)
            colours = game->PlayerRemap[p];
        // Every other index maps to itself, so sprite colours outside 24..31 pass through
        // unchanged.
        memcpy(remap + 24, colours, 8);
        for (u32 k = 0; k < 2; k++) {
            u8 *blink = AlternateRemap[p][k];
            for (u32 i = 0; i < 256; i++)
                blink[i] = static_cast<u8>(i);
            for (s32 j = 0; j < 8; j++) {
                s32 s = X_DISPLAY_PLAYER_REMAP_CYCLES[k] + j;
                s = s < 0 ? 0 : s > 7 ? 7 : s;
                blink[24 + j] = remap[24 + s];
            }
        }
    }
}

void X_DISPLAY::ReloadTexture() {
    if (!TexturePage[0])
        return;
    for (u32 i = 0; i < 4; i++) {
        char name[64];
        snprintf(name, sizeof name, "data/gfx/text%u.dat", i);
        GFX_BOB *page = LBM_CreateBobFromLBM(name, 1);
        // The span filler addresses texels inside a 256 x 256 page; any other size is refused.
        if (page && page->width == 256 && page->height == 256 && page->pixels)
            memcpy(TexturePage[i], page->pixels, PAGE_SIZE);
        else if (page)
            fprintf(stderr, "%s: a texture page must be 256 x 256 texels; ignored\n", name);
        delete page;
    }
}

void X_DISPLAY::LoadGouraud() {
    if (!LightTable)
        return;
    void *file = QorvanFile::FileOpen(GOURAUD_FILE, QORFILE_READ);
    if (!file)
        return;
    // Read into a stack buffer first, so a short read leaves the light table untouched.
    u8 table[LIGHT_TABLE_SIZE];
    if (QorvanFile::FileRead(file, table, LIGHT_TABLE_SIZE) == static_cast<s32>(LIGHT_TABLE_SIZE))
        memcpy(LightTable, table, LIGHT_TABLE_SIZE);
    QorvanFile::FileClose(file);
}

u32 X_DISPLAY::WriteGouraud(void *file) const {
    if (!file || !LightTable)
        return 0;
    return QorvanFile::FileWrite(file, LightTable, LIGHT_TABLE_SIZE) == static_cast<s32>(LIGHT_TABLE_SIZE);
}

u32 X_DISPLAY::SaveGouraud() const {
    void *file = QorvanFile::FileOpen(GOURAUD_FILE, QORFILE_WRITE);
    if (!file)
        return 0;
    const u32 written = WriteGouraud(file);
    // The file is closed even after a failed write, and a failing close also gives 0.
    return QorvanFile::FileClose(file) && written;
}
