#!/usr/bin/env bash
# Builds the game, starts the local stand-in services and runs the game against them.
# The services stop when the game exits.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh play
./scripts/build.sh build -DCMAKE_BUILD_TYPE=Release -DKORVELIN_BUILD_TESTS=OFF -DKORVELIN_BUILD_BENCH=OFF

services_pid=""
if [ -f services/server.js ]; then
  node services/server.js &
  services_pid=$!
  # Let the services finish their stop (they write what is pending) before the shell returns.
  trap 'kill "$services_pid" 2>/dev/null && wait "$services_pid" 2>/dev/null || true' EXIT
  # Wait until the services answer so the game's first lobby request succeeds. A wildcard
  # listen address is reached on loopback.
  health_host="${KORVELIN_SERVICES_HOST:-127.0.0.1}"
  case "$health_host" in 0.0.0.0|::|"[::]") health_host=127.0.0.1 ;; esac
  for _ in $(seq 100); do
    node -e "require('http').get('http://${health_host}:${KORVELIN_SERVICES_PORT:-8421}/health',r=>process.exit(r.statusCode==200?0:1)).on('error',()=>process.exit(1))" && break
    if ! kill -0 "$services_pid" 2>/dev/null; then
      echo "The services did not start (see the messages above)." >&2
      exit 1
    fi
    sleep 0.1
  done
fi
./build/run/korvelin "$@"
