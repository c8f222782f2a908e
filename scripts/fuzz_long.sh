#!/usr/bin/env bash
# Long fuzzing: every target in turn from its corpus, for HOURS in all (default 8), a round of
# a few minutes each until the time is used. New corpus entries are kept in
# build-fuzz/corpus/<target>, so a run goes on where the last one stopped; crashes land in
# build-fuzz/crashes/. Builds build-fuzz first (clang, as scripts/test.sh does).
#   scripts/fuzz_long.sh [HOURS]    VARNEK_FUZZ_ROUND=SECONDS (default 600) VARNEK_FUZZ_JOBS=N (default 1: one core)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
hours=${1:-8}
round=${VARNEK_FUZZ_ROUND:-600}
jobs=${VARNEK_FUZZ_JOBS:-1}
build="$root/build-fuzz"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
bash "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNEK_FUZZ=ON \
  -DVARNEK_BENCH=OFF -DVARNEK_GUI=OFF -DVARNEK_TESTS=OFF -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}"
targets=()
for f in "$build"/bin/fuzz_*; do
  [ -x "$f" ] && targets+=("$f")
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build/bin" >&2; exit 1; }
end=$((SECONDS + $(awk -v h="$hours" 'BEGIN { printf "%d", h * 3600 }')))
mkdir -p "$build/crashes"
log="$build/fuzz_long.log"
echo "fuzzing ${#targets[@]} targets for $hours h, rounds of ${round}s; log: $log"
while [ $SECONDS -lt $end ]; do
  for f in "${targets[@]}"; do
    left=$((end - SECONDS))
    [ $left -gt 0 ] || break
    name=$(basename "$f")
    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
    seeds="$root/fuzz/seeds/$name"
    [ -d "$seeds" ] || seeds=""
    t=$(( left < round ? left : round ))
    echo "-- $name ${t}s $(date -u +%H:%M:%S)" | tee -a "$log"
    # A crash ends this round of the target only; the others go on.
    parallel=()
    [ "$jobs" -gt 1 ] && parallel=(-fork="$jobs")
    "$f" -max_total_time="$t" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${parallel[@]}" \
      -artifact_prefix="$build/crashes/$name-" "$corpus" $seeds >>"$log" 2>&1 \
      || echo "   $name stopped: see $log and $build/crashes" | tee -a "$log"
    grep -E 'stat::number_of_executed_units|stat::average_exec_per_sec' "$log" | tail -n 2 | sed 's/^/   /'
  done
done
ls "$build/crashes" | sed 's/^/crash: /' || true
