#pragma once
// What the controls draw with. One adapter draws through the renderer's canvas; the recording
// painter keeps the calls for headless tests. Coordinates are design-canvas units.
#include <memory>
#include <string>
#include <string_view>

#include "engine/gui/gui_types.h"
#include "engine/gui/style_box.h"

namespace eng {

// An image as the controls see it: its size, and the backend's own handle.
struct GuiImage {
  int width = 0, height = 0;
  std::shared_ptr<const void> handle;  // the renderer's texture
  std::string name;                    // for logs and recorded draws
  bool valid() const { return width > 0 && height > 0; }
};

enum class TextAlign { LEFT, CENTER, RIGHT };
enum class VAlign { TOP, CENTER, BOTTOM };

class GuiPainter {
 public:
  virtual ~GuiPainter() = default;
  // Every colour is multiplied by the current modulate (the controls' inherited tint).
  virtual void style_box(const Rect2& rect, const StyleBox& style) = 0;
  virtual void rect(const Rect2& rect, const Color& color) = 0;
  virtual void circle(Vec2 center, float radius, const Color& color) = 0;
  // One line of text with its baseline starting at `baseline`; the outline goes under the fill.
  virtual void text(Vec2 baseline, std::string_view utf8, int size, const Color& color, int outline_size = 0,
                    const Color& outline_color = colors::BLACK) = 0;
  // `src` in image pixels; a negative width or height mirrors the image on that axis.
  virtual void image(const GuiImage& image, const Rect2& dest, const Rect2& src, const Color& color) = 0;
  // Clip rectangles nest: each one is cut by the one before.
  virtual void push_clip(const Rect2& rect) = 0;
  virtual void pop_clip() = 0;

  void set_modulate(const Color& m) { modulate_ = m; }
  const Color& modulate() const { return modulate_; }

 protected:
  Color modulate_ = colors::WHITE;
};

}  // namespace eng
