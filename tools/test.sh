#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the plain build (unit, headless UI,
# GL and GUI tests under Xvfb), the same under AddressSanitizer and UndefinedBehaviorSanitizer,
# the sensor link and its panel (with the reader thread) under ThreadSanitizer, and short fuzz
# runs of the line parser, the font step and the atlas image a font child hands back.
set -uo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh test || exit 1
jobs=$(nproc)
passed=0
failed=0

# run_suite NAME BUILD_DIR CMAKE_ARGS...
run_suite() {
  local name=$1 dir=$2
  shift 2
  echo "=== $name ==="
  if ! cmake -S . -B "$dir" "$@" >"$dir.configure.log" 2>&1 || ! cmake --build "$dir" -j"$jobs" >"$dir.build.log" 2>&1; then
    cat "$dir.configure.log" "$dir.build.log" 2>/dev/null | tail -60
    echo "$name: build failed"
    failed=$((failed + 1))
    return
  fi
  local log="$dir.ctest.log"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" 2>&1 | tee "$log" | grep -vE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed' 
  local line total bad skipped
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
  if [ -z "$line" ]; then
    echo "$name: no test summary"
    failed=$((failed + 1))
    return
  fi
  bad=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  total=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
  # ctest counts a skipped test as passed; here a test that could not run is a failure.
  skipped=$(grep -cE '\(Skipped\)$' "$log" || true)
  if [ "$skipped" -gt 0 ]; then
    echo "$name: $skipped test(s) skipped, counted as failed"
  fi
  passed=$((passed + total - bad - skipped))
  failed=$((failed + bad + skipped))
}

mkdir -p build-ci
run_suite "plain build" build-ci/plain -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite "address and undefined-behaviour sanitizers" build-ci/asan -DCMAKE_BUILD_TYPE=Debug \
  -DKORV_SANITIZE=address,undefined -DKORV_BENCH=OFF
run_suite "thread sanitizer (sensor link and panel)" build-ci/tsan -DCMAKE_BUILD_TYPE=Debug \
  -DKORV_SANITIZE=thread -DKORV_BENCH=OFF

echo "=== fuzz ==="
if bash tools/fuzz.sh build-ci/fuzz 60; then passed=$((passed + 1)); else echo "fuzz: failed"; failed=$((failed + 1)); fi

echo
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
