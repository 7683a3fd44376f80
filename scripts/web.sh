#!/usr/bin/env bash
# Installs what is missing (Debian 12) and builds Twinfall for the browser
# into build-web/ (index.html, twinfall.js, twinfall.wasm, twinfall-data.js,
# twinfall.data), with Debian's emscripten, offline.
#   scripts/web.sh             build
#   scripts/web.sh --serve [PORT]
#                              build, then serve build-web/ on 127.0.0.1
#                              (default port 8320) until Ctrl-C
#   scripts/web.sh --tests     build, and install what the browser tests
#                              need: Debian's chromium and, with the
#                              machine's npm, puppeteer-core as locked in
#                              tests/web/package-lock.json
set -euo pipefail
cd "$(dirname "$0")/.."

mode="${1:-}"
packages=(emscripten cmake make pkg-config python3 googletest)
[[ "$mode" == "--tests" ]] && packages+=(chromium)
scripts/install-packages.sh "${packages[@]}"

# Debian's emscripten finds its JavaScript modules (its optimizer's) only
# through NODE_PATH when the machine's node is not Debian's own.
export NODE_PATH=/usr/share/nodejs
# (emcmake names the command it runs on stderr: that line is left out)
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release 2> >(grep -v '^configure: ' >&2) >/dev/null
cmake --build build-web -j2

case "$mode" in
  --tests)
    if ! command -v npm >/dev/null; then
      echo "npm is missing: the browser tests need node and npm" >&2
      exit 1
    fi
    # (npm ci starts afresh each time: only when the lock file changed)
    if [[ ! tests/web/node_modules/.package-lock.json -nt tests/web/package-lock.json ]]; then
      (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
    fi
    ;;
  --serve)
    port="${2:-8320}"
    echo "Twinfall: http://127.0.0.1:$port/ (Ctrl-C stops)"
    exec python3 -m http.server --bind 127.0.0.1 --directory build-web "$port"
    ;;
esac
