#!/usr/bin/env bash
# Builds the Debian package: installs what the build needs (apt-get
# build-dep on debian/control), then runs dpkg-buildpackage -us -uc -b on a
# copy of the source tree, so that nothing is written beside the repository.
#   scripts/package.sh [OUT_DIR]     (default: build-deb)
# The package lands in OUT_DIR as twinfall_<version>_<arch>.deb; its build
# runs the unit tests headless.
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"
out="$(mkdir -p "${1:-build-deb}" && cd "${1:-build-deb}" && pwd)"

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
apt_get() {
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 -y -qq "$@"
}
if ! dpkg-query -W -f='${Status}' dpkg-dev debhelper 2>/dev/null | grep -q "^\(install ok installed\)\{2\}$" ||
   ! dpkg-checkbuilddeps >/dev/null 2>&1; then
  echo "Installing the package's build dependencies"
  apt_get update
  apt_get install --no-install-recommends dpkg-dev debhelper
  apt_get build-dep --no-install-recommends "$repo"
fi

version="$(dpkg-parsechangelog -S Version)"
src="$out/twinfall-$version"
rm -rf "$src"
mkdir -p "$src"
# The files of the repository (tracked, or new and not ignored); without git,
# everything but the build folders.
if git -C "$repo" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$repo" ls-files -z --cached --others --exclude-standard |
    (cd "$repo" && xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh) |
    tar -C "$repo" --null -T - -cf - | tar -C "$src" -xf -
else
  tar -C "$repo" --exclude='./build*' -cf - . | tar -C "$src" -xf -
fi

rm -f "$out"/twinfall_*.deb "$out"/twinfall-dbgsym_*
(cd "$src" && DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=2}" dpkg-buildpackage -us -uc -b)
ls "$out"/twinfall_"$version"_*.deb
