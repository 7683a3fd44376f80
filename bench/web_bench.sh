#!/usr/bin/env bash
# Runs one benchmark of the page in headless chromium (not a test: it prints
# figures):
#   bench/web_bench.sh idle [--seconds S]   processor share at rest
#   bench/web_bench.sh pace [--last N]      step, fall and vanish pace
#   bench/web_bench.sh size                 the page's files, gzipped
#   bench/web_bench.sh tap [--rounds N]     a tap's time to its first frame
#                                           against a key press's
# It builds the page (scripts/web.sh --tests, which installs emscripten,
# chromium and puppeteer-core) and, for pace, the stage kit (build/). Run it
# on an otherwise idle machine: the figures are wall times and processor
# shares.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web.sh --tests >/dev/null
if [[ "${1:-}" == "pace" ]]; then
  scripts/setup.sh --tests >/dev/null
fi
TWINFALL_WEB_DIR="$PWD/build-web" TWINFALL_STAGEKIT="$PWD/build/tools/stagekit/stagekit" \
  TWINFALL_SOURCE_DIR="$PWD" exec node bench/web_bench.mjs "$@"
