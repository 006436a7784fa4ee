#!/usr/bin/env bash
# Installs what is missing, then configures and builds the given architectures (i686, x86_64;
# default both), each in its own tree BUILD_ROOT/<arch> (BUILD_ROOT defaults to build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
BUILD_ROOT=${BUILD_ROOT:-$root/build}
bash "$root/scripts/setup.sh"
archs=("$@")
[ ${#archs[@]} -gt 0 ] || archs=(i686 x86_64)
for arch in "${archs[@]}"; do
  tree="$BUILD_ROOT/$arch"
  echo "== build: $arch in $tree"
  cmake -S "$root" -B "$tree" -G "Unix Makefiles" \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$arch.cmake" >/dev/null
  cmake --build "$tree" -j"$(nproc)"
done
