#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs the main program.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/tools/setup/build.sh"
out="${BUILD_DIR:-$root/build}/bin"
if [ -x "$out/quarn_runtime" ]; then
  exec "$out/quarn_runtime" "$@"
fi
echo "Built into $out:"
ls -1 "$out" 2>/dev/null | sed 's/^/  /'
echo "The engine runtime (quarn_runtime) does not exist yet, so there is no main program to run."
echo "What runs today: the test suites (./test.sh) and the benchmarks in $out (bench_*)."
