#!/usr/bin/env bash
# Builds everything, then runs every test program under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh"
source "$root/scripts/env.sh"
start_display
ensure_prefix
cd "$BUILD_DIR"
ctest --output-on-failure -j"$(nproc)" "$@"
