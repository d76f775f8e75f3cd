#!/usr/bin/env bash
# format.sh: reformats every C++ file of the tree in place, as .clang-format says; what
# scripts/check.sh checks.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.cpp' '*.h' '*.hpp' '*.cc' '*.c' | xargs -0 -r -P "$(nproc)" -n 16 clang-format-14 -i
