/*
 * Draws the sprites of every map element on small canvases and stores them in a BOB_RESOURCE, at
 * the slots MkDefines_ElementInfo gives. MkTrees_SpriteSlots sizes the resource to the highest
 * FirstSprite + Frames. MkTrees_BuildSprites then walks every element through Element, which
 * switches on its kind. Standing elements are anchored at the tile's base point; surfaced ones are
 * centred. Failures go through Sink, which records them but lets the walk go on, so every slot
 * that cannot be stored is reported.
 */
#include "tools/mkdata/MkTrees.h"

#include <cstdio>

#include "tools/mkdata/MkCanvas.h"
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkDefines.h"
#include "tools/mkdata/MkOutput.h"
#include "tools/mkdata/MkPaletteIndex.h"
#include "world/X_MAPELEMENT_STRUCT.h"

using namespace MkPal;

namespace {

// The point of the tile that a standing element stands on: a little below its centre.
const s32 BASE_X = 20, BASE_Y = 24;

// Collects sprites into the resource. ok stays false once any store fails.
struct Sink {
    BOB_RESOURCE &resource;
    bool ok = true;
    // Stores the canvas with (bx, by) of the canvas on the tile's base point.
    void Standing(u32 slot, const MkCanvas &c, s32 bx, s32 by) { Add(slot, c, BASE_X - bx, BASE_Y - by); }
    // Surfaced elements: centred on the point the display draws them at.
    void Centred(u32 slot, const MkCanvas &c) { Add(slot, c, -(s32)c.Width() / 2, -(s32)c.Height() / 2); }
    // Passes the hotspot offsets to ToBob. A bush with its foot at (13, 18) gets (20 - 13, 24 -
    // 18) = (7, 6).
    void Add(u32 slot, const MkCanvas &c, s32 hx, s32 hy) {
        GFX_BOB bob;
        c.ToBob(bob, hx, hy);
        if (!bob.pixels || !resource.AddBob(slot, &bob)) {
            fprintf(stderr, "mkdata: element sprite %u cannot be stored\n", slot);
            ok = false;
        }
    }
};

// Integer sine and cosine (x 256) of k x 90 / 7 degrees, k = 0..7, for the falling trees.
const s32 FALL_SIN[8] = {0, 57, 111, 160, 200, 231, 250, 256};
// The same values as FALL_SIN in reverse order.
const s32 FALL_COS[8] = {256, 250, 231, 200, 160, 111, 57, 0};

struct TreeLook {
    u8 leaf, leafDark, trunk;
    bool fir;
};

// Species 0..7 are broadleaf trees coloured from the table; species 4 has a grey trunk. Species 8
// and above are firs, alternating two dark greens by odd and even.
TreeLook LookOf(u8 species) {
    static const u8 leaves[8][2] = {{Green(4), Green(2)}, {Green(5), Green(3)}, {Green(3), Green(1)},
                                    {Green(6), Green(4)}, {Green(4), Green(1)}, {Gold(4), Green(3)},
                                    {Green(5), Green(2)}, {Gold(3), Wood(6)}};
    if (species >= 8)
        return {species % 2 ? Green(2) : Green(1), Green(0), Wood(3), true};
    return {leaves[species][0], leaves[species][1], species == 4 ? Grey(12) : Wood(4), false};
}

// A tree of the given height in pixels, its trunk's foot at (bx, by), leaning sway pixels.
void Tree(MkCanvas &c, s32 bx, s32 by, s32 height, const TreeLook &l, s32 sway, u8 species) {
    // The trunk rises to 2/5 of the height and leans half the sway; trees taller than 30 pixels
    // get a 3-pixel trunk.
    const s32 trunkTop = by - height * 2 / 5;
    c.Line(bx, by, bx + sway / 2, trunkTop, l.trunk, height > 30 ? 3 : 2);
    if (l.fir) {
        const s32 half = height / 4 + 2;
        for (s32 tier = 0; tier < 3; tier++) {
            // Each of the three tiers is height/2 tall and starts height/4 higher than the one
            // below. For height 64, half = 18 and the widths are 18, 14 and 9. The tiers alternate
            // dark, light, dark.
            const s32 y0 = by - height / 5 - tier * height / 4, y1 = y0 - height / 2;
            const s32 w = half - tier * half / 4;
            c.Polygon(
                {bx - w + sway * tier / 2, y0, bx + sway * (tier + 1) / 2, y1, bx + w + sway * tier / 2, y0},
                tier % 2 ? l.leaf : l.leafDark);
        }
        return;
    }
    // For height 56, r = 19 and the crown's centre is 37 rows above the foot, so its top reaches
    // the full height.
    const s32 r = height / 3 + 1;
    const s32 cx = bx + sway, cy = by - height + r;
    const s32 shape = species % 3; // round, tall and clustered crowns
    if (shape == 0) {
        c.Disk(cx, cy, r, r, l.leafDark);
        c.Disk(cx - r / 4, cy - r / 4, r * 3 / 4, r * 3 / 4, l.leaf);
    } else if (shape == 1) {
        c.Disk(cx, cy - r / 4, r * 3 / 4, r + r / 4, l.leafDark);
        c.Disk(cx - r / 5, cy - r / 2, r / 2, r * 3 / 4, l.leaf);
    } else {
        for (s32 i = 0; i < 3; i++)
            c.Disk(cx - r / 2 + i * r / 2, cy + (i == 1 ? -r / 3 : r / 4), r * 2 / 3, r * 2 / 3,
                   i == 1 ? l.leaf : l.leafDark);
    }
}

void Element(Sink &sink, u8 e) {
    const MkElementInfo info = MkDefines_ElementInfo(e);
    const u32 first = info.FirstSprite;
    const u8 v = info.Species;
    switch (info.Kind) {
    case MK_ELEMENT_FLOWER: {
        static const u8 petals[5] = {Red(5), Gold(6), Blue(5), White, Red(7)};
        MkCanvas c(16, 14);
        for (s32 i = 0; i < 4; i++) {
            // The four stems are spread over the canvas by the modulo steps; the petal colour
            // cycles with the species.
            const s32 x = 3 + (i * 5) % 11, y = 4 + (i * 7) % 8;
            c.Line(x, y + 1, x, y + 4, Green(3));
            c.Disk(x, y, 1, 1, petals[v % 5]);
        }
        sink.Standing(first, c, 8, 12);
        break;
    }
    case MK_ELEMENT_BUSH: {
        MkCanvas c(26, 20);
        c.Disk(13, 12, 11, 7, Green(2 + v % 2));
        c.Disk(10, 10, 6, 5, Green(4));
        if (v == 3)
            for (s32 i = 0; i < 4; i++)
                c.Put(6 + 4 * i, 9 + (i % 2) * 4, Red(5)); // berries
        sink.Standing(first, c, 13, 18);
        break;
    }
    case MK_ELEMENT_ROCK:
    case MK_ELEMENT_BOULDER: {
        // A boulder is a rock at twice the size. k = v % 5 moves three corners so the looks
        // differ.
        const s32 big = info.Kind == MK_ELEMENT_BOULDER ? 2 : 1;
        MkCanvas c(static_cast<u16>(20 * big), static_cast<u16>(16 * big));
        const s32 w = 20 * big, h = 16 * big, k = v % 5;
        c.Polygon({1, h - 1, 2 + k, h / 3, w / 2 - k, 1, w - 3, h / 4 + k, w - 1, h - 1}, Grey(8 + k % 3));
        c.Polygon({w / 2 - k, 1, w - 3, h / 4 + k, w - 1, h - 1, w / 2, h - 1}, Grey(6 + k % 3));
        c.Line(3 + k, h / 2, w / 2, h / 3, Grey(12));
        sink.Standing(first, c, w / 2, h - 2);
        break;
    }
    case MK_ELEMENT_VINE: {
        MkCanvas c(12, 16);
        c.Line(6, 15, 6, 3, Wood(4));
        // Stage + 1 leaves alternate left and right up the stem; stage 3 adds the fruit.
        for (u32 i = 0; i < info.Stage + 1u; i++)
            c.Disk(static_cast<s32>(3 + (i % 2) * 6), static_cast<s32>(12 - i * 3), 2, 2, Green(3 + i % 2));
        if (info.Stage == 3) {
            c.Disk(4, 9, 1, 2, Blue(1));
            c.Disk(8, 6, 1, 2, Red(1));
        }
        sink.Centred(first, c);
        break;
    }
    case MK_ELEMENT_CROP:
        // One sprite per frame. Stalks lean f - 1 pixels, so frames 0, 1 and 2 lean left, stand
        // upright and lean right. A ripe crop, with a nonzero stage, is gold and taller.
        for (u32 f = 0; f < info.Frames; f++) {
            MkCanvas c(12, 12);
            const u8 stalk = info.Stage ? Gold(5) : Green(4), ear = info.Stage ? Gold(7) : Green(6);
            for (s32 i = 0; i < 3; i++) {
                const s32 x = 2 + i * 4, top = info.Stage ? 1 + (i + static_cast<s32>(f)) % 2
                                                          : 5 + (i + static_cast<s32>(f)) % 3;
                c.Line(x, 11, x + (static_cast<s32>(f) - 1), top, stalk);
                c.Put(x + (static_cast<s32>(f) - 1), top, ear);
            }
            sink.Centred(first + f, c);
        }
        break;
    case MK_ELEMENT_LEVELLED: {
        MkCanvas c(36, 22);
        c.Disk(18, 11, 17, 10, Wood(6));
        c.Disk(15, 9, 10, 5, Wood(7));
        sink.Standing(first, c, 18, 15);
        break;
    }
    case MK_ELEMENT_RUBBLE: {
        // The heap shrinks along the chain: fewer stones, the beams gone by the middle.
        MkCanvas c(38, 26);
        // Species v keeps 6 - v stones; from v = 6 on there are none.
        for (s32 i = 0; i < 6 - v; i++)
            c.Disk(5 + (i * 11 + v * 3) % 28, 12 + (i * 5) % 10, 3 + i % 3, 3, Grey(5 + (i + v) % 5));
        if (v < 3) {
            c.Line(4, 20, 30, 8 + v, Wood(2), 2);
            c.Line(10, 22, 34, 18 - v, Grey(1), 2);
        }
        sink.Standing(first, c, 19, 20);
        break;
    }
    case MK_ELEMENT_STUMP: {
        // Six looks by the width of the cut; a weathered stump is lower and greyer.
        const bool old = info.Stage != 0;
        // The cut is 6, 8 or 10 pixels wide by v % 3, and the ground line darkens by v / 3.
        const s32 w = 6 + v % 3 * 2, h = old ? 5 : 8;
        MkCanvas c(16, 14);
        c.Bar(8 - w / 2, 12 - h, w, h, old ? Grey(6) : Wood(4));
        c.Disk(8, 12 - h, w / 2, 2, old ? Grey(8) : Wood(10));
        c.Line(2, 12, 13, 12, Wood(3 + v / 3));
        sink.Standing(first, c, 8, 12);
        break;
    }
    case MK_ELEMENT_TUFT: {
        MkCanvas c(14, 12);
        if (v < 4) { // mushrooms
            c.Bar(6, 6, 2, 5, Paper(3));
            c.Disk(7, 5, 4, 2, v % 2 ? Red(5) : Wood(7));
        } else {
            for (s32 i = 0; i < 5; i++)
                c.Line(3 + 2 * i, 11, 2 + 2 * i + (i % 3), 3 + (i * 3) % 5, Green(5 - i % 2));
        }
        sink.Standing(first, c, 7, 10);
        break;
    }
    case MK_ELEMENT_SAPLING:
    case MK_ELEMENT_YOUNG_TREE: {
        const TreeLook l = LookOf(v);
        // A sapling is 14 pixels tall; a young tree grows 10 pixels per stage from 22. The canvas
        // leaves 4 pixels on each side of the foot.
        const s32 height = info.Kind == MK_ELEMENT_SAPLING ? 14 : 22 + 10 * info.Stage;
        MkCanvas c(static_cast<u16>(height + 8), static_cast<u16>(height + 6));
        Tree(c, (height + 8) / 2, height + 2, height, l, 0, v);
        sink.Standing(first, c, (height + 8) / 2, height + 2);
        break;
    }
    case MK_ELEMENT_TREE: {
        const TreeLook l = LookOf(v);
        const s32 height = l.fir ? 64 : 56;
        // The frames cycle through centre, right, centre, left.
        const s32 sway[4] = {0, 1, 0, -1};
        for (u32 f = 0; f < info.Frames; f++) {
            MkCanvas c(48, static_cast<u16>(height + 6));
            Tree(c, 24, height + 2, height, l, sway[f % 4], v);
            sink.Standing(first + f, c, 24, height + 2);
        }
        break;
    }
    case MK_ELEMENT_FALLING_TREE: {
        // Falls towards the east over its eight frames.
        const TreeLook l = LookOf(v);
        const s32 height = l.fir ? 64 : 56;
        for (u32 f = 0; f < info.Frames; f++) {
            MkCanvas c(static_cast<u16>(height + 30), static_cast<u16>(height + 6));
            const s32 bx = 14, by = height + 2;
            // The trunk's top turns f x 90/7 degrees from upright. For f = 3 and height 56 it
            // lands at (14 + 35, 58 - 43) = (49, 15).
            const s32 tx = bx + FALL_SIN[f % 8] * height / 256, ty = by - FALL_COS[f % 8] * height / 256;
            c.Line(bx, by, tx, ty, l.trunk, 3);
            if (l.fir) { // the needles taper along the trunk
                const s32 mx = (2 * bx + tx) / 3, my = (2 * by + ty) / 3;
                c.Line(mx, my, (bx + 2 * tx) / 3, (by + 2 * ty) / 3, l.leafDark, 9);
                c.Line((bx + 2 * tx) / 3, (by + 2 * ty) / 3, tx, ty, l.leaf, 5);
            } else {
                // The crown flattens by 2 rows per frame; for height 56 it has no height left at
                // frame 7.
                c.Disk((bx + 2 * tx) / 3, (by + 2 * ty) / 3, height / 4, height / 4 - static_cast<s32>(f) * 2,
                       l.leafDark);
                c.Disk(tx, ty, height / 5, height / 5, l.leaf);
            }
            // The stump stays at the foot in every frame.
            c.Bar(bx - 4, by - 3, 8, 4, Wood(4));
            sink.Standing(first + f, c, bx, by);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

u32 MkTrees_SpriteSlots() {
    u32 slots = 0;
    for (u32 e = 0; e < X_MAPELEMENT_COUNT; e++) {
        const MkElementInfo info = MkDefines_ElementInfo(static_cast<u8>(e));
        // Elements without frames have no sprites and do not raise the count.
        if (info.Frames && info.FirstSprite + info.Frames > slots)
            slots = info.FirstSprite + info.Frames;
    }
    return slots;
}

bool MkTrees_BuildSprites(BOB_RESOURCE &resource) {
    const u32 slots = MkTrees_SpriteSlots();
    resource.Construct(slots);
    // A slot count that differs after Construct means the resource could not be set up.
    if (resource.slotCount != slots)
        return false;
    Sink sink{resource};
    // Every element is drawn, even after a failure, so each unstored slot is reported.
    for (u32 e = 0; e < X_MAPELEMENT_COUNT; e++)
        Element(sink, static_cast<u8>(e));
    return sink.ok;
}

bool MkTrees_Write(const char *dataFolder) {
    BOB_RESOURCE resource;
    return MkTrees_BuildSprites(resource) && MkOutput::Write(dataFolder, "data/gfx/res/trees.rx", resource);
}

MKDATA_WRITER(trees, 420, MkTrees_Write);
