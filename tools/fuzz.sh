#!/usr/bin/env bash
# Builds the fuzz targets (libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer,
# clang) and runs each: the sensor parser's, the font step's, then the atlas image's. A target
# first replays its kept inputs, then fuzzes for a bounded time.
# Usage: tools/fuzz.sh BUILD_DIR SECONDS (each target)      Exit status non-zero on a crash.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?build directory}
seconds=${2:-60}
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The fuzz targets link the libraries (and the sensor link's test seam) by target, like the tests.
CC=clang CXX=clang++ cmake -S "$root" -B "$out/cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORV_FUZZ=ON -DKORV_SANITIZE=address,undefined -DKORV_TESTS=OFF -DKORV_BENCH=OFF >"$out/configure.log" 2>&1 ||
  { tail -n 40 "$out/configure.log"; exit 1; }
cmake --build "$out/cmake" --target sensorParserFuzz fontStepFuzz atlasImageFuzz -j"$(nproc)" >"$out/build.log" 2>&1 ||
  { tail -n 60 "$out/build.log"; exit 1; }

# run_fuzzer NAME KEPT_INPUTS [LIBFUZZER_FLAGS... --] [SEED_DIRECTORIES...]
# Kept inputs first: every earlier crash stays a regression case. New inputs go to a work
# corpus in the build directory; a crash leaves its input there too. The run's chatter goes to
# a log, whose tail is shown when it fails.
run_fuzzer() {
  local name=$1 kept=$2 fuzzer="$out/cmake/$1" flags=()
  shift 2
  while [ $# -gt 0 ] && [ "$1" != -- ]; do flags+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  local inputs=("$@")
  if [ -d "$kept" ] && [ -n "$(ls -A "$kept")" ]; then
    "$fuzzer" "$kept"/* >"$out/$name.replay.log" 2>&1 || { tail -n 60 "$out/$name.replay.log"; return 1; }
    inputs+=("$kept")
  fi
  mkdir -p "$out/$name.corpus"
  (cd "$out" && "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 "${flags[@]}" \
    "$out/$name.corpus" "${inputs[@]}") >"$out/$name.log" 2>&1 || { tail -n 60 "$out/$name.log"; return 1; }
  echo "$name:"
  grep -E '^(Done|stat::number_of_executed_units)' "$out/$name.log" || true
}

run_fuzzer sensorParserFuzz "$root/tests/fuzz/corpus" -max_len=4096

# The font step's seeds, made from the packaged fonts: each in its own place, and the icons with
# CFF outlines. The first byte picks the place: 0 the text font, 1 the icon font. Its kept inputs
# hold small fonts made for it: one with composite glyphs, one with hinting programs in every
# table that carries them, and an icon font; small seeds let mutations reach those paths.
seeds="$out/fontSeeds"
mkdir -p "$seeds"
{ printf '\0'; cat /usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf; } >"$seeds/text-OpenSans"
{ printf '\1'; cat /usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf; } >"$seeds/icon-FontAwesome"
{ printf '\1'; cat /usr/share/fonts/opentype/font-awesome/FontAwesome.otf; } >"$seeds/icon-FontAwesome-cff"
# An input that runs this long is stuck: a start-up that never ends.
run_fuzzer fontStepFuzz "$root/tests/fuzz/fontCorpus" -max_len=262144 -timeout=20 -- "$seeds"

# The atlas image starts from a sound image it makes itself; its input only spoils it.
run_fuzzer atlasImageFuzz "$root/tests/fuzz/atlasImageCorpus" -max_len=4096
