#!/usr/bin/env bash
# Makes a Debian sysroot for a foreign architecture from downloaded
# packages, without touching this machine's own package set:
#   scripts/sysroot.sh ARCH DIR [bullseye]     (ARCH: armel, armhf or arm64)
# A private apt configuration whose architecture is ARCH reads the machine's
# Debian sources into DIR/.apt and downloads what the build and the tests need
# with every dependency; each package is unpacked into DIR with dpkg -x.
# By default the sysroot is Debian 12's (bookworm, the machine's own suite).
# With bullseye it is Debian 11's C library (glibc 2.31), classic SDL 1.2's
# headers and Debian 11's SDL 2 (2.0.14): the handheld port links its game
# against it so that the game runs on older C libraries, and its tests play
# the port on it as on a device of an older firmware (scripts/port.sh).
# Absolute symbolic links are made relative, so they stay inside DIR.
# A finished sysroot (DIR/.complete lists its packages) is kept as it is
# while this script and its package list stay the same.
set -euo pipefail
arch="${1:?usage: scripts/sysroot.sh ARCH DIR}"
root="${2:?usage: scripts/sysroot.sh ARCH DIR}"
mkdir -p "$root"
root="$(cd "$root" && pwd)"
suite="${3:-bookworm}"
case "$arch" in armel | armhf | arm64) ;; *) echo "unknown architecture $arch" >&2; exit 2 ;; esac
case "$suite" in bookworm | bullseye) ;; *) echo "unknown suite $suite" >&2; exit 2 ;; esac

# SDL 1.2, GoogleTest and libpng (artgen's icons) to build against (X11 comes
# with SDL); the C++ run-time; the SDL2-based SDL 1.2 with SDL2 for the .compat runs; libcaca's
# terminal libraries, which classic SDL loads.
wanted=(libsdl1.2-dev libgtest-dev libpng-dev libstdc++6 libncursesw6 libtinfo6 libsdl1.2-compat libsdl2-2.0-0)
# Debian 11's: the C library's headers and its libraries to link against,
# SDL 1.2's headers (its libSDL.so, whose soname both SDL 1.2s share), and
# SDL 2 with its libraries, which the port's SDL 1.2 draws through.
[[ "$suite" == bullseye ]] && wanted=(libc6-dev libsdl1.2-dev libsdl2-2.0-0)

# The first line of DIR/.complete: this script's version and the package list.
stamp="$(sha256sum "$0" | cut -c1-16) $suite ${wanted[*]}"
if [[ -f "$root/.complete" && "$(head -1 "$root/.complete")" == "$stamp" ]]; then
  exit 0
fi
# Start again, but only in an empty folder or one this script made.
if [[ -n "$(ls -A "$root")" && ! -e "$root/.apt" ]]; then
  echo "$root is not empty and not a sysroot made by this script" >&2
  exit 2
fi
rm -rf "$root"
apt_dir="$root/.apt"
mkdir -p "$apt_dir"/{lists/partial,archives/partial,etc/preferences.d,etc/apt.conf.d} "$apt_dir/etc/sources.list.d"
: >"$apt_dir/status"
# The machine's Debian sources; for bullseye the same mirrors with Debian 11's
# suites (bookworm-updates becomes bullseye-updates) less the security
# archive, whose bullseye pool the mirror here does not serve (its files
# answer 404). The point releases in bullseye-updates carry its fixes.
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
  [[ -f "$f" ]] || continue
  if [[ "$suite" == bookworm ]]; then
    cp "$f" "$apt_dir/etc/${f#/etc/apt/}"
  else
    # A deb822 paragraph, or a one-line entry, that names a -security suite goes.
    if [[ "$f" == *.sources ]]; then
      sed 's/\bbookworm\b/bullseye/g' "$f" | awk -v RS= -v ORS='\n\n' '!/-security/'
    else
      sed 's/\bbookworm\b/bullseye/g' "$f" | grep -v -- '-security' || true
    fi >"$apt_dir/etc/${f#/etc/apt/}"
  fi
done
# This machine's download settings (proxies, mirrors' dates and the like),
# then the sysroot's own.
apt-config dump Acquire >"$apt_dir/apt.conf"
cat >>"$apt_dir/apt.conf" <<EOF
APT::Architecture "$arch";
APT::Architectures { "$arch"; };
Dir::State "$apt_dir";
Dir::State::Lists "$apt_dir/lists";
Dir::State::status "$apt_dir/status";
Dir::Cache "$apt_dir";
Dir::Cache::Archives "$apt_dir/archives";
Dir::Etc "$apt_dir/etc";
Dir::Etc::Trusted "/etc/apt/trusted.gpg";
Dir::Etc::TrustedParts "/etc/apt/trusted.gpg.d";
Acquire::Languages "none";
APT::Sandbox::User "root";
EOF
export APT_CONFIG="$apt_dir/apt.conf"

echo "sysroot $arch ($suite): reading the package lists"
apt-get -o DPkg::Lock::Timeout=600 update -qq
# apt's own resolver picks the closure: the system it installs into is the
# empty status file above, so every dependency is downloaded.
echo "sysroot $arch ($suite): downloading"
apt-get -o DPkg::Lock::Timeout=600 install --download-only -y -qq --no-install-recommends "${wanted[@]}" >/dev/null
for deb in "$apt_dir"/archives/*.deb; do
  dpkg -x "$deb" "$root"
done

# dpkg -x keeps absolute links (libfoo.so -> /lib/...); point them inside.
while IFS= read -r -d '' link; do
  target="$(readlink "$link")"
  [[ "$target" == /* ]] || continue
  ln -sfn "$(realpath -s -m --relative-to="$(dirname "$link")" "$root$target")" "$link"
done < <(find "$root" -path "$apt_dir" -prune -o -type l -print0)

# qemu looks for a file in the sysroot first and then on this machine, so
# without a cache of its own the ARM dynamic linker would read this machine's
# /etc/ld.so.cache and try its libraries first. An empty cache is ignored:
# the linker searches the sysroot's library folders.
: >"$root/etc/ld.so.cache"

{
  echo "$stamp"
  for deb in "$apt_dir"/archives/*.deb; do echo "${deb##*/}"; done
} >"$root/.complete"
rm -rf "$apt_dir/archives" "$apt_dir/lists" "$apt_dir"/*.bin
echo "sysroot $arch: $(du -sh "$root" | cut -f1) in $root"
