// World core hot paths, each next to a baseline in the same run: the per-tick map work
// (changed flags of a few hundred tiles cleared and spread: it visits those tiles alone) and
// the full recompute against one plain sweep over the map's tiles; the scratch words of a
// search's 30 x 30 tiles written and cleared, and the building search, against the same
// sweep; the pool's add and remove against clearing one record; a pool's byte-order
// conversion against memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "world/EndianConvert.h"
#include "world/L_MAP.h"
#include "world/L_POOL.h"
#include "world/L_UNIT.h"

namespace {

void FillMap(L_MAP &map) {
    map.Construct(256, 176, 0);
    for (u32 i = 0; i < 256 * 176; i++)
        map.tiles[i].Height = static_cast<u8>((i * 37) % 60);
}

void BM_TileSweep(benchmark::State &state) {
    L_MAP map;
    FillMap(map);
    for (auto _ : state) {
        for (u32 i = 0; i < 256 * 176; i++)
            map.tiles[i].Changed = static_cast<u8>(map.tiles[i].Changed + 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TileSweep);

void BM_TickChangedFlags(benchmark::State &state) {
    L_MAP map;
    FillMap(map);
    for (auto _ : state) {
        map.ClearChangedWords();
        for (u32 i = 300; i < 256 * 176; i += 97)
            map.AddChanged(&map.tiles[i], 1);
        map.AddDisplayFlags();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TickChangedFlags);

void BM_UpdateAll(benchmark::State &state) {
    L_MAP map;
    FillMap(map);
    for (auto _ : state) {
        map.UpdateAll();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UpdateAll);

void BM_ClearTempCalcWords(benchmark::State &state) {
    L_MAP map;
    FillMap(map);
    for (auto _ : state) {
        for (s32 y = 80; y < 110; y++)
            for (s32 x = 100; x < 130; x++)
                map.SetTempCalc(map.GetMapPos(x, y), 7);
        map.ClearTempCalcWords();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearTempCalcWords);

void BM_SearchForNextBuilding(benchmark::State &state) {
    L_MAP map;
    FillMap(map);
    // A 6 x 6 house body with its house index in the middle.
    for (s32 y = 80; y < 86; y++)
        for (s32 x = 100; x < 106; x++)
            map.GetMapPos(x, y)->SetBuilding(1);
    map.GetMapPos(103, 83)->House = 7;
    for (auto _ : state)
        benchmark::DoNotOptimize(map.SearchForNextBuilding(100, 80));
}
BENCHMARK(BM_SearchForNextBuilding);

u32 UnitInUse(const void *r) { return static_cast<const L_UNIT *>(r)->Type != 0xFF; }
void UnitClear(void *r) { static_cast<L_UNIT *>(r)->Type = 0xFF; }

void BM_ClearRecord(benchmark::State &state) {
    L_UNIT unit;
    for (auto _ : state) {
        memset(static_cast<void *>(&unit), 0, sizeof(unit));
        unit.Type = 1;
        benchmark::DoNotOptimize(&unit);
    }
}
BENCHMARK(BM_ClearRecord);

void BM_PoolAddRemove(benchmark::State &state) {
    L_POOL pool;
    pool.Construct(2000, sizeof(L_UNIT), UnitInUse, UnitClear);
    for (u32 i = 0; i < 1500; i++)
        pool.GetElementPtr(pool.AddElement())[0] = 1;
    for (auto _ : state) {
        u32 i = pool.AddElement();
        L_UNIT *u = reinterpret_cast<L_UNIT *>(pool.GetElementPtr(i));
        memset(static_cast<void *>(u), 0, sizeof(*u));
        u->Type = 1;
        pool.RemoveElement(i);
    }
}
BENCHMARK(BM_PoolAddRemove);

void BM_MemcpyUnits(benchmark::State &state) {
    std::vector<L_UNIT> a(2000), b(2000);
    for (auto _ : state) {
        memcpy(static_cast<void *>(b.data()), a.data(), a.size() * sizeof(L_UNIT));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyUnits);

void BM_EndianConvertUnits(benchmark::State &state) {
    std::vector<L_UNIT> a(2000);
    for (size_t i = 0; i < a.size(); i++) {
        memset(static_cast<void *>(&a[i]), 0, sizeof(L_UNIT));
        a[i].Type = static_cast<u8>(i % 25);
        a[i].Command = static_cast<u8>(i % 12);
    }
    for (auto _ : state) {
        EndianConvert_Array(EndianConvert_L_UNIT, a.data(), 2000);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EndianConvertUnits);

} // namespace
