#!/usr/bin/env bash
# Benchmark: the time to check a player's set of 60 stages (by default a
# copy of stage/expert.ini) through the game's own calls, slice by slice,
# with no verdicts kept, and the same again with them kept
# (bench/sets_bench.cpp); min / median / max over the runs.
#   bench/sets.sh [--set FILE] [--repeat N]
# It builds into build/ first (scripts/setup.sh --tests). Run it on an
# otherwise idle machine: the figures are wall times.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests >/dev/null
cmake --build build --target sets_bench >/dev/null
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec build/bench/sets_bench "$@"
