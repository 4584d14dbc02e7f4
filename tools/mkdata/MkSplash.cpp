/*
 * Paints the splash picture shown when the game quits onto a fixed 800 x 600 canvas, back to
 * front, and saves it as a TGA through the game's own chunky-image writer. MkSplash_Draw makes
 * both fonts before drawing, so a font failure returns before any pixel is set. It then lays each
 * scene layer over the ones before it, then the lettering, then the border. MkSplash_Write lends
 * the picture and the base palette to the QorvanGFX tables, saves, and afterwards restores the
 * palette and frees what it took. MKDATA_WRITER registers the writer.
 */
#include "tools/mkdata/MkSplash.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "framework/QorvanGFX.h"
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkFontMaker.h"
#include "tools/mkdata/MkOutput.h"
#include "tools/mkdata/MkPaletteIndex.h"
#include "tools/mkdata/MkPalettes.h"

using namespace MkPal;

namespace {

// Short aliases for the canvas size; every coordinate below assumes this size, which MkSplash_Draw
// enforces.
const s32 W = MkSplash_Width, H = MkSplash_Height;

// A 4 x 4 ordered dither: smooth gradients from the few entries of a ramp.
const u8 Bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The sky from dark blue overhead to pale at the horizon.
void Sky(MkCanvas &c, s32 horizon) {
    // Eight stops give seven bands between the top row and the horizon.
    const u8 stops[] = {Blue(2), Blue(3), Blue(4), Blue(5), Blue(6), Blue(7), Snow(3), Snow(5)};
    const s32 steps = (s32)sizeof(stops) - 1;
    for (s32 y = 0; y < horizon; y++) {
        // p is the row's position in sixteenths of a band: with horizon 400, row 200 gives p = 200
        // * 7 * 16 / 400 = 56, so band i = 3 and frac = 8. The 8 texels of each 4 x 4 cell whose
        // Bayer value is below 8 take stops[4]; the rest take stops[3]. The i < steps test keeps
        // stops[i + 1] in range.
        const s32 p = y * steps * 16 / horizon, i = p / 16, frac = p % 16;
        for (s32 x = 0; x < W; x++)
            c.Put(x, y, frac > Bayer[y & 3][x & 3] && i < steps ? stops[i + 1] : stops[i]);
    }
}

// Land below an outline of points (x0, y0, x1, y1, ...), down to the bottom edge.
void Land(MkCanvas &c, std::vector<s32> outline, u8 colour) {
    // Needs at least one point. The outline is taken by value, so appending the two bottom corners
    // leaves the caller's list untouched and closes the shape down to the bottom edge.
    const s32 firstX = outline[0], lastX = outline[outline.size() - 2];
    outline.insert(outline.end(), {lastX, H, firstX, H});
    c.Polygon(outline, colour);
}

// Four overlapping disks. The dark base comes first and the brighter ones are drawn over it.
void Cloud(MkCanvas &c, s32 x, s32 y, s32 size) {
    c.Disk(x, y + 5, size, size / 4 + 2, Snow(3));
    c.Disk(x - size / 2, y + 2, size / 2, size / 4, Snow(5));
    c.Disk(x, y, size, size / 4, Snow(7));
    c.Disk(x + size / 3, y - size / 8, size / 2, size / 4, Snow(7));
}

// Each peak is also a vertex of the silhouette, so its shaded face and snow cap start exactly at
// the tip.
void Mountains(MkCanvas &c) {
    Land(c, {0,   330, 60,  290, 120, 310, 190, 240, 250, 300, 320, 270, 390,
             320, 470, 250, 540, 300, 610, 230, 690, 290, 760, 260, 800, 300},
         Rock(6));
    const s32 peaks[][2] = {{190, 240}, {470, 250}, {610, 230}, {320, 270}, {760, 260}};
    for (const auto &p : peaks) {
        const s32 x = p[0], y = p[1];
        // The shaded east face, then the snow on top.
        c.Polygon({x, y, x + 70, y + 90, x + 10, y + 90}, Rock(4));
        c.Polygon({x - 20, y + 22, x, y, x + 22, y + 24, x + 12, y + 18, x + 4, y + 26, x - 6, y + 17},
                  Snow(6));
    }
}

// The first loop adds the upper bank from the horizon outwards. The second adds the lower bank
// back towards the horizon, so the points go round the polygon once. The half-width grows by 5 per
// point, from 2 at the horizon to 32 at the seventh point.
void River(MkCanvas &c) {
    // The centre line from the horizon to the bottom right, widening towards us.
    const s32 centre[][2] = {{430, 350}, {470, 372}, {520, 395}, {560, 420},
                             {610, 450}, {700, 482}, {800, 505}};
    const s32 n = (s32)(sizeof(centre) / sizeof(centre[0]));
    std::vector<s32> bank;
    for (s32 i = 0; i < n; i++)
        bank.insert(bank.end(), {centre[i][0], centre[i][1] - 2 - i * 5});
    for (s32 i = n; i-- > 0;)
        bank.insert(bank.end(), {centre[i][0], centre[i][1] + 2 + i * 5});
    c.Polygon(bank, Water(4));
    // A constant seed gives 60 ripples. Each picks a segment i between points i - 1 and i, a
    // position t/16 along it and a jitter of -3..3 rows. It is drawn 8 + 2i pixels long, so
    // ripples lengthen towards the viewer.
    u32 seed = 77;
    for (s32 k = 0; k < 60; k++) {
        const s32 i = 1 + (s32)(MkCanvas::NextRandom(seed) % (u32)(n - 1));
        const s32 t = (s32)(MkCanvas::NextRandom(seed) % 16);
        const s32 x = centre[i - 1][0] + (centre[i][0] - centre[i - 1][0]) * t / 16;
        const s32 y = centre[i - 1][1] + (centre[i][1] - centre[i - 1][1]) * t / 16 +
                      (s32)(MkCanvas::NextRandom(seed) % 7) - 3;
        c.Line(x - 4 - i, y, x + 4 + i, y, Water(7));
    }
}

// A trunk with a triangular crown, then its right half again in a darker green for shade.
void Tree(MkCanvas &c, s32 x, s32 y, s32 size) {
    c.Bar(x - 1, y - 4, 3, 6, Wood(2));
    c.Polygon({x - size / 3, y - 3, x, y - size, x + size / 3, y - 3}, Forest(4));
    c.Polygon({x, y - size, x + size / 3, y - 3, x, y - 3}, Forest(2));
}

void Forest(MkCanvas &c, s32 left, s32 right, s32 top, s32 bottom, u32 seed) {
    for (s32 x = left; x < right; x += 9) {
        const s32 y = top + (s32)(MkCanvas::NextRandom(seed) % (u32)(bottom - top));
        Tree(c, x + (s32)(MkCanvas::NextRandom(seed) % 5), y, 18 + (s32)(MkCanvas::NextRandom(seed) % 12));
    }
}

// A front wall with its right third shaded, a roof overhanging by 4 pixels with its right half
// shaded, and two windows.
void House(MkCanvas &c, s32 x, s32 y, s32 w, s32 h) {
    c.Bar(x, y, w, h, Paper(2));
    c.Bar(x + w - w / 3, y, w / 3, h, Paper(1));
    c.Polygon({x - 4, y + 1, x + w / 2, y - w / 2 - 2, x + w + 4, y + 1}, Red(3));
    c.Polygon({x + w / 2, y - w / 2 - 2, x + w + 4, y + 1, x + w / 2, y + 1}, Red(1));
    c.Bar(x + 4, y + 6, 4, 5, Wood(1));
    c.Bar(x + w - 9, y + 6, 4, 5, Wood(1));
}

// A walled town around a keep on the hill top, the banner flying over it.
void Town(MkCanvas &c) {
    // The houses come first, so the keep and the wall drawn after them hide their lower parts.
    const s32 houses[][2] = {{236, 246}, {272, 238}, {372, 240}, {404, 248}, {254, 258}, {388, 258}};
    for (const auto &h : houses)
        House(c, h[0], h[1], 26, 24);
    // The keep.
    c.Bar(310, 180, 40, 95, Rock(10));
    c.Bar(336, 180, 14, 95, Rock(7));
    // Merlons 6 wide every 10 pixels along the keep's top.
    for (s32 x = 306; x < 354; x += 10)
        c.Bar(x, 170, 6, 10, Rock(10));
    c.Bar(328, 196, 4, 12, Black);
    c.Bar(318, 222, 3, 10, Black);
    c.Bar(340, 222, 3, 10, Black);
    // The flagpole is followed by a two-tone banner: the second triangle darkens its lower half.
    c.Line(330, 170, 330, 132, Wood(3), 2);
    c.Polygon({332, 133, 362, 140, 332, 148}, Player(5));
    c.Polygon({332, 141, 362, 140, 332, 148}, Player(3));
    // The wall with its crenels and the gate.
    c.Bar(220, 275, 220, 34, Rock(9));
    c.Bar(220, 304, 220, 5, Rock(5));
    for (s32 x = 220; x < 440; x += 14)
        c.Bar(x, 267, 8, 8, Rock(9));
    // A disk over a bar makes the round-topped gate.
    c.Disk(330, 290, 12, 12, Wood(1));
    c.Bar(318, 290, 25, 19, Wood(1));
    c.Line(330, 280, 330, 308, Wood(3));
}

// The near ground and the road, scattered with grass blades.
void Meadow(MkCanvas &c) {
    Land(c, {0, 520, 150, 505, 300, 515, 420, 530, 560, 522, 680, 540, 800, 532}, Grass(10));
    // The road from the gate down to us.
    c.Polygon({318, 309, 342, 309, 360, 430, 450, H, 330, H, 322, 430}, Earth(9));
    c.Line(322, 430, 330, H, Earth(5), 2);
    c.Line(360, 430, 450, H, Earth(5), 2);
    u32 seed = 4242;
    for (s32 k = 0; k < 700; k++) {
        const s32 x = (s32)(MkCanvas::NextRandom(seed) % (u32)W);
        const s32 y = 430 + (s32)(MkCanvas::NextRandom(seed) % (u32)(H - 430));
        // Only grass of the two hill and meadow shades gets blades, so the road, river and
        // buildings stay bare.
        const u8 under = c.At(x, y);
        if (under != Grass(8) && under != Grass(10))
            continue;
        // Two blades in three are lighter than the grass under them and every third is darker. The
        // shade is chosen by which of the two grasses lies under the blade.
        const u8 blade = k % 3 ? Grass(under == Grass(10) ? 13 : 11) : Grass(under == Grass(10) ? 7 : 5);
        // Each blade leans -2..2 pixels and stands 3..6 pixels tall.
        c.Line(x, y, x + (k % 5) - 2, y - 3 - k % 4, blade);
    }
}

// Reports the maker's error on stderr and returns false; the caller then draws nothing.
bool Font(u16 size, MkFontMaker::Look look, u8 colour, s32 spacing, GFX_FONT &font) {
    std::string error;
    const MkFontMaker::Style style = {"DejaVuSerif-Bold.ttf", size, look, colour, Black, 0, spacing};
    if (MkFontMaker::Make(style, font, error))
        return true;
    fprintf(stderr, "mkdata: splash font: %s\n", error.c_str());
    return false;
}

void Centred(MkCanvas &c, const GFX_FONT &font, s32 cy, const char *text) {
    // Centres the text on the canvas's middle column and on row cy.
    font.Print(&c.View(), W / 2 - font.GetTextWidth(text) / 2, cy - font.height / 2, text);
}

} // namespace

bool MkSplash_Draw(MkCanvas &c) {
    // Every drawing step uses fixed coordinates, so any other canvas size is refused.
    if (c.Width() != W || c.Height() != H)
        return false;
    GFX_FONT title, line;
    if (!Font(84, MkFontMaker::LOOK_OUTLINE, Gold(6), 4, title) ||
        !Font(22, MkFontMaker::LOOK_SHADOW, Paper(3), 0, line))
        return false;
    // The sky ends at row 400; the layers of land below cover the rest.
    Sky(c, 400);
    // A pale ring around the sun: the smaller disk is drawn over the larger one.
    c.Disk(640, 160, 42, 42, Paper(3));
    c.Disk(640, 160, 36, 36, Gold(7));
    Cloud(c, 150, 200, 60);
    Cloud(c, 500, 230, 44);
    Cloud(c, 720, 250, 36);
    Mountains(c);
    Land(c, {0, 360, 100, 346, 200, 355, 300, 341, 420, 350, 520, 338, 640, 352, 800, 342}, Grass(5));
    Forest(c, 600, 790, 356, 378, 11);
    Forest(c, 10, 150, 372, 392, 23);
    River(c);
    // The hill is drawn after the river, so it covers the river's upper course and the water seems
    // to come out from behind it.
    Land(c, {0, 420, 80, 400, 160, 350, 240, 318, 330, 305, 420, 318, 500, 350, 560, 400, 610, 445},
         Grass(8));
    Town(c);
    Forest(c, 470, 560, 372, 420, 31);
    Meadow(c);

    // The title is followed by a gold rule with a diamond at its middle, then the closing line
    // near the bottom.
    Centred(c, title, 78, "TARVOLK");
    c.Line(230, 132, 570, 132, Gold(3), 2);
    c.Polygon({400, 124, 410, 133, 400, 142, 390, 133}, Gold(6));
    Centred(c, line, 566, "Thank you for playing");

    // A black outer frame, then a 3-pixel wooden bevel inside it.
    c.Frame(0, 0, W, H, Black);
    c.Bevel(1, 1, W - 2, H - 2, Wood(10), Wood(3), 3);
    return true;
}

bool MkSplash_Write(const char *dataFolder) {
    MkCanvas canvas(MkSplash_Width, MkSplash_Height);
    if (!MkSplash_Draw(canvas))
        return false;
    GFX_PALETTE palette;
    MkPalettes_Base(palette);

    // The game's writer saves an image of its table with the current palette, so the
    // kit borrows both and puts them back afterwards.
    const bool ownTable = QorvanGFX::Chunky == nullptr;
    if (ownTable)
        QorvanGFX::Chunky = new ChunkyObject[QorvanGFX::MaxChunkies];
    // The last slot is borrowed for the picture.
    const u32 id = QorvanGFX::MaxChunkies - 1;
    PalEntry saved[256];
    // The palette table is saved so it can be restored after the TGA is written with the kit's
    // palette.
    memcpy(saved, QorvanGFX::PalTable, sizeof(saved));
    bool ok = QorvanGFX::InitChunky(id, MkSplash_Width, MkSplash_Height, 8);
    if (ok) {
        // Copies W x H bytes, taking the canvas pixels as contiguous 8-bit rows of width W.
        memcpy(QorvanGFX::ChunkyAddress(id), canvas.View().pixels, (size_t)MkSplash_Width * MkSplash_Height);
        for (u32 i = 0; i < 256; i++) {
            const GFX_RGB &e = palette.entries[i];
            QorvanGFX::PalTable[i] = PalEntry{e.red, e.green, e.blue, 0};
        }
        void *file = MkOutput::Open(dataFolder, "data/splash.tga");
        ok = file != nullptr;
        if (file) {
            const bool written = QorvanGFX::SaveChunkyTGA(id, file);
            // Success needs both the TGA write and the file's close.
            ok = MkOutput::Close(file, "data/splash.tga") && written;
            if (!written)
                fprintf(stderr, "mkdata: cannot write data/splash.tga\n");
        }
    }
    // This cleanup runs on every path after the slot is requested, whether or not it succeeded.
    QorvanGFX::FreeChunky(id);
    memcpy(QorvanGFX::PalTable, saved, sizeof(saved));
    if (ownTable)
        QorvanGFX::FreeAllChunkies();
    return ok;
}

MKDATA_WRITER(splash, 120, MkSplash_Write);
