#!/usr/bin/env bash
# Runs one benchmark of the real game (not a test: it prints figures):
#   bench/game_bench.sh pace    [--last N] [--screen WxHxD]
#   bench/game_bench.sh idle    [--seconds S] [--menu] [--screen WxHxD]
#   bench/game_bench.sh startup [--runs N]
#   bench/game_bench.sh sets    [--runs N]
#   bench/game_bench.sh memory  [--last N] [--screen WxHxD]
#   bench/game_bench.sh undo    [--rounds N] [--screen WxHxD]
# It installs what is missing and builds the game, the tools and the
# benchmark into build/ first (scripts/setup.sh --tests). Run it on an
# otherwise idle machine: the figures are wall times and processor shares.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests >/dev/null
cmake --build build --target game_bench >/dev/null
exec build/bench/game_bench "$@"
