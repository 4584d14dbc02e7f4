// Save games of the demo's mission as the kit writes it (two computer players beside the
// human town): saved, loaded into a fresh game and saved again byte for byte at several
// ticks, with the world, its check and the computer players coming back whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessData.h"
#include "common/TestFiles.h"
#include "tools/headless/HeadlessGame.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_WORLD_CHECK.h"

namespace {

TEST(KitSave, TheDemosMissionSavedLoadedAndSavedAgainByteForByteAtSeveralTicks) {
    const std::string &data = HeadlessDataFolder();
    ASSERT_FALSE(data.empty());
    const std::string dir = TestTmpDir();
    HeadlessGame game;
    std::string why;
    ASSERT_TRUE(game.Start(data, 0, why)) << why;
    u32 computers = 0;
    for (u8 p = 0; p < 8; p++)
        computers += GLOBAL_GAME_DATA.Player[p].Computer != 0;
    EXPECT_EQ(computers, 2u) << "the computer players' blocks are in the save";

    for (u32 tick : {0u, 211u, 900u, 2400u}) {
        SCOPED_TRACE(tick);
        while (game.CurrentTick() < tick)
            ASSERT_EQ(game.Tick(), 1u);
        const std::string first = dir + "/first.sav", second = dir + "/second.sav";
        ASSERT_TRUE(game.Save(first, why)) << why;
        const std::string hash = game.Hash();
        // A game built anew from the file alone, as after a start of the program.
        ASSERT_TRUE(game.StartFromSave(data, first, why)) << why;
        EXPECT_EQ(game.CurrentTick(), tick);
        EXPECT_EQ(game.Mission(), 0u);
        EXPECT_EQ(game.Hash(), hash);
        std::string fault;
        EXPECT_TRUE(L_WORLD_CheckIntegrity(&fault)) << fault;
        ASSERT_TRUE(game.Save(second, why)) << why;
        const std::vector<u8> bytes = TestReadBytes(first);
        ASSERT_GT(bytes.size(), sizeof(GLOBAL_GAME_DATA_STORED));
        EXPECT_TRUE(bytes == TestReadBytes(second));
    }
}

} // namespace
