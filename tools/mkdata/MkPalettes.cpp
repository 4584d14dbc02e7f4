/*
 * Builds the kit's 256-colour palettes and writes them as IFF files. MkPalettes_Base fills the
 * indexes from fixed tables, even ramps and lists. MkPalettes_Level and MkPalettes_Menu each start
 * from Base and then alter colours, so one GFX_PALETTE can be reused from file to file.
 * MkPalettes_Write pairs every palette with the same swatch picture and stops at the first file
 * that fails.
 */
#include "tools/mkdata/MkPalettes.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkIff.h"
#include "tools/mkdata/MkPaletteIndex.h"

namespace {
struct RGB {
    s32 r, g, b;
};

void Set(GFX_PALETTE &p, u32 index, RGB c) { p.SetRGB((u8)index, (u8)c.r, (u8)c.g, (u8)c.b); }

// count entries from first, evenly from a to b (both ends included), rounded.
void Ramp(GFX_PALETTE &p, u32 first, u32 count, RGB a, RGB b) {
    for (u32 i = 0; i < count; i++) {
        // d is the number of steps between the two ends; a single entry uses 1, so the division is
        // defined and the entry is a. Adding d/2 rounds to the nearest value: for Wood red, 40 to
        // 236 over 16 entries, entry 1 is (40*14 + 236 + 7) / 15 = 53.
        const s32 d = count > 1 ? (s32)(count - 1) : 1, k = (s32)i;
        Set(p, first + i,
            RGB{(a.r * (d - k) + b.r * k + d / 2) / d, (a.g * (d - k) + b.g * k + d / 2) / d,
                (a.b * (d - k) + b.b * k + d / 2) / d});
    }
}

// A ramp through a middle colour: the first half from dark to mid, the rest from mid to light.
void Ramp3(GFX_PALETTE &p, u32 first, u32 count, RGB dark, RGB mid, RGB light) {
    // For 8 entries half is 4, so entries 0..3 run from dark to mid and entry 3 is exactly mid.
    // Entries 4..7 take tmp[1..4] of a five-entry ramp from mid to light, so the last entry is
    // exactly light.
    const u32 half = count / 2;
    Ramp(p, first, half, dark, mid);
    // The second half starts one step past the middle colour.
    GFX_PALETTE tmp;
    Ramp(tmp, 0, count - half + 1, mid, light);
    for (u32 i = 0; i < count - half; i++)
        p.SetRGB((u8)(first + half + i), tmp.entries[i + 1]);
}

void List(GFX_PALETTE &p, u32 first, std::initializer_list<RGB> colours) {
    for (const RGB &c : colours)
        Set(p, first++, c);
}

// The players' colours: dark, middle and light of the six ramps, in player order.
const RGB PLAYER[6][3] = {
    {{10, 20, 70}, {40, 80, 200}, {170, 200, 255}},      // blue
    {{60, 6, 6}, {200, 30, 24}, {255, 170, 150}},        // red
    {{80, 60, 0}, {230, 200, 20}, {255, 250, 170}},      // yellow
    {{40, 10, 60}, {140, 50, 190}, {225, 180, 255}},     // violet
    {{110, 110, 120}, {190, 190, 200}, {255, 255, 255}}, // white
    {{80, 30, 0}, {230, 110, 10}, {255, 210, 140}},      // orange
};
// These are the overview colours of the eight players; MkPalettes_Menu also uses the first six as
// the lobby marks of slots 0..5.
const RGB MAP_PLAYER[8] = {{60, 100, 255},  {230, 40, 30},  {250, 220, 40}, {170, 70, 220},
                           {240, 240, 240}, {250, 140, 20}, {40, 220, 220}, {250, 130, 200}};

// Brightness levels as gamma exponents: level 2 leaves the colours as they are.
const double LEVEL_GAMMA[MkPalettes_LevelCount] = {1.6, 1.3, 1.0, 0.84, 0.72, 0.62};
} // namespace

void MkPalettes_Base(GFX_PALETTE &p) {
    p.Construct();
    List(p, 1,
         {{0, 0, 0},
          {255, 255, 255},
          {0, 0, 0},
          {255, 255, 255},
          {255, 0, 0},
          {0, 255, 0},
          {0, 0, 255},
          {255, 255, 0},
          {0, 255, 255},
          {255, 0, 255}});
    Ramp(p, 11, 5, {16, 16, 20}, {80, 80, 94});
    // PlayerRampBase puts player 0's blue at 24..31 and player 3's violet at 16..23, which matches
    // the game's default player remap.
    for (u32 pl = 0; pl < 6; pl++)
        Ramp3(p, MkPal::PlayerRampBase[pl], 8, PLAYER[pl][0], PLAYER[pl][1], PLAYER[pl][2]);
    Ramp(p, MkPal::Forest(0), 8, {10, 30, 12}, {60, 100, 40});
    Ramp(p, MkPal::Gold(0), 8, {96, 64, 8}, {255, 232, 128});
    Ramp(p, MkPal::Red(0), 8, {72, 8, 8}, {255, 120, 104});
    Ramp(p, MkPal::Green(0), 8, {16, 56, 16}, {150, 230, 110});
    Ramp(p, MkPal::Blue(0), 8, {12, 24, 80}, {140, 190, 255});
    List(p, MkPal::Skin(0), {{120, 72, 48}, {168, 112, 80}, {208, 152, 112}, {236, 192, 152}});
    List(p, MkPal::Paper(0), {{150, 120, 70}, {190, 160, 104}, {222, 196, 140}, {244, 226, 180}});
    Ramp(p, MkPal::Water(0), 8, {8, 20, 56}, {96, 150, 190});
    // 17 * i spans 0 to 255 exactly, since 17 * 15 = 255.
    for (u32 i = 0; i < 16; i++)
        Set(p, MkPal::Grey((int)i), {(s32)(17 * i), (s32)(17 * i), (s32)(17 * i)});
    Ramp(p, MkPal::Wood(0), 16, {40, 24, 12}, {236, 200, 150});
    Ramp3(p, MkPal::Grass(0), 16, {24, 60, 16}, {70, 130, 36}, {170, 210, 100});
    Ramp3(p, MkPal::Earth(0), 16, {40, 26, 14}, {120, 84, 50}, {200, 170, 120});
    Ramp3(p, MkPal::Rock(0), 16, {40, 38, 36}, {120, 116, 108}, {225, 220, 210});
    Ramp(p, MkPal::Sand(0), 8, {150, 130, 80}, {240, 225, 170});
    Ramp(p, MkPal::Snow(0), 8, {150, 160, 180}, {255, 255, 255});
    Set(p, MkPal::Ink, {60, 32, 12});
    Ramp(p, MkPal::Violet(0), 7, {50, 20, 70}, {200, 150, 230});
    List(p, MkPal::Selection,
         {{255, 255, 255}, {255, 250, 180}, {255, 230, 80}, {255, 250, 180}, {255, 255, 230}});
    for (u32 pl = 0; pl < 8; pl++)
        Set(p, MkPal::MapPlayer((int)pl), MAP_PLAYER[pl]);
    // This is the signal ramp at 237..239, running from bright to dark red; it is one of the
    // ranges that Cycles rotates.
    List(p, 237, {{255, 70, 40}, {170, 30, 20}, {90, 14, 8}});
    // The swell of the waves: light and dark bands that the cycle moves along.
    List(p, MkPal::Waves(0),
         {{24, 60, 140},
          {30, 72, 156},
          {40, 88, 172},
          {54, 106, 186},
          {66, 120, 196},
          {54, 106, 186},
          {40, 88, 172},
          {30, 72, 156}});
    List(p, MkPal::Fire(0), {{255, 220, 80}, {250, 140, 30}, {210, 60, 10}});
    List(p, MkPal::Deep(0), {{26, 4, 4}, {38, 8, 7}, {50, 14, 11}, {62, 22, 17}});
    Set(p, 0, {0, 0, 0});
    Set(p, 255, {0, 0, 0});
}

void MkPalettes_Level(GFX_PALETTE &p, u32 level) {
    MkPalettes_Base(p);
    // A level past the last one, or the normal level, leaves the base palette unchanged.
    if (level >= MkPalettes_LevelCount || level == MkPalettes_NormalLevel)
        return;
    u8 curve[256];
    // Each channel value c becomes 255 * (c/255)^gamma, rounded. At level 0 (gamma 1.6) 128
    // becomes 85; at level 5 (gamma 0.62) it becomes 166. 0 and 255 map to themselves.
    for (u32 c = 0; c < 256; c++)
        curve[c] = (u8)std::lround(255.0 * std::pow(c / 255.0, LEVEL_GAMMA[level]));
    // Only 1..254 are curved, so the two reserved entries stay black.
    for (u32 i = 1; i <= 254; i++) {
        GFX_RGB &e = p.entries[i];
        e.red = curve[e.red];
        e.green = curve[e.green];
        e.blue = curve[e.blue];
    }
}

void MkPalettes_Menu(GFX_PALETTE &p, MkMenuPalette which) {
    MkPalettes_Base(p);
    if (which == MK_MENU_WON) {
        // The won and lost screens: warmer, like an old painting.
        for (u32 i = 1; i <= 219; i++) {
            GFX_RGB &e = p.entries[i];
            // Red gains a twelfth plus 8, capped at 255, and blue loses a seventh: (120, 80, 140)
            // becomes (138, 80, 120). Entries from 220 up keep their colours.
            const s32 r = e.red + e.red / 12 + 8;
            e.red = (u8)(r > 255 ? 255 : r);
            e.blue = (u8)(e.blue - e.blue / 7);
        }
    }
    // The lobby marks each player slot in the player's colour.
    for (u32 slot = 0; slot < 6; slot++)
        Set(p, MkPal::LobbyMark((int)slot), MAP_PLAYER[slot]);
    // 223 is also lobby slot 3's mark, so in map.bbm the text colour replaces that mark.
    if (which == MK_MENU_BRIEFING)
        Set(p, MkPal::BriefingText, {60, 32, 12});
}

void MkPalettes_Swatch(GFX_BOB &picture) {
    picture.Construct(128, 128);
    // Each 8 x 8 block shows one index, 16 blocks to a row. Pixel (20, 40) lies in block row 5,
    // column 2, so it shows index 82.
    for (u32 y = 0; y < 128; y++)
        for (u32 x = 0; x < 128; x++)
            picture.pixels[y * 128 + x] = (u8)((y / 8) * 16 + x / 8);
}

bool MkPalettes_Write(const char *dataFolder) {
    GFX_BOB swatch;
    MkPalettes_Swatch(swatch);
    GFX_PALETTE p;
    // The one palette is refilled for each file, because Level and Menu both begin by calling
    // Base.
    for (u32 level = 0; level < MkPalettes_LevelCount; level++) {
        MkPalettes_Level(p, level);
        const std::string name = "data/gfx/pal" + std::to_string(level) + ".bbm";
        // Returns at the first file that fails; the files written before it stay in place.
        if (!MkIff_Write(dataFolder, name.c_str(), swatch, p, true))
            return false;
    }
    const struct {
        const char *name;
        MkMenuPalette which;
    } menus[] = {{"data/gfx/setup.bbm", MK_MENU_SETUP},
                 {"data/gfx/setup2.bbm", MK_MENU_WON},
                 {"data/gfx/map.bbm", MK_MENU_BRIEFING}};
    for (const auto &m : menus) {
        MkPalettes_Menu(p, m.which);
        if (!MkIff_Write(dataFolder, m.name, swatch, p, true))
            return false;
    }
    return true;
}

MKDATA_WRITER(palettes, 50, MkPalettes_Write);
