#!/bin/sh
# Fails when a source file includes across a line the layers forbid:
#   engine/ never includes game/ or app/;
#   the combat data (game/combat) and the fight simulation (game/fight/sim) never include the
#   engine's drawing, sound, input, GUI, window or OS layers, nor SDL, GL or epoxy;
#   no file of game/ or app/ includes SDL, GL or epoxy itself: it asks the engine.
# Usage: tools/check_layers.sh [source root]   (default: this checkout)
set -e
ROOT="${1:-$(dirname "$0")/..}"
cd "$ROOT"

dirs=""
for d in engine game app; do
  [ -d "$d" ] && dirs="$dirs $d"
done
[ -n "$dirs" ] || exit 0

# grep prints file:line:text; awk resolves relative includes against the file's folder and
# applies the rules.
find $dirs -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inl' \) -print0 |
  xargs -0 -r grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' |
  LC_ALL=C awk '
function normalise(path,    n, parts, out, i, k) {
  n = split(path, parts, "/")
  k = 0
  for (i = 1; i <= n; i++) {
    if (parts[i] == "" || parts[i] == ".") continue
    if (parts[i] == "..") { if (k > 0) k--; continue }
    out[++k] = parts[i]
  }
  path = ""
  for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
  return path
}
function report(why) {
  printf "%s:%s: includes %s%s%s: %s\n", file, line, opener, target, closer, why
  bad++
}
{
  # file:line:text (file names here have no colon)
  file = $0; sub(/:.*/, "", file)
  rest = substr($0, length(file) + 2)
  line = rest; sub(/:.*/, "", line)
  text = substr(rest, length(line) + 2)
  sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*/, "", text)
  opener = substr(text, 1, 1)
  closer = opener == "<" ? ">" : "\""
  target = substr(text, 2)
  sub(/[>"].*/, "", target)

  # A quoted include that is not from the source root is relative to the file.
  if (opener == "\"" && target !~ /^(engine|game|app|tools|tests|bench|fuzz)\//) {
    folder = file; sub(/\/[^\/]*$/, "", folder)
    target = normalise(folder "/" target)
  }

  system_lib = (opener == "<" && target ~ /^(SDL2\/|SDL[._]|SDL$|GL\/|GLES[0-9]*\/|EGL\/|epoxy\/)/)

  if (file ~ /^engine\// && target ~ /^(game|app)\//) report("the engine never includes the game")
  if (file ~ /^game\/(combat|fight\/sim)\//) {
    if (target ~ /^engine\/(render|audio|input|gui|platform|os)\//)
      report("combat data and the fight simulation stay off drawing, sound, input, GUI, window and OS")
    else if (system_lib) report("combat data and the fight simulation never see SDL or GL")
  } else if (file ~ /^(game|app)\// && system_lib) {
    report("game and app code ask the engine instead of SDL or GL")
  }
}
END { if (bad) { printf "%d include(s) across a layer line\n", bad; exit 1 } }
'
