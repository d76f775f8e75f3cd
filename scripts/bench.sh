#!/usr/bin/env bash
# Builds every benchmark under bench/ (optimised, with only what they link) and runs each one;
# results go to standard output. Extra arguments are passed to every benchmark, for example
# --benchmark_format=json.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

dir=build-bench
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVELIN_BUILD_TESTS=OFF -DKORVELIN_BUILD_BENCH=ON
fi

# The benchmark executables are the ones linked under bench/.
mapfile -t benches < <(ninja -C "$dir" -t targets all | sed -n 's|^\(bench/[^:]*\): CXX_EXECUTABLE_LINKER.*|\1|p' | sort)
if [ ${#benches[@]} -eq 0 ]; then
  echo "No benchmarks found under bench/." >&2
  exit 1
fi
ninja -C "$dir" -j "$(nproc)" "${benches[@]}"

# Drawing benchmarks need a GL window: without a display they run on a private Xvfb.
runner=()
if [ -z "${DISPLAY:-}" ]; then
  runner=(xvfb-run -a -s "-screen 0 1280x800x24")
fi

status=0
for bench in "${benches[@]}"; do
  echo "== $bench"
  "${runner[@]}" "$dir/$bench" "$@" || status=1
done
exit $status
