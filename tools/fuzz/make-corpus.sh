#!/usr/bin/env bash
# Rewrites the seed corpora of the engine's fuzz targets (tests/data/fuzz/corpus/<target>/)
# with the engine's own writers: builds hv_fuzz_make_corpus in the normal build and runs it.
# The output is deterministic; commit what changes.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build_dir=${BUILD_DIR:-"$root/build"}
HV_BUILD_TARGETS=hv_fuzz_make_corpus BUILD_DIR="$build_dir" "$root/tools/setup/build.sh"
"$build_dir/bin/hv_fuzz_make_corpus" "$root/tests/data/fuzz/corpus"
