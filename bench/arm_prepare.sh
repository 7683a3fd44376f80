# Sourced by the benchmarks that count guest instructions on ARM
# (bench/arm_solver.sh, bench/arm_think.sh, bench/arm_sets.sh):
#   arm_prepare NAME PROGRAM OUT [arm64|armhf|both] [-- OPTIONS...]
# reads the architectures (both by default) into `arches` and the options
# into `arm_args`; cross-builds the bench program PROGRAM for each
# (scripts/cross.sh, -O2 as Debian builds; this installs qemu-user, whose
# version the plugin's header must match; the log in OUT/cross-ARCH.log),
# then the counting plugin into OUT/insn_marks.so (bench/insn_plugin.sh).
# arm_qemu ARCH names the qemu-user program of ARCH.
arm_prepare() {
  local name=$1 program=$2 out=$3 which=both arch
  shift 3
  if (($#)) && [[ "$1" != -- ]]; then
    which=$1
    shift
  fi
  [[ "${1:-}" == -- ]] && shift
  case "$which" in
    arm64 | armhf) arches=("$which") ;;
    both) arches=(arm64 armhf) ;;
    *) echo "usage: bench/$name.sh [arm64|armhf|both] [-- OPTIONS]" >&2; exit 2 ;;
  esac
  arm_args=("$@")
  mkdir -p "$out"
  for arch in "${arches[@]}"; do
    scripts/cross.sh "$arch" --target "$program" >"$out/cross-$arch.log" 2>&1 ||
      { cat "$out/cross-$arch.log" >&2; exit 1; }
  done
  bench/insn_plugin.sh "$out/insn_marks.so"
}

arm_qemu() {
  case "$1" in
    arm64) echo qemu-aarch64 ;;
    armhf) echo qemu-arm ;;
  esac
}
