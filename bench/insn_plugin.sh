#!/usr/bin/env bash
# Builds bench/insn_marks.c, the qemu TCG plugin that counts the guest
# instructions between a program's marks, into the file named (for
# the ARM counting benchmarks, bench/arm_prepare.sh). Debian ships no plugin
# header, so qemu-plugin.h comes from the source package of the qemu-user
# installed (fetched once through a private APT configuration with the
# machine's Debian mirrors as source archives, kept while the version is).
# Run after scripts/cross.sh, which installs qemu-user.
#   bench/insn_plugin.sh OUT.so
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target="$1"
cd "$root"
out="$root/build-bench/arm-solver"
mkdir -p "$out"
scripts/install-packages.sh cmake make gcc xz-utils >/dev/null

# qemu-plugin.h from the source package of the qemu-user installed (Debian
# ships no plugin header), fetched through a private APT configuration with
# the machine's Debian mirrors as source archives; kept while the version is.
version="$(dpkg-query -W -f '${Version}' qemu-user)"
# The source's version: the binary's less a rebuild's +bN.
source_version="${version%+b[0-9]*}"
plugin_dir="$out/qemu-${source_version#*:}"
if [[ ! -f "$plugin_dir/qemu-plugin.h" ]]; then
  apt_dir="$out/apt"
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir"/{lists/partial,archives/partial,etc/sources.list.d,etc/preferences.d,etc/apt.conf.d}
  : >"$apt_dir/status"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
    [[ -f "$f" ]] || continue
    # Debian's archives only (deb822 paragraphs or one-line entries), as
    # source archives.
    if [[ "$f" == *.sources ]]; then
      awk -v RS= -v ORS='\n\n' '/debian/' "$f" | sed 's/^Types: .*/Types: deb-src/'
    else
      grep -E '^deb .*debian' "$f" | sed 's/^deb /deb-src /' || true
    fi >"$apt_dir/etc/${f#/etc/apt/}"
  done
  apt-config dump Acquire >"$apt_dir/apt.conf"
  cat >>"$apt_dir/apt.conf" <<EOF
Dir::State "$apt_dir";
Dir::State::Lists "$apt_dir/lists";
Dir::State::status "$apt_dir/status";
Dir::Cache "$apt_dir";
Dir::Etc "$apt_dir/etc";
Dir::Etc::Trusted "/etc/apt/trusted.gpg";
Dir::Etc::TrustedParts "/etc/apt/trusted.gpg.d";
Acquire::Languages "none";
APT::Sandbox::User "root";
EOF
  export APT_CONFIG="$apt_dir/apt.conf"
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  (cd "$apt_dir" && apt-get source --download-only -qq "qemu=$source_version")
  unset APT_CONFIG
  mkdir -p "$plugin_dir"
  tar -xJf "$apt_dir"/qemu_*.orig.tar.xz -C "$plugin_dir" --strip-components=3 --wildcards '*/include/qemu/qemu-plugin.h'
  rm -rf "$apt_dir"
fi
cc -O2 -Wall -Wextra -Werror -shared -fPIC -I "$plugin_dir" -o "$target" bench/insn_marks.c

