#!/usr/bin/env bash
# Cross-builds Twinfall (the game, the tools and the tests) for a Debian ARM
# architecture into build-ARCH/, and with --test runs the tests there under
# qemu-user:
#   scripts/cross.sh armel|armhf|arm64 [--test [CTEST-ARGS...]]
#   scripts/cross.sh armel|armhf|arm64 --game    (the game program alone)
#   scripts/cross.sh armel|armhf|arm64 --target NAME...    (those targets alone)
#   scripts/cross.sh armel|armhf|arm64 --unit [CTEST-ARGS...]
#                       the game and the programs of the labels unit and
#                       stages alone, and their tests (ctest -L 'unit|stages'
#                       and CTEST-ARGS): what CI runs under qemu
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
  *) echo "usage: scripts/cross.sh armel|armhf|arm64 [--game | --target NAME... | --test [CTEST-ARGS...] | --unit [CTEST-ARGS...]]" >&2; exit 2 ;;
esac
shift
test=false
targets=()
unit=false
if [[ "${1:-}" == "--unit" ]]; then
  test=true
  unit=true
  targets=(--target twinfall unit_tests stage_tests)
  shift
elif [[ "${1:-}" == "--test" ]]; then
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
  if $unit; then
    args=(-L 'unit|stages' "${args[@]}")
  elif ((${#args[@]} == 0)); then
    args=(-LE 'full|bundle|port')
  fi
  ctest --test-dir "$build" --output-on-failure -j2 "${args[@]}"
fi
