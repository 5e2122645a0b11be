#!/usr/bin/env bash
# Installs what the build needs, builds the program and makes its Debian package in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
BUILD_DIR="${BUILD_DIR:-build}"
(cd "$BUILD_DIR" && cpack -G DEB)
ls "$BUILD_DIR"/lbsys_*.deb
