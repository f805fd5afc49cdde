// The stages' parallax layers, painted in world units from each stage's scene file (the savanna
// at sunset with armies on the horizon, the stone training room, the sorcerer-king's fortress
// in the storm), and the stage-select preview composed from those same layers.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>

#include "stage_art.h"

namespace stageart {
namespace {

using namespace uiart;

// An S-shaped ramp that is 0 at or below e0, 1 at or above e1, and level at both ends. With t =
// 0.25 it gives 0.0625 * 2.5 = 0.156, and with t = 0.5 exactly 0.5. The two edges must differ,
// since their distance is the divisor.
double smoothstep(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}


// A key may hold a list of colours or one plain string. A plain string answers index 0 alone, so
// asking it for index 1 gives the fallback, as does a short list or an entry that is not a string.
Rgb cfg_colour(const nlohmann::json& cfg, const char* key, size_t i, Rgb fallback) {
  // This test has to come first: cfg is const, and the const operator[] of nlohmann::json may not
  // be used on a missing key.
  if (!cfg.contains(key)) return fallback;
  const auto& v = cfg[key];
  if (v.is_array() && i < v.size() && v[i].is_string()) return hex(v[i].get<std::string>());
  if (v.is_string() && i == 0) return hex(v.get<std::string>());
  return fallback;
}

// Darkens the picture towards its edges. It works from width and height in pixels, so the canvas
// must carry no other transform when this is called.
void vignette(Canvas& c, double strength) {
  cairo_t* cr = c.cr();
  const double W = c.width(), H = c.height();
  cairo_save(cr);
  cairo_translate(cr, W / 2, H / 2);
  // Stretching x by the aspect ratio turns the round gradient into an ellipse that fits the
  // picture. A corner then lies 0.707 H from the centre, (0.707 - 0.35) / 0.5 = 0.71 of the way
  // along the ramp, so strength 0.45 darkens it by about 0.32.
  cairo_scale(cr, W / H, 1);
  use(cr, radial(0, 0, H * 0.35, H * 0.85, {{0, {0, 0, 0}, 0}, {1, {0, 0, 0}, strength}}));
  cairo_paint(cr);
  cairo_restore(cr);
}

// A soft elliptic glow: alpha a at the centre fading to nothing at the rim.
void soft_ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb c, double a) {
  // The ellipse is a unit circle drawn under a scale, so the gradient is squashed along with the
  // outline. Both radii must be non-zero: cairo puts the whole context into an error state on a
  // scale of 0.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  circle(cr, 0, 0, 1);
  use(cr, radial(0, 0, 0, 1, {{0, c, a}, {0.5, c, a * 0.5}, {1, c, 0}}));
  cairo_fill(cr);
  cairo_restore(cr);
}

// A backlit silhouette: the rim colour shows along the top edge, the body colour below it.
template <class PathFn>
void rim_silhouette(cairo_t* cr, PathFn path, Rgb body, Rgb rim, double rim_w, double dx = 0) {
  // The path function runs twice and must trace the same outline both times; a random shape
  // therefore has to restart its own generator on each call.
  cairo_save(cr);
  cairo_new_path(cr);
  path(cr);
  // Clipping to the outline keeps the shifted body from spilling out at the bottom. The preserve
  // form leaves the path in place for the rim fill that follows.
  cairo_clip_preserve(cr);
  set(cr, rim);
  cairo_fill(cr);
  // The body is drawn again rim_w lower and dx to the left, and the strip it no longer covers
  // stays in the rim colour. A positive dx lights the right edge, a negative one the left; the
  // acacias pass -2, the towers 4.
  cairo_translate(cr, -dx, rim_w);
  cairo_new_path(cr);
  path(cr);
  set(cr, body);
  cairo_fill(cr);
  cairo_restore(cr);
}

// ---------------------------------------------------------------------------------------------
// Savanna at sunset.

void acacia(cairo_t* cr, Rng& rng, double x, double base, double h, Rgb body, Rgb rim) {
  const double cw = h * 1.35, cy = base - h * 0.82;
  // The seed is drawn once, when the lambda is made, and captured by value. Each call builds a new
  // generator from it, so both passes of rim_silhouette get the same 14 ellipses.
  auto canopy = [&, seed = rng.next()](cairo_t* c) {
    Rng r(seed);
    for (int i = 0; i < 14; ++i) {
      const double t = i / 13.0;
      const double ex = x - cw / 2 + cw * t + r.range(-8, 8);
      // The squared term is 0 in the middle of the crown and 0.06 h at both ends, so the outer
      // clumps hang a little lower and the crown gets a shallow arch.
      const double ey = cy + r.range(-h * 0.05, h * 0.03) + std::pow(std::abs(t - 0.5) * 2, 2) * h * 0.06;
      ellipse(c, ex, ey, cw * r.range(0.09, 0.14), h * r.range(0.07, 0.11));
    }
  };
  // Trunk and branches spreading up into the flat crown.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  set(cr, body);
  cairo_set_line_width(cr, h * 0.07);
  cairo_move_to(cr, x, base);
  cairo_curve_to(cr, x - h * 0.02, base - h * 0.3, x + h * 0.05, base - h * 0.45, x, base - h * 0.55);
  cairo_stroke(cr);
  const double spread[5] = {-0.42, -0.2, 0.02, 0.22, 0.4};
  for (double sp : spread) {
    cairo_set_line_width(cr, h * 0.03);
    cairo_move_to(cr, x, base - h * 0.52);
    cairo_curve_to(cr, x + sp * cw * 0.2, base - h * 0.62, x + sp * cw * 0.6, base - h * 0.7, x + sp * cw * 0.85, cy + h * 0.02);
    cairo_stroke(cr);
  }
  // The crown goes on last so that it hides the branch tips, which end just under its centre line.
  // The rim is 6 units wide on a tree of 300 and never less than 2, which is what the tree of 70
  // gets.
  rim_silhouette(cr, canopy, body, rim, std::max(2.0, h * 0.02), -2);
}

// Draws one limb and then its children from its tip, in whatever source colour the caller has set.
// Each generation is 0.55 as wide and 0.5 to 0.7 as long as its parent, and depth counts down to
// 0, where a tuft ends the limb.
void baobab_branch(cairo_t* cr, Rng& rng, double x, double y, double angle, double len, double width, int depth) {
  const double ex = x + std::cos(angle) * len, ey = y + std::sin(angle) * len;
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, x, y);
  cairo_curve_to(cr, x + std::cos(angle) * len * 0.4, y + std::sin(angle) * len * 0.5, ex - std::cos(angle) * len * 0.3 + rng.range(-4, 4),
                 ey - std::sin(angle) * len * 0.2, ex, ey);
  cairo_stroke(cr);
  if (depth <= 0) {
    circle(cr, ex, ey, width * 2.2);  // a sparse tuft of leaves
    cairo_fill(cr);
    return;
  }
  const int n = 2 + rng.below(2);
  for (int i = 0; i < n; ++i)
    baobab_branch(cr, rng, ex, ey, angle + rng.range(-0.6, 0.6), len * rng.range(0.5, 0.7), width * 0.55, depth - 1);
}

// Draws the whole tree twice: first in the rim colour, moved 2.5 units up and left, then in the
// body colour on top, which leaves a lit upper left edge. The limbs are strokes rather than one
// closed outline, so rim_silhouette would not do here.
void baobab(cairo_t* cr, Rng& rng, double x, double base, double h, Rgb body, Rgb rim) {
  const uint64_t seed = rng.next();
  const double w = h * 0.2;
  for (int pass = 0; pass < 2; ++pass) {
    cairo_save(cr);
    if (pass == 0) {
      cairo_translate(cr, -2.5, -2.5);
      set(cr, rim);
    } else {
      set(cr, body);
    }
    // Restarted inside the loop so both passes grow identical branches. With one generator shared
    // by the passes, the rim would belong to a different tree.
    Rng r(seed);
    smooth(cr, {{x - w * 0.95, base + 4}, {x - w * 0.7, base - h * 0.3}, {x - w * 0.55, base - h * 0.55}, {x - w * 0.42, base - h * 0.64},
                {x + w * 0.42, base - h * 0.64}, {x + w * 0.56, base - h * 0.5}, {x + w * 0.7, base - h * 0.25}, {x + w * 1.0, base + 4}},
           true);
    cairo_fill(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 5; ++i) {
      // t runs from -0.5 to 0.5 over the five limbs. It spreads their roots across the top of the
      // trunk and fans their angles by 0.95 radians, about 54 degrees, to either side of straight
      // up.
      const double t = i / 4.0 - 0.5;
      baobab_branch(cr, r, x + t * w * 0.7, base - h * 0.6, -M_PI / 2 + t * 1.9, h * 0.2, w * 0.26, 2);
    }
    cairo_restore(cr);
  }
}

// A line of warriors, riders and banners on the horizon, a few pixels tall.
void army(cairo_t* cr, Rng& rng, double x0, double x1, double y, double scale, Rgb c, double alpha) {
  set(cr, c, alpha);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  // The step is random, so the figures do not stand at even distances. x is also moved inside the
  // body when a rider is drawn.
  for (double x = x0; x < x1; x += rng.range(3.5, 7.5) * scale) {
    const double h = rng.range(9, 13) * scale;
    // One draw picks the figure: 0 is a rider, 1 to 6 carry a spear, 7 a banner, 8 a shield, and 9
    // is a plain warrior. The ranges set how common each one is, so spears dominate the line.
    const int kind = rng.below(10);
    if (kind == 0) {  // rider
      ellipse(cr, x, y - h * 0.55, h * 0.7, h * 0.28);
      cairo_fill(cr);
      cairo_set_line_width(cr, 1.2 * scale);
      for (double lx : {-0.5, -0.3, 0.35, 0.55}) {
        cairo_move_to(cr, x + lx * h, y - h * 0.5);
        cairo_line_to(cr, x + lx * h * 1.1, y);
      }
      cairo_move_to(cr, x + h * 0.6, y - h * 0.7);
      cairo_line_to(cr, x + h * 0.9, y - h * 1.05);
      cairo_stroke(cr);
      rounded_rect(cr, x - h * 0.12, y - h * 1.45, h * 0.26, h * 0.75, 1);
      cairo_fill(cr);
      cairo_set_line_width(cr, 1.0 * scale);
      cairo_move_to(cr, x + h * 0.2, y - h * 0.9);
      cairo_line_to(cr, x + h * 0.1, y - h * 2.6);
      cairo_stroke(cr);
      // A horse is wider than a man on foot, so the next figure is pushed on by a further 0.8 h to
      // keep it clear.
      x += h * 0.8;
    } else {
      rounded_rect(cr, x - h * 0.13, y - h * 0.82, h * 0.26, h * 0.82, 1.2);
      circle(cr, x, y - h * 0.92, h * 0.12);
      cairo_fill(cr);
      if (kind < 7) {  // spear
        cairo_set_line_width(cr, 0.9 * scale);
        cairo_move_to(cr, x + h * 0.15, y - h * 0.2);
        cairo_line_to(cr, x + h * 0.2 + rng.range(-1, 1), y - h * 1.9);
        cairo_stroke(cr);
      }
      if (kind == 7) {  // banner
        cairo_set_line_width(cr, 1.0 * scale);
        cairo_move_to(cr, x, y - h);
        cairo_line_to(cr, x, y - h * 2.6);
        cairo_stroke(cr);
        poly(cr, {{x, y - h * 2.6}, {x + h * 0.9, y - h * 2.35}, {x, y - h * 2.05}});
        cairo_fill(cr);
      }
      if (kind == 8) {  // shield
        ellipse(cr, x - h * 0.2, y - h * 0.5, h * 0.18, h * 0.32);
        cairo_fill(cr);
      }
    }
  }
}

void grass(cairo_t* cr, Rng& rng, double x0, double x1, double y0, double y1, int count, Rgb dark, Rgb lit, double len0,
           double len1, double alpha) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < count; ++i) {
    // A power below 1 pushes the values up, so more blades root near y1, the front: a draw of 0.5
    // becomes 0.62. The same t then makes front blades longer and thicker.
    const double t = std::pow(rng.uniform(), 0.7);
    const double y = y0 + (y1 - y0) * t, x = rng.range(x0, x1);
    const double len = (len0 + (len1 - len0) * t) * rng.range(0.6, 1.3);
    const double lean = rng.range(-0.35, 0.45);
    // The share of the lit colour can reach 0.8 at the back but only 0.3 at the front, so the
    // grass darkens towards the viewer.
    const Rgb c = mix(dark, lit, rng.uniform() * (0.3 + 0.5 * (1 - t)));
    set(cr, c, alpha);
    cairo_set_line_width(cr, 0.6 + 1.8 * t);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + lean * len * 0.2, y - len * 0.5, x + lean * len * 0.6, y - len * 0.8, x + lean * len, y - len);
    cairo_stroke(cr);
  }
}

// A jagged bolt from a to b, with branches, stroked into the given canvas.
void bolt(Canvas& layer, Rng& rng, Pt a, Pt b, double width, int depth) {
  // The stroke colour comes from the source already set on the layer. Each fork has half the width
  // of its parent, and two forks leave every bolt, so depth 2 gives 1 + 2 + 4 = 7 strokes of
  // widths 6, 3 and 1.5 when started at 6.
  cairo_t* cr = layer.cr();
  std::vector<Pt> pts{a};
  const int n = 14;
  for (int i = 1; i < n; ++i) {
    const double t = double(i) / n;
    // The sideways jitter shrinks from 26 units near the start to about 14 near the end. Both end
    // points are added without jitter, so the bolt starts and lands exactly where the caller
    // asked.
    pts.push_back({a.x + (b.x - a.x) * t + rng.range(-26, 26) * (1 - t * 0.5), a.y + (b.y - a.y) * t + rng.range(-6, 6)});
  }
  pts.push_back(b);
  poly(cr, pts, false);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
  if (depth > 0)
    for (int k = 0; k < 2; ++k) {
      // There are 15 points, and the fork starts at one from index 3 to 10, which keeps it away
      // from both ends of the parent.
      const Pt from = pts[size_t(3 + rng.below(n - 6))];
      const Pt to{from.x + rng.range(-140, 140), from.y + rng.range(60, 160)};
      bolt(layer, rng, from, to, width * 0.5, depth - 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Layers: each is painted in world units (x from the layer's left edge, y in world rows), so
// the painters place things on the horizon (world y 703) and the foot line (950) directly.

struct Layer {
  // The resource path from the scene file, which is also where the finished texture is saved.
  std::string path;
  // scroll is how far the layer follows the world: 1 is fixed to it, 0 moves with the camera. k is
  // world units per texture pixel. top and bottom are the world rows of the texture's upper and
  // lower edges, and width is its extent in world units.
  double scroll = 1, k = 1, top = 0, width = 0, bottom = 0;
  bool foreground = false;
  // Owned here, which makes a Layer movable but not copyable. It is empty until make_stage creates
  // it, and every method except wx, wy and world dereferences it, so none of those may run
  // earlier.
  std::unique_ptr<Canvas> canvas;

  cairo_t* cr() const { return canvas->cr(); }
  int tw() const { return canvas->width(); }
  int th() const { return canvas->height(); }
  double wx(int px) const { return px * k; }
  double wy(int py) const { return top + py * k; }
  // A canvas of the layer's size with the same world transform (glows, shafts).
  std::unique_ptr<Canvas> sibling() const {
    // The same transform is applied at once, so a painter can use one set of world coordinates on
    // both canvases. The result belongs to the caller and reaches the layer only through paint.
    auto c = std::make_unique<Canvas>(tw(), th());
    world(c->cr());
    return c;
  }
  // Cairo applies the later call to the points first, so a world row y lands on pixel (y - top) /
  // k. With top = -97 and k = 2 the horizon at 703 falls on row 400. wy is the inverse.
  void world(cairo_t* c) const {
    cairo_scale(c, 1 / k, 1 / k);
    cairo_translate(c, 0, -top);
  }
  // Paints another canvas of this layer's size over it, in texture pixels.
  void paint(const Canvas& other, double alpha = 1.0, cairo_operator_t op = CAIRO_OPERATOR_OVER) const {
    // The other canvas is already in texture pixels, so the world transform must be off here or it
    // would be scaled a second time. The restore brings back the transform and the operator for
    // the painter's next step.
    cairo_save(cr());
    cairo_identity_matrix(cr());
    cairo_set_source_surface(cr(), other.surface(), 0, 0);
    cairo_set_operator(cr(), op);
    cairo_paint_with_alpha(cr(), alpha);
    cairo_restore(cr());
  }
};

// The numbers repeat the fallbacks that make_stage uses for keys absent from the scene file;
// change both together.
struct StageFile {
  double width = 2600, min_zoom = 0.85, horizon_y = 703;
  Rgb sky{0.13, 0.42, 0.83}, haze{0.86, 0.9, 1.0};
  double haze_alpha = 0.28, haze_height = 340;
  std::vector<Layer> layers;
  // The world width seen at the smallest zoom, never more than the stage itself. At zoom 0.85 it
  // is 1920 / 0.85 = 2258.8, under a stage width of 2600.
  double widest() const { return std::min(1920 / min_zoom, width); }
};

// make_stage refuses a scene with another horizon, because the painters use this constant and
// never look at the scene's value.
constexpr double HZ = 703;     // the horizon every painter draws to
constexpr double FOOT = 950;   // where the fighters stand

// Softens a layer's top rows into transparency, so a ground meets what lies behind it.
void fade_top(Canvas& c, int rows) {
  // The pixels are changed directly in memory, so cairo must first finish its pending drawing, and
  // must be told afterwards that the surface changed.
  c.flush();
  uint8_t* d = cairo_image_surface_get_data(c.surface());
  const int st = cairo_image_surface_get_stride(c.surface());
  for (int y = 0; y < rows && y < c.height(); ++y) {
    const double f = smoothstep(0, rows, y + 0.5);
    // All four bytes of a pixel get the same factor, because cairo stores colour already
    // multiplied by alpha; scaling alpha alone would leave invalid pixels. With 8 rows the first
    // keeps about 1 percent and the last about 99.
    for (int x = 0; x < c.width() * 4; ++x) d[size_t(y) * st + x] = uint8_t(std::lround(d[size_t(y) * st + x] * f));
  }
  c.mark_dirty();
}

// ---- Savanna ----

void savane_sky(Layer& L, const nlohmann::json& cfg, Rng& rng) {
  cairo_t* cr = L.cr();
  const double W = L.width;
  const Rgb sky0 = cfg_colour(cfg, "sky", 0, {0.1, 0.07, 0.25}), sky1 = cfg_colour(cfg, "sky", 1, {0.45, 0.15, 0.3});
  const Rgb sky2 = cfg_colour(cfg, "sky", 2, {0.95, 0.48, 0.18}), sky3 = cfg_colour(cfg, "sky", 3, {1.0, 0.82, 0.48});
  // The disc reaches down to 590 + 96 = 686, so the whole sun stands clear of the horizon at 703.
  const double sun_x = W * 0.62, sun_y = 590, sun_r = 96;
  cairo_rectangle(cr, 0, L.top, W, HZ + 2 - L.top);
  use(cr, linear(0, L.top, 0, HZ, {{0, sky0}, {0.42, sky1}, {0.78, sky2}, {1, sky3}}));
  cairo_fill(cr);
  cairo_rectangle(cr, 0, L.top, W, HZ + 2 - L.top);
  use(cr, radial(sun_x, sun_y, sun_r, W * 0.55, {{0, {1, 0.85, 0.5}, 0.75}, {0.35, {1, 0.55, 0.2}, 0.3}, {1, {1, 0.4, 0.2}, 0}}));
  cairo_fill(cr);
  // Long clouds lit from below.
  L.canvas->flush();
  for (int py = 0; py < L.th(); ++py) {
    const double y = L.wy(py);
    // Rows only go down from here, so the first one at the horizon ends the loop.
    if (y >= HZ) break;
    const double v = (y - L.top) / (HZ - L.top);
    // The clouds fade in between 5 and 30 percent of the way from the top to the horizon and out
    // again between 60 and 88 percent, which leaves the zenith and the glow near the sun's level
    // clear.
    const double band = smoothstep(0.05, 0.3, v) * (1 - smoothstep(0.6, 0.88, v));
    if (band <= 0) continue;
    for (int px = 0; px < L.tw(); ++px) {
      const double x = L.wx(px);
      // The noise changes about seven times faster vertically than horizontally, and this is what
      // draws the clouds out into long flat streaks.
      const double n = fbm(x * 0.0015, y * 0.011, 31, 5);
      const double a = smoothstep(0.05, 0.35, n) * band * 0.7;
      if (a <= 0.01) continue;
      const double under = smoothstep(-0.1, 0.4, n - fbm(x * 0.0015, (y - 6) * 0.011, 31, 5));
      const double d = std::hypot(x - sun_x, y - sun_y) / W;
      // The light turns redder with distance from the sun and stops changing at two thirds of the
      // layer's width, where d * 1.5 reaches 1.
      const Rgb lit = mix({1.0, 0.72, 0.45}, {1.0, 0.5, 0.35}, std::min(1.0, d * 1.5));
      L.canvas->over(px, py, mix(mix(sky1, {0.35, 0.12, 0.25}, 0.5), lit, 0.25 + 0.6 * under), a);
    }
  }
  L.canvas->mark_dirty();
  circle(cr, sun_x, sun_y, sun_r);
  use(cr, radial(sun_x, sun_y - sun_r * 0.3, 0, sun_r, {{0, {1, 0.98, 0.85}}, {0.7, {1, 0.9, 0.6}}, {1, {1, 0.75, 0.4}}}));
  cairo_fill(cr);
  cairo_save(cr);
  for (int i = 0; i < 14; ++i) {
    const double a = -M_PI + i * M_PI / 13 + rng.range(-0.05, 0.05);
    const double w = rng.range(0.02, 0.05);
    poly(cr, {{sun_x, sun_y}, {sun_x + std::cos(a - w) * W, sun_y + std::sin(a - w) * W}, {sun_x + std::cos(a + w) * W, sun_y + std::sin(a + w) * W}});
  }
  cairo_rectangle(cr, 0, L.top, W, HZ - L.top);
  cairo_clip(cr);
  use(cr, radial(sun_x, sun_y, sun_r, W * 0.6, {{0, {1, 0.9, 0.6}, 0.16}, {1, {1, 0.9, 0.6}, 0}}));
  cairo_paint(cr);
  // A cairo clip can only shrink, so this restore is the way to drop it. The plain below the
  // horizon lies wholly outside the clipped area and would otherwise not appear.
  cairo_restore(cr);
  // Birds.
  set(cr, {0.18, 0.06, 0.12}, 0.8);
  cairo_set_line_width(cr, 3);
  for (int i = 0; i < 9; ++i) {
    const double bx = W * 0.25 + rng.range(0, W * 0.25), by = 80 + rng.range(0, 220), bs = rng.range(8, 15);
    cairo_move_to(cr, bx - bs, by - bs * 0.3);
    cairo_curve_to(cr, bx - bs * 0.5, by - bs * 0.6, bx - bs * 0.2, by - bs * 0.3, bx, by);
    cairo_curve_to(cr, bx + bs * 0.2, by - bs * 0.3, bx + bs * 0.5, by - bs * 0.6, bx + bs, by - bs * 0.3);
    cairo_stroke(cr);
  }
  // Far plain below the horizon, should anything let it show.
  cairo_rectangle(cr, 0, HZ, W, L.bottom - HZ + 4);
  use(cr, linear(0, HZ, 0, L.bottom, {{0, {0.72, 0.38, 0.16}}, {1, {0.45, 0.2, 0.09}}}));
  cairo_fill(cr);
}

void savane_hills(Layer& L, const nlohmann::json& cfg, Rng& rng) {
  cairo_t* cr = L.cr();
  const double W = L.width;
  const Rgb sky2 = cfg_colour(cfg, "sky", 2, {0.95, 0.48, 0.18}), sky3 = cfg_colour(cfg, "sky", 3, {1.0, 0.82, 0.48});
  std::vector<Pt> hills{{0, HZ + 4}};
  // The outline runs past the right edge so its closing side falls outside the texture. If the
  // noise stays between -1 and 1 the hills stand 22 to 56 units above the horizon, with up to 26
  // more around one fifth of the width.
  for (int x = 0; x <= int(W) + 12; x += 12)
    hills.push_back({double(x), HZ - 22 - 34 * (0.5 + 0.5 * fbm(x * 0.0026, 0.5, 41, 3)) - 26 * std::exp(-std::pow((x - W * 0.2) / 190.0, 2))});
  hills.push_back({W + 12, HZ + 4});
  poly(cr, hills);
  set(cr, mix(sky2, {0.5, 0.2, 0.35}, 0.55), 0.92);
  cairo_fill(cr);
  const Rgb army_c{0.28, 0.09, 0.14};
  army(cr, rng, W * 0.04, W * 0.46, HZ + 1, 1.6, army_c, 0.85);
  army(cr, rng, W * 0.66, W * 0.97, HZ + 1, 1.6, army_c, 0.85);
  // The dust the armies raise.
  cairo_rectangle(cr, 0, HZ - 64, W, 70);
  // Drawn after both armies, and thickest at the bottom, so it veils their feet while spears and
  // banners stay sharp.
  use(cr, linear(0, HZ - 64, 0, HZ + 6, {{0, sky3, 0}, {1, sky3, 0.3}}));
  cairo_fill(cr);
}

void savane_trees(Layer& L, const nlohmann::json& cfg, Rng& rng) {
  cairo_t* cr = L.cr();
  const double W = L.width;
  const Rgb sky2 = cfg_colour(cfg, "sky", 2, {0.95, 0.48, 0.18});
  const Rgb tree{0.14, 0.05, 0.06}, rim{0.95, 0.5, 0.25};
  // The smaller acacias take more of the sky colour, 0.25 at height 200 and 0.55 at height 70, so
  // they read as further away. Every tree draws from the shared generator, so adding or moving a
  // call reshapes the trees after it.
  acacia(cr, rng, W * 0.1, HZ + 2, 300, tree, rim);
  acacia(cr, rng, W * 0.56, HZ + 1, 120, mix(tree, sky2, 0.45), rim);
  acacia(cr, rng, W * 0.78, HZ + 2, 200, mix(tree, sky2, 0.25), rim);
  acacia(cr, rng, W * 0.44, HZ + 1, 70, mix(tree, sky2, 0.55), rim);
  baobab(cr, rng, W * 0.31, HZ + 2, 380, tree, rim);
  baobab(cr, rng, W * 0.95, HZ + 2, 300, mix(tree, sky2, 0.15), rim);
}

void savane_ground(Layer& L, const nlohmann::json&, Rng& rng) {
  cairo_t* cr = L.cr();
  const double W = L.width;
  cairo_rectangle(cr, 0, L.top, W, L.bottom - L.top + 4);
  // The gradient is anchored to the horizon and not to the layer's top, so the colours keep their
  // place in the world wherever the texture starts. Rows above the horizon take the first colour.
  use(cr, linear(0, HZ, 0, L.bottom, {{0, {0.72, 0.38, 0.16}}, {0.3, {0.52, 0.24, 0.1}}, {1, {0.2, 0.08, 0.05}}}));
  cairo_fill(cr);
  soft_ellipse(cr, W * 0.55, HZ + 14, W * 0.45, 80, {1, 0.75, 0.4}, 0.45);
  // The trampled fighting ground.
  soft_ellipse(cr, W * 0.5, FOOT + 10, W * 0.42, 140, {0.62, 0.36, 0.18}, 0.55);
  grass(cr, rng, 0, W, HZ, L.bottom, 9000, {0.3, 0.13, 0.05}, {0.95, 0.62, 0.3}, 4, 26, 0.55);
  // This has to be the last step: it scales what is already in the top 8 texture rows, so blades
  // drawn later would keep a hard edge there.
  fade_top(*L.canvas, 8);
}

void savane_grass(Layer& L, const nlohmann::json&, Rng& rng) {
  cairo_t* cr = L.cr();
  const double W = L.width;
  const Rgb dark{0.08, 0.03, 0.03}, lit{0.5, 0.2, 0.1};
  // Two tall clumps frame the sides and a low strip joins them, so the middle stays open. The
  // highest side blade reaches about 1085 - 40 * 1.3 = 1033, still below the foot line at 950.
  // Rooting some blades past the bottom lets the texture edge cut them cleanly.
  grass(cr, rng, -30, 360, 1085, L.bottom + 10, 420, dark, lit, 40, 100, 0.95);
  grass(cr, rng, W - 360, W + 30, 1085, L.bottom + 10, 420, dark, lit, 40, 100, 0.95);
  grass(cr, rng, 0, W, 1140, L.bottom + 10, 500, dark, lit, 10, 28, 0.8);
}

// ---- Training room ----

void dojo_wall(Layer& L, const nlohmann::json& cfg, Rng& rng) {
  cairo_t* cr = L.cr();
  const double W = L.width, top = L.top;
  const Rgb stone = cfg_colour(cfg, "stone", 0, {0.47, 0.4, 0.35});
  const Rgb wood = cfg_colour(cfg, "wood", 0, {0.42, 0.25, 0.13});
  const Rgb light = cfg_colour(cfg, "light", 0, {1, 0.85, 0.63});
  const Rgb cloth[4] = {cfg_colour(cfg, "cloth", 0, {0.9, 0.7, 0.2}), cfg_colour(cfg, "cloth", 1, {0.1, 0.45, 0.25}),
                        cfg_colour(cfg, "cloth", 2, {0.7, 0.12, 0.1}), cfg_colour(cfg, "cloth", 3, {0.6, 0.42, 0.12})};
  const Rgb gold = cloth[0], gold_deep = cloth[3];
  // Dressed stone.
  cairo_rectangle(cr, 0, top, W, L.bottom - top + 2);
  set(cr, darken(stone, 0.55));
  cairo_fill(cr);
  const double row_h = 68;
  for (int r = 0; top + r * row_h < HZ; ++r) {
    // Each row starts up to 120 units left of the wall, so the upright joints of neighbouring rows
    // do not line up.
    double x = -rng.range(0, 120);
    const double y = top + r * row_h;
    while (x < W) {
      const double bw = rng.range(105, 220);
      const double tone = rng.range(-0.08, 0.08) + 0.05 * fbm(x * 0.007, r * 0.3, 5, 2);
      // Every block is inset by 3 units on each side, and the dark fill beneath shows through as
      // mortar 6 units wide.
      rounded_rect(cr, x + 3, y + 3, bw - 6, row_h - 6, 7);
      set(cr, mix(stone, tone > 0 ? lighten(stone, 0.2) : darken(stone, 0.35), std::abs(tone) * 4));
      cairo_fill(cr);
      x += bw;
    }
  }
  L.canvas->flush();
  for (int py = 0; py < L.th(); ++py)
    for (int px = 0; px < L.tw(); ++px) {
      // Grain over the finished blocks: the sign of the noise chooses lighter or darker stone and
      // its size sets the strength, so values near 0 leave the block as it was.
      const double n = fbm(L.wx(px) * 0.034, L.wy(py) * 0.034, 77, 3);
      L.canvas->over(px, py, n > 0 ? lighten(stone, 0.3) : darken(stone, 0.6), std::abs(n) * 0.22);
    }
  L.canvas->mark_dirty();
  cairo_rectangle(cr, 0, top, W, HZ - top);
  use(cr, linear(0, 0, W, 0, {{0, light, 0.2}, {0.5, light, 0.06}, {1, {0, 0, 0}, 0.3}}));
  cairo_fill(cr);
  cairo_rectangle(cr, 0, top, W, HZ - top);
  use(cr, linear(0, top, 0, HZ, {{0, {0, 0, 0}, 0.5}, {0.5, {0, 0, 0}, 0}, {1, {0, 0, 0}, 0.3}}));
  cairo_fill(cr);
  // High windows with daylight, and the shafts they throw.
  const double wins[2] = {W * 0.27, W * 0.73};
  // The shafts collect on a canvas of their own, because they are blurred as a whole and laid over
  // hangings and pillars that are not painted yet.
  auto shafts = L.sibling();
  for (double wx : wins) {
    const double ww = 135, wy0 = -40, wy1 = 260;
    cairo_new_path(cr);
    cairo_move_to(cr, wx - ww / 2, wy1);
    cairo_line_to(cr, wx - ww / 2, wy0 + ww / 2);
    // From pi to 2 pi is the upper half of the circle, since y grows downwards. The arch therefore
    // peaks at wy0, and its sides start half a window width lower.
    cairo_arc(cr, wx, wy0 + ww / 2, ww / 2, M_PI, 2 * M_PI);
    cairo_line_to(cr, wx + ww / 2, wy1);
    cairo_close_path(cr);
    use(cr, linear(0, wy0, 0, wy1, {{0, lighten(light, 0.6)}, {1, light}}));
    cairo_fill_preserve(cr);
    set(cr, darken(stone, 0.7));
    cairo_set_line_width(cr, 15);
    cairo_stroke(cr);
    set(cr, darken(wood, 0.5), 0.9);
    cairo_set_line_width(cr, 7);
    cairo_move_to(cr, wx, wy0 + 6);
    cairo_line_to(cr, wx, wy1);
    for (double yy = wy0 + 90; yy < wy1; yy += 82) {
      cairo_move_to(cr, wx - ww / 2, yy);
      cairo_line_to(cr, wx + ww / 2, yy);
    }
    cairo_stroke(cr);
    cairo_rectangle(cr, wx - ww / 2 - 21, wy1, ww + 42, 18);
    set(cr, lighten(stone, 0.15));
    cairo_fill(cr);
    // The beam slants to the right and spreads as it falls: it is 135 units wide at the window and
    // 315 where it meets the horizon row.
    poly(shafts->cr(), {{wx - ww / 2, wy0 + 45}, {wx + ww / 2, wy0 + 45}, {wx + ww / 2 + 330, HZ}, {wx - ww / 2 + 150, HZ}});
    use(shafts->cr(), linear(0, wy0, 0, HZ, {{0, light, 0.35}, {1, light, 0.08}}));
    cairo_fill(shafts->cr());
  }
  // Woven hangings between the windows.
  for (double hx : {W * 0.5 - 225, W * 0.5 + 135}) {
    const double hw = 90, hy0 = -60, hy1 = 300;
    cairo_rectangle(cr, hx, hy0, hw, hy1 - hy0);
    set(cr, {0.09, 0.05, 0.05});
    cairo_fill(cr);
    // Sixteen stripes at 22.5 units fill the 360 units of cloth; the last ends at 12 + 15 * 22.5 +
    // 10 = 359.5, just inside the hem. The four cloth colours repeat in turn.
    for (int k = 0; k < 16; ++k) {
      cairo_rectangle(cr, hx + 9, hy0 + 12 + k * 22.5, hw - 18, 10);
      set(cr, cloth[k % 4], 0.9);
      cairo_fill(cr);
    }
    for (int k = 0; k < 4; ++k) {
      const double cy = hy0 + 60 + k * 90;
      poly(cr, {{hx + hw / 2, cy - 18}, {hx + hw / 2 + 21, cy}, {hx + hw / 2, cy + 18}, {hx + hw / 2 - 21, cy}});
      set(cr, lighten(gold, 0.3));
      cairo_fill(cr);
    }
    set(cr, gold_deep);
    cairo_set_line_width(cr, 3);
    for (double fx = hx + 6; fx < hx + hw - 3; fx += 7.5) {
      cairo_move_to(cr, fx, hy1);
      cairo_line_to(cr, fx, hy1 + 21);
    }
    cairo_stroke(cr);
    cairo_rectangle(cr, hx - 12, hy0 - 12, hw + 24, 12);
    set(cr, darken(wood, 0.3));
    cairo_fill(cr);
  }
  // Beams and pillars.
  cairo_rectangle(cr, 0, top, W, 60);
  use(cr, linear(0, top, 0, top + 60, {{0, darken(wood, 0.6)}, {1, darken(wood, 0.2)}}));
  cairo_fill(cr);
  // These are left edges of pillars 90 wide, so the three stand symmetrically: 60 units in from
  // each side and one centred.
  for (double px : {60.0, W * 0.5 - 45, W - 150.0}) {
    cairo_rectangle(cr, px, top, 90, HZ + 15 - top);
    use(cr, linear(px, 0, px + 90, 0, {{0, darken(wood, 0.1)}, {0.4, lighten(wood, 0.15)}, {1, darken(wood, 0.6)}}));
    cairo_fill(cr);
    for (double yy = top + 90; yy < HZ; yy += 180) {
      cairo_rectangle(cr, px - 6, yy, 102, 15);
      set(cr, gold_deep, 0.8);
      cairo_fill(cr);
    }
  }
  shafts->blur(8);
  // Adding can only brighten, so the light crosses the pillars and hangings without greying them.
  // This is why it comes after everything the beams fall on.
  L.paint(*shafts, 1.0, CAIRO_OPERATOR_ADD);
  // Skirting where the wall meets the floor.
  cairo_rectangle(cr, 0, HZ - 10, W, L.bottom - HZ + 12);
  set(cr, darken(stone, 0.7));
  cairo_fill(cr);
}

void dojo_props(Layer& L, const nlohmann::json& cfg, Rng&) {
  cairo_t* cr = L.cr();
  const double W = L.width;
  const Rgb wood = cfg_colour(cfg, "wood", 0, {0.42, 0.25, 0.13});
  const Rgb gold_deep = cfg_colour(cfg, "cloth", 3, {0.6, 0.42, 0.12});
  // Training posts against the wall, a rack of staffs.
  for (double tx : {W * 0.14, W * 0.86}) {
    const double base = HZ + 6;
    cairo_rectangle(cr, tx - 21, base - 300, 42, 300);
    use(cr, linear(tx - 21, 0, tx + 21, 0, {{0, lighten(wood, 0.2)}, {1, darken(wood, 0.5)}}));
    cairo_fill(cr);
    for (double ay : {base - 240.0, base - 165.0}) {
      cairo_rectangle(cr, tx - 66, ay, 132, 15);
      set(cr, darken(wood, 0.2));
      cairo_fill(cr);
    }
    cairo_rectangle(cr, tx - 24, base - 90, 48, 12);
    set(cr, gold_deep);
    cairo_fill(cr);
    soft_ellipse(cr, tx, base, 90, 10, {0, 0, 0}, 0.4);
  }
  // The staffs lean 30 units to the right, and the bar of the rack is painted after them so that
  // it passes in front.
  for (int i = 0; i < 5; ++i) {
    const double sx = W * 0.62 + i * 21;
    cairo_set_line_width(cr, 9);
    set(cr, mix(wood, lighten(wood, 0.3), (i % 2) * 0.6));
    cairo_move_to(cr, sx, HZ + 4);
    cairo_line_to(cr, sx + 30, HZ - 285);
    cairo_stroke(cr);
  }
  cairo_rectangle(cr, W * 0.6, HZ - 180, 150, 12);
  set(cr, darken(wood, 0.4));
  cairo_fill(cr);
}

void dojo_floor(Layer& L, const nlohmann::json& cfg, Rng&) {
  cairo_t* cr = L.cr();
  const double W = L.width;
  const Rgb wood = cfg_colour(cfg, "wood", 0, {0.42, 0.25, 0.13});
  const Rgb light = cfg_colour(cfg, "light", 0, {1, 0.85, 0.63});
  const Rgb gold = cfg_colour(cfg, "cloth", 0, {0.9, 0.7, 0.2});
  const double B = L.bottom;
  cairo_rectangle(cr, 0, L.top, W, B - L.top + 4);
  use(cr, linear(0, HZ, 0, B, {{0, darken(wood, 0.1)}, {0.4, wood}, {1, darken(wood, 0.5)}}));
  cairo_fill(cr);
  // Planks running towards the back.
  const double vx = W / 2.0, vy = HZ - 390;
  cairo_set_line_width(cr, 3);
  for (int i = -24; i <= 24; ++i) {
    const double bx = vx + i * 135;
    const double t0 = (HZ - vy) / (B - vy);
    set(cr, darken(wood, 0.6), 0.7);
    cairo_move_to(cr, vx + (bx - vx) * t0, HZ);
    cairo_line_to(cr, bx, B);
    cairo_stroke(cr);
  }
  for (int k = 0; k < 8; ++k) {
    // The power crowds the cross seams towards the wall: the first falls at 3 percent of the
    // floor's depth and the last at 83.
    const double t = std::pow((k + 1) / 9.0, 1.6);
    const double y = HZ + (B - HZ) * t;
    set(cr, darken(wood, 0.55), 0.35);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, W, y);
    cairo_stroke(cr);
  }
  // A painted training circle around the fighting place.
  cairo_save(cr);
  cairo_translate(cr, W / 2.0, FOOT + 10);
  // Flattening y to a fifth turns the circle into a floor ellipse, 700 by 140. The strokes are
  // made under the same scale, so the painted band also thins at its near and far sides, as it
  // would when seen at a slant.
  cairo_scale(cr, 1, 0.2);
  cairo_set_line_width(cr, 18);
  set(cr, gold, 0.28);
  circle(cr, 0, 0, 700);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 8);
  circle(cr, 0, 0, 655);
  cairo_stroke(cr);
  cairo_restore(cr);
  // Window light on the polished floor.
  for (double wx : {W * 0.27, W * 0.73}) soft_ellipse(cr, wx + 240, HZ + (B - HZ) * 0.5, 260, 55, light, 0.3);
  // Shade where the wall meets the floor.
  cairo_rectangle(cr, 0, L.top, W, 60);
  use(cr, linear(0, L.top, 0, L.top + 60, {{0, {0, 0, 0}, 0.5}, {1, {0, 0, 0}, 0}}));
  cairo_fill(cr);
}

// ---- The sorcerer-king's fortress ----

void forteresse_sky(Layer& L, const nlohmann::json& cfg, Rng& rng) {
  cairo_t* cr = L.cr();
  const double W = L.width, top = L.top;
  const Rgb sky0 = cfg_colour(cfg, "sky", 0, {0.03, 0.01, 0.06}), sky1 = cfg_colour(cfg, "sky", 1, {0.12, 0.04, 0.18});
  const Rgb sky2 = cfg_colour(cfg, "sky", 2, {0.23, 0.09, 0.31});
  const Rgb bolt_c = cfg_colour(cfg, "bolt", 0, {0.92, 0.85, 1.0}), glow = cfg_colour(cfg, "glow", 0, {0.6, 0.3, 1.0});
  const Pt strike{W * 0.7, top};
  cairo_rectangle(cr, 0, top, W, HZ + 4 - top);
  use(cr, linear(0, top, 0, HZ, {{0, sky0}, {0.6, sky1}, {1, sky2}}));
  cairo_fill(cr);
  cairo_rectangle(cr, 0, top, W, HZ - top);
  use(cr, radial(strike.x, top + 250, 0, W * 0.5, {{0, glow, 0.55}, {1, glow, 0}}));
  cairo_fill(cr);
  L.canvas->flush();
  for (int py = 0; py < L.th(); ++py) {
    const double y = L.wy(py);
    if (y >= HZ) break;
    const double v = (y - top) / (HZ - top);
    for (int px = 0; px < L.tw(); ++px) {
      const double x = L.wx(px);
      // A second noise shifts the first one sideways before it is read, which twists the clouds
      // into swirls instead of even blobs.
      const double n = fbm(x * 0.0027 + 0.3 * fbm(x * 0.0013, y * 0.0027, 3, 2), y * 0.0047, 91, 5);
      // Full in the top 35 percent of the sky and gone by 75 percent; it takes the cloud cover
      // from full weight down to 0.55 near the horizon.
      const double upper = 1 - smoothstep(0.35, 0.75, v);
      const double a = smoothstep(-0.25, 0.3, n) * (0.55 + 0.45 * upper);
      const double lit = std::max(0.0, fbm(x * 0.0027, (y + 9) * 0.0047, 91, 5) - n + 0.05) * 5;
      // The flash falls off from a point 270 units below the top, under the strike: 1 at the
      // centre, 0.37 at 0.3 of the width and 0.02 at twice that distance. Clouds far from it keep
      // their dark colour.
      const double near = std::exp(-std::pow(std::hypot(x - strike.x, y - top - 270) / (W * 0.3), 2));
      const Rgb col = mix(mix({0.05, 0.02, 0.08}, sky1, 0.4), mix(glow, bolt_c, 0.3),
                          std::clamp(lit * near + near * 0.35 * smoothstep(0.0, 0.4, n), 0.0, 0.9));
      L.canvas->over(px, py, col, a * 0.9);
    }
  }
  L.canvas->mark_dirty();
  // A far bolt with its violet halo.
  auto bolts = L.sibling();
  set(bolts->cr(), bolt_c);
  {
    // Each bolt gets its own generator, seeded by one draw from the shared one. A change to a
    // bolt's forks then leaves the other bolt and the later layers as they are.
    Rng br(rng.next());
    bolt(*bolts, br, strike, {W * 0.66, HZ - 300}, 6, 2);
    Rng br2(rng.next());
    bolt(*bolts, br2, {W * 0.14, top}, {W * 0.2, top + 420}, 4, 1);
  }
  Canvas halo(L.tw(), L.th());
  halo.paint(*bolts);
  halo.blur(7);
  cairo_save(halo.cr());
  // With IN, the paint replaces the colour but keeps the blurred alpha, which turns the pale bolt
  // into a glow-coloured halo.
  cairo_set_operator(halo.cr(), CAIRO_OPERATOR_IN);
  set(halo.cr(), glow);
  cairo_paint(halo.cr());
  cairo_restore(halo.cr());
  L.paint(halo, 1.0, CAIRO_OPERATOR_ADD);
  // The second pass brings the halo to 1.8 times its strength, more than one pass can give. The
  // sharp bolts go on top afterwards so the glow does not soften them.
  L.paint(halo, 0.8, CAIRO_OPERATOR_ADD);
  L.paint(*bolts);
  // Far ridge, then the dark ground below the horizon.
  std::vector<Pt> ridge{{0, HZ + 2}};
  for (int x = 0; x <= int(W) + 15; x += 15) ridge.push_back({double(x), HZ - 60 - 45 * (0.5 + 0.5 * fbm(x * 0.0033, 1.5, 17, 3))});
  ridge.push_back({W + 15, HZ + 2});
  poly(cr, ridge);
  set(cr, mix(sky2, {0.05, 0.02, 0.07}, 0.6));
  cairo_fill(cr);
  cairo_rectangle(cr, 0, HZ, W, L.bottom - HZ + 4);
  set(cr, {0.07, 0.04, 0.09});
  cairo_fill(cr);
}

void forteresse_walls(Layer& L, const nlohmann::json& cfg, Rng&) {
  cairo_t* cr = L.cr();
  const double W = L.width;
  const Rgb sky2 = cfg_colour(cfg, "sky", 2, {0.23, 0.09, 0.31});
  const Rgb glow = cfg_colour(cfg, "glow", 0, {0.6, 0.3, 1.0}), fire = cfg_colour(cfg, "fire", 0, {1.0, 0.48, 0.16});
  const Rgb wall{0.1, 0.05, 0.1}, wall_lit = mix(glow, {0.4, 0.3, 0.5}, 0.4);
  // A mud-brick tower: tapering walls ribbed with buttresses that rise above the roof into
  // rounded cones, and rows of wooden stakes jutting from the facade.
  auto tower = [&](double x, double w, double top, double base, int ribs) {
    const double tw = w * 0.8;
    // The centre of rib i at height y, following the taper. For the tower of width 480 with 5
    // ribs, the first sits 192 left of the middle at the base and 153.6 at the roof. Ribs, grooves
    // and stakes all use it, so they stay aligned.
    auto rib_x = [&](int i, double y) {
      const double t = (y - top) / (base - top);
      const double half = (tw + (w - tw) * t) / 2;
      return x - half + 2 * half * (i + 0.5) / ribs;
    };
    auto shape = [&](cairo_t* c2) {
      poly(c2, {{x - w / 2, base}, {x - tw / 2, top}, {x + tw / 2, top}, {x + w / 2, base}});
      for (int i = 0; i < ribs; ++i) {
        const double rw = w / ribs * 0.42;
        const double cx0 = rib_x(i, base), cx1 = rib_x(i, top);
        // Only an odd number of ribs has a middle one, and it rises 105 units instead of 63: index
        // 1 of 3, or index 2 of 5.
        const double rise = (i == ribs / 2 && ribs % 2) ? 105 : 63;
        cairo_move_to(c2, cx0 - rw / 2, base);
        cairo_line_to(c2, cx1 - rw * 0.4, top - rise * 0.45);
        cairo_curve_to(c2, cx1 - rw * 0.3, top - rise * 0.8, cx1 - 4, top - rise, cx1, top - rise);
        cairo_curve_to(c2, cx1 + 4, top - rise, cx1 + rw * 0.3, top - rise * 0.8, cx1 + rw * 0.4, top - rise * 0.45);
        cairo_line_to(c2, cx0 + rw / 2, base);
        cairo_close_path(c2);
      }
    };
    rim_silhouette(cr, shape, wall, wall_lit, 4, 4);
    // Darkens the gaps between neighbouring ribs, one fewer than the ribs themselves. The ribs
    // take 0.21 of a share on each side of their centres and the gaps begin at 0.22, so the two do
    // not overlap.
    for (int i = 0; i + 1 < ribs; ++i) {
      poly(cr, {{rib_x(i, top) + w / ribs * 0.22, top + 12}, {rib_x(i + 1, top) - w / ribs * 0.22, top + 12},
                {rib_x(i + 1, base) - w / ribs * 0.22, base}, {rib_x(i, base) + w / ribs * 0.22, base}});
      set(cr, darken(wall, 0.45), 0.6);
      cairo_fill(cr);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double yy = top + 45; yy < base - 36; yy += 69)
      for (int i = 0; i < ribs; ++i) {
        const double sx = rib_x(i, yy);
        cairo_set_line_width(cr, 7);
        set(cr, {0.05, 0.02, 0.05});
        cairo_move_to(cr, sx - 15, yy + 3);
        cairo_line_to(cr, sx + 15, yy + 3);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 3);
        set(cr, wall_lit, 0.55);
        // The thin lit line sits 3 units above the dark stroke, so each stake looks rounded and
        // lit from above.
        cairo_move_to(cr, sx - 13, yy);
        cairo_line_to(cr, sx + 13, yy);
        cairo_stroke(cr);
      }
  };
  const double gx = W * 0.5;
  poly(cr, {{0, HZ + 6}, {0, HZ - 225}, {gx, HZ - 285}, {W, HZ - 225}, {W, HZ + 6}});
  set(cr, mix(wall, sky2, 0.15));
  cairo_fill(cr);
  for (double x = 15; x < W; x += 51) {
    // Follows the sloping top of the wall, from HZ - 225 at the ends to HZ - 285 in the middle, so
    // half of each oval stands above it as a battlement.
    const double t = HZ - 225 - 60 * (1 - std::abs(x - gx) / gx);
    ellipse(cr, x, t, 18, 24);
    set(cr, mix(wall, sky2, 0.15));
    cairo_fill(cr);
  }
  tower(W * 0.2, 240, HZ - 410, HZ + 6, 3);
  tower(W * 0.8, 240, HZ - 430, HZ + 6, 3);
  // The gate tower comes last of the three, in front of the curtain wall; the arch painted further
  // down is centred on it.
  tower(gx, 480, HZ - 470, HZ + 6, 5);
  // Glowing windows and the gate, where the forge fire shows.
  auto lights = L.sibling();
  cairo_t* lc = lights->cr();
  for (Pt wdw : {Pt{W * 0.2 - 39, HZ - 300}, Pt{W * 0.8 + 39, HZ - 320}, Pt{gx - 96, HZ - 360}, Pt{gx + 96, HZ - 360},
                 Pt{gx - 96, HZ - 240}, Pt{gx + 96, HZ - 240}, Pt{W * 0.2 + 39, HZ - 190}, Pt{W * 0.8 - 39, HZ - 210}}) {
    poly(lc, {{wdw.x - 10, wdw.y + 24}, {wdw.x - 10, wdw.y}, {wdw.x, wdw.y - 13}, {wdw.x + 10, wdw.y}, {wdw.x + 10, wdw.y + 24}});
    set(lc, fire);
    cairo_fill(lc);
  }
  cairo_new_path(lc);
  cairo_move_to(lc, gx - 82, HZ + 6);
  cairo_line_to(lc, gx - 82, HZ - 160);
  cairo_arc(lc, gx, HZ - 160, 82, M_PI, 2 * M_PI);
  cairo_line_to(lc, gx + 82, HZ + 6);
  cairo_close_path(lc);
  use(lc, linear(0, HZ - 250, 0, HZ, {{0, darken(fire, 0.5)}, {1, fire}}));
  cairo_fill(lc);
  // The lights are kept apart from the walls so that the blur spreads the fire alone. The glow is
  // added first and the sharp windows go over it.
  Canvas lglow(L.tw(), L.th());
  lglow.paint(*lights);
  lglow.blur(16);
  L.paint(lglow, 1.0, CAIRO_OPERATOR_ADD);
  L.paint(*lights);
}

void forteresse_ground(Layer& L, const nlohmann::json& cfg, Rng& rng) {
  cairo_t* cr = L.cr();
  const double W = L.width, B = L.bottom;
  const Rgb sky2 = cfg_colour(cfg, "sky", 2, {0.23, 0.09, 0.31});
  const Rgb bolt_c = cfg_colour(cfg, "bolt", 0, {0.92, 0.85, 1.0}), glow = cfg_colour(cfg, "glow", 0, {0.6, 0.3, 1.0});
  const Rgb fire = cfg_colour(cfg, "fire", 0, {1.0, 0.48, 0.16});
  cairo_rectangle(cr, 0, L.top, W, B - L.top + 4);
  use(cr, linear(0, HZ, 0, B, {{0, {0.09, 0.05, 0.11}}, {1, {0.03, 0.02, 0.04}}}));
  cairo_fill(cr);
  // Flagstones, wider towards the front.
  for (int row = 0; row < 9; ++row) {
    // Rows deepen towards the front. With the bottom at 1175 the first is about 17 units deep and
    // the last about 76, and the slabs widen from 70 to 320 in step with them.
    const double t0 = std::pow(row / 9.0, 1.5), t1 = std::pow((row + 1) / 9.0, 1.5);
    const double y0 = HZ + (B - HZ) * t0, y1 = HZ + (B - HZ) * t1;
    set(cr, {0.02, 0.01, 0.03}, 0.6);
    cairo_set_line_width(cr, 1.5 + 2 * t1);
    cairo_move_to(cr, 0, y1);
    cairo_line_to(cr, W, y1);
    cairo_stroke(cr);
    const double slab = 60 + 260 * t1;
    // A random start for each row staggers the upright joints.
    for (double x = rng.range(0, slab); x < W; x += slab * rng.range(0.8, 1.2)) {
      cairo_move_to(cr, x, y0);
      cairo_line_to(cr, x + rng.range(-8, 8), y1);
      cairo_stroke(cr);
    }
  }
  // Puddles that mirror the storm and the forge fire.
  for (int i = 0; i < 60; ++i) {
    const double t = std::pow(rng.uniform(), 0.8);
    const double py = HZ + 18 + (B - HZ - 18) * t, px = rng.range(0, W);
    const double rw = 30 + 180 * t, rh = 2 + 6 * t;
    // Puddles within 390 units of the middle take the fire colour, since the gate stands there;
    // the others reflect the storm.
    const bool gate_side = std::abs(px - W / 2) < 390;
    soft_ellipse(cr, px, py, rw, rh, gate_side ? fire : mix(glow, bolt_c, 0.3), 0.35);
  }
  soft_ellipse(cr, W / 2, HZ + 45, 480, 100, fire, 0.3);
  // Mist at the foot of the walls.
  L.canvas->flush();
  for (int py = 0; py < L.th(); ++py) {
    const double y = L.wy(py);
    if (y > HZ + 90) break;
    for (int px = 0; px < L.tw(); ++px) {
      const double n = fbm(L.wx(px) * 0.004, y * 0.02, 55, 3);
      // The mist is thickest 10 units below the horizon and thins evenly over 100 units up and
      // down. Noise under -0.2 leaves clear gaps in it.
      const double band = 1 - std::abs(y - HZ - 10) / 100.0;
      L.canvas->over(px, py, mix(sky2, glow, 0.2), std::max(0.0, n + 0.2) * std::max(0.0, band) * 0.5);
    }
  }
  L.canvas->mark_dirty();
  fade_top(*L.canvas, 8);
}

void forteresse_banners(Layer& L, const nlohmann::json& cfg, Rng& rng) {
  cairo_t* cr = L.cr();
  const double W = L.width, B = L.bottom;
  const Rgb glow = cfg_colour(cfg, "glow", 0, {0.6, 0.3, 1.0}), fire = cfg_colour(cfg, "fire", 0, {1.0, 0.48, 0.16});
  const Rgb cloth{0.2, 0.05, 0.16}, wood{0.07, 0.03, 0.05};
  for (double side : {-1.0, 1.0}) {
    const double px = side < 0 ? 45 : W - 45;
    // The sign that mirrors the left banner onto the right: every sideways offset is multiplied by
    // it.
    const double in = -side;  // the banner hangs towards the middle
    cairo_rectangle(cr, px - 8, 300, 16, B - 300 + 10);
    use(cr, linear(px - 8, 0, px + 8, 0, {{0, wood}, {0.5, mix(wood, glow, 0.25)}, {1, wood}}));
    cairo_fill(cr);
    circle(cr, px, 296, 14);
    set(cr, mix(wood, glow, 0.35));
    cairo_fill(cr);
    // The cloth, torn at the bottom, with an ember border and an eye of the sorcerer-king.
    std::vector<Pt> edge{{px, 330}, {px + in * 130, 330}};
    // Walks back from the inner corner to the pole, so the points stay in outline order. Odd
    // points hang 38 units lower, which makes the torn zigzag, and the jitter keeps the two
    // banners from matching.
    for (int k = 0; k <= 8; ++k) edge.push_back({px + in * (130 - k * 130 / 8.0), 720 + (k % 2 ? 38 : 0) + rng.range(-10, 10)});
    poly(cr, edge);
    use(cr, linear(0, 330, 0, 760, {{0, cloth}, {1, darken(cloth, 0.5)}}));
    cairo_fill_preserve(cr);
    set(cr, fire, 0.7);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    const double cx = px + in * 65, cy = 480;
    ellipse(cr, cx, cy, 38, 20);
    set(cr, fire, 0.85);
    cairo_fill(cr);
    circle(cr, cx, cy, 10);
    set(cr, {0.05, 0.01, 0.04});
    cairo_fill(cr);
    // A cairo rectangle starts at its left side, which is the pole for the left banner and the far
    // end for the right one.
    cairo_rectangle(cr, std::min(px, px + in * 140), 322, 140, 12);
    set(cr, mix(wood, glow, 0.2));
    cairo_fill(cr);
  }
}

// ---------------------------------------------------------------------------------------------

using Painter = std::function<void(Layer&, const nlohmann::json&, Rng&)>;

// One row of a stage's table: the painter of a layer and the size of its texture. make_stage pairs
// the rows with the scene file's layers by position.
struct LayerArt {
  const char* stem;
  double bottom;   // world y the picture reaches down to
  // A layer with density 2 is painted at half size, which suits the soft skies and quarters the
  // cost of their noise for each pixel.
  double density;  // world pixels per texture pixel
  Painter paint;
};

// The rows must stand in the same order as the layers in the scene file. An unknown stage gets the
// empty table, which make_stage reports as an error. The tables are static, so the returned
// reference stays valid.
const std::vector<LayerArt>& art_of(const std::string& stage) {
  static const std::vector<LayerArt> savane{{"sky", 905, 2, savane_sky},
                                            {"hills", 765, 1, savane_hills},
                                            {"trees", 755, 1, savane_trees},
                                            {"ground", 1175, 1, savane_ground},
                                            {"grass", 1180, 1, savane_grass}};
  static const std::vector<LayerArt> dojo{{"wall", 725, 1, dojo_wall}, {"props", 725, 1, dojo_props}, {"floor", 1170, 1, dojo_floor}};
  static const std::vector<LayerArt> forteresse{{"sky", 905, 2, forteresse_sky},
                                                {"fortress", 745, 1, forteresse_walls},
                                                {"ground", 1175, 1, forteresse_ground},
                                                {"banners", 1180, 1, forteresse_banners}};
  static const std::vector<LayerArt> none;
  if (stage == "savane") return savane;
  if (stage == "dojo") return dojo;
  if (stage == "forteresse") return forteresse;
  return none;
}

std::string read_json(const std::string& path, nlohmann::json& out) {
  std::ifstream f(path);
  if (!f) return "cannot read " + path;
  // The third argument turns exceptions off, so malformed text comes back as a discarded value and
  // is reported like the other errors, as a message.
  out = nlohmann::json::parse(f, nullptr, false);
  if (out.is_discarded()) return "bad JSON in " + path;
  return "";
}

// The stage-select card: the layers as the fight shows them with the camera near the middle
// at zoom 1, scaled to the card.
std::string compose_preview(Job& job, const StageFile& sf, const std::string& name, const nlohmann::json& art) {
  const int W = art.value("width", 1280), H = art.value("height", 720);
  Canvas c(W, H);
  cairo_t* cr = c.cr();
  // cam_x - half is the left edge of the widest view with the camera in the middle of the stage,
  // the distance that the parallax shift is measured from.
  const double cam_x = sf.width / 2, half = sf.widest() / 2;
  cairo_scale(cr, W / 1920.0, H / 1080.0);
  cairo_translate(cr, 960 - cam_x, 0);  // zoom 1 with the floor on its row: the view is y 0..1080
  set(cr, sf.sky);
  cairo_paint(cr);
  auto draw_layer = [&](const Layer& L) {
    cairo_save(cr);
    // At scroll 1 the shift is 0 and the layer stays fixed in the world. With a stage of 2600, a
    // widest view of 2258.8 and scroll 0.5 it moves by 0.5 * 170.6 = 85.3 units.
    cairo_translate(cr, (1 - L.scroll) * (cam_x - half), L.top);
    cairo_scale(cr, L.k, L.k);
    cairo_set_source_surface(cr, L.canvas->surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  };
  for (const Layer& L : sf.layers)
    if (!L.foreground) draw_layer(L);
  if (sf.haze_alpha > 0) {
    // The band starts 0.62 of its height above the horizon. With the default values it covers rows
    // 492 to 832 and is densest at 662, slightly above the horizon. It lies over the back layers
    // and under the foreground ones.
    const double y0 = sf.horizon_y - 0.62 * sf.haze_height;
    cairo_rectangle(cr, -1920, y0, sf.width + 3840, sf.haze_height);
    use(cr, linear(0, y0, 0, y0 + sf.haze_height, {{0, sf.haze, 0}, {0.5, sf.haze, sf.haze_alpha}, {1, sf.haze, 0}}));
    cairo_fill(cr);
  }
  for (const Layer& L : sf.layers)
    if (L.foreground) draw_layer(L);
  // Rain and vignette both work in card pixels, so the view transform has to go before either is
  // drawn.
  cairo_identity_matrix(cr);
  if (name == "forteresse") {  // the storm's rain, as the fight draws it
    // A fixed seed, separate from the layers' generator, keeps the rain the same whatever the
    // painters draw.
    Rng rng(1235);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 260; ++i) {
      const double x = rng.range(0, W * 1.2), y = rng.range(0, H), len = rng.range(24, 40) * W / 1920.0;
      set(cr, {0.75, 0.78, 0.95}, 0.35);
      cairo_set_line_width(cr, 1.0);
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x - 0.22 * len, y + len);
      cairo_stroke(cr);
    }
  }
  vignette(c, 0.45);
  return job.save(c, "assets/stages/" + name + "/preview.webp", 90);
}

}  // namespace

// Checks the scene against the painters, then paints and saves the layers in order and composes
// the preview from the canvases still in memory. Returns an empty string or a message; when a
// later layer fails, the earlier ones are already written.
std::string make_stage(Job& job, const std::string& name) {
  nlohmann::json scene, arts;
  if (auto e = read_json(job.content_dir + "/stage_" + name + ".json", scene); !e.empty()) return e;
  if (auto e = read_json(job.content_dir + "/art.json", arts); !e.empty()) return e;
  // If art.json has no entry for the stage, this stays an empty object and the painters use their
  // fallback colours. If a name occurs twice, the last entry wins.
  nlohmann::json art = nlohmann::json::object();
  for (const auto& a : arts.value("stages", nlohmann::json::array()))
    if (a.value("name", "") == name) art = a;
  const auto& table = art_of(name);
  if (table.empty()) return "no painter for stage " + name;
  StageFile sf;
  sf.width = scene.value("width", 2600.0);
  sf.min_zoom = scene.value("min_zoom", 0.85);
  sf.horizon_y = scene.value("horizon_y", 703.0);
  sf.sky = hex(scene.value("sky_color", "#216bd3"));
  sf.haze = hex(scene.value("haze_color", "#dbe6ff"));
  sf.haze_alpha = scene.value("haze_alpha", 0.28);
  sf.haze_height = scene.value("haze_height", 340.0);
  if (sf.horizon_y != HZ) return name + ": the painters draw to the horizon at 703";
  const auto layers = scene.value("layers", nlohmann::json::array());
  if (layers.size() != table.size()) return name + ": the scene file and the painters disagree on the layers";
  // One generator serves all the layers in turn, so a painter that draws more or fewer numbers
  // changes the look of the layers after it. The seed is 1 when none is given.
  Rng rng(uint64_t(art.value("seed", 1)));
  for (size_t i = 0; i < layers.size(); ++i) {
    const auto& l = layers[i];
    const LayerArt& a = table[i];
    Layer L;
    L.path = l.value("texture", "");
    // The stem must be the whole file name before the dot: "/sky." accepts a path ending in
    // /sky.webp but not one ending in /night_sky.webp. This catches layers listed in a different
    // order from the table.
    if (L.path.find("/" + std::string(a.stem) + ".") == std::string::npos)
      return name + ": layer " + std::to_string(i) + " should be the " + a.stem + " picture, not " + L.path;
    L.scroll = l.value("scroll", 1.0);
    L.foreground = l.value("foreground", false);
    // Just wide enough to fill the widest view at both ends of the stage. For 2600, 2258.8 and
    // scroll 0.5 it is 2429.4; at the far right the layer is shifted by 170.6, and its edge lands
    // exactly on 2600.
    L.width = sf.widest() + L.scroll * (sf.width - sf.widest());
    const int tw = int(std::ceil(L.width / a.density));
    // The width was rounded up to whole pixels, so the scale is worked out again to make them span
    // the layer exactly: 2429.4 at density 2 gives 1215 pixels and k of about 1.9995.
    L.k = L.width / tw;
    // Places the texture so that its horizon_row falls on the world horizon. Row 400 at k = 2
    // gives a top of 703 - 800 = -97.
    L.top = sf.horizon_y - l.value("horizon_row", 0) * L.k;
    const int th = int(std::ceil((a.bottom - L.top) / L.k));
    if (th <= 0) return name + ": layer " + L.path + " has no height";
    // Taken again from the whole rows, so it can reach up to one row below the table's value, and
    // the painters fill down to the real edge of the texture.
    L.bottom = L.top + th * L.k;
    L.canvas = std::make_unique<Canvas>(tw, th);
    // Must come before the painter runs, since it draws in world units.
    L.world(L.cr());
    a.paint(L, art, rng);
    if (auto e = job.save(*L.canvas, L.path, 88); !e.empty()) return e;
    // The layer moves into the list with its canvas, because the preview still needs the pixels; L
    // is not used after this.
    sf.layers.push_back(std::move(L));
  }
  return compose_preview(job, sf, name, art);
}

}  // namespace stageart
