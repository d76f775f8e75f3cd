#!/usr/bin/env bash
# Builds and runs every test: the warnings-as-errors build, the sanitizer build of the unit
# tests, and the stand-in services' tests. Windows open on a private Xvfb display.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

# Window tests open a display each (tests/support/own-display.sh), so tests run side by side.
run_ctest() {
  xvfb-run -a -s "-screen 0 1280x800x24 -noreset" \
    ctest --test-dir "$1" --output-on-failure --timeout 300 -j "$(nproc)" "${@:2}"
}

./scripts/build.sh build-ci -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVELIN_WERROR=ON
run_ctest build-ci

./scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DKORVELIN_WERROR=ON -DKORVELIN_SANITIZE=ON -DKORVELIN_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_ctest build-asan -LE slow

# Every fuzz target briefly on its seeds (clang build of only what the targets need).
./fuzz/run.sh 3

if [ -f services/package.json ]; then
  (cd services && npm test)
fi
echo "All tests passed."
