#!/usr/bin/env bash
# Builds everything and starts the program on the sample project.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" "$root/build"
exec "$root/build/bin/varnek-cli" sheet "$root/data/sample.csv" --refresh "$@"
