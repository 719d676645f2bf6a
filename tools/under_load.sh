#!/usr/bin/env bash
# Runs the in-window tests beside two CPU-bound processes, as on a busy
# machine, and stops those whatever the outcome. Usage: under_load.sh BUILD JOBS
set -euo pipefail
build=${1:-build}
jobs=${2:-$(nproc)}

burners=()
stop_burners() { kill "${burners[@]}" 2>/dev/null || true; wait "${burners[@]}" 2>/dev/null || true; }
trap stop_burners EXIT
for _ in 1 2; do
  ( while :; do :; done ) &
  burners+=($!)
done

cd "$build"
ctest --output-on-failure -j "$jobs" -L window
