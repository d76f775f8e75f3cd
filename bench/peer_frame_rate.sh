#!/usr/bin/env bash
# Frames per second and processor use of the practice match next to a peer game, BZFlag, each
# playing alone against computer players in a 1280x720 window on the same private X server
# (Xvfb, drawn by Mesa's llvmpipe). Frames are counted where they are shown, at the buffer swap,
# by a small preloaded library (bench/tools/frame_probe.c); processor use is the program's
# own user and system time over the same seconds, in cores. The two programs take turns,
# several rounds, so that other load on the machine falls on both alike.
#
# Usage: bench/peer_frame_rate.sh [rounds] [seconds]   (defaults: 2 rounds of 20 s each)
# BZFlag waits for a right click to put the player's tank into the game; the script clicks until
# it is in, and again whenever the robots destroy it. BZFlag gets a scratch settings folder
# (-configdir; it ignores HOME), so no settings file of the machine's can take its key bindings
# away. An observer (bzadmin) records spawns and kills: each BZFlag round says whether its tank
# was alive through the measured seconds, and how many times it was destroyed if not.
# Needs: bzflag-client and bzflag-server (Debian), xvfb, xdotool, a C compiler, and a built
# korvelin_practice (KORVELIN_PRACTICE=path, else build-bench/run/ or build/run/).
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-2}
seconds=${2:-20}
warmup=${KORVELIN_PEER_WARMUP:-10}
size=1280x720

practice=${KORVELIN_PRACTICE:-}
if [ -z "$practice" ]; then
  for candidate in build-bench/run/korvelin_practice build/run/korvelin_practice; do
    [ -x "$candidate" ] && practice=$candidate && break
  done
fi
. bench/tools/session.sh
bench_need bzflag bzfs bzadmin Xvfb xdotool cc
[ -n "$practice" ] && [ -x "$practice" ] || { echo "korvelin_practice not built (set KORVELIN_PRACTICE)" >&2; exit 1; }
export PATH="$PATH:/usr/games"

bench_begin
bench_build_probe
bench_xvfb "$size"

port=$((20000 + RANDOM % 20000))
bzfs -p "$port" -mp 12 -ms 3 >/dev/null 2>&1 &
pids+=($!)
sleep 1

# Every server event the observer sees, one line each, stamped with the wall clock.
events=$work/events
stdbuf -oL bzadmin -ui stdout -show kill,spawn "observer@localhost:$port" 2>/dev/null |
  while IFS= read -r line; do echo "$EPOCHREALTIME $line"; done >"$events" &
pids+=($!)
player=perf

# The program's user + system time in seconds (/proc/PID/stat fields 14 and 15, in ticks).
cpu_seconds() {
  awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); print ($12 + $13) / hz }' "/proc/$1/stat"
}

# The observer's lines since line FROM (1-based) of its record: one program's run.
events_since() { tail -n "+$1" "$events"; }

# Right-clicks into the window whenever the tank is not in the game: until it first spawns,
# and after each death, once a second (BZFlag ignores the click until it can spawn).
respawner() {
  local first=$1
  while sleep 1; do
    local alive
    alive=$(events_since "$first" | awk -v p="'$player'" '
      index($0, p " has respawned") { a = 1 } index($0, p " destroyed") { a = 0 } END { print a + 0 }')
    [ "$alive" = 1 ] || xdotool mousemove 640 360 click 3 >/dev/null 2>&1 || true
  done
}

# tank_state FIRST FROM TO: over the observer's lines from FIRST on (this run of BZFlag),
# "alive" when the tank had spawned before FROM and was not destroyed up to TO, else how many
# times it was destroyed in those seconds, or that it spawned only after FROM, or never.
tank_state() {
  events_since "$1" | awk -v from="$2" -v to="$3" -v p="'$player'" '
    index($0, p " has respawned") { if ($1 < from) spawned = 1; else if ($1 <= to) respawns++ }
    index($0, p " destroyed") { if ($1 < from) spawned = 0; else if ($1 <= to) deaths++ }
    END {
      if (!spawned && !respawns) print "never-spawned"
      else if (!spawned) print "spawned-late"
      else if (deaths) printf "destroyed-%dx\n", deaths
      else print "alive"
    }'
}

# Runs one program for the warm-up and the measured seconds; prints "fps cores state". With
# click set (BZFlag), clicks from half way through the warm-up whenever the tank is out of the
# game, and the tank's state over the measured seconds; else state "-".
measure() {
  local click=$1
  shift
  local counter=$work/swaps
  rm -f "$counter"
  local first=$(( $(wc -l <"$events") + 1 ))
  HOME=$work/home KORVELIN_SWAP_COUNT_FILE=$counter LD_PRELOAD=$work/frame_probe.so "$@" >"$work/log" 2>&1 &
  local pid=$!
  local clicker=""
  if [ "$click" = click ]; then
    sleep $((warmup / 2))
    respawner "$first" &
    clicker=$!
    sleep $((warmup - warmup / 2))
  else
    sleep "$warmup"
  fi
  stop() {
    [ -n "$clicker" ] && { kill "$clicker" 2>/dev/null || true; wait "$clicker" 2>/dev/null || true; }
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  }
  if ! kill -0 "$pid" 2>/dev/null || [ ! -s "$counter" ]; then
    echo "0 0 not-running"
    stop
    return
  fi
  read -r frames0 time0 <"$counter"
  local cpu0; cpu0=$(cpu_seconds "$pid")
  local from=$EPOCHREALTIME
  sleep "$seconds"
  local to=$EPOCHREALTIME
  read -r frames1 time1 <"$counter"
  local cpu1; cpu1=$(cpu_seconds "$pid")
  stop
  local state=-
  [ "$click" = click ] && state=$(tank_state "$first" "$from" "$to")
  awk -v f0="$frames0" -v f1="$frames1" -v t0="$time0" -v t1="$time1" -v c0="$cpu0" -v c1="$cpu1" -v s="$state" \
    'BEGIN { w = t1 - t0; if (w <= 0) { print "0 0 " s; exit } printf "%.1f %.2f %s\n", (f1 - f0) / w, (c1 - c0) / w, s }'
}

mkdir -p "$work/home" "$work/bzflag"
width=${size%x*}
height=${size#*x}
printf '%-6s %-18s %8s %7s %14s  %s\n' round program fps cores cpu_ms/frame tank
sums="0 0 0 0"
alive_rounds=0
for round in $(seq "$rounds"); do
  read -r bz_fps bz_cores bz_state < <(measure click bzflag -configdir "$work/bzflag" -window "$size" -solo 4 \
    -team red "$player@localhost:$port")
  printf '%-6s %-18s %8s %7s %14s  %s\n' "$round" bzflag "$bz_fps" "$bz_cores" \
    "$(awk -v f="$bz_fps" -v c="$bz_cores" 'BEGIN { if (f > 0) printf "%.1f", 1000 * c / f; else print "-" }')" \
    "$bz_state"
  [ "$bz_state" = alive ] && alive_rounds=$((alive_rounds + 1))
  read -r kv_fps kv_cores _ < <(measure noclick "$practice" --autoplay --seed 4 --size "${width}x${height}")
  printf '%-6s %-18s %8s %7s %14s\n' "$round" korvelin_practice "$kv_fps" "$kv_cores" \
    "$(awk -v f="$kv_fps" -v c="$kv_cores" 'BEGIN { if (f > 0) printf "%.1f", 1000 * c / f; else print "-" }')"
  sums=$(awk -v s="$sums" -v a="$bz_fps" -v b="$bz_cores" -v c="$kv_fps" -v d="$kv_cores" \
    'BEGIN { split(s, x, " "); printf "%f %f %f %f", x[1] + a, x[2] + b, x[3] + c, x[4] + d }')
done
awk -v s="$sums" -v n="$rounds" 'BEGIN {
  split(s, x, " ");
  bf = x[1] / n; bc = x[2] / n; kf = x[3] / n; kc = x[4] / n;
  printf "mean   %-18s %8.1f %7.2f %14.1f\n", "bzflag", bf, bc, (bf > 0 ? 1000 * bc / bf : 0);
  printf "mean   %-18s %8.1f %7.2f %14.1f\n", "korvelin_practice", kf, kc, (kf > 0 ? 1000 * kc / kf : 0);
  if (bf > 0 && bc > 0 && kf > 0) printf "korvelin/bzflag: frames per second %.2fx, processor time per frame %.2fx\n", kf / bf, (kc / kf) / (bc / bf);
}'
echo "BZFlag's tank alive through the measured seconds in $alive_rounds of $rounds rounds"
