#!/usr/bin/env bash
# run-test.sh [--own-display] <test> [arguments]: runs one test so that nothing it started
# outlives it, however it ends: passed, failed, crashed, or killed by ctest at its timeout.
#
# The test gets a temporary folder of its own (TMPDIR, where QTemporaryDir and mktemp put
# theirs) and runs in a process group of its own, with every process it starts (the services,
# the games of a journey). When the test ends, this script stops the group and removes the
# folder. ctest ends a test that runs out of time with SIGKILL, which no script can catch, so a
# watcher in a session of its own does the same once this script is gone.
#
# With --own-display the test gets an X display of its own too: window tests find and drive
# their windows with xdotool, and windows of two tests on one display get in each other's way.
set -uo pipefail
own_display=0
if [ "${1:-}" = "--own-display" ]; then
  own_display=1
  shift
fi
# Listing the tests starts nothing.
for arg in "$@"; do
  [ "$arg" = "--gtest_list_tests" ] && exec "$@"
done

root=$(mktemp -d "${TMPDIR:-/tmp}/korvelin-test.XXXXXX") || exit 1
export TMPDIR="$root"

# Background jobs get a process group each (the group id is the job's process id).
set -m
xvfb=""
if [ "$own_display" = 1 ] && command -v Xvfb >/dev/null 2>&1; then
  ready="$root/display"
  # Xvfb picks a free display itself (-displayfd), so tests started together never race for one.
  setpriv --pdeathsig TERM Xvfb -displayfd 9 -screen 0 1280x800x24 -noreset -nolisten tcp \
    9>"$ready" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 1 200); do
    [ -s "$ready" ] && break
    sleep 0.05
  done
  display=$(head -n1 "$ready")
  if [ -z "$display" ]; then
    echo "run-test: Xvfb did not start" >&2
    kill -KILL -- "-$xvfb" 2>/dev/null
    rm -rf "$root"
    exit 1
  fi
  export DISPLAY=":$display"
fi

"$@" &
test_group=$!

# Waiting on what was killed keeps the shell from reporting it.
stop_all() {
  kill -KILL -- "-$test_group" 2>/dev/null
  if [ -n "$xvfb" ]; then
    kill -KILL -- "-$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  rm -rf "$root"
}
setsid -f bash -c '
  while kill -0 "$1" 2>/dev/null; do sleep 0.5; done
  kill -KILL -- "-$2" 2>/dev/null
  [ -n "$3" ] && kill -KILL -- "-$3" 2>/dev/null
  rm -rf "$4"' watcher "$$" "$test_group" "$xvfb" "$root" </dev/null >/dev/null 2>&1
trap 'stop_all; exit 143' TERM
trap 'stop_all; exit 130' INT

wait "$test_group"
status=$?
stop_all
exit "$status"
