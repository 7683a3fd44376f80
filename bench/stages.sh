#!/usr/bin/env bash
# Benchmark: time and peak memory to prove all 60 stages of stage/classic.ini
# with the stage kit's solver, on one core, in a Release build. Not a test:
# run it by hand, e.g. bench/stages.sh [build-folder] [repeats].
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
repeats="${2:-3}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target stagekit -j2 >/dev/null
cd "$root"
if [ -x /usr/bin/time ]; then
  /usr/bin/time -f "whole run: %e s wall, %U s user, peak memory %M KiB" \
    taskset -c 0 "$build/tools/stagekit/stagekit" bench --repeat "$repeats"
else
  taskset -c 0 "$build/tools/stagekit/stagekit" bench --repeat "$repeats"
fi
