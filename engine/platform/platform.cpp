/*
 * Wraps the SDL calls the main loop needs, so callers handle plain results and an EventKind
 * instead of SDL codes. init() must succeed before poll_events() or the push functions are of use,
 * and quit() ends the session. The push functions put made-up input into SDL's own queue, where
 * poll_events() later finds it among the device events.
 */
#include "engine/platform/platform.h"

#include <SDL2/SDL.h>

namespace eng::platform {

std::string init() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
    return SDL_GetError();
  return "";
}

void quit() { SDL_Quit(); }

double now_seconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void poll_events(const std::function<void(const SDL_Event& event, EventKind kind)>& handle) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    EventKind kind = EventKind::OTHER;
    if (e.type == SDL_QUIT) kind = EventKind::QUIT;
    // SIZE_CHANGED also follows a size set by the program, while SDL's RESIZED event covers only
    // changes from outside.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) kind = EventKind::RESIZED;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) kind = EventKind::FOCUS_LOST;
    handle(e, kind);
  }
}

int scancode_from_name(const std::string& name) {
  return static_cast<int>(SDL_GetScancodeFromName(name.c_str()));
}

bool push_key(int scancode, bool down) {
  // scancode_from_name() gives 0 for an unknown name, so a misspelt key ends here with false.
  if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES) return false;
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
  e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
  return SDL_PushEvent(&e) == 1;
}

bool push_click(int x, int y, bool down) {
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.x = x;
  m.motion.y = y;
  if (SDL_PushEvent(&m) != 1) return false;
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  return SDL_PushEvent(&e) == 1;
}

bool push_text(const std::string& text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // The event holds 32 bytes with the closing zero: 31 bytes pass, and 32 are refused rather than
  // cut.
  if (text.empty() || text.size() >= sizeof(e.text.text)) return false;
  SDL_strlcpy(e.text.text, text.c_str(), sizeof(e.text.text));
  return SDL_PushEvent(&e) == 1;
}

}  // namespace eng::platform
