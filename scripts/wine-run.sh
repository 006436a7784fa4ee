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
exec "$WINE" "$@"
