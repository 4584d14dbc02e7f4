#!/usr/bin/env bash
# The kit's missions played long by the headless runner, in an optimised build of their own,
# and the rules a living world keeps checked on the runner's reports. Too long for the test
# suite's sanitizer build (the first optimised build takes a few minutes, the runs then some
# seconds on four cores); run it after changing the kit, the computer players or the world's
# economy:
#
#     bash tools/longrun.sh
#
# Runs (each twice, in fresh processes, for the determinism check):
#   m0, m90       missions 0 and 90 for 150,000 ticks (mission 0's human does nothing; the run
#                 plays on after the mission is lost, to watch the rival towns live on)
#   m1 .. m20     the campaign's missions for 100,000 ticks with the human doing nothing
#   c0 .. c20, c90 every kit mission for 100,000 ticks with the human's seat played by a
#                 computer player with the default character (--computer 0)
# Rules (a computer player with a town; a camp that starts without builders, as the bandits'
# and raiders' camps, builds nothing and is left out):
#   - its units at every 25,000-tick step from 50,000 on are at least 80 % of its units at
#     tick 0, and its finished houses at the end exceed those at 50,000;
#   - it has made gold, and its school has trained units after tick 30,000;
#   - mission 0: each rival has trained 10 soldiers by tick 100,000, and the rivals' attacks
#     have hit the player's houses;
#   - no mission is won by a human who does nothing (m0 .. m20) within 100,000 ticks;
#   - the two runs of each give the same world hash.
# Environment: TARVOLK_LONGRUN_BUILD (build folder, build/longrun), JOBS (parallel runs and
# build jobs, 4), ONLY (the names of the runs to make, all when unset). Exit status 0 when
# every rule holds, 1 when one fails, 2 when the build or a run fails. The reports stay in
# $TARVOLK_LONGRUN_BUILD/reports.
set -eu
cd "$(dirname "$0")/.."
BUILD=${TARVOLK_LONGRUN_BUILD:-build/longrun}
JOBS=${JOBS:-4}
command -v python3 >/dev/null || { echo "longrun: python3 is needed for the checks" >&2; exit 2; }

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DTARVOLK_TESTS=OFF -DTARVOLK_BENCH=OFF \
  "${launcher[@]}" >/dev/null || exit 2
cmake --build "$BUILD" -j "$JOBS" --target tarvolk-headless mkdata >/dev/null || exit 2
rm -rf "$BUILD/gamedata"
"$BUILD/tools/mkdata" "$BUILD/gamedata" >/dev/null || exit 2

REPORTS=$BUILD/reports
rm -rf "$REPORTS"
mkdir -p "$REPORTS"
# name, ticks, runner arguments
CAMPAIGN=$(seq 1 20)
RUNS=(
  "m0 150000 --mission 0"
  "m90 150000 --mission 90"
  "c0 100000 --mission 0 --computer 0"
  "c90 100000 --mission 90 --computer 0"
)
for m in $CAMPAIGN; do
  RUNS+=("m$m 100000 --mission $m" "c$m 100000 --mission $m --computer 0")
done
# ONLY="m4 c4" plays and checks those runs alone (while a mission is being tuned).
if [ -n "${ONLY:-}" ]; then
  chosen=()
  for run in "${RUNS[@]}"; do
    case " $ONLY " in *" ${run%% *} "*) chosen+=("$run") ;; esac
  done
  RUNS=("${chosen[@]}")
fi
jobs_file=$REPORTS/jobs
for run in "${RUNS[@]}"; do
  for copy in a b; do
    echo "$copy $run" >>"$jobs_file"
  done
done
start=$(date +%s)
if ! xargs -P "$JOBS" -L 1 sh -c '
    copy=$1; name=$2; ticks=$3; shift 3
    exec "$0" "'"$BUILD"'/gamedata" "$@" --ticks "$ticks" --play-on --report-every 5000 --json \
      >"'"$REPORTS"'/$name.$copy.json" 2>"'"$REPORTS"'/$name.$copy.err"
  ' "$BUILD/tarvolk-headless" <"$jobs_file"; then
  echo "longrun: a run failed (see $REPORTS/*.err)" >&2
  exit 2
fi
echo "longrun: $(( ${#RUNS[@]} * 2 )) runs in $(( $(date +%s) - start )) s"

python3 - "$REPORTS" "${RUNS[@]}" <<'PY'
import json, os, sys

folder = sys.argv[1]
names = [run.split()[0] for run in sys.argv[2:]]
failures = []


def load(name, copy):
    with open(os.path.join(folder, f"{name}.{copy}.json")) as f:
        return [json.loads(line) for line in f if line.startswith("{")]


def at(reports, tick):
    """The report of the last tick at or before tick."""
    best = None
    for r in reports:
        if r["tick"] <= tick:
            best = r
    return best


def units(player):
    return sum(player["units"].values())


def fail(run, text):
    failures.append(f"{run}: {text}")


# Runs whose human does nothing.
PASSIVE = {n for n in names if n.startswith("m") and n != "m90"}
BUILDER = "9"

for name in names:
    runs = load(name, "a"), load(name, "b")
    reports = runs[0]
    if not reports or not runs[1]:
        fail(name, "no report")
        continue
    end = reports[-1]
    if end["hash"] != runs[1][-1]["hash"]:
        fail(name, f"two runs parted: {end['hash']} and {runs[1][-1]['hash']}")
    outcome = end["outcome"]
    decided = f"{outcome} at tick {end['outcome_tick']}" if outcome else "not decided"
    print(f"{name}: tick {end['tick']}, outcome {decided}, hash {end['hash']}")
    if name in PASSIVE and outcome == "won" and end["outcome_tick"] <= 100000:
        fail(name, f"won by a human doing nothing at tick {end['outcome_tick']}")
    first = reports[0]
    for p in end["players"]:
        n = p["player"]
        # A camp starts without builders: it builds nothing and is no town.
        if not p["computer"] or not first["players"][n]["units"].get(BUILDER):
            continue
        start_units = units(first["players"][n])
        steps = []
        for tick in range(50000, end["tick"] + 1, 25000):
            u = units(at(reports, tick)["players"][n])
            steps.append(f"{tick // 1000}k {u}")
            if u < 0.8 * start_units:
                fail(name, f"player {n} has {u} units at tick {tick}, below 80 % of its {start_units}")
        houses50 = at(reports, 50000)["players"][n]["houses"]
        if p["houses"] <= houses50:
            fail(name, f"player {n} has {p['houses']} houses at the end, {houses50} at tick 50000")
        gold = p["produced"].get("7", 0)
        if gold == 0:
            fail(name, f"player {n} made no gold")
        made30 = at(reports, 30000)["players"][n]["units_produced"]
        if p["units_produced"] <= made30:
            fail(name, f"player {n}'s school trained nobody after tick 30000")
        trained100 = at(reports, 100000)["players"][n]["soldiers_trained"]
        print(f"  player {n}: units {start_units} at tick 0, {', '.join(steps)}; houses {houses50} at 50k, "
              f"{p['houses']} at the end; gold {gold}; units trained {p['units_produced']} "
              f"({made30} by 30k); soldiers trained {trained100} by 100k; starved {p['units_starved']}, "
              f"killed {p['units_lost'] - p['units_starved']}")
        if name == "m0" and n in (1, 2) and trained100 < 10:
            fail(name, f"rival {n} trained {trained100} soldiers by tick 100000")
    if name == "m0":
        human = end["players"][0]
        print(f"  player 0 (human, doing nothing): house hits {human['house_hits']}, "
              f"houses lost {human['houses_lost']}")
        if human["house_hits"] == 0:
            fail(name, "no attack of the rivals hit the player's houses")

if failures:
    print("longrun: FAILED")
    for f in failures:
        print("  " + f)
    sys.exit(1)
print("longrun: every rule holds")
PY
