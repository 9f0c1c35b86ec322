#!/bin/sh
# Renders windows to PNG files in shots/: scripts/render.sh [names...] (none: every window).
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$BUILD_DIR" --target vz_render -j2
mkdir -p "$ROOT/shots"
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/tools/render/vz_render" --out "$ROOT/shots" "$@"
