#include "tools/mkdata/MkFonts.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkOutput.h"
#include "tools/mkdata/MkPaletteIndex.h"

// The game loads the first six as its normal, small, large, normal outline, grey and
// metal fonts; styles that print in the font's own colours (outline, grey, metal, the
// large font) rely on the looks below, the others are drawn in one colour by the caller.
// Sizes and looks follow the places that print them:
//   - outline: the help line, in 16 rows above the screen frame's foot;
//   - grey: the statistics page's counts, two digits beside an icon in a narrow tile;
//   - metal: the option buttons' on-mark, an X printed over an O (a crossed ring);
//   - maina: ringed in black, since the credits scroll over the menu's light field;
//   - won: the play time in its 60 x 24 field.
static const MkFontDefinition Fonts[10] = {
    {"game", {"DejaVuSans.ttf", 12, MkFontMaker::LOOK_FLAT, MkPal::Grey(13), 0, 0, 0}},
    {"mini", {"DejaVuSansCondensed.ttf", 10, MkFontMaker::LOOK_FLAT, MkPal::Grey(13), 0, 0, 0}},
    {"outline", {"DejaVuSerif-Bold.ttf", 11, MkFontMaker::LOOK_OUTLINE, MkPal::Gold(6), MkPal::Black, 0, -1}},
    {"grey",
     {"DejaVuSansCondensed-Bold.ttf", 9, MkFontMaker::LOOK_OUTLINE, MkPal::Grey(14), MkPal::Black, 0, -1}},
    {"metal", {"DejaVuSans-Bold.ttf", 12, MkFontMaker::LOOK_GRADIENT, MkPal::Grey(9), 0, 7, 0, true}},
    {"antiqua", {"DejaVuSerif-Bold.ttf", 13, MkFontMaker::LOOK_GRADIENT, MkPal::Gold(1), 0, 7, 0}},
    {"maina", {"DejaVuSerif-Bold.ttf", 18, MkFontMaker::LOOK_OUTLINE, MkPal::Gold(6), MkPal::Black, 0, -1}},
    // The lobby's lists and chat are sized in lines of this font: 16 lines of chat fit above
    // its options only with a line advance of at most 18.
    {"mainb", {"DejaVuSans-Bold.ttf", 10, MkFontMaker::LOOK_SHADOW, MkPal::Grey(14), MkPal::Black, 0, 0}},
    {"won", {"DejaVuSerif-Bold.ttf", 16, MkFontMaker::LOOK_OUTLINE, MkPal::Gold(7), MkPal::Wood(1), 0, -1}},
    {"briefing", {"DejaVuSerif.ttf", 14, MkFontMaker::LOOK_FLAT, MkPal::Wood(1), 0, 0, 0}},
};

bool MkFonts_Make(const char *name, GFX_FONT &font) {
    for (const MkFontDefinition &f : Fonts) {
        if (strcmp(f.name, name) != 0)
            continue;
        std::string error;
        if (MkFontMaker::Make(f.style, font, error))
            return true;
        fprintf(stderr, "mkdata: font %s: %s\n", name, error.c_str());
        return false;
    }
    fprintf(stderr, "mkdata: no font called %s\n", name);
    return false;
}

bool MkFonts_Write(const char *dataFolder) {
    for (const MkFontDefinition &f : Fonts) {
        GFX_FONT font;
        if (!MkFonts_Make(f.name, font))
            return false;
        const std::string relative = std::string("data/gfx/fonts/") + f.name + ".fnt";
        if (!MkOutput::Write(dataFolder, relative.c_str(), font))
            return false;
    }
    return true;
}

MKDATA_WRITER(fonts, 100, MkFonts_Write);
