#!/usr/bin/env bash
# Builds the sensor parser's fuzz target (libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer, clang), replays the kept inputs, then fuzzes for a bounded time.
# Usage: tools/fuzz.sh BUILD_DIR SECONDS        Exit status non-zero on a crash.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?build directory}
seconds=${2:-60}
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The fuzz target links the sensor link's library and the test seam by target, like the tests.
CC=clang CXX=clang++ cmake -S "$root" -B "$out/cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORV_FUZZ=ON -DKORV_SANITIZE=address,undefined -DKORV_TESTS=OFF -DKORV_BENCH=OFF >"$out/configure.log" 2>&1 ||
  { tail -n 40 "$out/configure.log"; exit 1; }
cmake --build "$out/cmake" --target sensorParserFuzz -j"$(nproc)" >"$out/build.log" 2>&1 ||
  { tail -n 60 "$out/build.log"; exit 1; }
fuzzer="$out/cmake/sensorParserFuzz"

# Kept inputs first: every earlier crash stays a regression case.
corpus="$root/tests/fuzz/corpus"
if [ -d "$corpus" ] && [ -n "$(ls -A "$corpus")" ]; then
  "$fuzzer" "$corpus"/*
fi

# New inputs go to a work corpus in the build directory; a crash leaves its input there too.
mkdir -p "$out/corpus"
cd "$out"
# The run's chatter goes to a log; its tail is shown when it fails.
if ! "$fuzzer" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    "$out/corpus" "$corpus" >"$out/fuzz.log" 2>&1; then
  tail -n 60 "$out/fuzz.log"
  exit 1
fi
grep -E '^(Done|stat::number_of_executed_units)' "$out/fuzz.log" || true
