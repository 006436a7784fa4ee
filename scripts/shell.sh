#!/usr/bin/env bash
# Runs the host shell (PosShell) in the demo shop that scripts/main.sh set up: on this display
# when there is one, otherwise on a private Xvfb (for scripts, whose screenshots show the screen).
#   bash scripts/shell.sh [--script FILE]
# ARCH chooses the build (default: i686 where this machine executes 32-bit programs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
BUILD_ROOT=${BUILD_ROOT:-$root/build}
source "$root/scripts/env.sh"
if [ -n "${ARCH:-}" ]; then
  arch=$ARCH
elif can_run_i386; then
  arch=i686
else
  arch=x86_64
fi
export BUILD_DIR="$BUILD_ROOT/$arch"
use_arch "$arch"
export WINEPREFIX="$BUILD_DIR/demo-prefix"
if [ ! -f "$WINEPREFIX/system.reg" ] || [ ! -x "$BUILD_DIR/bin/PosShell.exe" ]; then
  echo "shell.sh: no demo shop in $BUILD_DIR yet; run scripts/main.sh first" >&2
  exit 2
fi
start_display
"$WINE" "$BUILD_DIR/bin/PosShell.exe" "$@"
