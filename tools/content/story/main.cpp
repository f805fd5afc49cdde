// story_art: paints the story pictures of the download screen and writes the slide list.
//
//   story_art <content/story/stories.json> <resource root>
//
// Each picture is a night-to-dusk sky, a glowing disc, three ridges of hills and the slide's
// motif, all drawn from its colours and seed, so the same source gives the same pixels.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/canvas.h"

namespace {

using uiart::Canvas;
using uiart::Rgb;
// Picture size in pixels. The skyline heights scale with it as fractions of H, but most motif
// coordinates are plain pixel numbers laid out for 1920 by 1080 and would not follow a change
// here.
constexpr int W = 1920, H = 1080;
constexpr double PI = 3.14159265358979323846;

void set(cairo_t* cr, Rgb c, double a = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// The gradient ends at three quarters of the height, y = 810. Cairo pads a gradient past its last
// stop, so everything below that is flat horizon colour, most of it hidden by the ridges.
void sky(cairo_t* cr, Rgb top, Rgb horizon) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, H * 0.75);
  cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(p, 1, horizon.r, horizon.g, horizon.b);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
}

// Takes four values from the generator for each star, 640 in total. Changing the count or the
// draws per star shifts every later random value of the slide, and so moves its disc, motif and
// hills.
void stars(cairo_t* cr, uiart::Rng& rng) {
  for (int i = 0; i < 160; ++i) {
    const double x = rng.range(0, W), y = rng.range(0, H * 0.45), r = rng.range(0.8, 2.4);
    cairo_arc(cr, x, y, r, 0, 2 * PI);
    cairo_set_source_rgba(cr, 1, 1, 0.95, rng.range(0.25, 0.85));
    cairo_fill(cr);
  }
}

void disc(cairo_t* cr, double x, double y, double r, Rgb c) {
  // The halo holds its full 0.55 alpha inside 0.6 r and fades to nothing at 3.2 r, so a disc of
  // radius 100 glows out to 320. The solid disc goes on afterwards and covers the bright middle.
  cairo_pattern_t* g = cairo_pattern_create_radial(x, y, r * 0.6, x, y, r * 3.2);
  cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.55);
  cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  cairo_arc(cr, x, y, r, 0, 2 * PI);
  set(cr, uiart::lighten(c, 0.45));
  cairo_fill(cr);
}

void ridge(cairo_t* cr, uiart::Rng& rng, double base, double amp, Rgb c) {
  const double f1 = rng.range(1.5, 3.5), f2 = rng.range(4, 9), p1 = rng.range(0, 6), p2 = rng.range(0, 6);
  cairo_move_to(cr, 0, H);
  // W is a multiple of the step of 8, so the last point falls exactly on the right edge.
  for (int x = 0; x <= W; x += 8) {
    const double t = double(x) / W;
    cairo_line_to(cr, x, base - amp * (0.6 * std::sin(t * f1 * PI + p1) + 0.4 * std::sin(t * f2 * PI + p2)));
  }
  cairo_line_to(cr, W, H);
  cairo_close_path(cr);
  set(cr, c);
  cairo_fill(cr);
}

// An unknown or empty kind draws nothing and is not an error. Only "bolt" and "wind" draw from
// rng, so the choice of motif also affects the shape of the ridges that come after it.
void motif(cairo_t* cr, const std::string& kind, Rgb accent, uiart::Rng& rng) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (kind == "web") {
    const double cx = 1380, cy = 330;
    set(cr, accent, 0.7);
    cairo_set_line_width(cr, 3);
    for (int k = 0; k < 12; ++k) {
      const double a = k * PI / 6;
      cairo_move_to(cr, cx, cy);
      cairo_line_to(cr, cx + 330 * std::cos(a), cy + 330 * std::sin(a));
    }
    // All spokes go into one stroke, so the translucent colour does not build up where they meet
    // at the hub.
    cairo_stroke(cr);
    for (int ring = 1; ring <= 6; ++ring) {
      // Runs to 12 inclusive to return to the starting angle and close the twelve-sided ring. The
      // outermost ring is at 312, leaving 18 px of each spoke sticking out.
      for (int k = 0; k <= 12; ++k) {
        const double a = k * PI / 6, r = ring * 52.0;
        if (k == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
      }
      cairo_stroke(cr);
    }
    cairo_arc(cr, cx + 40, cy + 110, 26, 0, 2 * PI);
    set(cr, {0.05, 0.03, 0.08});
    cairo_fill(cr);
  } else if (kind == "bolt") {
    for (int b = 0; b < 3; ++b) {
      double x = 700 + b * 380 + rng.range(-60, 60), y = 0;
      cairo_move_to(cr, x, y);
      // Steps of 40 to 90 down to y = 669.6 give roughly 8 to 17 segments. The last one may end
      // below that limit.
      while (y < H * 0.62) {
        x += rng.range(-70, 70);
        y += rng.range(40, 90);
        cairo_line_to(cr, x, y);
      }
      set(cr, accent, 0.35);
      cairo_set_line_width(cr, 22);
      // Keeps the path, so the narrow core follows exactly the same zigzag as its wide, faint
      // glow.
      cairo_stroke_preserve(cr);
      set(cr, uiart::lighten(accent, 0.7));
      cairo_set_line_width(cr, 6);
      cairo_stroke(cr);
    }
  } else if (kind == "wind") {
    set(cr, accent, 0.55);
    for (int k = 0; k < 9; ++k) {
      const double y = 140 + k * 52, x0 = rng.range(0, 500);
      cairo_set_line_width(cr, rng.range(3, 8));
      cairo_move_to(cr, x0, y);
      cairo_curve_to(cr, x0 + 400, y - 80, x0 + 800, y + 90, x0 + 1250, y - 20);
      cairo_stroke(cr);
    }
  } else if (kind == "waves") {
    // Rows run from far to near, each base 52 px lower than the last, so every row covers the
    // lower part of those behind it. The phase k * 1.3 keeps the crests from lining up.
    for (int k = 0; k < 7; ++k) {
      const double base = H * 0.66 + k * 52;
      cairo_move_to(cr, 0, H);
      for (int x = 0; x <= W; x += 8) cairo_line_to(cr, x, base + 14 * std::sin(x / 90.0 + k * 1.3));
      cairo_line_to(cr, W, H);
      cairo_close_path(cr);
      set(cr, uiart::mix(accent, {0.02, 0.08, 0.16}, 0.45 + k * 0.08), 0.85);
      cairo_fill(cr);
    }
  } else if (kind == "pyramid") {
    // Apex positions, heights and half-widths. Neighbours overlap (the first spans 300 to 940, the
    // second 560 to 1400), so array order decides which stands in front.
    const double xs[3] = {620, 980, 1320}, hs[3] = {300, 380, 240}, ws[3] = {320, 420, 280};
    for (int k = 0; k < 3; ++k) {
      const double base = H * 0.7;
      cairo_move_to(cr, xs[k] - ws[k], base);
      cairo_line_to(cr, xs[k], base - hs[k]);
      cairo_line_to(cr, xs[k] + ws[k], base);
      cairo_close_path(cr);
      set(cr, {0.55, 0.36, 0.2});
      cairo_fill(cr);
      // Repaints the half right of the apex in a darker brown as the shaded face.
      cairo_move_to(cr, xs[k], base - hs[k]);
      cairo_line_to(cr, xs[k] + ws[k], base);
      cairo_line_to(cr, xs[k], base);
      cairo_close_path(cr);
      set(cr, {0.3, 0.18, 0.1});
      cairo_fill(cr);
    }
    set(cr, accent, 0.8);
    cairo_set_line_width(cr, 5);
    // Y grows downwards, so angles between 0 and PI trace the lower side of the circle: a bowl
    // open at the top, above the middle apex.
    cairo_arc(cr, 980, 180, 70, 0.15 * PI, 0.85 * PI);
    cairo_stroke(cr);
  } else if (kind == "mask") {
    const double cx = 960, cy = 400;
    // The scale applies only while the path is built, giving an ellipse of 150 by 217.5. Restoring
    // before the stroke keeps the outline 8 px wide all round instead of thicker at top and
    // bottom.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1.0, 1.45);
    cairo_arc(cr, 0, 0, 150, 0, 2 * PI);
    cairo_restore(cr);
    set(cr, {0.28, 0.14, 0.07});
    cairo_fill_preserve(cr);
    set(cr, accent);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    // s is -1, then 1, mirroring the eye and the horn about the centre line.
    for (int s = -1; s <= 1; s += 2) {
      cairo_arc(cr, cx + s * 62, cy - 40, 26, 0, 2 * PI);
      set(cr, {0.95, 0.9, 0.8});
      cairo_fill(cr);
      cairo_move_to(cr, cx + s * 60, cy - 190);
      cairo_line_to(cr, cx + s * 130, cy - 380);
      set(cr, {0.85, 0.75, 0.55});
      cairo_set_line_width(cr, 18);
      cairo_stroke(cr);
    }
    cairo_move_to(cr, cx - 70, cy + 110);
    cairo_line_to(cr, cx + 70, cy + 110);
    set(cr, accent);
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
  } else if (kind == "sun") {
    set(cr, {0.07, 0.04, 0.05});
    // Draws only a dark silhouette; the glowing disc behind it is the one every slide gets.
    const double x = 1200, y = H * 0.63;
    cairo_move_to(cr, x - 120, y);
    cairo_curve_to(cr, x - 80, y - 90, x + 60, y - 100, x + 120, y - 40);
    cairo_line_to(cr, x + 170, y - 120);
    cairo_line_to(cr, x + 190, y - 60);
    cairo_line_to(cr, x + 130, y + 10);
    cairo_line_to(cr, x + 110, y + 90);
    cairo_line_to(cr, x - 100, y + 90);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_move_to(cr, x - 10, y - 80);
    cairo_line_to(cr, x + 10, y - 200);
    cairo_line_to(cr, x + 40, y - 190);
    cairo_line_to(cr, x + 30, y - 80);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: story_art <stories.json> <resource root>\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  // With exceptions off, an unreadable or malformed file yields a discarded value, which fails the
  // is_object test below.
  const nlohmann::json src = nlohmann::json::parse(in, nullptr, false);
  if (!src.is_object() || !src.contains("slides") || !src["slides"].is_array()) {
    std::fprintf(stderr, "story_art: bad source %s\n", argv[1]);
    return 1;
  }
  const std::filesystem::path dir = std::filesystem::path(argv[2]) / "assets/ui/story";
  std::filesystem::create_directories(dir);
  nlohmann::json list = nlohmann::json::array();
  for (const auto& s : src["slides"]) {
    const std::string image = s.value("image", "");
    Canvas c(W, H);
    cairo_t* cr = c.cr();
    // A fresh generator for each slide keeps its picture independent of the other slides and their
    // order.
    uiart::Rng rng(s.value("seed", 1));
    // Unlike seed, accent and motif, the sky has no fallback: each slide must give two colour
    // strings.
    const Rgb top = uiart::hex(s["sky"][0].get<std::string>());
    const Rgb horizon = uiart::hex(s["sky"][1].get<std::string>());
    const Rgb accent = uiart::hex(s.value("accent", "#ffd152"));
    sky(cr, top, horizon);
    stars(cr, rng);
    disc(cr, rng.range(300, 700), rng.range(220, 360), rng.range(70, 120), uiart::mix(horizon, accent, 0.5));
    ridge(cr, rng, H * 0.66, 60, uiart::darken(horizon, 0.55));
    const std::string kind = s.value("motif", "");
    // Motifs normally stand between the first and second ridge. Waves would be largely hidden
    // there, so they wait until after the second, and only the nearest ridge overlaps them.
    if (kind != "waves") motif(cr, kind, accent, rng);
    ridge(cr, rng, H * 0.76, 45, uiart::darken(top, 0.35));
    if (kind == "waves") motif(cr, kind, accent, rng);
    ridge(cr, rng, H * 0.88, 30, uiart::darken(top, 0.7));
    const std::string err = c.save_webp((dir / (image + ".webp")).string(), 88, false);
    if (!err.empty()) {
      std::fprintf(stderr, "story_art: %s\n", err.c_str());
      return 1;
    }
    list.push_back({{"image", image}, {"name", s.value("name", "")}, {"text", s.value("text", "")}});
  }
  // Reached only once every picture is saved; a failed save returns earlier and leaves any
  // existing list untouched.
  std::ofstream out(dir / "stories.json");
  out << list.dump(1) << "\n";
  return out ? 0 : 1;
}
