#!/usr/bin/env bash
# Fuzzing with libFuzzer: installs clang and libFuzzer when missing, builds
# the fuzz targets (build-fuzz/, clang, AddressSanitizer and UBSan) and runs
# them from the seed corpora and regression cases in fuzz/.
#
#   bench/fuzz.sh                    the long run: 10,000,000 executions of the
#                                    stage scanner, 1,000,000 of the save file,
#                                    300,000 of the image slots
#   bench/fuzz.sh --seconds 60       each target for 60 s instead (CI)
#   bench/fuzz.sh --runs N           N executions of each target instead
#   bench/fuzz.sh --jobs 2 [...]     that many fuzzing processes per target
#   bench/fuzz.sh stage_file         only the targets named
#
# Prints, per target, the executions, the time, executions per second (the
# whole run; and the lowest, median and highest over five slices of equal
# work, each a libFuzzer run going on from the corpus the slices before grew;
# one slice with --seconds) and whether anything was found. A find
# (a crash, a violated property, a leak, a timeout) is saved under
# build-fuzz/artifacts/TARGET/ and ends the script with status 1: make it a
# regression case in fuzz/regressions/TARGET/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"

seconds=""
jobs=1
slices=5
targets=()
while (($#)); do
  case "$1" in
    --seconds) seconds="$2"; slices=1; shift 2 ;;
    --runs) only_runs="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    -h|--help) sed -n '2,22p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
((${#targets[@]})) || targets=(stage_file save_file images)
declare -A runs=([stage_file]=10000000 [save_file]=1000000 [images]=300000)
# Stage files of up to 2 KiB: 60 compact records fit in 1 KiB, and the
# scanner's time grows with the length (one read per byte).
declare -A extra=([stage_file]="-max_len=2048" [save_file]="" [images]="")
if [[ -n "${only_runs:-}" ]]; then
  for t in "${targets[@]}"; do runs[$t]=$only_runs; done
fi

# clang and libFuzzer (Debian 12: clang-14 with libclang-rt-14-dev).
packages=(cmake make pkg-config libsdl1.2-dev clang-14 libclang-rt-14-dev)
"$root/scripts/install-packages.sh" "${packages[@]}"

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTWINFALL_FUZZ=ON -DTWINFALL_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}" >/dev/null

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset DISPLAY
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp"
found=0
for t in "${targets[@]}"; do
  # A fresh working corpus from the seeds; the regression cases are read too.
  # Every path is absolute: the targets change their working directory.
  work="$build/corpus/$t"
  artifacts="$build/artifacts/$t"
  logs="$build/logs/$t"
  rm -rf "$work" "$logs"
  mkdir -p "$work" "$artifacts" "$logs"
  inputs=("$work" "$root/fuzz/corpus/$t")
  [[ -d "$root/fuzz/regressions/$t" ]] && inputs+=("$root/fuzz/regressions/$t")
  parallel=()
  ((jobs > 1)) && parallel=(-jobs="$jobs" -workers="$jobs")
  # The run is cut into slices of equal work, each a libFuzzer run that goes
  # on from the corpus the ones before grew; executions per second are
  # measured per slice.
  limit=(-runs=$(( ${runs[$t]} / jobs / slices )))
  [[ -n "$seconds" ]] && limit=(-max_total_time=$(( seconds / slices )))
  total=0
  rates=()
  status=0
  for ((k = 1; k <= slices && status == 0; k++)); do
    dir="$logs/slice$k"
    mkdir -p "$dir"
    start=$(date +%s.%N)
    # shellcheck disable=SC2086 # the extra flags are words
    (cd "$dir" && "$build/fuzz/fuzz_$t" "${limit[@]}" "${parallel[@]}" ${extra[$t]} -timeout=10 -rss_limit_mb=3072 \
       -artifact_prefix="$artifacts/" -print_final_stats=1 "${inputs[@]}" >"$dir/run.log" 2>&1) || status=$?
    end=$(date +%s.%N)
    cat "$dir"/*.log >"$dir/all.txt"
    # With -jobs each process logs to fuzz-N.log, and run.log repeats them.
    counted=("$dir"/fuzz-*.log)
    [[ -e "${counted[0]}" ]] || counted=("$dir/run.log")
    n=$(cat "${counted[@]}" | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s += $1} END {print s + 0}')
    total=$((total + n))
    rates+=("$(awk -v n="$n" -v a="$start" -v b="$end" 'BEGIN { printf "%.0f", n / (b - a) }')")
    seconds_used=$(awk -v a="$start" -v b="$end" -v s="${seconds_used:-0}" 'BEGIN { print s + b - a }')
  done
  sorted=$(printf '%s\n' "${rates[@]}" | sort -n)
  count=${#rates[@]}
  low=$(printf '%s\n' "$sorted" | head -1)
  high=$(printf '%s\n' "$sorted" | tail -1)
  median=$(printf '%s\n' "$sorted" | sed -n "$(( (count + 1) / 2 ))p")
  awk -v t="$t" -v n="$total" -v s="$seconds_used" -v k="$count" -v lo="$low" -v me="$median" -v hi="$high" -v j="$jobs" \
    'BEGIN { printf "%-10s %12d executions in %7.1f s: %7.0f exec/s (%d process(es); per slice of %d: min %s, median %s, max %s)\n", t, n, s, n / s, j, k, lo, me, hi }'
  unset seconds_used
  if ((status)) || cat "$logs"/slice*/all.txt | grep -q -E '^==[0-9]+==ERROR|property violated|SUMMARY: |runtime error'; then
    echo "$t: FOUND something (status $status); see $logs/ and $artifacts/"
    cat "$logs"/slice*/all.txt | grep -E 'ERROR|property violated|SUMMARY|runtime error|Test unit written' | head -20
    found=1
  else
    echo "$t: nothing found"
  fi
done
exit "$found"
