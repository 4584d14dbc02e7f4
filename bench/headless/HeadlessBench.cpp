// Headless logic ticks of the demo's mission (mission 0 of the kit's data, three towns on a
// 144 x 144 map), the way the runner plays it: ticks per second, and the time of a tick read
// against one plain sweep over the map's tiles in the same run (a tick sweeps the map twice,
// clearing and spreading the redraw bits, besides the work of units, houses and orders).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/common/BenchRatio.h"
#include "tools/headless/HeadlessGame.h"
#include "tools/mkdata/MkDefines.h"
#include "tools/mkdata/MkHouses.h"
#include "tools/mkdata/MkMissions.h"
#include "tools/mkdata/MkTexts.h"
#include "tools/mkdata/MkUnits.h"
#include "world/L_MAP.h"

namespace {

// The kit's data for a game, written once into a scratch folder that goes with the program.
struct ScratchData {
    std::string folder;
    ScratchData() {
        char dir[] = "/tmp/tarvolk-headless-bench.XXXXXX";
        if (!mkdtemp(dir))
            return;
        folder = dir;
        for (auto write : {MkTexts_Write, MkDefines_Write, MkMissions_Write, MkHouses_Write, MkUnits_Write})
            if (!write(dir))
                folder.clear();
    }
    ~ScratchData() {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
};

const std::string &DataFolder() {
    static const ScratchData data;
    return data.folder;
}

u32 SweepTiles() {
    u32 sum = 0;
    for (u32 i = 0; i < lpMAP->width * lpMAP->height; i++)
        sum += lpMAP->tiles[i].Changed;
    return sum;
}

void BM_HeadlessTicksMissionZero(benchmark::State &state) {
    HeadlessGame game;
    std::string why;
    if (DataFolder().empty() || !game.Start(DataFolder(), 0, why)) {
        state.SkipWithError(("mission 0 does not start: " + why).c_str());
        return;
    }
    const u32 ticks = 100;
    double spent = 0;
    u32 played = 0;
    const double ratio = BenchMedianRatio(
        state,
        [&] {
            const auto t0 = std::chrono::steady_clock::now();
            for (u32 i = 0; i < ticks; i++)
                benchmark::DoNotOptimize(game.Tick());
            spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            played += ticks;
        },
        [&] {
            for (u32 i = 0; i < ticks; i++)
                benchmark::DoNotOptimize(SweepTiles());
        });
    state.counters["ticks_per_s"] = spent > 0 ? played / spent : 0;
    state.counters["x_tile_sweep"] = ratio;
    state.counters["tick"] = game.CurrentTick();
}
BENCHMARK(BM_HeadlessTicksMissionZero)->Unit(benchmark::kMillisecond);

} // namespace
