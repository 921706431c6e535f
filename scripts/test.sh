#!/usr/bin/env bash
# Installs what is missing, builds Jelvaro with its tests and runs them all:
# first a normal build, then one under AddressSanitizer and UndefinedBehaviorSanitizer.
# JELVARO_SKIP_SANITIZE=1 runs the normal build only.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/setup.sh
jobs="$(nproc)"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJELVARO_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

if [ "${JELVARO_SKIP_SANITIZE:-0}" != "1" ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DJELVARO_SANITIZE=ON -DJELVARO_BENCH=OFF \
    -DJELVARO_WERROR=ON
  cmake --build build-asan -j "$jobs"
  # Qt's own libraries are not instrumented; leak reports from them are not ours.
  ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}" UBSAN_OPTIONS="print_stacktrace=1" \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
fi
