#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Jelvaro needs.
# Safe to run again: only missing packages are installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-declarative-dev libqt6opengl6-dev libgl-dev
  qt6-tools-dev qt6-l10n-tools
  qt6-qpa-plugins
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libjs-json
  libsimdjson-dev
  fonts-wqy-microhei
  xvfb xauth
  desktop-file-utils
  dpkg-dev file groff-base
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
