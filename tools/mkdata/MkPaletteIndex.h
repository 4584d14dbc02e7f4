// The kit's one palette design: which palette index holds which colour, for every sprite,
// texture and table of the kit and for the palettes that MkPalettes.cpp writes.
//
// The game draws in 8-bit palette images, so every sprite pixel is a palette index and the
// palette decides what it looks like. Some places are fixed by the game's own code:
//   - sprites carry the player colour in 24..31; the display's default player remap sends
//     it to 24..31 (player 0), 32..39 (player 1), 104..111 (player 2), 16..23 (player 3),
//     96..103 (player 4) and 209..216 (player 5), so these six ranges are player ramps;
//   - the overview map paints unexplored tiles in 3 and its cursor frame in 4, and the
//     players' map colours live in 229..236;
//   - the game palette cycles 240..247 (every step), 248..250 (every third step),
//     224..228 (every step) and 237..239 (every third step); the selection frame is 224,
//     so the frame glitters;
//   - the game sets 0 and 255 itself and never picks them for a colour.
//
//   index      name          colour (red, green, blue)
//   0          Transparent   never drawn by sprites (black in the files)
//   1..15      Basic         1 black, 2 white, 3 black (unexplored), 4 white (overview
//                            cursor), 5..10 pure red, green, blue, yellow, cyan, magenta,
//                            11..15 cold shadow greys
//   16..23     Player 3      violet ramp, dark to light
//   24..31     Player(0..7)  the sprites' player colour: player 0's blue ramp, dark to light
//   32..39     Player 1      red ramp
//   40..47     Forest(0..7)  dark forest floor greens
//   48..55     Gold(0..7)    dark ochre (96,64,8) to light gold (255,232,128)
//   56..63     Red(0..7)     dark red (72,8,8) to light red (255,120,104)
//   64..71     Green(0..7)   dark green (16,56,16) to light green (150,230,110)
//   72..79     Blue(0..7)    dark blue (12,24,80) to light blue (140,190,255)
//   80..83     Skin(0..3)    (120,72,48), (168,112,80), (208,152,112), (236,192,152)
//   84..87     Paper(0..3)   parchment (150,120,70), (190,160,104), (222,196,140), (244,226,180)
//   88..95     Water(0..7)   still water, deep (8,20,56) to shallow (96,150,190)
//   96..103    Player 4      white ramp (silver to white)
//   104..111   Player 2      yellow ramp
//   112..127   Grey(0..15)   black (0,0,0) to white (255,255,255) in 16 even steps: 17 * i
//   128..143   Wood(0..15)   dark brown (40,24,12) to pale wood (236,200,150), even steps
//   144..159   Grass(0..15)  meadow greens, dark to light
//   160..175   Earth(0..15)  soil and bare ground browns
//   176..191   Rock(0..15)   warm stone greys
//   192..199   Sand(0..7)    sand and shore
//   200..207   Snow(0..7)    blue-grey to white
//   208        Ink           dark brown ink
//   209..216   Player 5      orange ramp
//   217..223   Violet(0..6)  a purple ramp for banners and flowers
//   224..228   Selection     cycling flash: white, pale yellow, yellow, pale yellow, cream
//   229..236   Map players   the players' overview colours (blue, red, yellow, violet,
//                            white, orange, cyan, pink); missions may replace them
//   237..239   Signal        cycling warning light, red
//   240..247   Waves         cycling water, a smooth swell of blues
//   248..250   Fire          cycling flame, yellow to red
//   251..254   Deep(0..3)    deep reds (26,4,4) to (62,22,17): no sprite uses them, but the
//                            light table's dark rows shade reds to them, so that a red roof
//                            darkened to a quarter stays red and does not fall to a neutral
//                            black (which the screen's colour lift shows black-green)
//   255        Reserved      (black in the files)
//
// The menu palettes (setup.bbm, setup2.bbm, map.bbm) are this palette with the lobby's
// player marks in 220..225 and the briefing text colour in 223 (map.bbm).
#pragma once
#include "framework/QorTypes.h"

namespace MkPal {
constexpr u8 Transparent = 0;
constexpr u8 Unexplored = 3;
constexpr u8 MapCursor = 4;
constexpr u8 Selection = 224;
constexpr u8 Ink = 208;

constexpr u8 Ramp(u8 base, int size, int i) { return (u8)(base + (i < 0 ? 0 : i >= size ? size - 1 : i)); }
constexpr u8 Player(int i) { return Ramp(24, 8, i); }
constexpr u8 Forest(int i) { return Ramp(40, 8, i); }
constexpr u8 Gold(int i) { return Ramp(48, 8, i); }
constexpr u8 Red(int i) { return Ramp(56, 8, i); }
constexpr u8 Green(int i) { return Ramp(64, 8, i); }
constexpr u8 Blue(int i) { return Ramp(72, 8, i); }
constexpr u8 Skin(int i) { return Ramp(80, 4, i); }
constexpr u8 Paper(int i) { return Ramp(84, 4, i); }
constexpr u8 Water(int i) { return Ramp(88, 8, i); }
constexpr u8 Grey(int i) { return Ramp(112, 16, i); }
constexpr u8 Wood(int i) { return Ramp(128, 16, i); }
constexpr u8 Grass(int i) { return Ramp(144, 16, i); }
constexpr u8 Earth(int i) { return Ramp(160, 16, i); }
constexpr u8 Rock(int i) { return Ramp(176, 16, i); }
constexpr u8 Sand(int i) { return Ramp(192, 8, i); }
constexpr u8 Snow(int i) { return Ramp(200, 8, i); }
constexpr u8 Violet(int i) { return Ramp(217, 7, i); }
constexpr u8 Waves(int i) { return Ramp(240, 8, i); }
constexpr u8 Fire(int i) { return Ramp(248, 3, i); }
constexpr u8 Deep(int i) { return Ramp(251, 4, i); }

constexpr u8 Black = Grey(0);
constexpr u8 White = Grey(15);

// First index of player p's ramp (0..5), as the game's default player remap sends it.
constexpr u8 PlayerRampBase[6] = {24, 32, 104, 16, 96, 209};
// Overview colour of player p (0..7).
constexpr u8 MapPlayer(int p) { return Ramp(229, 8, p); }
// The menu's lobby marks (player slots 0..5) and the briefing's text colour.
constexpr u8 LobbyMark(int slot) { return Ramp(220, 6, slot); }
constexpr u8 BriefingText = 223;

// The game palette's colour cycles: first index, count, delay (steps between rotations).
struct Cycle {
    u16 first, count, delay;
};
constexpr Cycle Cycles[4] = {{240, 8, 0}, {248, 3, 2}, {224, 5, 0}, {237, 3, 2}};
} // namespace MkPal
