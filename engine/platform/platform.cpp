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
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) kind = EventKind::RESIZED;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) kind = EventKind::FOCUS_LOST;
    handle(e, kind);
  }
}

}  // namespace eng::platform
