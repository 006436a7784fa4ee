#!/usr/bin/env bash
# The main job: builds everything, then sets up a demo shop in a fresh Wine prefix and data
# folder as the host's set-up does, and shows what it left: the host's data connections and
# menu tree, and Pondera's scale stations.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh"
source "$root/scripts/env.sh"

# A prefix of the demo's own, made anew on every run, with the shop's data folder in it.
export WINEPREFIX="$BUILD_DIR/demo-prefix"
rm -rf "$WINEPREFIX"
start_display
ensure_prefix
shop='C:\DemoShop'
mkdir -p "$WINEPREFIX/drive_c/DemoShop"
cd "$BUILD_DIR/bin"

echo "== Registering the platform and host stand-ins and Pondera"
for dll in AdoSqlite Durvance Tessery Gravimo DbRegistry Vistrel Pondera; do
  wine regsvr32 /s "$dll.dll"
done
echo "== Setting up the shop in $shop (Pondera's DllCreateDatabase)"
wine PonderaTool.exe setup "$shop" "$shop" ACCESS
echo "== Adding the scale station ScaleMonitor on COM1"
wine PonderaTool.exe add ScaleMonitor COM1 9600
echo "== The host's data connections"
wine hostshow.exe connections
echo "== The host's menu tree"
wine hostshow.exe menus
echo "== Pondera's scale stations"
wine PonderaTool.exe list
