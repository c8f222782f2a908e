#!/usr/bin/env bash
# Builds everything and starts the desktop program on the sample project.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" "$root/build"
bin="$root/build/bin"
# The sample project is kept as CSV in the sources; the program opens it as a document.
"$bin/varnek-cli" sheet "$root/data/sample.csv" --refresh -o "$bin/sample.VKD"
exec "$bin/varnek" "$bin/sample.VKD" "$@"
