#!/usr/bin/env bash
# Start-up time: from launching korvelin to the first frame shown on screen that has the idle
# screen's content ("tap to start": background picture, score line, versus emblem). The stand-in
# services are started once; korvelin then starts N times on a private X server (Xvfb, drawn by
# Mesa's llvmpipe) with a warm cache: one warm-up start first fills the system's file cache, Mesa's
# shader cache and the game's cache/, and is not counted.
#
# What counts as "shown with its content": a small preloaded library (bench/tools/frame_probe.c)
# reads back every frame at the buffer swap, before it is shown, and logs it shrunk to a 16 x 10
# grid of average colours with its time since launch. The reference is the same run's last frame
# after a few seconds, when the idle screen's slide-ins are over. A frame counts once the cells that
# hold the idle screen's fixed parts match the reference (each colour within 16 of 255): the score
# line along the top (right of where the soldier slides in), the versus emblem in the centre, and
# the bare background picture in the bottom-left corner. Cells that move by design (stripes and
# character pictures sliding in, the flashing "tap to start") or that wait for the services (the
# country flag, the players-online line) are left out. A black frame, or one missing the
# background, the text or the emblem, does not count. The flow trace (KORVELIN_FLOW_TRACE) must
# show the idle state ("0 tap to start") and nothing after it, else the run is refused.
#
# The processor column is the program's own processor time (all threads) at that frame: on a busy
# machine the wall clock also counts other programs' work, the processor time does not.
#
# Usage: bench/startup_time.sh [runs] [seconds]   (defaults: 10 runs, 6 s each)
# KORVELIN=path to the executable (default: build-startup/run, build-bench/run or build/run).
# KORVELIN_REFERENCE=path to a second build (say, of the previous commit, with its Resources/ and
# served/ beside it as the build makes them): the two then start in turns, so that other load on
# the machine falls on both alike, and both are reported.
# KORVELIN_STARTUP_DUMP=folder keeps every probed frame of the last run as PPM pictures.
# Needs: node with services/node_modules, xvfb, a C compiler with the GL headers.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-10}
seconds=${2:-6}

korvelin=${KORVELIN:-}
if [ -z "$korvelin" ]; then
  for candidate in build-startup/run/korvelin build-bench/run/korvelin build/run/korvelin; do
    [ -x "$candidate" ] && korvelin=$candidate && break
  done
fi
[ -n "$korvelin" ] && [ -x "$korvelin" ] || { echo "korvelin not built (set KORVELIN)" >&2; exit 1; }
korvelin=$(cd "$(dirname "$korvelin")" && pwd)/$(basename "$korvelin")
reference=${KORVELIN_REFERENCE:-}
if [ -n "$reference" ]; then
  [ -x "$reference" ] || { echo "not an executable: $reference" >&2; exit 1; }
  reference=$(cd "$(dirname "$reference")" && pwd)/$(basename "$reference")
fi
. bench/tools/session.sh
bench_need Xvfb node cc
[ -d services/node_modules ] || { echo "services/node_modules missing (run scripts/setup.sh)" >&2; exit 1; }

bench_begin
bench_build_probe
bench_xvfb 1280x800

# The services on a free port with their own database; the model server serves the level objects
# the asset build wrote next to the executable's run folder.
(
  cd services
  KORVELIN_SERVICES_PORT=0 KORVELIN_SERVICES_DB="$work/services.sqlite" \
    KORVELIN_MODEL_DIR="$(dirname "$korvelin")/../served/models" exec node server.js
) >"$work/services.log" 2>&1 &
pids+=($!)
port=
for _ in $(seq 200); do
  port=$(sed -n 's/.*listening on http:\/\/[^:]*:\([0-9]*\).*/\1/p' "$work/services.log" | head -1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the services did not start:" >&2; cat "$work/services.log" >&2; exit 1; }
services=http://127.0.0.1:$port
for name in LOBBY BACKEND MODEL FACEBOOK_LOGIN FACEBOOK_WEB GRAPH; do export "KORVELIN_${name}_HOST=$services"; done
export KORVELIN_PROXY_QUERY_ADDRESS=$services
# Mesa's shader cache lives under HOME: kept for every run, so all but the first start warm.
mkdir -p "$work/home"
export HOME=$work/home XDG_CACHE_HOME=$work/home/.cache

# One start of the program $1: prints "<first swap s> <content s> <processor s at content>
# <swap number>", or "fail <why>".
start_once() {
  local program=$1 probe=$work/probe trace=$work/trace dump=${2:-}
  rm -f "$probe" "$trace"
  (
    cd "$(dirname "$program")"
    export KORVELIN_PROBE_FILE=$probe KORVELIN_PROBE_SECONDS=$seconds KORVELIN_FLOW_TRACE=$trace
    [ -n "$dump" ] && export KORVELIN_PROBE_DUMP=$dump
    export LD_PRELOAD=$work/frame_probe.so
    KORVELIN_LAUNCH_TIME=$EPOCHREALTIME exec "$program"
  ) >"$work/log" 2>&1 &
  local pid=$!
  sleep "$(awk -v s="$seconds" 'BEGIN { print s + 0.5 }')"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ ! -s "$probe" ]; then
    echo "fail no frame"
    return
  fi
  if ! grep -qx '0 tap to start' "$trace" 2>/dev/null || [ "$(tail -1 "$trace")" != "0 tap to start" ]; then
    echo "fail not idle: $(tr '\n' '|' <"$trace" 2>/dev/null)"
    return
  fi
  awk '
    # Cells (row, column of the 16 x 10 grid) of the idle screen that hold still once drawn.
    function fixed(r, c) {
      return (r == 0 && c >= 4 && c <= 10) || ((r == 4 || r == 5) && (c == 7 || c == 8)) || (r >= 8 && c <= 2)
    }
    { n = NR; t[n] = $2; cpu[n] = $3; for (i = 6; i <= NF; ++i) v[n, i - 6] = $i }
    END {
      # A run that never drew its screen (missing Resources/, a broken GL) settles on black,
      # which every black frame would match.
      sum = 0
      for (i = 0; i < 480; ++i) sum += v[n, i]
      if (sum / 480 < 24) { print "fail the screen stays dark"; exit }
      first = t[1]
      for (f = 1; f <= n; ++f) {
        ok = 1
        for (cell = 0; cell < 160 && ok; ++cell) {
          r = int(cell / 16); c = cell % 16
          if (!fixed(r, c)) continue
          for (k = 0; k < 3; ++k) {
            d = v[f, cell * 3 + k] - v[n, cell * 3 + k]
            if (d > 16 || d < -16) { ok = 0; break }
          }
        }
        if (ok) { printf "%.3f %.3f %.3f %d\n", first, t[f], cpu[f], f; exit }
      }
      print "fail no content"
    }' "$probe"
}

summary() {
  sort -n | awk '{ x[NR] = $1 } END {
    if (NR == 0) { print "no runs"; exit }
    m = (NR % 2) ? x[(NR + 1) / 2] : (x[NR / 2] + x[NR / 2 + 1]) / 2
    q1 = x[int((NR - 1) * 0.25) + 1]; q3 = x[int((NR - 1) * 0.75) + 1]
    printf "median %.3f s  min %.3f  max %.3f  quartiles %.3f..%.3f  (%d runs)\n", m, x[1], x[NR], q1, q3, NR
  }'
}

programs=(korvelin)
echo "korvelin: $korvelin"
if [ -n "$reference" ]; then
  programs+=(reference)
  echo "reference: $reference"
fi
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for name in "${programs[@]}"; do
  echo "warm-up $name: $(start_once "${!name}")"
  : >"$work/results.$name"
done
printf '%-4s %-10s %12s %14s %14s %6s\n' run program first_swap_s idle_content_s processor_s swap
for run in $(seq "$runs"); do
  for name in "${programs[@]}"; do
    dump=
    if [ "$run" = "$runs" ] && [ "$name" = korvelin ] && [ -n "${KORVELIN_STARTUP_DUMP:-}" ]; then
      mkdir -p "$KORVELIN_STARTUP_DUMP"
      dump=$(cd "$KORVELIN_STARTUP_DUMP" && pwd)
    fi
    result=$(start_once "${!name}" "$dump")
    case $result in
      fail*) printf '%-4s %-10s %s\n' "$run" "$name" "$result" ;;
      *)
        read -r first content processor swap <<<"$result"
        printf '%-4s %-10s %12s %14s %14s %6s\n' "$run" "$name" "$first" "$content" "$processor" "$swap"
        echo "$first $content $processor" >>"$work/results.$name"
        ;;
    esac
  done
done
for name in "${programs[@]}"; do
  echo "$name:"
  echo "  first frame (any picture):  $(awk '{ print $1 }' "$work/results.$name" | summary)"
  echo "  idle screen with content:   $(awk '{ print $2 }' "$work/results.$name" | summary)"
  echo "  processor time until then:  $(awk '{ print $3 }' "$work/results.$name" | summary)"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg) (2 cores: figures above ~2 are stretched by other work)"
