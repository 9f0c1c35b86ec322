#!/usr/bin/env bash
# Installs the Debian packages that building, running and packaging need, when any is missing;
# with --test also the browser the web pages are tested in.
set -euo pipefail
packages=(build-essential cmake pkg-config ccache git
          qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev libqt6sql6-sqlite libqt6sql6-psql qt6-translations-l10n
          libsodium-dev qt6-httpserver-dev qt6-websockets-dev libqrencode-dev fonts-noto-cjk postgresql sqlite3
          dpkg-dev file desktop-file-utils poppler-utils)
[ "${1:-}" = --test ] && packages+=(chromium chromium-driver python3-selenium)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" = 0 ] || sudo="sudo"
$sudo apt-get update -qq
# The postgresql package would start a system cluster; the tests start their own server instead.
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
