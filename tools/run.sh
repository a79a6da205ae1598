#!/usr/bin/env bash
# Installs what is missing, builds the viewer and starts it from the build tree,
# where fonts/ and shader/ sit beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh run
cmake -S . -B build -DKORV_TESTS=OFF -DKORV_BENCH=OFF >/dev/null
cmake --build build --target korvelantium -j"$(nproc)"
cd build && exec ./korvelantium
