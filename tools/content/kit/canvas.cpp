/*
 * Draws on one ARGB32 image by two routes: cairo calls through cr_, and direct edits of the
 * premultiplied bytes of surf_. The blur and the fade flush cairo before touching the bytes and
 * mark the surface dirty afterwards, while the single-pixel methods leave both to the caller. The
 * free path functions append to the current path of a context, which the caller then fills or
 * strokes with a colour or gradient set as its source. The random numbers and the noise depend on
 * nothing but their seed and arguments.
 */
#include "kit/canvas.h"

#include <algorithm>
#include <cmath>

namespace uiart {

Canvas::Canvas(int w, int h) : w_(w), h_(h) {
  surf_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cr_ = cairo_create(surf_);
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_BEST);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

// The context holds its own reference to the surface, so both must be released before the pixels
// can be freed.
Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surf_);
}

namespace {

// One box pass of half-width r along rows (horizontal) or columns, on 4 premultiplied channels.
void box_pass(uint8_t* data, int w, int h, int stride, int r, bool horizontal) {
  const int n = horizontal ? w : h;
  const int lines = horizontal ? h : w;
  // The pass writes in place, so it reads from this copy: the sliding sum still needs the old
  // values of pixels already overwritten.
  std::vector<uint32_t> src(size_t(n) * 4);
  const int div = 2 * r + 1;
  for (int l = 0; l < lines; ++l) {
    auto px = [&](int i) -> uint8_t* {
      return horizontal ? data + size_t(l) * stride + size_t(i) * 4 : data + size_t(i) * stride + size_t(l) * 4;
    };
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < 4; ++c) src[size_t(i) * 4 + c] = px(i)[c];
    uint32_t sum[4] = {0, 0, 0, 0};
    // Edges count as transparent, so shapes near a border fade instead of smearing.
    for (int i = -r; i <= r; ++i)
      if (i >= 0 && i < n)
        for (int c = 0; c < 4; ++c) sum[c] += src[size_t(i) * 4 + c];
    for (int i = 0; i < n; ++i) {
      uint8_t* p = px(i);
      for (int c = 0; c < 4; ++c) p[c] = uint8_t((sum[c] + uint32_t(div / 2)) / uint32_t(div));
      // Slides the window from i to i + 1: the leftmost pixel drops out and the next one on the
      // right comes in.
      const int out = i - r, in = i + r + 1;
      for (int c = 0; c < 4; ++c) {
        if (out >= 0) sum[c] -= src[size_t(out) * 4 + c];
        if (in < n) sum[c] += src[size_t(in) * 4 + c];
      }
    }
  }
}

}  // namespace

void Canvas::blur(double radius) {
  if (radius < 0.5) return;
  cairo_surface_flush(surf_);
  uint8_t* data = cairo_image_surface_get_data(surf_);
  const int stride = cairo_image_surface_get_stride(surf_);
  // Three box passes of width sqrt(4 s^2 + 1) approximate a gaussian of deviation s.
  const int r = std::max(1, int(std::lround((std::sqrt(4.0 * radius * radius + 1.0) - 1.0) / 2.0)));
  for (int pass = 0; pass < 3; ++pass) {
    box_pass(data, w_, h_, stride, r, true);
    box_pass(data, w_, h_, stride, r, false);
  }
  cairo_surface_mark_dirty(surf_);
}

void Canvas::fade_bottom(double y0, double y1) {
  cairo_surface_flush(surf_);
  uint8_t* data = cairo_image_surface_get_data(surf_);
  const int stride = cairo_image_surface_get_stride(surf_);
  for (int y = 0; y < h_; ++y) {
    // With y1 <= y0 there is no ramp to divide by, and the fade becomes a hard cut at y0.
    double f = y1 > y0 ? 1.0 - (y - y0) / (y1 - y0) : (y < y0 ? 1.0 : 0.0);
    f = std::clamp(f, 0.0, 1.0);
    if (f >= 1.0) continue;
    // Eases both ends of the ramp: with y0 = 100 and y1 = 200, row 125 has f = 0.75, which becomes
    // 0.84.
    f = f * f * (3 - 2 * f);
    uint8_t* row = data + size_t(y) * stride;
    // Colour is premultiplied, so all four bytes shrink by the same factor and the hue stays.
    for (int i = 0; i < w_ * 4; ++i) row[i] = uint8_t(std::lround(row[i] * f));
  }
  cairo_surface_mark_dirty(surf_);
}

// The save and restore keep the operator and the source from leaking into later drawing; the
// context's current transform and clip still apply.
void Canvas::paint(const Canvas& other, double x, double y, double alpha, cairo_operator_t op) {
  cairo_save(cr_);
  cairo_set_operator(cr_, op);
  cairo_set_source_surface(cr_, other.surface(), x, y);
  cairo_paint_with_alpha(cr_, alpha);
  cairo_restore(cr_);
}

// Replaces the pixel instead of blending. Each colour is multiplied by a before rounding, so it
// can't exceed the stored alpha: full red at a = 0.5 stores 128 in both.
void Canvas::put(int x, int y, Rgb c, double a) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  a = std::clamp(a, 0.0, 1.0);
  auto ch = [&](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * a * 255.0)); };
  uint32_t* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surf_) + size_t(y) * cairo_image_surface_get_stride(surf_));
  row[x] = (uint32_t(std::lround(a * 255.0)) << 24) | (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
}

void Canvas::over(int x, int y, Rgb c, double a) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0) return;
  a = std::min(a, 1.0);
  uint32_t* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surf_) + size_t(y) * cairo_image_surface_get_stride(surf_));
  const uint32_t p = row[x];
  // The stored channel d is already premultiplied, so only the new colour is multiplied by a.
  // Passing v = 1 for the top byte gives the alpha rule a + d * (1 - a).
  auto mixch = [&](int sh, double v) {
    const double d = ((p >> sh) & 255) / 255.0;
    return uint32_t(std::lround(std::clamp(v * a + d * (1 - a), 0.0, 1.0) * 255.0)) << sh;
  };
  row[x] = mixch(24, 1.0) | mixch(16, std::clamp(c.r, 0.0, 1.0)) | mixch(8, std::clamp(c.g, 0.0, 1.0)) | mixch(0, std::clamp(c.b, 0.0, 1.0));
}

double Canvas::alpha_at(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
  const uint32_t* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surf_) + size_t(y) * cairo_image_surface_get_stride(surf_));
  return (row[x] >> 24) / 255.0;
}

std::string Canvas::save_png(const std::string& path) const { return artkit::write_png(surf_, path); }

std::string Canvas::save_webp(const std::string& path, float quality, bool lossless) const {
  return artkit::write_webp(surf_, path, quality, lossless);
}

uint64_t Rng::next() {
  uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// Dropping 11 bits leaves 53, which a double holds exactly; dividing by 2^53 keeps the result
// below 1.
double Rng::uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
double Rng::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
// For n <= 0 no number is drawn, so the sequence doesn't advance.
int Rng::below(int n) { return n <= 0 ? 0 : int(next() % uint64_t(n)); }

namespace {
// Hashes a grid corner to a fixed value from -1 to 1. Negative coordinates wrap when made
// unsigned, so they work too.
double lattice(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xffffff) / double(0xffffff) * 2.0 - 1.0;
}
}  // namespace

double noise2(double x, double y, uint32_t seed) {
  // Rounding down rather than towards zero keeps the cells regular below zero: x = -0.25 lies in
  // cell -1 at tx = 0.75.
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = int(fx), iy = int(fy);
  double tx = x - fx, ty = y - fy;
  // The easing has zero slope at both ends, so neighbouring cells meet without a crease.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const double a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
  const double c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Dividing by the summed amplitudes (0.9375 for four octaves) keeps the range of noise2. octaves
// must be at least 1, or norm stays 0.
double fbm(double x, double y, uint32_t seed, int octaves) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * noise2(x, y, seed + uint32_t(i) * 101u);
    norm += amp;
    x *= 2.03;
    y *= 2.03;
    amp *= 0.5;
  }
  return sum / norm;
}

void poly(cairo_t* cr, const std::vector<Pt>& pts, bool close) {
  if (pts.empty()) return;
  cairo_move_to(cr, pts[0].x, pts[0].y);
  for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
  if (close) cairo_close_path(cr);
}

// Turns each span into a Bezier whose handles follow the neighbouring points, so the curve passes
// through every point. For the open line (0,0), (6,0), (12,6) at tension 1, the second span has
// handles (8,1) and (11,5). Tension 0 gives straight lines.
void smooth(cairo_t* cr, const std::vector<Pt>& pts, bool close, double tension) {
  const size_t n = pts.size();
  if (n < 3) {
    poly(cr, pts, close);
    return;
  }
  auto at = [&](long i) -> Pt {
    // The remainder of a negative number is negative in C++, hence the added n: index -1 of 5
    // points becomes 4.
    if (close) return pts[size_t((i % long(n) + long(n)) % long(n))];
    return pts[size_t(std::clamp(i, 0L, long(n) - 1))];
  };
  cairo_move_to(cr, pts[0].x, pts[0].y);
  const long segs = close ? long(n) : long(n) - 1;
  const double k = tension / 6.0;
  for (long i = 0; i < segs; ++i) {
    Pt p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    cairo_curve_to(cr, p1.x + (p2.x - p0.x) * k, p1.y + (p2.y - p0.y) * k, p2.x - (p3.x - p1.x) * k,
                   p2.y - (p3.y - p1.y) * k, p2.x, p2.y);
  }
  if (close) cairo_close_path(cr);
}

void diamond(cairo_t* cr, double x, double y, double r) {
  cairo_move_to(cr, x, y - r);
  cairo_line_to(cr, x + r, y);
  cairo_line_to(cr, x, y + r);
  cairo_line_to(cr, x - r, y);
  cairo_close_path(cr);
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Limits the radius to half the shorter side, so opposite corners can't overlap: a 10 x 40 box
  // with r = 8 gets 5.
  r = std::min({r, w / 2, h / 2});
  // Starts afresh, so no line runs in from an earlier point; cairo_arc itself adds the straight
  // edges between the corners.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

// The path keeps its shape after the restore, so a later stroke has an even width instead of one
// stretched by the scale. Both radii must be non-zero, as cairo rejects a scale of 0.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  cairo_restore(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_close_path(cr);
}

std::vector<Pt> mirrored(const std::vector<Pt>& right_half, double cx) {
  std::vector<Pt> out = right_half;
  // Walks back from the last point so the outline continues round the other side. With cx = 10,
  // the points (10,0), (14,5), (10,9) gain only (6,5), as end points on the axis aren't doubled.
  for (size_t i = right_half.size(); i-- > 0;) {
    const Pt& p = right_half[i];
    if (std::abs(p.x - cx) < 1e-9 && (i == 0 || i + 1 == right_half.size())) continue;  // on the axis
    out.push_back({2 * cx - p.x, p.y});
  }
  return out;
}

std::vector<Pt> translate(std::vector<Pt> pts, double dx, double dy) {
  for (auto& p : pts) {
    p.x += dx;
    p.y += dy;
  }
  return pts;
}

std::vector<Pt> flip_x(std::vector<Pt> pts, double cx) {
  for (auto& p : pts) p.x = 2 * cx - p.x;
  return pts;
}

void set(cairo_t* cr, Rgb c, double a) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// The caller owns the returned pattern and must release it, which use() does.
cairo_pattern_t* linear(double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  for (const auto& s : stops) cairo_pattern_add_color_stop_rgba(p, s.t, s.c.r, s.c.g, s.c.b, s.a);
  return p;
}

cairo_pattern_t* radial(double cx, double cy, double r0, double r1, std::initializer_list<Stop> stops) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1);
  for (const auto& s : stops) cairo_pattern_add_color_stop_rgba(p, s.t, s.c.r, s.c.g, s.c.b, s.a);
  return p;
}

// The context takes its own reference, so the pattern lives on as its source after this release.
void use(cairo_t* cr, cairo_pattern_t* p) {
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

// The stroke is centred on the edge, so its inner half covers the fill. The outline colour and
// line width stay set on the context.
void fill_outline(cairo_t* cr, Rgb outline, double width, double alpha) {
  cairo_fill_preserve(cr);
  set(cr, outline, alpha);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

}  // namespace uiart
