#!/usr/bin/env bash
# Makes the handheld bundle build-ARCH/twinfall-ARCH.zip: one folder twinfall/
# with the launcher (dist/twinfall, unchanged), the game for ARCH in
# bin/twinfall (stripped; it needs only the device's libSDL-1.2.so.0 and the
# C and C++ run-times), data/ (images, default save), stage/ (the stages and
# the solutions show me plays), a 64x64 icon and a README for players.
#   scripts/bundle.sh armel|armhf|arm64 [--test]
# The build is scripts/cross.sh's (build-ARCH/): the game, and for --test
# the bundle's test program. The zip is reproducible:
# sorted entries, no extra attributes, every file dated at the last commit.
# --test then runs the bundle's test (ctest label bundle): the zip unpacked,
# checked and played through its own launcher under qemu.
set -euo pipefail
cd "$(dirname "$0")/.."
arch="${1:-}"
case "$arch" in
  armel | armhf | arm64) ;;
  *) echo "usage: scripts/bundle.sh armel|armhf|arm64 [--test]" >&2; exit 2 ;;
esac
test=false
[[ "${2:-}" == "--test" ]] && test=true

scripts/install-packages.sh zip unzip
if $test; then
  scripts/cross.sh "$arch" --target twinfall test_e2e_bundle
else
  scripts/cross.sh "$arch" --game
fi
build="build-$arch"
strip="$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$build/CMakeCache.txt")"

stage="$build/bundle"
rm -rf "$stage"
top="$stage/twinfall"
mkdir -p "$top/bin" "$top/data" "$top/stage"
install -m 755 dist/twinfall "$top/twinfall"
install -m 755 "$build/twinfall" "$top/bin/twinfall"
"$strip" --strip-all "$top/bin/twinfall"
install -m 644 data/*.bmp data/save.sav.default "$top/data/"
install -m 644 stage/classic.ini stage/classic.sol stage/expert.ini stage/expert.sol "$top/stage/"
install -m 644 dist/icons/twinfall-64.png "$top/twinfall.png"
install -m 644 dist/bundle/README.txt "$top/README.txt"
chmod 755 "$top" "$top/bin" "$top/data" "$top/stage"

# The last commit's date (a fixed one outside git), in UTC: zip stores local
# times.
export TZ=UTC
when="$(git log -1 --format=%cd --date=format-local:%Y%m%d%H%M.%S 2>/dev/null || echo 200001010000.00)"
find "$top" -exec touch -h -t "$when" {} +
zip_file="$PWD/$build/twinfall-$arch.zip"
rm -f "$zip_file"
(cd "$stage" && find twinfall | LC_ALL=C sort | zip -q -X -@ "$zip_file")
echo "$build/twinfall-$arch.zip: $(du -k "$zip_file" | cut -f1) KiB"

if $test; then
  ctest --test-dir "$build" --output-on-failure -L bundle
fi
