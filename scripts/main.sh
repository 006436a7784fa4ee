#!/usr/bin/env bash
# The main job: builds, then sets up a demo shop in a Wine prefix and data folder of its own as
# the host's set-up does, shows what it left (the host's data connections and menu tree,
# Pondera's scale stations and the demo catalogue), then runs the host shell with a cashier's
# script (scripts/demo/sale.txt): a sale on Tillora's receipt screen closed into an issued
# document, and the tellers list, with screenshots. It runs the product (i686) where this
# machine executes 32-bit programs, otherwise the x86_64 twin; ARCH chooses.
#
# main.sh --server runs the same with the shop's main database ("Quelbrook", type MSSQL) on the
# build tree's private PostgreSQL server (scripts/pgserver.sh), started for the run and stopped
# at its end; the local databases stay files.
set -euo pipefail
server=0
case "${1:-}" in
  --server) server=1 ;;
  "") ;;
  *) echo "usage: main.sh [--server]" >&2; exit 2 ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
BUILD_ROOT=${BUILD_ROOT:-$root/build}
bash "$root/scripts/setup.sh"
source "$root/scripts/env.sh"
if [ -n "${ARCH:-}" ]; then
  arch=$ARCH; why="chosen by ARCH"
elif can_run_i386; then
  arch=i686; why="the product; this machine executes 32-bit programs"
else
  arch=x86_64; why="the twin; this machine cannot execute 32-bit (i386) programs"
fi
bash "$root/scripts/build.sh" "$arch"
export BUILD_DIR="$BUILD_ROOT/$arch"
use_arch "$arch"
echo "== The main job runs the $arch build ($why)"

# The demo's own prefix, made once and kept; the shop's data folder is made anew on every run.
export WINEPREFIX="$BUILD_DIR/demo-prefix"
start_display
ensure_prefix
shop='C:\DemoShop'
main_location=$shop main_type=ACCESS
if [ "$server" -eq 1 ]; then
  start_pgserver
  main_location=$(bash "$root/scripts/pgserver.sh" fresh "$BUILD_DIR" demoshop)
  main_type=MSSQL
  echo "== The shop's main database is on the private server: $main_location (password in $PGPASSFILE)"
fi
rm -rf "$WINEPREFIX/drive_c/DemoShop"
mkdir -p "$WINEPREFIX/drive_c/DemoShop"
cd "$BUILD_DIR/bin"

echo "== Registering the platform and host stand-ins, Pondera and Tillora"
for dll in AdoSqlite Durvance Tessery Gravimo DbRegistry Vistrel Callisk Retail Barcode Devices Controls Pondera Tillora; do
  "$WINE" C:/windows/system32/regsvr32.exe /s "$dll.dll"
done
echo "== Setting up the shop: main database $main_location ($main_type), local ones in $shop (Tillora's and Pondera's DllCreateDatabase)"
"$WINE" hostsetup.exe Tillora.dll "$main_location" "$shop" "$main_type"
"$WINE" PonderaTool.exe setup "$main_location" "$shop" "$main_type"
echo "== Seeding the demo catalogue, document types and scale labels"
"$WINE" shopseed.exe
echo "== Adding the scale station ScaleMonitor on COM1"
"$WINE" PonderaTool.exe add ScaleMonitor COM1 9600
echo "== The host's data connections"
"$WINE" hostshow.exe connections
echo "== The host's menu tree"
"$WINE" hostshow.exe menus
echo "== Pondera's scale stations"
"$WINE" PonderaTool.exe list
echo "== The shop's catalogue"
"$WINE" hostshow.exe catalogue

screens="$BUILD_DIR/screenshots"
rm -rf "$screens"
mkdir -p "$screens"
# The script names the module's controls as its resource headers do ({IDC_KEY_2}); the shell
# takes their ids.
names=$(sed -nE 's/^#define[[:space:]]+(IDC_[A-Z0-9_]+)[[:space:]]+([0-9]+).*/s|\{\1\}|\2|g/p' \
  "$root/tillora/ReceiptResource.h" "$root/tillora/TellerDialogIds.h")
sed -e "$names" -e 's/{IDOK}/1/g' -e 's/{IDCANCEL}/2/g' "$root/scripts/demo/sale.txt" > "$screens/sale.txt"
echo "== The cashier's script in the host shell (PosShell --script sale.txt)"
(cd "$screens" && "$WINE" "$BUILD_DIR/bin/PosShell.exe" --script sale.txt)
echo "== The issued document as stored"
"$WINE" hostshow.exe documents
echo "== Screenshots: $screens/receipt-mid-sale.png, $screens/tellers-list.png and $screens/teller-orders.png"
