#!/usr/bin/env bash
# Fuzzing campaign: tools/fuzz/run.sh <seconds> [target...]
# Configures and builds the clang libFuzzer build (build-fuzz/, HV_FUZZ=ON), then runs each
# fuzz target (all when none are named; names as in fuzz_replay_<name>) for <seconds>,
# HV_FUZZ_JOBS (default 8) at a time. Each target starts from its committed corpus and
# regression folders and keeps what it finds in build-fuzz/fuzz-runs/<target>/corpus (reused
# by the next run; the committed folders are never written). Crashes land in
# build-fuzz/fuzz-runs/<target>/artifacts/. One summary line per target goes to stdout and
# build-fuzz/fuzz-runs/summary.txt. Exits 1 when a target found a crash.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 <seconds> [target...]" >&2
  exit 2
fi
seconds=$1
shift
build_dir=${BUILD_DIR:-"$root/build-fuzz"}
jobs=${HV_FUZZ_JOBS:-8}
runs="$build_dir/fuzz-runs"

CC=clang CXX=clang++ BUILD_DIR="$build_dir" HV_CMAKE_ARGS="-DHV_FUZZ=ON -DHV_BUILD_BENCH=OFF ${HV_CMAKE_ARGS:-}" \
  HV_BUILD_TARGETS="${HV_FUZZ_BUILD_TARGETS:-}" "$root/tools/setup/build.sh"

# Target name, binary and input folders, from the replay tests CTest knows.
mapfile -t specs < <(ctest --test-dir "$build_dir" --show-only=json-v1 -R '^fuzz_replay_' | python3 -c '
import json, sys
for t in json.load(sys.stdin)["tests"]:
    cmd = t["command"]
    dirs = [a for a in cmd[1:] if not a.startswith("-")]
    print("\t".join([t["name"][len("fuzz_replay_"):], cmd[0]] + dirs))
')
if [ $# -gt 0 ]; then
  wanted=" $* "
  selected=()
  for spec in "${specs[@]}"; do
    name=${spec%%$'\t'*}
    [[ "$wanted" == *" $name "* ]] && selected+=("$spec")
  done
  specs=("${selected[@]}")
  [ ${#specs[@]} -eq $# ] || { echo "unknown target among: $*" >&2; exit 2; }
fi
[ ${#specs[@]} -gt 0 ] || { echo "no fuzz targets in $build_dir" >&2; exit 2; }

# Inputs that must be files go to a memory-backed folder when there is one.
tmp_root=${TMPDIR:-/tmp}
[ -d /dev/shm ] && [ -w /dev/shm ] && tmp_root=/dev/shm

run_one() {
  local name=$1 bin=$2
  shift 2
  local dir="$runs/$name"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  rm -f "$dir/log"
  # -timeout: an input that takes longer than 10 s is a finding (a hang).
  TMPDIR="$tmp_root" ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}" \
    "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/" "$dir/corpus" "$@" >"$dir/log" 2>&1 || true
}

summarize() {
  local name=$1
  local dir="$runs/$name"
  local execs cov ft corpus crashes
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$dir/log" | awk '{print $2}' | tail -1)
  cov=$(grep -oE 'cov: [0-9]+' "$dir/log" | tail -1 | awk '{print $2}')
  ft=$(grep -oE 'ft: [0-9]+' "$dir/log" | tail -1 | awk '{print $2}')
  corpus=$(find "$dir/corpus" -type f | wc -l)
  crashes=$(find "$dir/artifacts" -type f | sort | tr '\n' ' ')
  printf '%-28s execs=%-10s cov=%-6s ft=%-7s corpus+=%-5s crashes=%s\n' "$name" "${execs:-?}" "${cov:-?}" \
    "${ft:-?}" "$corpus" "${crashes:-none}"
}

mkdir -p "$runs"
for spec in "${specs[@]}"; do
  IFS=$'\t' read -r -a fields <<<"$spec"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  run_one "${fields[@]}" &
done
wait

found=0
: >"$runs/summary.txt"
for spec in "${specs[@]}"; do
  name=${spec%%$'\t'*}
  summarize "$name" | tee -a "$runs/summary.txt"
  if [ -n "$(find "$runs/$name/artifacts" -type f)" ]; then
    found=1
  fi
done
exit $found
