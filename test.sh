#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest:
# first the normal build, then the same suites under AddressSanitizer + UBSan,
# then the suites of the threaded code under ThreadSanitizer, then (when clang++ is
# installed) the whole tree built with clang as the libFuzzer build (ASan + UBSan, fuzz
# targets replaying their corpora) with every test run
# (set HV_SKIP_SANITIZERS=1 to skip the sanitizer passes, the clang one included, while
# iterating; HV_SKIP_CLANG=1 skips only the clang pass).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
jobs=$(nproc)
"$root/tools/setup/build.sh"
ctest --test-dir "${BUILD_DIR:-$root/build}" --output-on-failure -j "$jobs" "$@"
if [ "${HV_SKIP_SANITIZERS:-0}" != 1 ]; then
  BUILD_DIR="$root/build-asan" HV_CMAKE_ARGS="-DHV_SANITIZE=address -DHV_BUILD_BENCH=OFF" "$root/tools/setup/build.sh"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" "$@"
  BUILD_DIR="$root/build-tsan" HV_CMAKE_ARGS="-DHV_SANITIZE=thread -DHV_BUILD_BENCH=OFF" \
    HV_BUILD_TARGETS="qn_core_tests qn_servers_tests hv_value_tests hv_math_tests hv_records_tests hv_content_tests hv_pilot_tests hv_enemy_tests hv_combat_tests hv_tick_tests hv_modes_tests" "$root/tools/setup/build.sh"
  TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$root/build-tsan" --output-on-failure -j "$jobs" \
    -R '^(WorkerThreadPool|CallQueue|Thread|ObjectDB|ObjectLifecycle|RefCounted|StringName|PagedAllocator|AudioDriverDummy|Sha256|PublicationStatics|PreparedCourse|TickAdvance)|Threads' "$@"
fi
if [ "${HV_SKIP_SANITIZERS:-0}" != 1 ] && [ "${HV_SKIP_CLANG:-0}" != 1 ] && command -v clang++ >/dev/null; then
  CC=clang CXX=clang++ BUILD_DIR="$root/build-clang" HV_CMAKE_ARGS="-DHV_FUZZ=ON -DHV_BUILD_BENCH=OFF" \
    "$root/tools/setup/build.sh"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-clang" --output-on-failure -j "$jobs" "$@"
fi
