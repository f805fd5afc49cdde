// Effect sheets: the hit spark (8 cells, centred), the ground dust cloud (6 x 2 cells of
// 385 x 313, foot point at the bottom centre) and the step puff (12 cells of 334 x 168, foot
// point near the bottom right, trailing left).
#include <algorithm>
#include <cmath>

#include "stage_art.h"

namespace stageart {
namespace {

using uiart::circle;
using uiart::radial;
using uiart::set;
using uiart::use;

// A soft round blob: full alpha a at the centre, nothing at the rim.
void blob(cairo_t* cr, double x, double y, double r, Rgb c, double a) {
  circle(cr, x, y, r);
  use(cr, radial(x, y, 0, r, {{0, c, a}, {0.45, c, a * 0.75}, {1, c, 0}}));
  cairo_fill(cr);
}

// Near-white, so the blocked tint (0.6, 0.85, 1.4) reads blue-white.
void spark_cell(cairo_t* cr, double cx, double cy, int i, Rng& rng) {
  const double t = i / 7.0;
  const double fade = std::pow(1 - t, 1.3);
  const Rgb warm{1.0, 0.93, 0.7}, white{1, 1, 1};
  // Glow.
  circle(cr, cx, cy, 120);
  use(cr, radial(cx, cy, 0, 40 + 80 * std::sqrt(t), {{0, warm, 0.55 * fade}, {1, warm, 0}}));
  cairo_fill(cr);
  // Sharp rays, longest early, thinning as they fade.
  const int rays = 12;
  for (int k = 0; k < rays; ++k) {
    const double a = k * 2 * M_PI / rays + rng.range(-0.18, 0.18);
    const double len = (k % 2 ? 0.62 : 1.0) * (50 + 70 * std::sqrt(std::min(1.0, t * 2.2))) * (1 - 0.35 * t);
    const double inner = 10 + 40 * t, w = (k % 2 ? 4 : 7) * (1 - 0.6 * t);
    const double ca = std::cos(a), sa = std::sin(a);
    cairo_move_to(cr, cx + ca * inner - sa * w, cy + sa * inner + ca * w);
    cairo_line_to(cr, cx + ca * (inner + len), cy + sa * (inner + len));
    cairo_line_to(cr, cx + ca * inner + sa * w, cy + sa * inner - ca * w);
    cairo_close_path(cr);
    use(cr, radial(cx, cy, inner, inner + len, {{0, white, fade}, {0.6, warm, 0.8 * fade}, {1, warm, 0}}));
    cairo_fill(cr);
  }
  // Expanding ring after the first beats.
  if (i >= 2) {
    circle(cr, cx, cy, 30 + 85 * t);
    cairo_set_line_width(cr, 6 * (1 - t) + 1);
    set(cr, warm, 0.7 * fade);
    cairo_stroke(cr);
  }
  // Bright core, shrinking.
  const double core = 34 * (1 - 0.8 * t);
  circle(cr, cx, cy, core);
  use(cr, radial(cx, cy, 0, core, {{0, white, 1.0 * fade + 0.1}, {0.5, white, 0.85 * fade}, {1, warm, 0}}));
  cairo_fill(cr);
}

// The dust's beige-grey suits sand, wood and wet stone alike.
const Rgb DUST{0.8, 0.74, 0.64}, DUST_SHADE{0.58, 0.53, 0.47};

void ground_dust_cell(cairo_t* cr, double fx, double fy, int i) {
  const double t = i / 12.0;  // the last cell still shows a trace
  const double fade = std::pow(1 - t, 1.1) * std::min(1.0, 0.45 + t * 4);
  Rng rng(77);  // the same puffs every cell, so the cloud grows smoothly
  for (int k = 0; k < 9; ++k) {
    const double reach = k == 0 ? 0.0 : rng.range(0.2, 1.0), lift = rng.range(0.0, 1.0), size = rng.range(0.6, 1.1);
    const double dx = reach * (30 + 150 * std::sqrt(t));
    const double y = fy - 14 - lift * (20 + 120 * t) * (1 - 0.5 * reach);
    const double r = size * (22 + 70 * std::sqrt(t));
    for (double side : {-1.0, 1.0}) {  // mirrored: a cloud from the floor spreads both ways
      if (k == 0 && side > 0) continue;
      blob(cr, fx + side * dx, y + r * 0.15, r, DUST_SHADE, 0.35 * fade);
      blob(cr, fx + side * dx, y, r * 0.9, DUST, 0.55 * fade);
    }
  }
  // Grit thrown out low along the floor.
  for (int k = 0; k < 14; ++k) {
    const double side = k % 2 ? 1 : -1;
    const double x = fx + side * rng.range(20, 60 + 130 * t), y = fy - 4 - rng.range(0, 30) * (1 - t);
    circle(cr, x, y, rng.range(1.5, 3.5) * (1 - 0.5 * t));
    set(cr, DUST_SHADE, 0.8 * fade);
    cairo_fill(cr);
  }
}

void run_dust_cell(cairo_t* cr, double fx, double fy, int i) {
  const double t = i / 12.0;  // the last cell still shows a trace
  const double fade = std::pow(1 - t, 1.2) * std::min(1.0, 0.5 + t * 5);
  Rng rng(31);
  for (int k = 0; k < 9; ++k) {
    const double back = rng.range(0.1, 1.0), up = rng.range(0.2, 1.0), size = rng.range(0.6, 1.1);
    const double x = fx - 8 - back * (20 + 190 * std::sqrt(t));
    const double y = fy - 6 - up * (10 + 70 * t);
    const double r = size * (10 + 34 * std::sqrt(t));
    blob(cr, x, y, r, DUST_SHADE, 0.3 * fade);
    blob(cr, x + 2, y - 2, r * 0.85, DUST, 0.55 * fade);
  }
}

}  // namespace

std::string make_fx(Job& job) {
  {
    const int cell = 256;
    Canvas c(cell * 8, cell);
    Rng rng(2024);
    for (int i = 0; i < 8; ++i) spark_cell(c.cr(), cell * i + cell / 2.0, cell / 2.0, i, rng);
    if (auto e = job.save(c, "assets/fx/hit_spark.png"); !e.empty()) return e;
  }
  {
    Canvas c(385 * 6, 313 * 2);
    for (int i = 0; i < 12; ++i) {
      cairo_save(c.cr());
      cairo_rectangle(c.cr(), 385 * (i % 6), 313 * (i / 6), 385, 313);
      cairo_clip(c.cr());
      ground_dust_cell(c.cr(), 385 * (i % 6) + 192, 313 * (i / 6) + 313, i);
      cairo_restore(c.cr());
    }
    if (auto e = job.save(c, "assets/fx/ground_dust.png"); !e.empty()) return e;
  }
  {
    Canvas c(334 * 12, 168);
    for (int i = 0; i < 12; ++i) {
      cairo_save(c.cr());
      cairo_rectangle(c.cr(), 334 * i, 0, 334, 168);
      cairo_clip(c.cr());
      run_dust_cell(c.cr(), 334 * i + 269, 159, i);
      cairo_restore(c.cr());
    }
    if (auto e = job.save(c, "assets/fx/run_dust.png"); !e.empty()) return e;
  }
  return "";
}

}  // namespace stageart
