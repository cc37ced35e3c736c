#!/usr/bin/env bash
# Makes the pictures of the user's guide (src/ui/help/images) from the program itself, off screen.
# Run it after a change to the windows, then rebuild: the pictures are part of the resources.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -d build ]; then
  scripts/build.sh >/dev/null
fi
cmake --build build --target help_screenshots >/dev/null
build/tools/help_screenshots src/ui/help/images
