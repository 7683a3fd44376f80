#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (CTest).
# Extra arguments go to ctest, e.g. scripts/test.sh -L full for the long runs,
# scripts/test.sh -L package for the Debian package (root: it installs it),
# scripts/test.sh -L web for the browser build in headless chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
args=("$@")
((${#args[@]})) || args=(-LE 'full|package|web')
ctest --test-dir build --output-on-failure -j2 "${args[@]}"
