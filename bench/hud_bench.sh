#!/usr/bin/env bash
# What the display in the picture adds to a frame (not a test: it prints
# figures), on classic SDL 1.2 and then on the SDL2-based one, both on the
# dummy video driver:
#   bench/hud_bench.sh [--rounds N] [--frames N]
# It installs what is missing and builds into build/ first (scripts/setup.sh
# --tests). Run it on an otherwise idle machine: the figures are wall times.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests >/dev/null
cmake --build build --target hud_bench >/dev/null
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset DISPLAY
echo "== classic SDL 1.2"
build/bench/hud_bench "$@"
compat=/usr/lib/$(gcc -print-multiarch)/sdl12-compat
if [[ -e $compat/libSDL-1.2.so.0 ]]; then
  # Its flips take about 5 ms each on the dummy driver: fewer frames.
  echo "== SDL2-based SDL 1.2"
  LD_LIBRARY_PATH=$compat build/bench/hud_bench --rounds 5 --frames 1000 "$@"
fi
