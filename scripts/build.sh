#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info), the benchmarks included.
# ZINSORA_WERROR=ON makes every warning of our own code an error (CI); ZINSORA_CMAKE_ARGS and the
# script's arguments go to cmake as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck disable=SC2086 # ZINSORA_CMAKE_ARGS holds several arguments
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZINSORA_BUILD_TESTS=ON \
  -DZINSORA_BUILD_BENCH=ON -DZINSORA_WERROR="${ZINSORA_WERROR:-OFF}" ${ZINSORA_CMAKE_ARGS:-} "$@" >/dev/null
cmake --build build -j"$(nproc)"
