#!/usr/bin/env bash
# Runs a script against a PostgreSQL server of its own: a fresh cluster in a temporary folder,
# reached only through a Unix socket there, with a password for its one user. The server is
# stopped and the folder removed at the end, also when the script fails or the test is
# interrupted. The server refuses to run as root, so under root it runs as 'nobody'.
# Usage: pgserver.sh TVRUN SCRIPT EXPECTED_OUTPUT
set -u
tvrun=$1 script=$2 expected=$3

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ] || [ ! -x "$bindir/pg_ctl" ]; then
  echo "SKIP: the PostgreSQL server programs are not installed (Debian package postgresql)"
  exit 77
fi

as_server=()
if [ "$(id -u)" -eq 0 ]; then
  if ! id nobody >/dev/null 2>&1 || ! command -v setpriv >/dev/null 2>&1; then
    echo "SKIP: running as root, and there is no user 'nobody' or no setpriv to run the server as"
    exit 77
  fi
  as_server=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-pg.XXXXXX")
cleanup() {
  "${as_server[@]}" "$bindir/pg_ctl" -D "$work/data" -m immediate stop >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

printf 'builds-Secret-42\n' >"$work/pw"
[ ${#as_server[@]} -eq 0 ] || chown -R nobody: "$work"
if ! "${as_server[@]}" "$bindir/initdb" -D "$work/data" -U tarvo --pwfile="$work/pw" \
     --auth=scram-sha-256 -E UTF8 --no-locale --no-sync >"$work/initdb.log" 2>&1; then
  cat "$work/initdb.log"
  exit 1
fi
if ! "${as_server[@]}" "$bindir/pg_ctl" -D "$work/data" -l "$work/server.log" -w -t 60 \
     -o "-k $work -c listen_addresses= -p 54329 -c fsync=off" start >/dev/null; then
  cat "$work/server.log"
  exit 1
fi

TARVO_PG_HOST=$work TARVO_PG_PORT=54329 "$tvrun" "$script" >"$work/out" 2>&1
status=$?
if ! diff -u "$expected" "$work/out"; then
  echo "output differs (status $status)"
  exit 1
fi
exit "$status"
