#!/usr/bin/env bash
# Runs a Windows program of the build in the build tree's Wine prefix, with the loader of the
# tree's architecture. ctest runs every test program through it, so it also makes the prefix
# and finds or starts a display when a test is started on its own.
# Usage: wine-run.sh BUILD_DIR PROGRAM [ARGS...]
set -e
BUILD_DIR=$(cd "$1" && pwd); shift
source "$(dirname "$0")/env.sh"
ensure_shared_display
ensure_prefix
set +e
# WINE_RUN_LIMIT (seconds), set by test.sh below ctest's own limit: the program and every process
# it started are ended together when it is reached. Wine's child processes are not children of
# their parent's Unix process, so ctest, ending only the program, would leave a hung one behind,
# still holding the output pipe ctest waits on; they do stay in its process group, which is
# what timeout ends.
if [ -n "${WINE_RUN_LIMIT:-}" ]; then
  exec timeout -k 10 "$WINE_RUN_LIMIT" "$WINE" "$@"
fi
exec "$WINE" "$@"
