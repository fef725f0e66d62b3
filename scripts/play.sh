#!/usr/bin/env bash
# Installs what is missing, builds the optimised game and starts it. Arguments go to `prospector
# play` (for example --headless --autopilot --seconds 240).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)"
exec ./build/release/prospector play "$@"
