#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest:
# first the normal build, then the same suites under AddressSanitizer + UBSan
# (set HV_SKIP_SANITIZERS=1 to skip that second pass while iterating).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
jobs=$(nproc)
"$root/tools/setup/build.sh"
ctest --test-dir "${BUILD_DIR:-$root/build}" --output-on-failure -j "$jobs" "$@"
if [ "${HV_SKIP_SANITIZERS:-0}" != 1 ]; then
  BUILD_DIR="$root/build-asan" HV_CMAKE_ARGS="-DHV_SANITIZE=address -DHV_BUILD_BENCH=OFF" "$root/tools/setup/build.sh"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" "$@"
fi
