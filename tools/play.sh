#!/bin/sh
# Installs what the game needs, builds it and starts it.
set -e
cd "$(dirname "$0")/.."
./tools/install-deps.sh
./tools/build.sh release
exec ./build/release/app/legendes "$@"
