/*
 * Works out which part of an image goes where in the control's rectangle, then draws it. fit() is
 * pure geometry and knows nothing of flips or clipping; paint() adds both to its result.
 */
#include "engine/gui/texture_rect.h"

#include <algorithm>
#include <cmath>

namespace eng {

TextureRect::TextureRect(GuiImage image, std::string name) : Control(std::move(name)), image_(std::move(image)) {
  set_mouse_filter(MouseFilter::PASS);
}

void TextureRect::fit(const Rect2& area, int w, int h, Stretch stretch, Rect2& dest, Rect2& src) {
  const float iw = static_cast<float>(w), ih = static_cast<float>(h);
  src = {0, 0, iw, ih};
  dest = area;
  // An image without pixels gets an empty dest, which also avoids dividing by zero below.
  if (w <= 0 || h <= 0) {
    dest = {area.x, area.y, 0, 0};
    return;
  }
  switch (stretch) {
    case Stretch::SCALE:
      break;
    case Stretch::KEEP:
      dest = {area.x, area.y, iw, ih};
      break;
    case Stretch::KEEP_CENTERED:
      dest = {area.x + std::floor((area.w - iw) / 2), area.y + std::floor((area.h - ih) / 2), iw, ih};
      break;
    case Stretch::KEEP_ASPECT_CENTERED: {
      // The smaller scale keeps both sides inside: 100 × 100 in 200 × 100 gives k = 1, centred
      // with 50 free on each side.
      float k = std::min(area.w / iw, area.h / ih);
      float dw = iw * k, dh = ih * k;
      dest = {area.x + (area.w - dw) / 2, area.y + (area.h - dh) / 2, dw, dh};
      break;
    }
    case Stretch::KEEP_ASPECT_COVERED: {
      // Scale so both sides cover the area; show the centred part of the image that fits.
      float k = std::max(area.w / iw, area.h / ih);
      if (k <= 0) {
        dest = {area.x, area.y, 0, 0};
        break;
      }
      // The area's size in image pixels: 100 × 100 over 200 × 100 gives k = 2 and src {0, 25, 100,
      // 50}.
      float sw = area.w / k, sh = area.h / k;
      src = {(iw - sw) / 2, (ih - sh) / 2, sw, sh};
      break;
    }
  }
}

Vec2 TextureRect::minimum_size() const {
  if (expand_ || !image_.valid()) return {};
  return {static_cast<float>(image_.width), static_cast<float>(image_.height)};
}

void TextureRect::paint(GuiPainter& painter) {
  if (!image_.valid()) return;
  Rect2 dest, src;
  fit(global_rect(), image_.width, image_.height, stretch_, dest, src);
  if (dest.empty()) return;
  // Mirrors by starting at the far edge with a negative width.
  if (flip_h_) src = {src.x + src.w, src.y, -src.w, src.h};
  if (flip_v_) src = {src.x, src.y + src.h, src.w, -src.h};
  // Only these two modes draw at the image's own size, which may exceed the rectangle.
  bool clip = stretch_ == Stretch::KEEP || stretch_ == Stretch::KEEP_CENTERED;
  if (clip) painter.push_clip(global_rect());
  painter.image(image_, dest, src, colors::WHITE);
  if (clip) painter.pop_clip();
}

}  // namespace eng
