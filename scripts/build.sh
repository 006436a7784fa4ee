#!/usr/bin/env bash
# Installs what is missing, configures and builds everything into BUILD_DIR (default: build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$BUILD_DIR" -G "Unix Makefiles" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
