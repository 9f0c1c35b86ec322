#!/usr/bin/env bash
# Starts or stops a private PostgreSQL server on loopback for the tests.
#   pg-test-server.sh start DIR [PORT]   prints "export VZ_TEST_PG_PORT=..." lines
#   pg-test-server.sh logical DIR [PORT] the same with wal_level=logical: a chain's venue or head office
#   pg-test-server.sh stop DIR           stops it; the data folder stays
#   pg-test-server.sh resume DIR         starts a stopped server again on its port and data
#   pg-test-server.sh standby DIR PRIMARY_DIR [sync]
#                                        a second server made from the first by pg_basebackup, streaming
#                                        through a replication slot; sync: the primary's commits wait for it
#   pg-test-server.sh promote DIR        makes a standby the primary
#   pg-test-server.sh crash DIR          stops a server at once, as a power cut does (immediate mode)
# PostgreSQL refuses to run as root; as root the server runs as the postgres user.
set -euo pipefail
cmd=${1:?start|stop}; dir=${2:?folder}; port=${3:-}
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bindir/initdb" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }
psql=$bindir/psql; [ -x "$psql" ] || psql=psql

as_owner() {
  if [ "$(id -u)" = 0 ]; then su postgres -s /bin/sh -c "$*"; else sh -c "$*"; fi
}

# Below the range the kernel gives clients their own ports from (32768 and up by default), so a
# test's many connections never hold the port a server is about to listen on.
free_port() {
  local p
  for p in $(shuf -i 20000-32000 -n 200); do
    (exec 3<>/dev/tcp/127.0.0.1/$p) 2>/dev/null || { echo "$p"; return; }
  done
  return 1
}

# $2: the folder, when not DIR. A folder's server.opts (written for replication) comes last and wins.
try_server() {
  local d=${2:-$dir} extra=""
  [ -f "$d/server.opts" ] && extra=$(cat "$d/server.opts")
  as_owner "'$bindir/pg_ctl' -D '$d/data' -l '$d/server.log' -w -t 60 \
      -o \"-p $1 -k '$d' -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200 $extra\" start" >/dev/null
}
run_server() {
  try_server "$@" || { cat "${2:-$dir}/server.log" >&2; exit 1; }
}

sql_on() { # port, statement: as the superuser, on loopback
  "$psql" -X -q -At -h 127.0.0.1 -p "$1" -U postgres -d postgres -c "$2"
}

case "$cmd" in
start|logical)
  mkdir -p "$dir"
  [ "$(id -u)" = 0 ] && chown postgres "$dir"
  chosen=$port
  [ -n "$port" ] || port=$(free_port)
  as_owner "'$bindir/initdb' -D '$dir/data' -E UTF8 --locale=C.UTF-8 -A trust -U postgres" >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  # Every role is trusted except vz_pw_check, which must give its password: the tests of the
  # connection settings need a server that refuses a wrong one.
  as_owner "sed -i '1i host all vz_pw_check 127.0.0.1/32 scram-sha-256' '$dir/data/pg_hba.conf'"
  echo "$port" >"$dir/port"
  # Publications and subscriptions: a slot and a sender per subscriber, a worker per subscription
  # and one more per table being copied at first.
  [ "$cmd" = logical ] && echo "-c wal_level=logical -c max_replication_slots=20 -c max_wal_senders=20 \
-c max_logical_replication_workers=16 -c max_worker_processes=24 -c wal_sender_timeout=10s \
-c wal_receiver_timeout=10s -c wal_retrieve_retry_interval=500ms" >"$dir/server.opts"
  # A port found free can be taken by another test's server before this one listens: another.
  tries=1
  until try_server "$port"; do
    if [ -n "$chosen" ] || [ $tries -ge 5 ]; then cat "$dir/server.log" >&2; exit 1; fi
    tries=$((tries + 1)); port=$(free_port); echo "$port" >"$dir/port"
  done
  echo "export VZ_TEST_PG_HOST=127.0.0.1 VZ_TEST_PG_PORT=$port VZ_TEST_PG_USER=postgres"
  ;;
resume)
  [ -f "$dir/port" ] || { echo "no server in $dir" >&2; exit 1; }
  run_server "$(cat "$dir/port")"
  ;;
stop)
  [ -d "$dir/data" ] && as_owner "'$bindir/pg_ctl' -D '$dir/data' -m fast -w stop" >/dev/null 2>&1 || true
  ;;
crash)
  as_owner "'$bindir/pg_ctl' -D '$dir/data' -m immediate -w stop" >/dev/null
  ;;
standby)
  primary=${3:?primary folder}; mode=${4:-async}
  [ -f "$primary/port" ] || { echo "no server in $primary" >&2; exit 1; }
  pport=$(cat "$primary/port")
  # The test servers commit without waiting (synchronous_commit=off), which would let a primary
  # skip its synchronous standby too: a primary of a standby commits as a venue's server does.
  if [ ! -f "$primary/server.opts" ]; then
    echo "-c wal_level=replica -c max_wal_senders=10 -c max_replication_slots=10 -c synchronous_commit=on" \
      >"$primary/server.opts"
    as_owner "'$bindir/pg_ctl' -D '$primary/data' -m fast -w stop" >/dev/null
    run_server "$pport" "$primary"
  fi
  if ! grep -Eq '^host[[:space:]]+replication[[:space:]]+all[[:space:]]+127\.0\.0\.1/32' "$primary/data/pg_hba.conf"; then
    as_owner "echo 'host replication all 127.0.0.1/32 trust' >>'$primary/data/pg_hba.conf'"
    sql_on "$pport" "SELECT pg_reload_conf()" >/dev/null
  fi
  mkdir -p "$dir"
  [ "$(id -u)" = 0 ] && chown postgres "$dir"
  [ -n "${5:-}" ] && port=$5 || port=$(free_port)
  slot=standby_$port
  as_owner "'$bindir/pg_basebackup' -h 127.0.0.1 -p $pport -U postgres -D '$dir/data' -R -C -S $slot -X stream" \
    >"$dir/basebackup.log" 2>&1 || { cat "$dir/basebackup.log" >&2; exit 1; }
  # The standby reports itself to the primary by its cluster name, the name sync waits for.
  echo "-c cluster_name=$slot" >"$dir/server.opts"
  echo "$port" >"$dir/port"
  run_server "$port"
  for _ in $(seq 1 120); do
    [ "$(sql_on "$pport" "SELECT count(*) FROM pg_stat_replication WHERE application_name = '$slot' AND state = 'streaming'")" = 1 ] && break
    sleep 0.25
  done
  [ "$(sql_on "$pport" "SELECT count(*) FROM pg_stat_replication WHERE application_name = '$slot' AND state = 'streaming'")" = 1 ] \
    || { echo "the standby does not stream" >&2; cat "$dir/server.log" >&2; exit 1; }
  if [ "$mode" = sync ]; then
    sql_on "$pport" "ALTER SYSTEM SET synchronous_standby_names = '$slot'" >/dev/null
    sql_on "$pport" "SELECT pg_reload_conf()" >/dev/null
  fi
  echo "export VZ_TEST_PG_HOST=127.0.0.1 VZ_TEST_PG_PORT=$port VZ_TEST_PG_USER=postgres"
  ;;
promote)
  as_owner "'$bindir/pg_ctl' -D '$dir/data' -w -t 60 promote" >/dev/null
  ;;
*) echo "usage: $0 start|logical|stop|resume|crash|promote DIR [PORT] | standby DIR PRIMARY_DIR [sync|async [PORT]]" >&2; exit 2 ;;
esac
