#!/usr/bin/env bash
# Makes the pictures of the user's guide (src/ui/help/images) from the program itself, without a
# display of the user's: on a virtual X screen of 1920x1080 (Xvfb) when xvfb-run is there, otherwise
# on the toolkit's off-screen platform (a small screen). Run it after a change to the windows, then
# rebuild: the pictures are part of the resources.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -d build ]; then
  scripts/build.sh >/dev/null
fi
cmake --build build --target help_screenshots >/dev/null
if command -v xvfb-run >/dev/null; then
  HOME="$(mktemp -d)" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24" \
    build/tools/help_screenshots src/ui/help/images
else
  build/tools/help_screenshots src/ui/help/images
fi
