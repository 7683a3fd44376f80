#!/usr/bin/env bash
# Benchmark: the solver's cost per position on the ARM handhelds, as the
# number of guest instructions each solve executes under qemu-user, read as
# a time at 1 GHz (1 instruction = 1 ns; a real handheld's core does less or
# more than one a cycle, so this ranks and bounds, it does not time).
#   bench/arm_solver.sh [arm64|armhf|both] [-- OPTIONS]
# OPTIONS go to `solver_positions --write` (bench/solver_positions.cpp):
# by default every position of bench/solver.sh is counted, the 574 on the
# stages' best solutions and the 10,000 random ones of seed 1 (the 20 of
# those slowest on this machine are shown apart); --sample K counts K random
# ones and the slowest 20 only, --random N and --seed S change the set.
# Steps: solve the set natively and write it out (build-bench/arm-solver/
# positions.txt); cross-build solver_positions (scripts/cross.sh, -O2 as
# Debian builds); build bench/insn_marks.c, a qemu TCG plugin, against the
# plugin header of the installed qemu-user's Debian source package; solve the
# positions one by one under qemu-aarch64 / qemu-arm with the plugin counting
# the instructions between marks around each solver_solve call (the marks'
# own cost, measured, taken off). The same count on x86-64 (qemu-x86_64 on the
# native build) is printed for comparison, with callgrind's count of the path
# positions as a check of the method; every answer under emulation is checked
# against the native one.
# Time: about 3.5 minutes for both once built (each count about 50 s, the
# whole set being some 60 G instructions; the native solves and callgrind's
# check of the path positions the rest); a first run adds the cross
# compilers, the sysroots and the builds, some minutes each.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
source bench/arm_prepare.sh
build="$root/build-bench"
out="$build/arm-solver"
# (the cross builds first: they install qemu-user, whose version the
# plugin's header must match)
arm_prepare arm_solver solver_positions "$out" "$@"
set -- "${arm_args[@]}"

# The positions, chosen and solved natively.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target solver_positions -j2 >/dev/null
"$build/bench/solver_positions" --write "$out/positions.txt" "$@"
"$build/bench/solver_positions" --solve "$out/positions.txt" >"$out/native.answers"

# count NAME QEMU [QEMU-ARGS...] -- PROGRAM: counts every solve of the set
# into $out/NAME.counts and checks its answers against the native ones.
count() {
  local name="$1"
  shift
  local emulator=()
  while [[ "$1" != -- ]]; do
    emulator+=("$1")
    shift
  done
  shift
  local start=$SECONDS
  "${emulator[@]}" -plugin "$out/insn_marks.so,out=$out/$name.counts" \
    "$1" --solve "$out/positions.txt" --marks 1 >"$out/$name.answers"
  if ! cmp -s "$out/native.answers" "$out/$name.answers"; then
    echo "$name: answers differ from the native ones (see $out/$name.answers)" >&2
    exit 1
  fi
  echo "$name: counted in $((SECONDS - start)) s"
}

# summary NAME: min / median / max per set, in instructions and in ms at
# 1 GHz. Mark 0 brackets nothing: its count is the marks' own, taken off.
summary() {
  local name="$1"
  awk 'NR == FNR { set[FNR] = $1; where[FNR] = $1 " " $2 " (stage " $3 ")"; next }
       $1 == "0" { base = $2; next }
       $1 == "total" { next }
       { n = $2 - base; print set[$1], n, where[$1]; if (set[$1] == "hardest") print "random", n, where[$1] }' \
    "$out/positions.txt" "$out/$name.counts" | sort -k1,1 -k2,2n >"$out/$name.sorted"
  for set in path random hardest; do
    awk -v set="$set" -v name="$name" '
      $1 == set { v[n++] = $2; w = $3 " " $4 " " $5 " " $6 }
      END {
        if (n == 0) exit
        m = v[int((n - 1) / 2)]
        printf "  %-7s %-8s %5d  min %11.0f (%8.3f ms)  median %11.0f (%8.3f ms)  max %11.0f (%8.3f ms)  max: %s\n", name, set, n, v[0], v[0] / 1e6, m, m / 1e6, v[n - 1], v[n - 1] / 1e6, w
      }' "$out/$name.sorted"
  done
}

echo "positions: $(wc -l <"$out/positions.txt") ($(cut -d' ' -f1 "$out/positions.txt" | sort | uniq -c | awk '{printf "%s%s %s", sep, $2, $1; sep = ", "}'); hardest = the random ones slowest on this machine)"
count x86-64 qemu-x86_64 -- "$build/bench/solver_positions"
for arch in "${arches[@]}"; do
  qemu=$(arm_qemu "$arch")
  count "$arch" "$qemu" -L "$root/build-$arch/sysroot" -- "$root/build-$arch/bench/solver_positions"
done
# The counting checked against valgrind's on x86-64: callgrind's count of
# every instruction inside solver_solve, over the path positions, beside the
# plugin's sum for the same solves (callgrind's is a little lower: the few
# instructions between a mark and the call are not in it).
scripts/install-packages.sh valgrind >/dev/null
grep '^path ' "$out/positions.txt" >"$out/path.txt"
valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" --collect-atstart=no \
  --toggle-collect='solver_solve*' "$build/bench/solver_positions" --solve "$out/path.txt" >/dev/null 2>"$out/callgrind.log"
awk -v cg="$(sed -n 's/^totals: //p' "$out/callgrind.out")" \
  'NR == FNR { path[FNR] = $1 == "path"; next }
   $1 == "0" { base = $2; next }
   path[$1] { sum += $2 - base; n++ }
   END { printf "x86-64 check, %d path positions: callgrind %.0f, plugin %.0f instructions (plugin / callgrind %.5f)\n", n, cg, sum, sum / cg }' \
  "$out/positions.txt" "$out/x86-64.counts"
echo "instructions per solve, and ms at 1 GHz (random includes hardest):"
for name in "${arches[@]}" x86-64; do
  summary "$name"
done
