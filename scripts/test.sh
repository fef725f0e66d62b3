#!/usr/bin/env bash
# Installs what is missing, builds the debug build with sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset dev
cmake --build --preset dev -j "$jobs"
# Mesa's software renderer keeps driver allocations alive until exit; leak reports there are not ours.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
ctest --preset dev -j "$jobs"
