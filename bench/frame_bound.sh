#!/usr/bin/env bash
# One-core arena frames next to their fill-rate bound, in one run on a private Xvfb: the fill
# rate of every kind of draw (fill_rate_bound), then for the practice match and a Battle
# Royale of 64 the frame's process CPU time and the bound for the same fragments and kinds
# (arena_frame_probe --bound), rounds alternating inside each program. Pinned to one core with
# llvmpipe's rasteriser on that core (LP_NUM_THREADS=0), so the figures are core-milliseconds.
#
# Usage: bench/frame_bound.sh [core] [rounds] [frames]   (defaults: core 7, 3 rounds, 20 frames)
# Needs a build-bench tree (scripts/bench.sh or ./scripts/build.sh build-bench ...) with the
# targets fill_rate_bound and arena_frame_probe. With KORVELIN_BENCH_REFERENCE set to another
# arena_frame_probe (a copy built from the code before a change), the rounds alternate between
# that reference and this tree's probe, one round each in turn, for a before/after in one run.
set -euo pipefail
cd "$(dirname "$0")/.."

core=${1:-7}
rounds=${2:-3}
frames=${3:-20}
dir=${KORVELIN_BENCH_DIR:-build-bench}
cmake --build "$dir" --target fill_rate_bound arena_frame_probe >/dev/null

. bench/tools/session.sh
bench_need Xvfb taskset
bench_begin
bench_xvfb 1280x800

export LP_NUM_THREADS=0
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; pinned to core $core"
{
  taskset -c "$core" "$dir/bench/game/fill_rate_bound"
  for scene in practice br64; do
    if [ -n "${KORVELIN_BENCH_REFERENCE:-}" ]; then
      for _ in $(seq "$rounds"); do
        taskset -c "$core" "$KORVELIN_BENCH_REFERENCE" "$scene" --frames "$frames" --bound 1 | sed 's/^/reference /'
        taskset -c "$core" "$dir/bench/game/arena_frame_probe" "$scene" --frames "$frames" --bound 1 | sed 's/^/current   /'
      done
    else
      taskset -c "$core" "$dir/bench/game/arena_frame_probe" "$scene" --frames "$frames" --bound "$rounds"
    fi
  done
} 2>&1 | grep -v '^QStandardPaths'
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
