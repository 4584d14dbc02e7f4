// Headless logic ticks, played the way the runner plays them, on the optimised build:
// - the demo's mission (mission 0: three towns on a 144 x 144 map) and the four computer
//   towns of mission 90 (176 x 176) from their start, 30,000 ticks an iteration: ticks per
//   second and microseconds a tick, and the tick read against one plain sweep over the
//   map's tiles measured in the same iteration (the tick's own work is far below a sweep:
//   it keeps no per-tick pass over the map);
// - two computer towns on maps of 96 x 96, 176 x 176 and 256 x 256 tiles, the same towns on
//   the same ground (the larger maps are the small one with open meadow east and south of
//   it): microseconds a tick on each, and the larger maps' ticks as a multiple of the small
//   one's, measured in the same iteration. A tick costs what happens in it: the multiples
//   stay near 1.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tools/headless/HeadlessGame.h"
#include "tools/mkdata/MkArchive.h"
#include "tools/mkdata/MkDefines.h"
#include "tools/mkdata/MkHouses.h"
#include "tools/mkdata/MkMaps.h"
#include "tools/mkdata/MkMissions.h"
#include "tools/mkdata/MkTexts.h"
#include "tools/mkdata/MkUnits.h"
#include "world/C_REGION_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MISSION.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// The sizes of the map-size benchmark and its script names in the missions archive.
const u32 SIZES[3] = {96, 176, 256};

std::string SizeScript(u32 size) { return "data/mission/size" + std::to_string(size) + ".dat"; }

// The two towns' ground: a 96 x 96 map of the kit's generator with two town grounds, groves,
// stone and a lake.
MkMapDesign SmallDesign() {
    MkMapDesign d;
    d.width = d.height = 96;
    d.seed = 0x5EED0096u;
    d.townRadius = 14;
    d.starts = {{30, 30, 20}, {64, 66, 20}};
    d.mountains = {};
    d.lakes = {{72, 26, 6}};
    d.groves = {{12, 70, 7}, {86, 46, 6}, {44, 86, 6}};
    d.steppe = false;
    d.stoneHills = {{52, 40, 6}, {18, 52, 6}, {88, 84, 5}};
    return d;
}

// The small map in the north-west corner of a size x size map whose other tiles are the open
// meadow of the first town's ground, with the small map's resource regions.
bool BuildPadded(const L_MAP &small, u32 size, L_MAP &map) {
    if (!map.Construct(size, size, 0))
        return false;
    L_MAPPOS meadow = *small.GetMapPos(30, 30);
    meadow.Unit = meadow.House = 0xFFFF;
    for (u32 y = 0; y < size; y++)
        for (u32 x = 0; x < size; x++)
            *map.GetMapPos(x, y) = x < small.width && y < small.height ? *small.GetMapPos(x, y) : meadow;
    for (u32 i = 0; small.regions->Pool.Used && i <= small.regions->Pool.HighestUsed; i++) {
        const C_REGION_STRUCT *r = small.regions->GetPtr(i);
        if (r->Type != C_REGION_FREE && map.regions->AddRegion(r->Area, r->Type) == C_REGION_POOL::NONE)
            return false;
    }
    map.UpdateAll();
    map.RebuildAllLights();
    map.ClearChangedWords();
    map.ClearTempCalcWords();
    return true;
}

// Two computer towns as mission 90 starts each of its four: a storehouse alone, wares,
// serfs and constructors to build the town, six axe fighters.
std::string SizeScriptText(u32 size, const MkMapDesign &d) {
    std::ostringstream s;
    s << "Two computer towns in the north-west of a " << size << " x " << size << " map.\n";
    s << "!SET_MAP data\\mission\\size" << size << ".map\n!SET_MAX_PLAYER 2\n!SET_HUMAN_PLAYER 0\n";
    for (u32 p = 0; p < 2; p++) {
        const MkMapStart &st = d.starts[p];
        s << "!SET_CURR_PLAYER " << p << "\n!SET_AI_PLAYER\n";
        s << "!SET_AI_START_POSITION " << st.x << " " << st.y << "\n";
        s << "!SET_STOCK " << st.x - 8 << " " << st.y - 2 << "\n";
        for (const char *ware : {"0 20", "1 60", "2 60", "7 10", "8 20", "10 10"})
            s << "!ADD_WARE " << ware << "\n";
        for (u32 i = 0; i < 26 + 8; i++)
            s << "!SET_UNIT_BY_STOCK " << (i < 26 ? 0 : 9) << "\n";
        s << "!SET_GROUP 15 " << st.x << " " << st.y + 8 << " 4 3 6\n!SET_GROUP_FOOD\n";
        for (const char *line :
             {"CONSTRUCTORS 4", "RECRUTS 6", "WORKER_FACTOR 3", "TOWN_DEFENSE 30", "ATTACK_FACTOR 200",
              "TROUP_PARAM 0 6 3", "TROUP_PARAM 1 6 3", "RECRUT_COUNT 0"})
            s << "!SET_AI_CHARACTER " << line << "\n";
    }
    // Seen from the first town: won when the other falls, lost with its own; neither comes.
    s << "!SET_CURR_PLAYER 0\n!ADD_GOAL 3 1 516 1\n!ADD_LOST_GOAL 3 0 513 0\n";
    return s.str();
}

// The kit's data for a game, written once into a scratch folder that goes with the program;
// with sizes, the missions archive holds the map-size benchmark's scripts and maps instead.
struct ScratchData {
    std::string folder;
    explicit ScratchData(bool sizes) {
        char dir[] = "/tmp/tarvolk-headless-bench.XXXXXX";
        if (!mkdtemp(dir))
            return;
        folder = dir;
        for (auto write : {MkTexts_Write, MkDefines_Write, MkMissions_Write, MkHouses_Write, MkUnits_Write})
            if (!write(dir))
                folder.clear();
        if (sizes && !folder.empty() && !WriteSizes())
            folder.clear();
    }
    ~ScratchData() {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
    bool WriteSizes() {
        MkDefines_FillTables();
        const MkMapDesign design = SmallDesign();
        L_MAP small;
        if (!MkMaps_Build(design, small))
            return false;
        std::vector<MkArchiveMember> members;
        for (u32 size : SIZES) {
            L_MAP map;
            if (!BuildPadded(small, size, map))
                return false;
            const std::string name = "data\\mission\\size" + std::to_string(size);
            MkArchiveMember map_{name + ".map", MkMaps_Bytes(map, folder.c_str())};
            const std::string text = SizeScriptText(size, design);
            MkArchiveMember script{name + ".dat", std::vector<u8>(text.begin(), text.end())};
            L_MISSION_Scramble(script.bytes.data(), static_cast<u32>(script.bytes.size()));
            if (map_.bytes.empty())
                return false;
            members.push_back(std::move(script));
            members.push_back(std::move(map_));
        }
        return MkArchive_Write(folder.c_str(), "data/missions-eng.dat", members);
    }
};

const std::string &DataFolder() {
    static const ScratchData data(false);
    return data.folder;
}

const std::string &SizesFolder() {
    static const ScratchData data(true);
    return data.folder;
}

u32 SweepTiles() {
    u32 sum = 0;
    for (u32 i = 0; i < lpMAP->width * lpMAP->height; i++)
        sum += lpMAP->tiles[i].Changed;
    return sum;
}

// Seconds for the ticks of a game started afresh from the script; a negative figure when the
// game does not start.
double PlayTicks(const std::string &folder, const std::string &script, u32 ticks, std::string &why) {
    HeadlessGame game;
    if (folder.empty() || !game.Start(folder, script, why))
        return -1;
    const auto t0 = Clock::now();
    u32 going = 1;
    for (u32 i = 0; i < ticks && going == 1; i++)
        going = game.Tick();
    const double spent = Seconds(t0);
    game.Stop();
    if (going != 1) {
        why = "the game ended before its last tick";
        return -1;
    }
    return spent;
}

// A mission from its start, 30,000 ticks an iteration.
void HeadlessMission(benchmark::State &state, u32 mission) {
    const u32 ticks = 30000;
    const std::string script = "data/mission/mission" + std::to_string(mission) + ".dat";
    std::vector<double> perTick, ratios;
    for (auto _ : state) {
        std::string why;
        HeadlessGame game;
        if (DataFolder().empty() || !game.Start(DataFolder(), script, why)) {
            state.SkipWithError(("the mission does not start: " + why).c_str());
            return;
        }
        const auto t0 = Clock::now();
        u32 going = 1;
        for (u32 i = 0; i < ticks && going == 1; i++)
            going = game.Tick();
        const double tick = Seconds(t0) / ticks;
        if (going != 1) {
            state.SkipWithError("the game ended before its last tick");
            return;
        }
        const u32 sweeps = 200;
        const auto t1 = Clock::now();
        for (u32 i = 0; i < sweeps; i++)
            benchmark::DoNotOptimize(SweepTiles());
        const double sweep = Seconds(t1) / sweeps;
        state.SetIterationTime(tick * ticks);
        perTick.push_back(tick);
        ratios.push_back(tick / sweep);
        game.Stop();
    }
    const double tick = Median(perTick);
    state.counters["ticks_per_s"] = tick > 0 ? 1 / tick : 0;
    state.counters["us_per_tick"] = tick * 1e6;
    state.counters["x_tile_sweep"] = Median(ratios);
}

void BM_HeadlessTicksMissionZero(benchmark::State &state) { HeadlessMission(state, 0); }
BENCHMARK(BM_HeadlessTicksMissionZero)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_HeadlessTicksMission90(benchmark::State &state) { HeadlessMission(state, 90); }
BENCHMARK(BM_HeadlessTicksMission90)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The same two towns on the three map sizes, 12,000 ticks each an iteration (the towns build
// their first houses and streets).
void BM_HeadlessTicksMapSizes(benchmark::State &state) {
    const u32 ticks = 12000;
    std::vector<double> perTick[3], ratio176, ratio256;
    for (auto _ : state) {
        double spent[3];
        double total = 0;
        for (u32 k = 0; k < 3; k++) {
            std::string why;
            spent[k] = PlayTicks(SizesFolder(), SizeScript(SIZES[k]), ticks, why);
            if (spent[k] < 0) {
                state.SkipWithError(("the map-size mission does not start: " + why).c_str());
                return;
            }
            perTick[k].push_back(spent[k] / ticks);
            total += spent[k];
        }
        state.SetIterationTime(total);
        ratio176.push_back(spent[1] / spent[0]);
        ratio256.push_back(spent[2] / spent[0]);
    }
    for (u32 k = 0; k < 3; k++)
        state.counters["us_per_tick_" + std::to_string(SIZES[k])] = Median(perTick[k]) * 1e6;
    state.counters["x176_of_96"] = Median(ratio176);
    state.counters["x256_of_96"] = Median(ratio256);
}
BENCHMARK(BM_HeadlessTicksMapSizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

} // namespace
