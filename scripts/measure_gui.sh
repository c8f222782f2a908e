#!/usr/bin/env bash
# Measured run of the desktop program on a big take-off under Xvfb: first screen, an edit
# at the end of the sheet, F9, memory. Usage: scripts/measure_gui.sh BUILD_DIR [BLOCKS]
# (20 rows a block; the default 5000 gives 100 250 rows).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
blocks=${2:-5000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/gen_takeoff.py" "$blocks" "$work/big.csv" "$work/big.fods"
"$build/bin/varnek-cli" sheet "$work/big.csv" --refresh -o "$work/big.VKD"
VARNEK_HOME="$work" XDG_DATA_HOME="$work/xdg" VARNEK_MEASURE=1 \
  xvfb-run -a -s "-screen 0 1600x1000x24" "$build/bin/varnek" "$work/big.VKD"
