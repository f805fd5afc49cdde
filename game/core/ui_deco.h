#pragma once
// The decorative images of the drawing kit and their drawing: the textile backdrop layer, the
// ornamental rule, brush strokes and the cover routine. Every image is optional: what is
// missing is drawn plainly or left out.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/control.h"
#include "engine/gui/texture_rect.h"

namespace game {

class UiDeco {
 public:
  static constexpr const char* DIR = "assets/ui/deco/";

  // One piece of an image drawn into a rectangle: the part `src` (image pixels; a negative
  // height mirrors top to bottom, a negative width left to right) into `dest`.
  struct Piece {
    eng::Rect2 dest;
    eng::Rect2 src;
  };

  // The image "<DIR><name>.webp", or an invalid image when it does not exist; looked up once
  // per name (a missing one too).
  static eng::GuiImage tex(const std::string& name);
  // How images are found: pictures of the resources by default; tests replace it (nullptr
  // restores the default).
  static void set_loader(std::function<eng::GuiImage(const std::string& path)> loader);
  static void forget_cache();

  // The source region of an image that covers `rect` at the image's aspect, centred.
  static eng::Rect2 cover_source(int img_w, int img_h, const eng::Rect2& rect);
  static void cover(eng::GuiPainter& painter, const eng::GuiImage& img, const eng::Rect2& rect, eng::Color tint);

  // The layer's scale for a height: H / 1080 held in 0.6 .. 1.4.
  static float layer_scale(float height);
  // A band tiled down a strip: tiles scaled to the strip's width, alternately upright and
  // mirrored, the last one cut to what is left.
  static std::vector<Piece> band_tiles(const eng::Rect2& strip, int img_w, int img_h);
  // The rule's pieces for an area of w x h and an image of tw x th: the whole image squeezed
  // when the area is too narrow, else two caps, two fillers and the centre piece.
  static std::vector<Piece> divider_pieces(float w, float h, int tw, int th);

  // The textile backdrop: fills its parent, ignores the pointer.
  class Layer : public eng::Control {
   public:
    explicit Layer(float dark = 0.8f);
    float dark() const { return dark_; }

   protected:
    void paint(eng::GuiPainter& painter) override;

   private:
    float dark_;
  };

  // The ornamental rule: minimum height h, any width, ignores the pointer.
  class Divider : public eng::Control {
   public:
    explicit Divider(float h = 26);

   protected:
    eng::Vec2 minimum_size() const override { return {0, h_}; }
    void paint(eng::GuiPainter& painter) override;

   private:
    float h_;
  };

  // The stroke "paint_<name>" stretched to width x height, at alpha, ignoring the pointer.
  static std::unique_ptr<eng::TextureRect> paint(const std::string& name, float width, float height, float alpha = 0.5f);
};

}  // namespace game
