#!/bin/sh
# Installs what the game needs, builds it and runs the whole test suite: the check that no file
# includes across a layer line, the warnings-as-errors build with its tests, then the tests again
# under the sanitizers, then a short run of the fuzz targets.
set -e
cd "$(dirname "$0")/.."
./tools/install-deps.sh
./tools/check_layers.sh
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
./tools/build.sh ci
ctest --preset ci
./tools/build.sh asan
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan
# A short, bounded pass of every fuzz target over its seeds (clang build of its own).
./tools/fuzz.sh --smoke
