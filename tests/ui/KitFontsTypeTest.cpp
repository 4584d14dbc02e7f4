// The data kit's six in-game fonts, written and read back with the game's reader, can show
// every character that the input window types: a key whose character has no glyph would
// type nothing in the chat.
#include <gtest/gtest.h>

#include <string>

#include "base/GFX_FONT.h"
#include "common/TestTmp.h"
#include "tools/mkdata/MkFonts.h"
#include "ui/Z_MAIN_INPUT_WINDOW.h"

TEST(KitFonts, EveryInGameFontTypesEveryKeyOfTheInputWindow) {
    const std::string dir = TestTmpDir();
    ASSERT_TRUE(MkFonts_Write(dir.c_str()));
    for (const char *name : {"game", "mini", "outline", "grey", "metal", "antiqua"}) {
        GFX_FONT font((dir + "/data/gfx/fonts/" + name + ".fnt").c_str());
        ASSERT_GT(font.height, 0) << name;
        for (const Z_MAIN_INPUT_WINDOW_KEYCODE &k : Z_MAIN_INPUT_WINDOW_KEYCODES)
            for (char c : {k.plain, k.shift, k.alt})
                EXPECT_GT(font.GetCharWidth((u8)c), 0) << name << " '" << c << "'";
    }
}
