// shop_art <une|persos|icones|packs> <out.webp>: one frame image of the catalogue showcase,
// 1672 x 941 in the screen's design space. The frame carries the decoration only (backdrop,
// card borders, name plates, pills, filter, page and tab plates); the screen paints pictures and
// every text over it. Deterministic: the same build gives the same bytes.
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>

#include "game/shop/shop_layout.h"
#include "tools/content/kit/canvas.h"
#include "tools/content/kit/image_out.h"

namespace {

using namespace game::shop_layout;
using uiart::Rgb;

constexpr int W = 1672, H = 941;

const Rgb GOLD{1.0, 0.82, 0.32};
const Rgb GOLD_HI{1.0, 0.95, 0.7};
const Rgb GOLD_DEEP{0.66, 0.40, 0.10};
const Rgb NIGHT{0.02, 0.04, 0.11};
const Rgb INK{0.01, 0.02, 0.06};

void set(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

void rrect(cairo_t* cr, double x0, double y0, double x1, double y1, double r) {
  uiart::rounded_rect(cr, x0, y0, x1 - x0, y1 - y0, r);
}

// The night backdrop: a deep gradient, a woven lozenge pattern fading toward the centre, and a
// faint warm glow behind the content.
void backdrop(cairo_t* cr) {
  uiart::use(cr, uiart::linear(0, 0, 0, H, {{0, {0.05, 0.07, 0.2}}, {0.5, NIGHT}, {1, {0.03, 0.02, 0.08}}}));
  cairo_paint(cr);
  uiart::use(cr, uiart::radial(W * 0.5, H * 0.55, 50, W * 0.62, {{0, {0.28, 0.18, 0.36}, 0.35}, {1, NIGHT, 0}}));
  cairo_paint(cr);
  // Lozenges on a 44-unit lattice, brighter near the edges.
  cairo_set_line_width(cr, 1.2);
  for (int gy = 0; gy * 44 < H + 44; ++gy)
    for (int gx = 0; gx * 44 < W + 44; ++gx) {
      const double x = gx * 44 + (gy % 2) * 22, y = gy * 44;
      const double ex = std::abs(x - W / 2.0) / (W / 2.0), ey = std::abs(y - H / 2.0) / (H / 2.0);
      const double a = 0.03 + 0.09 * std::pow(std::max(ex, ey), 2.0);
      uiart::diamond(cr, x, y, 11);
      set(cr, GOLD, a);
      cairo_stroke(cr);
    }
  // Header and footer bands with a double gold rule.
  uiart::use(cr, uiart::linear(0, 0, 0, 120, {{0, {0.02, 0.03, 0.09}, 0.95}, {1, {0.04, 0.05, 0.16}, 0.85}}));
  cairo_rectangle(cr, 0, 0, W, 120);
  cairo_fill(cr);
  uiart::use(cr, uiart::linear(0, 876, 0, H, {{0, {0.04, 0.05, 0.16}, 0.6}, {1, {0.02, 0.02, 0.07}, 0.95}}));
  cairo_rectangle(cr, 0, 876, W, H - 876);
  cairo_fill(cr);
  for (auto [y, a, w] : {std::tuple{119.5, 0.9, 2.0}, std::tuple{124.5, 0.35, 1.0}, std::tuple{877.5, 0.5, 1.0}}) {
    uiart::use(cr, uiart::linear(0, 0, W, 0, {{0, GOLD, 0}, {0.2, GOLD, a}, {0.8, GOLD, a}, {1, GOLD, 0}}));
    cairo_set_line_width(cr, w);
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, W, y);
    cairo_stroke(cr);
  }
}

// A plate: a dark rounded box with a fine gold rim and a light top edge.
void plate(cairo_t* cr, const Box& b, double radius, double fill_a = 0.92, Rgb rim = GOLD, double rim_a = 0.75) {
  rrect(cr, b.x0 + 1, b.y0 + 1, b.x1 - 1, b.y1 - 1, radius);
  uiart::use(cr, uiart::linear(0, b.y0, 0, b.y1, {{0, {0.07, 0.1, 0.26}, fill_a}, {1, {0.02, 0.03, 0.1}, fill_a}}));
  cairo_fill_preserve(cr);
  set(cr, rim, rim_a);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  cairo_move_to(cr, b.x0 + radius, b.y0 + 3);
  cairo_line_to(cr, b.x1 - radius, b.y0 + 3);
  set(cr, GOLD_HI, 0.18);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// A gold pill, filled: the packs carry their status on these in dark letters.
void gold_pill(cairo_t* cr, const Box& b) {
  const double r = b.h() / 2;
  rrect(cr, b.x0, b.y0, b.x1, b.y1, r);
  uiart::use(cr, uiart::linear(0, b.y0, 0, b.y1, {{0, GOLD_HI}, {0.5, GOLD}, {1, GOLD_DEEP}}));
  cairo_fill_preserve(cr);
  set(cr, {0.3, 0.15, 0.03}, 0.9);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// A card's border, wholly inside the 8-unit band along its edges that the screen paints again
// over the pictures: an outer gold bevel, a dark channel and a fine inner rule, gold studs at the
// corners.
void border(cairo_t* cr, const Box& b) {
  cairo_rectangle(cr, b.x0 + 1.5, b.y0 + 1.5, b.w() - 3, b.h() - 3);
  uiart::use(cr, uiart::linear(b.x0, b.y0, b.x1, b.y1, {{0, GOLD_HI}, {0.35, GOLD}, {0.7, GOLD_DEEP}, {1, GOLD}}));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_rectangle(cr, b.x0 + 4, b.y0 + 4, b.w() - 8, b.h() - 8);
  set(cr, INK, 0.95);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_rectangle(cr, b.x0 + 6.5, b.y0 + 6.5, b.w() - 13, b.h() - 13);
  set(cr, GOLD, 0.45);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  for (auto [x, y] : {std::pair{b.x0, b.y0}, std::pair{b.x1, b.y0}, std::pair{b.x0, b.y1}, std::pair{b.x1, b.y1}}) {
    const double cx = x + (x == b.x0 ? 4 : -4), cy = y + (y == b.y0 ? 4 : -4);
    uiart::diamond(cr, cx, cy, 4);
    set(cr, GOLD_HI);
    cairo_fill(cr);
  }
}

// A card: its picture well, its name plate under the picture, its border and its status pill.
// A woven lozenge emblem, faint, for a place no picture covers (an empty card, a spare cell).
void emblem(cairo_t* cr, double cx, double cy, double r) {
  for (int k = 3; k >= 1; --k) {
    uiart::diamond(cr, cx, cy, r * k / 3);
    set(cr, GOLD, 0.07 + 0.05 * (3 - k));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
  uiart::diamond(cr, cx, cy, r / 6);
  set(cr, GOLD, 0.3);
  cairo_fill(cr);
}

void card(cairo_t* cr, const Box& rect, double picture_bottom, const Box& pill) {
  cairo_rectangle(cr, rect.x0 + 5, rect.y0 + 5, rect.w() - 10, picture_bottom - rect.y0 - 5);
  uiart::use(cr, uiart::radial((rect.x0 + rect.x1) / 2, (rect.y0 + picture_bottom) / 2, 10, rect.w() * 0.6,
                               {{0, {0.07, 0.11, 0.28}}, {1, {0.03, 0.06, 0.17}}}));
  cairo_fill(cr);
  emblem(cr, (rect.x0 + rect.x1) / 2, (rect.y0 + picture_bottom) / 2, std::min<double>(rect.w(), picture_bottom - rect.y0) * 0.22);
  cairo_rectangle(cr, rect.x0 + 5, picture_bottom, rect.w() - 10, rect.y1 - 5 - picture_bottom);
  uiart::use(cr, uiart::linear(0, picture_bottom, 0, rect.y1,
                               {{0, {0.08, 0.08, 0.22}}, {1, {0.03, 0.03, 0.1}}}));
  cairo_fill(cr);
  cairo_move_to(cr, rect.x0 + 5, picture_bottom + 0.5);
  cairo_line_to(cr, rect.x1 - 5, picture_bottom + 0.5);
  set(cr, GOLD, 0.8);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  border(cr, rect);
  plate(cr, pill, pill.h() / 2, 0.95, GOLD, 0.6);
}

void card(cairo_t* cr, const CardLayout& l) { card(cr, l.rect, l.picture_bottom, l.pill); }

// The header: back-arrow disc, the four tab plates with the current one lit.
void header(cairo_t* cr, int tab) {
  uiart::circle(cr, (BACK.x0 + BACK.x1) / 2, (BACK.y0 + BACK.y1) / 2 - 2, 24);
  uiart::use(cr, uiart::radial((BACK.x0 + BACK.x1) / 2, BACK.y0 + 14, 2, 28, {{0, {0.14, 0.16, 0.38}}, {1, {0.03, 0.04, 0.12}}}));
  cairo_fill_preserve(cr);
  set(cr, GOLD, 0.85);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  for (int i = 0; i < 4; ++i) {
    const Box b = tab_box(i);
    const Box inner{b.x0 + 4, b.y0 + 2, b.x1 - 4, b.y1 - 2};
    if (i == tab) {
      rrect(cr, inner.x0, inner.y0, inner.x1, inner.y1, 6);
      uiart::use(cr, uiart::linear(0, inner.y0, 0, inner.y1, {{0, {0.22, 0.16, 0.3}}, {1, {0.08, 0.06, 0.16}}}));
      cairo_fill_preserve(cr);
      set(cr, GOLD, 0.9);
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
      uiart::diamond(cr, (b.x0 + b.x1) / 2, inner.y1 + 4, 5);
      set(cr, GOLD_HI);
      cairo_fill(cr);
    } else {
      cairo_move_to(cr, inner.x0 + 30, inner.y1 - 3);
      cairo_line_to(cr, inner.x1 - 30, inner.y1 - 3);
      set(cr, GOLD, 0.25);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
  }
}

void footer(cairo_t* cr, bool pages) {
  plate(cr, PEEK, 8, 0.9, GOLD, 0.55);
  if (!pages) return;
  for (const Box& b : PAGE_ARROWS) plate(cr, b, 6, 0.9, GOLD, 0.55);
  plate(cr, {PAGE_COUNTER.x0 + 2, PAGE_COUNTER.y0 - 2, PAGE_COUNTER.x1 - 2, PAGE_COUNTER.y1 - 2}, 6, 0.7, GOLD, 0.3);
}

void filters(cairo_t* cr, const Box* boxes, int n) {
  for (int i = 0; i < n; ++i) plate(cr, boxes[i], boxes[i].h() / 2, 0.85, GOLD, 0.45);
}

void frame_une(cairo_t* cr) {
  card(cr, HERO, HERO.y1 - 5, HERO_PILL);
  plate(cr, HERO_PILL, 6, 0.95, GOLD, 0.8);
  // The ribbon that names the featured card.
  plate(cr, HERO_PLATES[0], 4, 0.95, GOLD, 0.9);
  for (double x : {HERO_PLATES[0].x0 + 12.0, HERO_PLATES[0].x1 - 12.0}) {
    uiart::diamond(cr, x, (HERO_PLATES[0].y0 + HERO_PLATES[0].y1) / 2, 5);
    set(cr, GOLD);
    cairo_fill(cr);
  }
  for (const CardLayout& l : UNE_CARDS) card(cr, l);
}

void frame_persos(cairo_t* cr) {
  filters(cr, CHAR_FILTER_BOXES.data(), 2);
  for (const CardLayout& l : PERSO_CARDS) card(cr, l);
}

void frame_icones(cairo_t* cr) {
  filters(cr, ICON_FILTER_BOXES.data(), 4);
  card(cr, BIG_ICON, BIG_ICON.y1 - 5, BIG_ICON_PILL);
  plate(cr, BIG_ICON_PILL, 6, 0.95, GOLD, 0.8);
  // A gold corner tab on the large panel, and the plate of its caption.
  const Box& corner = BIG_ICON_PLATES[0];
  cairo_move_to(cr, corner.x0 + 5, corner.y0 + 2);
  cairo_line_to(cr, corner.x1, corner.y0 + 2);
  cairo_line_to(cr, corner.x0 + 5, corner.y1);
  cairo_close_path(cr);
  uiart::use(cr, uiart::linear(corner.x0, corner.y0, corner.x1, corner.y1, {{0, GOLD_HI}, {1, GOLD_DEEP}}));
  cairo_fill(cr);
  plate(cr, BIG_ICON_PLATES[2], 6, 0.95, GOLD, 0.8);
  for (const CardLayout& l : ICON_CARDS) card(cr, l);
}

void frame_packs(cairo_t* cr) {
  const std::array<const Box*, 3> cells = {PACK_CELLS_1.data(), PACK_CELLS_2.data(), PACK_CELLS_3.data()};
  const std::array<int, 3> ncells = {4, 3, 6};
  for (std::size_t k = 0; k < PACK_PANELS.size(); ++k) {
    const Box& p = PACK_PANELS[k];
    const Box pic = pack_picture(p);
    card(cr, p, pic.y1, pack_pill(p));
    for (int m = 0; m < ncells[k]; ++m) {
      const Box& c = cells[k][m];
      cairo_rectangle(cr, c.x0, c.y0, c.w(), c.h());
      set(cr, {0.05, 0.08, 0.2});
      cairo_fill_preserve(cr);
      set(cr, GOLD, 0.7);
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
      emblem(cr, (c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2, std::min(c.w(), c.h()) * 0.3);
    }
    gold_pill(cr, pack_pill(p));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: shop_art <une|persos|icones|packs> <out.webp>\n");
    return 2;
  }
  const std::string tab = argv[1], out = argv[2];
  const int t = tab == "une" ? 0 : tab == "persos" ? 1 : tab == "icones" ? 2 : tab == "packs" ? 3 : -1;
  if (t < 0) {
    std::fprintf(stderr, "shop_art: unknown frame %s\n", tab.c_str());
    return 2;
  }
  uiart::Canvas c(W, H);
  cairo_t* cr = c.cr();
  backdrop(cr);
  header(cr, t);
  footer(cr, t == 1 || t == 2);
  switch (t) {
    case 0: frame_une(cr); break;
    case 1: frame_persos(cr); break;
    case 2: frame_icones(cr); break;
    default: frame_packs(cr); break;
  }
  cairo_surface_flush(c.surface());
  const std::string err = artkit::write_webp(c.surface(), out, 100, true);
  if (!err.empty()) {
    std::fprintf(stderr, "shop_art: %s\n", err.c_str());
    return 1;
  }
  return 0;
}
