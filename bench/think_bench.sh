#!/bin/sh
# The longest stretch without a poll while show me, the hint and the stuck
# check think (bench/think_bench.cpp), on every position of the classic
# set's best solutions and on our long-think fixtures. Builds what it needs
# first.
#   bench/think_bench.sh [--against REV] [-- think_bench's options]
# --against REV also builds the same benchmark against the game of git
# revision REV (its sources unpacked into build-bench/think-REV, with this
# benchmark and its fixtures added) and runs it first: the figures before.
set -eu
cd "$(dirname "$0")/.."
against=
if [ "${1:-}" = --against ]; then
  against=$2
  shift 2
fi
[ "${1:-}" = -- ] && shift
if [ -n "$against" ]; then
  old="build-bench/think-$against"
  rm -rf "$old"
  mkdir -p "$old/src"
  git archive "$against" | tar -x -C "$old/src"
  mkdir -p "$old/src/tests/support"
  cp bench/think_bench.cpp "$old/src/bench/"
  cp tests/support/long_think_boards.h "$old/src/tests/support/"
  sed -n '/^# The aids. long work/,$p' bench/CMakeLists.txt >>"$old/src/bench/CMakeLists.txt"
  cmake -S "$old/src" -B "$old/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$old/build" -j2 --target think_bench >/dev/null
  echo "before ($against):"
  "$old/build/bench/think_bench" --root . "$@"
  echo "now ($(git rev-parse --short HEAD)):"
fi
cmake --build build -j2 --target think_bench >/dev/null
exec build/bench/think_bench --root . "$@"
