#!/usr/bin/env bash
# Installs what is missing (Debian 12) and builds Twinfall into build/.
#   scripts/setup.sh          packages to build and play
#   scripts/setup.sh --tests  also the packages the tests need
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ make pkg-config libsdl1.2-dev)
if [[ "${1:-}" == "--tests" ]]; then
  packages+=(libgtest-dev xvfb xdotool x11-utils libsdl1.2-compat imagemagick openbox valgrind)
  # The launcher's shells and checkers, the desktop files' and the package's
  # validators.
  packages+=(libpng-dev dash busybox shellcheck desktop-file-utils appstream man-db lintian)
else
  # The SDL2-based SDL 1.2 scales the 320x240 picture up on a desktop.
  packages+=(libsdl1.2-compat)
fi

scripts/install-packages.sh "${packages[@]}"

if [[ "${1:-}" == "--tests" ]]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTWINFALL_TESTS=ON >/dev/null
  cmake --build build -j"$(nproc)"
else
  # Playing needs neither GoogleTest nor the tools' libraries: a first build
  # leaves the tests out; a build that has them keeps them.
  tests=()
  [[ -f build/CMakeCache.txt ]] || tests=(-DTWINFALL_TESTS=OFF)
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${tests[@]}" >/dev/null
  cmake --build build -j"$(nproc)" --target twinfall
fi
