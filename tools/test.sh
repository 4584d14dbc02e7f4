#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test.
set -eu
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh
BUILD=${TARVOLK_TEST_BUILD:-build/test}
JOBS=${JOBS:-$(bash tools/jobs.sh)}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DTARVOLK_SANITIZE=ON -DTARVOLK_TESTS=ON -DTARVOLK_BENCH=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS"
cd "$BUILD"
ctest --output-on-failure -j "$JOBS" --timeout 300
