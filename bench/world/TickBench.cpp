// The logic tick's own schedule on a 256 x 176 world with every pool built and a full queue
// of 500 commands each tick (economy and alliance commands, which pass all their checks),
// against the same tick with an empty queue, measured in the same loop: the ratio is what
// the commands add to a tick that keeps no pass over the map, and ns_per_command their cost
// alone.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/common/BenchRatio.h"

#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_GLOBALS.h"
#include "world/L_MAP.h"

namespace {

struct TickWorld {
    TickWorld() {
        lpMAP = new L_MAP;
        lpMAP->Construct(256, 176, 0);
        L_GLOBALS_InitGameData();
        GLOBAL_GAME_DATA_STRUCT &g = GLOBAL_GAME_DATA;
        g.ClearAllData();
        g.GameMode = GLOBAL_GAME_MODE_MISSION;
        g.PlayerCount = 2;
        g.Player[0].Active = g.Player[1].Active = 1;
        // A goal that never comes keeps the game going through the goal checks.
        GLOBAL_PLAYER_MISSION_STRUCT never;
        never.Clear();
        never.Type = GLOBAL_GOAL_TIME;
        never.MustDo = 1;
        memset(never.Param, 0xFF, sizeof never.Param);
        g.Player[0].AddNewMissionGoal(never);
    }
    ~TickWorld() {
        L_GLOBALS_DestructAll();
        memset(&GLOBAL_GAME_DATA.Stored(), 0, sizeof(GLOBAL_GAME_DATA_STORED));
    }
};

void FillQueue() {
    for (u32 i = 0; i < L_COMMAND_POOL::MAX_MAIN; i++) {
        const u8 player = u8(i & 1);
        if (i % 5 == 0)
            lpCOMMANDPOOL->AddNewCommand(player, L_COMMAND_ALLIANCE, player ^ 1, i & 2, 0, 0);
        else
            lpCOMMANDPOOL->AddNewCommand(player, L_COMMAND_ECONOMY, i % 29, i % 27, i & 0xFF, 0);
    }
}

void BM_LogicTickFullQueue(benchmark::State &state) {
    TickWorld world;
    state.counters["x_empty_tick"] = BenchMedianRatio(
        state,
        [] {
            FillQueue();
            benchmark::DoNotOptimize(GLOBAL_GAME_DATA.WorkOnLogicTick());
        },
        [] { benchmark::DoNotOptimize(GLOBAL_GAME_DATA.WorkOnLogicTick()); });
    state.counters["ns_per_command"] =
        (state.counters["us_measured"] - state.counters["us_baseline"]) * 1000 / L_COMMAND_POOL::MAX_MAIN;
}
BENCHMARK(BM_LogicTickFullQueue);

} // namespace
