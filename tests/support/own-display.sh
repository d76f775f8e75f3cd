#!/usr/bin/env bash
# Runs a window test on an X display of its own. Window tests find and drive their windows with
# xdotool, and windows of two tests on one display get in each other's way; with a display each,
# ctest can run them side by side. Listing the tests needs no display.
set -euo pipefail
for arg in "$@"; do
  [ "$arg" = "--gtest_list_tests" ] && exec "$@"
done
command -v Xvfb >/dev/null 2>&1 || exec "$@"

ready=$(mktemp)
# Xvfb picks a free display itself (-displayfd), so tests started together never race for one;
# it dies with this script's process, which the test replaces, however the test ends.
setpriv --pdeathsig TERM Xvfb -displayfd 9 -screen 0 1280x800x24 -noreset -nolisten tcp 9>"$ready" 2>/dev/null &
for _ in $(seq 1 200); do
  [ -s "$ready" ] && break
  sleep 0.05
done
display=$(head -n1 "$ready")
rm -f "$ready"
if [ -z "$display" ]; then
  echo "own-display: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$display"
exec "$@"
