#!/usr/bin/env bash
# A private PostgreSQL cluster for one build tree: the server kind of the shop's main database
# in tests and in `main.sh --server`.
#
#   pgserver.sh start BUILD_DIR    make the cluster on first use, start it, make the shop's role
#   pgserver.sh stop BUILD_DIR     stop it (nothing to do when it is not running)
#   pgserver.sh status BUILD_DIR   exit 0 when it runs; prints its address
#   pgserver.sh fresh BUILD_DIR DB  (re)makes the empty database DB of the shop's role; prints
#                                   the host's location of it, user@127.0.0.1:port/DB
#
# Everything lives in BUILD_DIR/pgserver: the cluster (data/), its log, its port (a port of its
# own, chosen once, on 127.0.0.1 only; no Unix socket) and `pgpass`, the password file that
# PostgreSQL's client library reads (PGPASSFILE, set by env.sh), readable by its owner alone.
# Passwords are random and appear nowhere else: connection strings name the user, never the
# password. The server refuses to run as root, so under root it runs as the system user
# `postgres` (made by the postgresql package) and owns data/ alone.
set -euo pipefail
cmd=${1:-}; tree=${2:-}
if [ -z "$cmd" ] || [ -z "$tree" ]; then
  echo "usage: pgserver.sh start|stop|status|fresh BUILD_DIR [DB]" >&2
  exit 2
fi
mkdir -p "$tree"
tree=$(cd "$tree" && pwd)
dir="$tree/pgserver"
# The server's own user must reach its cluster: a build tree it cannot enter (under a home
# folder of mode 700, say) keeps the cluster in the server's space, named after the tree.
home=$dir
if [ "$(id -u)" -eq 0 ] && ! runuser -u postgres -- test -x "$tree"; then
  home="/var/lib/postgresql/pgserver-$(printf '%s' "$tree" | cksum | cut -d' ' -f1)"
fi
data="$home/data"
# PGSERVER_BIN names the folder of PostgreSQL's programs; by default the newest installed.
bin=${PGSERVER_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)}
if [ -z "$bin" ]; then
  echo "pgserver: PostgreSQL is not installed (scripts/setup.sh installs it)" >&2
  exit 1
fi
shop_user=shop
admin_user=pgadmin

as_server() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

running() { [ -f "$data/postmaster.pid" ] && as_server "$bin/pg_ctl" -D "$data" status >/dev/null 2>&1; }

# A cluster is ready once its role and database exist: `datadir` is written last of all (env.sh
# also reads it), so a first start that failed part way is made anew by the next.
ready() { [ -f "$data/PG_VERSION" ] && [ -f "$dir/pgpass" ] && [ -f "$dir/datadir" ]; }

# initdb's password file, removed however the script ends.
pwfile=
remove_pwfile() { if [ -n "$pwfile" ]; then as_server rm -f "$pwfile"; fi; }
trap remove_pwfile EXIT

# A port derived from the tree's path, moved on while another program holds it.
choose_port() {
  local p=$(( 20000 + $(printf '%s' "$tree" | cksum | cut -d' ' -f1) % 20000 ))
  while port_in_use "$p"; do p=$(( p + 1 )); done
  echo "$p"
}

random_password() { head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n'; }

sql_admin() {
  PGOPTIONS="-c client_min_messages=warning" PGPASSFILE="$dir/pgpass" "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$(cat "$dir/port")" \
    -U "$admin_user" -d postgres "$@"
}

init_cluster() {
  rm -rf "$dir" "$data"
  mkdir -p "$dir" "$home"
  local admin_pw shop_pw
  admin_pw=$(random_password); shop_pw=$(random_password)
  mkdir -p "$data"
  if [ "$(id -u)" -eq 0 ]; then chown postgres: "$data"; chmod 700 "$data"; fi
  # initdb reads the administrator's password from a file that only the server's user sees.
  pwfile=$(as_server mktemp)
  as_server sh -c "cat > '$pwfile'" <<<"$admin_pw"
  as_server "$bin/initdb" -D "$data" -U "$admin_user" --pwfile="$pwfile" -E UTF8 --no-locale \
    --auth-host=scram-sha-256 --auth-local=reject >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  remove_pwfile
  pwfile=
  choose_port >"$dir/port"
  as_server tee -a "$data/postgresql.conf" >/dev/null <<EOF
listen_addresses = '127.0.0.1'
port = $(cat "$dir/port")
unix_socket_directories = ''
max_connections = 200
EOF
  (umask 077; printf '127.0.0.1:%s:*:%s:%s\n127.0.0.1:%s:*:%s:%s\n' \
     "$(cat "$dir/port")" "$admin_user" "$admin_pw" "$(cat "$dir/port")" "$shop_user" "$shop_pw" \
     >"$dir/pgpass")
  echo "$shop_user" >"$dir/user"
  start_server
  # The shop's role makes and drops its own databases (tests take a fresh one each).
  sql_admin <<EOF
CREATE ROLE $shop_user LOGIN CREATEDB PASSWORD '$shop_pw';
CREATE DATABASE quelbrook OWNER $shop_user;
EOF
  echo "$data" >"$dir/datadir"
}

start_server() {
  # A port taken meanwhile by another program moves the cluster to a free one.
  if port_in_use "$(cat "$dir/port")"; then
    local p; p=$(choose_port)
    as_server sed -i "s/^port = .*/port = $p/" "$data/postgresql.conf"
    sed -i "s/^127\.0\.0\.1:[0-9]*:/127.0.0.1:$p:/" "$dir/pgpass"
    echo "$p" >"$dir/port"
  fi
  touch "$home/server.log"
  if [ "$(id -u)" -eq 0 ]; then chown postgres: "$home/server.log"; fi
  as_server "$bin/pg_ctl" -D "$data" -l "$home/server.log" -w -t 60 start >/dev/null \
    || { tail -n 20 "$home/server.log" >&2; exit 1; }
}

case "$cmd" in
  start)
    if ready && running; then
      echo "pgserver: running on 127.0.0.1:$(cat "$dir/port")"
      exit 0
    fi
    if ready; then
      start_server
    else
      # A cluster left running by a first start that failed is stopped before it is made anew.
      if running; then as_server "$bin/pg_ctl" -D "$data" -m immediate -w stop >/dev/null; fi
      init_cluster
    fi
    echo "pgserver: running on 127.0.0.1:$(cat "$dir/port") (cluster $data)"
    ;;
  stop)
    if running; then
      as_server "$bin/pg_ctl" -D "$data" -m fast -w stop >/dev/null
      echo "pgserver: stopped"
    fi
    ;;
  fresh)
    db=${3:-}
    if ! [[ "$db" =~ ^[a-z_][a-z0-9_]{0,62}$ ]]; then
      echo "pgserver: a database name is 1 to 63 of a-z, 0-9 and _" >&2
      exit 2
    fi
    running || { echo "pgserver: not running (pgserver.sh start $tree)" >&2; exit 1; }
    sql_admin -c "DROP DATABASE IF EXISTS $db WITH (FORCE)" -c "CREATE DATABASE $db OWNER $shop_user"
    echo "$shop_user@127.0.0.1:$(cat "$dir/port")/$db"
    ;;
  status)
    if running; then
      echo "127.0.0.1:$(cat "$dir/port")"
    else
      exit 1
    fi
    ;;
  *)
    echo "usage: pgserver.sh start|stop|status|fresh BUILD_DIR [DB]" >&2
    exit 2
    ;;
esac
