#!/usr/bin/env bash
# pgserver.sh after a first start that failed: initdb failing, or the shop's role not made.
# Each case runs the first start with one of PostgreSQL's programs replaced by one that fails
# and expects no password file left in the temporary folder; where the cluster was made, the
# next plain start must give a usable one (a database of the shop's role can be made).
set -uo pipefail
script="$(cd "$(dirname "$0")/.." && pwd)/pgserver.sh"
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
if [ -z "$bin" ]; then
  echo "PostgreSQL is not installed"
  exit 1
fi
work=$(mktemp -d)
chmod 755 "$work"
tree="$work/tree"
cleanup() {
  bash "$script" stop "$tree" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL [$program]: $*"; failures=$((failures + 1)); }

# The program that fails, and whether the cluster exists when it does.
for case in "initdb no" "psql yes"; do
  read -r program made <<<"$case"
  bash "$script" stop "$tree" >/dev/null 2>&1
  rm -rf "$tree" "$work/bin" "$work/tmp"
  mkdir -p "$work/bin" "$work/tmp"
  chmod 1777 "$work/tmp"
  ln -s "$bin"/* "$work/bin/"
  rm "$work/bin/$program"
  printf '#!/bin/sh\nexit 1\n' >"$work/bin/$program"
  chmod 755 "$work/bin/$program"

  if TMPDIR="$work/tmp" PGSERVER_BIN="$work/bin" bash "$script" start "$tree" >"$work/first.log" 2>&1; then
    fail "the start with a failing $program succeeded"
  fi
  left=$(ls -A "$work/tmp")
  [ -z "$left" ] || fail "left in the temporary folder: $left"

  [ "$made" = yes ] || continue
  if ! bash "$script" start "$tree" >"$work/second.log" 2>&1; then
    fail "the next start failed: $(cat "$work/second.log")"
  elif ! bash "$script" fresh "$tree" shop_check >"$work/fresh.log" 2>&1; then
    fail "no database of the shop's role after the next start: $(cat "$work/fresh.log")"
  fi
done

[ "$failures" -eq 0 ] && echo "ok"
exit $((failures > 0))
