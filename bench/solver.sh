#!/usr/bin/env bash
# Benchmark: the solver per position, as the game will call it (not a test:
# it prints figures). Every position on the stages' best solutions and
# 10,000 positions reached by random pushes, each solved in ample storage
# (time min / median / p99 / max, positions kept, storage used), then in the
# game's storage (SOLVER_GAME_STORAGE), counting the answers left unknown.
#   bench/solver.sh [BUILD] [-- OPTIONS]   OPTIONS go to solver_positions:
#                                          --file PATH (the stage file, default
#                                          stage/classic.ini), --random N,
#                                          --seed S, --worst 1
# Times are processor times of the solving thread, on core 0; an idle
# machine still gives the truest ones.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
[[ $# -gt 0 ]] && shift
[[ "${1:-}" == -- ]] && shift
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target solver_positions -j2 >/dev/null
capacity="$(sed -n 's/.*SOLVER_GAME_STORAGE = \([0-9* ]*\).*/\1/p' "$root/solver/search.h")"
cd "$root"
exec taskset -c 0 "$build/bench/solver_positions" --capacity "$((capacity))" "$@"
