#!/usr/bin/env bash
# Installs what is missing, builds the debug build with sanitizers and runs every test; then the
# browser build's tests when emscripten and chromium are installed.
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
# The browser build's tests, where its tools are installed (bash scripts/web.sh installs them).
if command -v emcc >/dev/null && command -v chromium >/dev/null; then
  bash scripts/web.sh test
else
  echo "skipped: the browser tests (emscripten or chromium is not installed; bash scripts/web.sh build installs them)"
fi
