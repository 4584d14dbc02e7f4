// The way search over a 256 x 256 map in its worst case: from one corner to the far corner
// through a serpentine maze that the wave must flood almost whole. Reported beside a plain
// breadth-first search over the same tiles (same walkable bits, same diagonal rules, a
// byte array of visited marks and a queue), as a multiple of it measured in the same loop.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "bench/common/BenchStepsBack.h"
#include "world/L_MAP.h"
#include "world/L_WAYLIST.h"

namespace {

const u32 N = 256;
const u32 BAND = 12; // a wall every 12 columns, its gap alternately at the bottom and the top

struct Maze {
    L_MAP map;
    Maze() {
        map.Construct(N, N, 0);
        for (u32 y = 0; y < N; y++)
            for (u32 x = 0; x < N; x++) {
                L_MAPPOS *t = map.GetMapPos(x, y);
                t->Flags = 0xF1;
                if (x % BAND == BAND - 1) {
                    const bool gapBelow = (x / BAND) % 2 == 0;
                    if (gapBelow ? y < N - 2 : y > 1)
                        t->Flags = 0;
                }
            }
        lpMAP = &map;
    }
    ~Maze() { lpMAP = nullptr; }
};

// A plain breadth-first search: visited bytes, a queue of tile indices, the eight
// neighbours with the diagonal bits of the tile left; the number of steps, or 0.
struct PlainBFS {
    std::vector<u8> from; // 0 unvisited, else direction + 1
    std::vector<u32> queue;
    PlainBFS() : from(N * N), queue(N * N) {}
    u32 Run(const L_MAP &map, u32 sx, u32 sy, u32 tx, u32 ty) {
        static const s32 DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
        static const s32 DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
        static const u8 BIT[8] = {0, 0x10, 0, 0x20, 0, 0x40, 0, 0x80};
        memset(from.data(), 0, from.size());
        const u32 start = sy * N + sx, target = ty * N + tx;
        u32 head = 0, tail = 0;
        queue[tail++] = start;
        from[start] = 9;
        while (head < tail) {
            const u32 i = queue[head++];
            if (i == target)
                break;
            const s32 x = static_cast<s32>(i % N), y = static_cast<s32>(i / N);
            const u8 f = map.tiles[i].Flags;
            for (u32 d = 0; d < 8; d++) {
                if (BIT[d] && !(f & BIT[d]))
                    continue;
                const s32 nx = x + DX[d], ny = y + DY[d];
                if (nx < 0 || ny < 0 || nx >= static_cast<s32>(N) || ny >= static_cast<s32>(N))
                    continue;
                const u32 n = static_cast<u32>(ny) * N + static_cast<u32>(nx);
                if (from[n] || !(map.tiles[n].Flags & 1))
                    continue;
                from[n] = static_cast<u8>(d + 1);
                queue[tail++] = n;
            }
        }
        return BenchStepsBack(from, start, target, N, DX, DY);
    }
};

} // namespace

static void BM_PathPlainBFS(benchmark::State &state) {
    Maze m;
    PlainBFS bfs;
    u32 steps = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(steps = bfs.Run(m.map, 0, 0, N - 2, N - 2));
    state.counters["steps"] = steps;
}
BENCHMARK(BM_PathPlainBFS)->Unit(benchmark::kMicrosecond);

static void BM_PathWaveSearch(benchmark::State &state) {
    Maze m;
    PlainBFS bfs;
    L_WAYLIST list;
    u32 found = 0;
    state.counters["x_bfs"] = BenchMedianRatio(
        state,
        [&] {
            benchmark::DoNotOptimize(found = list.SearchWay(0, 0, N - 2, N - 2, L_WAYLIST_MODE_WALKABLE, 1,
                                                            L_WAYLIST::DEFAULT_LIMIT));
        },
        [&] { benchmark::DoNotOptimize(bfs.Run(m.map, 0, 0, N - 2, N - 2)); });
    u32 steps = 0;
    for (u32 i = 0; i < list.RunCount; i++)
        steps += list.Count[i];
    state.counters["found"] = found;
    state.counters["runs"] = list.RunCount;
    state.counters["steps"] = steps;
}
BENCHMARK(BM_PathWaveSearch)->Unit(benchmark::kMicrosecond);
