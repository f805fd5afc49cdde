/*
 * Owns one SDL window and its OpenGL context, from creation to destruction, and turns SDL's window
 * events into signals. open() is the one way in: it returns a complete object or cleans up and
 * reports why it failed. After that the main loop feeds handle_event() and ends its frame with
 * present(), which swaps the buffers and holds the frame-rate cap.
 */
#include "engine/platform/window.h"

#include <SDL2/SDL.h>

#include <string_view>

#include "engine/core/log.h"

namespace eng {

std::unique_ptr<Window> Window::open(const WindowSettings& s, std::string& error) {
  if (!(SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("SDL vidéo : ") + SDL_GetError();
    return nullptr;
  }
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  // Everything is drawn in painter's order: no depth or stencil buffer (SDL asks for 16 bits of
  // depth by default, a screen's worth of memory on a software renderer).
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (s.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* w = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height, flags);
  if (!w) {
    error = std::string("fenêtre : ") + SDL_GetError();
    return nullptr;
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(w);
  if (!ctx) {
    error = std::string("contexte OpenGL 3.3 : ") + SDL_GetError();
    // No Window owns the handle yet, so its destructor cannot release it on this path.
    SDL_DestroyWindow(w);
    return nullptr;
  }
  // The constructor is private, which rules out std::make_unique here.
  std::unique_ptr<Window> win(new Window());
  win->window_ = w;
  win->context_ = ctx;
  win->fullscreen_ = s.fullscreen;
  win->max_fps_ = s.max_fps < 0 ? 0 : s.max_fps;
  win->set_vsync(s.vsync);
  return win;
}

Window::~Window() {
  // The context goes first, while the window it was made for still exists.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
}

void Window::set_title(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }
std::string Window::title() const { return SDL_GetWindowTitle(window_); }

void Window::set_fullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
  else log_error("window", std::string("plein écran impossible : ") + SDL_GetError());
}

bool Window::set_vsync(bool on) {
  vsync_ = on;
  if (SDL_GL_SetSwapInterval(on ? 1 : 0) == 0) return true;
  // Adaptive sync is not everywhere; plain vsync may still be.
  return on && SDL_GL_SetSwapInterval(1) == 0;
}

void Window::set_size(int w, int h) { SDL_SetWindowSize(window_, w, h); }

bool Window::driver_has_display() {
  const char* driver = SDL_GetCurrentVideoDriver();
  // With no driver started yet the name is null, and the answer is true.
  return !driver || (std::string_view(driver) != "offscreen" && std::string_view(driver) != "dummy");
}

int Window::width() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w;
}
int Window::height() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h;
}
int Window::pixel_width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}
int Window::pixel_height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

bool Window::handle_event(const SDL_Event& e) {
  // SDL_QUIT belongs to no window, so it is handled before the window id is compared.
  if (e.type == SDL_QUIT) {
    close_requested.emit();
    return true;
  }
  if (e.type != SDL_WINDOWEVENT || e.window.windowID != SDL_GetWindowID(window_)) return false;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    // SDL can send both events for one resize, so listeners may hear the same size twice.
    case SDL_WINDOWEVENT_RESIZED:
      resized.emit(width(), height());
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      // The flag starts true and filters repeats: listeners hear only real changes of focus.
      if (!focused_) {
        focused_ = true;
        focus_changed.emit(true);
      }
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (focused_) {
        focused_ = false;
        focus_changed.emit(false);
      }
      break;
    case SDL_WINDOWEVENT_CLOSE:
      close_requested.emit();
      break;
    default:
      break;
  }
  return true;
}

void Window::present() {
  SDL_GL_SwapWindow(window_);
  if (max_fps_ > 0) {
    const std::uint64_t freq = SDL_GetPerformanceFrequency();
    // Times are in counter ticks. At 1,000,000 ticks a second and a cap of 60, a frame is 16666
    // ticks; if 10000 have passed, 6666 remain and the delay is 6 ms, rounded down.
    const std::uint64_t frame = freq / static_cast<std::uint64_t>(max_fps_);
    std::uint64_t now = SDL_GetPerformanceCounter();
    if (last_present_ && now - last_present_ < frame) {
      std::uint64_t wait_ms = (frame - (now - last_present_)) * 1000 / freq;
      if (wait_ms > 0) SDL_Delay(static_cast<Uint32>(wait_ms));
      // Step the schedule by whole frames so the average rate holds.
      last_present_ += frame;
    } else {
      // First frame, or one that came too late: the schedule restarts from now, so lost time is
      // not made up by a burst of short frames.
      last_present_ = now;
    }
  }
}

}  // namespace eng
