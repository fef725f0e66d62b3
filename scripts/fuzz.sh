#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build/fuzz and runs each for SECONDS
# (default 60), at most four at a time, then prints each target's executions and findings.
#
#   bash scripts/fuzz.sh [SECONDS]
#
# Corpora grow in build/fuzz/corpus/<target>, seeded from fuzz/corpus/<target> and content/.
# Inputs that fail land in build/fuzz/findings/<target>/ (emptied when the target's run starts)
# and are replayed once at the end: "replayed" counts those that fail again on their own (a
# timeout on a busy machine may not). Keep each one that showed a fault under
# fuzz/regressions/<target>/, where the test suite replays it.
set -euo pipefail

seconds=${1:-60}
workers=4
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
targets=(stored_text record_bytes scene_text asset_text command_line)

cxx=$(command -v clang++-14 || command -v clang++ || true)
cc=$(command -v clang-14 || command -v clang || true)
if [ -z "$cxx" ] || [ -z "$cc" ]; then
  echo "fuzz: skipped, no clang (Debian: apt-get install clang-14 libclang-rt-14-dev)"
  exit 0
fi

mkdir -p "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -fsanitize-coverage-ignorelist=$root/fuzz/coverage_ignore.txt" \
  -DPROSPECTOR_FUZZ=ON -DPROSPECTOR_SANITIZE=OFF -DPROSPECTOR_BENCH=OFF >"$build/configure.log"
if ! grep -q '^build fuzz_scene_text' "$build/build.ninja"; then
  echo "fuzz: skipped, $(grep -m1 'Fuzz targets skipped' "$build/configure.log" || echo 'no fuzz targets configured')"
  exit 0
fi
cmake --build "$build" -j "${JOBS:-6}" --target "${targets[@]/#/fuzz_}" >"$build/build.log" ||
  { tail -n 30 "$build/build.log"; exit 1; }

# The seeds of each target beyond fuzz/corpus/<target>: the content it reads in the game.
seeds() {
  case "$1" in
    scene_text) echo "$root/content/scenes $root/content/templates" ;;
    asset_text) echo "$root/content/config" ;;
  esac
}

run() {
  local target=$1 dict="$root/fuzz/dict/$1.dict"
  local corpus="$build/corpus/$target" findings="$build/findings/$target"
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings"
  # One child process per target, which the parent restarts after a finding, so a run lasts
  # its whole time and counts every finding.
  # shellcheck disable=SC2046
  "$build/fuzz/fuzz_$target" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_funcs=0 \
    -artifact_prefix="$findings/" $([ -f "$dict" ] && echo "-dict=$dict") \
    "$corpus" "$root/fuzz/corpus/$target" $(seeds "$target") >"$build/$target.log" 2>&1 || true
}

for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$workers" ]; do wait -n; done
  run "$target" &
done
wait

# A finding counts when it fails again on its own; a timeout on a loaded machine may not.
reproduced() {
  local target=$1 count=0 file
  for file in "$build/findings/$target"/*; do
    [ -f "$file" ] || continue
    if ! "$build/fuzz/fuzz_$target" -timeout=10 -rss_limit_mb=2048 "$file" >/dev/null 2>&1; then
      count=$((count + 1))
      echo "$file" >>"$build/findings/reproduced.txt"
    fi
  done
  echo "$count"
}

rm -f "$build/findings/reproduced.txt"
printf '%-14s %14s %10s %9s %9s\n' target executions exec/s findings replayed
for target in "${targets[@]}"; do
  # Fork mode reports "#<executions>: cov: ... time: <seconds>s ..." lines.
  last=$(grep -E '^#[0-9]+: cov:' "$build/$target.log" | tail -n 1 || true)
  executions=$(sed -nE 's/^#([0-9]+):.*/\1/p' <<<"$last")
  time=$(sed -nE 's/.* time: ([0-9]+)s.*/\1/p' <<<"$last")
  rate=$([ -n "$executions" ] && [ "${time:-0}" -gt 0 ] && echo $((executions / time)) || true)
  found=$(find "$build/findings/$target" -type f | wc -l)
  printf '%-14s %14s %10s %9s %9s\n' "$target" "${executions:-?}" "${rate:-?}" "$found" \
    "$(reproduced "$target") fail"
done
if [ -s "$build/findings/reproduced.txt" ]; then
  echo "failing again on their own: $(tr '\n' ' ' <"$build/findings/reproduced.txt")"
fi
