#!/bin/sh
# Builds the fuzz targets (preset fuzz, clang) and runs each one on its seed corpus.
#   tools/fuzz.sh [seconds]   each target for that long (default 20 s); the inputs it finds are
#                             kept in build/fuzz/corpus/<target> for the next run
#   tools/fuzz.sh --smoke     each target for 2000 inputs grown from its seeds alone (CI)
# A crash, leak, hang or broken check stops the script with an error; the input that caused it
# is in build/fuzz/artifacts/, to replay with build/fuzz/fuzz/fuzz_<target> <file>.
set -e
cd "$(dirname "$0")/.."
if [ "$1" = "--smoke" ]; then
  LIMIT="-runs=2000 -seed=1"
else
  LIMIT="-max_total_time=${1:-20}"
fi
export CCACHE_DIR="${CCACHE_DIR:-$PWD/.cache/ccache}"
./tools/build.sh fuzz >/dev/null
OUT=build/fuzz
mkdir -p "$OUT/artifacts" "$OUT/logs"
for src in fuzz/*.cpp; do
  name=$(basename "$src" .cpp)
  # New inputs go to a folder of the build, never into the seeds; a smoke run starts afresh.
  work="$OUT/corpus/$name"
  if [ "$1" = "--smoke" ]; then work="$OUT/smoke/$name"; rm -rf "$work"; fi
  mkdir -p "$work"
  dict=""
  if [ -f "fuzz/$name.dict" ]; then dict="-dict=fuzz/$name.dict"; fi
  log="$OUT/logs/$name.log"
  start=$(date +%s)
  # shellcheck disable=SC2086
  if ! "$OUT/fuzz/fuzz_$name" $LIMIT -timeout=30 -artifact_prefix="$OUT/artifacts/$name-" $dict \
      "$work" "fuzz/corpus/$name" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz_$name : ÉCHEC, journal complet dans $log"
    exit 1
  fi
  runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log")
  echo "fuzz_$name : $runs entrées sans faute en $(( $(date +%s) - start )) s"
done
