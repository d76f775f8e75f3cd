#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12. Quiet and quick when
# everything is already there: apt-get runs only for packages that are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config
  qtbase5-dev libqt5opengl5-dev libqt5webkit5-dev libqt5svg5-dev
  libjansson-dev libgl-dev libgl1-mesa-dri
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils xdotool libx11-dev imagemagick
  python3 librsvg2-bin fonts-dotgothic16 iso-codes
  clang libclang-rt-14-dev qtdeclarative5-dev
  redis-server postgresql
  desktop-file-utils appstream dpkg-dev file
)
# Node.js 20 usually comes with the machine (with its own npm); Debian's packages only fill a gap.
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

# Node packages for the stand-in services and the asset inputs (fonts, flags).
for dir in services assets; do
  if [ -f "$dir/package-lock.json" ]; then
    stamp="$dir/node_modules/.korvelin-installed"
    if [ ! -f "$stamp" ] || [ "$dir/package-lock.json" -nt "$stamp" ]; then
      (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error) && touch "$stamp"
    fi
  fi
done
