#!/usr/bin/env bash
# Renders the program's icon data/icons/hicolor/scalable/apps/zinsora.svg into the PNG sizes of the
# hicolor theme (needs rsvg-convert from librsvg2-bin). The PNGs are kept in the repository; run
# this after changing the SVG and commit the result.
set -euo pipefail
cd "$(dirname "$0")/../data/icons/hicolor"
for size in 16 22 24 32 48 64 128 256 512; do
  mkdir -p "${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" scalable/apps/zinsora.svg -o "${size}x${size}/apps/zinsora.png"
done
