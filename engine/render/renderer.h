#pragma once
// The drawing service of the process: a backend, the canvas, the design view, the texture
// and shader caches, and the walk of the scene tree that draws every canvas item in order
// (canvas layer, then z relative to the parent, then tree order).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/signal.h"
#include "engine/core/trackable.h"
#include "engine/render/canvas.h"
#include "engine/render/design_view.h"
#include "engine/render/image.h"
#include "engine/render/render_backend.h"
#include "engine/render/texture_cache.h"

namespace eng {

class SceneTree;
class Node;
class Node2D;
class Camera2D;
class RenderTarget;

class Renderer : public Trackable {
 public:
  // Becomes the current renderer (the one textures and materials are made for).
  explicit Renderer(std::shared_ptr<RenderBackend> backend);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  static Renderer* current();
  // Distinct for every renderer ever made: resources made for another one are not used.
  std::uint64_t generation() const { return generation_; }

  RenderBackend& backend() { return *backend_; }
  std::shared_ptr<RenderBackend> backend_ptr() { return backend_; }
  Canvas& canvas() { return canvas_; }
  DesignView& view() { return view_; }
  const DesignView& view() const { return view_; }
  TextureCache& textures() { return textures_; }

  // A shader by resource path ("assets/shaders/palette_swap"); compiled once, 0 when missing
  // or broken (logged once; such materials draw like plain sprites).
  ShaderHandle shader(const std::string& path);
  // Last compile error of that path, "" when fine.
  std::string shader_error(const std::string& path) const;

  // Screen pixels per design unit in the current pass.
  float pixels_per_unit() const { return pixels_per_unit_; }

  Color clear_color{0, 0, 0, 1};
  // Seconds shown to animated shaders; render_tree sets it from the tree's real clock.
  float time = 0;

  // One frame of the window: clears, draws the tree, ends. Read the result with read_frame
  // before presenting.
  void render_tree(SceneTree& tree);
  void begin_frame();
  void draw_tree(SceneTree& tree);
  void end_frame();
  // Draws every frame on the tree's draw_frame signal. The connection dies with the
  // renderer, so either may go first; detach() needs the tree alive.
  void attach(SceneTree& tree);
  void detach();

  // The last drawn frame of the window, rows top first, window pixels.
  bool read_frame(Image& out);
  // Writes the next drawn frame to a PNG when it has been drawn (false if it failed).
  void request_screenshot(const std::string& png_path) { screenshot_path_ = png_path; }
  Signal<bool> screenshot_done;

  // Draws into an offscreen target instead of the window until end_target.
  void begin_target(RenderTarget& target, bool clear = true, const Color& clear_to = colors::TRANSPARENT);
  void end_target();

  // The camera used for the default layer during the last walk, or nullptr.
  Camera2D* active_camera() const { return active_camera_; }
  // Default-layer transform from the current camera (world to design canvas).
  Transform2D camera_transform() const { return camera_transform_; }

  std::size_t items_drawn() const { return items_drawn_; }

 private:
  struct Item {
    Node2D* node;
    int layer;
    int z;
    std::size_t order;
    Transform2D world;
    Color modulate;
    bool default_layer;
    Transform2D layer_transform;
  };
  void collect(Node* node, int layer, bool default_layer, const Transform2D& layer_xform, const Transform2D& parent,
               const Color& parent_mod, int parent_z);
  PassInfo window_pass(bool clear) const;

  std::shared_ptr<RenderBackend> backend_;
  std::uint64_t generation_;
  Canvas canvas_;
  DesignView view_;
  TextureCache textures_;
  struct ShaderEntry {
    ShaderHandle handle = 0;
    std::string error;
  };
  std::unordered_map<std::string, ShaderEntry> shaders_;
  float pixels_per_unit_ = 1;

  SceneTree* attached_ = nullptr;
  std::uint64_t scene_changes_drawn_ = 0;  // the tree's scene changes when last drawn
  Connection draw_connection_ = 0;
  std::string screenshot_path_;

  std::vector<Item> items_;
  std::size_t order_ = 0;
  std::size_t items_drawn_ = 0;
  Camera2D* active_camera_ = nullptr;
  Transform2D camera_transform_;
  bool in_window_pass_ = false;
  RenderTarget* target_ = nullptr;
  Transform2D saved_transform_;
};

// The design view of the current renderer, or the plain 1920 x 1080 one when none.
Rect2 visible_design_rect();

}  // namespace eng
