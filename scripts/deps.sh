#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need. Safe to run again.
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  # qt6-base-dev brings Qt Network as well (update check; its TLS plugins come with libqt6network6).
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  libmuparser-dev libpugixml-dev libbenchmark-dev
  coinor-libclp-dev coinor-libcbc-dev
  libgsf-1-dev libxlsxwriter-dev libreoffice-calc-nogui python3-xlrd poppler-utils
  libzip-dev
  xvfb xauth fonts-arphic-uming fonts-wqy-microhei locales
  # The Debian package (scripts/package.sh) and its installation test.
  help2man lintian dpkg-dev xdotool openbox
)
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# A locale with a comma decimal separator, so the test that number reading ignores the
# locale runs instead of skipping.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  $SUDO localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi
