// The 256-colour table of the 8-bit images, with up to eight colour cycles: ranges of entries
// that rotate by one place at a steady rate, which animates water, fire and the selection
// frame without redrawing a pixel. Entries 0 and 255 stay out of every blend, brightness and
// contrast change and are never chosen as a nearest colour (0 is the sprites' transparent
// index).
//
// Palette record (file form, little-endian, 834 bytes):
//   0    768  256 x {red, green, blue}
//   768  64   all 8 cycle slots, each {u16 first, u16 count, u16 delay, u16 counter}
//   832  2    cycle count (0..8)
// A record whose cycle count is above 8, or whose cycle in use reaches past entry 255, or
// that is cut short, is refused.
#pragma once
#include "base/GFX_BOB.h"
#include "base/GFX_RGB.h"
#include "framework/QorStored.h"

QOR_STORED_BEGIN
class GFX_PALETTE {
  public:
    static constexpr u16 MaxCycles = 8;
    static constexpr u16 NoCycle = 0xFFFF;
    static constexpr u32 RecordSize = 834;

    // One colour cycle: entries first .. first + count - 1 rotate once every delay + 1 steps.
    struct Cycle {
        u16 first;   // first palette index of the range
        u16 count;   // entries in the range
        u16 delay;   // steps to wait between rotations
        u16 counter; // steps left before the next rotation
    };

    GFX_RGB entries[256];
    Cycle cycles[MaxCycles]; // only the first cycleCount are in use
    u16 cycleCount;

    // All black, no cycles, every cycle slot zero.
    GFX_PALETTE();
    // Entries, all eight cycle slots and the cycle count.
    GFX_PALETTE(const GFX_PALETTE &other);
    GFX_PALETTE &operator=(const GFX_PALETTE &other);

    // All three: every entry black and no cycles; the cycle slots keep their bytes.
    void Clear();
    void Construct();
    void Destruct();

    void SetRGB(u8 index, u8 red, u8 green, u8 blue);
    void SetRGB(u8 index, const GFX_RGB &colour);
    // The 3-byte entry; the 256 entries follow each other from index 0.
    GFX_RGB *GetPtrToRGB(u8 index);

    // 1, or 0 when a write failed.
    u32 WriteToFile(void *file) const;
    // 1, or 0 when the record is refused (the palette is then left as it was).
    u32 ReadfromFile(void *file);
    // Destruct, then ReadfromFile.
    u32 Load(void *file);

    // Appends a cycle and returns its index, or NoCycle (nothing changed) when eight exist
    // or first + count > 255.
    u16 CreateColorCycling(u16 first, u16 count, u16 delay);
    // Rotates one cycle by one place: the last entry of the range moves to its first.
    void UpdateColorCycling(u16 cycle);
    // One step of every cycle in use; 1 when any cycle rotated.
    u32 UpdateAllColorCycles();
    // 1 when the index lies in a cycle in use.
    u32 CheckColorForCycling(u16 index) const;

    // The nearest of entries 1..254 outside every cycle; the lowest index wins a tie,
    // 0 only when every candidate lies in a cycle.
    u8 FindBestColor(u8 red, u8 green, u8 blue) const;
    u8 FindBestColor(const GFX_RGB &colour) const;
    // Rewrites a sprite drawn for the source palette into this palette (every pixel,
    // 0 included).
    void RemapBob(GFX_BOB *sprite, const GFX_PALETTE *source) const;
    // Blends entries 1..254 towards the target: 0 (nothing changed) for percent 0 or no
    // target, else 1; 100 and more copy the target's entries.
    u32 MorphPalette(const GFX_PALETTE *target, u8 percent);
    // Spreads entries 1..254 away from the middle (127); a larger divisor changes less.
    // A divisor of 0 changes nothing.
    void ChangeContrast(u16 divisor);
    // Adds amount to each component of entries 1..254, kept within 0..255.
    void ChangeBrightness(s32 amount);
};
QOR_STORED_END
static_assert(sizeof(GFX_PALETTE) == GFX_PALETTE::RecordSize, "GFX_PALETTE keeps its packed size");
static_assert(sizeof(GFX_PALETTE::Cycle) == 8, "a colour cycle is 8 bytes");
