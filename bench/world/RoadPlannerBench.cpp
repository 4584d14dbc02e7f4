// The computer player's road planner on a 256 x 176 map: linking a door to another 20 tiles
// away (the farthest a new site is linked) over open meadow with a river between, whose one
// ford lies off the straight line. Reported against a plain breadth-first search of the same
// band (the four straight neighbours, the same tiles passable, the same number of rings, a
// byte array of visited marks and a queue, and the walk back counted), measured in the same
// loop; the planner's own time beside it (us_measured).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "bench/common/BenchStepsBack.h"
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

// The band search without the planner's bookkeeping: from the start ring by ring over the
// tiles a street may cross, at most as many rings as the planner allows; the steps of the way
// back, or 0.
struct PlainBandSearch {
    std::vector<u8> from = std::vector<u8>(W * H); // 0 unvisited, else direction + 1
    std::vector<u32> queue = std::vector<u32>(W * H);
    u32 Run(const L_MAP &map, u32 sx, u32 sy, u32 tx, u32 ty) {
        static const s32 DX[4] = {0, 1, 0, -1}, DY[4] = {-1, 0, 1, 0};
        memset(from.data(), 0, from.size());
        const u32 limit = (L_MAP_Distance(sx, sy, tx, ty) + 3) * 2;
        const u32 start = sy * W + sx, target = ty * W + tx;
        u32 head = 0, tail = 0;
        queue[tail++] = start;
        from[start] = 5;
        for (u32 ring = 2; ring < limit && head < tail && !from[target]; ring++) {
            const u32 end = tail;
            for (; head < end; head++) {
                const u32 i = queue[head];
                const s32 x = static_cast<s32>(i % W), y = static_cast<s32>(i / W);
                for (u32 d = 0; d < 4; d++) {
                    const s32 nx = x + DX[d], ny = y + DY[d];
                    if (nx < 0 || ny < 0 || nx + 2 > static_cast<s32>(W) || ny + 2 > static_cast<s32>(H))
                        continue;
                    const u32 n = static_cast<u32>(ny) * W + static_cast<u32>(nx);
                    const L_MAPPOS &t = map.tiles[n];
                    if (from[n] || t.GetBorderType() || !(t.IsStreet() || (t.Flags & 4)))
                        continue;
                    from[n] = static_cast<u8>(d + 1);
                    queue[tail++] = n;
                }
            }
        }
        return BenchStepsBack(from, start, target, W, DX, DY);
    }
};

} // namespace

static void BM_RoadPlannerLink(benchmark::State &state) {
    Meadow m;
    PlainBandSearch plain;
    u16 marked = 0;
    u32 steps = 0;
    state.counters["x_plain_search"] = BenchMedianRatio(
        state,
        [&] {
            m.commands.Count = 0;
            benchmark::DoNotOptimize(marked = C_CONNECT_ConnectPositions(0, X0, Y0, X1, Y1));
        },
        [&] { benchmark::DoNotOptimize(steps = plain.Run(m.map, X0, Y0, X1, Y1)); });
    state.counters["marked"] = marked;
    state.counters["plain_steps"] = steps;
}
BENCHMARK(BM_RoadPlannerLink)->Unit(benchmark::kMicrosecond);
