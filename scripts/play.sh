#!/usr/bin/env bash
# Installs what is missing, builds, and starts Twinfall from the player's own
# play folder ($XDG_DATA_HOME/twinfall, default ~/.local/share/twinfall).
# The folder links the shipped images and stages and keeps the player's own
# data/save.sav, so playing never changes a file of the repository.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
# TWINFALL_BUILD=DIR starts the game already built in DIR, without the set-up
# (the tests use it).
build="${TWINFALL_BUILD:-}"
if [[ -z "$build" ]]; then
  "$repo/scripts/setup.sh"
  build="$repo/build"
fi

play_dir="${XDG_DATA_HOME:-$HOME/.local/share}/twinfall"
mkdir -p "$play_dir/data"
for image in title block1 stagetxt cursor1 cursor2; do
  ln -sfn "$repo/data/$image.bmp" "$play_dir/data/$image.bmp"
done
ln -sfn "$repo/stage" "$play_dir/stage"
[[ -f "$play_dir/data/save.sav" ]] || cp "$repo/data/save.sav.default" "$play_dir/data/save.sav"

cd "$play_dir"
compat_dir="/usr/lib/$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)/sdl12-compat"
if [[ -z "${TWINFALL_CLASSIC_SDL:-}" && -e "$compat_dir/libSDL-1.2.so.0" ]]; then
  # Full screen on the SDL2-based SDL 1.2 fills the desktop, scaled with
  # sharp (nearest-neighbour) pixels and the 4:3 picture kept. Flips must not
  # wait for the display: the game paces its animations by its own delays and
  # flips twice per frame of a fall. TWINFALL_CLASSIC_SDL=1 keeps classic
  # SDL 1.2, which shows the 320x240 picture unscaled.
  export LD_LIBRARY_PATH="$compat_dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
  export SDL12COMPAT_SCALE_METHOD=nearest
  export SDL12COMPAT_SYNC_TO_VBLANK=0
fi
exec "$build/twinfall" "$@"
