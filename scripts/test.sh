#!/usr/bin/env bash
# Builds, then runs every test program under Wine, for every architecture this machine can
# run: i686 (the product) and x86_64 (its twin) where 32-bit programs execute, the twin alone
# where they don't (the i686 build is then built and checked statically). ARCH=i686 or
# ARCH=x86_64 tests that one alone. Arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
BUILD_ROOT=${BUILD_ROOT:-$root/build}
bash "$root/scripts/setup.sh"
export HEAP_CHECK=1
source "$root/scripts/env.sh"

static=()
if [ -n "${ARCH:-}" ]; then
  run=("$ARCH"); why="chosen by ARCH"
elif can_run_i386; then
  run=(i686 x86_64); why="this machine executes 32-bit programs"
else
  run=(x86_64); static=(i686)
  why="this machine cannot execute 32-bit (i386) programs; the i686 build is checked statically"
fi

t0=$(date +%s)
bash "$root/scripts/build.sh" "${static[@]}" "${run[@]}"
t1=$(date +%s)

start_display
failed=()
# Every test program ends, with what it started, before ctest's limit of 300 s (wine-run.sh).
export WINE_RUN_LIMIT=290
for arch in "${static[@]}"; do
  echo "== tests: static checks of the $arch build"
  (cd "$BUILD_ROOT/$arch" && ctest --output-on-failure -L static) || failed+=("$arch-static")
done
for arch in "${run[@]}"; do
  export BUILD_DIR="$BUILD_ROOT/$arch"
  use_arch "$arch"
  echo "== tests: $arch under $(basename "$WINE")"
  ensure_prefix
  clear_prefix_temp
  # Each tree's private database server runs for the tree's tests and stops afterwards, however
  # they end.
  start_pgserver || failed+=("$arch-pgserver")
  (cd "$BUILD_DIR" && ctest --output-on-failure -j"$(nproc)" "$@") || failed+=("$arch")
  # Wait for the server to be gone: a program started meanwhile in this prefix (a next run)
  # would otherwise meet a server that is shutting down and fail to start.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  stop_pgserver "$BUILD_DIR"
done
t2=$(date +%s)

echo "test.sh: ran the tests on ${run[*]} ($why)"
echo "test.sh: build $((t1 - t0)) s, tests $((t2 - t1)) s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "test.sh: failures in ${failed[*]}" >&2
  exit 1
fi
