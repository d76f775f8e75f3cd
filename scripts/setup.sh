#!/usr/bin/env bash
# setup.sh [play|test]: installs what building and playing need (play), or that and what the
# tests, benchmarks and package checks need (test, the default) on Debian 12. Quiet and quick
# when everything is already there: apt-get runs only for packages that are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
purpose="${1:-test}"
case "$purpose" in play|test) ;; *) echo "usage: scripts/setup.sh [play|test]" >&2; exit 2 ;; esac

# Building the game and its art, and running it with the local services.
packages=(
  build-essential cmake ninja-build pkg-config
  qtbase5-dev libqt5opengl5-dev libqt5webkit5-dev
  libjansson-dev libgl-dev libgl1-mesa-dri imagemagick
  libopenal-dev libvorbis-dev
)
if [ "$purpose" = test ]; then
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth x11-utils xdotool libx11-dev
    python3 librsvg2-bin fonts-dotgothic16 iso-codes libqt5svg5-dev
    clang libclang-rt-14-dev qtdeclarative5-dev
    clang-format-14 clang-tidy-14
    redis-server postgresql
    desktop-file-utils appstream dpkg-dev file
  )
fi

# The services run on Node.js 18 (Debian 12's own) or newer. A newer one that came with the
# machine (with its own npm) is kept; Debian's packages fill a gap.
node_major() { node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0; }
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  echo "Installing: ${missing[*]}"
  $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
if [ "$(node_major)" -lt 18 ]; then
  echo "Node.js $(node --version 2>/dev/null || echo '(none)') at $(command -v node || echo '?') is too old:" \
       "the services need Node.js 18 or newer (Debian 12's nodejs package is 18)." >&2
  exit 1
fi

# Node packages for the stand-in services and the asset inputs (fonts, flags). A different
# Node.js major needs the services' native module built again.
stamp_text="node $(node_major)"
for dir in services assets; do
  if [ -f "$dir/package-lock.json" ]; then
    stamp="$dir/node_modules/.korvelin-installed"
    if [ ! -f "$stamp" ] || [ "$dir/package-lock.json" -nt "$stamp" ] || [ "$(cat "$stamp")" != "$stamp_text" ]; then
      (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error) && echo "$stamp_text" > "$stamp"
    fi
  fi
done
