# Sourced by the other scripts: the environment every Wine run of the project uses.
# BUILD_DIR names the build tree (one per architecture). The architecture is ARCH when set,
# otherwise the one the tree was configured for (its wine-arch file), otherwise i686.
export LC_ALL=el_GR.UTF-8
# Wine prints nothing of its own, except, under HEAP_CHECK=1 (test.sh sets it), its heap's
# reports of a block freed twice or freed through a pointer that is no block: they fail the
# test that printed them (cmake/ProjectDefaults.cmake). Checking costs the tests no time.
if [ -n "${HEAP_CHECK:-}" ]; then
  export WINEDEBUG=-all,warn+heap
else
  export WINEDEBUG=-all
fi
# No first-run installers; no debugger on a crash (it would wait for a person, and keep the
# prefix and the test runner alive).
export WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe="

WINE32_LOADER=/usr/lib/wine/wine
WINE64_LOADER=/usr/lib/wine/wine64

# True when this machine executes i386 programs: the 32-bit Wine loader is one.
can_run_i386() {
  [ -x "$WINE32_LOADER" ] && env -u WINEPREFIX "$WINE32_LOADER" --version >/dev/null 2>&1
}

# Picks the Wine loader and prefix of an architecture (i686 or x86_64).
use_arch() {
  case "$1" in
    i686)   export WINEARCH=win32 WINE=$WINE32_LOADER ;;
    x86_64) export WINEARCH=win64 WINE=$WINE64_LOADER ;;
    *) echo "env: unknown architecture '$1' (i686 or x86_64)" >&2; return 1 ;;
  esac
  export PROJECT_ARCH=$1 WINELOADER=$WINE
  if [ -n "${BUILD_DIR:-}" ]; then
    export WINEPREFIX="$BUILD_DIR/wineprefix"
  fi
}

if [ -n "${ARCH:-}" ]; then
  use_arch "$ARCH"
elif [ -n "${BUILD_DIR:-}" ] && [ -f "$BUILD_DIR/wine-arch" ]; then
  use_arch "$(cat "$BUILD_DIR/wine-arch")"
else
  use_arch i686
fi

# The build tree's private database server (scripts/pgserver.sh), when it runs: where it
# listens and who the shop is there, for the tests and tools of the tree; the password stays in
# the tree's password file, which PostgreSQL's client library reads itself.
pgserver_script="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/pgserver.sh"
use_pgserver() {
  local dir="${BUILD_DIR:-}/pgserver"
  if [ -n "${BUILD_DIR:-}" ] && [ -f "$dir/datadir" ] && [ -f "$(cat "$dir/datadir")/postmaster.pid" ] &&
     [ -f "$dir/port" ]; then
    export PGSERVER_ADDRESS="127.0.0.1:$(cat "$dir/port")" PGSERVER_USER="$(cat "$dir/user")"
    export PGPASSFILE="$dir/pgpass"
    # The tests that stop the server mid-sale and start it again run the script themselves.
    export PGSERVER_SCRIPT="$pgserver_script" PGSERVER_TREE="$BUILD_DIR"
  else
    unset PGSERVER_ADDRESS PGSERVER_USER PGPASSFILE PGSERVER_SCRIPT PGSERVER_TREE
  fi
}
use_pgserver

# Starts the private database server of the tree BUILD_DIR names, for this shell, which stops
# it (and the display) when it exits, however it ends; stop_pgserver TREE stops it sooner.
pgserver_trees=()
start_pgserver() {
  local rc=0
  pgserver_trees+=("$BUILD_DIR")
  trap stop_pgservers EXIT
  bash "$pgserver_script" start "$BUILD_DIR" || rc=$?
  use_pgserver
  return $rc
}
stop_pgserver() {
  bash "$pgserver_script" stop "$1" || true
}
stop_pgservers() {
  local t
  for t in "${pgserver_trees[@]}"; do stop_pgserver "$t"; done
  stop_display
}

display_usable() {
  [ -n "${1:-}" ] && xdpyinfo -display "$1" >/dev/null 2>&1
}

# Starts Xvfb on a free display; sets XVFB_DISPLAY once the server accepts clients and
# XVFB_PID. The server keeps none of the caller's descriptors (ctest waits for its pipes).
launch_xvfb() {
  local fifo n
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
    3>"$fifo" </dev/null >/dev/null 2>&1 8>&- 9>&- &
  XVFB_PID=$!
  n=$(timeout 20 head -n1 "$fifo" || true)
  rm -f "$fifo"
  XVFB_DISPLAY=":$n"
  if [ -z "$n" ] || ! display_usable "$XVFB_DISPLAY"; then
    kill "$XVFB_PID" 2>/dev/null || true
    echo "env: Xvfb did not come up" >&2
    return 1
  fi
}

# Windows need an X display: keep a usable DISPLAY, otherwise start a private Xvfb that is
# stopped on exit.
start_display() {
  display_usable "${DISPLAY:-}" && return 0
  launch_xvfb || return 1
  export DISPLAY=$XVFB_DISPLAY
  trap stop_display EXIT
}
stop_display() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
}

# For a test started by ctest on its own: one Xvfb per build tree, started by the first test
# that finds no usable display and shared by the rest (it outlives the run).
ensure_shared_display() {
  display_usable "${DISPLAY:-}" && return 0
  local file="$BUILD_DIR/.xvfb-display" d=""
  exec 8>"$BUILD_DIR/.xvfb.lock"
  flock 8
  [ -f "$file" ] && d=$(cat "$file")
  if ! display_usable "$d"; then
    launch_xvfb || { exec 8>&-; return 1; }
    d=$XVFB_DISPLAY
    echo "$d" >"$file"
  fi
  exec 8>&-
  export DISPLAY=$d
}

# The test programs and benchmarks make their shops in the prefix's temporary folder and leave
# them there (a shop's files can still be held open when its program ends). A test run starts
# by emptying it, so what stays is one run's worth.
clear_prefix_temp() {
  local temp
  for temp in "$WINEPREFIX"/drive_c/users/*/Temp "$WINEPREFIX"/drive_c/users/*/AppData/Local/Temp; do
    if [ -d "$temp" ]; then
      find "$temp" -mindepth 1 -maxdepth 1 -exec rm -rf {} +
    fi
  done
}

# The prefix lives in the build tree and is made once; parallel callers wait for the first.
# Each caller finds its session running.
ensure_prefix() {
  mkdir -p "$WINEPREFIX"
  exec 9>"$BUILD_DIR/.wineprefix.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$WINE" wineboot.exe -i >/dev/null 2>&1 || true
    # Windows not managed by a window manager: without one (a bare Xvfb), destroying a
    # managed top-level window waits two seconds for a reply that never comes.
    "$WINE" reg.exe add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
    wineserver -w
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      exec 9>&-
      echo "env: could not make the Wine prefix $WINEPREFIX ($PROJECT_ARCH)" >&2
      return 1
    fi
  fi
  # The session (the server and its background services) starts detached from the caller's
  # output: they keep the standard handles of the process that starts them, so ctest would
  # wait for that test's output until the whole session ended. Here, under the lock, before
  # any test program can be the first (none of them keeps the lock).
  if wineserver -p3 </dev/null >/dev/null 2>&1 9>&-; then
    "$WINE" cmd.exe /c exit </dev/null >/dev/null 2>&1 9>&- || true
  fi
  exec 9>&-
}
