#!/usr/bin/env bash
# Installs what is missing, builds, starts a private PostgreSQL server on a free loopback port,
# runs every test on both back ends and exits with the tests' status.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/deps.sh" --test
"$root/scripts/build.sh"

pgdir=$(mktemp -d /tmp/vavazavi-pg.XXXXXX)
cleanup() { "$root/scripts/pg-test-server.sh" stop "$pgdir"; rm -rf "$pgdir"; }
trap cleanup EXIT
eval "$("$root/scripts/pg-test-server.sh" start "$pgdir")"
echo "PostgreSQL test server on 127.0.0.1:$VZ_TEST_PG_PORT"

# Tests never touch the user's own settings or data.
scratch=$(mktemp -d /tmp/vavazavi-home.XXXXXX)
export XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data XDG_RUNTIME_DIR=$scratch/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

status=0
(cd "$build" && ctest --output-on-failure -j2 --timeout 600) || status=$?
rm -rf "$scratch"
exit $status
