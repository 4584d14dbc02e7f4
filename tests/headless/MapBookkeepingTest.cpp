// The map's per-tick bookkeeping (the changed bits cleared and spread, the searches' scratch
// words cleared) visits only the tiles that were written; the sweeps over every tile that it
// replaces must give the same tiles. Four computer towns building at once, played twice,
// once with the full sweeps and once with the bookkeeping, through a save and a load: every
// byte of every tile compared after every tick, the save and the world at the end. The world
// is checked after every tick of the run with the bookkeeping; that check also finds a
// scratch word or changed bits that the map does not know of.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "HeadlessData.h"
#include "common/TestFiles.h"
#include "tools/headless/HeadlessGame.h"
#include "world/L_MAP.h"
#include "world/L_WORLD_CHECK.h"

namespace {

// Every byte of every tile, scratch words and changed bits included (the world hash leaves
// those out).
u64 TileDigest() {
    const u8 *p = reinterpret_cast<const u8 *>(lpMAP->tiles);
    const size_t n = static_cast<size_t>(lpMAP->width) * lpMAP->height * sizeof(L_MAPPOS);
    u64 h = 0xcbf29ce484222325ull;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        u64 v;
        memcpy(&v, p + i, 8);
        h = (h ^ v) * 0x100000001b3ull;
        h ^= h >> 29;
    }
    for (; i < n; i++)
        h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

struct PlayedRun {
    std::vector<u64> tiles; // after every tick
    std::vector<u8> save;
    std::string hash;
};

PlayedRun Play(bool fullSweeps, const std::string &savePath) {
    const u32 saveTick = 450, endTick = 900;
    PlayedRun run;
    L_MAP::FullSweeps = fullSweeps;
    HeadlessGame game;
    std::string why;
    EXPECT_TRUE(game.Start(HeadlessDataFolder(), 90, why)) << why;
    while (game.Running() && game.CurrentTick() < endTick) {
        if (game.CurrentTick() == saveTick) {
            // Loaded, the map's words are what the file holds until the first clears.
            EXPECT_TRUE(game.Save(savePath, why)) << why;
            run.save = TestReadBytes(savePath);
            EXPECT_TRUE(game.StartFromSave(HeadlessDataFolder(), savePath, why)) << why;
            run.tiles.push_back(TileDigest());
        }
        EXPECT_EQ(game.Tick(), 1u);
        run.tiles.push_back(TileDigest());
        std::string fault;
        if (!fullSweeps && !L_WORLD_CheckIntegrity(&fault)) {
            ADD_FAILURE() << "tick " << game.CurrentTick() << ": " << fault;
            break;
        }
    }
    run.hash = game.Hash();
    game.Stop();
    L_MAP::FullSweeps = false;
    return run;
}

TEST(MapBookkeeping, FourComputerTownsGiveEveryTileAsTheFullSweepsDoEveryTick) {
    ASSERT_FALSE(HeadlessDataFolder().empty());
    const std::string dir = TestTmpDir();
    const PlayedRun swept = Play(true, dir + "/swept.sav");
    const PlayedRun kept = Play(false, dir + "/kept.sav");
    ASSERT_EQ(swept.tiles.size(), 901u);
    ASSERT_EQ(kept.tiles.size(), swept.tiles.size());
    for (size_t i = 0; i < swept.tiles.size(); i++)
        ASSERT_EQ(kept.tiles[i], swept.tiles[i]) << "the tiles differ after tick " << i;
    EXPECT_FALSE(swept.save.empty());
    EXPECT_TRUE(kept.save == swept.save) << "the saves differ";
    EXPECT_EQ(kept.hash, swept.hash);
}

} // namespace
