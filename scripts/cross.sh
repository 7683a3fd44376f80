#!/usr/bin/env bash
# Cross-builds Twinfall (the game, the tools and the tests) for a Debian ARM
# architecture into build-ARCH/, and with --test runs the tests there under
# qemu-user:
#   scripts/cross.sh armel|armhf|arm64 [--test [CTEST-ARGS...]]
#   scripts/cross.sh armel|armhf|arm64 --game    (the game program alone)
#   scripts/cross.sh armel|armhf|arm64 --target NAME...    (those targets alone)
# Installs what is missing (the cross compiler, qemu-user, CMake), makes the
# sysroot build-ARCH/sysroot from downloaded packages (scripts/sysroot.sh)
# and configures with cmake/debian-cross.cmake. --test runs every test but
# the long ones, the bundle's and the port's, which scripts/bundle.sh and
# scripts/port.sh run (ctest -LE 'full|bundle|port'); other CTEST-ARGS
# replace that.
set -euo pipefail
cd "$(dirname "$0")/.."
arch="${1:-}"
case "$arch" in
  armel) compiler=g++-arm-linux-gnueabi ;;
  armhf) compiler=g++-arm-linux-gnueabihf ;;
  arm64) compiler=g++-aarch64-linux-gnu ;;
  *) echo "usage: scripts/cross.sh armel|armhf|arm64 [--game | --target NAME... | --test [CTEST-ARGS...]]" >&2; exit 2 ;;
esac
shift
test=false
targets=()
if [[ "${1:-}" == "--test" ]]; then
  test=true
  shift
elif [[ "${1:-}" == "--game" ]]; then
  targets=(--target twinfall)
  shift
elif [[ "${1:-}" == "--target" ]]; then
  shift
  targets=(--target "$@")
  shift $#
fi

scripts/install-packages.sh cmake make pkg-config "$compiler" qemu-user
build="build-$arch"
scripts/sysroot.sh "$arch" "$build/sysroot"
# -O2, as Debian builds its packages (and quicker to compile than -O3).
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/debian-cross.cmake" \
  -DTWINFALL_ARCH="$arch" -DTWINFALL_SYSROOT="$PWD/$build/sysroot" >/dev/null
cmake --build "$build" -j2 "${targets[@]}"

if $test; then
  args=("$@")
  ((${#args[@]})) || args=(-LE 'full|bundle|port')
  ctest --test-dir "$build" --output-on-failure -j2 "${args[@]}"
fi
