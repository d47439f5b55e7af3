#!/usr/bin/env bash
# Builds UxKit2 and runs every test.
#   --sanitize   builds with clang, AddressSanitizer and UndefinedBehaviorSanitizer in build-asan, so
#                that the normal build covers gcc and this one clang
#   --werror     turns compiler warnings into errors (CI)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
deps=()
flags=(-DUXKIT2_WERROR=OFF)
for arg in "$@"; do
  case "$arg" in
    --sanitize)
      build=build-asan
      deps+=(--sanitize)
      flags+=(-DUXKIT2_SANITIZE=ON -DUXKIT2_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
              -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
    --werror) flags+=(-DUXKIT2_WERROR=ON) ;;
    *) echo "usage: scripts/test.sh [--sanitize] [--werror]" >&2; exit 2 ;;
  esac
done
bash scripts/deps.sh "${deps[@]}"
cmake -S . -B "$build" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
cd "$build" && ctest --output-on-failure -j "$(nproc)"
