#!/usr/bin/env bash
# Builds the program and every test with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs the whole test suite there. Any memory error, leak or undefined behaviour
# stops the test that hit it and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-asan

# Warnings are checked as errors by the plain build (scripts/test.sh); with the sanitizers GCC warns
# of things that instrumentation itself introduces, so here they stay warnings.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZINSORA_SANITIZE=ON -DZINSORA_WERROR=OFF \
  -DZINSORA_BUILD_TESTS=ON -DZINSORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

# Leaks are reported, except the few that the system's libraries keep on purpose
# (scripts/lsan.supp). A sanitizer report ends the process with an error.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
