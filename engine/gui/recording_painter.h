#pragma once
// A painter that keeps every call, with the modulate already applied, for tests of what a
// control draws.
#include <string>
#include <vector>

#include "engine/gui/gui_painter.h"

namespace eng {

class RecordingPainter : public GuiPainter {
 public:
  enum class Kind { STYLE_BOX, RECT, CIRCLE, TEXT, IMAGE, PUSH_CLIP, POP_CLIP };
  struct Call {
    Kind kind;
    Rect2 rect;   // box, rect, image destination, clip; text: (baseline, 0 × 0)
    Color color;  // fill (style box: bg), text colour
    StyleBox style;
    std::string text;  // text; image name
    int size = 0;      // font size; circle radius (rounded)
    int outline = 0;
    Rect2 src;
  };

  void style_box(const Rect2& rect, const StyleBox& style) override;
  void rect(const Rect2& rect, const Color& color) override;
  void circle(Vec2 center, float radius, const Color& color) override;
  void text(Vec2 baseline, std::string_view utf8, int size, const Color& color, int outline_size,
            const Color& outline_color) override;
  void image(const GuiImage& image, const Rect2& dest, const Rect2& src, const Color& color) override;
  void push_clip(const Rect2& rect) override;
  void pop_clip() override;

  std::vector<Call> calls;
  // The calls of one kind, and the texts drawn, in order.
  std::vector<Call> of(Kind k) const;
  std::vector<std::string> texts() const;
  void clear() { calls.clear(); }
};

}  // namespace eng
