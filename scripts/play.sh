#!/usr/bin/env bash
# Installs what is missing, builds, and starts Twinfall through its launcher
# (dist/twinfall), which prepares the player's own play folder
# ($XDG_DATA_HOME/twinfall, default ~/.local/share/twinfall) and picks the SDL
# 1.2 implementation. The play folder links the repository's images and
# stages and keeps the player's own data/save.sav, so playing never changes a
# file of the repository.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
# TWINFALL_BUILD=DIR starts the game already built in DIR, without the set-up
# (the tests use it).
build="${TWINFALL_BUILD:-}"
if [[ -z "$build" ]]; then
  "$repo/scripts/setup.sh"
  build="$repo/build"
fi
TWINFALL_DATA="$repo" TWINFALL_GAME="$build/twinfall" exec sh "$repo/dist/twinfall" "$@"
