#!/usr/bin/env bash
# Builds UxKit2 and runs every test. With --sanitize the build uses AddressSanitizer and
# UndefinedBehaviorSanitizer in a separate build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
flags=()
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  flags+=(-DUXKIT2_SANITIZE=ON -DUXKIT2_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
fi
bash scripts/deps.sh
cmake -S . -B "$build" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
cd "$build" && ctest --output-on-failure -j "$(nproc)"
