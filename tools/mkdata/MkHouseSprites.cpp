// The pictures of houses.rx: every house type finished and as a foundation with the masks
// that build them up, the piles of wares in front of them, and the overlays the animations
// play (smoke, sparks, dust, flags, sails, damage, the animals of the pens). Seen from the
// south and above, like the terrain: a roof over most of the footprint, the front wall with
// the door at the bottom, a sign with the house's mark beside the door.
#include <cstdio>
#include <string>

#include "tools/mkdata/MkCanvas.h"
#include "tools/mkdata/MkFontMaker.h"
#include "tools/mkdata/MkHouses.h"
#include "tools/mkdata/MkNames.h"
#include "tools/mkdata/MkPaletteIndex.h"
#include "tools/mkdata/MkWorldArt.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"

using namespace MkPal;

namespace {

// Collects every sprite into the resource. Each Add converts the canvas to a bob with the given
// hot spot and stores it in the slot; a conversion without pixels or a refused slot is reported
// and clears ok, but later Adds still run, so one bad slot does not stop the rest of the build.
struct Sink {
    BOB_RESOURCE &resource;
    bool ok = true;
    void Add(u32 slot, const MkCanvas &c, s32 hotX, s32 hotY) {
        GFX_BOB bob;
        c.ToBob(bob, hotX, hotY);
        if (!bob.pixels || !resource.AddBob(slot, &bob)) {
            fprintf(stderr, "mkdata: house sprite %u cannot be stored\n", slot);
            ok = false;
        }
    }
};

enum RoofKind { ROOF_TILES, ROOF_THATCH, ROOF_SLATE, ROOF_BOARDS };

// Colours and roof pattern of one house style: wall and wallDark paint the body and its base line,
// roof and roofDark the roof and its pattern. roofKind picks the pattern drawn by Roof, and timber
// adds vertical beams to the walls.
struct Palette {
    u8 wall, wallDark, roof, roofDark;
    RoofKind roofKind;
    bool timber;
};

// Hall and manor share one case and differ only in roof colour and kind. Any style not listed
// falls to the default: pale timbered walls under a red tiled roof.
Palette PaletteOf(MkHouseStyle style) {
    switch (style) {
    case MK_HOUSE_SMITHY:
        return {Grey(9), Grey(6), Grey(5), Grey(3), ROOF_SLATE, false};
    case MK_HOUSE_SMELTER:
        return {Grey(8), Grey(5), Red(3), Red(1), ROOF_TILES, false};
    case MK_HOUSE_HALL:
    case MK_HOUSE_MANOR:
        return {Paper(2),
                Paper(0),
                style == MK_HOUSE_HALL ? Red(3) : Blue(2),
                style == MK_HOUSE_HALL ? Red(1) : Blue(0),
                style == MK_HOUSE_HALL ? ROOF_TILES : ROOF_SLATE,
                false};
    case MK_HOUSE_FARM:
    case MK_HOUSE_HUT:
    case MK_HOUSE_STABLE:
    case MK_HOUSE_PIGFARM:
    case MK_HOUSE_TANNERY:
        return {Wood(8), Wood(5), Gold(3), Gold(1), ROOF_THATCH, false};
    case MK_HOUSE_STORE:
        return {Wood(7), Wood(4), Red(2), Red(0), ROOF_BOARDS, false};
    case MK_HOUSE_SCHOOL:
        return {Paper(3), Paper(1), Grey(5), Grey(3), ROOF_SLATE, true};
    case MK_HOUSE_BARRACKS:
    case MK_HOUSE_TOWER:
    case MK_HOUSE_GATE:
        return {Grey(10), Grey(7), Red(2), Red(0), ROOF_TILES, false};
    case MK_HOUSE_MILL:
        return {Paper(1), Wood(6), Wood(3), Wood(1), ROOF_BOARDS, false};
    default:
        return {Paper(2), Paper(0), Red(3), Red(1), ROOF_TILES, true};
    }
}

// Draws a trapezoid roof whose top edge is inset 6 px on each side and whose bottom spans x0..x1,
// then the pattern rows, then a 2 px ridge along the top edge.
void Roof(MkCanvas &c, s32 x0, s32 x1, s32 top, s32 bottom, const Palette &p) {
    c.Polygon({x0, bottom, x0 + 6, top, x1 - 6, top, x1, bottom}, p.roof);
    // Pattern rows start 5 px under the ridge and repeat every 4 px for thatch and every 6 px for
    // the other kinds.
    for (s32 y = top + 5; y < bottom; y += p.roofKind == ROOF_THATCH ? 4 : 6) {
        // The inset follows the sloping sides, shrinking from 6 at the ridge to 0 at the eaves; a
        // zero or negative height divides by 1 instead. Example: top 6, bottom 33 gives height 27,
        // so row 11 has inset 6 - 30/27 = 5.
        const s32 inset = 6 - (6 * (y - top)) / (bottom - top > 0 ? bottom - top : 1);
        c.Line(x0 + inset, y, x1 - inset, y, p.roofDark);
        // Tiles and slate get short vertical joints every 8 px, shifted 4 px on rows where y/6 is
        // odd, so the courses are staggered.
        if (p.roofKind == ROOF_TILES || p.roofKind == ROOF_SLATE)
            for (s32 x = x0 + inset + ((y / 6) % 2) * 4; x < x1 - inset; x += 8)
                c.Line(x, y - 5, x, y, p.roofDark);
    }
    // Boards run the full height of the roof every 7 px instead of having joints per row.
    if (p.roofKind == ROOF_BOARDS)
        for (s32 x = x0 + 8; x < x1 - 4; x += 7)
            c.Line(x, top + 2, x, bottom - 1, p.roofDark);
    c.Line(x0 + 6, top, x1 - 6, top, p.roofDark, 2);
}

// A 12 x 10 frame centred on (cx, cy), a 10 x 8 pane inside it, and one vertical bar.
void Window(MkCanvas &c, s32 cx, s32 cy) {
    c.Bar(cx - 6, cy - 5, 12, 10, Wood(3));
    c.Bar(cx - 5, cy - 4, 10, 8, Blue(1));
    c.Line(cx, cy - 4, cx, cy + 3, Wood(3));
}

// foot is the row just under the door. The frame is 1 px wider on each side and 1 px taller than
// the leaf, and the knob sits 3 px in from the right edge at half height.
void Door(MkCanvas &c, s32 cx, s32 foot, s32 w = 14, s32 h = 22) {
    c.Bar(cx - w / 2 - 1, foot - h - 1, w + 2, h + 1, Wood(4));
    c.Bar(cx - w / 2, foot - h, w, h, Wood(2));
    c.Line(cx, foot - h, cx, foot - 1, Wood(1));
    c.Put(cx + w / 2 - 3, foot - h / 2, Gold(5));
}

// A 20 x 12 board centred on (cx, cy). With no font the board is drawn blank, which is how signs
// look when the font could not be made.
void Sign(MkCanvas &c, const GFX_FONT *font, s32 cx, s32 cy, u32 type) {
    c.Bar(cx - 10, cy - 6, 20, 12, Wood(3));
    c.Bar(cx - 9, cy - 5, 18, 10, Paper(3));
    if (font)
        c.Text(*font, cx, cy, MkNames::HouseMark(type), Black);
}

// The chimney x comes from the anchors, shifted by a.left into canvas columns. The stack runs from
// row 2 down to row 19 with a wider grey cap on top.
void Chimney(MkCanvas &c, const MkHouseAnchors &a, u8 colour) {
    const s32 x = a.chimneyX - a.left;
    c.Bar(x - 4, 2, 9, 18, colour);
    c.Bar(x - 5, 1, 11, 3, Grey(3));
}

// Two rails 4 px apart, with posts every 7 px from x0 up to and including x1, each reaching 3 px
// above the upper rail and 1 px below the lower.
void Fence(MkCanvas &c, s32 x0, s32 x1, s32 y) {
    c.Line(x0, y, x1, y, Wood(6));
    c.Line(x0, y - 4, x1, y - 4, Wood(6));
    for (s32 x = x0; x <= x1; x += 7)
        c.Line(x, y - 7, x, y + 1, Wood(4));
}

// The finished house of a type.
void DrawHouse(MkCanvas &c, u32 t, const GFX_FONT *font) {
    const MkHouseSpec &s = MkHouses_Spec(t);
    const MkHouseAnchors a = MkHouses_Anchors(t);
    const Palette p = PaletteOf(s.style);
    // foot leaves two empty rows at the bottom of the canvas; door and window positions come from
    // the anchors, shifted by left and top into canvas coordinates.
    const s32 W = a.width, H = a.height, foot = H - 2;
    const s32 doorX = a.doorX - a.left, winY = a.windowY - a.top;
    const s32 wallTop = foot - 30;
    // Windows stand every 40 px, starting 20 px in from x0, and any whose centre is within 16 px
    // of the door centre is skipped so none overlaps the door.
    auto windows = [&](s32 x0, s32 x1) {
        for (s32 x = x0 + 20; x < x1; x += 40)
            if (x < doorX - 16 || x > doorX + 16)
                Window(c, x, winY);
    };
    // The common body: a wall inset 3 px on each side and 30 rows high, then a roof that comes
    // down to 3 rows below the wall top, so the eaves overlap the wall. The windows are drawn
    // last, after the roof.
    auto house = [&](s32 x0, s32 x1, s32 roofTop) {
        c.Bar(x0 + 3, wallTop, x1 - x0 - 6, foot - wallTop, p.wall);
        c.Line(x0 + 3, foot, x1 - 4, foot, p.wallDark, 2);
        if (p.timber)
            for (s32 x = x0 + 3; x < x1; x += 20)
                c.Line(x, wallTop, x, foot, Wood(4));
        Roof(c, x0, x1, roofTop, wallTop + 3, p);
        windows(x0, x1);
    };

    // The first switch draws the body by style; the second switch below adds the trade details
    // over it, so they always lie on top.
    switch (s.style) {
    case MK_HOUSE_MINE: {
        // A timbered adit into a mound of rock.
        c.Polygon({0, foot, 4, 18, W / 3, 4, 2 * W / 3, 8, W - 3, 20, W, foot}, Grey(6));
        c.Texture(10, 14, W - 20, foot - 30, Grey(5), 3, 7 + t);
        c.Polygon({0,     foot, 4,     18, W / 3,     4,  2 * W / 3, 8,  W - 3, 20, W, foot,
                   W - 6, foot, W - 8, 24, 2 * W / 3, 14, W / 3,     10, 10,    22, 6, foot},
                  Grey(4));
        // A disk over a bar makes an arched black opening, which the two posts and the lintel then
        // frame.
        c.Disk(doorX, foot - 12, 11, 13, Black);
        c.Bar(doorX - 11, foot - 12, 23, 12, Black);
        c.Line(doorX - 12, foot, doorX - 12, foot - 22, Wood(5), 3);
        c.Line(doorX + 12, foot, doorX + 12, foot - 22, Wood(5), 3);
        c.Line(doorX - 14, foot - 24, doorX + 14, foot - 24, Wood(5), 3);
        // The lump on the cart shows the ore: type 3 dark, type 4 red, every other mine gold.
        const u8 ore = t == 3 ? Grey(1) : t == 4 ? Red(3) : Gold(6);
        c.Disk(W - 14, foot - 6, 6, 4, Grey(3));
        c.Disk(W - 14, foot - 8, 4, 2, ore);
        break;
    }
    case MK_HOUSE_TOWER: {
        const s32 x0 = 8, x1 = W - 8;
        c.Bar(x0, 18, x1 - x0, foot - 18, p.wall);
        for (s32 y = 24; y < foot; y += 8)
            c.Line(x0, y, x1 - 1, y, p.wallDark);
        // Battlements: blocks 7 px wide every 12 px along the top, standing above the wall, which
        // starts at row 18.
        for (s32 x = x0; x < x1; x += 12)
            c.Bar(x, 10, 7, 9, p.wall);
        c.Line(x0, foot, x1, foot, p.wallDark, 2);
        Window(c, W / 2, 40);
        // The pointed roof covers the battlements; its apex is at the centre of the top row.
        if (t == 17) { // the lookout: a wooden platform under a pointed roof
            c.Polygon({x0 - 4, 24, W / 2, 0, x1 + 4, 24}, Wood(4));
            c.Line(x0 - 4, 24, x1 + 4, 24, Wood(2), 2);
        }
        Door(c, doorX, foot);
        break;
    }
    case MK_HOUSE_MILL: {
        // A tapering body under a steep roof; the turning sails are not part of this picture and
        // come from the sail overlays.
        c.Polygon({8, foot, 18, 22, W - 18, 22, W - 8, foot}, p.wall);
        c.Polygon({14, 24, W / 2, 2, W - 14, 24}, p.roof);
        c.Line(14, 24, W - 14, 24, p.roofDark, 2);
        Window(c, W / 2 + 6, 44);
        c.Disk(W - 14, foot - 6, 5, 4, Paper(3)); // a sack of flour
        Door(c, doorX, foot);
        break;
    }
    case MK_HOUSE_GATE: {
        c.Bar(6, 8, W - 12, foot - 8, p.wall);
        for (s32 x = 6; x < W - 6; x += 12)
            c.Bar(x, 2, 7, 8, p.wall);
        // The two side towers are drawn after the central wall and cover its ends.
        c.Bar(0, 0, 26, foot, p.wallDark);
        c.Bar(W - 26, 0, 26, foot, p.wallDark);
        for (s32 y = 14; y < foot; y += 8) {
            c.Line(6, y, W - 7, y, Grey(6));
        }
        // Disk plus bar makes the arched gateway, with a grey line across it 4 px below its top
        // corners.
        c.Disk(doorX, foot - 22, 12, 12, Black);
        c.Bar(doorX - 12, foot - 22, 25, 22, Black);
        c.Line(doorX - 12, foot - 18, doorX + 12, foot - 18, Grey(4));
        break;
    }
    case MK_HOUSE_HALL: {
        // The clock tower stands on the middle of an ordinary body. Its roof apex lies 8 px above
        // the top of the canvas, and the face is at row 22 with two hands.
        house(0, W, 8);
        // The clock tower over the middle of the roof.
        c.Bar(W / 2 - 14, 0, 28, wallTop - 4, Paper(1));
        c.Polygon({W / 2 - 18, 6, W / 2, -8, W / 2 + 18, 6}, p.roof);
        c.Disk(W / 2, 22, 8, 8, White);
        c.Line(W / 2, 22, W / 2, 16, Black);
        c.Line(W / 2, 22, W / 2 + 5, 22, Black);
        Door(c, doorX, foot, 18, 24);
        break;
    }
    default:
        house(0, W, 6);
        Door(c, doorX, foot);
        break;
    }

    // What tells the trades apart at a glance.
    switch (s.style) {
    case MK_HOUSE_WORKSHOP:
    case MK_HOUSE_TANNERY:
        Chimney(c, a, Red(2));
        if (s.style == MK_HOUSE_TANNERY) {
            c.Bar(4, foot - 22, 14, 14, Wood(8)); // a hide on its frame
            c.Frame(3, foot - 23, 16, 16, Wood(4));
        } else {
            MkArt::Ware(c, 12, foot - 6, 2);
        }
        break;
    case MK_HOUSE_SMITHY:
        Chimney(c, a, Grey(4));
        c.Bar(doorX + 20, foot - 8, 12, 4, Grey(2)); // the anvil
        c.Bar(doorX + 23, foot - 4, 6, 4, Grey(2));
        break;
    case MK_HOUSE_SMELTER:
        Chimney(c, a, Grey(5));
        c.Bar(a.chimneyX - a.left - 8, 14, 17, wallTop - 10, Grey(5));
        c.Disk(a.chimneyX - a.left, wallTop + 12, 6, 6, Red(6));
        break;
    case MK_HOUSE_BAKERY:
        Chimney(c, a, Red(2));
        c.Disk(W - 12, foot - 8, 9, 7, Red(2));
        c.Disk(W - 12, foot - 6, 4, 3, Gold(6));
        break;
    case MK_HOUSE_FARM:
    case MK_HOUSE_WINERY:
        Chimney(c, a, Red(2));
        Fence(c, 2, 30, foot - 2);
        if (s.style == MK_HOUSE_FARM)
            c.Disk(W - 12, foot - 8, 8, 7, Gold(5)); // a haystack
        else
            for (s32 i = 0; i < 2; i++)
                MkArt::Ware(c, W - 20 + 10 * i, foot - 6, 8);
        break;
    case MK_HOUSE_HUT:
        Chimney(c, a, Grey(6));
        for (s32 i = 0; i < 3; i++)
            MkArt::Ware(c, W - 16, foot - 4 - 4 * i, t == 9 ? 0 : 1);
        break;
    case MK_HOUSE_STORE:
        Door(c, doorX, foot, 30, 26);
        for (s32 i = 0; i < 2; i++) {
            c.Bar(8 + 14 * i, foot - 12, 12, 11, Wood(10));
            c.Frame(8 + 14 * i, foot - 12, 12, 11, Wood(5));
        }
        MkArt::Ware(c, W - 14, foot - 7, 8);
        break;
    case MK_HOUSE_STABLE:
    case MK_HOUSE_PIGFARM:
        // The pens along the front.
        c.Bar(2, foot - 16, W - 4, 16, s.style == MK_HOUSE_PIGFARM ? Wood(3) : Green(3));
        Fence(c, 2, W - 3, foot - 1);
        Door(c, doorX, foot - 14, 12, 16);
        break;
    case MK_HOUSE_SCHOOL:
        c.Bar(W / 2 - 6, 0, 12, 14, Paper(1));
        c.Disk(W / 2, 8, 3, 3, Gold(6));
        break;
    case MK_HOUSE_BARRACKS:
        // Two flag poles, 10 px in from each side, each with a red flag to its right.
        for (s32 x : {10, W - 10}) {
            c.Line(x, 0, x, 26, Wood(3));
            c.Bar(x + 1, 1, 10, 7, Red(5));
        }
        c.Line(W - 18, foot, W - 18, foot - 18, Wood(5), 2); // a training post
        c.Line(W - 24, foot - 14, W - 12, foot - 14, Wood(5), 2);
        break;
    case MK_HOUSE_MANOR:
        Chimney(c, a, Grey(6));
        c.Bar(doorX - 14, foot - 30, 28, 4, Paper(3)); // a porch
        break;
    case MK_HOUSE_INN:
        Chimney(c, a, Red(2));
        c.Line(doorX + 18, foot - 28, doorX + 30, foot - 28, Wood(3));
        c.Disk(doorX + 27, foot - 21, 5, 5, Gold(5)); // the tankard sign
        MkArt::Ware(c, 10, foot - 6, 8);
        break;
    case MK_HOUSE_BUTCHER:
        Chimney(c, a, Red(2));
        for (s32 i = 0; i < 3; i++)
            c.Disk(W - 24 + 6 * i, wallTop + 8, 2, 3, Red(3));
        break;
    default:
        break;
    }
    // Most houses hang the sign 19 px right of the door, or 19 px left when the door is within 26
    // px of the right edge. Example: W 80, door at 50 gives 76 < 80, sign at 69; door at 60 gives
    // the sign at 41. Mines, gates and towers centre it instead, at row 60 on towers and row 12 on
    // the others.
    if (s.style != MK_HOUSE_MINE && s.style != MK_HOUSE_GATE && s.style != MK_HOUSE_TOWER)
        Sign(c, font, doorX + (doorX + 26 < W ? 19 : -19), foot - 34, t);
    else
        Sign(c, font, W / 2, s.style == MK_HOUSE_TOWER ? 60 : 12, t);
}

// The foundation that construction step 0 builds: a stone footing with scaffold poles.
void DrawFoundation(MkCanvas &c) {
    // It is drawn at the size of the canvas, which the caller makes as large as the finished
    // house. A 10-row footing has joints every 9 px and one middle course, poles every 24 px rise
    // 30 px above it, and two rails run across the poles.
    const s32 W = c.Width(), H = c.Height(), foot = H - 2;
    c.Bar(2, foot - 10, W - 4, 10, Grey(7));
    for (s32 x = 2; x < W - 4; x += 9)
        c.Line(x, foot - 10, x, foot - 1, Grey(5));
    c.Line(2, foot - 5, W - 3, foot - 5, Grey(5));
    for (s32 x = 6; x < W - 2; x += 24) {
        c.Line(x, foot - 10, x, foot - 40, Wood(5), 2);
    }
    c.Line(4, foot - 36, W - 5, foot - 36, Wood(6), 2);
    c.Line(4, foot - 22, W - 5, foot - 22, Wood(6));
}

// A build-order mask: the pixel at row y is copied at progress 1 + (rows below it) x
// (work - 1) / height, so a step of `work` units raises the picture from the ground up.
void DrawMask(MkCanvas &c, u16 work) {
    const s32 H = c.Height();
    // With work 0 or 1, top is 1 and every row gets 1, so the whole picture appears in one step.
    const s32 top = work > 1 ? work - 1 : 1;
    for (s32 y = 0; y < H; y++) {
        // Example: H 50, work 10 gives top 9; the bottom row (y 49) gets 1 and the top row gets 1
        // + 49 x 9 / 50 = 9.
        s32 v = 1 + ((H - 1 - y) * top) / H;
        if (v > top)
            v = top;
        c.Bar(0, y, c.Width(), 1, static_cast<u8>(v));
    }
}

// Each animation's frames go into consecutive slots counted from its base constant. The hot spot
// offsets are minus the horizontal centre and minus the height of the canvas (minus the centre for
// the sails and cracks).
void Overlays(Sink &sink) {
    for (u32 f = 0; f < 4; f++) { // smoke rising from a chimney
        MkCanvas c(18, 26);
        for (u32 i = 0; i < 3; i++) {
            // Each puff's phase (i x 8 + f x 2) mod 24 both lifts it from row 22 and widens it
            // from 2 to 4. Example: frame 1, puff 2 has phase 18, so it sits at row 4 with radius
            // 4; higher puffs are paler.
            const s32 y = 22 - static_cast<s32>(((i * 8 + f * 2) % 24));
            c.Disk(9 + ((i + f) % 3) - 1, y, 2 + static_cast<s32>((i * 8 + f * 2) % 24) / 8, 2, Grey(12 - i));
        }
        sink.Add(MK_HOUSE_OVERLAY_SMOKE + f, c, -9, -26);
    }
    for (u32 f = 0; f < 3; f++) {
        MkCanvas c(14, 12);
        // Six sparks at positions stepped modulo the canvas size, alternating gold and red, move
        // to new places each frame.
        for (u32 i = 0; i < 6; i++)
            c.Put(static_cast<s32>((i * 5 + f * 3) % 13), static_cast<s32>((i * 7 + f * 5) % 11),
                  i % 2 ? Gold(7) : Red(6));
        sink.Add(MK_HOUSE_OVERLAY_SPARKS + f, c, -7, -12);
    }
    for (u32 f = 0; f < 4; f++) {
        MkCanvas c(22, 16);
        // Three puffs, 6 px apart, bob by (f + i) mod 4 times 2 rows and pulse between sizes 2 and
        // 3.
        for (u32 i = 0; i < 3; i++)
            c.Disk(5 + static_cast<s32>(i) * 6, 12 - static_cast<s32>((f + i) % 4) * 2,
                   2 + static_cast<s32>((f + i) % 2), 2, Wood(11 - i));
        sink.Add(MK_HOUSE_OVERLAY_DUST + f, c, -11, -16);
    }
    for (u32 f = 0; f < 2; f++) {
        MkCanvas c(10, 8, f ? Gold(6) : Red(6));
        c.Line(5, 0, 5, 7, Wood(3));
        sink.Add(MK_HOUSE_OVERLAY_GLOW + f, c, -5, -4);
    }
    for (u32 f = 0; f < 4; f++) { // a pennant on the roof and the player's flag at the door
        MkCanvas pennant(16, 18), flag(18, 24);
        // wave moves the flying tip up and down by one pixel over the four frames.
        const s32 wave[4] = {0, 1, 0, -1};
        pennant.Line(1, 0, 1, 17, Wood(3));
        pennant.Polygon({2, 1, 14, 4 + wave[f], 2, 8}, Red(5));
        flag.Line(1, 0, 1, 23, Wood(3));
        flag.Polygon({2, 1, 16, 1 + wave[f], 16, 10 + wave[f], 2, 10}, Player(5));
        flag.Line(2, 5, 15, 5 + wave[f], Player(2));
        sink.Add(MK_HOUSE_OVERLAY_PENNANT + f, pennant, -1, -17);
        sink.Add(MK_HOUSE_OVERLAY_FLAG + f, flag, -1, -23);
    }
    // Mill sails turned by an eighth of a quarter each frame: (cos, sin) x 256.
    const s32 turn[4][2] = {{256, 0}, {237, 98}, {181, 181}, {98, 237}};
    for (u32 f = 0; f < 4; f++) {
        MkCanvas c(56, 56);
        for (u32 arm = 0; arm < 4; arm++) {
            s32 cs = turn[f][0], sn = turn[f][1];
            // Turning (cs, sn) into (-sn, cs) rotates by a quarter turn, so the four arms stand at
            // right angles.
            for (u32 q = 0; q < arm; q++) { // a quarter turn more per arm
                const s32 t0 = cs;
                cs = -sn;
                sn = t0;
            }
            // Each arm reaches 26 px from the hub at (28, 28). Its sail starts 6 px out and is 6
            // px wide, offset by the perpendicular (px, py). Example: frame 0, arm 1 points along
            // (0, 256), so its end is (28, 54).
            const s32 ex = 28 + cs * 26 / 256, ey = 28 + sn * 26 / 256;
            const s32 px = -sn * 6 / 256, py = cs * 6 / 256;
            c.Polygon({28 + cs * 6 / 256, 28 + sn * 6 / 256, ex, ey, ex + px, ey + py, 28 + cs * 6 / 256 + px,
                       28 + sn * 6 / 256 + py},
                      Paper(3));
            c.Line(28, 28, ex, ey, Wood(3), 2);
        }
        c.Disk(28, 28, 3, 3, Wood(2));
        sink.Add(MK_HOUSE_OVERLAY_SAILS + f, c, -28, -28);
    }
    for (u32 f = 0; f < 2; f++) {
        MkCanvas c(16, 16);
        // The two frames move the upper-left branch down 3 px and the right branch up 2 px.
        c.Line(2, 1 + 3 * f, 7, 7, Grey(1));
        c.Line(7, 7, 5, 14, Grey(1));
        c.Line(7, 7, 14, 10 - 2 * f, Grey(1));
        sink.Add(MK_HOUSE_OVERLAY_CRACK + f, c, -8, -8);
    }
    for (u32 f = 0; f < 3; f++) {
        MkCanvas fire(18, 22), smoke(20, 28);
        // lean is -1, 0, 1 across the three frames and tilts the flame tips and the smoke column.
        const s32 lean = static_cast<s32>(f) - 1;
        fire.Polygon({2, 21, 4 + lean, 8, 8, 13, 9 + lean, 1, 12, 12, 14 + lean, 6, 16, 21}, Red(5));
        fire.Polygon({5, 21, 8 + lean, 10, 11, 21}, Gold(6));
        for (u32 i = 0; i < 3; i++)
            smoke.Disk(10 + lean * static_cast<s32>(i),
                       22 - static_cast<s32>(i) * 8 - static_cast<s32>(f) * 2, 4 + static_cast<s32>(i), 4,
                       Grey(3 - i));
        sink.Add(MK_HOUSE_OVERLAY_FIRE + f, fire, -9, -22);
        sink.Add(MK_HOUSE_OVERLAY_DARK_SMOKE + f, smoke, -10, -28);
    }
    for (u32 stage = 1; stage <= 3; stage++)
        for (u32 f = 0; f < 2; f++) {
            MkCanvas pig(28, 20), horse(40, 36);
            MkArt::Animal(pig, 14, 18, f ? 6 : 2, MkArt::ANIMAL_PIG, MkArt::POSE_WORK, f ? 1 : 0, stage);
            MkArt::Animal(horse, 20, 34, f ? 6 : 2, MkArt::ANIMAL_HORSE, MkArt::POSE_WORK, f ? 1 : 0, stage);
            // A slot is base + 3 x frame + stage - 1, so frame 0 holds stages 1 to 3 and frame 1
            // the next three.
            sink.Add(MK_HOUSE_OVERLAY_PIG + 3 * f + stage - 1, pig, -14, -18);
            sink.Add(MK_HOUSE_OVERLAY_HORSE + 3 * f + stage - 1, horse, -20, -34);
        }
}

void ConstructionPiles(Sink &sink) {
    // Piles of 1 to 6 boards go into slots 259 to 264, and piles of 1 to 6 stones into slots 266
    // to 271.
    for (u32 n = 1; n <= 6; n++) {
        MkCanvas boards(22, 30), stones(26, 30);
        for (u32 i = 0; i < n; i++) {
            MkArt::Ware(boards, 11, 25 - 3 * static_cast<s32>(i), 2);
            // Stones form a pyramid: three at the bottom, two on the row above shifted 5 px, one
            // on top. Example: stone 4 is in row 1, column 1, at x 6 + 10 + 5 = 21, y 25 - 7 = 18.
            const s32 row = i < 3   ? 0
                            : i < 5 ? 1
                                    : 2,
                      col = i < 3   ? static_cast<s32>(i)
                            : i < 5 ? static_cast<s32>(i) - 3
                                    : 0;
            MkArt::Ware(stones, 6 + 10 * col + 5 * row, 25 - 7 * row, 1);
        }
        sink.Add(259 + n - 1, boards, -11, -28);
        sink.Add(266 + n - 1, stones, -13, -28);
    }
}

void WarePiles(Sink &sink, u32 t) {
    const MkHouseSpec &s = MkHouses_Spec(t);
    // For these four types an output pile always shows one ware, whatever its amount.
    const bool workshop = t == 2 || t == 10 || t == 19 || t == 20;
    for (u32 output = 0; output < 2; output++)
        for (u32 slot = 0; slot < 4; slot++) {
            const u8 ware = output ? s.output[slot] : s.input[slot];
            // Ware 255 marks an unused slot, which gets no pictures.
            if (ware == 255)
                continue;
            // Amounts 1 to 5 each get their own picture, with the wares stacked 4 px apart and
            // alternately shifted left and right.
            for (u32 n = 1; n <= 5; n++) {
                MkCanvas c(20, 30);
                if (output && workshop)
                    MkArt::Ware(c, 10, 24, ware);
                else
                    for (u32 i = 0; i < n; i++)
                        MkArt::Ware(c, 10 + (i % 2 ? 2 : -1), 24 - 4 * static_cast<s32>(i), ware);
                s32 x, y;
                MkHouses_PilePlace(t, output != 0, slot, n, x, y);
                // The pile's place and slot come from the house tables, so the picture lands where
                // the game looks for it; the place is 10 px right of the canvas's left edge and 28
                // px below its top.
                sink.Add(MkHouses_PileSprite(t, output != 0, slot, n), c, x - 10, y - 28);
            }
        }
}

} // namespace

bool MkHouses_BuildSprites(BOB_RESOURCE &resource) {
    // If the resource does not end up with exactly the expected number of slots, nothing is drawn
    // and the build fails.
    resource.Construct(MK_HOUSE_SPRITE_SLOTS);
    if (resource.slotCount != MK_HOUSE_SPRITE_SLOTS)
        return false;
    Sink sink{resource};
    GFX_FONT font;
    std::string error;
    const MkFontMaker::Style style = {
        "DejaVuSansCondensed-Bold.ttf", 8, MkFontMaker::LOOK_FLAT, Black, 0, 0, 0};
    // A missing font is only reported: the houses are still drawn, with blank signs.
    const bool haveFont = MkFontMaker::Make(style, font, error);
    if (!haveFont)
        fprintf(stderr, "mkdata: house signs without letters: %s\n", error.c_str());
    // All 29 types get four pictures of the same size with the same hot spot, finished, foundation
    // and the two build masks, followed by their ware piles.
    for (u32 t = 0; t < 29; t++) {
        const MkHouseAnchors a = MkHouses_Anchors(t);
        const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[t];
        MkCanvas finished(static_cast<u16>(a.width), static_cast<u16>(a.height));
        MkCanvas foundation(static_cast<u16>(a.width), static_cast<u16>(a.height));
        MkCanvas mask0(static_cast<u16>(a.width), static_cast<u16>(a.height));
        MkCanvas mask1(static_cast<u16>(a.width), static_cast<u16>(a.height));
        DrawHouse(finished, t, haveFont ? &font : nullptr);
        DrawFoundation(foundation);
        // Each mask is scaled to the work of its own construction step.
        DrawMask(mask0, d.ConstructionWork[0]);
        DrawMask(mask1, d.ConstructionWork[1]);
        sink.Add(d.Sprite, finished, a.left, a.top);
        sink.Add(d.FoundationSprite, foundation, a.left, a.top);
        sink.Add(d.BuildMask[0], mask0, a.left, a.top);
        sink.Add(d.BuildMask[1], mask1, a.left, a.top);
        WarePiles(sink, t);
    }
    // The construction piles and overlays are shared by every house and are added once, after all
    // the types.
    ConstructionPiles(sink);
    Overlays(sink);
    // false if any sprite could not be stored, even though every other sprite was still added.
    return sink.ok;
}
