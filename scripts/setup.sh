#!/usr/bin/env bash
# Installs what building and running the modules needs on a Debian 12 machine (as root).
# Quick when everything is already there.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: run this as root (it installs Debian packages with apt-get)" >&2
  exit 1
fi

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

# Both cross toolchains: i686 builds the product, x86_64 its twin. wine32 is installed even
# where i386 programs cannot run: its type library of OLE's standard types is a build input.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
for p in g++-mingw-w64-i686 g++-mingw-w64-x86-64 mingw-w64-tools binutils-mingw-w64-i686 \
         binutils-mingw-w64-x86-64 wine wine32:i386 wine64 libwine-dev \
         xvfb xauth x11-utils cmake make googletest python3 ca-certificates locales procps \
         postgresql unixodbc odbc-postgresql libodbc2:i386 odbc-postgresql:i386; do
  have_pkg "$p" || need+=("$p")
done
# The server kind of main database: a private PostgreSQL cluster (scripts/pgserver.sh) reached
# through Wine's odbc32, which hands ODBC calls to the system's unixODBC and its psqlODBC driver.
# The i686 build needs the i386 driver manager and driver beside wine32 (unixodbc's own tools
# exist for one architecture only; the i386 libraries are all odbc32 loads).
# npm comes with nodejs on some machines; Debian's npm conflicts with those, so only add it when absent.
command -v npm >/dev/null 2>&1 || need+=(npm)

if [ ${#need[@]} -gt 0 ]; then
  echo "setup: installing ${need[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# Wine takes its ANSI code page (1253) from LC_ALL=el_GR.UTF-8; the glibc locale keeps the shell quiet.
if ! locale -a 2>/dev/null | grep -qi '^el_GR\.utf-\?8$'; then
  if ! out=$(localedef -i el_GR -f UTF-8 el_GR.UTF-8 2>&1); then
    echo "setup: localedef could not make el_GR.UTF-8 (Wine still uses code page 1253):" >&2
    echo "$out" >&2
  fi
fi
