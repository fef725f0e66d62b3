#!/usr/bin/env bash
# Fails, naming the files, when a tracked C++ file differs from the project's .clang-format style.
# With --fix it formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--fix" ]; then
  git ls-files -z '*.h' '*.cpp' | xargs -0 -P 8 -n 25 clang-format -i
  exit 0
fi
if ! report=$(git ls-files -z '*.h' '*.cpp' |
              xargs -0 -P 8 -n 25 clang-format --dry-run --Werror 2>&1); then
  echo "Not formatted as .clang-format says (run scripts/check-format.sh --fix):" >&2
  printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/  \1/p' | sort -u >&2
  exit 1
fi
