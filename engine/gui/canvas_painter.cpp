/*
 * Draws controls on the renderer's canvas, multiplying their colours by the painter's current
 * modulate. attach_renderer installs the font metrics and the layer and visibility callbacks,
 * while update_renderer_items sets the viewport and gives top-level controls a ControlCanvasItem
 * as first child. When that item is drawn, it wraps the canvas in a CanvasPainter and runs its
 * control's draw_tree. Both functions can be called repeatedly without adding items twice.
 */
#include "engine/gui/canvas_painter.h"

#include <cmath>

#include "engine/gui/gui.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/render/text_layout.h"

namespace eng {

namespace {
BoxStyle box(const Rect2&, const StyleBox& s, const Color& m) {
  BoxStyle b;
  b.fill = s.bg * m;
  b.border = s.border * m;
  b.border_width = static_cast<float>(s.border_width);
  b.corner_radius = static_cast<float>(s.corner_radius);
  return b;
}
}  // namespace

void CanvasPainter::style_box(const Rect2& r, const StyleBox& s) {
  if (s.shadow_size > 0 && s.shadow.a > 0) {
    // A soft shadow: rings of growing size and falling strength under the box.
    constexpr int STEPS = 4;
    // Goes from the widest ring inward, each with a quarter of the shadow's alpha, so the overlap
    // is strongest near the box. A shadow size of 8 gives grows of 8, 6, 4 and 2.
    for (int i = STEPS; i >= 1; --i) {
      float grow = static_cast<float>(s.shadow_size) * static_cast<float>(i) / STEPS;
      BoxStyle sh;
      sh.fill = (s.shadow * modulate_).with_alpha(s.shadow.a * modulate_.a / STEPS);
      sh.corner_radius = static_cast<float>(s.corner_radius) + grow;
      canvas_.draw_style_box({r.x + s.shadow_offset.x - grow, r.y + s.shadow_offset.y - grow, r.w + 2 * grow,
                              r.h + 2 * grow},
                             sh);
    }
  }
  // A transparent fill alone is no reason to skip: the border may still show. The shadow is drawn
  // before this test, so it appears even without a box.
  if (s.bg.a <= 0 && (s.border_width <= 0 || s.border.a <= 0)) return;
  canvas_.draw_style_box(r, box(r, s, modulate_));
}

void CanvasPainter::rect(const Rect2& r, const Color& c) { canvas_.draw_rect(r, c * modulate_); }

void CanvasPainter::circle(Vec2 center, float radius, const Color& c) {
  canvas_.draw_circle(center, radius, c * modulate_);
}

void CanvasPainter::text(Vec2 baseline, std::string_view utf8, int size, const Color& color, int outline_size,
                         const Color& outline_color) {
  if (utf8.empty()) return;
  TextStyle st;
  st.size = static_cast<float>(size);
  st.color = color * modulate_;
  st.outline = static_cast<float>(outline_size);
  st.outline_color = outline_color * modulate_;
  canvas_.draw_text(baseline, utf8, st);
}

void CanvasPainter::image(const GuiImage& img, const Rect2& dest, const Rect2& src, const Color& color) {
  if (!img.handle) return;
  // The handle is untyped and this cast checks nothing, so it must point to a Texture, as the
  // handles made by gui_image do.
  auto tex = std::static_pointer_cast<const Texture>(img.handle);
  TexturePtr t = std::const_pointer_cast<Texture>(tex);
  // A negative source width or height asks for a mirrored image. With x 64 and w -32, the region
  // becomes x 32, w 32 with flip_h set.
  bool flip_h = src.w < 0, flip_v = src.h < 0;
  Rect2 s{flip_h ? src.x + src.w : src.x, flip_v ? src.y + src.h : src.y, std::fabs(src.w), std::fabs(src.h)};
  canvas_.draw_texture_region(t, dest, s, color * modulate_, flip_h, flip_v);
}

bool FontTextMeasure::ready() const { return default_font() != nullptr; }

float FontTextMeasure::width(std::string_view utf8, int size) const {
  FontPtr f = default_font();
  // Without a font the estimate counts bytes, not characters: 10 bytes at size 20 give 120.
  return f ? measure_text_width(*f, utf8, static_cast<float>(size)) : 0.6f * static_cast<float>(size * utf8.size());
}

float FontTextMeasure::line_height(int size) const {
  FontPtr f = default_font();
  return f ? f->line_height(static_cast<float>(size)) : 1.2f * static_cast<float>(size);
}

float FontTextMeasure::ascent(int size) const {
  FontPtr f = default_font();
  return f ? f->ascent(static_cast<float>(size)) : 0.95f * static_cast<float>(size);
}

GuiImage gui_image(const TexturePtr& texture) {
  GuiImage g;
  if (!texture) return g;
  g.width = texture->width();
  g.height = texture->height();
  g.handle = std::static_pointer_cast<const void>(std::shared_ptr<const Texture>(texture));
  g.name = texture->label();
  return g;
}

void ControlCanvasItem::draw_item(Canvas& canvas, float) {
  Control* c = owner_.get();
  // A control under another control is already painted by its parent's draw_tree; drawing it here
  // too would show it twice.
  if (!c || c->parent_control()) return;
  // Controls are placed in their layer's space: undo the transforms of the nodes above.
  Transform2D saved = canvas.transform();
  canvas.set_transform(saved * global_transform().inverse());
  CanvasPainter painter(canvas);
  c->draw_tree(painter);
  canvas.set_transform(saved);
}

void attach_renderer(Gui& gui) {
  // Static because it stays installed after this function returns, and its address tells whether
  // it is the current measure.
  static FontTextMeasure measure;
  if (!Renderer::current()) {
    // The renderer is gone (a test that drew): back to the estimate.
    if (&TextMeasure::current() == &measure) TextMeasure::install(nullptr);
    return;
  }
  // Until the default font exists the previous measure stays in place, and a later call can make
  // the switch.
  if (&TextMeasure::current() != &measure && measure.ready()) TextMeasure::install(&measure);
  // The nearest CanvasLayer above the node decides; a node with none above it counts as layer 0.
  gui.layer_of = [](const Node* n) {
    for (const Node* p = n->parent(); p; p = p->parent())
      if (auto* cl = dynamic_cast<const CanvasLayer*>(p)) return cl->layer();
    return 0;
  };
  // Tests this node alone, not its ancestors.
  gui.hides_subtree = [](const Node* n) {
    if (auto* cl = dynamic_cast<const CanvasLayer*>(n)) return !cl->visible();
    if (auto* n2 = dynamic_cast<const Node2D*>(n)) return !n2->visible();
    return false;
  };
}

namespace {
// The tooltip sits above every layer of the game.
class TooltipCanvasItem : public Node2D {
 public:
  explicit TooltipCanvasItem(Gui* gui) : Node2D("_gui_tooltip"), gui_(gui) {}
  void draw_item(Canvas& canvas, float) override {
    CanvasPainter painter(canvas);
    gui_->paint_tooltip(painter);
  }

 private:
  Gui* gui_;
};
}  // namespace

void update_renderer_items(Gui& gui) {
  if (!Renderer::current()) return;
  gui.set_viewport_rect(visible_design_rect());
  // The lookup by name keeps repeated calls from adding a second tooltip layer.
  if (!gui.find("_gui_tooltip_layer")) {
    auto* layer = gui.add<CanvasLayer>(1000, "_gui_tooltip_layer");
    layer->add<TooltipCanvasItem>(&gui);
  }
  for (Control* c : gui.top_level_controls()) {
    if (c->child_count() > 0 && dynamic_cast<ControlCanvasItem*>(c->child(0))) continue;
    auto* item = static_cast<ControlCanvasItem*>(c->add_child(std::make_unique<ControlCanvasItem>(c)));
    // Index 0 is where the check above looks for the item. Left behind other children, it would
    // not be recognised and the next call would add another.
    c->move_child(item, 0);
  }
}

}  // namespace eng
