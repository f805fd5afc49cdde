/*
 * Flattens the scene tree into a list of items, sorts it and replays it through the renderer's one
 * canvas, inside passes opened on the backend. A frame runs begin_frame, draw_tree, then
 * end_frame, and render_tree chains them. An offscreen target interrupts the window pass, and
 * end_target opens it again without clearing. Renderers register themselves in a list whose last
 * entry is the current one, which textures and visible_design_rect look up.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <atomic>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/asset_bytes.h"
#include "engine/render/camera2d.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/node2d.h"
#include "engine/render/render_target.h"

namespace eng {

namespace {
// Live renderers, newest last: the current one is the newest still alive, whatever order they go in.
std::vector<Renderer*> g_live;
// Incremented before use, so the first renderer gets 1 and 0 stays free to mean no renderer, as in
// RendererCache.
std::atomic<std::uint64_t> g_generation{0};
}  // namespace

Renderer* Renderer::current() { return g_live.empty() ? nullptr : g_live.back(); }

Rect2 visible_design_rect() {
  if (Renderer* r = Renderer::current()) return r->view().visible_rect();
  return {0, 0, DesignView::WIDTH, DesignView::HEIGHT};
}

Renderer::Renderer(std::shared_ptr<RenderBackend> backend)
    : backend_(std::move(backend)), generation_(++g_generation), canvas_(*this) {
  g_live.push_back(this);
}

Renderer::~Renderer() {
  // No detach here: the tree may already be gone; the tracked connection lapses by itself.
  mark_dead();
  textures_.clear();
  for (auto& [path, e] : shaders_)
    if (e.handle) backend_->destroy_shader(e.handle);
  std::erase(g_live, this);
}

ShaderHandle Renderer::shader(const std::string& path) {
  auto it = shaders_.find(path);
  if (it != shaders_.end()) return it->second.handle;
  ShaderEntry e;
  auto src = read_asset_bytes(path, {".glsl", ".frag"});
  if (!src) {
    e.error = "introuvable";
  } else {
    e.handle = backend_->create_shader(*src, e.error);
  }
  if (!e.handle) log_error("render", "shader " + path + " : " + e.error);
  return shaders_.emplace(path, std::move(e)).first->second.handle;
}

std::string Renderer::shader_error(const std::string& path) const {
  auto it = shaders_.find(path);
  return it == shaders_.end() ? std::string() : it->second.error;
}

PassInfo Renderer::window_pass(bool clear) const {
  PassInfo p;
  p.target = 0;
  p.target_width = view_.pixel_width();
  p.target_height = view_.pixel_height();
  Rect2 vp = view_.viewport_pixels();
  p.viewport_x = static_cast<int>(vp.x);
  p.viewport_y = static_cast<int>(vp.y);
  p.viewport_w = static_cast<int>(vp.w);
  p.viewport_h = static_cast<int>(vp.h);
  p.view = view_.visible_rect();
  p.clear = clear;
  p.clear_color = clear_color;
  p.time = time;
  return p;
}

void Renderer::begin_frame() {
  backend_->reset_counters();
  backend_->begin_pass(window_pass(true));
  in_window_pass_ = true;
  pixels_per_unit_ = view_.pixel_scale();
  canvas_.set_transform(Transform2D::identity());
  canvas_.set_modulate(colors::WHITE);
  canvas_.set_material(nullptr);
  canvas_.set_blend_mode(BlendMode::MIX);
  canvas_.set_record_context(0, 0, {});
}

void Renderer::end_frame() {
  // end_target reopens the window pass, since in_window_pass_ is still true, and the end_pass
  // below closes that one.
  if (target_) end_target();
  backend_->end_pass();
  in_window_pass_ = false;
  textures_.end_frame();
  if (!screenshot_path_.empty()) {
    // Taken out before the signal goes off, so that a slot asking for another screenshot doesn't
    // have its path wiped.
    std::string path = std::move(screenshot_path_);
    screenshot_path_.clear();
    Image img;
    bool ok = read_frame(img) && img.save_png(path);
    if (ok) log_line("render", "capture écrite : " + path);
    screenshot_done.emit(ok);
  }
}

void Renderer::render_tree(SceneTree& tree) {
  // Set before begin_frame, because window_pass copies it into the pass.
  time = static_cast<float>(tree.real_seconds());
  begin_frame();
  draw_tree(tree);
  // A new scene has drawn its first frame: the pictures only the scenes before it used go now,
  // rather than some seconds into it (a fight would otherwise start with the menus' pictures).
  if (tree.scene_changes() != scene_changes_drawn_) {
    scene_changes_drawn_ = tree.scene_changes();
    textures_.evict_unused_before_this_frame();
  }
  end_frame();
}

void Renderer::attach(SceneTree& tree) {
  // Reaches into the tree attached before, if there is one, so that tree must still be alive here.
  detach();
  attached_ = &tree;
  draw_connection_ = tree.draw_frame.connect(this, [this] { render_tree(*attached_); });
}

void Renderer::detach() {
  if (attached_) attached_->draw_frame.disconnect(draw_connection_);
  attached_ = nullptr;
}

bool Renderer::read_frame(Image& out) {
  int w = view_.pixel_width(), h = view_.pixel_height();
  std::vector<std::uint8_t> px;
  if (!backend_->read_pixels(0, 0, 0, w, h, px)) return false;
  out.width = w;
  out.height = h;
  out.pixels = std::move(px);
  return true;
}

void Renderer::begin_target(RenderTarget& target, bool clear, const Color& clear_to) {
  if (!target.ok()) return;
  // Targets don't nest: ending the open one first also restores the window's transform, so
  // saved_transform_ below gets that one and not the first target's.
  if (target_) end_target();
  if (in_window_pass_) backend_->end_pass();
  target_ = &target;
  PassInfo p;
  p.target = target.handle();
  p.target_width = target.width();
  p.target_height = target.height();
  p.viewport_w = target.width();
  p.viewport_h = target.height();
  p.view = Rect2(0, 0, static_cast<float>(target.width()), static_cast<float>(target.height()));
  p.clear = clear;
  p.clear_color = clear_to;
  p.border_color = clear_to;
  p.time = time;
  backend_->begin_pass(p);
  // Only the transform is saved: modulate, material and blend mode carry over into the target and
  // back out.
  saved_transform_ = canvas_.transform();
  canvas_.set_transform(Transform2D::identity());
  pixels_per_unit_ = 1;
}

void Renderer::end_target() {
  if (!target_) return;
  backend_->end_pass();
  target_ = nullptr;
  canvas_.set_transform(saved_transform_);
  pixels_per_unit_ = view_.pixel_scale();
  if (in_window_pass_) backend_->begin_pass(window_pass(false));
}

// Depth first, parent before children. A hidden node or one queued for deletion takes its whole
// subtree out; a node that is neither a Node2D nor a CanvasLayer passes its parent's values on
// unchanged.
void Renderer::collect(Node* node, int layer, bool default_layer, const Transform2D& layer_xform,
                       const Transform2D& parent, const Color& parent_mod, int parent_z) {
  if (node->is_queued_for_deletion()) return;
  if (auto* cl = dynamic_cast<CanvasLayer*>(node)) {
    if (!cl->visible()) return;
    // Children restart from identity, white and z 0, so a layer ignores the camera and the
    // transform, colour and z of the nodes above it, even inside another layer.
    Transform2D lt = cl->transform();
    for (const auto& c : node->children())
      collect(c.get(), cl->layer(), false, lt, Transform2D::identity(), colors::WHITE, 0);
    return;
  }
  Transform2D world = parent;
  Color mod = parent_mod;
  int z = parent_z;
  if (auto* n = dynamic_cast<Node2D*>(node)) {
    if (!n->visible()) return;
    world = parent * n->transform();
    mod = parent_mod * n->modulate();
    // Under a parent at z 2, a z_index of 3 gives 5 when relative and 3 when not.
    z = n->z_as_relative() ? parent_z + n->z_index() : n->z_index();
    if (auto* cam = dynamic_cast<Camera2D*>(n); cam && default_layer && cam->enabled()) {
      // The first enabled camera in tree order is kept until one marked current is met; a second
      // current one doesn't replace it.
      if (!active_camera_ || (cam->is_current() && !active_camera_->is_current())) active_camera_ = cam;
    }
    // self_modulate goes into the item only; children inherit `mod` without it.
    items_.push_back(Item{n, layer, z, order_++, world, mod * n->self_modulate(), default_layer, layer_xform});
  }
  for (const auto& c : node->children()) collect(c.get(), layer, default_layer, layer_xform, world, mod, z);
}

void Renderer::draw_tree(SceneTree& tree) {
  items_.clear();
  order_ = 0;
  active_camera_ = nullptr;
  if (tree.root()) collect(tree.root(), 0, true, Transform2D::identity(), Transform2D::identity(), colors::WHITE, 0);
  // Applied at draw time and not in collect, because the camera may come later in the tree than
  // the nodes it moves.
  camera_transform_ = active_camera_ ? active_camera_->view_transform() : Transform2D::identity();
  // Stable, so items equal in layer and z keep the order collect met them in. Layer wins over z:
  // layer 1 at z -5 is drawn after layer 0 at z 100.
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    return a.z < b.z;
  });
  items_drawn_ = 0;
  for (const Item& it : items_) {
    Transform2D base = it.default_layer ? camera_transform_ : it.layer_transform;
    Transform2D t = base * it.world;
    canvas_.set_transform(t);
    canvas_.set_modulate(it.modulate);
    canvas_.set_material(it.node->material());
    canvas_.set_blend_mode(it.node->blend_mode());
    canvas_.set_record_context(it.layer, it.z, it.node->name());
    // Pixels per unit of the item: a transform scale of 2 at 1.5 pixels per design unit gives 3.
    it.node->draw_item(canvas_, t.scale_factor() * pixels_per_unit_);
    ++items_drawn_;
  }
  canvas_.set_transform(Transform2D::identity());
  canvas_.set_modulate(colors::WHITE);
  canvas_.set_material(nullptr);
  canvas_.set_blend_mode(BlendMode::MIX);
  canvas_.set_record_context(0, 0, {});
}

}  // namespace eng
