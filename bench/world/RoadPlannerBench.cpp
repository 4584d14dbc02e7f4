// The computer player's road planner on a 256 x 176 map: linking a door to another 20 tiles
// away (the farthest a new site is linked) over open meadow with a river between, whose one
// ford lies off the straight line. The wave clears every scratch word of the map first, so
// the figure is reported against one plain sweep over the same tiles, measured in the same
// loop.
#include <benchmark/benchmark.h>

#include "bench/common/BenchRatio.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_CURSOR.h"
#include "world/L_MAP.h"
#include "world/ai/C_CONNECT.h"

namespace {

const u32 W = 256, H = 176;
const u8 X0 = 100, Y0 = 80, X1 = 114, Y1 = 94; // 28 steps apart: distance 19

struct Meadow {
    L_MAP map;
    L_CURSOR cursor;
    L_COMMAND_POOL commands;
    Meadow() {
        map.Construct(W, H, 0);
        for (u32 y = 0; y < H; y++)
            for (u32 x = 0; x < W; x++) {
                L_MAPPOS *t = map.GetMapPos(x, y);
                // Walkable, streets allowed; a river along column 107 with a ford at row 99.
                t->Flags = (x == 107 && y != 99) ? 0 : 0x0D;
            }
        cursor.Construct(W, H, 0, 0);
        lpMAP = &map;
        lpCURSOR = &cursor;
        lpCOMMANDPOOL = &commands;
        GLOBAL_GAME_DATA.PlayerCount = 1;
    }
    ~Meadow() {
        lpMAP = nullptr;
        lpCURSOR = nullptr;
        lpCOMMANDPOOL = nullptr;
        GLOBAL_GAME_DATA.PlayerCount = 0;
    }
};

} // namespace

static void BM_RoadPlannerLink(benchmark::State &state) {
    Meadow m;
    u16 marked = 0;
    state.counters["x_sweep"] = BenchMedianRatio(
        state,
        [&] {
            m.commands.Count = 0;
            benchmark::DoNotOptimize(marked = C_CONNECT_ConnectPositions(0, X0, Y0, X1, Y1));
        },
        [&] { m.map.ClearTempCalcWords(); });
    state.counters["marked"] = marked;
}
BENCHMARK(BM_RoadPlannerLink)->Unit(benchmark::kMicrosecond);
