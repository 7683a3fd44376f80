#!/usr/bin/env bash
# Installs what is missing (Debian 12) and builds Twinfall for the browser
# with Debian's emscripten, offline. The page lands in its own folder,
# build-web/page/, which holds the page's files and nothing else
# (index.html, the game's twinfall.js and twinfall.wasm, its data package
# twinfall-data.js and twinfall.data, gamepad.js, twinfall.webmanifest,
# icon-256.png and the service worker sw.js): copy that folder to any static
# web server to publish the game.
#   scripts/web.sh             build
#   scripts/web.sh --serve [PORT] [--lan]
#                              build, then serve build-web/page/ with gzip
#                              (port 8320 by default) until Ctrl-C, on
#                              127.0.0.1 only, or with --lan on every
#                              address, naming the address a phone on the
#                              same network opens
#   scripts/web.sh --tests     build, and install what the browser tests
#                              need: Debian's chromium and, with the
#                              machine's npm, puppeteer-core as locked in
#                              tests/web/package-lock.json
set -euo pipefail
cd "$(dirname "$0")/.."

mode="${1:-}"
# (emscripten, cmake and the rest build the game; python3 writes the
# images as PAM and the service worker; node-terser minifies the scripts
# and node-clean-css the page's style sheet,
# cwebp (webp) stores the images as lossless WebP)
packages=(emscripten cmake make pkg-config python3 googletest node-terser node-clean-css webp)
[[ "$mode" == "--tests" ]] && packages+=(chromium)
scripts/install-packages.sh "${packages[@]}"

# Debian's emscripten finds its JavaScript modules (its optimizer's) only
# through NODE_PATH when the machine's node is not Debian's own.
export NODE_PATH=/usr/share/nodejs
# Closure Compiler, which shrinks the game's script, with the machine's npm
# (Debian's emscripten comes without it), as locked in
# web/closure/package-lock.json; without npm the page builds larger.
if command -v npm >/dev/null; then
  if [[ ! web/closure/node_modules/.package-lock.json -nt web/closure/package-lock.json ]]; then
    (cd web/closure && npm ci --no-audit --no-fund --loglevel=error)
  fi
else
  echo "npm is missing: the page is built without Closure Compiler, larger than promised" >&2
fi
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
    shift
    port=8320
    lan=()
    for arg in "$@"; do
      case "$arg" in
        --lan) lan=(--lan) ;;
        *[!0-9]* | "") echo "usage: scripts/web.sh --serve [PORT] [--lan]" >&2; exit 2 ;;
        *) port=$arg ;;
      esac
    done
    echo "Ctrl-C stops the server."
    exec python3 web/serve.py build-web/page --port "$port" "${lan[@]}"
    ;;
esac
