#!/usr/bin/env bash
# The fuzzers of tests/fuzz/: a native clang build with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, in $ZOLAN_BUILD_ROOT/fuzz (default build/fuzz).
#
#   scripts/fuzz.sh [seconds] [target...]  fuzzes each target (all by default) for the given
#                                          seconds (default 60); new inputs gather in
#                                          build/fuzz/work/<target>, faults in build/fuzz/faults
#   scripts/fuzz.sh --replay               runs every seed and every saved fault input once
#   scripts/fuzz.sh --build                builds the fuzzers and their seeds only
#
# A fault found by fuzzing is fixed in the code and its input kept in
# tests/fuzz/regressions/<target>/, so that --replay (run by scripts/test.sh) keeps it fixed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${ZOLAN_BUILD_ROOT:-$root/build}
dir=$build_root/fuzz
src=$root/tests/fuzz

build() {
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$src" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  local log=$dir/build.log
  if ! cmake --build "$dir" -j "$(nproc)" >"$log" 2>&1; then
    cat "$log"
    return 1
  fi
  # The seeds are made afresh whenever their makers change.
  local stamp=$dir/corpus/.made
  if [ ! -f "$stamp" ] || [ "$src/makecorpus.py" -nt "$stamp" ] ||
     [ "$root/tools/zipfixtures/zipfixtures.py" -nt "$stamp" ] ||
     [ "$root/tools/zipfixtures/zipcodecs.py" -nt "$stamp" ] ||
     [ -n "$(find "$root/order/sample" -newer "$stamp" 2>/dev/null)" ]; then
    rm -rf "$dir/corpus"
    python3 "$src/makecorpus.py" "$dir/corpus"
    touch "$stamp"
  fi
}

targets() {
  for f in "$src"/*_fuzz.cpp; do basename "$f" .cpp; done
}

# Every input of the seed corpus and of the saved faults, once each.
replay() {
  local failed=0 passed=0
  for t in $(targets); do
    local inputs=("$dir/corpus/$t")
    [ -d "$src/regressions/$t" ] && inputs+=("$src/regressions/$t")
    if "$dir/$t" -runs=0 -max_len=16777216 "${inputs[@]}" >"$dir/$t.replay.log" 2>&1; then
      passed=$((passed + 1))
      echo "fuzz replay $t: $(grep -c . <(find "${inputs[@]}" -type f ! -name '.*')) inputs, ok"
    else
      failed=$((failed + 1))
      echo "fuzz replay $t: FAILED"
      tail -40 "$dir/$t.replay.log"
    fi
  done
  echo "fuzz replay: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

fuzz() {
  local seconds=$1
  shift
  local list=("$@")
  [ ${#list[@]} -gt 0 ] || mapfile -t list < <(targets)
  mkdir -p "$dir/faults"
  for t in "${list[@]}"; do
    mkdir -p "$dir/work/$t"
    local inputs=("$dir/work/$t" "$dir/corpus/$t")
    [ -d "$src/regressions/$t" ] && inputs+=("$src/regressions/$t")
    echo "== $t: $seconds s"
    # Archives beyond 256 KiB only slow the mutations down; the seeds' large ones are
    # replayed whole by --replay.
    "$dir/$t" -max_total_time="$seconds" -max_len=262144 -timeout=25 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$dir/faults/$t-" "${inputs[@]}" >"$dir/$t.fuzz.log" 2>&1 || true
    grep -E '^#[0-9]+\s+(INITED|DONE)|^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)|^==[0-9]+==ERROR|SUMMARY' \
      "$dir/$t.fuzz.log" || true
  done
  echo "faults (if any) are in $dir/faults:"
  ls "$dir/faults"
}

case "${1:-}" in
  --build) build ;;
  --replay) build && replay ;;
  *) build && fuzz "${1:-60}" "${@:2}" ;;
esac
