#!/usr/bin/env bash
# Starts or stops a private PostgreSQL server on loopback for the tests.
#   pg-test-server.sh start DIR [PORT]   prints "export VZ_TEST_PG_PORT=..." lines
#   pg-test-server.sh stop DIR           stops it; the data folder stays
#   pg-test-server.sh resume DIR         starts a stopped server again on its port and data
# PostgreSQL refuses to run as root; as root the server runs as the postgres user.
set -euo pipefail
cmd=${1:?start|stop}; dir=${2:?folder}; port=${3:-}
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bindir/initdb" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" = 0 ]; then su postgres -s /bin/sh -c "$*"; else sh -c "$*"; fi
}

free_port() {
  local p
  for p in $(shuf -i 40000-60000 -n 200); do
    (exec 3<>/dev/tcp/127.0.0.1/$p) 2>/dev/null || { echo "$p"; return; }
  done
  return 1
}

run_server() {
  as_owner "'$bindir/pg_ctl' -D '$dir/data' -l '$dir/server.log' -w -t 60 \
      -o \"-p $1 -k '$dir' -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200\" start" >/dev/null \
    || { cat "$dir/server.log" >&2; exit 1; }
}

case "$cmd" in
start)
  mkdir -p "$dir"
  [ "$(id -u)" = 0 ] && chown postgres "$dir"
  [ -n "$port" ] || port=$(free_port)
  as_owner "'$bindir/initdb' -D '$dir/data' -E UTF8 --locale=C.UTF-8 -A trust -U postgres" >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  # Every role is trusted except vz_pw_check, which must give its password: the tests of the
  # connection settings need a server that refuses a wrong one.
  as_owner "sed -i '1i host all vz_pw_check 127.0.0.1/32 scram-sha-256' '$dir/data/pg_hba.conf'"
  echo "$port" >"$dir/port"
  run_server "$port"
  echo "export VZ_TEST_PG_HOST=127.0.0.1 VZ_TEST_PG_PORT=$port VZ_TEST_PG_USER=postgres"
  ;;
resume)
  [ -f "$dir/port" ] || { echo "no server in $dir" >&2; exit 1; }
  run_server "$(cat "$dir/port")"
  ;;
stop)
  [ -d "$dir/data" ] && as_owner "'$bindir/pg_ctl' -D '$dir/data' -m fast -w stop" >/dev/null 2>&1 || true
  ;;
*) echo "usage: $0 start|stop|resume DIR [PORT]" >&2; exit 2 ;;
esac
