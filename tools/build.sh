#!/bin/sh
# Configures and builds one preset (default: release). Usage: tools/build.sh [preset]
set -e
cd "$(dirname "$0")/.."
PRESET="${1:-release}"
export CCACHE_DIR="${CCACHE_DIR:-$PWD/.cache/ccache}"
cmake --preset "$PRESET" >/dev/null
cmake --build --preset "$PRESET" -j "${LEG_JOBS:-$(nproc)}"
