// Rasterises a DejaVu face through FreeType into a game font (GFX_FONT): one glyph sprite
// per printable ASCII character, each a full cell of the font's height (hot spot 0) so
// that the glyphs line up on a common baseline. Glyphs are rendered without smoothing
// (the game colourises every non-zero pixel) and then coloured by the chosen look.
#pragma once
#include <string>

#include "base/GFX_FONT.h"

class MkFontMaker {
  public:
    enum Look {
        LOOK_FLAT,     // every pixel in colour
        LOOK_OUTLINE,  // colour with a one-pixel ring in outline colour around it
        LOOK_GRADIENT, // a vertical ramp from colour (top) to colour + rampSteps - 1 (bottom)
        LOOK_SHADOW,   // colour with a shadow one pixel right and down in outline colour
    };

    struct Style {
        const char *face; // file name in the DejaVu folder, e.g. "DejaVuSans.ttf"
        u16 pixelSize;    // nominal size in pixels
        Look look;
        u8 colour;
        u8 outline;   // outline or shadow colour
        u8 rampSteps; // gradient: number of palette entries from colour on
        s32 spacing;  // the font's spacing
        // 'X' is drawn as a thin cross over the ink of 'O', so that an X printed over an O
        // (the on-mark of the option buttons) reads as a crossed ring.
        bool crossedX = false;
    };

    // The folder of the DejaVu faces: $TARVOLK_DEJAVU_DIR when set, else the Debian folder.
    static std::string FaceFolder();
    // Builds the font; false (with a reason) when the face cannot be loaded or a glyph fails.
    static bool Make(const Style &style, GFX_FONT &font, std::string &error);
};
