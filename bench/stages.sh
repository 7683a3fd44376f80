#!/usr/bin/env bash
# Benchmark: time and peak memory to prove all 60 stages of a stage file
# (stage/classic.ini, or the one --file names) with the stage kit's solver, on
# one core, in a Release build. Not a test: run it by hand.
#   bench/stages.sh [BUILD] [ROUNDS]                  this tree (default build-bench, 5 rounds)
#   bench/stages.sh --file stage/expert.ini ...       another stage file
#   bench/stages.sh --against REV [BUILD] [ROUNDS]    this tree against git revision REV
#   bench/stages.sh --instructions ...                also count instructions
# A round proves all 60 stages once with each stage kit; with --against the
# two take turns, so both see the same load, and the ratio (this tree / REV)
# is given per round. Times are min / median / max over the rounds.
# --instructions counts the instructions of one more proof per stage kit
# under valgrind's callgrind (slow, but blind to other load on the machine).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
against=""
instructions=false
file=()  # --file PATH, when given (a stage kit of before --file has none)
while [[ "${1:-}" == --* ]]; do
  case "$1" in
    --against) against="${2:?--against needs a git revision}"; shift 2 ;;
    --instructions) instructions=true; shift ;;
    --file) file=(--file "${2:?--file needs a stage file}"); shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
build="${1:-$root/build-bench}"
rounds="${2:-5}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target stagekit -j2 >/dev/null
kits=("$build/tools/stagekit/stagekit")
names=("this tree")
if [[ -n "$against" ]]; then
  src="$build/against/src"
  rm -rf "$build/against"
  mkdir -p "$src"
  git -C "$root" archive "$against" | tar -x -C "$src"
  cmake -S "$src" -B "$build/against/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build/against/build" --target stagekit -j2 >/dev/null
  kits+=("$build/against/build/tools/stagekit/stagekit")
  names+=("$against")
fi

# One proof of all stages on core 0 with stage kit K: prints its seconds;
# the stage kit's report is kept in $build/run-K.txt.
prove() {
  (cd "$root" && taskset -c 0 "${kits[$1]}" bench --repeat 1 "${file[@]}") >"$build/run-$1.txt"
  sed -n 's/.*best of 1 runs \([0-9.]*\) s.*/\1/p' "$build/run-$1.txt"
}
stats() { sort -g | awk '{v[NR] = $1} END {printf "min %.3f  median %.3f  max %.3f", v[1], v[int((NR + 1) / 2)], v[NR]}'; }

times=("" "")
ratios=""
for ((r = 1; r <= rounds; r++)); do
  for k in "${!kits[@]}"; do
    t[k]="$(prove "$k")"
    times[k]+="${t[k]}"$'\n'
  done
  if [[ -n "$against" ]]; then
    ratios+="$(awk -v a="${t[0]}" -v b="${t[1]}" 'BEGIN {printf "%.4f", a / b}')"$'\n'
  fi
done
for k in "${!kits[@]}"; do
  echo "${names[k]}: $(printf '%s' "${times[k]}" | stats) s ($rounds rounds)"
done
[[ -z "$against" ]] || echo "ratio this tree / $against: $(printf '%s' "$ratios" | stats)"
if $instructions; then
  "$root/scripts/install-packages.sh" valgrind
  for k in "${!kits[@]}"; do
    count[k]="$(cd "$root" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "${kits[k]}" bench --repeat 1 "${file[@]}" 2>&1 |
      sed -n 's/.*Collected : \([0-9]*\).*/\1/p')"
    echo "${names[k]}: ${count[k]} instructions"
  done
  [[ -z "$against" ]] || awk -v a="${count[0]}" -v b="${count[1]}" -v r="$against" \
    'BEGIN {printf "instructions this tree / %s: %.4f\n", r, a / b}'
fi
echo "this tree, last round:"
sed -n '1s/: best of 1 runs [0-9.]* s,/:/p; 2,$p' "$build/run-0.txt"
