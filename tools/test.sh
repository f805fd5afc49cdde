#!/bin/sh
# Installs what the game needs, builds it and runs the whole test suite: the check that no file
# includes across a layer line, the warnings-as-errors build with its tests, then the tests again
# under the sanitizers (the mixer's also under the thread sanitizer), then a short run of the
# fuzz targets.
set -e
cd "$(dirname "$0")/.."
./tools/install-deps.sh
./tools/check_layers.sh
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
./tools/build.sh ci
ctest --preset ci
./tools/build.sh asan
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan
# The mixer's tests under the thread sanitizer (the device mixes on its own thread).
./tools/build.sh tsan; ctest --preset tsan
# A short, bounded pass of every fuzz target over its seeds (clang build of its own).
./tools/fuzz.sh --smoke
