// The house pool's share of the logic tick, each next to a baseline in the same run: the
// house tick of a town of idle houses against one plain pass over the same records, and the
// destination search of an exported ware among a hundred consumers against the one street
// search it ends with; and the per-tick pass of the production actions over a town whose
// houses all produce, against a pass that only counts their animation counters up.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/common/BenchRatio.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_GLOBALS.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_WAYLIST.h"

namespace {

const u8 PRODUCER = 0, CONSUMER = 19, WARE = 2, STREET_ROW = 100;

// A 256 x 176 map of open ground with one street along row 100, the world's pools, and
// houses standing on row 99 with their doors on the street: the producer at column 4, then
// consumers every 2 columns (all 500 records in use when full is set, else 101).
struct Town {
    u16 source = 0, nearest = 0;
    explicit Town(bool full) {
        lpMAP = new L_MAP;
        lpMAP->Construct(256, 176, 0);
        for (u32 i = 0; i < 256 * 176; i++)
            lpMAP->tiles[i].Flags = 0xF1;
        for (u32 x = 1; x < 255; x++)
            lpMAP->GetMapPos(x, STREET_ROW)->Street = 1;
        L_GLOBALS_InitGameData();
        memset(&GLOBAL_GAME_DATA.Stored(), 0, sizeof(GLOBAL_GAME_DATA_STORED));
        GLOBAL_GAME_DATA.PlayerCount = 1;
        GLOBAL_GAME_DATA.Player[0].Economy.Value[CONSUMER][WARE] = 5;
        L_HOUSE_DESCRIPTION_RESET();
        for (L_HOUSE_DESCRIPTION_STRUCT &d : L_HOUSE_DESCRIPTION) {
            d.MaxHitPoints = 100;
            d.RestTime = 10;
            memset(d.InputWare, 255, 4);
            memset(d.OutputWare, 255, 4);
        }
        L_HOUSE_DESCRIPTION[PRODUCER].OutputWare[0] = WARE;
        L_HOUSE_DESCRIPTION[CONSUMER].InputWare[0] = WARE;
        source = Add(PRODUCER, 4, STREET_ROW - 1);
        for (u32 k = 0; k < (full ? 499u : 100u); k++) {
            const u16 h = Add(CONSUMER, static_cast<u8>(8 + (2 * k) % 240),
                              static_cast<u8>(STREET_ROW - 1 - 2 * (k / 120)));
            if (k == 0)
                nearest = h;
        }
    }
    ~Town() {
        L_GLOBALS_DestructAll();
        L_HOUSE_DESCRIPTION_RESET();
    }
    static u16 Add(u8 type, u8 x, u8 y) {
        const u16 h = lpHOUSEPOOL->AddHouse(x, y, type, 0);
        L_HOUSE *house = lpHOUSEPOOL->GetPtr(h);
        house->InitMode(3);
        house->SetModeU16(L_HOUSE::TIMER, 0xFFFF);
        return h;
    }
};

void BM_HouseTickIdleTown(benchmark::State &state) {
    Town town(true);
    for (auto _ : state) {
        lpHOUSEPOOL->WorkOnAllHouses();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HouseTickIdleTown);

// Baseline: one pass over the same 500 records that reads the mode and counts the timer
// down, the least a house tick does.
void BM_HouseRecordPass(benchmark::State &state) {
    Town town(true);
    for (auto _ : state) {
        for (u32 i = 0; i <= lpHOUSEPOOL->Pool.HighestUsed; i++) {
            L_HOUSE *h = lpHOUSEPOOL->GetPtr(i);
            if (h->Type != 0xFF && h->Mode == 3)
                h->SetModeU16(L_HOUSE::TIMER, static_cast<u16>(h->ModeU16(L_HOUSE::TIMER) - 1));
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HouseRecordPass);

void BM_SearchHouseForWare(benchmark::State &state) {
    Town town(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(lpHOUSEPOOL->SearchHouseForWare(town.source, WARE));
}
BENCHMARK(BM_SearchHouseForWare);

// Baseline: the street search from the producer's door to the winner's door alone.
void BM_StreetSearchToTheWinner(benchmark::State &state) {
    Town town(false);
    u8 fx, fy, tx, ty;
    lpHOUSEPOOL->GetPtr(town.source)->GetAbsDoorPosition(fx, fy);
    lpHOUSEPOOL->GetPtr(town.nearest)->GetAbsDoorPosition(tx, ty);
    L_WAYLIST list;
    for (auto _ : state) {
        memset(&list, 0, sizeof(list));
        benchmark::DoNotOptimize(
            list.SearchWay(fx, fy, tx, ty, L_WAYLIST_MODE_STREET, 1, L_WAYLIST::DEFAULT_LIMIT));
    }
}
BENCHMARK(BM_StreetSearchToTheWinner);

// Every house of the full town producing, its five actions of four frames each.
void BM_HouseAnimCounterBusyTown(benchmark::State &state) {
    Town town(true);
    for (u8 type : {PRODUCER, CONSUMER})
        for (X_ANIMATION &a : L_HOUSE_DESCRIPTION[type].Animation) {
            a.FrameCount = 4;
            for (u16 f = 0; f < 4; f++)
                a.Frame[f] = static_cast<u16>(100 + f);
        }
    for (u32 i = 0; i <= lpHOUSEPOOL->Pool.HighestUsed; i++) {
        L_HOUSE *h = lpHOUSEPOOL->GetPtr(i);
        h->Mode = 4;
        h->SetProductionAnim(0);
    }
    // Baseline: one pass over the same records that counts each animation counter up.
    auto countUp = [] {
        for (u32 i = 0; i <= lpHOUSEPOOL->Pool.HighestUsed; i++) {
            L_HOUSE *h = lpHOUSEPOOL->GetPtr(i);
            if (h->Type != 0xFF && h->Mode == 4)
                h->SetModeU16(L_HOUSE::ANIM_COUNTER, static_cast<u16>(h->ModeU16(L_HOUSE::ANIM_COUNTER) + 1));
        }
    };
    state.counters["x_count_up"] = BenchMedianRatio(
        state, [] { lpHOUSEPOOL->WorkOnAllHouseAnimCounter(); }, countUp);
}
BENCHMARK(BM_HouseAnimCounterBusyTown);

} // namespace
