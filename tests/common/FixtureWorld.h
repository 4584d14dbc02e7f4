// A small world for tests: a map drawn from a few lines of text, every world object built
// with the game's own set-up (L_GLOBALS_InitGameData: the pools with their capacities, the
// cursors, the statistics, the world's generator seeded with 666), the data kit's
// definition tables (map elements, terrain patterns, houses, units) and a game object of a
// few active players; all of it torn down again by the destructor. One fixture at a time.
//
// A test folder that uses it adds common/FixtureWorld.cpp to its program and links the
// kit's writers (mkdata_kit), which fill the definition tables in memory.
//
// Map text: one string per row, all of the same length; character (x, y) is tile (x, y). The
// map gets one more column and row, the corners of the last tiles, as every map has; and as
// on every map, row 0 and column 0 are its edge, which gets no buildability flags (never
// walkable), so draw the interesting part from (1, 1) on. Characters:
//   '.' meadow            'f' forest floor       'h' heath       'p' steppe
//   'm' mountain meadow   'w' water (not walkable; animals of kind 1 live there)
//   '#' cliff (not walkable)   's' stone hill (the stone cutter's)
//   '=' a straight street of player 0 on meadow   'T' a tree ready to fell on meadow
// Heights (optional): rows of digits 0..9 of the same size, height = digit x heightStep.
#pragma once
#include <string>
#include <vector>

#include "framework/QorTypes.h"

struct L_MAPPOS;

class FixtureWorld {
  public:
    explicit FixtureWorld(const std::vector<std::string> &rows, u8 players = 2,
                          const std::vector<std::string> &heights = {}, u8 heightStep = 4);
    ~FixtureWorld();
    FixtureWorld(const FixtureWorld &) = delete;
    FixtureWorld &operator=(const FixtureWorld &) = delete;

    // false when the text was malformed or an object could not be built; Error() says why.
    bool Ok() const { return error.empty(); }
    const std::string &Error() const { return error; }

    u32 Width() const { return width; }   // characters per row
    u32 Height() const { return height; } // rows
    L_MAPPOS *Tile(u8 x, u8 y) const;

    // The pattern byte a character draws (0 for an unknown character).
    static u8 PatternOf(char c);

  private:
    std::string error;
    bool owner = false; // this fixture built the world and tears it down
    u32 width;
    u32 height;
};
