#!/bin/sh
# Fails when a source file includes a header its library may not use. Which library owns which
# files, and which library may use which, is the table the build links from (cmake/layers.txt):
# a file may include headers of its own library, of the libraries its line names and of those they
# name publicly in turn, and outside libraries (SDL, GL, ...) only where its line names them.
# A file under engine/, game/, app/, server/ or protocol/ that no line owns fails too.
# Usage: tools/check_layers.sh [source root [table]]
#   (default: this checkout, and the root's cmake/layers.txt, else this checkout's)
set -e
HERE="$(cd "$(dirname "$0")/.." && pwd)"
ROOT="${1:-$HERE}"
TABLE="${2:-}"
if [ -z "$TABLE" ]; then
  TABLE="$ROOT/cmake/layers.txt"
  [ -f "$TABLE" ] || TABLE="$HERE/cmake/layers.txt"
fi
case "$TABLE" in /*) ;; *) TABLE="$(pwd)/$TABLE" ;; esac
[ -f "$TABLE" ] || { echo "no layer table at $TABLE" >&2; exit 2; }
cd "$ROOT"

dirs=""
for d in engine game app server protocol; do
  [ -d "$d" ] && dirs="$dirs $d"
done
[ -n "$dirs" ] || exit 0

# Every source file, then grep's file:line:text for every include; awk reads the table first.
{
  find $dirs -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inl' \) | sed 's/^/file:/'
  find $dirs -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inl' \) -print0 |
    xargs -0 -r grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' | sed 's/^/inc:/'
} | LC_ALL=C awk -v table="$TABLE" '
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
# The library owning a path: the longest owning folder, or a file stem (path without extension).
function owner(path,    stem, p, best, bestlen) {
  stem = path; sub(/\.[^.\/]*$/, "", stem)
  best = ""; bestlen = 0
  for (p in owns) {
    if ((path == p || stem == p || index(path, p "/") == 1) && length(p) > bestlen) {
      best = owns[p]; bestlen = length(p)
    }
  }
  return best
}
# Marks in reach[lib, x] every library lib may use through public lines, starting from x.
function reach_public(lib, x,    n, list, i) {
  if ((lib, x) in reach) return
  reach[lib, x] = 1
  n = split(pub[x], list, ",")
  for (i = 1; i <= n; i++) if (list[i] != "-") reach_public(lib, list[i])
}
function report(why) {
  printf "%s:%s: includes %s%s%s: %s\n", file, line, opener, target, closer, why
  bad++
}
BEGIN {
  while ((getline row < table) > 0) {
    sub(/#.*/, "", row)
    n = split(row, f, /[ \t]+/)
    if (n == 0 || (n == 1 && f[1] == "")) continue
    # split() on a leading blank gives an empty first field
    if (f[1] == "") { for (i = 1; i < n; i++) f[i] = f[i + 1]; n-- }
    if (f[1] == "header") { hdr_lib[++headers] = f[2]; hdr_re[headers] = f[3]; continue }
    if (n != 4) { printf "%s: a line needs four fields: %s\n", table, row; bad++; continue }
    lib = f[1]; libs[lib] = 1; pub[lib] = f[3]; priv[lib] = f[4]
    k = split(f[2], list, ",")
    for (i = 1; i <= k; i++) if (list[i] != "-") owns[list[i]] = lib
  }
  for (lib in libs) {
    reach_public(lib, lib)
    k = split(priv[lib], list, ",")
    for (i = 1; i <= k; i++) if (list[i] != "-") reach_public(lib, list[i])
  }
}
/^file:/ {
  path = substr($0, 6)
  if (owner(path) == "") { printf "%s: belongs to no library of %s\n", path, table; bad++ }
  next
}
{
  # inc:file:line:text (file names here have no colon)
  rest = substr($0, 5)
  file = rest; sub(/:.*/, "", file)
  rest = substr(rest, length(file) + 2)
  line = rest; sub(/:.*/, "", line)
  text = substr(rest, length(line) + 2)
  sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*/, "", text)
  opener = substr(text, 1, 1)
  closer = opener == "<" ? ">" : "\""
  target = substr(text, 2)
  sub(/[>"].*/, "", target)
  from = owner(file)
  if (from == "") next

  used = ""
  if (opener == "\"") {
    if (target !~ /^(engine|game|app|server|protocol|tools|tests|bench|fuzz)\//) {
      # Relative to the file; a bare name that is no file here is generated into the build.
      folder = file; sub(/\/[^\/]*$/, "", folder)
      resolved = normalise(folder "/" target)
      if (target !~ /\// && (getline probe < resolved) < 0) next
      close(resolved)
      target = resolved
    }
    if (target ~ /^(tools|tests|bench|fuzz)\//) { report("a library never includes tools, tests, benchmarks or fuzz targets"); next }
    used = owner(target)
    if (used == "") { report("the header belongs to no library"); next }
  } else {
    for (i = 1; i <= headers; i++) if (target ~ hdr_re[i]) { used = hdr_lib[i]; break }
    if (used == "") next
  }
  if (!((from, used) in reach)) report(from " may not use " used " (see its line in the layer table)")
}
END { if (bad) { printf "%d include(s) across a layer line\n", bad; exit 1 } }
'
