#!/bin/sh
# The layer check on a scratch copy of the real tree and table: the copy passes as it is, and each
# include planted across a line of the table (one kind a row) makes it fail at that file and line
# with the reason, and only there.
# Usage: planted_crossings_test.sh <source root>
set -u
SRC="$1"
CHECK="$SRC/tools/check_layers.sh"
TREE="$(mktemp -d)"
trap 'rm -rf "$TREE"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$TREE/cmake"
cp "$SRC/cmake/layers.txt" "$TREE/cmake/"
for d in engine game app server protocol; do
  [ -d "$SRC/$d" ] && cp -R "$SRC/$d" "$TREE/$d"
done
sh "$CHECK" "$TREE" > "$TREE/out" 2>&1 || { cat "$TREE/out"; fail "the unchanged copy was refused"; }

# <file>|<include planted at its end>|<what the report must say>
cases='engine/core/log.cpp|#include "game/core/pref.h"|leg_base may not use leg_game_core
engine/render/canvas.cpp|#include "app/scenes.h"|leg_render may not use leg_app
engine/io/resources.cpp|#include "engine/render/texture.h"|leg_io may not use leg_render
game/combat/roster.cpp|#include "engine/render/texture.h"|leg_combat may not use leg_render
game/fight/sim/fighter.cpp|#include "game/fight/fight_hud.h"|leg_fight_sim may not use leg_fight
game/fight/sim/fighter.cpp|#include "../../../engine/audio/audio.h"|leg_fight_sim may not use leg_audio
game/fight/fight_hud.cpp|#include <SDL2/SDL.h>|leg_fight may not use PkgConfig::SDL2
game/core/pref.cpp|  #  include <epoxy/gl.h>|leg_game_core may not use PkgConfig::EPOXY
app/scenes.cpp|#include <SDL_image.h>|leg_app may not use PkgConfig::SDL2_IMAGE
game/lore/lore_atlas.cpp|#include "game/fight/fight_hud.h"|leg_lore may not use leg_fight
game/shop/shop_menu.cpp|#include "game/online/lobby.h"|leg_shop may not use leg_online
server/api.cpp|#include "game/online/lobby.h"|leg_server may not use leg_online
game/online/lobby.cpp|#include "server/api.h"|leg_online may not use leg_server
game/combat/roster.cpp|#include "tests/support/test_main.h"|never includes tools, tests
game/newpart/thing.cpp|#include <vector>|belongs to no library'

n=0
printf '%s\n' "$cases" > "$TREE/cases"
while IFS='|' read -r file include reason; do
  n=$((n + 1))
  target="$TREE/$file"
  existed=1
  if [ -f "$target" ]; then cp "$target" "$TREE/saved"; else existed=0; mkdir -p "$(dirname "$target")"; : > "$target"; fi
  printf '%s\n' "$include" >> "$target"
  line=$(wc -l < "$target" | tr -d ' ')
  if sh "$CHECK" "$TREE" > "$TREE/out" 2>&1; then fail "case $n ($file: $include) passed"; fi
  if [ "$existed" = 1 ]; then
    want="$file:$line: "
  else
    want="$file: "
  fi
  grep -F "$want" "$TREE/out" | grep -qF "$reason" || { cat "$TREE/out"; fail "case $n: no report at $want saying: $reason"; }
  [ "$(grep -c ':' "$TREE/out")" = 1 ] || { cat "$TREE/out"; fail "case $n: reports more than the planted include"; }
  if [ "$existed" = 1 ]; then mv "$TREE/saved" "$target"; else rm -f "$target"; rmdir "$(dirname "$target")"; fi
done < "$TREE/cases"
[ "$n" -gt 0 ] || fail "no case read"
echo "ok"
