/*
 * Opens a window with a matching render backend and ties their lifetimes together. The window is
 * made first because the GL backend needs its context, and is released last for the same reason.
 * Window events that change the size pass through sync_view(), which keeps the design view's
 * mapping current. run_screenshot() drives a scene for a set number of frames and captures the
 * last.
 */
#include "engine/render/graphics.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/gl_render_backend.h"
#include "engine/render/null_render_backend.h"

namespace eng {

std::unique_ptr<Graphics> Graphics::open(const WindowSettings& settings, std::string& error, bool draw) {
  auto win = Window::open(settings, error);
  if (!win) return nullptr;
  std::shared_ptr<RenderBackend> backend;
  if (draw) {
    auto gl = std::make_shared<GlRenderBackend>();
    // On this return the backend goes before the window, as locals are destroyed in reverse order.
    if (!gl->ok()) {
      error = "OpenGL 3.3 indisponible";
      return nullptr;
    }
    backend = std::move(gl);
  } else {
    backend = std::make_shared<NullRenderBackend>();
  }
  std::unique_ptr<Graphics> g(new Graphics());
  g->window_ = std::move(win);
  g->renderer_ = std::make_unique<Renderer>(std::move(backend));
  g->sync_view();
  return g;
}

std::unique_ptr<Graphics> Graphics::open_headless(int width, int height, std::string& error, bool draw) {
  // Set before open(), as the hint has no effect once SDL has chosen its video driver.
  if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  WindowSettings s;
  s.width = width;
  s.height = height;
  s.vsync = false;
  s.resizable = false;
  s.hidden = true;
  return open(s, error, draw);
}

Graphics::~Graphics() {
  // The backend's GL objects must go while the context lives.
  renderer_.reset();
  window_.reset();
}

void Graphics::sync_view() {
  renderer_->view().set_window(window_->width(), window_->height(), window_->pixel_width(), window_->pixel_height());
}

bool Graphics::handle_event(const SDL_Event& e) {
  bool mine = window_->handle_event(e);
  if (mine) sync_view();
  return mine;
}

int run_screenshot(Graphics& graphics, SceneTree& tree, int frames, const std::string& png) {
  if (frames < 1) frames = 1;
  graphics.attach(tree);
  bool ok = false;
  auto conn = graphics.renderer().screenshot_done.connect([&ok](bool done) { ok = done; });
  for (int i = 0; i < frames; ++i) {
    // Requested before the frame runs, because the drawing happens inside tree.frame().
    if (i == frames - 1) graphics.renderer().request_screenshot(png);
    tree.frame(1.0 / 60.0);
    graphics.present();
  }
  // The handler refers to the local ok, so it must not outlive this call.
  graphics.renderer().screenshot_done.disconnect(conn);
  if (!ok) {
    log_error("render", "capture impossible : " + png);
    return 1;
  }
  return 0;
}

}  // namespace eng
