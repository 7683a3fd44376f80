#!/bin/sh
# Show me's solve and the stuck check per push, min/median/max over the
# stages (bench/hint_bench.cpp). Builds what it needs first.
set -eu
cd "$(dirname "$0")/.."
cmake --build build -j2 --target hint_bench >/dev/null
exec build/bench/hint_bench --root . "$@"
