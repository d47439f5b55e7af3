#!/usr/bin/env bash
# Builds UxKit2 and runs its gallery. Without a display the gallery is rendered to gallery.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target uxkit2-tool
./build/bin/uxkit2 gallery "$@"
