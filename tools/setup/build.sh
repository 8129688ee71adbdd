#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs what is missing, configures once, builds incrementally.
# BUILD_DIR, extra CMake arguments (HV_CMAKE_ARGS) and a target list (HV_BUILD_TARGETS)
# may be set by the caller; HV_JOBS caps the parallel jobs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
"$root/tools/setup/ensure-deps.sh"
build_dir=${BUILD_DIR:-"$root/build"}
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
if [ ! -f "$build_dir/build.ninja" ]; then
  # shellcheck disable=SC2086
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${HV_CMAKE_ARGS:-}
fi
# shellcheck disable=SC2086
cmake --build "$build_dir" -j "${HV_JOBS:-$(nproc)}" ${HV_BUILD_TARGETS:+--target $HV_BUILD_TARGETS}
