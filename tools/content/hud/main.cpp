// Fight HUD art. The bars: a navy frame with a gold rim around dark gem slots (the "empty"
// pictures) and the same frame with lit gems (the "full" pictures, which keep only their gems),
// both the same size so the HUD's gem rectangles hold in either. The banners: gold capitals
// with a navy outline over a slanted band. Usage: hud_art <output folder>.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/canvas.h"

namespace {

using uiart::Canvas;
using uiart::Pt;
using uiart::Rgb;

const Rgb GOLD{1.0, 0.82, 0.32};
const Rgb GOLD_DARK{0.62, 0.42, 0.12};
const Rgb NAVY{0.04, 0.07, 0.25};
const Rgb INK{0.02, 0.03, 0.10};

struct Gem {
  double x, y, w, h;
};

const Gem LIFE_GEM{150, 62, 1705, 100};
const std::vector<Gem> SUPER_GEMS{{228, 66, 341, 95}, {604, 67, 338, 99}, {978, 67, 337, 99}, {1346, 66, 344, 101}};

int failures = 0;

void save(const Canvas& c, const std::string& dir, const std::string& name) {
  const std::string err = c.save_png(dir + "/" + name + ".png");
  if (!err.empty()) {
    std::fprintf(stderr, "hud_art: %s: %s\n", name.c_str(), err.c_str());
    ++failures;
  }
}

// The frame around the gems: a slanted plate, dark inside, gold rim, navy outline.
void plate(Canvas& c, const std::vector<Gem>& gems, double slant) {
  cairo_t* cr = c.cr();
  const double w = c.width(), h = c.height();
  const std::vector<Pt> outer{{slant + 8, 8}, {w - 8, 8}, {w - slant - 8, h - 8}, {8, h - 8}};
  uiart::poly(cr, outer);
  uiart::set(cr, NAVY);
  cairo_fill_preserve(cr);
  uiart::set(cr, INK);
  cairo_set_line_width(cr, 14);
  cairo_stroke(cr);
  const std::vector<Pt> rim{{slant + 22, 22}, {w - 22, 22}, {w - slant - 22, h - 22}, {22, h - 22}};
  uiart::poly(cr, rim);
  uiart::use(cr, uiart::linear(0, 0, 0, h, {{0, uiart::lighten(GOLD, 0.35)}, {0.5, GOLD}, {1, GOLD_DARK}}));
  cairo_set_line_width(cr, 10);
  cairo_stroke(cr);
  for (const Gem& g : gems) {
    uiart::rounded_rect(cr, g.x - 6, g.y - 6, g.w + 12, g.h + 12, 10);
    uiart::set(cr, INK);
    cairo_fill(cr);
    uiart::rounded_rect(cr, g.x, g.y, g.w, g.h, 6);
    uiart::use(cr, uiart::linear(0, g.y, 0, g.y + g.h, {{0, Rgb{0.10, 0.12, 0.26}}, {1, Rgb{0.05, 0.06, 0.15}}}));
    cairo_fill(cr);
  }
}

// A lit gem: a bright body with a highlight band along its top and a darker foot.
void light(Canvas& c, const Gem& g, Rgb top, Rgb mid, Rgb foot) {
  cairo_t* cr = c.cr();
  uiart::rounded_rect(cr, g.x, g.y, g.w, g.h, 6);
  uiart::use(cr, uiart::linear(0, g.y, 0, g.y + g.h, {{0, top}, {0.45, mid}, {1, foot}}));
  cairo_fill(cr);
  uiart::rounded_rect(cr, g.x + 8, g.y + 6, g.w - 16, g.h * 0.28, 5);
  uiart::set(cr, Rgb{1, 1, 1}, 0.35);
  cairo_fill(cr);
}

// The HUD samples a "full" picture only inside its gems: the rest is cleared (keeping two pixels
// around each gem for the filter at its edges) so the fight does not hold it.
void keep_only_gems(Canvas& c, const std::vector<Gem>& gems) {
  cairo_t* cr = c.cr();
  cairo_save(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_rectangle(cr, 0, 0, c.width(), c.height());
  for (const Gem& g : gems) {
    const double x0 = std::floor(g.x) - 2, y0 = std::floor(g.y) - 2;
    cairo_rectangle(cr, x0, y0, std::ceil(g.x + g.w) + 2 - x0, std::ceil(g.y + g.h) + 2 - y0);
  }
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_fill(cr);
  cairo_restore(cr);
}

void bars(const std::string& dir) {
  const int lw = 2005, lh = 224;
  {
    Canvas c(lw, lh);
    plate(c, {LIFE_GEM}, 60);
    save(c, dir, "life_empty");
  }
  {
    Canvas c(lw, lh);
    plate(c, {LIFE_GEM}, 60);
    light(c, LIFE_GEM, Rgb{1.0, 0.95, 0.55}, Rgb{0.98, 0.72, 0.12}, Rgb{0.78, 0.36, 0.05});
    keep_only_gems(c, {LIFE_GEM});
    save(c, dir, "life_full");
  }
  const int sw = 1918, sh = 234;
  {
    Canvas c(sw, sh);
    plate(c, SUPER_GEMS, 50);
    save(c, dir, "super_empty");
  }
  {
    Canvas c(sw, sh);
    plate(c, SUPER_GEMS, 50);
    for (const Gem& g : SUPER_GEMS) light(c, g, Rgb{0.75, 0.95, 1.0}, Rgb{0.2, 0.62, 1.0}, Rgb{0.08, 0.22, 0.62});
    keep_only_gems(c, SUPER_GEMS);
    save(c, dir, "super_full");
  }
}

// A banner: lettering centred on a slanted band, transparent around. Laid out on 1760 x 440 and
// stored at the 1100 pixels wide the fight draws it at rest on a 1080p screen (the top banners
// 760): sharp there, and magnified only in the few frames its zoom starts larger, for well under
// half the memory of the full size (ten banners are held through a fight).
void banner(const std::string& dir, const std::string& name, const std::string& text, Rgb band) {
  const int w = 1760, h = 440;
  constexpr double STORED = 1100.0 / 1760;
  Canvas c(static_cast<int>(w * STORED), static_cast<int>(h * STORED));
  cairo_t* cr = c.cr();
  cairo_scale(cr, STORED, STORED);
  const std::vector<Pt> strip{{140, 120}, {w - 60.0, 100}, {w - 140.0, h - 120.0}, {60, h - 100.0}};
  uiart::poly(cr, strip);
  uiart::use(cr, uiart::linear(0, 100, 0, h - 100.0, {{0, uiart::lighten(band, 0.2), 0.9}, {1, uiart::darken(band, 0.3), 0.9}}));
  cairo_fill_preserve(cr);
  uiart::set(cr, GOLD);
  cairo_set_line_width(cr, 8);
  cairo_stroke(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  double size = 250;
  cairo_text_extents_t ext;
  for (;;) {
    cairo_set_font_size(cr, size);
    cairo_text_extents(cr, text.c_str(), &ext);
    if (ext.width <= w - 260 || size < 60) break;
    size *= 0.94;
  }
  const double x = (w - ext.width) / 2 - ext.x_bearing;
  const double y = (h - ext.height) / 2 - ext.y_bearing;
  // Slanted forward like the name logos.
  cairo_matrix_t m;
  cairo_matrix_init(&m, 1, 0, -0.14, 1, 0.14 * y, 0);
  cairo_save(cr);
  cairo_transform(cr, &m);
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, text.c_str());
  cairo_restore(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  uiart::set(cr, INK);
  cairo_set_line_width(cr, 34);
  cairo_stroke_preserve(cr);
  uiart::set(cr, NAVY);
  cairo_set_line_width(cr, 20);
  cairo_stroke_preserve(cr);
  uiart::use(cr, uiart::linear(0, y + ext.y_bearing, 0, y, {{0, Rgb{1.0, 0.97, 0.75}}, {0.5, GOLD}, {1, GOLD_DARK}}));
  cairo_fill(cr);
  save(c, dir, name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: hud_art <output folder>\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::string err = artkit::make_parent_dirs(dir + "/x");
  if (!err.empty()) {
    std::fprintf(stderr, "hud_art: %s\n", err.c_str());
    return 1;
  }
  bars(dir);
  const Rgb red{0.72, 0.10, 0.08}, blue{0.10, 0.22, 0.62}, grey{0.30, 0.30, 0.36};
  banner(dir, "fight", "COMBAT !", red);
  banner(dir, "ko", "K.O.", red);
  banner(dir, "round", "ROUND", blue);
  for (int n = 1; n <= 3; ++n) banner(dir, "round" + std::to_string(n), "ROUND " + std::to_string(n), blue);
  banner(dir, "final_round", "ROUND FINAL", red);
  banner(dir, "draw", "ÉGALITÉ", grey);
  banner(dir, "victory", "VICTOIRE", Rgb{0.78, 0.50, 0.06});
  banner(dir, "defeat", "DÉFAITE", grey);
  return failures == 0 ? 0 : 1;
}
