#!/usr/bin/env bash
# Interrupts tvRun running an endless script: it must stop, say so on standard error and exit
# with 130. Usage: interrupt_test.sh TVRUN SCRIPT
set -u
tvrun=$1
script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Job control gives the background run the interrupt's default handling; without it the shell
# would start the run with the interrupt ignored.
set -m
"$tvrun" "$script" >"$work/out" 2>"$work/err" </dev/null &
pid=$!

# Waits for the script's first line; the limit only guards against a run that never starts.
for _ in $(seq 300); do
  grep -q started "$work/out" && break
  sleep 0.1
done
if ! grep -q started "$work/out"; then
  kill -KILL "$pid"
  echo "tvRun did not start the script"; cat "$work/err"
  exit 1
fi

kill -INT "$pid"
wait "$pid"
status=$?
failed=0
if [ "$status" -ne 130 ]; then
  echo "exit status $status, expected 130"; failed=1
fi
if ! grep -qx "Interrupted: the script was stopped by Ctrl+C" "$work/err"; then
  echo "standard error lacks the interrupt message:"; cat "$work/err"; failed=1
fi
exit "$failed"
