// One tick of the unit pool (WorkOnAllUnits) with 2,000 units walking on a 256 x 256 map,
// next to a plain walker over the same ways in the same run: the same 2,000 walkers as
// small structs on a grid of tile words, stepping along the same runs at the same speed.
//
// The units walk in lanes two rows apart, 16 to a lane: 100 tiles east, one south, 100
// west; their steps are staggered so that every tick has its share. Before anyone
// arrives the lanes are laid out again, outside the measured time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "world/L_MAP.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WAYLIST_POOL.h"

namespace {

const u32 N = 256;
const u32 LANES = 125, PER_LANE = 16, UNITS = LANES * PER_LANE;
const u16 SPEED = 28;
const u32 TICKS_BEFORE_ARRIVAL = 1800; // 201 steps of 10 ticks

const u8 RUN_DIRECTION[3] = {2, 4, 6};
const u8 RUN_COUNT[3] = {100, 1, 100};

u8 LaneY(u32 lane) { return static_cast<u8>(2 + 2 * lane); }
u8 StartX(u32 k) { return static_cast<u8>(2 + 6 * k); }
u16 Phase(u32 i) { return static_cast<u16>((i * 37) % 256); }

struct Walkers {
    L_MAP map;
    L_UNIT_POOL units;
    L_WAYLIST_POOL lists;

    Walkers() {
        map.Construct(N, N, 0);
        for (u32 i = 0; i < N * N; i++)
            map.tiles[i].Flags = 0xF1; // walkable, every diagonal allowed
        lpMAP = &map;
        lpUNITPOOL = &units;
        lpWAYLISTPOOL = &lists;
        L_UNIT_DESCRIPTION[0].Speed = SPEED;
        Lay();
    }
    ~Walkers() {
        lpMAP = nullptr;
        lpUNITPOOL = nullptr;
        lpWAYLISTPOOL = nullptr;
    }
    void Lay() {
        units.Destruct();
        lists.Destruct();
        units.Construct(UNITS);
        lists.Construct(UNITS);
        for (u32 i = 0; i < N * N; i++)
            map.tiles[i].Unit = L_UNIT_POOL::NONE;
        for (u32 lane = 0; lane < LANES; lane++)
            for (u32 k = 0; k < PER_LANE; k++) {
                const u8 x = StartX(k), y = LaneY(lane);
                const u16 index = units.AddUnit(0, 0, x, y);
                L_UNIT *u = units.GetPtr(index);
                u->Direction = 2;
                const u16 list = lists.AddWaylist();
                L_WAYLIST *w = lists.GetPtr(list);
                for (u32 r = 0; r < 3; r++) {
                    w->Direction[r] = RUN_DIRECTION[r];
                    w->Count[r] = RUN_COUNT[r];
                }
                w->RunCount = 3;
                u->Command = L_UNIT_COMMAND_GOING;
                u->InitCommandData();
                u->SetCommandU8(L_UNIT::GO_DEST_X, x);
                u->SetCommandU8(L_UNIT::GO_DEST_Y, static_cast<u8>(y + 1));
                u->SetCommandU16(L_UNIT::GO_WAYLIST, list);
                // As if in the middle of a step onto its start tile.
                u->Speed = SPEED;
                u->StepRemaining = Phase(index);
            }
    }
};

// The plain walker: the same ways, the same speed, a grid of tile words.
struct Plain {
    struct Walker {
        u8 x, y, direction, run, left;
        u16 remaining;
    };
    std::vector<Walker> walkers;
    std::vector<u16> grid;
    Plain() : walkers(UNITS), grid(N * N) { Lay(); }
    void Lay() {
        std::fill(grid.begin(), grid.end(), 0xFFFF);
        for (u32 i = 0; i < UNITS; i++) {
            Walker &w = walkers[i];
            w = Walker{StartX(i % PER_LANE), LaneY(i / PER_LANE), 2, 0, RUN_COUNT[0], Phase(i)};
            grid[w.y * N + w.x] = static_cast<u16>(i);
        }
    }
    void Tick() {
        static const s32 DX[8] = {0, 1, 1, 1, 0, -1, -1, -1}, DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
        for (u32 i = 0; i < UNITS; i++) {
            Walker &w = walkers[i];
            if (w.remaining) {
                w.remaining = w.remaining > SPEED ? static_cast<u16>(w.remaining - SPEED) : 0;
                continue;
            }
            if (w.left == 0) {
                if (w.run == 2)
                    continue;
                w.run++;
                w.left = RUN_COUNT[w.run];
            }
            const u8 d = RUN_DIRECTION[w.run];
            const u32 to = (w.y + DY[d]) * N + (w.x + DX[d]);
            if (grid[to] != 0xFFFF)
                continue;
            grid[w.y * N + w.x] = 0xFFFF;
            grid[to] = static_cast<u16>(i);
            w.x = static_cast<u8>(w.x + DX[d]);
            w.y = static_cast<u8>(w.y + DY[d]);
            w.direction = d;
            w.left--;
            w.remaining = 256 - SPEED;
        }
    }
};

double PlainSecondsPerTick(u32 ticks) {
    Plain plain;
    auto t0 = std::chrono::steady_clock::now();
    for (u32 t = 0; t < ticks; t++) {
        if (t % TICKS_BEFORE_ARRIVAL == 0)
            plain.Lay();
        plain.Tick();
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / ticks;
}

} // namespace

static void BM_UnitTickPlainWalkers(benchmark::State &state) {
    Plain plain;
    u32 tick = 0;
    for (auto _ : state) {
        if (++tick % TICKS_BEFORE_ARRIVAL == 0) {
            state.PauseTiming();
            plain.Lay();
            state.ResumeTiming();
        }
        plain.Tick();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UnitTickPlainWalkers)->Unit(benchmark::kMicrosecond);

static void BM_UnitTickWorkOnAllUnits(benchmark::State &state) {
    Walkers world;
    const double baseline = PlainSecondsPerTick(4 * TICKS_BEFORE_ARRIVAL);
    u32 tick = 0;
    double spent = 0;
    for (auto _ : state) {
        if (++tick % TICKS_BEFORE_ARRIVAL == 0)
            world.Lay();
        auto t0 = std::chrono::steady_clock::now();
        world.units.WorkOnAllUnits();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        spent += seconds;
        state.SetIterationTime(seconds);
    }
    u32 walking = 0;
    for (u32 i = 0; i < UNITS; i++)
        walking += world.units.GetPtr(i)->GetWaylist() != L_UNIT_POOL::NONE;
    state.counters["walking"] = walking;
    state.counters["x_plain"] = spent / static_cast<double>(state.iterations()) / baseline;
}
BENCHMARK(BM_UnitTickWorkOnAllUnits)->UseManualTime()->Unit(benchmark::kMicrosecond);
