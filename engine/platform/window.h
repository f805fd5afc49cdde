#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context. Fullscreen, vsync and a frame-rate
// cap can change at run time. Headless runs set SDL_VIDEODRIVER=offscreen (EGL), which
// still gives a real GL context to draw into and read back.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/signal.h"

union SDL_Event;
struct SDL_Window;

namespace eng {

struct WindowSettings {
  std::string title = "Légendes";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  int max_fps = 0;  // 0: no cap
  bool resizable = true;
  bool hidden = false;
};

class Window {
 public:
  // nullptr and a message when SDL or the GL context cannot be had.
  static std::unique_ptr<Window> open(const WindowSettings& settings, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void set_title(const std::string& title);
  std::string title() const;
  void set_fullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  // False when the driver refuses (the setting is kept for the next try).
  bool set_vsync(bool on);
  bool vsync() const { return vsync_; }
  void set_max_fps(int fps) { max_fps_ = fps < 0 ? 0 : fps; }
  int max_fps() const { return max_fps_; }
  void set_size(int w, int h);

  // Size in points (pointer coordinates) and in pixels (the drawable).
  int width() const;
  int height() const;
  int pixel_width() const;
  int pixel_height() const;
  bool has_focus() const { return focused_; }
  // False when the video driver puts nothing on a screen (offscreen, dummy).
  static bool driver_has_display();

  // Window events (resize, focus, close); true when the event was one of them.
  bool handle_event(const SDL_Event& e);
  Signal<bool> focus_changed;
  Signal<int, int> resized;  // points
  Signal<> close_requested;

  // Shows the frame, then waits out the frame-rate cap.
  void present();

  SDL_Window* sdl_window() const { return window_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool vsync_ = true;
  int max_fps_ = 0;
  bool focused_ = true;
  std::uint64_t last_present_ = 0;
};

}  // namespace eng
