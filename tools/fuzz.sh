#!/usr/bin/env bash
# Builds the sensor parser's fuzz target with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, replays the kept inputs, then fuzzes for a bounded time.
# Usage: tools/fuzz.sh BUILD_DIR SECONDS        Exit status non-zero on a crash.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?build directory}
seconds=${2:-60}
mkdir -p "$out"
out=$(cd "$out" && pwd)

# Only the parser's own sources: the rest of the library would pull in GL and the UI.
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$root" "$root/tests/fuzz/sensorParserFuzz.cpp" "$root/sensor/tofLineParser.cpp" \
  -o "$out/sensorParserFuzz"

# Kept inputs first: every earlier crash stays a regression case.
corpus="$root/tests/fuzz/corpus"
if [ -d "$corpus" ] && [ -n "$(ls -A "$corpus")" ]; then
  "$out/sensorParserFuzz" "$corpus"/*
fi

# New inputs go to a work corpus in the build directory; a crash leaves its input there too.
mkdir -p "$out/corpus"
cd "$out"
# The run's chatter goes to a log; its tail is shown when it fails.
if ! "$out/sensorParserFuzz" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    "$out/corpus" "$corpus" >"$out/fuzz.log" 2>&1; then
  tail -n 60 "$out/fuzz.log"
  exit 1
fi
grep -E '^(Done|stat::number_of_executed_units)' "$out/fuzz.log" || true
