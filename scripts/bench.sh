#!/usr/bin/env bash
# Builds every benchmark under bench/ (optimised, with only what they link) and runs each one;
# results go to standard output. Extra arguments are passed to every benchmark, for example
# --benchmark_format=json.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

# Only the benchmarks' comparisons need these: Bullet's broadphase as the reference for the
# collision queries, BZFlag as the peer game for bench/peer_frame_rate.sh.
bench_packages=(libbullet-dev bzflag-client bzflag-server)
missing=()
for p in "${bench_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  { $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
    $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"; } ||
    echo "Could not install ${missing[*]}: the comparisons that need them are skipped." >&2
fi

dir=build-bench
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVELIN_BUILD_TESTS=OFF -DKORVELIN_BUILD_BENCH=ON
fi

# The benchmark executables are the ones linked under bench/ and named *_bench (the frame probe
# and the soak run there are tools run by hand).
mapfile -t benches < <(ninja -C "$dir" -t targets all | sed -n 's|^\(bench/[^:]*_bench\): CXX_EXECUTABLE_LINKER.*|\1|p' | sort)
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
