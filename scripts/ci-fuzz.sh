#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang, AddressSanitizer + UndefinedBehaviorSanitizer) into
# build-fuzz/ and runs each one for FUZZ_SECONDS seconds (default 30) on a copy of its seed corpus
# fuzz/corpus/<name>/. Fails on any finding: a crash, a sanitizer report, a failed check, a leak,
# an input that runs longer than 10 s or one that needs more than 2 GB. The inputs that failed are
# kept in build-fuzz/findings/<name>/.
#   FUZZ_SECONDS=600 scripts/ci-fuzz.sh            every harness for ten minutes
#   FUZZ_TARGETS="fuzz_qr fuzz_loan" scripts/ci-fuzz.sh   only these harnesses
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-fuzz
seconds=${FUZZ_SECONDS:-30}

targets=()
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZINSORA_BUILD_FUZZ=ON -DZINSORA_BUILD_TESTS=OFF -DZINSORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$build/findings"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
for t in "${targets[@]}"; do
  mkdir -p "$work/$t/corpus" "$work/$t/findings"
  if [ -d "fuzz/corpus/$t" ]; then cp -R "fuzz/corpus/$t/." "$work/$t/corpus/"; fi
  dict=()
  if [ -f "fuzz/$t.dict" ]; then dict=(-dict="$root/fuzz/$t.dict"); fi
  start=$SECONDS
  if "$build/fuzz/$t" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/$t/findings/" "$work/$t/corpus" >"$work/$t/log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t/log")
    echo "$t: ${runs:-?} executions in $((SECONDS - start)) s, nothing found"
  else
    failed+=("$t")
    echo "$t: FINDING after $((SECONDS - start)) s" >&2
    grep -v '^#[0-9]' "$work/$t/log" | tail -n 60 >&2
    mkdir -p "$build/findings/$t"
    cp -R "$work/$t/findings/." "$build/findings/$t/" 2>/dev/null || true
    for f in "$build/findings/$t"/*; do
      [ -e "$f" ] && echo "  reproduce: $build/fuzz/$t $f" >&2
    done
  fi
done

if ((${#failed[@]})); then
  echo "fuzzing found problems in: ${failed[*]}" >&2
  exit 1
fi
