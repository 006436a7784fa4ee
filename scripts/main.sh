#!/usr/bin/env bash
# The main job: builds everything and shows the modules at work in a Wine prefix.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh"
source "$root/scripts/env.sh"
start_display
ensure_prefix
# Until the modules stand, the job checks the platform they run on.
wine "$BUILD_DIR/bin/platform_tests.exe" --gtest_brief=1
