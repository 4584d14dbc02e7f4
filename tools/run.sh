#!/usr/bin/env bash
# Installs what is missing, builds the optimised game, writes its data folder with
# the data kit (again only when the kit changed) and starts the game on it. Arguments go
# to the game.
set -eu
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh
BUILD=${TARVOLK_RUN_BUILD:-build/run}
JOBS=${JOBS:-$(bash tools/jobs.sh)}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DTARVOLK_TESTS=OFF -DTARVOLK_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS"
if [ -x "$BUILD/tools/mkdata" ]; then
  bash tools/kitdata.sh "$BUILD/tools/mkdata" "$BUILD/gamedata"
fi
if [ -x "$BUILD/tarvolk" ]; then
  export TARVOLK_DEMO_DATA="$PWD/$BUILD/gamedata"
  exec "$BUILD/tarvolk" "$@"
fi
echo "The game binary is not built yet; the libraries and tools above were built."
