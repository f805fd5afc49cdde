#pragma once
// Small vector shapes that the art helpers build before drawing them, so that what a flag or a
// portrait consists of can be checked without a GPU.
#include <string>
#include <vector>

namespace game {

struct ArtPoint {
  double x = 0, y = 0;
};

struct ArtRect {
  double x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ArtRect&) const = default;
};

struct ArtColor {
  float r = 1, g = 1, b = 1, a = 1;
  static ArtColor hex(unsigned rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, alpha};
  }
};

struct ArtShape {
  enum class Kind {
    RECT,      // rect, filled
    POLYGON,   // points, filled (may be concave)
    DISC,      // center + radius, filled
    POLYLINE,  // points, stroked with width
    OUTLINE,   // rect, stroked along its edge with width (half inside, half outside)
    TEXT,      // text at baseline (center.x is the horizontal centre), font size
  };
  Kind kind = Kind::RECT;
  ArtColor color;
  ArtRect rect;
  std::vector<ArtPoint> points;
  ArtPoint center;
  double radius = 0;
  double width = 0;
  std::string text;
  int font_size = 0;
};

// Whether a point lies inside a shape: filled ones by the even-odd rule, strokes within half
// their width of the path; text never.
bool art_shape_contains(const ArtShape& s, ArtPoint p);
// The colour a list of shapes gives at a point when drawn in order over `background`.
ArtColor art_shapes_color_at(const std::vector<ArtShape>& shapes, ArtPoint p, ArtColor background);

}  // namespace game
