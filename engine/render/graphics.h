#pragma once
// The window, its GL backend and the renderer together, as the app and the screenshot
// tests use them.
#include <memory>
#include <string>

#include "engine/platform/window.h"
#include "engine/render/renderer.h"

namespace eng {

class SceneTree;

class Graphics {
 public:
  // nullptr and a French message when no window or GL 3.3 context can be had.
  static std::unique_ptr<Graphics> open(const WindowSettings& settings, std::string& error, bool draw = true);
  // A hidden window on SDL's offscreen driver (unless SDL_VIDEODRIVER says otherwise).
  // `draw` false: the renderer goes through a backend that draws nothing (copies of the game
  // run side by side by tests and tools, where software rendering would only slow them).
  static std::unique_ptr<Graphics> open_headless(int width, int height, std::string& error, bool draw = true);
  ~Graphics();

  Window& window() { return *window_; }
  Renderer& renderer() { return *renderer_; }

  // Draws the tree on each of its frames.
  void attach(SceneTree& tree) { renderer_->attach(tree); }
  // Window events; keeps the design view in step with the window's size.
  bool handle_event(const SDL_Event& e);
  void sync_view();
  void set_stretch(DesignView::Mode mode) { renderer_->view().set_mode(mode); }
  // Window point (mouse, touch in points) to design units.
  Vec2 to_design(Vec2 window_point) const { return renderer_->view().to_design(window_point); }
  void present() { window_->present(); }

 private:
  Graphics() = default;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
};

// Runs `frames` frames of 1/60 s on the tree (drawing each), writes the last one to `png`
// and returns 0, or 1 with a log line. The app calls it for --screenshot=<png> --frames=N;
// the scene should be built after the graphics were opened so its pictures are on the GPU.
int run_screenshot(Graphics& graphics, SceneTree& tree, int frames, const std::string& png);

}  // namespace eng
