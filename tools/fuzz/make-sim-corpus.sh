#!/usr/bin/env bash
# Rewrites the seed corpora of the simulation's fuzz targets (tests/data/fuzz/corpus/sim_*/)
# with the simulation's own writers: builds hv_sim_fuzz_seeds in the normal build and runs it.
# Every seed is read back by its target's reader first; the output is deterministic, so
# commit what changes.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build_dir=${BUILD_DIR:-"$root/build"}
HV_BUILD_TARGETS=hv_sim_fuzz_seeds BUILD_DIR="$build_dir" "$root/tools/setup/build.sh"
"$build_dir/bin/hv_sim_fuzz_seeds" "$root/tests/data/fuzz/corpus"
