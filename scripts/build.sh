#!/usr/bin/env bash
# build.sh <build-dir> [extra cmake arguments...]: configures (again when given arguments, so
# that new -D options take effect in a configured folder), then builds everything.
# KORVELIN_BUILD_JOBS limits the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="$1"; shift
if [ ! -f "$dir/build.ninja" ]; then
  # A developer's ccache, when there is one, makes the second and third build trees cheap.
  launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B "$dir" -G Ninja "${launcher[@]}" "$@"
elif [ $# -gt 0 ]; then
  cmake -S . -B "$dir" "$@"
fi
cmake --build "$dir" --parallel "${KORVELIN_BUILD_JOBS:-$(nproc)}"
