// Character select art: the grid and button kit, the stage painting, curtains, ring and title,
// the fallback silhouette, and the holograms cut from each fighter's idle sheet.
// Usage: select_art <group> <res_dir> [folder key]; groups: kit, bg, curtains, ring, title, holo.
// Everything is drawn with cairo from fixed numbers, so a rebuild gives the same pixels.
#include <cairo.h>

#include <nlohmann/json.hpp>

#include "kit/canvas.h"
#include "kit/colour.h"
#include "kit/image_out.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

constexpr double PI = 3.14159265358979323846;

using artkit::Rgb;
constexpr Rgb GOLD{1.0, 0.82, 0.32};
constexpr Rgb GOLD_HI{1.0, 0.95, 0.7};
constexpr Rgb GOLD_DEEP{0.62, 0.42, 0.1};
constexpr Rgb NAVY{0.04, 0.07, 0.25};
constexpr Rgb NIGHT{0.02, 0.03, 0.1};
constexpr Rgb BLUE{0.25, 0.75, 1.0};

// Set by main before any group runs; save and make_holo build their paths from it.
std::string g_res;
// Failures are counted rather than ending the run, so the remaining images are still made. main
// turns the count into the exit code.
int g_failures = 0;

// A small deterministic generator for stars and folds.
struct Rng {
  unsigned long long s;
  double next() {
    // The unsigned product wraps at 64 bits by definition, which is the modulus this generator
    // relies on.
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    // Keeps the upper 53 bits, as many as a double holds exactly, and scales them to a value from
    // 0 up to but not including 1.
    return static_cast<double>((s >> 11) & ((1ULL << 53) - 1)) / static_cast<double>(1ULL << 53);
  }
};

void set(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// Reports a failed write and returns normally, so callers need no check of their own.
void save(cairo_surface_t* s, const std::string& res_path) {
  const std::string err = artkit::write_png(s, (std::filesystem::path(g_res) / res_path).string());
  if (!err.empty()) {
    std::fprintf(stderr, "select_art: %s\n", err.c_str());
    ++g_failures;
  }
}

// Gives paint a fresh, fully transparent image and owns both surface and context. paint runs at
// once, so lambdas may capture locals by reference, and it must not destroy the context.
void draw_to(int w, int h, const std::string& res_path, const std::function<void(cairo_t*)>& paint) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  paint(cr);
  // Drawing has to be finished and flushed before the pixels are written out, and the surface may
  // go only after save has read it.
  cairo_destroy(cr);
  cairo_surface_flush(s);
  save(s, res_path);
  cairo_surface_destroy(s);
}

using uiart::rounded_rect;

// Metallic gold down the height of a box.
cairo_pattern_t* gold_ramp(double y0, double y1) {
  // The caller owns the returned pattern. y0 and y1 should span the shape, since the bright top
  // and the sharp fall to dark around the middle are what look like metal.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgb(p, 0.0, GOLD_HI.r, GOLD_HI.g, GOLD_HI.b);
  cairo_pattern_add_color_stop_rgb(p, 0.45, GOLD.r, GOLD.g, GOLD.b);
  cairo_pattern_add_color_stop_rgb(p, 0.55, GOLD_DEEP.r, GOLD_DEEP.g, GOLD_DEEP.b);
  cairo_pattern_add_color_stop_rgb(p, 1.0, GOLD.r, GOLD.g, GOLD.b);
  return p;
}

// Keeps the path after filling, so a caller can stroke the same shape. One that starts another
// shape must call cairo_new_path first. stroke_gold, in contrast, uses the path up.
void fill_gold(cairo_t* cr, double y0, double y1) {
  cairo_pattern_t* p = gold_ramp(y0, y1);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  // The context holds its own reference to the source, so releasing ours here is fine.
  cairo_pattern_destroy(p);
}

// Strokes with the line width already set on the context, so set that first.
void stroke_gold(cairo_t* cr, double y0, double y1) {
  cairo_pattern_t* p = gold_ramp(y0, y1);
  cairo_set_source(cr, p);
  cairo_stroke(cr);
  cairo_pattern_destroy(p);
}

using uiart::diamond;

// Centred lettering in the interface font, filled with `fill` over a dark outline.
void lettering(cairo_t* cr, const char* text, double cx, double baseline, double size, double outline,
               const std::function<void()>& fill) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text, &ext);
  cairo_new_path(cr);
  // Centres the visible ink, not the advance width. With cx 230, width 200 and bearing 5 the pen
  // starts at 125, and the ink runs from 130 to 330.
  cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, baseline);
  cairo_text_path(cr, text);
  if (outline > 0) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // A stroke straddles the letter edge, and the fill afterwards covers the inner half. An
    // outline of 14 therefore shows as about 7 pixels.
    cairo_set_line_width(cr, outline);
    set(cr, NIGHT, 0.95);
    cairo_stroke_preserve(cr);
  }
  // fill finds the text as the current path and must paint it. Whatever it leaves of the path is
  // dropped next.
  fill();
  cairo_new_path(cr);
}

// The largest size up to `size` at which the text fits in `width`.
double fitted_size(cairo_t* cr, const char* text, double size, double width) {
  // Must name the same face and weight as lettering, or the measured width would not match the
  // drawn text.
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text, &ext);
  // Width grows in step with size, so one division is enough: text 1200 wide at size 84 with a
  // limit of 960 gives 67.2. The outline is not counted.
  return ext.width > width ? size * width / ext.width : size;
}

// ---- kit -------------------------------------------------------------------------------------

void make_kit() {
  // Cell frame, twice the 103 x 98 it is drawn at: a gold border around a night inside.
  draw_to(206, 196, "assets/ui/select/v2/cell.png", [](cairo_t* cr) {
    rounded_rect(cr, 1, 1, 204, 194, 14);
    fill_gold(cr, 0, 196);
    // fill_gold kept the outer shape, so it is cleared before the inner one is built; otherwise
    // the navy could fill the border too.
    cairo_new_path(cr);
    rounded_rect(cr, 9, 9, 188, 178, 8);
    set(cr, NAVY);
    cairo_fill(cr);
    rounded_rect(cr, 11, 11, 184, 174, 7);
    set(cr, NIGHT, 0.9);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (double x : {14.0, 192.0})
      for (double y : {14.0, 182.0}) {
        diamond(cr, x, y, 5);
        set(cr, GOLD_HI);
        cairo_fill(cr);
      }
  });

  // Cursor: blue frame whose opening is the central 78 %, with corner brackets and a glow.
  draw_to(264, 252, "assets/ui/select/v2/cursor.png", [](cairo_t* cr) {
    // The opening is about 206 by 197, nearly the size of the cell image, with an 11 % margin on
    // each side for the frame and glow.
    const double ix = 264 * 0.11, iy = 252 * 0.11, iw = 264 * 0.78, ih = 252 * 0.78;
    for (int k = 6; k >= 1; --k) {
      // Six faint, overlapping outlines reach 12 pixels out from the opening and blend into a soft
      // halo.
      rounded_rect(cr, ix - 2 * k, iy - 2 * k, iw + 4 * k, ih + 4 * k, 10 + 2 * k);
      set(cr, BLUE, 0.06);
      cairo_set_line_width(cr, 4);
      cairo_stroke(cr);
    }
    // Centred 5 pixels outside the opening and 7 wide, the line stays 1.5 pixels clear of it, so
    // the face inside is not covered.
    rounded_rect(cr, ix - 5, iy - 5, iw + 10, ih + 10, 12);
    set(cr, {0.55, 0.9, 1.0});
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    rounded_rect(cr, ix - 11, iy - 11, iw + 22, ih + 22, 16);
    set(cr, BLUE, 0.8);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Corner brackets.
    const double L = 46;
    set(cr, {0.8, 0.97, 1.0});
    cairo_set_line_width(cr, 9);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double x0 = 8, y0 = 8, x1 = 256, y1 = 244;
    // Each entry is a corner and the directions leading inward from it. For the top right the line
    // runs from 210, 8 to 256, 8 and down to 256, 54.
    for (auto [x, y, dx, dy] : {std::array<double, 4>{x0, y0, 1, 1}, {x1, y0, -1, 1}, {x0, y1, 1, -1}, {x1, y1, -1, -1}}) {
      cairo_move_to(cr, x + dx * L, y);
      cairo_line_to(cr, x, y);
      cairo_line_to(cr, x, y + dy * L);
      cairo_stroke(cr);
    }
    // Notches at the middle of each side.
    set(cr, BLUE);
    for (auto [x, y] : {std::array<double, 2>{132, 6}, {132, 246}, {6, 126}, {258, 126}}) {
      diamond(cr, x, y, 7);
      cairo_fill(cr);
    }
  });

  // Name plate 300 x 60 (drawn at twice that): night glass between gold rules.
  draw_to(600, 120, "assets/ui/select/v2/bar.png", [](cairo_t* cr) {
    // The plate leans: its lower edge sits 14 pixels left of its upper edge on both sides.
    cairo_move_to(cr, 20, 6);
    cairo_line_to(cr, 594, 6);
    cairo_line_to(cr, 580, 114);
    cairo_line_to(cr, 6, 114);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 6, 0, 114);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.1, 0.14, 0.38, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 0.5, NAVY.r, NAVY.g, NAVY.b, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 1, NIGHT.r, NIGHT.g, NIGHT.b, 0.95);
    cairo_set_source(cr, p);
    // Keeps the slanted outline for the gold stroke that follows.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 5);
    stroke_gold(cr, 0, 120);
    set(cr, GOLD, 0.55);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 40, 20);
    cairo_line_to(cr, 566, 20);
    cairo_move_to(cr, 34, 100);
    cairo_line_to(cr, 560, 100);
    cairo_stroke(cr);
    for (double x : {22.0, 578.0}) {
      diamond(cr, x, 60, 10);
      set(cr, GOLD_HI);
      cairo_fill(cr);
    }
  });

  // Countdown medal 140 x 140 (at twice): gold rim with beads, a plain dark centre.
  draw_to(280, 280, "assets/ui/select/v2/medal.png", [](cairo_t* cr) {
    for (int k = 8; k >= 1; --k) {
      // Discs shrink from radius 140, the image's edge, to 129.5. Their faint layers add up
      // inward, so the glow fades outward.
      cairo_arc(cr, 140, 140, 128 + k * 1.5, 0, 2 * PI);
      set(cr, GOLD, 0.05);
      cairo_fill(cr);
    }
    cairo_arc(cr, 140, 140, 128, 0, 2 * PI);
    // The ramp from 12 to 268 is exactly the top and bottom of a disc of radius 128 around 140.
    fill_gold(cr, 12, 268);
    cairo_new_path(cr);
    cairo_arc(cr, 140, 140, 104, 0, 2 * PI);
    // The bright point is 30 pixels above the centre, so the dark face looks lit from above.
    cairo_pattern_t* p = cairo_pattern_create_radial(140, 110, 10, 140, 140, 104);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.16, 0.12, 0.32);
    cairo_pattern_add_color_stop_rgb(p, 1, NIGHT.r, NIGHT.g, NIGHT.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    for (int k = 0; k < 24; ++k) {
      const double a = 2 * PI * k / 24;
      // Radius 116 is the middle of the rim between 104 and 128. Large dark beads alternate with
      // small bright ones.
      cairo_arc(cr, 140 + std::cos(a) * 116, 140 + std::sin(a) * 116, k % 2 ? 3 : 5, 0, 2 * PI);
      set(cr, k % 2 ? GOLD_HI : NIGHT, 0.9);
      cairo_fill(cr);
    }
    cairo_arc(cr, 140, 140, 104, 0, 2 * PI);
    set(cr, GOLD_DEEP);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
  });

  // Back button 230 x 58 and confirm button 362 x 84, labels baked in.
  draw_to(460, 116, "assets/ui/select/v2/retour.png", [](cairo_t* cr) {
    // A corner radius of 54, half the height of 108, gives fully round ends. The confirm button
    // does the same with 78 of 156 and 66 of 132.
    rounded_rect(cr, 4, 4, 452, 108, 54);
    set(cr, NAVY, 0.92);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 5);
    stroke_gold(cr, 0, 116);
    // An outline of 0 skips the dark edge, since the label already stands on a dark button.
    lettering(cr, "◀ RETOUR", 230, 74, 44, 0, [cr] {
      set(cr, GOLD);
      cairo_fill(cr);
    });
  });
  draw_to(724, 168, "assets/ui/select/v2/confirm.png", [](cairo_t* cr) {
    rounded_rect(cr, 6, 6, 712, 156, 78);
    fill_gold(cr, 6, 162);
    cairo_set_line_width(cr, 6);
    set(cr, {0.45, 0.28, 0.05});
    // Strokes the shape that fill_gold kept, which gives the button its brown edge.
    cairo_stroke(cr);
    rounded_rect(cr, 18, 18, 688, 132, 66);
    set(cr, GOLD_HI, 0.6);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    lettering(cr, "VALIDER", 362, 108, 72, 0, [cr] {
      set(cr, {0.16, 0.08, 0.02});
      cairo_fill(cr);
    });
  });

  // The face of an entry without art: a head and shoulders in night blue.
  draw_to(206, 196, "assets/ui/select/silhouette.png", [](cairo_t* cr) {
    // The image has the same size as the cell frame. Its background fills all of it, so nothing
    // shows through.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 196);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.12, 0.16, 0.36);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.05, 0.07, 0.18);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    set(cr, {0.28, 0.34, 0.58});
    cairo_save(cr);
    cairo_translate(cr, 103, 78);
    cairo_scale(cr, 38, 46);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_move_to(cr, 18, 196);
    cairo_curve_to(cr, 22, 150, 60, 128, 103, 128);
    cairo_curve_to(cr, 146, 128, 184, 150, 188, 196);
    cairo_close_path(cr);
    cairo_fill(cr);
  });
}

// ---- stage ------------------------------------------------------------------------------------

// A mud-brick tower of the Sahel with its rows of beams and a rounded crest.
void tower(cairo_t* cr, double x, double base, double w, double h, Rgb col) {
  // x is the left edge here, not the centre. The walls lean in by 0.08 w on each side, and the
  // crest rises above h.
  cairo_move_to(cr, x, base);
  cairo_line_to(cr, x + w * 0.08, base - h);
  cairo_curve_to(cr, x + w * 0.2, base - h - w * 0.25, x + w * 0.8, base - h - w * 0.25, x + w * 0.92, base - h);
  cairo_line_to(cr, x + w, base);
  cairo_close_path(cr);
  set(cr, col);
  cairo_fill(cr);
  set(cr, {col.r * 0.6, col.g * 0.6, col.b * 0.6});
  // Rows go up from 0.2 h in steps of 0.22 h, giving four: 0.2, 0.42, 0.64 and 0.86. The columns
  // likewise come out at four.
  for (double y = base - h * 0.2; y > base - h; y -= h * 0.22)
    for (double bx = x + w * 0.18; bx < x + w * 0.85; bx += w * 0.22) {
      cairo_rectangle(cr, bx, y, w * 0.06, 5);
      cairo_fill(cr);
    }
}


void make_bg() {
  draw_to(1920, 1080, "assets/ui/select/v2/bg.png", [](cairo_t* cr) {
    // Night sky warming toward the horizon.
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 700);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.02, 0.03, 0.11);
    cairo_pattern_add_color_stop_rgb(sky, 0.6, 0.09, 0.08, 0.25);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.36, 0.17, 0.16);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    Rng rng{42};
    for (int i = 0; i < 260; ++i) {
      // Stars stay above y = 520. They also fade downward: the strongest opacity is 0.85 at the
      // top and about 0.33 at the lowest, as if lost in the warm haze.
      const double x = rng.next() * 1920, y = rng.next() * 520, r = 0.6 + rng.next() * 1.8;
      cairo_arc(cr, x, y, r, 0, 2 * PI);
      set(cr, {1.0, 0.95, 0.85}, 0.25 + 0.6 * rng.next() * (1 - y / 600));
      cairo_fill(cr);
    }
    // The moon behind the title, with its halo.
    cairo_pattern_t* halo = cairo_pattern_create_radial(960, 250, 40, 960, 250, 420);
    cairo_pattern_add_color_stop_rgba(halo, 0, 1.0, 0.9, 0.7, 0.45);
    cairo_pattern_add_color_stop_rgba(halo, 1, 1.0, 0.7, 0.4, 0.0);
    cairo_set_source(cr, halo);
    // Painting the whole image leaves no edge, because the outer stop is fully transparent and
    // carries on beyond radius 420.
    cairo_paint(cr);
    cairo_pattern_destroy(halo);
    cairo_arc(cr, 960, 250, 92, 0, 2 * PI);
    set(cr, {1.0, 0.93, 0.78}, 0.8);
    cairo_fill(cr);
    // Far wall of the city, then the near towers framing both sides.
    const Rgb far{0.16, 0.09, 0.14}, near{0.1, 0.05, 0.09};
    cairo_rectangle(cr, 0, 560, 1920, 140);
    set(cr, far);
    cairo_fill(cr);
    // The towers have a generator of their own, so changing the number of stars does not move the
    // city.
    Rng t{7};
    // Steps of 110 to 200 with widths of 70 to 130 leave some towers touching and others apart.
    // Standing at 640 inside the wall of the same colour, they merge with it.
    for (double x = -40; x < 1960; x += 110 + t.next() * 90) tower(cr, x, 640, 70 + t.next() * 60, 120 + t.next() * 140, far);
    // The two pairs mirror each other about x = 960: -60 to 240 against 1680 to 1980, and 180 to
    // 380 against 1540 to 1740. Their feet at 760 are covered by the floor, which starts at 700.
    tower(cr, -60, 760, 300, 520, near);
    tower(cr, 180, 760, 200, 380, near);
    tower(cr, 1680, 760, 300, 520, near);
    tower(cr, 1540, 760, 200, 380, near);
    // The courtyard floor, lit from the centre.
    cairo_pattern_t* floor = cairo_pattern_create_linear(0, 640, 0, 1080);
    cairo_pattern_add_color_stop_rgb(floor, 0, 0.3, 0.16, 0.12);
    cairo_pattern_add_color_stop_rgb(floor, 1, 0.06, 0.04, 0.08);
    cairo_rectangle(cr, 0, 700, 1920, 380);
    cairo_set_source(cr, floor);
    cairo_fill(cr);
    cairo_pattern_destroy(floor);
    set(cr, GOLD, 0.1);
    cairo_set_line_width(cr, 2);
    for (int k = -12; k <= 12; ++k) {
      // The lines are 30 apart at the far edge and 200 at the near one, so they spread toward the
      // viewer like paving.
      cairo_move_to(cr, 960 + k * 30, 700);
      cairo_line_to(cr, 960 + k * 200, 1080);
    }
    // The distance from 680 grows by 1.35 at each step: 720, 734, 752.9 and so on. The start must
    // be greater than 680, or y would never advance.
    for (double y = 720; y < 1080; y += (y - 680) * 0.35) {
      cairo_move_to(cr, 0, y);
      cairo_line_to(cr, 1920, y);
    }
    // The whole grid is one path and one stroke, so the translucent gold does not get brighter
    // where lines cross.
    cairo_stroke(cr);
    cairo_pattern_t* pool = cairo_pattern_create_radial(960, 780, 30, 960, 780, 700);
    cairo_pattern_add_color_stop_rgba(pool, 0, 1.0, 0.75, 0.4, 0.25);
    cairo_pattern_add_color_stop_rgba(pool, 1, 1.0, 0.6, 0.3, 0.0);
    cairo_set_source(cr, pool);
    // Laid over the finished scene, so the warm light also touches the towers within its radius.
    cairo_paint(cr);
    cairo_pattern_destroy(pool);
    // A band of woven pattern along the bottom edge.
    for (double x = 0; x < 1920; x += 48) {
      diamond(cr, x + 24, 1062, 12);
      set(cr, GOLD, 0.22);
      cairo_fill(cr);
    }
  });
}

void curtain(cairo_t* cr, bool left) {
  // Must match the image size that make_curtains passes to draw_to.
  const double W = 270, H = 1100;
  if (!left) {
    // Maps x to W - x, so all the code below draws the left curtain only. The outer edge at 0 ends
    // up at 270 for the right one.
    cairo_translate(cr, W, 0);
    cairo_scale(cr, -1, 1);
  }
  // Velvet folds: a wavy hem and vertical shading.
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, W, 0);
  // The inner edge sweeps from the full width at the top to 120 at the hem, as cloth drawn aside
  // would hang.
  cairo_curve_to(cr, W - 40, H * 0.45, W - 90, H * 0.8, W - 150, H);
  for (int k = 0; k < 4; ++k) {
    const double x = W - 150 - (k + 1) * 30;
    // Four scallops run back to the outer edge, ending at 90, 60, 30 and 0. Their ends alternate
    // between 12 pixels above the hem and the hem itself.
    cairo_curve_to(cr, x + 20, H - 26, x + 10, H - 26, x, H - (k % 2 ? 0 : 12));
  }
  cairo_line_to(cr, 0, H);
  cairo_close_path(cr);
  cairo_pattern_t* folds = cairo_pattern_create_linear(0, 0, W, 0);
  for (int k = 0; k <= 8; ++k) {
    const double v = k % 2 ? 0.32 : 0.62;
    // Even stops are light and odd ones dark, so the nine stops read as four shadowed folds
    // between five lit ones.
    cairo_pattern_add_color_stop_rgb(folds, k / 8.0, v, v * 0.1, v * 0.14);
  }
  cairo_set_source(cr, folds);
  // The same outline is filled twice: first with the folds, then with a translucent shade that
  // darkens top and bottom.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(folds);
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, H);
  cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0.5);
  cairo_pattern_add_color_stop_rgba(shade, 0.3, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.35);
  cairo_set_source(cr, shade);
  cairo_fill(cr);
  cairo_pattern_destroy(shade);
  // Gold trim along the inner edge, a valance and a tie-back cord.
  cairo_move_to(cr, W - 4, 0);
  // Repeats the inner edge 4 pixels further in. At 14 wide it covers the cut edge of the velvet,
  // so change both curves together.
  cairo_curve_to(cr, W - 44, H * 0.45, W - 94, H * 0.8, W - 154, H);
  cairo_set_line_width(cr, 14);
  stroke_gold(cr, 0, H);
  // Painted after the trim, so the valance hides its upper end.
  cairo_rectangle(cr, 0, 0, W, 70);
  cairo_pattern_t* val = cairo_pattern_create_linear(0, 0, 0, 70);
  cairo_pattern_add_color_stop_rgb(val, 0, 0.35, 0.04, 0.06);
  cairo_pattern_add_color_stop_rgb(val, 1, 0.55, 0.08, 0.1);
  cairo_set_source(cr, val);
  cairo_fill(cr);
  cairo_pattern_destroy(val);
  cairo_rectangle(cr, 0, 62, W, 12);
  fill_gold(cr, 62, 74);
  cairo_new_path(cr);
  // The fringe gathers as separate triangles in one path, and the single fill after the loop
  // paints them all.
  for (double x = 10; x < W; x += 24) {
    cairo_move_to(cr, x, 74);
    cairo_line_to(cr, x + 6, 104);
    cairo_line_to(cr, x + 12, 74);
    cairo_close_path(cr);
  }
  set(cr, GOLD, 0.95);
  cairo_fill(cr);
  // The knot and its cord share the anchor at W - 60 and 0.62 H; the ramp covers just the knot's
  // own height.
  cairo_arc(cr, W - 60, H * 0.62, 16, 0, 2 * PI);
  fill_gold(cr, H * 0.62 - 16, H * 0.62 + 16);
  cairo_new_path(cr);
  cairo_move_to(cr, W - 64, H * 0.62 + 14);
  cairo_line_to(cr, W - 74, H * 0.62 + 90);
  cairo_line_to(cr, W - 46, H * 0.62 + 90);
  cairo_line_to(cr, W - 56, H * 0.62 + 14);
  cairo_close_path(cr);
  set(cr, GOLD);
  cairo_fill(cr);
}

void make_curtains() {
  draw_to(270, 1100, "assets/ui/select/v2/curtain_l.png", [](cairo_t* cr) { curtain(cr, true); });
  draw_to(270, 1100, "assets/ui/select/v2/curtain_r.png", [](cairo_t* cr) { curtain(cr, false); });
}

void make_ring() {
  draw_to(512, 512, "assets/ui/select/v2/ring.png", [](cairo_t* cr) {
    const double c = 256;
    for (int k = 10; k >= 1; --k) {
      cairo_arc(cr, c, c, 222, 0, 2 * PI);
      set(cr, GOLD, 0.04);
      // All ten strokes share one radius and narrow from 46 to 10, so the layers pile up on the
      // line and fade to both sides. The widest reaches 245, inside the image's 256.
      cairo_set_line_width(cr, 6 + k * 4);
      cairo_stroke(cr);
    }
    cairo_arc(cr, c, c, 222, 0, 2 * PI);
    set(cr, GOLD_HI, 0.95);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_arc(cr, c, c, 200, 0, 2 * PI);
    set(cr, GOLD, 0.7);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (int k = 0; k < 72; ++k) {
      // A tick every 5 degrees, with a longer one every 30. They stop at 198, just short of the
      // circle at 200.
      const double a = 2 * PI * k / 72, r0 = k % 6 == 0 ? 180 : 190;
      cairo_move_to(cr, c + std::cos(a) * r0, c + std::sin(a) * r0);
      cairo_line_to(cr, c + std::cos(a) * 198, c + std::sin(a) * 198);
    }
    set(cr, GOLD, 0.8);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (int k = 0; k < 8; ++k) {
      const double a = 2 * PI * k / 8;
      diamond(cr, c + std::cos(a) * 222, c + std::sin(a) * 222, 12);
      set(cr, GOLD_HI);
      cairo_fill(cr);
    }
    cairo_arc(cr, c, c, 150, 0, 2 * PI);
    set(cr, GOLD, 0.35);
    cairo_set_line_width(cr, 2);
    // 10 drawn, 14 skipped. Cairo copies the dashes, so the temporary array may vanish after the
    // call. The setting stays on the context, which is why this circle comes last.
    cairo_set_dash(cr, std::array<double, 2>{10, 14}.data(), 2, 0);
    cairo_stroke(cr);
  });
}

void make_title() {
  draw_to(1040, 200, "assets/ui/select/v2/title.png", [](cairo_t* cr) {
    // 960 of the 1040 pixels leave 40 on each side, room for the outline of 14. If the font is
    // wide the size shrinks below 84 instead of being cut off.
    lettering(cr, "CHOISIS TON COMBATTANT", 520, 124, fitted_size(cr, "CHOISIS TON COMBATTANT", 84, 960), 14, [cr] {
      cairo_pattern_t* g = gold_ramp(50, 130);
      cairo_set_source(cr, g);
      cairo_fill(cr);
      cairo_pattern_destroy(g);
    });
    set(cr, GOLD, 0.9);
    cairo_set_line_width(cr, 3);
    // The two rules leave a gap from 460 to 580 for the diamond at 520.
    cairo_move_to(cr, 120, 170);
    cairo_line_to(cr, 460, 170);
    cairo_move_to(cr, 580, 170);
    cairo_line_to(cr, 920, 170);
    cairo_stroke(cr);
    diamond(cr, 520, 170, 12);
    cairo_fill(cr);
  });
}

// The first cell of a fighter's idle sheet, the figure its hologram shows.
void make_holo(const std::string& folder, const std::string& key) {
  const std::string dir = g_res + "/assets/characters/" + folder;
  std::ifstream in(dir + "/idle.json");
  // With exceptions turned off, a missing file and broken JSON both give a value that is not an
  // object, so the test below catches either.
  nlohmann::json rec = nlohmann::json::parse(in, nullptr, false);
  if (!rec.is_object()) {
    std::fprintf(stderr, "select_art: no idle record in %s\n", dir.c_str());
    ++g_failures;
    return;
  }
  const std::string sheet_path = dir + "/" + rec.value("texture", std::string("idle.png"));
  cairo_surface_t* sheet = cairo_image_surface_create_from_png(sheet_path.c_str());
  // Cairo returns a surface in an error state rather than null, so its status must be asked, and
  // it still has to be destroyed.
  if (cairo_surface_status(sheet) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "select_art: cannot read %s\n", sheet_path.c_str());
    ++g_failures;
    cairo_surface_destroy(sheet);
    return;
  }
  // Counts below 1 are raised to 1, which avoids dividing by zero. A sheet 2048 wide with 8
  // columns gives cells of 256.
  const int hf = std::max(1, rec.value("hframes", 8)), vf = std::max(1, rec.value("vframes", 1));
  const int cw = cairo_image_surface_get_width(sheet) / hf, ch = cairo_image_surface_get_height(sheet) / vf;
  // The figure's box inside the cell, so that the hologram centres on the figure.
  cairo_surface_flush(sheet);
  const unsigned char* px = cairo_image_surface_get_data(sheet);
  const int stride = cairo_image_surface_get_stride(sheet);
  // Starts as an inside-out box, so the first visible pixel sets all four sides. x1 stays -1 if
  // none is found.
  int x0 = cw, y0 = ch, x1 = -1, y1 = -1;
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x) {
      std::uint32_t v;
      // Cairo keeps an ARGB32 pixel as one 32-bit word in the machine's own order, so reading it
      // whole puts alpha in the top 8 bits everywhere.
      std::memcpy(&v, px + y * stride + x * 4, 4);
      // Nearly transparent pixels, alpha 24 of 255 or less, do not count, so a faint fringe cannot
      // push the figure off centre.
      if ((v >> 24) > 24) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
  // An empty cell falls back to its full area, so the image size below is not negative.
  if (x1 < 0) x0 = y0 = 0, x1 = cw - 1, y1 = ch - 1;
  const int m = 6;
  // Adds a 6 pixel margin but never leaves the cell, which would bring in the next frame. In a
  // cell 256 wide, 3 to 200 becomes 0 to 206.
  x0 = std::max(0, x0 - m), y0 = std::max(0, y0 - m), x1 = std::min(cw - 1, x1 + m), y1 = std::min(ch - 1, y1 + m);
  // Both ends of the box belong to it, hence the + 1.
  draw_to(x1 - x0 + 1, y1 - y0 + 1, "assets/ui/select/holo/" + key + ".png", [&](cairo_t* cr) {
    // The negative offset moves the box's corner to 0, 0, and the smaller image cuts off the rest
    // of the sheet.
    cairo_set_source_surface(cr, sheet, -x0, -y0);
    cairo_paint(cr);
  });
  // Only now may the sheet go, since the painting above reads from it.
  cairo_surface_destroy(sheet);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: select_art <kit|bg|curtains|ring|title|holo> <res_dir> [folder key]\n");
    return 2;
  }
  const std::string group = argv[1];
  g_res = argv[2];
  if (group == "kit")
    make_kit();
  else if (group == "bg")
    make_bg();
  else if (group == "curtains")
    make_curtains();
  else if (group == "ring")
    make_ring();
  else if (group == "title")
    make_title();
  else if (group == "holo" && argc >= 5)
    make_holo(argv[3], argv[4]);
  else {
    // The holo group also lands here when the folder or the key is absent.
    std::fprintf(stderr, "select_art: unknown group %s\n", group.c_str());
    return 2;
  }
  // 0 means every image was written and 1 that at least one failed; 2 is kept for wrong arguments.
  return g_failures == 0 ? 0 : 1;
}
