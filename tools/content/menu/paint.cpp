/*
 * Draws gradients, scenery and fighters with cairo on an in-memory image, and saves the result as
 * PNG or WebP. Canvas owns the image and its context, and the free functions paint through that
 * context in call order, later shapes covering earlier ones. They share the context's state: many
 * leave their colour and line width behind, and they expect an empty path on entry, since a
 * leftover one would be painted with theirs. Random values come from a generator the caller passes
 * in, so adding or reordering draws changes everything drawn from it afterwards.
 */
#include "paint.h"

#include "kit/image_out.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace menuart {

namespace {
constexpr double PI = 3.14159265358979323846;
// Outline colour of the figure parts; it is also mixed into the far arm and leg to push them back.
const Rgb INK{0.05, 0.03, 0.07};
}  // namespace

// Takes 0xRRGGBB and gives channels from 0 to 1: 0xffa040 becomes about 1.0, 0.627, 0.251. Bits
// above the lowest 24 are ignored.
Rgb hex(unsigned v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; }

Canvas::Canvas(int w, int h) : w_(w), h_(h) {
  // A new image surface is fully transparent and stays so wherever nothing is painted.
  surf_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cr_ = cairo_create(surf_);
  // Round joins and caps are the default for the whole canvas; the limbs of the figures get their
  // rounded ends and joints from them.
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}
Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surf_);
}

std::string Canvas::save_png(const std::string& path) const {
  // Finishes pending drawing before the pixels are read outside cairo.
  cairo_surface_flush(surf_);
  return artkit::write_png(surf_, path);
}

std::string Canvas::save_webp(const std::string& path, float quality) const {
  cairo_surface_flush(surf_);
  // For looking at the art: MENUART_PREVIEW=<folder> also writes a PNG there.
  if (const char* dir = std::getenv("MENUART_PREVIEW")) {
    // Without a slash find_last_of gives npos, and adding 1 wraps to 0, so the whole path is taken
    // as the name. "a/b/night.webp" is previewed as "night.webp.png".
    const std::string name = path.substr(path.find_last_of('/') + 1);
    cairo_surface_write_to_png(surf_, (std::string(dir) + "/" + name + ".png").c_str());
  }
  return artkit::write_webp(surf_, path, quality, false);
}

// Each pass averages along the rows and then along the columns; three passes come close to a
// Gaussian blur. A running sum replaces adding up the window for each pixel, so the cost hardly
// depends on the radius.
void Canvas::blur(int radius) {
  if (radius < 1) return;
  cairo_surface_flush(surf_);
  unsigned char* data = cairo_image_surface_get_data(surf_);
  const int stride = cairo_image_surface_get_stride(surf_);
  // Holds an untouched copy of the row or column being blurred, because the results are written
  // over the source. It is sized for the longer side so that it serves both directions.
  std::vector<int> line(static_cast<std::size_t>(std::max(w_, h_)) * 4);
  for (int pass = 0; pass < 3; ++pass) {
    for (int dir = 0; dir < 2; ++dir) {
      const int len = dir == 0 ? w_ : h_, count = dir == 0 ? h_ : w_;
      for (int k = 0; k < count; ++k) {
        // Address of pixel i on the current line: 4 bytes per pixel along a row, one stride per
        // pixel down a column.
        auto px = [&](int i) {
          return dir == 0 ? data + static_cast<std::size_t>(k) * stride + static_cast<std::size_t>(i) * 4
                          : data + static_cast<std::size_t>(i) * stride + static_cast<std::size_t>(k) * 4;
        };
        for (int i = 0; i < len; ++i)
          for (int c = 0; c < 4; ++c) line[static_cast<std::size_t>(i) * 4 + c] = px(i)[c];
        int sum[4] = {0, 0, 0, 0};
        // The window for pixel 0. Positions outside the image repeat the edge pixel, so radius 2
        // sums pixels 0, 0, 0, 1, 2 and the borders do not darken.
        for (int i = -radius; i <= radius; ++i)
          for (int c = 0; c < 4; ++c) sum[c] += line[static_cast<std::size_t>(std::clamp(i, 0, len - 1)) * 4 + c];
        const int span = 2 * radius + 1;
        for (int i = 0; i < len; ++i) {
          // All four channels are averaged alike. That suits ARGB32, whose colours are already
          // multiplied by alpha, so transparent pixels do not tint their neighbours.
          for (int c = 0; c < 4; ++c) px(i)[c] = static_cast<unsigned char>(sum[c] / span);
          // Moves the window on by one. With radius 2 at i = 5, pixel 3 leaves and pixel 8 enters,
          // which gives 4 to 8 for pixel 6.
          const int out_i = std::clamp(i - radius, 0, len - 1), in_i = std::clamp(i + radius + 1, 0, len - 1);
          for (int c = 0; c < 4; ++c)
            sum[c] += line[static_cast<std::size_t>(in_i) * 4 + c] - line[static_cast<std::size_t>(out_i) * 4 + c];
        }
      }
    }
  }
  // Tells cairo that the pixels were changed behind its back; later drawing could otherwise work
  // from stale contents.
  cairo_surface_mark_dirty(surf_);
}

void set(cairo_t* cr, Rgb c, double a) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

void vgrad(cairo_t* cr, double x, double y, double w, double h, const std::vector<std::pair<double, Rgb>>& stops) {
  // Offsets are relative to the rectangle: with y = 860 and h = 220, offset 0.5 lies at 970.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
  for (const auto& [o, c] : stops) cairo_pattern_add_color_stop_rgb(p, o, c.r, c.g, c.b);
  cairo_rectangle(cr, x, y, w, h);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void radial_glow(cairo_t* cr, double x, double y, double r, Rgb c, double a) {
  cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
  cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, a);
  // A straight fade would still have 60% of the strength here; 45% makes the light fall off faster
  // near the centre and trail out softly. The last stop reaches zero at r, so the circle shows no
  // edge.
  cairo_pattern_add_color_stop_rgba(p, 0.4, c.r, c.g, c.b, a * 0.45);
  cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, x, y, r, 0, 2 * PI);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void smooth_path(cairo_t* cr, const std::vector<std::pair<double, double>>& pts) {
  const std::size_t n = pts.size();
  // Fewer than three points enclose no area, and nothing is added to the path.
  if (n < 3) return;
  cairo_move_to(cr, pts[0].first, pts[0].second);
  for (std::size_t i = 0; i < n; ++i) {
    // The indices wrap so that the curve closes on itself. Adding n first keeps i - 1 from going
    // below zero in unsigned arithmetic: for n = 5 and i = 0 it gives 4.
    const auto& p0 = pts[(i + n - 1) % n];
    const auto& p1 = pts[i];
    const auto& p2 = pts[(i + 1) % n];
    const auto& p3 = pts[(i + 2) % n];
    // Each control point lies a sixth of the distance between the neighbouring points away from
    // its end. With x values 0, 12 and 18 for p0, p1 and p2, the first control point is at 12 + 18
    // / 6 = 15. Adjoining pieces share a tangent, so no corner shows.
    cairo_curve_to(cr, p1.first + (p2.first - p0.first) / 6, p1.second + (p2.second - p0.second) / 6,
                   p2.first - (p3.first - p1.first) / 6, p2.second - (p3.second - p1.second) / 6, p2.first,
                   p2.second);
  }
  cairo_close_path(cr);
}

void ridge(cairo_t* cr, int w, int h, double y, double amp, Rgb c, Random& rnd, double step) {
  // Starts and ends outside the canvas, so that only the top edge of the shape is seen.
  cairo_move_to(cr, -10, h + 10);
  double v = rnd.range(-1, 1);
  // Runs one step beyond w so that the last top point lies past the right edge: for w = 1920 and
  // step 40 it is at 1950. The step must be positive or the loop does not end.
  for (double x = -10; x <= w + step; x += step) {
    // A random walk rather than independent values, so neighbouring points differ by at most half
    // of amp. The clamp keeps the top within y - amp and y + amp.
    v = std::clamp(v + rnd.range(-0.5, 0.5), -1.0, 1.0);
    cairo_line_to(cr, x, y + v * amp);
  }
  cairo_line_to(cr, w + 10, h + 10);
  cairo_close_path(cr);
  set(cr, c);
  cairo_fill(cr);
}

void stars(cairo_t* cr, int w, double h, int n, Random& rnd, double alpha) {
  for (int i = 0; i < n; ++i) {
    // Multiplying by a second draw crowds the stars towards the top. Their opacity also drops with
    // height, from the full value at y = 0 to 30% of it at y = h.
    const double x = rnd.range(0, w), y = rnd.range(0, h) * rnd.uniform();
    const double r = rnd.range(0.8, 2.6);
    set(cr, {1.0, 0.96, 0.85}, alpha * rnd.range(0.3, 1.0) * (1 - y / h * 0.7));
    cairo_arc(cr, x, y, r, 0, 2 * PI);
    cairo_fill(cr);
  }
}

void acacia(cairo_t* cr, double x, double ground, double s, Rgb c) {
  set(cr, c);
  cairo_set_line_width(cr, 0.05 * s);
  cairo_move_to(cr, x, ground);
  cairo_curve_to(cr, x - 0.02 * s, ground - 0.3 * s, x + 0.05 * s, ground - 0.45 * s, x + 0.02 * s, ground - 0.6 * s);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 0.025 * s);
  for (double dx : {-0.25, 0.28}) {
    cairo_move_to(cr, x + 0.02 * s, ground - 0.5 * s);
    cairo_line_to(cr, x + dx * s, ground - 0.68 * s);
    cairo_stroke(cr);
  }
  cairo_save(cr);
  cairo_translate(cr, x + 0.02 * s, ground - 0.72 * s);
  // A unit circle stretched into the flat crown: s = 200 gives one 220 wide and 40 high. A size of
  // zero would be an invalid scale and put the context into an error state.
  cairo_scale(cr, 0.55 * s, 0.1 * s);
  cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
  // Restored before the fill; the path keeps its stretched shape.
  cairo_restore(cr);
  cairo_fill(cr);
}

void baobab(cairo_t* cr, double x, double ground, double s, Rgb c) {
  set(cr, c);
  cairo_move_to(cr, x - 0.16 * s, ground);
  cairo_curve_to(cr, x - 0.1 * s, ground - 0.3 * s, x - 0.12 * s, ground - 0.55 * s, x - 0.08 * s, ground - 0.7 * s);
  cairo_line_to(cr, x + 0.08 * s, ground - 0.7 * s);
  cairo_curve_to(cr, x + 0.12 * s, ground - 0.55 * s, x + 0.1 * s, ground - 0.3 * s, x + 0.16 * s, ground);
  cairo_close_path(cr);
  cairo_fill(cr);
  // Branch ends as fractions of s, sideways from the trunk and upwards from the ground.
  const double tips[][2] = {{-0.42, -0.9}, {-0.26, -1.0}, {-0.06, -1.06}, {0.14, -1.02}, {0.3, -0.96}, {0.44, -0.86}};
  for (const auto& t : tips) {
    const double ex = x + t[0] * s, ey = ground + t[1] * s;
    cairo_set_line_width(cr, 0.05 * s);
    // Branches start at 0.66 s, below the trunk's top at 0.7 s, so their roots are hidden in the
    // trunk.
    cairo_move_to(cr, x + t[0] * 0.1 * s, ground - 0.66 * s);
    cairo_curve_to(cr, x + t[0] * 0.4 * s, ground - 0.78 * s, x + t[0] * 0.75 * s, ground - 0.82 * s, ex, ey);
    cairo_stroke(cr);
    // Twigs splitting from each branch end.
    cairo_set_line_width(cr, 0.015 * s);
    for (double d : {-0.07, 0.0, 0.07}) {
      cairo_move_to(cr, ex, ey);
      // The twigs lean the way their branch does. For the tip at -0.42 they end at -0.112, -0.042
      // and 0.028 of s from the branch end.
      cairo_line_to(cr, ex + (d + t[0] * 0.1) * s, ey - 0.07 * s);
      cairo_stroke(cr);
    }
  }
}

void rays(cairo_t* cr, double x, double y, double len, Rgb c, double a, int n, Random& rnd) {
  for (int i = 0; i < n; ++i) {
    // With y growing downwards, PI / 2 points straight down; the rays spread up to 0.5 radians,
    // about 29 degrees, to either side.
    const double ang = PI / 2 + rnd.range(-0.5, 0.5);
    const double w = rnd.range(0.02, 0.06);
    // The gradient runs along the ray's own axis, so each ray fades out exactly at its far end.
    // Where rays overlap, their light adds up.
    cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x + std::cos(ang) * len, y + std::sin(ang) * len);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, a);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + std::cos(ang - w) * len, y + std::sin(ang - w) * len);
    cairo_line_to(cr, x + std::cos(ang + w) * len, y + std::sin(ang + w) * len);
    cairo_close_path(cr);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
}

namespace {

// A limb: a dark stroke under a coloured one, through the points.
void limb(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts, double w, Rgb c) {
  // The whole line is stroked dark first and then in colour. Doing it per segment would put dark
  // marks across the joints. The extra 3.2 leaves a rim of 1.6 on each side.
  for (int pass = 0; pass < 2; ++pass) {
    bool first = true;
    for (const auto& p : pts) {
      if (first)
        cairo_move_to(cr, p.first, p.second);
      else
        cairo_line_to(cr, p.first, p.second);
      first = false;
    }
    if (pass == 0) {
      set(cr, INK);
      cairo_set_line_width(cr, w + 3.2);
    } else {
      set(cr, c);
      cairo_set_line_width(cr, w);
    }
    cairo_stroke(cr);
  }
}

// Fills the outline and then inks its edge. Straight shapes read the first point directly, so the
// list must not be empty.
void shape(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts, Rgb c, bool smooth = false) {
  std::vector<std::pair<double, double>> v(pts);
  if (smooth) {
    smooth_path(cr, v);
  } else {
    cairo_move_to(cr, v[0].first, v[0].second);
    for (std::size_t i = 1; i < v.size(); ++i) cairo_line_to(cr, v[i].first, v[i].second);
    cairo_close_path(cr);
  }
  set(cr, c);
  cairo_fill_preserve(cr);
  set(cr, INK);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
}

void disc(cairo_t* cr, double x, double y, double r, Rgb c) {
  cairo_arc(cr, x, y, r, 0, 2 * PI);
  set(cr, c);
  cairo_fill_preserve(cr);
  set(cr, INK);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
}

}  // namespace

// Paints from the far side to the near side: cloak, back leg and arm, robe, front leg, head,
// weapon, front arm. Changing the order changes which part covers which.
void figure(cairo_t* cr, double x, double ground, double h, int facing, const Figure& f) {
  cairo_save(cr);
  cairo_translate(cr, x, ground);
  // From here on 100 units are the standing height, the origin is at the feet and up is negative.
  // At h = 300 a unit is 3 pixels, line widths included. A facing of -1 mirrors the x axis; zero
  // for facing or h would be an invalid scale.
  cairo_scale(cr, facing * h / 100.0, h / 100.0);
  const double L = f.lunge;
  const double hx = 2 * L;             // hips
  // The lunge carries the body forward and slightly down: the shoulders go from (4, -76) at 0 to
  // (12, -72) at 1, and the head moves with them.
  const double sx = 4 + 8 * L, sy = -76 + 4 * L;  // shoulders
  const double hdx = sx + 3, hdy = sy - 11;       // head
  // Cloak behind, blown back.
  shape(cr, {{sx - 8, sy - 2}, {sx - 20, sy + 14}, {-34 - 6 * L, -30}, {-26, -12}, {-8, -30}, {sx + 2, sy + 4}},
        f.cloak, true);
  // Back leg and arm.
  limb(cr, {{hx - 2, -46}, {-14 - 4 * L, -24}, {-22 - 6 * L, -1}}, 9, mix(f.robe, INK, 0.35));
  limb(cr, {{-23 - 6 * L, -1}, {-14 - 6 * L, -1}}, 6, INK);
  limb(cr, {{sx - 4, sy + 3}, {sx + 6, sy + 14}, {sx + 16, sy + 8}}, 7, mix(f.skin, INK, 0.3));
  // Robe and torso.
  shape(cr, {{sx - 10, sy - 2}, {sx + 10, sy - 2}, {hx + 12, -44}, {hx + 22, -20}, {hx - 20, -18}, {hx - 12, -44}},
        f.robe);
  shape(cr, {{sx - 7, sy}, {sx + 7, sy}, {hx + 6, -46}, {hx - 6, -46}}, mix(f.robe, {1, 1, 1}, 0.15));
  // Belt.
  limb(cr, {{hx - 11, -46}, {hx + 12, -46}}, 4, f.rim);
  // Front leg.
  limb(cr, {{hx + 3, -44}, {16 + 8 * L, -26}, {18 + 12 * L, -1}}, 9, f.robe);
  limb(cr, {{16 + 12 * L, -1}, {26 + 12 * L, -1}}, 6, INK);
  // Head and headwear.
  limb(cr, {{sx, sy}, {hdx - 1, hdy + 6}}, 6, f.skin);
  disc(cr, hdx, hdy, 8, f.skin);
  switch (f.hat) {
    case Figure::Hat::TURBAN:
      shape(cr, {{hdx - 9, hdy - 2}, {hdx - 6, hdy - 11}, {hdx + 4, hdy - 13}, {hdx + 10, hdy - 5}, {hdx + 8, hdy - 2}},
            f.head, true);
      limb(cr, {{hdx - 8, hdy - 3}, {hdx - 16, hdy + 6}, {hdx - 20, hdy + 16}}, 4, f.head);
      break;
    case Figure::Hat::CREST:
      for (int k = 0; k < 4; ++k)
        limb(cr, {{hdx - 2 + k * 2.0, hdy - 7}, {hdx - 10 + k * 4.0, hdy - 20 - k * 1.5}}, 3, f.head);
      break;
    case Figure::Hat::HORNS:
      shape(cr, {{hdx - 9, hdy - 3}, {hdx - 7, hdy - 12}, {hdx + 7, hdy - 12}, {hdx + 9, hdy - 3}}, f.head);
      limb(cr, {{hdx - 6, hdy - 11}, {hdx - 14, hdy - 20}, {hdx - 10, hdy - 28}}, 3, f.weapon);
      limb(cr, {{hdx + 6, hdy - 11}, {hdx + 12, hdy - 20}, {hdx + 8, hdy - 28}}, 3, f.weapon);
      break;
    case Figure::Hat::LION:
      for (int k = 0; k < 12; ++k) {
        // Twelve tufts from -171 to 72 degrees, about 22 apart: from the back of the head over the
        // top and round to the front of the chin. The gap is left at the nape.
        const double a = -PI * 0.95 + k * PI * 1.35 / 11;
        limb(cr, {{hdx - 2, hdy}, {hdx - 2 + std::cos(a) * 16, hdy + std::sin(a) * 16}}, 6, f.head);
      }
      // The tufts start inside the head and cover it, so the face is painted again. The eye has to
      // come after this.
      disc(cr, hdx + 1, hdy, 8, f.skin);
      break;
  }
  // Eye: a small bright mark facing forward.
  set(cr, {1, 1, 1});
  cairo_arc(cr, hdx + 4, hdy - 1, 1.2, 0, 2 * PI);
  cairo_fill(cr);
  // Front arm and weapon.
  const double ex = sx + 14 + 6 * L, ey = sy + 6 - 4 * L;
  const double wx = sx + 22 + 14 * L, wy = sy - 4 - 6 * L;
  switch (f.arms) {
    case Figure::Weapon::SABRE:
      limb(cr, {{wx, wy}, {wx + 6, wy - 14}, {wx + 18 + 4 * L, wy - 26}, {wx + 30 + 10 * L, wy - 30}}, 3.2, f.weapon);
      break;
    case Figure::Weapon::SPEAR:
      limb(cr, {{wx - 40, wy + 22}, {wx + 40, wy - 22}}, 2.4, hex(0x6b4423));
      shape(cr, {{wx + 38, wy - 24}, {wx + 54, wy - 31}, {wx + 42, wy - 19}}, f.weapon);
      break;
    case Figure::Weapon::HAMMER:
      limb(cr, {{wx - 6, wy + 12}, {wx + 10, wy - 30}}, 3.4, hex(0x6b4423));
      shape(cr, {{wx + 2, wy - 40}, {wx + 22, wy - 32}, {wx + 17, wy - 20}, {wx - 3, wy - 28}}, f.weapon);
      break;
    case Figure::Weapon::NONE:
      break;
  }
  // Drawn after the weapon so that arm and fist close over the grip.
  limb(cr, {{sx + 2, sy + 2}, {ex, ey}, {wx, wy}}, 7, f.skin);
  disc(cr, wx, wy, 3.6, f.skin);
  // Brings back the caller's colour and line width as well as its coordinates.
  cairo_restore(cr);
}

void silhouette(cairo_t* cr, double x, double ground, double h, Rgb c, Random& rnd, bool spear) {
  // Same proportions as figure(): 100 units to the height, with the head's top at 96.
  const double s = h / 100.0;
  set(cr, c);
  cairo_arc(cr, x, ground - 88 * s, 8 * s, 0, 2 * PI);
  cairo_fill(cr);
  cairo_move_to(cr, x - 11 * s, ground - 78 * s);
  cairo_line_to(cr, x + 11 * s, ground - 78 * s);
  // The two hem corners are drawn separately, each 15 to 21 units out, so the robes vary from one
  // to the next. The spear takes no random values, so switching it on does not alter what is drawn
  // later.
  cairo_line_to(cr, x + (15 + rnd.range(0, 6)) * s, ground);
  cairo_line_to(cr, x - (15 + rnd.range(0, 6)) * s, ground);
  cairo_close_path(cr);
  cairo_fill(cr);
  if (spear) {
    cairo_set_line_width(cr, 2.2 * s);
    cairo_move_to(cr, x + 14 * s, ground);
    // The shaft rises to 130 units and the point to 146, well above the head: for h = 200 the tip
    // is 292 pixels over the ground.
    cairo_line_to(cr, x + 14 * s, ground - 130 * s);
    cairo_stroke(cr);
    cairo_move_to(cr, x + 10 * s, ground - 128 * s);
    cairo_line_to(cr, x + 14 * s, ground - 146 * s);
    cairo_line_to(cr, x + 18 * s, ground - 128 * s);
    cairo_fill(cr);
  }
}

}  // namespace menuart
