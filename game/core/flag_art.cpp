/*
 * Builds a flag as a list of simple shapes and, as a separate step, paints such a list on a
 * canvas. shapes() picks a branch by country code, fills the list with bands, stars, crescents and
 * discs sized as fractions of the rectangle, and ends with a frame. Order in the list is drawing
 * order, so backgrounds must come before emblems. The geometry helpers only compute points or
 * append shapes, which lets the result be examined without drawing it.
 */
#include "game/core/flag_art.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"

namespace game {

// A new country needs an entry here and a branch in shapes(): has_flag() looks only at this table,
// so an entry alone would report a flag while the grey box is drawn. Entry 0 must stay the empty
// choice, as country_name() falls back to it.
const std::array<CountryEntry, 21> FlagArt::LIST = {{
    {"", "Non précisé"},    {"SN", "Sénégal"},       {"ML", "Mali"},         {"GN", "Guinée"},
    {"CI", "Côte d'Ivoire"}, {"BF", "Burkina Faso"}, {"BJ", "Bénin"},        {"TG", "Togo"},
    {"NE", "Niger"},         {"NG", "Nigeria"},      {"GH", "Ghana"},        {"CM", "Cameroun"},
    {"CD", "RD Congo"},      {"MA", "Maroc"},        {"DZ", "Algérie"},      {"TN", "Tunisie"},
    {"EG", "Égypte"},        {"FR", "France"},       {"BE", "Belgique"},     {"CA", "Canada"},
    {"US", "États-Unis"},
}};

namespace {

constexpr double PI = 3.14159265358979323846;

ArtShape rect_shape(ArtRect r, ArtColor c) {
  ArtShape s;
  s.kind = ArtShape::Kind::RECT;
  s.rect = r;
  s.color = c;
  return s;
}

ArtShape poly_shape(std::vector<ArtPoint> pts, ArtColor c) {
  ArtShape s;
  s.kind = ArtShape::Kind::POLYGON;
  s.points = std::move(pts);
  s.color = c;
  return s;
}

ArtShape disc_shape(ArtPoint c, double radius, ArtColor col) {
  ArtShape s;
  s.kind = ArtShape::Kind::DISC;
  s.center = c;
  s.radius = radius;
  s.color = col;
  return s;
}

ArtColor hex(unsigned rgb) { return ArtColor::hex(rgb); }

}  // namespace

// The match is exact and case-sensitive: "SN" gives "Sénégal", while "sn" or an unknown code gives
// the name of entry 0.
std::string FlagArt::country_name(std::string_view code) {
  for (const auto& e : LIST)
    if (code == e.code) return e.name;
  return LIST[0].name;
}

bool FlagArt::has_flag(std::string_view code) {
  // The table itself holds an empty code, so without this test the empty choice would count as
  // having a flag.
  if (code.empty()) return false;
  for (const auto& e : LIST)
    if (code == e.code) return true;
  return false;
}

void FlagArt::vertical_bands(std::vector<ArtShape>& out, const ArtRect& r, const std::vector<unsigned>& colors) {
  const double n = static_cast<double>(colors.size());
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const double bw = r.w / n;
    // Each band runs 0.5 into the next one, which paints over the excess, so no gap shows at the
    // joins. With width 90 and three colours the bands start at 0, 30 and 60 and are 30.5 wide;
    // the last one's excess lies under the frame that shapes() adds.
    out.push_back(rect_shape({r.x + bw * static_cast<double>(i), r.y, bw + 0.5, r.h}, hex(colors[i])));
  }
}

void FlagArt::horizontal_bands(std::vector<ArtShape>& out, const ArtRect& r, const std::vector<unsigned>& colors) {
  const double n = static_cast<double>(colors.size());
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const double bh = r.h / n;
    out.push_back(rect_shape({r.x, r.y + bh * static_cast<double>(i), r.w, bh + 0.5}, hex(colors[i])));
  }
}

std::vector<ArtPoint> FlagArt::star_points(ArtPoint c, double radius, int points, double inner) {
  std::vector<ArtPoint> v;
  // At least two points, which also keeps n from being a zero divisor below.
  const int n = std::max(points, 2);
  for (int i = 0; i < 2 * n; ++i) {
    // With y pointing down, -90 degrees is the top, so the first tip points up. Five points give
    // ten vertices 36 degrees apart: a tip at -90, a notch at -54, a tip at -18 and so on, with
    // notches at radius * inner.
    const double a = (-90.0 + 180.0 * i / n) * PI / 180.0;
    const double r = (i % 2 == 0) ? radius : radius * inner;
    v.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
  }
  return v;
}

std::vector<ArtPoint> FlagArt::crescent_points(ArtPoint c, double radius, int segments) {
  // Outer circle radius R at c, inner circle 0.8 R at c + (0.35 R, 0); they cross at
  // x = a from c, y = +-b.
  const double R = radius, r = 0.8 * radius, d = 0.35 * radius;
  // Subtracting the two circle equations leaves x alone. For R = 1 this is (0.1225 + 1 - 0.64) /
  // 0.7, about 0.689, which makes b about 0.725.
  const double a = (d * d + R * R - r * r) / (2 * d);
  const double b = std::sqrt(std::max(0.0, R * R - a * a));
  const double outer0 = std::atan2(b, a);      // lower crossing, seen from c (y down)
  // Measured from the inner centre the crossing lies at x = a - d, so the angle differs: about 65
  // degrees here against 46 for the outer circle.
  const double inner0 = std::atan2(b, a - d);  // the same point seen from the inner centre
  std::vector<ArtPoint> v;
  const int n = std::max(segments, 8);
  // Outer arc through the left side, from the lower crossing to the upper one.
  for (int i = 0; i <= n; ++i) {
    const double t = outer0 + (2 * PI - 2 * outer0) * i / n;
    v.push_back({c.x + std::cos(t) * R, c.y + std::sin(t) * R});
  }
  // Inner arc back through its left side, from the upper crossing to the lower one.
  for (int i = 1; i < n; ++i) {
    // This arc runs against the direction of the outer one to close a single outline. Its two ends
    // are left out because the outer arc already holds both crossings, so n segments give 2n
    // vertices, 96 by default.
    const double t = (2 * PI - inner0) - (2 * PI - 2 * inner0) * i / n;
    v.push_back({c.x + d + std::cos(t) * r, c.y + std::sin(t) * r});
  }
  return v;
}

// A band from the lower left to the upper right corner, as six points. The thickness t is measured
// along the left and right edges, not across the band. For a 30 x 20 rectangle at the origin and t
// = 5 the cuts fall at (0, 15), (22.5, 0), (30, 5) and (7.5, 20), so both long sides keep the
// slope of the diagonal.
std::vector<ArtPoint> FlagArt::diagonal_band(const ArtRect& rc, double t) {
  const double w = rc.w, h = rc.h, x = rc.x, y = rc.y;
  return {{x, y + h}, {x, y + h - t}, {x + (h - t) * w / h, y}, {x + w, y}, {x + w, y + t}, {x + t * w / h, y + h}};
}

// Codes are compared exactly, and any code without a branch, the empty one included, ends in the
// grey box. Emblem sizes follow the height, so they keep their shape when the rectangle gets
// wider.
std::vector<ArtShape> FlagArt::shapes(const ArtRect& rc, std::string_view code) {
  std::vector<ArtShape> out;
  const double w = rc.w, h = rc.h;
  const ArtPoint mid{rc.x + w / 2, rc.y + h / 2};
  auto star = [&](ArtPoint c, double radius, unsigned col, int points = 5, double inner = 0.382) {
    out.push_back(poly_shape(star_points(c, radius, points, inner), hex(col)));
  };
  auto fill = [&](unsigned col) { out.push_back(rect_shape(rc, hex(col))); };

  if (code == "SN") {
    vertical_bands(out, rc, {0x00853f, 0xfdef42, 0xe31b23});
    star(mid, 0.24 * h, 0x00853f);
  } else if (code == "ML") {
    vertical_bands(out, rc, {0x14b53a, 0xfcd116, 0xce1126});
  } else if (code == "GN") {
    vertical_bands(out, rc, {0xce1126, 0xfcd116, 0x009460});
  } else if (code == "CI") {
    vertical_bands(out, rc, {0xf77f00, 0xffffff, 0x009e60});
  } else if (code == "NG") {
    vertical_bands(out, rc, {0x008751, 0xffffff, 0x008751});
  } else if (code == "CM") {
    vertical_bands(out, rc, {0x007a5e, 0xce1126, 0xfcd116});
    star(mid, 0.24 * h, 0xfcd116);
  } else if (code == "FR") {
    vertical_bands(out, rc, {0x0055a4, 0xffffff, 0xef4135});
  } else if (code == "BE") {
    vertical_bands(out, rc, {0x000000, 0xfdda24, 0xef3340});
  } else if (code == "BF") {
    horizontal_bands(out, rc, {0xef2b2d, 0x009a45});
    star(mid, 0.26 * h, 0xffcd00);
  } else if (code == "GH") {
    horizontal_bands(out, rc, {0xce1126, 0xfcd116, 0x006b3f});
    star(mid, 0.24 * h, 0x000000);
  } else if (code == "NE") {
    horizontal_bands(out, rc, {0xe05206, 0xffffff, 0x0fb047});
    out.push_back(disc_shape(mid, 0.15 * h, hex(0xe05206)));
  } else if (code == "EG") {
    horizontal_bands(out, rc, {0xce1126, 0xffffff, 0x000000});
    out.push_back(disc_shape(mid, 0.1 * h, hex(0xc09336)));
  } else if (code == "BJ") {
    out.push_back(rect_shape({rc.x, rc.y, 0.4 * w, h}, hex(0x008751)));
    out.push_back(rect_shape({rc.x + 0.4 * w, rc.y, 0.6 * w, h / 2}, hex(0xfcd116)));
    out.push_back(rect_shape({rc.x + 0.4 * w, rc.y + h / 2, 0.6 * w, h / 2}, hex(0xe8112d)));
  } else if (code == "TG") {
    horizontal_bands(out, rc, {0x006a4e, 0xffce00, 0x006a4e, 0xffce00, 0x006a4e});
    // The square is as tall as three of the five stripes: for h = 100 its side is 60 and the star
    // sits at (30, 30) with radius 18.
    const double side = 0.6 * h;
    out.push_back(rect_shape({rc.x, rc.y, side, side}, hex(0xd81e05)));
    star({rc.x + side / 2, rc.y + side / 2}, 0.3 * side, 0xffffff);
  } else if (code == "CD") {
    fill(0x007fff);
    out.push_back(poly_shape(diagonal_band(rc, 0.4 * h), hex(0xf7d618)));
    // The narrower band covers the middle of the wider one and leaves a yellow strip on both
    // sides, each 0.05 h to 0.1 h apart along the edges depending on the corner's cut.
    out.push_back(poly_shape(diagonal_band(rc, 0.3 * h), hex(0xce1021)));
    star({rc.x + 0.2 * w, rc.y + 0.27 * h}, 0.2 * h, 0xf7d618);
  } else if (code == "MA") {
    fill(0xc1272d);
    ArtShape s;
    s.kind = ArtShape::Kind::POLYLINE;
    s.points = star_points(mid, 0.3 * h);
    // A polyline joins only neighbouring points, so the first point is repeated to draw the last
    // side of the star.
    s.points.push_back(s.points.front());
    // The stroke stops thinning at heights below 30, where 0.05 h would fall under 1.5.
    s.width = std::max(1.5, 0.05 * h);
    s.color = hex(0x006233);
    out.push_back(std::move(s));
  } else if (code == "DZ") {
    vertical_bands(out, rc, {0x006233, 0xffffff});
    // The crescent is one polygon with an open hollow, so the green and white halves behind it
    // stay visible there.
    out.push_back(poly_shape(crescent_points(mid, 0.27 * h), hex(0xd21034)));
    star({mid.x + 0.05 * h, mid.y}, 0.13 * h, 0xd21034);
  } else if (code == "TN") {
    fill(0xe70013);
    out.push_back(disc_shape(mid, 0.3 * h, hex(0xffffff)));
    out.push_back(poly_shape(crescent_points(mid, 0.2 * h), hex(0xe70013)));
    star(mid, 0.1 * h, 0xe70013);
  } else if (code == "CA") {
    // Naming white twice makes the middle twice as wide as each side: for width 80, red 20, white
    // 40, red 20.
    vertical_bands(out, rc, {0xff0000, 0xffffff, 0xffffff, 0xff0000});
    star(mid, 0.3 * h, 0xff0000, 11, 0.55);
  } else if (code == "US") {
    for (int i = 0; i < 13; ++i)
      out.push_back(rect_shape({rc.x, rc.y + h * i / 13.0, w, h / 13.0 + 0.5}, i % 2 == 0 ? hex(0xb22234) : hex(0xffffff)));
    // Added after the stripes so that it covers them; its height is exactly seven of the thirteen,
    // 70 of 130 for example.
    out.push_back(rect_shape({rc.x, rc.y, 0.4 * w, h * 7.0 / 13.0}, hex(0x3c3b6e)));
  } else {
    out.push_back(rect_shape(rc, {0.25f, 0.27f, 0.35f, 1.0f}));
    ArtShape q;
    q.kind = ArtShape::Kind::TEXT;
    q.text.push_back('?');  // (assigning a literal trips a false GCC 12 -Wrestrict)
    q.font_size = static_cast<int>(0.7 * h);
    q.center = {rc.x + w / 2, rc.y + 0.75 * h};
    q.color = {1, 1, 1, 0.6f};
    out.push_back(std::move(q));
  }
  // The frame goes last so that it lies over the ends of the bands. Half of its width falls
  // outside, so the drawing reaches 1 unit beyond the rectangle.
  ArtShape frame;
  frame.kind = ArtShape::Kind::OUTLINE;
  frame.rect = rc;
  frame.width = 2;
  frame.color = {0, 0, 0, 0.6f};
  out.push_back(std::move(frame));
  return out;
}

void FlagArt::draw(eng::Canvas& canvas, const ArtRect& rect, std::string_view code) {
  draw_shapes(canvas, shapes(rect, code));
}

void FlagArt::draw_shapes(eng::Canvas& canvas, const std::vector<ArtShape>& list) {
  auto f = [](double v) { return static_cast<float>(v); };
  for (const ArtShape& s : list) {
    const eng::Color c{s.color.r, s.color.g, s.color.b, s.color.a};
    const eng::Rect2 r{f(s.rect.x), f(s.rect.y), f(s.rect.w), f(s.rect.h)};
    std::vector<eng::Vec2> pts;
    for (const ArtPoint& p : s.points) pts.push_back({f(p.x), f(p.y)});
    // There is no default case, so a new kind of shape draws nothing until it gets a case here.
    switch (s.kind) {
      case ArtShape::Kind::RECT:
        canvas.draw_rect(r, c);
        break;
      case ArtShape::Kind::POLYGON:
        canvas.draw_polygon(pts, c);
        break;
      case ArtShape::Kind::DISC:
        canvas.draw_circle({f(s.center.x), f(s.center.y)}, f(s.radius), c, 48);
        break;
      case ArtShape::Kind::POLYLINE:
        canvas.draw_polyline(pts, c, f(s.width));
        break;
      case ArtShape::Kind::OUTLINE:
        canvas.draw_rect_outline(r, c, f(s.width));
        break;
      case ArtShape::Kind::TEXT: {
        eng::TextStyle st;
        st.size = static_cast<float>(s.font_size);
        st.color = c;
        st.align = eng::HAlign::CENTER;
        canvas.draw_text({f(s.center.x), f(s.center.y)}, s.text, st);
        break;
      }
    }
  }
}

}  // namespace game
