#!/usr/bin/env bash
# The soak run: builds korvelin and the soak driver, starts a private X server, and lets four
# clients play duels against the stand-in services (on a scratch database) for the given
# minutes, then prints the memory table, the matches, the collision tree's size and the check of
# the stored results. Not part of CI. Runs niced: it shares the machine.
#
#   bench/soak/run.sh [minutes=30] [extra korvelin_soak options, e.g. --sample-seconds 10]
# Environment: KORVELIN_SOAK_BUILD (build folder, default build-soak), KORVELIN_SOAK_WORK (where
# the traces, rss.csv and report.md stay; default a new temporary folder).
set -euo pipefail
cd "$(dirname "$0")/../.."
minutes="${1:-30}"
shift || true

dir="${KORVELIN_SOAK_BUILD:-build-soak}"
if [ ! -f "$dir/build.ninja" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVELIN_BUILD_BENCH=ON "${launcher[@]}"
fi
cmake --build "$dir" --parallel 2 --target korvelin_soak
[ -d services/node_modules ] || (cd services && npm ci --no-audit --no-fund)

work="${KORVELIN_SOAK_WORK:-$(mktemp -d /tmp/korvelin-soak.XXXXXX)}"
mkdir -p "$work"

# The clients sit side by side, two to a row, one row per pair: the screen holds them all at the
# window size asked for (a window that reaches past the screen's edge cannot be seen or tapped
# there, and its player never fights).
size=400x250
pairs=2
args=("$@")
for i in "${!args[@]}"; do
  case "${args[$i]}" in
    --size) size="${args[$((i + 1))]:-$size}" ;;
    --pairs) pairs="${args[$((i + 1))]:-$pairs}" ;;
  esac
done
screen_width=$(( ${size%x*} * 2 ))
screen_height=$(( ${size#*x} * pairs ))
[ "$screen_width" -lt 1024 ] && screen_width=1024
[ "$screen_height" -lt 600 ] && screen_height=600

# A display of our own: the first free number from 90 up.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done

echo "soak: $minutes minutes on display :$display, files in $work"
status=0
DISPLAY=":$display" KORVELIN_SOAK_XVFB_PID="$xvfb" \
  nice -n 5 "$dir/soak/korvelin_soak" --minutes "$minutes" --work "$work" "$@" | tee "$work/log.txt" || status=$?
echo "soak: report in $work/report.md, samples in $work/rss.csv, log in $work/log.txt"
exit $status
