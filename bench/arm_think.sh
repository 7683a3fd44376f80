#!/usr/bin/env bash
# Benchmark: the aids' long work on the ARM handhelds, counted: the most
# guest instructions the game executes between two polls of its events
# while show me, the hint and the stuck check think (bench/think_bench.cpp,
# the same thinks as bench/think_bench.sh), under qemu-user with the
# counting plugin (bench/insn_marks.c), read as a time at 1 GHz (one
# instruction a nanosecond; a real core does more or less a cycle, so this
# bounds, it does not time).
#   bench/arm_think.sh [arm64|armhf|both] [-- think_bench's options]
# Steps: cross-build think_bench (scripts/cross.sh, -O2), build the plugin
# (bench/insn_plugin.sh), run think_bench --marks 1 under qemu-aarch64 /
# qemu-arm with the plugin: each poll closes a mark and opens the next, and
# think_bench names the marks of each think; then per set, min / median /
# max of each think's most instructions between two polls.
# Time: a few minutes per architecture once built.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
source bench/arm_prepare.sh
out="$root/build-bench/arm-think"
arm_prepare arm_think think_bench "$out" "$@"
set -- "${arm_args[@]}"

for arch in "${arches[@]}"; do
  qemu=$(arm_qemu "$arch")
  start=$SECONDS
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$qemu" -L "$root/build-$arch/sysroot" \
    -plugin "$out/insn_marks.so,out=$out/$arch.counts" \
    "$root/build-$arch/bench/think_bench" --root "$root" --marks 1 "$@" >"$out/$arch.out"
  echo "$arch: counted in $((SECONDS - start)) s"
  # Each think's most instructions between two polls: the marks it names,
  # then min / median / max per set (the label's words before the position).
  awk 'NR == FNR { if ($1 != "total") count[$1] = $2; next }
       $1 == "marks" {
         most = 0
         for (m = $(NF - 1); m <= $NF; m++) if (count[m] > most) most = count[m]
         set = $2; for (i = 3; i < NF - 1; i++) if ($i !~ /[0-9]+\/[0-9]+/) set = set " " $i
         print set "\t" most "\t" $0
       }' "$out/$arch.counts" "$out/$arch.out" | sort -t$'\t' -k1,1 -k2,2n >"$out/$arch.sorted"
  awk -F'\t' -v arch="$arch" '
    { v[$1, n[$1]++] = $2; if (!($1 in seen)) { seen[$1] = 1; order[k++] = $1 } }
    END {
      for (i = 0; i < k; i++) {
        s = order[i]; c = n[s]
        printf "  %-6s %-28s n=%-5d most instructions between two polls: min %11.0f  median %11.0f  max %11.0f (%7.1f ms at 1 GHz)\n",
          arch, s, c, v[s, 0], v[s, int((c - 1) / 2)], v[s, c - 1], v[s, c - 1] / 1e6
      }
    }' "$out/$arch.sorted"
done
