#!/usr/bin/env bash
# Runs a Windows program of the build in the build tree's Wine prefix.
# Usage: wine-run.sh BUILD_DIR PROGRAM [ARGS...]
BUILD_DIR=$1; shift
source "$(dirname "$0")/env.sh"
exec wine "$@"
