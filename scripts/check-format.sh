#!/usr/bin/env bash
# Fails when a tracked C++ file does not follow .clang-format (prints the places); changes nothing.
# To fix: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h' '*.h.in')
if ((${#files[@]} == 0)); then
  exit 0
fi
if ! clang-format --dry-run -Werror "${files[@]}"; then
  echo "Some files do not follow .clang-format (see above); run clang-format -i on them." >&2
  exit 1
fi
