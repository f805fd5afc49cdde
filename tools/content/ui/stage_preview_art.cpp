// Stage previews: a painted view of each stage for stage select (the savanna at sunset with
// armies on the horizon, the stone training room, the sorcerer-king's fortress in the storm).
#include <algorithm>
#include <cmath>

#include "art.h"

namespace uiart {
namespace {

// Returns 0 up to e0, 1 from e1 on, and an S-curve between. The edges must differ because their
// distance is a divisor. With edges 0.05 and 0.35, x = 0.125 gives t = 0.25 and a result of about
// 0.16.
double smoothstep(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Holds what one painting needs. The palette is a reference into the job, so the job must outlive
// the scene. The generator is shared by the drawing steps in sequence: adding or removing a draw
// changes what follows it, even with the same seed.
struct Scene {
  int W, H;
  nlohmann::json cfg;
  const Palette& pal;
  Rng rng;
};

// Reads hex strings only, from an array by index or from a single string, which counts as index 0.
// With "sky" given as one string, the first sky colour is replaced and the others keep their
// fallbacks.
Rgb cfg_colour(const nlohmann::json& cfg, const char* key, size_t i, Rgb fallback) {
  if (!cfg.contains(key)) return fallback;
  const auto& v = cfg[key];
  if (v.is_array() && i < v.size() && v[i].is_string()) return hex(v[i].get<std::string>());
  if (v.is_string() && i == 0) return hex(v.get<std::string>());
  return fallback;
}

void vignette(Canvas& c, double strength) {
  cairo_t* cr = c.cr();
  const double W = c.width(), H = c.height();
  cairo_save(cr);
  cairo_translate(cr, W / 2, H / 2);
  cairo_scale(cr, W / H, 1);
  use(cr, radial(0, 0, H * 0.35, H * 0.85, {{0, {0, 0, 0}, 0}, {1, {0, 0, 0}, strength}}));
  cairo_paint(cr);
  cairo_restore(cr);
}

// Adds a blurred copy of the bright parts on top: a soft glow around lights.
void bloom(Canvas& c, double threshold, double radius, double amount) {
  // Works on a copy, because the bright parts have to be isolated and blurred while the picture
  // itself stays sharp.
  Canvas b(c.width(), c.height());
  b.paint(c);
  b.flush();
  uint8_t* d = cairo_image_surface_get_data(b.surface());
  const int st = cairo_image_surface_get_stride(b.surface());
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) {
      uint8_t* p = d + size_t(y) * st + size_t(x) * 4;
      // Bytes lie in blue, green, red, alpha order, so p[2] is red. The values are premultiplied,
      // hence a faint pixel counts as dark.
      const double l = (0.3 * p[2] + 0.59 * p[1] + 0.11 * p[0]) / 255.0;
      // Pixels at or below the threshold vanish from the glow. With threshold 0.7 a brightness of
      // 0.85 keeps half its value. The threshold has to stay below 1.
      const double k = smoothstep(threshold, 1.0, l);
      // Alpha is scaled along with the colour; otherwise the pixel would no longer be valid
      // premultiplied data in proportion to its weight.
      for (int i = 0; i < 4; ++i) p[i] = uint8_t(std::lround(p[i] * k));
    }
  b.mark_dirty();
  b.blur(radius);
  c.paint(b, 0, 0, amount, CAIRO_OPERATOR_ADD);
}

// A soft elliptic glow: alpha a at the centre fading to nothing at the rim.
void soft_ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb c, double a) {
  // Draws a unit circle under a scaled transform, so the path and its gradient stretch together.
  // Both radii must be non-zero, since cairo puts a context with a zero scale into an error state.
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
  // Fills the shape in the rim colour, then again in the body colour shifted down by rim_w and
  // left by dx; the strip left uncovered is the rim. path runs twice and must give the same
  // outline both times, or the rim turns ragged.
  cairo_save(cr);
  cairo_new_path(cr);
  path(cr);
  // The clip stops the shifted body from spilling out below the shape. It stays where it was set,
  // even though the transform moves afterwards, and preserving the path lets the next fill reuse
  // it.
  cairo_clip_preserve(cr);
  set(cr, rim);
  cairo_fill(cr);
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
  // The crown is 1.35 times as wide as the tree is tall and sits at 82 percent of its height.
  const double cw = h * 1.35, cy = base - h * 0.82;
  // The seed is drawn once when the lambda is created, and each call builds its own generator from
  // it. rim_silhouette calls it twice, so both passes get the same crown.
  auto canopy = [&, seed = rng.next()](cairo_t* c) {
    Rng r(seed);
    for (int i = 0; i < 14; ++i) {
      const double t = i / 13.0;
      const double ex = x - cw / 2 + cw * t + r.range(-8, 8);
      const double ey = cy + r.range(-h * 0.05, h * 0.03) + std::pow(std::abs(t - 0.5) * 2, 2) * h * 0.06;
      // Besides the jitter, the squared term lowers the ellipses at the crown's ends by 6 percent
      // of the height, which bends the flat top slightly downwards.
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
  // Branches start a little below the trunk's top so that the strokes overlap. Their tips reach 85
  // percent of the spread: for h = 170 the crown is 229.5 wide and the first branch ends about 82
  // to the left.
  const double spread[5] = {-0.42, -0.2, 0.02, 0.22, 0.4};
  for (double sp : spread) {
    cairo_set_line_width(cr, h * 0.03);
    cairo_move_to(cr, x, base - h * 0.52);
    cairo_curve_to(cr, x + sp * cw * 0.2, base - h * 0.62, x + sp * cw * 0.6, base - h * 0.7, x + sp * cw * 0.85, cy + h * 0.02);
    cairo_stroke(cr);
  }
  // Drawn last so the crown covers the branch tips. The -2 moves the body to the right, which
  // leaves a lit edge on the left as well as on top.
  rim_silhouette(cr, canopy, body, rim, std::max(2.0, h * 0.02), -2);
}

// Strokes one curved limb and recurses from its end into two or three thinner ones, 50 to 70
// percent as long. Depth 2 therefore gives at most 1 + 3 + 9 limbs, the last ending in tufts.
// Colour and line cap come from the caller.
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

void baobab(cairo_t* cr, Rng& rng, double x, double base, double h, Rgb body, Rgb rim) {
  // One draw from the scene's generator seeds both passes, so the number of branches has no
  // influence on what the scene draws afterwards.
  const uint64_t seed = rng.next();
  const double w = h * 0.2;
  for (int pass = 0; pass < 2; ++pass) {
    cairo_save(cr);
    if (pass == 0) {
      // The first pass lies 2.5 pixels up and to the left in the rim colour. The second covers it
      // except along that edge, which works because both use the same seed.
      cairo_translate(cr, -2.5, -2.5);
      set(cr, rim);
    } else {
      set(cr, body);
    }
    Rng r(seed);
    smooth(cr, {{x - w * 0.95, base + 4}, {x - w * 0.7, base - h * 0.3}, {x - w * 0.55, base - h * 0.55}, {x - w * 0.42, base - h * 0.64},
                {x + w * 0.42, base - h * 0.64}, {x + w * 0.56, base - h * 0.5}, {x + w * 0.7, base - h * 0.25}, {x + w * 1.0, base + 4}},
           true);
    cairo_fill(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 5; ++i) {
      // t runs from -0.5 to 0.5 and fans the limbs about 54 degrees to either side of straight up;
      // up is negative because y grows downwards.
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
  // The step varies between 3.5 and 7.5 times the scale, so figures overlap irregularly and read
  // as a crowd.
  for (double x = x0; x < x1; x += rng.range(3.5, 7.5) * scale) {
    const double h = rng.range(9, 13) * scale;
    // Of ten equally likely kinds, 0 is a rider, 1 to 6 carry a spear, 7 a banner and 8 a shield;
    // 9 is a bare figure.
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
      // A rider is wider than a walker, so the position advances further: about 9 pixels for a
      // height of 11.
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
    // The exponent pushes blades towards y1, the near edge: a draw of 0.5 becomes 0.62. The same t
    // then makes near blades longer and thicker.
    const double t = std::pow(rng.uniform(), 0.7);
    const double y = y0 + (y1 - y0) * t, x = rng.range(x0, x1);
    const double len = (len0 + (len1 - len0) * t) * rng.range(0.6, 1.3);
    const double lean = rng.range(-0.35, 0.45);
    // Distant blades may take up to 80 percent of the lit colour and near ones up to 30, which
    // keeps the foreground dark.
    const Rgb c = mix(dark, lit, rng.uniform() * (0.3 + 0.5 * (1 - t)));
    set(cr, c, alpha);
    cairo_set_line_width(cr, 0.6 + 1.8 * t);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + lean * len * 0.2, y - len * 0.5, x + lean * len * 0.6, y - len * 0.8, x + lean * len, y - len);
    cairo_stroke(cr);
  }
}

std::string savanna(Job& job, Scene& s, const std::string& path) {
  const int W = s.W, H = s.H;
  Canvas c(W, H);
  cairo_t* cr = c.cr();
  // Measured in pixels from the top, this line anchors nearly everything below. The default puts
  // it at 460.8 for a height of 720.
  const double hz = H * s.cfg.value("horizon", 0.64);
  const Rgb sky0 = cfg_colour(s.cfg, "sky", 0, {0.1, 0.07, 0.25}), sky1 = cfg_colour(s.cfg, "sky", 1, {0.45, 0.15, 0.3});
  const Rgb sky2 = cfg_colour(s.cfg, "sky", 2, {0.95, 0.48, 0.18}), sky3 = cfg_colour(s.cfg, "sky", 3, {1.0, 0.82, 0.48});
  double sun_x = W * 0.64, sun_y = H * 0.6, sun_r = 64;
  // The sun setting replaces the defaults as a whole and must have three entries: x and y as
  // fractions of the picture, and the radius in pixels.
  if (s.cfg.contains("sun") && s.cfg["sun"].is_array() && s.cfg["sun"].size() == 3) {
    sun_x = W * s.cfg["sun"][0].get<double>();
    sun_y = H * s.cfg["sun"][1].get<double>();
    sun_r = s.cfg["sun"][2].get<double>();
  }

  // Sky, sun and its glow.
  cairo_rectangle(cr, 0, 0, W, hz + 2);
  use(cr, linear(0, 0, 0, hz, {{0, sky0}, {0.42, sky1}, {0.78, sky2}, {1, sky3}}));
  cairo_fill(cr);
  cairo_rectangle(cr, 0, 0, W, hz + 2);
  use(cr, radial(sun_x, sun_y, sun_r, W * 0.55, {{0, {1, 0.85, 0.5}, 0.75}, {0.35, {1, 0.55, 0.2}, 0.3}, {1, {1, 0.4, 0.2}, 0}}));
  cairo_fill(cr);
  // Long clouds lit from below.
  c.flush();
  // Painted pixel by pixel. The noise changes about eight times faster down than across, which
  // draws it out into long streaks.
  for (int y = 0; y < int(hz); ++y)
    for (int x = 0; x < W; ++x) {
      const double n = fbm(x * 0.0022, y * 0.018, 31, 5);
      // Clouds fade in between 5 and 30 percent of the sky's height and out again between 55 and
      // 85 percent, leaving the zenith and the horizon clear.
      const double band = smoothstep(0.05, 0.3, double(y) / hz) * (1 - smoothstep(0.55, 0.85, double(y) / hz));
      const double a = smoothstep(0.05, 0.35, n) * band * 0.7;
      if (a <= 0.01) continue;
      // Compares the noise with its value four rows higher and brightens where it grows downwards.
      // Level noise still gives 0.10, hence a lit share of about 0.31.
      const double under = smoothstep(-0.1, 0.4, n - fbm(x * 0.0022, (y - 4) * 0.018, 31, 5));
      const double d = std::hypot(x - sun_x, y - sun_y) / W;
      // The tint turns redder with distance from the sun and stops changing at two thirds of the
      // picture's width.
      const Rgb lit = mix({1.0, 0.72, 0.45}, {1.0, 0.5, 0.35}, std::min(1.0, d * 1.5));
      c.over(x, y, mix(mix(sky1, {0.35, 0.12, 0.25}, 0.5), lit, 0.25 + 0.6 * under), a);
    }
  c.mark_dirty();
  // The disc comes after the clouds, so they cannot cover it.
  circle(cr, sun_x, sun_y, sun_r);
  use(cr, radial(sun_x, sun_y - sun_r * 0.3, 0, sun_r, {{0, {1, 0.98, 0.85}}, {0.7, {1, 0.9, 0.6}}, {1, {1, 0.75, 0.4}}}));
  cairo_fill(cr);
  // Sun rays.
  cairo_save(cr);
  for (int i = 0; i < 14; ++i) {
    const double a = -M_PI + i * M_PI / 13 + s.rng.range(-0.05, 0.05);
    const double w = s.rng.range(0.02, 0.05);
    poly(cr, {{sun_x, sun_y}, {sun_x + std::cos(a - w) * W, sun_y + std::sin(a - w) * W}, {sun_x + std::cos(a + w) * W, sun_y + std::sin(a + w) * W}});
  }
  cairo_rectangle(cr, 0, 0, W, hz);
  cairo_clip(cr);
  use(cr, radial(sun_x, sun_y, sun_r, W * 0.6, {{0, {1, 0.9, 0.6}, 0.16}, {1, {1, 0.9, 0.6}, 0}}));
  cairo_paint(cr);
  cairo_restore(cr);
  // Birds.
  set(cr, {0.18, 0.06, 0.12}, 0.8);
  cairo_set_line_width(cr, 2);
  for (int i = 0; i < 7; ++i) {
    const double bx = W * 0.28 + s.rng.range(0, W * 0.2), by = H * 0.16 + s.rng.range(0, H * 0.16), bs = s.rng.range(5, 10);
    cairo_move_to(cr, bx - bs, by - bs * 0.3);
    cairo_curve_to(cr, bx - bs * 0.5, by - bs * 0.6, bx - bs * 0.2, by - bs * 0.3, bx, by);
    cairo_curve_to(cr, bx + bs * 0.2, by - bs * 0.3, bx + bs * 0.5, by - bs * 0.6, bx + bs, by - bs * 0.3);
    cairo_stroke(cr);
  }
  // Far hills in the haze.
  std::vector<Pt> hills{{0, hz + 2}};
  // A broad hump is added around 18 percent of the width: 10 pixels high at its centre and about
  // 3.7 at a distance of 120.
  for (int x = 0; x <= W; x += 8) hills.push_back({double(x), hz - 14 - 16 * (0.5 + 0.5 * fbm(x * 0.004, 0.5, 41, 3)) - 10 * std::exp(-std::pow((x - W * 0.18) / 120.0, 2))});
  // The outline closes 2 pixels below the horizon, and the plain painted later hides that foot.
  // Ending exactly on the line could let the sky show through.
  hills.push_back({double(W), hz + 2});
  poly(cr, hills);
  set(cr, mix(sky2, {0.5, 0.2, 0.35}, 0.55), 0.9);
  cairo_fill(cr);
  // The armies, and the dust they raise.
  const Rgb army_c{0.28, 0.09, 0.14};
  // The two ranges leave a gap from 50 to 74 percent of the width, where the sun stands by
  // default.
  army(cr, s.rng, W * 0.08, W * 0.5, hz + 1, 1.0, army_c, 0.85);
  army(cr, s.rng, W * 0.74, W * 0.97, hz + 1, 1.0, army_c, 0.85);
  // The dust lies over the armies but before the plain, which then cuts it off cleanly at the
  // horizon.
  cairo_rectangle(cr, 0, hz - 40, W, 44);
  use(cr, linear(0, hz - 40, 0, hz + 4, {{0, sky3, 0}, {1, sky3, 0.3}}));
  cairo_fill(cr);
  // The plain.
  cairo_rectangle(cr, 0, hz, W, H - hz);
  use(cr, linear(0, hz, 0, H, {{0, {0.72, 0.38, 0.16}}, {0.25, {0.52, 0.24, 0.1}}, {1, {0.2, 0.08, 0.05}}}));
  cairo_fill(cr);
  // The sun's glare on the ground.
  soft_ellipse(cr, sun_x, hz + 8, W * 0.4, 60, {1, 0.75, 0.4}, 0.5);
  // Trampled fighting ground in the middle.
  soft_ellipse(cr, W * 0.5, H * 0.9, W * 0.45, H * 0.16, {0.62, 0.36, 0.18}, 0.5);
  // Blade length goes from 3 at the horizon to 16 at the bottom, then varies by a factor of 0.6 to
  // 1.3. The grass precedes the trees so that it does not cross their trunks.
  grass(cr, s.rng, 0, W, hz, H, 5000, {0.3, 0.13, 0.05}, {0.95, 0.62, 0.3}, 3, 16, 0.55);
  // Trees, backlit.
  const Rgb tree{0.14, 0.05, 0.06}, rim{0.95, 0.5, 0.25};
  // Size and haze follow distance: the nearer the base is to the horizon, the smaller the acacia
  // and the more sky colour is mixed in. The mix is 0 at hz + 36, 0.25 at hz + 12 and 0.45 at hz +
  // 4.
  acacia(cr, s.rng, W * 0.17, hz + 36, 170, tree, rim);
  acacia(cr, s.rng, W * 0.86, hz + 12, 96, mix(tree, sky2, 0.25), rim);
  acacia(cr, s.rng, W * 0.42, hz + 4, 44, mix(tree, sky2, 0.45), rim);
  baobab(cr, s.rng, W * 0.94, hz + 64, 250, tree, rim);
  // Foreground tufts framing the bottom corners.
  grass(cr, s.rng, -20, W * 0.22, H * 0.86, H + 10, 260, {0.08, 0.03, 0.03}, {0.5, 0.2, 0.1}, 30, 70, 0.95);
  grass(cr, s.rng, W * 0.8, W + 20, H * 0.86, H + 10, 260, {0.08, 0.03, 0.03}, {0.5, 0.2, 0.1}, 30, 70, 0.95);
  // Bloom selects by brightness, so it runs before the vignette; darkening first would push lights
  // near the edges under the threshold.
  bloom(c, 0.7, 14, 0.5);
  vignette(c, 0.5);
  return job.save(c, path, 90);
}

// ---------------------------------------------------------------------------------------------
// The training room: stone walls, high windows, a clean wooden floor.

std::string training_room(Job& job, Scene& s, const std::string& path) {
  const Palette& p = s.pal;
  const int W = s.W, H = s.H;
  Canvas c(W, H);
  cairo_t* cr = c.cr();
  const double hz = H * s.cfg.value("horizon", 0.66);
  const Rgb stone = cfg_colour(s.cfg, "stone", 0, {0.47, 0.4, 0.35});
  const Rgb wood = cfg_colour(s.cfg, "wood", 0, {0.42, 0.25, 0.13});
  const Rgb light = cfg_colour(s.cfg, "light", 0, {1, 0.85, 0.63});

  // Back wall of dressed stone.
  set(cr, darken(stone, 0.55));
  cairo_paint(cr);
  const double row_h = 46;
  // Rows continue until one covers the horizon. At the default 475.2 there are 11, the last
  // reaching 506, and the floor later hides the excess.
  for (int r = 0; r * row_h < hz; ++r) {
    // Starting at a random point left of the picture keeps the vertical joints of neighbouring
    // rows from lining up.
    double x = -s.rng.range(0, 80);
    while (x < W) {
      const double bw = s.rng.range(70, 150);
      // The sign of tone chooses a lighter or darker stone, and four times its size is the mixing
      // weight: 0.08 gives 0.32.
      const double tone = s.rng.range(-0.08, 0.08) + 0.05 * fbm(x * 0.01, r * 0.3, 5, 2);
      // Stones are inset by 2 pixels on each side, so the dark wall underneath shows between them
      // as 4 pixel joints.
      rounded_rect(cr, x + 2, r * row_h + 2, bw - 4, row_h - 4, 5);
      set(cr, mix(stone, tone > 0 ? lighten(stone, 0.2) : darken(stone, 0.35), std::abs(tone) * 4));
      cairo_fill(cr);
      x += bw;
    }
  }
  // Stone grain.
  c.flush();
  for (int y = 0; y < int(hz); ++y)
    for (int x = 0; x < W; ++x) {
      const double n = fbm(x * 0.05, y * 0.05, 77, 3);
      // The sign of the noise decides between a light and a dark speck and its size sets the
      // opacity, so values near zero leave the stone unchanged.
      c.over(x, y, n > 0 ? lighten(stone, 0.3) : darken(stone, 0.6), std::abs(n) * 0.22);
    }
  c.mark_dirty();
  // Warm light falling from the left, darker corners.
  cairo_rectangle(cr, 0, 0, W, hz);
  use(cr, linear(0, 0, W, 0, {{0, light, 0.22}, {0.5, light, 0.06}, {1, {0, 0, 0}, 0.35}}));
  cairo_fill(cr);
  cairo_rectangle(cr, 0, 0, W, hz);
  use(cr, linear(0, 0, 0, hz, {{0, {0, 0, 0}, 0.45}, {0.5, {0, 0, 0}, 0}, {1, {0, 0, 0}, 0.3}}));
  cairo_fill(cr);

  // Two high windows with daylight, and the shafts they throw.
  const double wins[2] = {W * 0.27, W * 0.73};
  // The shafts are collected on their own canvas, because they must be blurred apart from the room
  // and added once the floor and furniture are finished.
  Canvas shafts(W, H);
  for (double wx : wins) {
    const double ww = 90, wy0 = 70, wy1 = 270;
    cairo_new_path(cr);
    cairo_move_to(cr, wx - ww / 2, wy1);
    cairo_line_to(cr, wx - ww / 2, wy0 + ww / 2);
    // With y pointing down, the arc from pi to two pi passes over the top. Its centre is at 115
    // and its radius 45, so the crown touches wy0 at 70.
    cairo_arc(cr, wx, wy0 + ww / 2, ww / 2, M_PI, 2 * M_PI);
    cairo_line_to(cr, wx + ww / 2, wy1);
    cairo_close_path(cr);
    use(cr, linear(0, wy0, 0, wy1, {{0, lighten(light, 0.6)}, {1, light}}));
    cairo_fill_preserve(cr);
    set(cr, darken(stone, 0.7));
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    // Wooden lattice.
    set(cr, darken(wood, 0.5), 0.9);
    cairo_set_line_width(cr, 5);
    cairo_move_to(cr, wx, wy0 + 4);
    cairo_line_to(cr, wx, wy1);
    // Gives crossbars at 130, 185 and 240, above the sill at 270.
    for (double yy = wy0 + 60; yy < wy1; yy += 55) {
      cairo_move_to(cr, wx - ww / 2, yy);
      cairo_line_to(cr, wx + ww / 2, yy);
    }
    cairo_stroke(cr);
    // Sill.
    cairo_rectangle(cr, wx - ww / 2 - 14, wy1, ww + 28, 12);
    set(cr, lighten(stone, 0.15));
    cairo_fill(cr);
    // The shaft leans right and widens with distance: 90 wide at the window, and near the bottom
    // it runs from wx + 75 to wx + 305.
    poly(shafts.cr(), {{wx - ww / 2, wy0 + 30}, {wx + ww / 2, wy0 + 30}, {wx + ww / 2 + 260, H * 0.98}, {wx - ww / 2 + 120, H * 0.98}});
    use(shafts.cr(), linear(0, wy0, 0, H, {{0, light, 0.35}, {1, light, 0.05}}));
    cairo_fill(shafts.cr());
  }
  // Woven hangings between the windows.
  for (double hx : {W * 0.5 - 150, W * 0.5 + 90}) {
    // The width belongs with the two start positions: 60 makes the hangings span 90 to 150 pixels
    // on either side of the centre. Changing it alone breaks the symmetry.
    const double hw = 60, hy0 = 60, hy1 = 300;
    cairo_rectangle(cr, hx, hy0, hw, hy1 - hy0);
    set(cr, {0.09, 0.05, 0.05});
    cairo_fill(cr);
    const Rgb cols[4] = {p.gold, p.kente_green, p.kente_red, p.gold_deep};
    // Sixteen stripes fill the cloth exactly: the last starts at 68 + 15 * 15 = 293 and ends at
    // 300, the lower edge. A new height needs a new count.
    for (int k = 0; k < 16; ++k) {
      cairo_rectangle(cr, hx + 6, hy0 + 8 + k * 15, hw - 12, 7);
      set(cr, cols[k % 4], 0.9);
      cairo_fill(cr);
    }
    // The diamonds are centred at 100, 160, 220 and 280, so the lowest point is 292, still inside
    // the cloth.
    for (int k = 0; k < 4; ++k) {
      const double cy = hy0 + 40 + k * 60;
      poly(cr, {{hx + hw / 2, cy - 12}, {hx + hw / 2 + 14, cy}, {hx + hw / 2, cy + 12}, {hx + hw / 2 - 14, cy}});
      set(cr, p.gold_hi);
      cairo_fill(cr);
    }
    // Fringe.
    set(cr, p.gold_deep);
    cairo_set_line_width(cr, 2);
    for (double fx = hx + 4; fx < hx + hw - 2; fx += 5) {
      cairo_move_to(cr, fx, hy1);
      cairo_line_to(cr, fx, hy1 + 14);
    }
    cairo_stroke(cr);
    cairo_rectangle(cr, hx - 8, hy0 - 8, hw + 16, 8);
    set(cr, darken(wood, 0.3));
    cairo_fill(cr);
  }
  // Beams and pillars.
  cairo_rectangle(cr, 0, 0, W, 34);
  use(cr, linear(0, 0, 0, 34, {{0, darken(wood, 0.6)}, {1, darken(wood, 0.2)}}));
  cairo_fill(cr);
  for (double px : {40.0, W - 100.0}) {
    // Pillars reach 10 pixels below the horizon, and the floor painted afterwards trims them. The
    // same holds for the training posts, whose base is at hz + 6.
    cairo_rectangle(cr, px, 0, 60, hz + 10);
    use(cr, linear(px, 0, px + 60, 0, {{0, darken(wood, 0.1)}, {0.4, lighten(wood, 0.15)}, {1, darken(wood, 0.6)}}));
    cairo_fill(cr);
    for (double yy = 60; yy < hz; yy += 120) {
      cairo_rectangle(cr, px - 4, yy, 68, 10);
      set(cr, p.gold_deep, 0.8);
      cairo_fill(cr);
    }
  }
  // Training posts against the wall, a rack of staffs.
  for (double tx : {W * 0.14, W * 0.86}) {
    const double base = hz + 6;
    cairo_rectangle(cr, tx - 14, base - 200, 28, 200);
    use(cr, linear(tx - 14, 0, tx + 14, 0, {{0, lighten(wood, 0.2)}, {1, darken(wood, 0.5)}}));
    cairo_fill(cr);
    for (double ay : {base - 160.0, base - 110.0}) {
      cairo_rectangle(cr, tx - 44, ay, 88, 10);
      set(cr, darken(wood, 0.2));
      cairo_fill(cr);
    }
    cairo_rectangle(cr, tx - 16, base - 60, 32, 8);
    set(cr, p.gold_deep);
    cairo_fill(cr);
  }
  for (int i = 0; i < 5; ++i) {
    // Five staffs 14 pixels apart lean 20 to the right over a height of 190. At a width of 1280
    // they cross the rack bar between about 806 and 862, within its span of 768 to 868.
    const double sx = W * 0.62 + i * 14;
    cairo_set_line_width(cr, 6);
    set(cr, mix(wood, lighten(wood, 0.3), (i % 2) * 0.6));
    cairo_move_to(cr, sx, hz);
    cairo_line_to(cr, sx + 20, hz - 190);
    cairo_stroke(cr);
  }
  cairo_rectangle(cr, W * 0.6, hz - 120, 100, 8);
  set(cr, darken(wood, 0.4));
  cairo_fill(cr);

  // Floor: polished planks running towards the back.
  cairo_rectangle(cr, 0, hz, W, H - hz);
  use(cr, linear(0, hz, 0, H, {{0, darken(wood, 0.1)}, {0.4, wood}, {1, darken(wood, 0.5)}}));
  cairo_fill(cr);
  // The planks converge on this point, 260 pixels above the horizon and hidden by the wall.
  const double vx = W / 2.0, vy = hz - 260;
  cairo_set_line_width(cr, 2);
  for (int i = -24; i <= 24; ++i) {
    const double bx = vx + i * 90;
    // Fraction of the way from the vanishing point to the bottom edge at which a line meets the
    // wall. At the default size it is about 0.52, so planks 90 apart in front are about 46 apart
    // at the back. The 24 lines per side then still reach past both corners.
    const double t0 = (hz - vy) / (H - vy);
    set(cr, darken(wood, 0.6), 0.7);
    cairo_move_to(cr, vx + (bx - vx) * t0, hz);
    cairo_line_to(cr, bx, H);
    cairo_stroke(cr);
  }
  for (int k = 0; k < 8; ++k) {  // joints between plank ends, closer together far away
    // The exponent crowds the joints near the wall: the first two lie at 3 and 9 percent of the
    // floor's depth, while the last two are 16 percent apart.
    const double t = std::pow((k + 1) / 9.0, 1.6);
    const double y = hz + (H - hz) * t;
    set(cr, darken(wood, 0.55), 0.35);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, W, y);
    cairo_stroke(cr);
  }
  // Skirting where wall meets floor.
  cairo_rectangle(cr, 0, hz - 6, W, 12);
  set(cr, darken(stone, 0.7));
  cairo_fill(cr);
  // A painted training circle.
  cairo_save(cr);
  cairo_translate(cr, W / 2.0, hz + (H - hz) * 0.55);
  // Flattens the circle to a fifth of its height for perspective. Strokes are drawn under the same
  // scale, so the 12 pixel line is only 2.4 thick at the front and back.
  cairo_scale(cr, 1, 0.2);
  cairo_set_line_width(cr, 12);
  set(cr, p.gold, 0.28);
  circle(cr, 0, 0, 430);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 5);
  circle(cr, 0, 0, 400);
  cairo_stroke(cr);
  cairo_restore(cr);
  // Window light on the polished floor.
  for (double wx : wins) {
    // The offset of 150 puts the pool of light close to the middle of the slanted shaft at this
    // depth.
    soft_ellipse(cr, wx + 150, hz + (H - hz) * 0.6, 170, 40, light, 0.35);
  }
  shafts.blur(10);
  // Adding brightens what is already there; normal blending would lay a flat veil over the dark
  // wood.
  c.paint(shafts, 0, 0, 1.0, CAIRO_OPERATOR_ADD);
  // Dust in the light.
  for (int i = 0; i < 90; ++i) {
    const double wx = wins[s.rng.below(2)];
    const double t = s.rng.uniform();
    // The same t moves a mote right and down, so the dust follows the slant of its window's shaft,
    // with up to 50 pixels of scatter either way.
    const double x = wx - 30 + t * 220 + s.rng.range(-50, 50), y = 110 + t * (H * 0.8);
    circle(cr, x, y, s.rng.range(0.8, 2.0));
    set(cr, lighten(light, 0.5), s.rng.range(0.2, 0.6));
    cairo_fill(cr);
  }
  bloom(c, 0.75, 12, 0.4);
  vignette(c, 0.55);
  return job.save(c, path, 90);
}

// ---------------------------------------------------------------------------------------------
// The sorcerer-king's fortress in the storm.

// A jagged bolt from a to b, with branches, stroked into the given canvas.
void bolt(Canvas& layer, Rng& rng, Pt a, Pt b, double width, int depth) {
  // Colour comes from whatever source is set on the layer, so the caller sets it first; the
  // branches inherit it.
  cairo_t* cr = layer.cr();
  std::vector<Pt> pts{a};
  const int n = 14;
  for (int i = 1; i < n; ++i) {
    const double t = double(i) / n;
    // The sideways jitter shrinks from about 25 to 14 pixels along the way, so the bolt steadies
    // towards its target. The two end points are added without jitter and are hit exactly.
    pts.push_back({a.x + (b.x - a.x) * t + rng.range(-26, 26) * (1 - t * 0.5), a.y + (b.y - a.y) * t + rng.range(-6, 6)});
  }
  pts.push_back(b);
  poly(cr, pts, false);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
  if (depth > 0)
    for (int k = 0; k < 2; ++k) {
      // Branches leave from points 3 to 10 of the 15, which keeps them away from both ends.
      const Pt from = pts[size_t(3 + rng.below(n - 6))];
      const Pt to{from.x + rng.range(-140, 140), from.y + rng.range(60, 160)};
      // Each level halves the width and splits twice, so depth 2 draws 1 + 2 + 4 bolts in total.
      bolt(layer, rng, from, to, width * 0.5, depth - 1);
    }
}

std::string fortress(Job& job, Scene& s, const std::string& path) {
  const int W = s.W, H = s.H;
  Canvas c(W, H);
  cairo_t* cr = c.cr();
  const double hz = H * s.cfg.value("horizon", 0.7);
  const Rgb sky0 = cfg_colour(s.cfg, "sky", 0, {0.03, 0.01, 0.06}), sky1 = cfg_colour(s.cfg, "sky", 1, {0.12, 0.04, 0.18});
  const Rgb sky2 = cfg_colour(s.cfg, "sky", 2, {0.23, 0.09, 0.31});
  const Rgb bolt_c = cfg_colour(s.cfg, "bolt", 0, {0.92, 0.85, 1.0}), glow = cfg_colour(s.cfg, "glow", 0, {0.6, 0.3, 1.0});
  const Rgb fire = cfg_colour(s.cfg, "fire", 0, {1.0, 0.48, 0.16});
  // The shared origin of the lightning: the sky glow, the lit clouds and the main bolt all take
  // their horizontal position from it, so the light moves with the bolt.
  const Pt strike{W * 0.7, 0};

  cairo_rectangle(cr, 0, 0, W, hz + 4);
  use(cr, linear(0, 0, 0, hz, {{0, sky0}, {0.6, sky1}, {1, sky2}}));
  cairo_fill(cr);
  // Lightning glow inside the clouds.
  cairo_rectangle(cr, 0, 0, W, hz);
  use(cr, radial(strike.x, H * 0.18, 0, W * 0.5, {{0, glow, 0.55}, {1, glow, 0}}));
  cairo_fill(cr);
  // Rolling storm clouds.
  c.flush();
  for (int y = 0; y < int(hz); ++y)
    for (int x = 0; x < W; ++x) {
      // A second, coarser noise shifts the sampling position, which curls the cloud shapes instead
      // of leaving even blobs.
      const double n = fbm(x * 0.004 + 0.3 * fbm(x * 0.002, y * 0.004, 3, 2), y * 0.007, 91, 5);
      // Is 1 over the upper 35 percent of the sky and falls to 0 at 75 percent, so clouds lose up
      // to 45 percent of their opacity towards the horizon.
      const double top = 1 - smoothstep(0.35, 0.75, double(y) / hz);
      const double a = smoothstep(-0.25, 0.3, n) * (0.55 + 0.45 * top);
      // Compares with the noise six rows lower and brightens where it is denser there. The 0.05
      // gives level areas a base value of 0.25.
      const double lit = std::max(0.0, fbm(x * 0.004, (y + 6) * 0.007, 91, 5) - n + 0.05) * 5;
      // Limits the light to the surroundings of the strike: 1 at the centre, about 0.37 at a
      // distance of 30 percent of the width.
      const double near = std::exp(-std::pow(std::hypot(x - strike.x, y - H * 0.2) / (W * 0.3), 2));
      const Rgb col = mix(mix({0.05, 0.02, 0.08}, sky1, 0.4), mix(glow, bolt_c, 0.3), std::clamp(lit * near + near * 0.35 * smoothstep(0.0, 0.4, n), 0.0, 0.9));
      c.over(x, y, col, a * 0.9);
    }
  c.mark_dirty();
  // Lightning: a blurred glow and a bright core.
  Canvas bolts(W, H);
  set(bolts.cr(), bolt_c);
  {
    // Each bolt gets its own generator from a single draw, so changing its depth or branches
    // leaves the later puddles and rain as they were.
    Rng br(s.rng.next());
    bolt(bolts, br, strike, {W * 0.66, hz - 200}, 4, 2);
    Rng br2(s.rng.next());
    bolt(bolts, br2, {W * 0.14, 0}, {W * 0.2, H * 0.3}, 2.5, 1);
  }
  Canvas halo(W, H);
  halo.paint(bolts);
  halo.blur(14);
  cairo_save(halo.cr());
  // The IN operator replaces the colour while keeping the blurred alpha, which tints the halo with
  // the glow colour. The save and restore around it bring back normal blending.
  cairo_set_operator(halo.cr(), CAIRO_OPERATOR_IN);
  set(halo.cr(), glow);
  cairo_paint(halo.cr());
  cairo_restore(halo.cr());
  // Added twice, for 1.8 times the strength, since one pass is limited to full opacity. The sharp
  // bolts follow on top so that their core stays crisp.
  c.paint(halo, 0, 0, 1.0, CAIRO_OPERATOR_ADD);
  c.paint(halo, 0, 0, 0.8, CAIRO_OPERATOR_ADD);
  c.paint(bolts);

  // Far ridge.
  std::vector<Pt> ridge{{0, hz + 2}};
  // The ridge must precede the fortress, whose walls and towers stand in front of it.
  for (int x = 0; x <= W; x += 10) ridge.push_back({double(x), hz - 40 - 30 * (0.5 + 0.5 * fbm(x * 0.005, 1.5, 17, 3))});
  ridge.push_back({double(W), hz + 2});
  poly(cr, ridge);
  set(cr, mix(sky2, {0.05, 0.02, 0.07}, 0.6));
  cairo_fill(cr);

  // The fortress: tapering mud-brick walls, towers with pinnacles, wooden stakes.
  const Rgb wall{0.1, 0.05, 0.1}, wall_lit = mix(glow, {0.4, 0.3, 0.5}, 0.4);
  // A mud-brick tower: tapering walls ribbed with buttresses that rise above the roof into
  // rounded cones, and rows of wooden stakes jutting from the facade.
  auto tower = [&](double x, double w, double top, double base, int ribs) {
    // The roof is 80 percent as wide as the base, and rib_x follows that taper.
    const double tw = w * 0.8;
    auto rib_x = [&](int i, double y) {
      // t is 0 at the roof and 1 at the base. For w = 160 and three ribs, the first is centred
      // 42.7 left of the middle at the roof and 53.3 at the base.
      const double t = (y - top) / (base - top);
      const double half = (tw + (w - tw) * t) / 2;
      return x - half + 2 * half * (i + 0.5) / ribs;
    };
    auto shape = [&](cairo_t* c2) {
      poly(c2, {{x - w / 2, base}, {x - tw / 2, top}, {x + tw / 2, top}, {x + w / 2, base}});
      for (int i = 0; i < ribs; ++i) {
        const double rw = w / ribs * 0.42;
        const double cx0 = rib_x(i, base), cx1 = rib_x(i, top);
        // With an odd number of ribs the middle one rises to 70 and the others to 42; an even
        // number has no middle, so they are level.
        const double rise = (i == ribs / 2 && ribs % 2) ? 70 : 42;
        // The ribs run clockwise like the wall polygon above. Under cairo's default winding rule
        // the overlaps then fill as one shape; a reversed outline would cut holes.
        cairo_move_to(c2, cx0 - rw / 2, base);
        cairo_line_to(c2, cx1 - rw * 0.4, top - rise * 0.45);
        cairo_curve_to(c2, cx1 - rw * 0.3, top - rise * 0.8, cx1 - 3, top - rise, cx1, top - rise);
        cairo_curve_to(c2, cx1 + 3, top - rise, cx1 + rw * 0.3, top - rise * 0.8, cx1 + rw * 0.4, top - rise * 0.45);
        cairo_line_to(c2, cx0 + rw / 2, base);
        cairo_close_path(c2);
      }
    };
    // The shift of 3 both ways leaves the storm light along the top and right edges.
    rim_silhouette(cr, shape, wall, wall_lit, 3, 3);
    // Shade between the buttresses.
    for (int i = 0; i + 1 < ribs; ++i) {
      poly(cr, {{rib_x(i, top) + w / ribs * 0.22, top + 8}, {rib_x(i + 1, top) - w / ribs * 0.22, top + 8},
                {rib_x(i + 1, base) - w / ribs * 0.22, base}, {rib_x(i, base) + w / ribs * 0.22, base}});
      set(cr, darken(wall, 0.45), 0.6);
      cairo_fill(cr);
    }
    // Stakes, catching a little of the storm light on top.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Rows start 30 below the roof and stop short of the ground. A stake is a thick dark stroke
    // with a thinner light one 2 pixels higher, so the order matters.
    for (double yy = top + 30; yy < base - 24; yy += 46)
      for (int i = 0; i < ribs; ++i) {
        const double sx = rib_x(i, yy);
        cairo_set_line_width(cr, 5);
        set(cr, {0.05, 0.02, 0.05});
        cairo_move_to(cr, sx - 10, yy + 2);
        cairo_line_to(cr, sx + 10, yy + 2);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 2);
        set(cr, wall_lit, 0.55);
        cairo_move_to(cr, sx - 9, yy);
        cairo_line_to(cr, sx + 9, yy);
        cairo_stroke(cr);
      }
  };
  const double gx = W * 0.5;
  // Curtain walls first.
  poly(cr, {{0, hz + 4}, {0, hz - 150}, {gx, hz - 190}, {double(W), hz - 150}, {double(W), hz + 4}});
  set(cr, mix(wall, sky2, 0.15));
  cairo_fill(cr);
  for (double x = 10; x < W; x += 34) {  // rounded merlons
    // Repeats the slope of the wall polygon, from hz - 150 at the sides to hz - 190 in the middle.
    // Change both together or the merlons float.
    const double top = hz - 150 - 40 * (1 - std::abs(x - gx) / gx);
    ellipse(cr, x, top, 12, 16);
    set(cr, mix(wall, sky2, 0.15));
    cairo_fill(cr);
  }
  // The towers follow the curtain wall so that they stand in front of it, the tallest at the
  // centre drawn last.
  tower(W * 0.2, 160, hz - 320, hz + 4, 3);
  tower(W * 0.8, 160, hz - 340, hz + 4, 3);
  tower(gx, 320, hz - 400, hz + 4, 5);
  // Glowing windows and the gate, where the forge fire shows.
  Canvas lights(W, H);
  // Lights get their own canvas so that a blurred copy can be added as glow before the sharp
  // shapes are laid on top.
  cairo_t* lc = lights.cr();
  for (Pt wdw : {Pt{W * 0.2 - 26, hz - 240}, Pt{W * 0.8 + 26, hz - 262}, Pt{gx - 64, hz - 300}, Pt{gx + 64, hz - 300},
                 Pt{gx - 64, hz - 210}, Pt{gx + 64, hz - 210}, Pt{W * 0.2 + 26, hz - 150}, Pt{W * 0.8 - 26, hz - 170}}) {
    poly(lc, {{wdw.x - 7, wdw.y + 16}, {wdw.x - 7, wdw.y}, {wdw.x, wdw.y - 9}, {wdw.x + 7, wdw.y}, {wdw.x + 7, wdw.y + 16}});
    set(lc, fire);
    cairo_fill(lc);
  }
  cairo_new_path(lc);
  cairo_move_to(lc, gx - 55, hz + 4);
  cairo_line_to(lc, gx - 55, hz - 110);
  // The arch has its centre at hz - 110 and radius 55, so its crown is at hz - 165, just inside
  // the gradient that brightens towards the ground.
  cairo_arc(lc, gx, hz - 110, 55, M_PI, 2 * M_PI);
  cairo_line_to(lc, gx + 55, hz + 4);
  cairo_close_path(lc);
  use(lc, linear(0, hz - 170, 0, hz, {{0, darken(fire, 0.5)}, {1, fire}}));
  cairo_fill(lc);
  Canvas lglow(W, H);
  lglow.paint(lights);
  lglow.blur(16);
  c.paint(lglow, 0, 0, 1.0, CAIRO_OPERATOR_ADD);
  c.paint(lights);

  // Wet ground: dark stone, a path to the gate, puddles that mirror the sky.
  cairo_rectangle(cr, 0, hz, W, H - hz);
  // The ground also covers the 4 pixels by which walls, towers and gate extend below the horizon,
  // giving them a common foot line.
  use(cr, linear(0, hz, 0, H, {{0, {0.09, 0.05, 0.11}}, {1, {0.03, 0.02, 0.04}}}));
  cairo_fill(cr);
  // The path widens from 120 pixels at the gate, a little more than the opening's 110, to 760 at
  // the lower edge.
  poly(cr, {{gx - 60, hz}, {gx + 60, hz}, {gx + 380, double(H)}, {gx - 380, double(H)}});
  set(cr, {0.13, 0.08, 0.14}, 0.8);
  cairo_fill(cr);
  for (int i = 0; i < 40; ++i) {
    const double t = std::pow(s.rng.uniform(), 0.8);
    const double py = hz + 12 + (H - hz - 12) * t, px = s.rng.range(0, W);
    // Puddles grow towards the viewer, with radii from 20 x 1.5 at the back to 140 x 5.5 in front.
    const double rw = 20 + 120 * t, rh = 1.5 + 4 * t;
    // Within 260 pixels of the centre a puddle takes the gate's fire colour, further out the
    // storm's light.
    const bool gate_side = std::abs(px - gx) < 260;
    soft_ellipse(cr, px, py, rw, rh, gate_side ? fire : mix(glow, bolt_c, 0.3), 0.35);
  }
  // The gate's glow on the wet ground.
  soft_ellipse(cr, gx, hz + 30, 320, 70, fire, 0.4);
  // Mist at the foot of the walls.
  c.flush();
  for (int y = int(hz - 80); y < int(hz + 60); ++y)
    for (int x = 0; x < W; ++x) {
      const double n = fbm(x * 0.006, y * 0.03, 55, 3);
      // Densest 10 pixels above the horizon and zero 70 pixels either way, which matches the
      // loop's rows from hz - 80 to hz + 60. Widening one without the other gives a hard edge or
      // wasted work.
      const double band = 1 - std::abs(y - hz + 10) / 70.0;
      c.over(x, y, mix(sky2, glow, 0.2), std::max(0.0, n + 0.2) * std::max(0.0, band) * 0.5);
    }
  c.mark_dirty();
  // Rain.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 1400; ++i) {
    // Drops may begin above and left of the picture. The longest is 34, so starting at -40 still
    // leaves the top edge evenly covered despite the slant.
    const double x = s.rng.range(-100, W), y = s.rng.range(-40, H), len = s.rng.range(14, 34);
    set(cr, lighten(glow, 0.6), s.rng.range(0.08, 0.28));
    cairo_set_line_width(cr, s.rng.range(0.8, 1.6));
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + len * 0.28, y + len);
    cairo_stroke(cr);
  }
  // The last steps run after the rain, so bright streaks can glow too, and the vignette then
  // darkens everything together.
  bloom(c, 0.7, 12, 0.35);
  vignette(c, 0.6);
  return job.save(c, path, 90);
}

}  // namespace

// Paints the stages in file order and returns the first error at once, leaving previews that were
// already saved in place. A name is required because it forms the output path; an empty result
// means success.
std::string make_stages(Job& job) {
  std::string err;
  auto cfg = read_json(job.content_dir + "/stages.json", err);
  if (!err.empty()) return err;
  const int W = cfg.value("width", 1280), H = cfg.value("height", 720);
  if (!cfg.contains("stages") || !cfg["stages"].is_array()) return "stages.json: no stages";
  for (const auto& st : cfg["stages"]) {
    const std::string name = st.value("name", ""), scene = st.value("scene", "");
    if (name.empty()) return "stages.json: a stage without name";
    // Each stage starts a new generator from its own seed, 1 by default, so reordering the list or
    // adding a stage does not alter the others.
    Scene s{W, H, st, job.pal, Rng(uint64_t(st.value("seed", 1)))};
    const std::string path = "assets/stages/" + name + "/preview.webp";
    if (scene == "savanna") err = savanna(job, s, path);
    else if (scene == "training_room") err = training_room(job, s, path);
    else if (scene == "fortress") err = fortress(job, s, path);
    else err = "stages.json: unknown scene " + scene;
    if (!err.empty()) return err;
  }
  return "";
}

}  // namespace uiart
