#!/usr/bin/env bash
# Installs what building and running the modules needs on a Debian 12 machine (as root).
# Quick when everything is already there.
set -euo pipefail

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  apt_updated=0
fi
for p in g++-mingw-w64-i686 mingw-w64-tools wine wine32:i386 wine64 libwine-dev \
         xvfb xauth cmake make googletest python3 ca-certificates locales; do
  have_pkg "$p" || need+=("$p")
done
# npm comes with nodejs on some machines; Debian's npm conflicts with those, so only add it when absent.
command -v npm >/dev/null 2>&1 || need+=(npm)

if [ ${#need[@]} -gt 0 ]; then
  echo "setup: installing ${need[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# Wine takes its ANSI code page (1253) from LC_ALL=el_GR.UTF-8; the glibc locale keeps the shell quiet.
if ! locale -a 2>/dev/null | grep -qi '^el_GR\.utf-\?8$'; then
  localedef -i el_GR -f UTF-8 el_GR.UTF-8 >/dev/null 2>&1 || true
fi
