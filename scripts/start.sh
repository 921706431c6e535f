#!/usr/bin/env bash
# Installs what is missing, builds Jelvaro and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target jelvaro

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Jelvaro is built, but this machine has no display to show its window on."
  echo "Start it under a virtual display instead:"
  echo "  xvfb-run -a $root/build/src/jelvaro"
  exit 1
fi
exec "$root/build/src/jelvaro" "$@"
