#!/bin/sh
# The layering check on a small tree: every forbidden include is reported with its file and line,
# and nothing that follows the rules is.
# Usage: check_layers_test.sh <path to tools/check_layers.sh>
set -u
CHECK="$1"
TREE="$(mktemp -d)"
trap 'rm -rf "$TREE"' EXIT
put() {  # put <file> <line>...
  f="$TREE/$1"; shift
  mkdir -p "$(dirname "$f")"
  printf '%s\n' "$@" > "$f"
}
fail() { echo "FAIL: $*"; exit 1; }

# Follows the rules.
put engine/render/ok.cpp '#include "engine/core/log.h"' '#include <SDL2/SDL.h>' '#include <epoxy/gl.h>'
put game/combat/ok.cpp '#include "engine/core/log.h"' '#include "engine/io/json_util.h"' '#include "content_path.h"'
put game/fight/sim/ok.h '#pragma once' '#include "game/combat/attack_data.h"' '#include "../../combat/roster.h"'
put game/fight/ok.cpp '#include "engine/render/material.h"' '#include "engine/input/input.h"'
put app/ok.cpp '#include "engine/input/sdl_input.h"' '// #include <SDL.h> in a comment is no include'
put tests/ok.cpp '#include <SDL.h>'
"$CHECK" "$TREE" > "$TREE/out" 2>&1 || { cat "$TREE/out"; fail "a tree that follows the rules was refused"; }

# Crosses a line: one per rule and spelling.
put engine/io/up.cpp '#include "game/core/pref.h"'
put engine/gui/rel.cpp '#include <vector>' '#include "../../app/scenes.h"'
put game/combat/draw.h '#pragma once' '#include "engine/render/material.h"'
put game/combat/sdl.cpp '  #  include <SDL2/SDL.h>'
put game/combat/gl.cpp '#include <epoxy/gl.h>'
put game/fight/sim/pad.cpp '#include "engine/input/input.h"'
put game/fight/sim/gui.cpp '#include "../../../engine/gui/label.h"'
put game/fight/sim/os.cpp '#include "engine/os/os.h"'
put game/fight/sim/sound.cpp '#include "engine/audio/audio.h"'
put game/fight/sim/window.cpp '#include "engine/platform/window.h"'
put game/core/keys.cpp '#include <SDL_scancode.h>'
put game/fight/hud.cpp '#include <SDL.h>'
put app/main.cpp '#include <SDL2/SDL_image.h>'
if "$CHECK" "$TREE" > "$TREE/out" 2>&1; then cat "$TREE/out"; fail "forbidden includes passed"; fi

expected="app/main.cpp:1
engine/gui/rel.cpp:2
engine/io/up.cpp:1
game/combat/draw.h:2
game/combat/gl.cpp:1
game/combat/sdl.cpp:1
game/core/keys.cpp:1
game/fight/hud.cpp:1
game/fight/sim/gui.cpp:1
game/fight/sim/os.cpp:1
game/fight/sim/pad.cpp:1
game/fight/sim/sound.cpp:1
game/fight/sim/window.cpp:1"
found="$(grep -oE '^[^:]+:[0-9]+' "$TREE/out" | LC_ALL=C sort)"
[ "$found" = "$expected" ] || { cat "$TREE/out"; fail "reported: $found"; }
grep -q '^13 include(s) across a layer line$' "$TREE/out" || fail "no summary line"
echo "ok"
