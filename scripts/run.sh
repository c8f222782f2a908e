#!/usr/bin/env bash
# Builds the two programs (not the tests and benchmarks: those are the test command's) and
# starts the desktop program on the sample project.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target varnek varnek-cli varnek_data
bin="$root/build/bin"
# The sample projects are kept as CSV in the sources; the program opens the workshop as a
# document, recalculated (F9) so that its steel summary agrees with its sheet.
"$bin/varnek-cli" sheet "$root/data/门式刚架厂房.csv" --refresh -o "$bin/门式刚架厂房.VKD"
exec "$bin/varnek" "$bin/门式刚架厂房.VKD" "$@"
