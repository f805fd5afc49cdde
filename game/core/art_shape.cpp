/*
 * Tests whether a point falls within a shape and, building on that, works out the colour that a
 * list of shapes leaves at the point. The colour function walks the list front to back and asks
 * the containment test about each entry, so later shapes cover earlier ones. Nothing is kept
 * between calls.
 */
#include "game/core/art_shape.h"

#include <cmath>

namespace game {

bool art_shape_contains(const ArtShape& s, ArtPoint p) {
  switch (s.kind) {
    case ArtShape::Kind::RECT:
      return p.x >= s.rect.x && p.x < s.rect.x + s.rect.w && p.y >= s.rect.y && p.y < s.rect.y + s.rect.h;
    case ArtShape::Kind::DISC:
      return std::hypot(p.x - s.center.x, p.y - s.center.y) < s.radius;
    case ArtShape::Kind::POLYGON: {
      bool inside = false;
      const auto& v = s.points;
      for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        // An edge counts only when its ends lie on different sides of the point's height, so
        // horizontal edges drop out and the division below never meets a zero height.
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
          inside = !inside;
      }
      return inside;
    }
    case ArtShape::Kind::POLYLINE: {
      const double half = s.width / 2;
      for (std::size_t i = 1; i < s.points.size(); ++i) {
        const ArtPoint a = s.points[i - 1], b = s.points[i];
        const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        // Two equal neighbouring points have no direction to project on; t = 0 then measures the
        // distance to that single spot.
        double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        if (std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)) <= half) return true;
      }
      return false;
    }
    case ArtShape::Kind::OUTLINE: {
      // A frame of the given width centred on the rectangle's edge.
      const double half = s.width / 2;
      const ArtRect& r = s.rect;
      const bool outer = p.x >= r.x - half && p.x < r.x + r.w + half && p.y >= r.y - half && p.y < r.y + r.h + half;
      const bool inner = p.x >= r.x + half && p.x < r.x + r.w - half && p.y >= r.y + half && p.y < r.y + r.h - half;
      return outer && !inner;
    }
    default:
      return false;
  }
}

ArtColor art_shapes_color_at(const std::vector<ArtShape>& shapes, ArtPoint p, ArtColor background) {
  ArtColor c = background;
  for (const ArtShape& s : shapes) {
    if (!art_shape_contains(s, p)) continue;
    const float a = s.color.a;
    // Black at alpha 0.6 over opaque white gives 0 * 0.6 + 1 * 0.4 = 0.4 per channel, and alpha
    // 0.6 + 0.4 = 1.
    c = {s.color.r * a + c.r * (1 - a), s.color.g * a + c.g * (1 - a), s.color.b * a + c.b * (1 - a),
         a + c.a * (1 - a)};
  }
  return c;
}

}  // namespace game
