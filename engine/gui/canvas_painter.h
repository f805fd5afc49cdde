#pragma once
// The bridge from the interface controls to the renderer: a painter on the renderer's canvas,
// text metrics from the interface font, and the canvas item that draws a top-level control
// (with everything under it) in its place among the layers.
#include "engine/gui/gui_types.h"

#include "engine/gui/control.h"
#include "engine/gui/gui_painter.h"
#include "engine/gui/text_measure.h"
#include "engine/render/canvas.h"
#include "engine/render/node2d.h"
#include "engine/render/texture.h"

namespace eng {

class CanvasPainter : public GuiPainter {
 public:
  explicit CanvasPainter(Canvas& canvas) : canvas_(canvas) {}
  void style_box(const Rect2& rect, const StyleBox& style) override;
  void rect(const Rect2& rect, const Color& color) override;
  void circle(Vec2 center, float radius, const Color& color) override;
  void text(Vec2 baseline, std::string_view utf8, int size, const Color& color, int outline_size,
            const Color& outline_color) override;
  void image(const GuiImage& image, const Rect2& dest, const Rect2& src, const Color& color) override;
  void push_clip(const Rect2& rect) override { canvas_.push_clip(rect); }
  void pop_clip() override { canvas_.pop_clip(); }
  // For controls that draw with the canvas's own shapes (portraits, flags).
  Canvas& canvas() { return canvas_; }

 private:
  Canvas& canvas_;
};

// Widths and heights of the interface font.
class FontTextMeasure : public TextMeasure {
 public:
  float width(std::string_view utf8, int size) const override;
  float line_height(int size) const override;
  float ascent(int size) const override;
  bool ready() const;
};

// A texture as a control image.
GuiImage gui_image(const TexturePtr& texture);

// Drawn by the renderer where its control sits in the tree (layer, z, tree order); draws the
// control and its subtree in the layer's space.
class ControlCanvasItem : public Node2D {
 public:
  static constexpr const char* NAME = "_gui_draw";
  explicit ControlCanvasItem(Control* owner) : Node2D(NAME), owner_(owner) {}
  void draw_item(Canvas& canvas, float screen_scale) override;

 private:
  ControlRef owner_;
};

// Lets the Gui use the current renderer: the font's metrics for layout, canvas layers for the
// order and visibility of controls. Nothing without a renderer.
void attach_renderer(class Gui& gui);
// A canvas item under every top-level control, and the visible design rectangle as viewport.
void update_renderer_items(class Gui& gui);

}  // namespace eng
