/*
 * Builds a game font from a TrueType face with FreeType: each glyph from code 33 to 126 is
 * rendered as a one-bit mask in a cell of the face's ascent plus descent. Each mask is then
 * coloured in the style's look and added as a sprite. Make loads and sizes the face, passes the
 * space's rounded advance to Construct, and may replace the X mask with a cross over the O's ink.
 * Any FreeType failure or refused glyph ends Make with a message in error.
 */
#include "tools/mkdata/MkFontMaker.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {
// Releases the face before the library that owns it, on every return path from Make.
struct FreeTypeFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeTypeFace() {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

// A glyph as a coverage mask of one cell.
struct Mask {
    int width, height;
    std::vector<u8> on;
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && on[y * width + x]; }
};

// The glyph's pixels in the style's look.
std::vector<u8> Colour(const MkFontMaker::Style &style, const Mask &m) {
    std::vector<u8> pixels((size_t)m.width * m.height, 0);
    for (int y = 0; y < m.height; y++)
        for (int x = 0; x < m.width; x++) {
            u8 &p = pixels[y * m.width + x];
            if (m.At(x, y)) {
                // Gradient pixels step through rampSteps entries from colour down the cell: with 4
                // steps and height 13, row 0 gets colour and row 12 gets colour + 3.
                if (style.look == MkFontMaker::LOOK_GRADIENT && style.rampSteps > 1)
                    p = (u8)(style.colour + (style.rampSteps - 1) * y / (m.height - 1));
                else
                    p = style.colour;
            } else if (style.look == MkFontMaker::LOOK_OUTLINE) {
                // An empty pixel takes the outline colour when any of its 8 neighbours is ink; the
                // loops stop once p is set.
                for (int dy = -1; dy <= 1 && !p; dy++)
                    for (int dx = -1; dx <= 1 && !p; dx++)
                        if (m.At(x + dx, y + dy))
                            p = style.outline;
            } else if (style.look == MkFontMaker::LOOK_SHADOW && m.At(x - 1, y - 1)) {
                p = style.outline;
            }
        }
    return pixels;
}

// A cell as wide as the ring's with a cross of one-pixel strokes from corner to corner of
// the ring's ink: printed over the ring it divides the hole into four.
Mask CrossOver(const Mask &ring) {
    Mask cross = ring;
    std::fill(cross.on.begin(), cross.on.end(), 0);
    int left = ring.width, right = -1, top = ring.height, bottom = -1;
    for (int y = 0; y < ring.height; y++)
        for (int x = 0; x < ring.width; x++)
            if (ring.At(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return cross;
    // Each diagonal steps one pixel at a time along the longer side, so that it is closed.
    const int rows = bottom - top, cols = right - left, steps = std::max(rows, cols);
    for (int i = 0; i <= steps; i++) {
        const int dx = steps ? (i * cols + steps / 2) / steps : 0;
        const int y = top + (steps ? (i * rows + steps / 2) / steps : 0);
        cross.on[y * cross.width + left + dx] = 1;
        cross.on[y * cross.width + right - dx] = 1;
    }
    return cross;
}
} // namespace

std::string MkFontMaker::FaceFolder() {
    const char *env = getenv("TARVOLK_DEJAVU_DIR");
    return env && *env ? env : "/usr/share/fonts/truetype/dejavu";
}

bool MkFontMaker::Make(const Style &style, GFX_FONT &font, std::string &error) {
    FreeTypeFace ft;
    const std::string path = FaceFolder() + "/" + style.face;
    if (FT_Init_FreeType(&ft.library)) {
        error = "FreeType cannot start";
        return false;
    }
    if (FT_New_Face(ft.library, path.c_str(), 0, &ft.face)) {
        error = "cannot load " + path;
        return false;
    }
    if (FT_Set_Pixel_Sizes(ft.face, 0, style.pixelSize)) {
        error = "cannot size " + path;
        return false;
    }
    // The 26.6 fixed-point metrics are rounded up to whole pixels by adding 63 before the shift;
    // the descender is negative, hence the sign change.
    const int ascent = (int)((ft.face->size->metrics.ascender + 63) >> 6);
    const int descent = (int)((-ft.face->size->metrics.descender + 63) >> 6);
    // Outlines and shadows need one more pixel around (outline) or after (shadow) the glyph.
    const int border = style.look == LOOK_OUTLINE ? 1 : 0;
    const int extra = style.look == LOOK_SHADOW ? 1 : 0;
    const int cellHeight = ascent + descent + 2 * border + extra;

    font.Destruct();
    if (FT_Load_Char(ft.face, ' ', FT_LOAD_DEFAULT)) {
        error = "no space in " + path;
        return false;
    }
    // Advances round to the nearest pixel: 32 is half of the 64 units in a pixel.
    const u16 spaceWidth = (u16)((ft.face->glyph->advance.x + 32) >> 6);
    font.Construct((u16)cellHeight, style.spacing, spaceWidth);

    std::vector<Mask> masks(127);
    for (int code = 33; code < 127; code++) {
        if (FT_Load_Char(ft.face, (FT_ULong)code,
                         FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME)) {
            error = "cannot render a glyph of " + path;
            return false;
        }
        const FT_GlyphSlot slot = ft.face->glyph;
        const FT_Bitmap &bm = slot->bitmap;
        const int advance = (int)((slot->advance.x + 32) >> 6);
        // Ink that starts left of the pen (negative bitmap_left) is shifted right by that much,
        // and the cell widens to hold both the advance and the ink's right edge.
        const int shift = slot->bitmap_left < 0 ? -slot->bitmap_left : 0;
        int inkRight = shift + slot->bitmap_left + (int)bm.width;
        Mask &m = masks[code];
        m.width = (advance + shift > inkRight ? advance + shift : inkRight) + 2 * border + extra;
        m.height = cellHeight;
        m.on.assign((size_t)m.width * m.height, 0);
        for (int row = 0; row < (int)bm.rows; row++)
            for (int col = 0; col < (int)bm.width; col++) {
                const u8 *line = bm.buffer + row * bm.pitch;
                // Monochrome rows pack eight pixels per byte, most significant bit first, and lie
                // pitch bytes apart.
                if (!(line[col >> 3] & (0x80 >> (col & 7))))
                    continue;
                const int x = border + shift + slot->bitmap_left + col;
                const int y = border + ascent - slot->bitmap_top + row;
                if (x >= 0 && y >= 0 && x < m.width && y < m.height)
                    m.on[y * m.width + x] = 1;
            }
    }
    // X becomes a cross with the O's cell size that holds only the strokes, not the ring.
    if (style.crossedX)
        masks['X'] = CrossOver(masks['O']);
    for (int code = 33; code < 127; code++) {
        const Mask &m = masks[code];
        const std::vector<u8> pixels = Colour(style, m);
        GFX_BOB glyph;
        glyph.Construct((u16)m.width, (u16)m.height, pixels.data());
        // A glyph that AddCharBob refuses ends the whole font.
        if (!font.AddCharBob((u8)code, &glyph)) {
            error = "a glyph without pixels in " + path;
            return false;
        }
    }
    return true;
}
