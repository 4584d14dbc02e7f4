// The kit's house types: data/defines/houses.dat and the pictures it names in
// data/gfx/res/houses.rx.
//
// Every footprint is built the same way: a body of w x h building cells whose bottom row
// holds the house position (cell 5, 5) as its entrance (entrance offset (0, 0)), and the
// door in the cell below it; levelling cells are the body and the door; work cells the
// columns left and right of the body and the row below it; clearance the ring around the
// body; element cells the body and the door. The iron and gold mines have a one-row body
// that fits on the mine ground below the ore faces.
//
// houses.rx:
//   4 t + 0..3      house type t: finished house, foundation, build masks of steps 0 and 1
//   259..264        a pile of 1..6 boards at a building site (construction ware 0)
//   266..271        a pile of 1..6 stones (construction ware 1)
//   280..324        overlays: smoke, sparks, dust, window glow, pennant, player flag, mill
//                   sails, cracks, fire, dark smoke, pigs and horses of the pens
//   1000 + 40 t + 5 s + n - 1        input slot s of type t holding n wares (n 1..5)
//   1000 + 40 t + 20 + 5 s + n - 1   output slot s; for the weapon workshops n - 1 is the
//                                    place in the row of finished weapons
#pragma once
#include "base/BOB_RESOURCE.h"
#include "framework/QorTypes.h"

enum MkHouseStyle : u8 {
    MK_HOUSE_WORKSHOP,
    MK_HOUSE_SMITHY,
    MK_HOUSE_SMELTER,
    MK_HOUSE_MINE,
    MK_HOUSE_HALL,
    MK_HOUSE_BAKERY,
    MK_HOUSE_FARM,
    MK_HOUSE_HUT,
    MK_HOUSE_STORE,
    MK_HOUSE_STABLE,
    MK_HOUSE_SCHOOL,
    MK_HOUSE_PIGFARM,
    MK_HOUSE_TOWER,
    MK_HOUSE_MANOR,
    MK_HOUSE_BARRACKS,
    MK_HOUSE_MILL,
    MK_HOUSE_GATE,
    MK_HOUSE_INN,
    MK_HOUSE_WINERY,
    MK_HOUSE_BUTCHER,
    MK_HOUSE_TANNERY,
};

struct MkHouseSpec {
    u8 width, height;  // body in tiles
    u8 entranceColumn; // column of the entrance within the body, on its bottom row
    MkHouseStyle style;
    u8 input[4], output[4]; // 255 empty
    u8 outputAmount;
    u8 worker; // unit type, 255 none
    u16 productionTime, restTime;
    u8 boards, stones; // construction wares of steps 0 and 1
    u8 radius;
};

// The body's cells in the 10 x 10 grid (inclusive).
struct MkHouseBody {
    s32 left, top, right, bottom;
    s32 entranceColumn; // grid column of the entrance
};

const MkHouseSpec &MkHouses_Spec(u32 type);
MkHouseBody MkHouses_Body(u32 type);

// The picture of a house: its canvas covers the body's cells and rises above them by the
// roof rise. Points where overlays attach, in pixels from the top-left corner of the house's
// tile: the chimney top, the middle of the door's foot, a front window, the roof ridge.
struct MkHouseAnchors {
    s32 left, top; // the picture's top-left corner
    s32 width, height;
    s32 roofRise;
    s32 chimneyX, chimneyY;
    s32 doorX, doorY;
    s32 windowX, windowY;
    s32 ridgeX, ridgeY;
};
MkHouseAnchors MkHouses_Anchors(u32 type);

constexpr u32 MK_HOUSE_SPRITE_SLOTS = 1000 + 29 * 40;
constexpr u16 MK_HOUSE_OVERLAY_SMOKE = 280, MK_HOUSE_OVERLAY_SPARKS = 284, MK_HOUSE_OVERLAY_DUST = 287,
              MK_HOUSE_OVERLAY_GLOW = 291, MK_HOUSE_OVERLAY_PENNANT = 293, MK_HOUSE_OVERLAY_FLAG = 297,
              MK_HOUSE_OVERLAY_SAILS = 301, MK_HOUSE_OVERLAY_CRACK = 305, MK_HOUSE_OVERLAY_FIRE = 307,
              MK_HOUSE_OVERLAY_DARK_SMOKE = 310, MK_HOUSE_OVERLAY_PIG = 313, MK_HOUSE_OVERLAY_HORSE = 319;
u16 MkHouses_PileSprite(u32 type, bool output, u32 slot, u32 n);
// Where the pile of a slot lies, in pixels from the top-left corner of the house's tile.
void MkHouses_PilePlace(u32 type, bool output, u32 slot, u32 n, s32 &x, s32 &y);

// Fills L_HOUSE_GENERAL_DESCRIPTION and L_HOUSE_DESCRIPTION with the kit's houses.
void MkHouses_FillTables();
// Draws every picture the tables name into a resource of MK_HOUSE_SPRITE_SLOTS slots.
bool MkHouses_BuildSprites(BOB_RESOURCE &resource);
// Writes data/defines/houses.dat (checked by MkDefinitionCheck first) and houses.rx.
bool MkHouses_Write(const char *dataFolder);
