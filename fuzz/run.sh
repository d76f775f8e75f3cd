#!/usr/bin/env bash
# Builds the fuzz targets with clang (address and undefined-behaviour sanitizers) and runs each
# for a given time on a copy of its committed seeds.
#   fuzz/run.sh [seconds per target, default 10] [target ...]   (default: every target)
# Extra libFuzzer flags go in FUZZ_FLAGS (for example FUZZ_FLAGS="-runs=10000000").
# Findings are written to build-fuzz/findings/<target>/; the script fails if any target fails.
# fuzz_game_updates is slow to explore from its hand-written seeds, so they come with the inputs
# (run-*) of a long run that reached new edges, kept small by merging on edges alone:
#   build-fuzz/fuzz/fuzz_game_updates -merge=1 -use_counters=0 fuzz/seeds/fuzz_game_updates <long run corpus>
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
shift || true

build=build-fuzz
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKORVELIN_BUILD_FUZZ=ON -DKORVELIN_BUILD_TESTS=OFF -DKORVELIN_BUILD_BENCH=OFF \
    $(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache) >/dev/null
fi
cmake --build "$build" --parallel 2 --target korvelin_fuzz

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in fuzz/seeds/*/; do targets+=("$(basename "$dir")"); done
fi

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The texture and JavaScript targets start Qt without a display.
export QT_QPA_PLATFORM=offscreen
failed=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  cp -n fuzz/seeds/"$target"/* "$corpus"/ 2>/dev/null || true
  dict=()
  [ -f "fuzz/dict/$target.dict" ] && dict=(-dict="fuzz/dict/$target.dict")
  echo "== $target (${seconds}s)"
  if ! "$build/fuzz/$target" "$corpus" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$findings/" -print_final_stats=1 ${FUZZ_FLAGS:-} 2>"$build/$target.log"; then
    echo "FAILED: $target (log: $build/$target.log, inputs: $findings/)"
    tail -40 "$build/$target.log"
    failed=1
  else
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$build/$target.log" | tr '\n' ' '
    echo
  fi
done
exit $failed
