#!/usr/bin/env bash
# Screenshots of the program for the user guide (docs/guide/images/), taken under a virtual
# screen with a window manager so they follow the program as it is built.
#   scripts/screenshots.sh [BUILD_DIR] [OUT_DIR]
# Needs xvfb, openbox, xdotool and imagemagick (scripts/deps.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$root/docs/guide/images}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build"/bin/*.XML "$build"/bin/Source.Sys "$work"/ 2>/dev/null || true
sample=$work/示例工程.VKD
VARNEK_HOME=$work "$build/bin/varnek-cli" sheet "$root/data/门式刚架厂房.csv" --refresh -o "$sample"

cat >"$work/shots.sh" <<'SHOTS'
set -euo pipefail
bin=$1 sample=$2 out=$3 width=$4
openbox >/dev/null 2>&1 &
sleep 1
"$bin/varnek" "$sample" >/dev/null 2>&1 &
pid=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name "Varnek钢结构算量软件" | head -n 1)
timeout 30 bash -c "until xdotool getwindowname $wid | grep -q 'VKD'; do sleep 0.2; done"
sleep 1
shot() { import -window root "$out/$1"; }
shot "main-$width.png"
if [ "$width" = 1400 ]; then
  # The steel summary window (数据 → 钢材汇总表) over the sample.
  xdotool windowactivate --sync "$wid"
  xdotool key --clearmodifiers alt+e; sleep 0.5; xdotool key s; sleep 2
  shot "summary.png"
  xdotool key Escape; sleep 0.5
fi
kill $pid
SHOTS
for width in 1024 1400; do
  height=$([ "$width" = 1024 ] && echo 768 || echo 900)
  VARNEK_HOME=$work XDG_DATA_HOME=$work/xdg xvfb-run -a -s "-screen 0 ${width}x${height}x24" \
    bash "$work/shots.sh" "$build/bin" "$sample" "$out" "$width"
done
ls "$out"
