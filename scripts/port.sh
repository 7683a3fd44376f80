#!/usr/bin/env bash
# Makes the PortMaster port: build-port/ports/twinfall/ in the layout of the
# ports repository, and build-port/twinfall.zip packed from it as the port
# manager's release tooling packs a port:
#   scripts/port.sh [--test]
# The game programs (twinfall.aarch64, twinfall.armhf) are built with
# Debian 12's cross compilers against Debian 11's C library
# (cmake/old-libc-cross.cmake, sysroots build-port/sysroot-ARCH from
# scripts/sysroot.sh ARCH DIR bullseye). Each architecture's libSDL-1.2.so.0
# is Debian 12's SDL2-based SDL 1.2 (libsdl1.2-compat), taken from the
# sysroot scripts/cross.sh uses (build-ARCH/sysroot), changed so that it loads
# on glibc 2.30: Debian builds it against glibc 2.36, and it asks libc.so.6
# for dlopen, dlsym and dlclose at GLIBC_2.34, the version they got when
# glibc 2.34 moved them out of libdl.so.2. patchelf adds libdl.so.2 to its
# NEEDED entries, and our tools/glibcfloor makes it ask for the three at
# their versions before 2.34 (GLIBC_2.17 on aarch64, GLIBC_2.4 on armhf),
# which libdl.so.2 defines on older C libraries and libc.so.6 still defines
# on newer ones; glibcfloor refuses, and this script stops, should the
# library need anything else above 2.30. port.json's min_glibc is
# measured: the highest GLIBC version that any shipped ELF file needs. The
# game folder's images name the pad's buttons (data/pad/), and the launcher
# writes "controls = pad" into the default settings. The screenshot is the
# game's first board as the port starts it (its images, the launcher's
# default settings: the display on) and the cover its title, drawn by the
# real game on the dummy driver (the arm64 cross build's e2e_run, under
# qemu), scaled 2x with sharp pixels. --test then cross-builds arm64
# (scripts/cross.sh) and runs the port's tests (ctest label port): the
# layout, the ELF files, and the port played through its launcher in a
# stand-in of the port manager's environment under qemu-aarch64 and
# qemu-arm, on Debian 12's and on Debian 11's C library and SDL 2.
set -euo pipefail
cd "$(dirname "$0")/.."
test=false
case "${1:-}" in
  --test) test=true ;;
  "") ;;
  *) echo "usage: scripts/port.sh [--test]" >&2; exit 2 ;;
esac

scripts/install-packages.sh cmake make pkg-config g++ g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user \
  libsdl1.2-dev zip unzip jq imagemagick shellcheck patchelf

out=build-port
declare -A triplet=([arm64]=aarch64-linux-gnu [armhf]=arm-linux-gnueabihf)
declare -A port_arch=([arm64]=aarch64 [armhf]=armhf)
for arch in arm64 armhf; do
  scripts/sysroot.sh "$arch" "$out/sysroot-$arch" bullseye
  # A build folder configured before the toolchain linked shared libraries
  # against the sysroot (its cache has no TWINFALL_E2E_PRELOAD) starts afresh.
  fresh=()
  grep -qs '^TWINFALL_E2E_PRELOAD:' "$out/$arch/CMakeCache.txt" || fresh=(--fresh)
  cmake "${fresh[@]}" -S . -B "$out/$arch" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/old-libc-cross.cmake" -DTWINFALL_TESTS=OFF -DTWINFALL_E2E_PRELOAD="$test" \
    -DTWINFALL_ARCH="$arch" -DTWINFALL_SYSROOT="$PWD/$out/sysroot-$arch" >/dev/null
  if $test; then
    cmake --build "$out/$arch" -j2 --target twinfall twinfall_e2e_preload
  else
    cmake --build "$out/$arch" -j2 --target twinfall
  fi
  # The device's SDL 1.2 comes from Debian 12's packages.
  scripts/sysroot.sh "$arch" "build-$arch/sysroot"
done
# glibcfloor, built for this machine as a project of its own.
cmake -S tools/glibcfloor -B "$out/glibcfloor" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$out/glibcfloor" -j2

top="$out/ports/twinfall"
rm -rf "$top"
game="$top/twinfall"
mkdir -p "$game/data" "$game/stage" "$game/licenses"
install -m 755 dist/port/Twinfall.sh "$top/Twinfall.sh"
install -m 644 dist/port/README.md dist/port/gameinfo.xml "$top/"
install -m 755 dist/twinfall "$game/twinfall"
install -m 644 dist/port/twinfall.gptk "$game/"
# The images: the keyboard's set with the pad's in place of those that name
# keys (data/pad/, painted by tools/artgen), so the picture names the pad's
# buttons.
install -m 644 data/*.bmp data/save.sav.default "$game/data/"
install -m 644 data/pad/*.bmp "$game/data/"
install -m 644 stage/classic.ini stage/classic.sol stage/expert.ini stage/expert.sol "$game/stage/"
install -m 644 debian/copyright "$game/licenses/LICENSE.twinfall"
for arch in arm64 armhf; do
  a="${port_arch[$arch]}"
  strip="${triplet[$arch]}-strip"
  install -m 755 "$out/$arch/twinfall" "$game/twinfall.$a"
  "$strip" --strip-all "$game/twinfall.$a"
  mkdir -p "$game/libs.$a"
  # Debian's SDL 1.2 for glibc 2.30 (see above): libdl.so.2 needed, then
  # dlopen, dlsym and dlclose asked for at their versions before 2.34.
  sdl="$out/sdl12-$arch.so"
  install -m 644 "$(readlink -f "build-$arch/sysroot/usr/lib/${triplet[$arch]}/sdl12-compat/libSDL-1.2.so.0")" "$sdl"
  patchelf --add-needed libdl.so.2 "$sdl"
  "$out/glibcfloor/glibcfloor" --max-glibc 2.30 "$sdl" "$game/libs.$a/libSDL-1.2.so.0"
  rm -f "$sdl"
done
install -m 644 build-arm64/sysroot/usr/share/doc/libsdl1.2-compat/copyright "$game/licenses/LICENSE.sdl12-compat"

# The store's pictures, drawn by the real game (the arm64 cross build's
# runner, under qemu) in a play folder that the game's launcher makes from
# the port's game folder as Twinfall.sh has it make one (the pad's names in
# the settings; the launcher's default settings switch the display on): the
# title, the game's first picture, is the cover, and the first board the
# screenshot, each twice its size with sharp pixels (-scale by a whole
# factor repeats pixels), 640x480.
scripts/cross.sh arm64 --target e2e_run
shot="$out/shot"
rm -rf "$shot"
mkdir -p "$shot"
TWINFALL_DATA="$PWD/$game" TWINFALL_GAME=/bin/true TWINFALL_PLAY_DIR="$PWD/$shot/play" TWINFALL_CONTROLS=pad \
  XDG_DATA_HOME='' dist/twinfall
printf 'flip 1 title.bmp\nsettle\nframe board.bmp\nquit\n' >"$shot/pictures.script"
env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TWINFALL_E2E_KEEP=1 \
  build-arm64/emulator build-arm64/tests/e2e/e2e_run --compat --dir "$PWD/$shot/play" "$PWD/$shot/pictures.script" \
  >"$shot/run.txt" 2>&1 || true
# The frames, in the runner's folder beside the play folder (whose data/
# holds a title.bmp too).
title="$(find "$shot" -path "$shot/play" -prune -o -name title.bmp -print | head -1)"
board="$(find "$shot" -path "$shot/play" -prune -o -name board.bmp -print | head -1)"
if [[ -z "$title" || -z "$board" ]]; then
  echo "port.sh: the game drew no title or no board:" >&2
  cat "$shot/run.txt" >&2
  exit 1
fi
convert "$title" -scale 200% -strip "PNG24:$top/cover.png"
convert "$board" -scale 200% -strip "PNG24:$top/screenshot.png"
find "$top" -type d -exec chmod 755 {} +

# min_glibc: the highest GLIBC version any shipped ELF file asks for.
min_glibc="$(
  for f in "$game"/twinfall.aarch64 "$game"/twinfall.armhf "$game"/libs.*/*; do
    readelf --version-info --wide "$f"
  done | grep -o 'Name: GLIBC_[0-9.]*' | sed 's/.*GLIBC_//' | sort -V | tail -1
)"
jq -n --arg glibc "$min_glibc" '{
  version: 2,
  name: "twinfall.zip",
  items: ["Twinfall.sh", "twinfall"],
  items_opt: null,
  attr: {
    title: "Twinfall",
    porter: ["The Twinfall developers"],
    desc: "A single-screen tile puzzle game: push blocks sideways, let them fall, and make two equal blocks touch so that they vanish. 60 stages. Undo and redo your pushes, ask for a hint, or watch show me play the stage'"'"'s best solution from where you stand. X opens the menu, and your best of each stage you win is kept as a record.",
    inst: "Ready to run: the game and its stages are included.",
    genres: ["puzzle"],
    image: {screenshot: "screenshot.png", covers: ["cover.png"], thumbnail: null, video: null},
    rtr: true,
    exp: false,
    runtime: null,
    store: [],
    availability: "full",
    reqs: [],
    arch: ["aarch64", "armhf"],
    min_glibc: $glibc
  }
}' >"$top/port.json"
chmod 644 "$top/port.json"

# The zip as the release tooling makes it: the launcher and the game folder
# at the top, the port's files for the port manager (port.json, README.md,
# gameinfo.xml, the screenshot and the cover) inside the game folder.
# Reproducible: sorted entries, no extra attributes, every file dated at the
# last commit.
pack="$out/pack"
rm -rf "$pack"
mkdir -p "$pack"
cp -a "$top/Twinfall.sh" "$game" "$pack/"
cp -a "$top/port.json" "$top/README.md" "$top/gameinfo.xml" "$top/screenshot.png" "$top/cover.png" "$pack/twinfall/"
export TZ=UTC
when="$(git log -1 --format=%cd --date=format-local:%Y%m%d%H%M.%S 2>/dev/null || echo 200001010000.00)"
find "$pack" -exec touch -h -t "$when" {} +
zip_file="$PWD/$out/twinfall.zip"
rm -f "$zip_file"
(cd "$pack" && find Twinfall.sh twinfall | LC_ALL=C sort | zip -q -X -@ "$zip_file")
echo "$out/twinfall.zip: $(du -k "$zip_file" | cut -f1) KiB, min_glibc $min_glibc"

if $test; then
  scripts/cross.sh arm64 --target test_port
  # The armhf device's run takes that build's emulator and preload library.
  scripts/cross.sh armhf --target twinfall_e2e_preload
  ctest --test-dir build-arm64 --output-on-failure -j2 -L port
fi
