// The palette indices that the kit's interface sprites and fonts are drawn with.
//
// The game draws in 8-bit palette images, so every sprite pixel is a palette index and the
// palette decides what it looks like. Until the palette writer lays out the base palette,
// the interface sprites use only the indices below; the palette writer must give them the
// colours listed here (or close ones) so that the interface reads as intended.
//
//   index      name          colour (red, green, blue)
//   0          Transparent   never drawn by sprites (any colour)
//   16..31     Grey(0..15)   black (0,0,0) to white (255,255,255) in 16 even steps: 17 * i
//   32..47     Wood(0..15)   dark brown (40,24,12) to pale wood (236,200,150), even steps
//   48..55     Gold(0..7)    dark ochre (96,64,8) to light gold (255,232,128)
//   56..63     Red(0..7)     dark red (72,8,8) to light red (255,120,104)
//   64..71     Green(0..7)   dark green (16,56,16) to light green (150,230,110)
//   72..79     Blue(0..7)    dark blue (12,24,80) to light blue (140,190,255)
//   80..83     Skin(0..3)    (120,72,48), (168,112,80), (208,152,112), (236,192,152)
//   84..87     Paper(0..3)   parchment (150,120,70), (190,160,104), (222,196,140), (244,226,180)
//   88..95     Player(0..7)  the player colour ramp, dark to light; sprites draw it in a
//                            neutral blue (20,30,90) .. (150,170,250) and the player remap
//                            tables turn it into each player's colour
//   224        Selection     the selection frame colour (the interface draws frames with 224)
#pragma once
#include "framework/QorTypes.h"

namespace MkPal {
constexpr u8 Transparent = 0;
constexpr u8 Selection = 224;

constexpr u8 Ramp(u8 base, int size, int i) { return (u8)(base + (i < 0 ? 0 : i >= size ? size - 1 : i)); }
constexpr u8 Grey(int i) { return Ramp(16, 16, i); }
constexpr u8 Wood(int i) { return Ramp(32, 16, i); }
constexpr u8 Gold(int i) { return Ramp(48, 8, i); }
constexpr u8 Red(int i) { return Ramp(56, 8, i); }
constexpr u8 Green(int i) { return Ramp(64, 8, i); }
constexpr u8 Blue(int i) { return Ramp(72, 8, i); }
constexpr u8 Skin(int i) { return Ramp(80, 4, i); }
constexpr u8 Paper(int i) { return Ramp(84, 4, i); }
constexpr u8 Player(int i) { return Ramp(88, 8, i); }

constexpr u8 Black = Grey(0);
constexpr u8 White = Grey(15);
} // namespace MkPal
