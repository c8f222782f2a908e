#!/usr/bin/env bash
# F9 on a generated 100k-row take-off: the whole `varnek-cli sheet --refresh` process
# against LibreOffice's headless load + recalculation + save of the equivalent
# spreadsheet, in the same run. Reports the ratio; never fails on a figure.
#   bench/sheet_vs_libreoffice.sh [BUILD_DIR] [BLOCKS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
blocks=${2:-5000}
if ! command -v soffice >/dev/null; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get install -y -qq --no-install-recommends libreoffice-calc-nogui >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/gen_takeoff.py" "$blocks" "$work/takeoff.csv" "$work/takeoff.fods"

# A private LibreOffice profile that recalculates every document on load.
profile="$work/lo-profile"
mkdir -p "$profile/user"
cat > "$profile/user/registrymodifications.xcu" <<'XCU'
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="ODFRecalcMode" oor:op="fuse"><value>0</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
XCU
# Start-up of LibreOffice itself is not what we compare: warm the profile first.
soffice --headless -env:UserInstallation="file://$profile" --convert-to csv --outdir "$work/warm" "$work/takeoff.csv" >/dev/null 2>&1 || true

measure() { # label, command... -> label, wall seconds, cpu seconds, peak KB
  local label=$1; shift
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null 2>&1
  read -r wall user sys mem < "$work/time"
  echo "$label $wall $(echo "$user + $sys" | bc -l) $mem"
}
ours=$(measure varnek "$build/bin/varnek-cli" sheet "$work/takeoff.csv" --refresh -o "$work/out.csv")
theirs=$(measure libreoffice soffice --headless -env:UserInstallation="file://$profile" --convert-to "csv:Text - txt - csv (StarCalc):44,34,76" --outdir "$work/lo" "$work/takeoff.fods")
read -r _ t_ours c_ours m_ours <<<"$ours"
read -r _ t_lo c_lo m_lo <<<"$theirs"
rows=$(wc -l < "$work/takeoff.csv")
# Same totals? Compare the last summary row's total weight.
ours_total=$( (grep -a "小计" "$work/out.csv" || true) | tail -1 | cut -d, -f14)
lo_total=$( (grep -a "小计" "$work/lo/takeoff.csv" || true) | tail -1 | cut -d, -f14)
printf 'rows: %s\n' "$rows"
printf 'varnek-cli sheet --refresh : %6.2f s wall, %6.2f s CPU, peak %6.1f MB, last summary %s\n' \
  "$t_ours" "$c_ours" "$(echo "$m_ours/1024" | bc -l)" "$ours_total"
printf 'LibreOffice load+recalc+save: %6.2f s wall, %6.2f s CPU, peak %6.1f MB, last summary %s\n' \
  "$t_lo" "$c_lo" "$(echo "$m_lo/1024" | bc -l)" "$lo_total"
printf 'ratio (LibreOffice / varnek): %.1fx wall, %.1fx CPU\n' "$(echo "$t_lo / $t_ours" | bc -l)" "$(echo "$c_lo / $c_ours" | bc -l)"
