#!/usr/bin/env bash
# Interrupts tvRun the ways a terminal, a job runner and a crash do: it must stop, run the
# script's finally section once, say so on standard error and exit with 128 + the signal, and
# no program the script started may outlive it. Also runs scripts with standard input closed
# and from a pipe, which script tests cannot give. Usage: interrupt_test.sh TVRUN SCRIPT_DIR
set -u
tvrun=$1
scripts=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

fail() {
  echo "$case: $*"; failed=1
}

# Job control gives background runs the interrupt's default handling; without it the shell
# would start them with the interrupt ignored.
set -m

# Starts SCRIPT [ARG...] in the background and waits until its output holds WORD.
start() {
  local word=$1; shift
  : >"$work/out"; : >"$work/err"
  "$tvrun" "$@" >"$work/out" 2>"$work/err" </dev/null &
  pid=$!
  # The limit only guards against a run that never starts.
  for _ in $(seq 300); do
    grep -q "$word" "$work/out" && return 0
    sleep 0.1
  done
  kill -KILL "$pid"
  fail "tvRun did not start the script"; cat "$work/err"
  return 1
}

# Sends SIGNAL, waits for the run and checks its status, the finally lines and the message.
expect_stop() {
  local signal=$1 status=$2 finally=$3 text=$4
  kill "-$signal" "$pid"
  wait "$pid"
  local got=$?
  [ "$got" -eq "$status" ] || fail "exit status $got, expected $status"
  local count
  count=$(grep -c '^finally$' "$work/out")
  [ "$count" -eq "$finally" ] || fail "finally ran $count times, expected $finally"
  grep -q 'not reached\|swallowed\|slept\|child ended' "$work/out" && fail "ran on:" && cat "$work/out"
  grep -qx "Interrupted: the script was stopped by $text" "$work/err" ||
    { fail "standard error lacks the interrupt message:"; cat "$work/err"; }
}

# The child noted its process id; it must be gone (reaped or killed) soon after tvRun is.
expect_child_gone() {
  local child
  child=$(cat "$work/child.pid" 2>/dev/null)
  [ -n "$child" ] || { fail "the child never started"; return; }
  for _ in $(seq 50); do
    kill -0 "$child" 2>/dev/null || return 0
    sleep 0.1
  done
  fail "the child $child outlived tvRun"; kill -KILL "$child"
}

case="endless loop, SIGINT"
start started "$scripts/endless.tarvo" && expect_stop INT 130 1 "Ctrl+C"

case="SIGTERM twice in a row, as timeout sends it to tvRun and then its group"
start started "$scripts/slow_finally.tarvo" && kill -TERM "$pid" && sleep 0.05 &&
  expect_stop TERM 143 1 "SIGTERM"

case="a later second SIGINT ends tvRun at once"
if start started "$scripts/stubborn.tarvo"; then
  kill -INT "$pid"; sleep 1; kill -INT "$pid"; wait "$pid"
  got=$?
  [ "$got" -eq 130 ] || fail "exit status $got, expected 130"
fi

case="child, SIGTERM to tvRun alone"
rm -f "$work/child.pid"
start child-started "$scripts/child.tarvo" "$work/child.pid" &&
  expect_stop TERM 143 1 "SIGTERM" && expect_child_gone

case="child, SIGINT to tvRun alone"
rm -f "$work/child.pid"
start child-started "$scripts/child.tarvo" "$work/child.pid" &&
  expect_stop INT 130 1 "Ctrl+C" && expect_child_gone

case="child, tvRun killed"
rm -f "$work/child.pid"
if start child-started "$scripts/child.tarvo" "$work/child.pid"; then
  kill -KILL "$pid"
  wait "$pid"
  expect_child_gone
fi

case="Sleep, SIGINT"
if start started "$scripts/sleeping.tarvo"; then
  begin=$SECONDS
  expect_stop INT 130 0 "Ctrl+C"
  [ $((SECONDS - begin)) -lt 10 ] || fail "Sleep did not notice the interrupt"
fi

case="standard input closed"
"$tvrun" "$scripts/stdin_closed.tarvo" >"$work/out" 2>"$work/err" <&-
got=$?
[ "$got" -eq 0 ] || fail "exit status $got, expected 0"
printf 'no line\nall []\n' | cmp -s - "$work/out" || { fail "output:"; cat "$work/out" "$work/err"; }

case="standard input from a pipe, shared with a child"
printf 'mine\nyours 1\nyours 2\n' | "$tvrun" "$scripts/../scripts/caller/stdin_child.tarvo" >"$work/out" 2>&1
printf 'script [mine]\nchild [yours 1\nyours 2\n]' | cmp -s - "$work/out" || { fail "output:"; cat "$work/out"; }

exit "$failed"
