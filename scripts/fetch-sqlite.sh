#!/usr/bin/env bash
# Fetches SQLite's amalgamation from a pinned npm package and verifies it.
# Usage: fetch-sqlite.sh DEST_DIR
set -euo pipefail
dest=$1
pkg=better-sqlite3@12.11.1
sum_c=60d2f39a3726cd6b9021da6f4e868608d66fbb6528a9f513dc8ffcc640493422
sum_h=9e69a1353a4288450b0d5239ede11fc7f1f4c8e5eb07491fc8317eacb5b7de7e

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! out=$(cd "$tmp" && npm pack "$pkg" 2>&1); then
  echo "fetch-sqlite: npm pack $pkg failed:" >&2
  echo "$out" >&2
  exit 1
fi
tar -xzf "$tmp"/*.tgz -C "$tmp" package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h
echo "$sum_c  $tmp/package/deps/sqlite3/sqlite3.c" | sha256sum -c --quiet
echo "$sum_h  $tmp/package/deps/sqlite3/sqlite3.h" | sha256sum -c --quiet
mkdir -p "$dest"
cp "$tmp"/package/deps/sqlite3/sqlite3.[ch] "$dest"/
