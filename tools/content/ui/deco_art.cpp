// Decorations of the interface kit: the indigo textile backdrop (strip-woven cloth with
// mud-cloth motifs), the overlay pattern, two woven side bands, the corner ornament, the
// ornamental rule and the gold brush stroke behind section titles.
#include <algorithm>
#include <cmath>
#include <functional>

#include "art.h"

namespace uiart {
namespace {

const Rgb OUTLINE{0.05, 0.03, 0.04};

double smoothstep(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// ---------------------------------------------------------------------------------------------
// Textile: vertical strips sewn side by side, each with rows of motifs, over woven threads.

using Motif = std::function<void(cairo_t*, double x, double y, double w, double h)>;

std::vector<Motif> mudcloth_motifs() {
  std::vector<Motif> m;
  m.push_back([](cairo_t* cr, double x, double y, double w, double h) {  // grid of dots
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) circle(cr, x + w * (0.2 + 0.3 * i), y + h * (0.2 + 0.3 * j), w * 0.045);
    cairo_fill(cr);
  });
  m.push_back([](cairo_t* cr, double x, double y, double w, double h) {  // zigzag pair
    for (int k = 0; k < 2; ++k) {
      const double yy = y + h * (0.32 + 0.36 * k);
      cairo_move_to(cr, x + w * 0.06, yy);
      for (int i = 0; i < 6; ++i) cairo_line_to(cr, x + w * (0.06 + 0.88 * (i + 1) / 6.0), yy + ((i % 2) ? 1 : -1) * h * 0.12);
    }
    cairo_set_line_width(cr, w * 0.05);
    cairo_stroke(cr);
  });
  m.push_back([](cairo_t* cr, double x, double y, double w, double h) {  // nested diamonds
    const double cx = x + w / 2, cy = y + h / 2;
    cairo_set_line_width(cr, w * 0.04);
    for (double k : {0.42, 0.28, 0.14}) {
      poly(cr, {{cx, cy - h * k}, {cx + w * k, cy}, {cx, cy + h * k}, {cx - w * k, cy}});
      cairo_stroke(cr);
    }
    circle(cr, cx, cy, w * 0.04);
    cairo_fill(cr);
  });
  m.push_back([](cairo_t* cr, double x, double y, double w, double h) {  // crosses between dots
    cairo_set_line_width(cr, w * 0.06);
    for (int i = 0; i < 2; ++i) {
      const double cx = x + w * (0.3 + 0.4 * i), cy = y + h * 0.5;
      cairo_move_to(cr, cx - w * 0.12, cy);
      cairo_line_to(cr, cx + w * 0.12, cy);
      cairo_move_to(cr, cx, cy - h * 0.18);
      cairo_line_to(cr, cx, cy + h * 0.18);
      cairo_stroke(cr);
    }
    for (double fx : {0.1, 0.5, 0.9}) circle(cr, x + w * fx, y + h * 0.2, w * 0.035), circle(cr, x + w * fx, y + h * 0.8, w * 0.035);
    cairo_fill(cr);
  });
  m.push_back([](cairo_t* cr, double x, double y, double w, double h) {  // comb: a line with teeth
    cairo_set_line_width(cr, w * 0.05);
    cairo_move_to(cr, x + w * 0.06, y + h * 0.3);
    cairo_line_to(cr, x + w * 0.94, y + h * 0.3);
    cairo_stroke(cr);
    cairo_set_line_width(cr, w * 0.035);
    for (int i = 0; i < 7; ++i) {
      const double xx = x + w * (0.1 + 0.8 * i / 6.0);
      cairo_move_to(cr, xx, y + h * 0.3);
      cairo_line_to(cr, xx, y + h * 0.72);
    }
    cairo_stroke(cr);
  });
  m.push_back([](cairo_t* cr, double x, double y, double w, double h) {  // ringed dots
    cairo_set_line_width(cr, w * 0.035);
    for (int i = 0; i < 2; ++i) {
      const double cx = x + w * (0.28 + 0.44 * i), cy = y + h * 0.5;
      circle(cr, cx, cy, w * 0.15);
      cairo_stroke(cr);
      circle(cr, cx, cy, w * 0.05);
      cairo_fill(cr);
    }
  });
  return m;
}

std::string textile(Job& job, const nlohmann::json& cfg) {
  const Palette& p = job.pal;
  const int W = cfg.value("width", 1920), H = cfg.value("height", 1080);
  const int strip = std::max(40, cfg.value("strip", 160));
  Rng rng(uint64_t(cfg.value("seed", 11)));
  Canvas c(W, H);
  const Rgb base = mix(p.night, mix(p.navy, p.indigo, 0.4), 0.55);
  set(c.cr(), base);
  cairo_paint(c.cr());
  // Motifs go on a layer of their own, worn by the dye afterwards.
  Canvas motif_layer(W, H);
  cairo_t* cr = motif_layer.cr();

  const auto motifs = mudcloth_motifs();
  const int strips = (W + strip - 1) / strip;
  for (int s = 0; s < strips; ++s) {
    const double x0 = s * strip;
    const int kind = s % 4;  // mud cloth, woven stripes, mud cloth, narrow checks
    // Each strip has its own dye lot.
    const double tone = rng.range(-0.04, 0.04);
    cairo_rectangle(c.cr(), x0, 0, strip, H);
    set(c.cr(), lighten(base, 0.03 + tone), 1.0);
    cairo_fill(c.cr());
    const double row = strip * 0.9;
    const double offset = -rng.range(0, row);
    if (kind == 0 || kind == 2) {
      int m = rng.below(int(motifs.size()));
      for (double y = offset; y < H; y += row) {
        set(cr, p.cream, 0.13);
        motifs[size_t(m)](cr, x0 + strip * 0.08, y + row * 0.08, strip * 0.84, row * 0.84);
        m = (m + 1 + rng.below(2)) % int(motifs.size());
        // A thin rule between rows.
        cairo_rectangle(cr, x0 + strip * 0.1, y + row - 2, strip * 0.8, 3);
        set(cr, p.gold, 0.07);
        cairo_fill(cr);
      }
    } else if (kind == 1) {
      // Woven blocks of weft stripes, as in strip-woven cloth.
      const Rgb colours[4] = {p.gold, p.kente_green, p.kente_red, p.indigo_hi};
      for (double y = offset; y < H; y += row * 2) {
        for (int k = 0; k < 7; ++k) {
          cairo_rectangle(cr, x0, y + k * row * 0.12, strip, row * 0.06);
          set(cr, colours[(k + s) % 4], 0.16);
          cairo_fill(cr);
        }
        // A diamond chain in the plain part.
        const double cy = y + row * 1.4, cx = x0 + strip / 2;
        for (int k = -1; k <= 1; ++k) {
          const double dx = k * strip * 0.3;
          poly(cr, {{cx + dx, cy - row * 0.22}, {cx + dx + strip * 0.13, cy}, {cx + dx, cy + row * 0.22}, {cx + dx - strip * 0.13, cy}});
        }
        set(cr, p.gold, 0.12);
        cairo_fill(cr);
      }
    } else {
      // Narrow checks.
      const double q = strip / 8.0;
      for (double y = offset; y < H; y += q)
        for (int i = 0; i < 8; ++i)
          if ((int(std::floor((y - offset) / q)) + i) % 2 == 0) {
            cairo_rectangle(cr, x0 + i * q, y, q, q);
            set(cr, p.cream, 0.05);
            cairo_fill(cr);
          }
      cairo_rectangle(cr, x0 + strip * 0.5 - 3, 0, 6, H);
      set(cr, p.gold, 0.1);
      cairo_fill(cr);
    }
    // Seam with its stitches.
    cairo_rectangle(c.cr(), x0 - 2, 0, 4, H);
    set(c.cr(), p.night, 0.8);
    cairo_fill(c.cr());
    cairo_set_line_width(cr, 2);
    set(cr, p.cream, 0.12);
    for (double y = 6; y < H; y += 22) {
      cairo_move_to(cr, x0 - 6, y);
      cairo_line_to(cr, x0 + 6, y + 8);
    }
    cairo_stroke(cr);
  }

  // Hand-painted dye is uneven: wear the motifs away in places, soften them a touch.
  motif_layer.flush();
  {
    uint8_t* d = cairo_image_surface_get_data(motif_layer.surface());
    const int st = cairo_image_surface_get_stride(motif_layer.surface());
    for (int y = 0; y < H; ++y) {
      uint8_t* row = d + size_t(y) * st;
      for (int x = 0; x < W; ++x) {
        const double wear = std::clamp(0.75 + 0.9 * fbm(x * 0.02, y * 0.02, 21, 3) + 0.25 * noise2(x * 0.4, y * 0.4, 22), 0.15, 1.0);
        for (int k = 0; k < 4; ++k) row[x * 4 + k] = uint8_t(std::lround(row[x * 4 + k] * wear));
      }
    }
  }
  motif_layer.mark_dirty();
  motif_layer.blur(0.7);
  c.paint(motif_layer);

  // Threads and dye: modulate every pixel a little, then darken the edges.
  c.flush();
  uint8_t* data = cairo_image_surface_get_data(c.surface());
  const int stride = cairo_image_surface_get_stride(c.surface());
  for (int y = 0; y < H; ++y) {
    uint32_t* rowp = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < W; ++x) {
      const double weave = 0.04 * (((x / 2) % 2) ^ ((y / 2) % 2) ? 1 : -1);
      const double dye = 0.1 * fbm(x * 0.004, y * 0.004, 7) + 0.05 * noise2(x * 0.9, y * 0.05, 9);
      const double dx = (x - W / 2.0) / (W / 2.0), dy = (y - H / 2.0) / (H / 2.0);
      const double vignette = 1.0 - 0.35 * smoothstep(0.4, 1.4, std::sqrt(dx * dx + dy * dy));
      const double k = std::max(0.0, (1.0 + weave + dye) * vignette);
      uint32_t px = rowp[x];
      auto ch = [&](int sh) { return uint32_t(std::clamp(std::lround(((px >> sh) & 255) * k), 0L, 255L)) << sh; };
      rowp[x] = (px & 0xff000000u) | ch(16) | ch(8) | ch(0);
    }
  }
  c.mark_dirty();
  return job.save(c, "assets/ui/deco/textile.webp", 86);
}

// ---------------------------------------------------------------------------------------------
// Pattern: a white lattice of diamonds and zigzags on transparency; the kit lays it at 7 %.

std::string pattern(Job& job, const nlohmann::json& cfg) {
  const int W = cfg.value("width", 1920), H = cfg.value("height", 1080);
  const double cell = std::max(20, cfg.value("cell", 120));
  Canvas c(W, H);
  cairo_t* cr = c.cr();
  set(cr, {1, 1, 1}, 1.0);
  const int cols = int(W / cell) + 2, rows = int(H / cell) + 2;
  for (int j = 0; j < rows; ++j) {
    const double cy = j * cell;
    if (j % 4 == 2) {  // a zigzag band instead of a row of diamonds
      cairo_set_line_width(cr, 4);
      for (int k = 0; k < 2; ++k) {
        const double yy = cy + (k ? 14 : -14);
        cairo_move_to(cr, -cell, yy);
        for (int i = 0; i < cols * 4 + 4; ++i) cairo_line_to(cr, -cell + (i + 1) * cell / 4, yy + ((i % 2) ? -12 : 12));
        cairo_stroke(cr);
      }
      continue;
    }
    for (int i = 0; i < cols; ++i) {
      const double cx = i * cell + ((j % 2) ? cell / 2 : 0);
      const double r = cell * 0.42;
      cairo_set_line_width(cr, 4);
      poly(cr, {{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}});
      cairo_stroke(cr);
      cairo_set_line_width(cr, 2.5);
      const double r2 = r * 0.5;
      poly(cr, {{cx, cy - r2}, {cx + r2, cy}, {cx, cy + r2}, {cx - r2, cy}});
      cairo_stroke(cr);
      circle(cr, cx, cy, 4);
      circle(cr, cx + cell / 2, cy, 3);
      cairo_fill(cr);
    }
  }
  return job.save(c, "assets/ui/deco/pattern.webp", 90);
}

// ---------------------------------------------------------------------------------------------
// Side bands: a strip of woven cloth, laid down the screen's edges.

struct BandBlock {
  int kind;      // 0 weft stripes, 1 diamond chain, 2 checks, 3 teeth, 4 zigzag
  double height; // fraction of the band's height
};

void band(Job& job, const nlohmann::json& cfg, const std::vector<BandBlock>& blocks, Rgb accent, const std::string& path,
          std::string& err) {
  const Palette& p = job.pal;
  const int W = cfg.value("width", 128), H = cfg.value("height", 768);
  Canvas c(W, H);
  cairo_t* cr = c.cr();
  const Rgb ground{0.07, 0.045, 0.05};
  set(cr, ground);
  cairo_paint(cr);
  const double inner0 = W * 0.14, inner1 = W * 0.86, iw = inner1 - inner0;
  double y = 0;
  int n = 0;
  for (const auto& b : blocks) {
    const double bh = b.height * H;
    cairo_save(cr);
    cairo_rectangle(cr, inner0, y, iw, bh);
    cairo_clip(cr);
    switch (b.kind) {
      case 0: {  // weft stripes of gold, accent and green
        const Rgb cols[5] = {p.gold, ground, accent, p.gold_deep, p.kente_green};
        const int k = 10;
        for (int i = 0; i < k; ++i) {
          cairo_rectangle(cr, inner0, y + bh * i / k, iw, bh / k + 0.5);
          set(cr, cols[(i + n) % 5]);
          cairo_fill(cr);
        }
        break;
      }
      case 1: {  // chain of diamonds
        const int k = std::max(1, int(bh / (iw * 0.9)));
        for (int i = 0; i < k; ++i) {
          const double cy = y + bh * (i + 0.5) / k, cx = inner0 + iw / 2, r = std::min(iw * 0.42, bh / k * 0.46);
          poly(cr, {{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}});
          set(cr, p.gold);
          cairo_fill(cr);
          poly(cr, {{cx, cy - r * 0.55}, {cx + r * 0.55, cy}, {cx, cy + r * 0.55}, {cx - r * 0.55, cy}});
          set(cr, accent);
          cairo_fill(cr);
          circle(cr, cx, cy, r * 0.16);
          set(cr, p.gold_hi);
          cairo_fill(cr);
          for (double sx : {-1.0, 1.0}) {  // half diamonds at the sides
            poly(cr, {{cx + sx * iw / 2, cy - r * 0.5}, {cx + sx * (iw / 2 - r * 0.5), cy}, {cx + sx * iw / 2, cy + r * 0.5}});
            set(cr, p.kente_green);
            cairo_fill(cr);
          }
        }
        break;
      }
      case 2: {  // checks
        const double q = iw / 6;
        for (int j = 0; j * q < bh; ++j)
          for (int i = 0; i < 6; ++i) {
            cairo_rectangle(cr, inner0 + i * q, y + j * q, q, q);
            set(cr, ((i + j) % 2) ? p.gold : ground);
            cairo_fill(cr);
          }
        break;
      }
      case 3: {  // teeth from both sides
        const double q = iw / 3;
        for (int j = 0; j * q < bh + q; ++j) {
          const double yy = y + j * q;
          poly(cr, {{inner0, yy}, {inner0 + iw * 0.45, yy + q / 2}, {inner0, yy + q}});
          poly(cr, {{inner1, yy + q / 2}, {inner1 - iw * 0.45, yy + q}, {inner1, yy + q * 1.5}});
          set(cr, (j % 2) ? accent : p.gold);
          cairo_fill(cr);
        }
        break;
      }
      case 4: {  // vertical zigzag
        cairo_set_line_width(cr, iw * 0.16);
        set(cr, p.gold);
        const double q = iw * 0.55;
        cairo_move_to(cr, inner0 + iw * 0.25, y - q);
        for (int j = 0; j * q < bh + 2 * q; ++j) cairo_line_to(cr, inner0 + iw * ((j % 2) ? 0.25 : 0.75), y + j * q);
        cairo_stroke(cr);
        cairo_set_line_width(cr, iw * 0.06);
        set(cr, accent);
        cairo_move_to(cr, inner0 + iw * 0.25, y - q);
        for (int j = 0; j * q < bh + 2 * q; ++j) cairo_line_to(cr, inner0 + iw * ((j % 2) ? 0.25 : 0.75), y + j * q);
        cairo_stroke(cr);
        break;
      }
    }
    cairo_restore(cr);
    // Thin black weft between blocks.
    cairo_rectangle(cr, inner0, y + bh - 2, iw, 4);
    set(cr, ground);
    cairo_fill(cr);
    y += bh;
    ++n;
  }
  // Selvedges: gold warp edges with an accent thread inside.
  for (double x : {W * 0.04, W * 0.86 + W * 0.02}) {
    cairo_rectangle(cr, x, 0, W * 0.08, H);
    set(cr, p.gold);
    cairo_fill(cr);
  }
  for (double x : {W * 0.12, W * 0.86}) {
    cairo_rectangle(cr, x, 0, W * 0.02, H);
    set(cr, accent);
    cairo_fill(cr);
  }
  // A faint weave over it all.
  c.flush();
  for (int yy = 0; yy < H; ++yy) {
    uint32_t* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(c.surface()) + size_t(yy) * cairo_image_surface_get_stride(c.surface()));
    for (int x = 0; x < W; ++x) {
      const double k = 1.0 + ((((x / 2) + (yy / 2)) % 2) ? 0.06 : -0.06) + 0.08 * noise2(x * 0.1, yy * 0.02, 3);
      const uint32_t px = row[x];
      auto ch = [&](int sh) { return uint32_t(std::clamp(std::lround(((px >> sh) & 255) * k), 0L, 255L)) << sh; };
      row[x] = (px & 0xff000000u) | ch(16) | ch(8) | ch(0);
    }
  }
  c.mark_dirty();
  err = job.save(c, path, 90);
}

// ---------------------------------------------------------------------------------------------
// Corner ornament: the top-left corner, the kit mirrors it for the other three.

std::string corner(Job& job, const nlohmann::json& cfg) {
  const Palette& p = job.pal;
  const int W = cfg.value("width", 300), H = cfg.value("height", 216);
  Canvas c(W, H);
  cairo_t* cr = c.cr();
  cairo_scale(cr, W / 300.0, H / 216.0);
  auto gold_shape = [&](double y0, double y1) {
    gold_fill(cr, p, y0, y1);
    set(cr, OUTLINE, 0.85);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  };
  // Teeth hanging from the bars.
  for (int i = 0; i < 10; ++i) {
    const double x = 44 + i * 20;
    poly(cr, {{x, 20}, {x + 14, 20}, {x + 7, 32 - i * 0.6}});
    set(cr, (i % 2) ? p.kente_red : p.gold_deep, 0.95);
    cairo_fill(cr);
  }
  for (int i = 0; i < 6; ++i) {
    const double y = 44 + i * 20;
    poly(cr, {{20, y}, {20, y + 14}, {32.0 - i, y + 7}});
    set(cr, (i % 2) ? p.kente_red : p.gold_deep, 0.95);
    cairo_fill(cr);
  }
  // Main bars, tapering away from the corner.
  poly(cr, {{4, 4}, {250, 4}, {294, 11}, {250, 18}, {18, 18}, {18, 186}, {11, 212}, {4, 186}});
  gold_shape(4, 18);
  // Inner rule with a diamond at each end.
  cairo_set_line_width(cr, 3.5);
  set(cr, p.gold);
  cairo_move_to(cr, 36, 40);
  cairo_line_to(cr, 196, 40);
  cairo_move_to(cr, 40, 36);
  cairo_line_to(cr, 40, 140);
  cairo_stroke(cr);
  for (Pt d : {Pt{204, 40}, Pt{40, 148}}) {
    poly(cr, {{d.x, d.y - 8}, {d.x + 8, d.y}, {d.x, d.y + 8}, {d.x - 8, d.y}});
    gold_shape(d.y - 8, d.y + 8);
  }
  // Dots along the inner rule.
  for (int i = 0; i < 4; ++i) {
    circle(cr, 70 + i * 34, 50, 3.2);
    circle(cr, 50, 70 + i * 20, 3.2);
  }
  set(cr, p.gold_hi, 0.9);
  cairo_fill(cr);
  // Corner rosette: a diamond in a square.
  rounded_rect(cr, 4, 4, 48, 48, 4);
  gold_shape(4, 52);
  poly(cr, {{28, 10}, {46, 28}, {28, 46}, {10, 28}});
  set(cr, p.night);
  fill_outline(cr, OUTLINE, 2);
  poly(cr, {{28, 17}, {39, 28}, {28, 39}, {17, 28}});
  set(cr, p.kente_red);
  cairo_fill(cr);
  circle(cr, 28, 28, 4.5);
  set(cr, p.gold_hi);
  cairo_fill(cr);
  return job.save(c, "assets/ui/deco/corner_1.webp", 100);
}

// ---------------------------------------------------------------------------------------------
// Divider: end caps of 110 px, a centre piece between 0.455 and 0.555 of the width, and
// between them a rule that is the same in every column so the kit can stretch it.

std::string divider(Job& job, const nlohmann::json& cfg) {
  const Palette& p = job.pal;
  const int W = cfg.value("width", 1000), H = cfg.value("height", 48);
  Canvas c(W, H);
  cairo_t* cr = c.cr();
  const double s = H / 48.0, cy = H / 2.0;
  const double cap = 110, mid = W / 2.0;
  // The rule: a main line and two hairlines, the full width between the cap tips.
  auto rule = [&](double x0, double x1) {
    cairo_rectangle(cr, x0, cy - 2.5 * s, x1 - x0, 5 * s);
    use(cr, linear(0, cy - 2.5 * s, 0, cy + 2.5 * s, {{0, p.gold_hi}, {0.5, p.gold}, {1, p.gold_deep}}));
    cairo_fill(cr);
    for (double d : {-8.0, 8.0}) {
      cairo_rectangle(cr, x0, cy + d * s - 0.9 * s, x1 - x0, 1.8 * s);
      set(cr, p.gold, 0.7);
      cairo_fill(cr);
    }
  };
  rule(cap * 0.55, W - cap * 0.55);
  auto diamond = [&](double x, double y, double rx, double ry, Rgb fill) {
    poly(cr, {{x, y - ry}, {x + rx, y}, {x, y + ry}, {x - rx, y}});
    set(cr, fill);
    fill_outline(cr, OUTLINE, 2 * s, 0.8);
  };
  // Caps: a diamond tip, a dot and a pair of barbs, drawn for the left end and mirrored.
  for (int side = 0; side < 2; ++side) {
    cairo_save(cr);
    if (side) {
      cairo_translate(cr, W, 0);
      cairo_scale(cr, -1, 1);
    }
    circle(cr, 6 * s, cy, 3.5 * s);
    set(cr, p.gold);
    cairo_fill(cr);
    poly(cr, {{14 * s, cy}, {30 * s, cy - 11 * s}, {46 * s, cy}, {30 * s, cy + 11 * s}});
    gold_fill(cr, p, cy - 11 * s, cy + 11 * s);
    set(cr, OUTLINE, 0.8);
    cairo_set_line_width(cr, 2 * s);
    cairo_stroke(cr);
    diamond(30 * s, cy, 4 * s, 4 * s, p.kente_red);
    poly(cr, {{50 * s, cy}, {66 * s, cy - 9 * s}, {60 * s, cy}, {66 * s, cy + 9 * s}});
    set(cr, p.gold);
    fill_outline(cr, OUTLINE, 1.5 * s, 0.7);
    cairo_restore(cr);
  }
  // Centre piece: a large diamond flanked by two small ones.
  for (double dx : {-34.0, 34.0}) diamond(mid + dx * s, cy, 7 * s, 7 * s, p.gold);
  poly(cr, {{mid, cy - 22 * s}, {mid + 24 * s, cy}, {mid, cy + 22 * s}, {mid - 24 * s, cy}});
  gold_fill(cr, p, cy - 22 * s, cy + 22 * s);
  set(cr, OUTLINE, 0.85);
  cairo_set_line_width(cr, 2.5 * s);
  cairo_stroke(cr);
  diamond(mid, cy, 12 * s, 11 * s, p.night);
  diamond(mid, cy, 5 * s, 5 * s, p.gold_hi);
  return job.save(c, "assets/ui/deco/div_1.webp", 100);
}

// ---------------------------------------------------------------------------------------------
// Gold brush stroke: pressed in at the left, dragging out into dry bristle streaks at the right.

std::string paint_gold(Job& job, const nlohmann::json& cfg) {
  const Palette& p = job.pal;
  const int W = cfg.value("width", 840), H = cfg.value("height", 104);
  const uint32_t seed = uint32_t(cfg.value("seed", 5));
  Canvas c(W, H);
  c.flush();
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const double t = double(x) / W;
      const double yc = H * (0.53 - 0.07 * t) + H * 0.025 * std::sin(t * 4.0 + 0.5);
      // Pressure: full soon after the start, easing off along the drag.
      const double half = H * 0.43 * (1.0 - 0.25 * t) * (1.0 + 0.08 * fbm(t * 3.0, 0.5, seed + 1, 2));
      const double v = (y - yc) / half;  // -1 .. 1 across the stroke
      // Bristles: streaks running along the stroke.
      const double streak = fbm(x * 0.004, y * 0.3, seed, 4);
      const double edge = 0.96 + 0.12 * fbm(x * 0.02, y * 0.08, seed + 5, 3) - 0.08 * std::max(0.0, -streak);
      double a = 1.0 - smoothstep(edge - 0.07, edge, std::abs(v));
      // The pressed start is a rounded blot.
      const double start = 0.035;
      if (t < start) {
        const double u = (start - t) / start;
        a *= 1.0 - smoothstep(0.9, 1.0, std::hypot(v, u) + 0.05 * fbm(x * 0.1, y * 0.1, seed + 3, 2));
      }
      // Towards the end the brush runs dry: streaks break up and stop at different lengths.
      const double dry = smoothstep(0.4, 0.95, t);
      a *= 1.0 - smoothstep(-0.1, 0.12, dry * 0.9 - 0.35 - streak);
      const double end = 0.84 + 0.14 * fbm(0.5, y * 0.2, seed + 9, 2) + 0.05 * streak;
      a *= 1.0 - smoothstep(end - 0.05, end, t);
      // Thin gaps where few bristles touched, more near the edges.
      a *= 1.0 - 0.45 * smoothstep(0.1, 0.45, -streak) * (0.4 + 0.6 * std::abs(v));
      if (a <= 0.004) continue;
      const double shade = std::clamp(0.55 + 0.6 * streak - 0.25 * v, 0.0, 1.0);
      const Rgb col = shade < 0.5 ? mix(p.gold_deep, p.gold, shade * 2) : mix(p.gold, p.gold_hi, (shade - 0.5) * 1.2);
      c.put(x, y, col, a);
    }
  }
  c.mark_dirty();
  return job.save(c, "assets/ui/deco/paint_gold.webp", 100);
}

}  // namespace

std::string make_deco(Job& job) {
  std::string err;
  auto cfg = read_json(job.content_dir + "/deco.json", err);
  if (!err.empty()) return err;
  if (err = textile(job, cfg.value("textile", nlohmann::json::object())); !err.empty()) return err;
  if (err = pattern(job, cfg.value("pattern", nlohmann::json::object())); !err.empty()) return err;
  const auto bcfg = cfg.value("band", nlohmann::json::object());
  band(job, bcfg, {{0, 0.125}, {1, 0.25}, {2, 0.0833}, {0, 0.125}, {4, 0.2917}, {0, 0.125}}, job.pal.kente_red,
       "assets/ui/deco/band_1.webp", err);
  if (!err.empty()) return err;
  band(job, bcfg, {{3, 0.1667}, {0, 0.125}, {1, 0.25}, {0, 0.125}, {2, 0.0833}, {3, 0.25}}, job.pal.kente_red,
       "assets/ui/deco/band_3.webp", err);
  if (!err.empty()) return err;
  if (err = corner(job, cfg.value("corner", nlohmann::json::object())); !err.empty()) return err;
  if (err = divider(job, cfg.value("divider", nlohmann::json::object())); !err.empty()) return err;
  return paint_gold(job, cfg.value("paint_gold", nlohmann::json::object()));
}

}  // namespace uiart
