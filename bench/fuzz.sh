#!/usr/bin/env bash
# Fuzzing with libFuzzer: installs clang and libFuzzer when missing, builds
# the fuzz targets (build-fuzz/, clang, AddressSanitizer and UBSan) and runs
# them from the seed corpora and regression cases in fuzz/.
#
#   bench/fuzz.sh                    the long run: 10,000,000 executions of the
#                                    stage scanner, 1,000,000 of the save file,
#                                    300,000 of the image slots
#   bench/fuzz.sh --seconds 60       each target for 60 s instead (CI)
#   bench/fuzz.sh --jobs 2 [...]     that many fuzzing processes per target
#   bench/fuzz.sh stage_file         only the targets named
#
# Prints, per target, the executions, the time, executions per second (the
# whole run; and the lowest, median and highest of libFuzzer's own reports,
# each an average since its start) and whether anything was found. A find
# (a crash, a violated property, a leak, a timeout) is saved under
# build-fuzz/artifacts/TARGET/ and ends the script with status 1: make it a
# regression case in fuzz/regressions/TARGET/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"

seconds=""
jobs=1
targets=()
while (($#)); do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    -h|--help) sed -n '2,18p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
((${#targets[@]})) || targets=(stage_file save_file images)
declare -A runs=([stage_file]=10000000 [save_file]=1000000 [images]=300000)

# clang and libFuzzer (Debian 12: clang-14 with libclang-rt-14-dev).
packages=(cmake make pkg-config libsdl1.2-dev clang-14 libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi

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
  limit=(-runs=$(( ${runs[$t]} / jobs )))
  [[ -n "$seconds" ]] && limit=(-max_total_time="$seconds")
  start=$(date +%s.%N)
  status=0
  parallel=()
  ((jobs > 1)) && parallel=(-jobs="$jobs" -workers="$jobs")
  (cd "$logs" && "$build/fuzz/fuzz_$t" "${limit[@]}" "${parallel[@]}" -timeout=10 \
     -rss_limit_mb=3072 -artifact_prefix="$artifacts/" -print_final_stats=1 "${inputs[@]}" \
     >"$logs/run.log" 2>&1) || status=$?
  end=$(date +%s.%N)
  cat "$logs"/*.log >"$logs/all.txt"
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/all.txt" | awk '{s += $1} END {print s + 0}')
  rates=$(grep -o 'exec/s: [0-9]*' "$logs/all.txt" | awk '{print $2}' | sort -n)
  count=$(printf '%s\n' "$rates" | grep -c . || true)
  if ((count)); then
    low=$(printf '%s\n' "$rates" | head -1)
    high=$(printf '%s\n' "$rates" | tail -1)
    median=$(printf '%s\n' "$rates" | sed -n "$(( (count + 1) / 2 ))p")
  else
    low=-; high=-; median=-
  fi
  awk -v t="$t" -v n="$executions" -v a="$start" -v b="$end" -v lo="$low" -v me="$median" -v hi="$high" -v j="$jobs" \
    'BEGIN { s = b - a; printf "%-10s %12d executions in %7.1f s: %8.0f exec/s over %d process(es) (libFuzzer reports: min %s, median %s, max %s)\n", t, n, s, n / s, j, lo, me, hi }'
  if ((status)) || grep -q -E '^==[0-9]+==ERROR|property violated|SUMMARY: |runtime error' "$logs/all.txt"; then
    echo "$t: FOUND something (status $status); see $logs/ and $artifacts/"
    grep -h -E 'ERROR|property violated|SUMMARY|runtime error|Test unit written' "$logs/all.txt" | head -20
    found=1
  else
    echo "$t: nothing found"
  fi
done
exit "$found"
