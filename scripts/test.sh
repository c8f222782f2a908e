#!/usr/bin/env bash
# Builds and runs every test: the normal build, the same tests under ASan/UBSan,
# and a short run of every fuzz target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fuzz_seconds=${VARNEK_FUZZ_SECONDS:-40}
bash "$root/scripts/deps.sh"

echo "== build and test =="
bash "$root/scripts/build.sh" "$root/build"
# The Debian package, for the test that installs it (package_install, label "package").
bash "$root/scripts/package.sh" "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j"$(nproc)"

echo "== sanitizers (ASan + UBSan), window tests included =="
started=$SECONDS
bash "$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVARNEK_SANITIZE=ON \
  -DVARNEK_BENCH=OFF -DVARNEK_GUI=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j"$(nproc)"
echo "sanitizer build and tests took $((SECONDS - started))s"

echo "== fuzz targets, ${fuzz_seconds}s each =="
bash "$root/scripts/build.sh" "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNEK_FUZZ=ON \
  -DVARNEK_BENCH=OFF -DVARNEK_GUI=OFF -DVARNEK_TESTS=OFF \
  -DCMAKE_CXX_COMPILER=clang++
for f in "$root"/build-fuzz/bin/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus="$root/build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="$root/fuzz/seeds/$name"
  [ -d "$seeds" ] || seeds=""
  echo "-- $name"
  "$f" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "$corpus" $seeds 2>&1 | tail -n 12
done
echo "== all tests passed =="
