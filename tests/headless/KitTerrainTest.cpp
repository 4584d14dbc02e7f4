// The landscape of the kit's maps with the kit's textures and light table: every path of the
// span filler that this processor has draws every picture exactly as the portable path does
// (a processor without the wide path has only the portable one, which the display tests hold
// to the pixel-by-pixel filler).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessData.h"
#include "base/GFX_PALETTE.h"
#include "display/X_PICTURE.h"
#include "display/X_TEXPOLY.h"
#include "tools/headless/HeadlessGame.h"
#include "world/L_MAP.h"

namespace {

TEST(KitTerrain, BothFillerPathsDrawTheKitsMapsAlike) {
    const std::string &data = HeadlessDataFolder();
    ASSERT_FALSE(data.empty());
    const bool wide = TEXPOLY_UsesWideFill();
    for (u32 mission : {0u, 1u, 2u, 90u}) {
        HeadlessGame game;
        std::string why;
        ASSERT_TRUE(game.Start(data, mission, why)) << why;
        // A corner, the middle and the far corner of the map, as its first player sees them.
        const s32 w = static_cast<s32>(lpMAP->width), h = static_cast<s32>(lpMAP->height);
        for (const auto &camera : {std::pair<s32, s32>{0, 0}, {w / 2, h / 2}, {w - 1, h - 1}}) {
            std::vector<u8> portable(X_PICTURE::WIDTH * X_PICTURE::HEIGHT), wideOnes(portable.size());
            GFX_PALETTE palette;
            TEXPOLY_UseWideFill(false);
            ASSERT_EQ(X_PICTURE::Render(portable.data(), palette, camera.first, camera.second, 0), 1u);
            TEXPOLY_UseWideFill(TEXPOLY_HasWideFill());
            ASSERT_EQ(X_PICTURE::Render(wideOnes.data(), palette, camera.first, camera.second, 0), 1u);
            EXPECT_EQ(portable, wideOnes)
                << "mission " << mission << " at " << camera.first << "," << camera.second;
        }
        game.Stop();
    }
    TEXPOLY_UseWideFill(wide);
}

} // namespace
