/*
 * Turns each drawing call into a Call appended to `calls`, so their order is the drawing order,
 * clips included. Colours are multiplied by the modulate_ in force at that moment; of() and
 * texts() then filter the list into copies.
 */
#include "engine/gui/recording_painter.h"

namespace eng {

void RecordingPainter::style_box(const Rect2& r, const StyleBox& style) {
  // The caller's style is const, so the tint goes into a copy; `color` repeats the tinted
  // background.
  StyleBox s = style;
  s.bg = s.bg * modulate_;
  s.border = s.border * modulate_;
  s.shadow = s.shadow * modulate_;
  calls.push_back({Kind::STYLE_BOX, r, s.bg, s, {}, 0, 0, {}});
}

void RecordingPainter::rect(const Rect2& r, const Color& color) {
  calls.push_back({Kind::RECT, r, color * modulate_, {}, {}, 0, 0, {}});
}

void RecordingPainter::circle(Vec2 center, float radius, const Color& color) {
  // Stored as the bounding square: centre (10, 10) with radius 4 gives (6, 6, 8, 8). `size` rounds
  // the radius, 7.5 to 8.
  calls.push_back({Kind::CIRCLE, {center.x - radius, center.y - radius, 2 * radius, 2 * radius}, color * modulate_, {},
                   {}, static_cast<int>(radius + 0.5f), 0, {}});
}

void RecordingPainter::text(Vec2 baseline, std::string_view utf8, int size, const Color& color, int outline_size,
                            const Color&) {
  // The view is copied into a string, as the call outlives it. The outline's size is kept, its
  // colour is not.
  calls.push_back({Kind::TEXT, {baseline.x, baseline.y, 0, 0}, color * modulate_, {}, std::string(utf8), size,
                   outline_size, {}});
}

void RecordingPainter::image(const GuiImage& image, const Rect2& dest, const Rect2& src, const Color& color) {
  calls.push_back({Kind::IMAGE, dest, color * modulate_, {}, image.name, 0, 0, src});
}

void RecordingPainter::push_clip(const Rect2& r) { calls.push_back({Kind::PUSH_CLIP, r, {}, {}, {}, 0, 0, {}}); }

void RecordingPainter::pop_clip() { calls.push_back({Kind::POP_CLIP, {}, {}, {}, {}, 0, 0, {}}); }

std::vector<RecordingPainter::Call> RecordingPainter::of(Kind k) const {
  std::vector<Call> out;
  for (const Call& c : calls)
    if (c.kind == k) out.push_back(c);
  return out;
}

std::vector<std::string> RecordingPainter::texts() const {
  std::vector<std::string> out;
  for (const Call& c : calls)
    if (c.kind == Kind::TEXT) out.push_back(c.text);
  return out;
}

}  // namespace eng
