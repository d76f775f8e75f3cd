#!/usr/bin/env bash
# check.sh: the tree's own checks; fails on any finding.
#  1. Every C++ file is formatted as .clang-format says (scripts/format.sh applies it).
#  2. clang-tidy finds nothing in src/ (.clang-tidy, and the folders' own), with the
#     compile commands of build-ci (configure and build it first: scripts/test.sh does).
#  3. The services' linter, where services/package.json has a "lint" script.
# KORVELIN_CHECK_JOBS sets how many files are checked at once (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${KORVELIN_CHECK_JOBS:-$(nproc)}"
format=clang-format-14
tidy=clang-tidy-14
database=build-ci
status=0

cpp_files() {
  git ls-files -z -- '*.cpp' '*.h' '*.hpp' '*.cc' '*.c'
}

echo "Formatting ($format)"
# One line per file that differs; "$format --dry-run <file>" shows where.
unformatted=$(cpp_files | xargs -0 -r -P "$jobs" -I{} sh -c '"$1" --dry-run -Werror "$2" >/dev/null 2>&1 || echo "$2"' \
  format_one "$format" {} | sort)
if [ -n "$unformatted" ]; then
  printf '%s\n' "$unformatted" | sed 's/^/  not formatted: /' >&2
  echo "$(printf '%s\n' "$unformatted" | wc -l) files differ from .clang-format: scripts/format.sh formats them." >&2
  status=1
fi

echo "clang-tidy over src/ ($tidy)"
if [ ! -f "$database/compile_commands.json" ]; then
  echo "No $database/compile_commands.json: configure and build $database first (scripts/build.sh)." >&2
  exit 1
fi
# Each file's report is held until it is done, so reports of files checked together do not
# interleave; a clean file prints nothing.
tidy_one() {
  local out
  if ! out=$("$tidy" -p "$database" --quiet "$1" 2>&1); then
    printf '%s\n' "$out"
    return 1
  fi
}
export -f tidy_one
export tidy database
if ! git ls-files -z -- 'src/*.cpp' | xargs -0 -r -P "$jobs" -I{} bash -c 'tidy_one "$1"' tidy_one {}; then
  echo "clang-tidy found the problems above." >&2
  status=1
fi

if [ -f services/package.json ] &&
  node -e 'process.exit(require("./services/package.json").scripts?.lint ? 0 : 1)'; then
  echo "Services lint"
  (cd services && npm run --silent lint) || status=1
fi

[ "$status" = 0 ] && echo "Checks passed."
exit "$status"
