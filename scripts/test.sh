#!/usr/bin/env bash
# Builds and runs every test: the warnings-as-errors build, the sanitizer build of the unit
# tests, and the stand-in services' tests. Windows open on a private Xvfb display.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

# Window tests open a display each (tests/support/run-test.sh), so tests run side by side.
run_ctest() {
  xvfb-run -a -s "-screen 0 1280x800x24 -noreset" \
    ctest --test-dir "$1" --output-on-failure --timeout 300 -j "$(nproc)" "${@:2}"
}

./scripts/build.sh build-ci -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVELIN_WERROR=ON
run_ctest build-ci
# Formatting, clang-tidy over src/ (with build-ci's compile commands) and the services' lint.
./scripts/check.sh

# The Debian package: built, its dependencies resolved against the archive, unpacked into a
# scratch root, its desktop entry and metadata validated, and a practice match played through
# the window of the game installed there. A plain install into a prefix must run too.
(cd build-ci && cpack -B package >/dev/null)
deb=$(ls build-ci/package/korvelin_*_"$(dpkg --print-architecture)".deb)
apt-get install --simulate --no-install-recommends "./$deb" >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"
desktop-file-validate "$scratch"/root/usr/share/applications/*.desktop
appstreamcli validate --no-net "$scratch"/root/usr/share/metainfo/*.xml
env -u DISPLAY "$scratch/root/usr/bin/korvelin" --version
KORVELIN_JOURNEY_PROGRAM="$scratch/root/usr/bin/korvelin" run_ctest build-ci -R '^Journey.PracticeFromTheIdleScreenToAWinAndBack$'
cmake --install build-ci --prefix "$scratch/prefix" >/dev/null
env -u DISPLAY "$scratch/prefix/bin/korvelin" --version
test -f "$scratch/prefix/lib/korvelin/libkorvelin_web.so"

./scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DKORVELIN_WERROR=ON -DKORVELIN_SANITIZE=ON -DKORVELIN_BUILD_BENCH=OFF
# Leaks fail a test too; the libraries' own are listed in tests/support/lsan.supp. The leak
# check's own tracer now and then crashes at exit while the GL driver's threads wind down ("Tracer
# caught signal 11 ... LeakSanitizer has encountered a fatal error", about one window test in a
# few runs), so a failed test gets one more run; a real leak or fault fails both.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0" \
  run_ctest build-asan -LE slow --repeat until-pass:2

# Every fuzz target briefly on its seeds (clang build of only what the targets need).
./fuzz/run.sh 3

if [ -f services/package.json ]; then
  (cd services && npm test)
  # Again on Node.js 18, Debian 12's own, taken from the npm registry's node package into the
  # build folder; a copy of the services gets its native module built for it.
  node18="$PWD/build-ci/node18"
  [ -x "$node18/node_modules/node/bin/node" ] ||
    npm install --prefix "$node18" --no-audit --no-fund --loglevel=error node@18
  nodedir=$(find "$node18/node_modules/node/node_modules" -maxdepth 1 -name 'node-linux-*' | head -1)
  rm -rf "$scratch/services18" && cp -r services "$scratch/services18"
  (cd "$scratch/services18" && export PATH="$nodedir/bin:$PATH" npm_config_nodedir="$nodedir" &&
    node "$(readlink -f "$(command -v npm)")" rebuild better-sqlite3 --loglevel=error >/dev/null &&
    echo "Services on Node.js $(node --version):" && node scripts/test.js)
fi
echo "All tests passed."
