#pragma once
// Shows an image in its rectangle: stretched, at its own size, fitted inside keeping its aspect,
// or covering the rectangle keeping its aspect with the overflow cropped (backdrops).
#include "engine/gui/control.h"

namespace eng {

class TextureRect : public Control {
 public:
  enum class Stretch { SCALE, KEEP, KEEP_CENTERED, KEEP_ASPECT_CENTERED, KEEP_ASPECT_COVERED };

  explicit TextureRect(GuiImage image = {}, std::string name = {});
  void set_image(GuiImage image) { image_ = std::move(image); }
  const GuiImage& image() const { return image_; }
  void set_stretch(Stretch s) { stretch_ = s; }
  Stretch stretch() const { return stretch_; }
  // With expand, the image's size is no minimum: the control takes whatever size it is given.
  void set_expand(bool on) { expand_ = on; }
  void set_flip(bool h, bool v) {
    flip_h_ = h;
    flip_v_ = v;
  }

  // Where an image of w × h pixels goes in `area` (dest) and which part of it shows (src).
  static void fit(const Rect2& area, int w, int h, Stretch stretch, Rect2& dest, Rect2& src);

 protected:
  Vec2 minimum_size() const override;
  void paint(GuiPainter& painter) override;

 private:
  GuiImage image_;
  Stretch stretch_ = Stretch::SCALE;
  bool expand_ = false;
  bool flip_h_ = false, flip_v_ = false;
};

}  // namespace eng
