/*
 * Ties the header's plain integers to SDL's numbering at compile time, so a mismatch in a checked
 * constant stops the build.
 */
#include "engine/input/keys.h"

#include <SDL.h>

namespace eng::key {

static_assert(A == SDL_SCANCODE_A && D == SDL_SCANCODE_D && I == SDL_SCANCODE_I && J == SDL_SCANCODE_J &&
              K == SDL_SCANCODE_K && L == SDL_SCANCODE_L && O == SDL_SCANCODE_O && S == SDL_SCANCODE_S &&
              U == SDL_SCANCODE_U && W == SDL_SCANCODE_W && ESCAPE == SDL_SCANCODE_ESCAPE);
static_assert(RIGHT == SDL_SCANCODE_RIGHT && LEFT == SDL_SCANCODE_LEFT && DOWN == SDL_SCANCODE_DOWN &&
              UP == SDL_SCANCODE_UP);
static_assert(KP_1 == SDL_SCANCODE_KP_1 && KP_2 == SDL_SCANCODE_KP_2 && KP_3 == SDL_SCANCODE_KP_3 &&
              KP_4 == SDL_SCANCODE_KP_4 && KP_5 == SDL_SCANCODE_KP_5 && KP_6 == SDL_SCANCODE_KP_6);
static_assert(SCANCODE_COUNT == SDL_NUM_SCANCODES && KEYCODE_ESCAPE == SDLK_ESCAPE);

bool is_known(long long scancode) {
  // The range test comes before the cast, on the full long long, so a huge value cannot wrap into
  // a valid scancode.
  if (scancode <= 0 || scancode >= SCANCODE_COUNT) return false;
  const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
  // SDL answers an empty string, not null, for an unnamed scancode.
  return name && *name;
}

}  // namespace eng::key
