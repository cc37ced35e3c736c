#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the sample calculation.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/src/zinsora "${1:-$PWD/examples/sample.zsr}"
