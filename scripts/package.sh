#!/usr/bin/env bash
# Builds the Debian package build/varnek_<version>_amd64.deb (the two programs, not the
# tests) and checks it with lintian. Usage: scripts/package.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j"$(nproc)" --target varnek varnek-cli varnek_data varnek_package_files
(cd "$build" && cpack -G DEB -C RelWithDebInfo >/dev/null)
deb=$(ls -t "$build"/varnek_*_amd64.deb | head -n 1)
echo "$deb"
if command -v lintian >/dev/null; then
  # Errors fail the build; warnings are listed (the accepted ones in packaging/README.md).
  lintian --fail-on error "$deb" || exit 1
fi
