#!/usr/bin/env bash
# Exporting the generated 100k-row take-off to .xls: `varnek-cli export` (load the document,
# print copy, write) against `varnek-cli sheet` saving it as a document, and against LibreOffice
# converting the same sheet (CSV) to .xls, in the same run. Reports ratios; never fails on a figure.
#   bench/excel_vs_libreoffice.sh [BUILD_DIR] [BLOCKS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
blocks=${2:-5000}
cli="$build/bin/varnek-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/gen_takeoff.py" "$blocks" "$work/takeoff.csv" "$work/takeoff.fods"
"$cli" sheet "$work/takeoff.csv" -o "$work/takeoff.VKD"
profile="$work/lo-profile"
# LibreOffice's start-up is not what we compare: warm its profile first.
soffice --headless -env:UserInstallation="file://$profile" --convert-to csv --outdir "$work/warm" "$work/takeoff.csv" >/dev/null 2>&1 || true

measure() { # command... -> wall seconds
  /usr/bin/time -f "%e" -o "$work/time" "$@" >/dev/null 2>&1
  cat "$work/time"
}
t_vkd=$(measure "$cli" sheet "$work/takeoff.VKD" -o "$work/again.VKD")
t_xls=$(measure "$cli" export "$work/takeoff.VKD" -o "$work/out.xls")
t_xlsx=$(measure "$cli" export "$work/takeoff.VKD" -o "$work/out.xlsx")
t_lo=$(measure soffice --headless -env:UserInstallation="file://$profile" --convert-to "xls:MS Excel 97" --outdir "$work/lo" "$work/takeoff.csv")
rows=$(($(wc -l < "$work/takeoff.csv") - 1))
printf "rows %d\n" "$rows"
printf "document load+save   %6.2f s\n" "$t_vkd"
printf "export .xls          %6.2f s  (%.2fx the document save, %.2fx LibreOffice)\n" "$t_xls" "$(echo "$t_xls / $t_vkd" | bc -l)" "$(echo "$t_xls / $t_lo" | bc -l)"
printf "export .xlsx         %6.2f s  (%.2fx the document save)\n" "$t_xlsx" "$(echo "$t_xlsx / $t_vkd" | bc -l)"
printf "LibreOffice csv->xls %6.2f s\n" "$t_lo"
ls -l "$work/out.xls" "$work/lo/takeoff.xls" | awk '{print $5, $9}'
