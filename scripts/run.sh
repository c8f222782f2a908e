#!/usr/bin/env bash
# Builds the two programs (not the tests and benchmarks: those are the test command's) and
# starts the desktop program on the sample project.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target varnek varnek-cli varnek_data
bin="$root/build/bin"
# The sample project is kept as CSV in the sources; the program opens it as a document.
"$bin/varnek-cli" sheet "$root/data/sample.csv" --refresh -o "$bin/sample.VKD"
exec "$bin/varnek" "$bin/sample.VKD" "$@"
