#!/usr/bin/env bash
# Benchmark: a player's set of 60 stages checked on the ARM handhelds,
# counted: the guest instructions of each check (bench/sets_bench.cpp, the
# same check as bench/sets.sh, a copy of stage/expert.ini by default) under
# qemu-user with the counting plugin (bench/insn_marks.c), read as a time at
# 1 GHz (one instruction a nanosecond; a real core does more or less a
# cycle, so this bounds, it does not time).
#   bench/arm_sets.sh [arm64|armhf|both] [-- sets_bench's options]
# Steps: cross-build sets_bench (scripts/cross.sh, -O2), build the plugin
# (bench/insn_plugin.sh), run sets_bench --marks 1 under qemu-aarch64 /
# qemu-arm with the plugin (each run's check is one mark); min / median /
# max over the runs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
source bench/arm_prepare.sh
out="$root/build-bench/arm-sets"
arm_prepare arm_sets sets_bench "$out" "$@"
set -- "${arm_args[@]}"

for arch in "${arches[@]}"; do
  qemu=$(arm_qemu "$arch")
  start=$SECONDS
  rm -f "$out/$arch.counts"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$qemu" -L "$root/build-$arch/sysroot" \
    -plugin "$out/insn_marks.so,out=$out/$arch.counts" \
    "$root/build-$arch/bench/sets_bench" --repeat 3 --marks 1 "$@" >"$out/$arch.out"
  echo "$arch: counted in $((SECONDS - start)) s"
  head -1 "$out/$arch.out" | sed "s/^/  $arch /"
  awk '$1 != "total" { print $2 }' "$out/$arch.counts" | sort -n | awk -v arch="$arch" '
    { v[n++] = $1 }
    END {
      printf "  %-6s check of the whole set, instructions: min %.0f  median %.0f  max %.0f (%.1f / %.1f / %.1f s at 1 GHz, n=%d)\n",
        arch, v[0], v[int((n - 1) / 2)], v[n - 1], v[0] / 1e9, v[int((n - 1) / 2)] / 1e9, v[n - 1] / 1e9, n
    }'
done
