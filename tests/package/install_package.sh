#!/usr/bin/env bash
# Installs the built package as a user would (apt-get install ./varnek_*.deb), runs both
# programs from /usr/bin on an installed sample, checks that nothing was written under /usr,
# and removes the package again. Exit 77 (skipped) where it cannot run: not root, no apt-get,
# no package built (scripts/package.sh), or varnek already installed on this machine.
# Usage: install_package.sh BUILD_DIR
set -uo pipefail
build=$1
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "installing a package needs root (the CI machine runs as root)"
command -v apt-get >/dev/null || skip "apt-get is not available"
deb=$(ls -t "$build"/varnek_*_amd64.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || skip "no package in $build: build it first with scripts/package.sh"
if dpkg-query -W -f='${Status}' varnek 2>/dev/null | grep -q "install ok installed"; then
  skip "varnek is installed on this machine already; this test would remove it"
fi
for tool in xvfb-run xdotool openbox; do
  command -v $tool >/dev/null || skip "$tool is missing (scripts/deps.sh installs it)"
done

work=$(mktemp -d)
cleanup() {
  [ -n "${gui_pid:-}" ] && kill "$gui_pid" 2>/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq varnek >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$(realpath "$deb")" >"$work/apt.log" 2>&1 \
  || { cat "$work/apt.log"; fail "apt-get install $deb"; }
sample=/usr/share/varnek/samples/门式刚架厂房.VKD
[ -f "$sample" ] || fail "no installed sample at $sample"
touch "$work/stamp"
sleep 1   # the stamp's time must be older than anything the programs write

# Both programs as an ordinary user would run them: own home, no VARNEK_HOME.
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
unset VARNEK_HOME QT_QPA_PLATFORM
mkdir -p "$HOME"
user=$XDG_DATA_HOME/varnek

/usr/bin/varnek-cli --help >"$work/help.txt" || fail "varnek-cli --help"
grep -q "用法" "$work/help.txt" || fail "varnek-cli --help prints no usage"
/usr/bin/varnek-cli summary "$sample" >"$work/summary.txt" 2>"$work/summary.err" \
  || { cat "$work/summary.err"; fail "varnek-cli summary $sample"; }
[ -s "$work/summary.txt" ] || fail "varnek-cli summary printed nothing"

# The desktop program under a virtual screen with a window manager: window up, then closed
# the user's way (Alt+F4, and 否 to the save question).
cat >"$work/gui.sh" <<'GUI'
set -u
openbox >/dev/null 2>&1 &
/usr/bin/varnek "$1" >"$2/gui.log" 2>&1 &
pid=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name "Varnek钢结构算量软件" | head -n 1)
[ -n "$wid" ] || { echo "no main window"; kill $pid; exit 1; }
echo "window up: $(xdotool getwindowname "$wid")"
# The splash and document opening done: wait until the sheet's caption shows in the title.
timeout 30 bash -c "until xdotool getwindowname $wid | grep -q 门式刚架厂房.VKD; do sleep 0.2; done" \
  || { echo "the sample did not open: $(xdotool getwindowname "$wid")"; kill $pid; exit 1; }
for attempt in 1 2 3 4 5 6 7 8 9 10; do
  kill -0 $pid 2>/dev/null || break
  xdotool windowactivate --sync "$wid" 2>/dev/null; xdotool key --clearmodifiers alt+F4
  sleep 1
  # The save question of the open sheet: 否(N).
  box=$(xdotool search --onlyvisible --name "^提示$" 2>/dev/null | head -n 1)
  [ -n "$box" ] && { xdotool windowactivate --sync "$box" 2>/dev/null; xdotool key n; sleep 1; }
done
if kill -0 $pid 2>/dev/null; then echo "the program did not close"; kill $pid; exit 1; fi
wait $pid
GUI
xvfb-run -a -s "-screen 0 1280x800x24" bash "$work/gui.sh" "$sample" "$work" || { cat "$work/gui.log"; fail "desktop program"; }
[ -f "$user/GcData.XML" ] || fail "the user's program folder $user was not filled from /usr/share/varnek"
[ -f "$user/Info.SYS" ] || fail "closing did not write the recent files to $user/Info.SYS"

written=$(find /usr -newer "$work/stamp" -not -type d 2>/dev/null | head -n 20)
[ -z "$written" ] || fail "written under /usr while running: $written"

DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq varnek >/dev/null 2>&1 || fail "apt-get remove varnek"
[ ! -e /usr/bin/varnek ] || fail "/usr/bin/varnek is still there after removal"
echo "package installed, both programs ran from /usr/bin, nothing written under /usr, package removed"
