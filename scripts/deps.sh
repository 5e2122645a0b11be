#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and its benchmarks need.
# Idempotent: a machine that has them all runs no apt-get at all. Every name is a real package
# (not a virtual one that apt resolves to another), so that dpkg finds it installed.
set -euo pipefail
PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libgl-dev qt6-translations-l10n
    libqt6sql6-sqlite libqt6sql6-psql qt6-svg-dev qt6-charts-dev libqt6opengl6-dev
    libsqlite3-dev libpq-dev
    libsodium-dev libzint-dev libxlsxwriter-dev libfreexl-dev libquazip1-qt6-dev libminizip-dev libyaz-dev
    postgresql postgresql-client
    fonts-noto-cjk
    poppler-utils zbar-tools unzip xvfb xauth
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    dpkg-dev file
    unicode-data python3
    libcpp-httplib-dev chromium chromium-driver python3-selenium
)
missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
