// Fighter name logos: polished gold capitals leaning forward and swelling a little in the
// middle, a double dark outline with a gold rim between, over a slash in the fighter's colour.
// Transparent background; as tall as the configured height, as wide as the lettering.
#include <algorithm>
#include <cmath>

#include "art.h"
#include "font_face.h"

namespace uiart {
namespace {

const Rgb INK{0.05, 0.03, 0.06};

// Gentle banner swell: letters near the middle stand taller and higher; everything leans.
struct Warp {
  double cx, half_w, base;
  Pt operator()(Pt p) const {
    const double u = std::clamp((p.x - cx) / half_w, -1.2, 1.2);
    const double bulge = 1.0 - u * u;
    Pt q;
    q.y = base + (p.y - base) * (1.0 + 0.10 * bulge) - 7.0 * bulge;
    q.x = p.x + (base - q.y) * 0.14;
    return q;
  }
};

// Replaces the current path by its warped, flattened copy.
void warp_path(cairo_t* cr, const Warp& w) {
  cairo_save(cr);
  cairo_set_tolerance(cr, 0.05);
  cairo_path_t* path = cairo_copy_path_flat(cr);
  cairo_restore(cr);
  cairo_new_path(cr);
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t* d = &path->data[i];
    switch (d->header.type) {
      case CAIRO_PATH_MOVE_TO: {
        Pt q = w({d[1].point.x, d[1].point.y});
        cairo_move_to(cr, q.x, q.y);
        break;
      }
      case CAIRO_PATH_LINE_TO: {
        Pt q = w({d[1].point.x, d[1].point.y});
        cairo_line_to(cr, q.x, q.y);
        break;
      }
      case CAIRO_PATH_CLOSE_PATH:
        cairo_close_path(cr);
        break;
      case CAIRO_PATH_CURVE_TO:  // not in a flattened path
        break;
    }
  }
  cairo_path_destroy(path);
}

std::string logo(Job& job, const FontFace& font, const nlohmann::json& cfg, const nlohmann::json& entry) {
  const Palette& p = job.pal;
  const std::string key = entry.value("key", ""), text = entry.value("text", "");
  if (key.empty() || text.empty()) return "names.json: a logo needs a key and a text";
  const Rgb accent = rgb_of(entry.value("accent", nlohmann::json()), p.kente_red);
  // Drawn on a roomy canvas, then cropped to the lettering, so accents are never cut.
  const int H = int(cfg.value("height", 240) * 1.5);
  const double size = cfg.value("size", 150.0), tracking = cfg.value("tracking", 6.0);
  const double margin = 40;

  Canvas probe(8, 8);
  const double tw = text_width(probe.cr(), font, size, text, tracking);
  const int W = int(std::ceil(tw + 2 * margin + 60));
  const double base = H * 0.62;
  const Warp warp{margin + 30 + tw / 2, tw / 2, base};

  auto letters = [&](cairo_t* cr) {
    cairo_new_path(cr);
    text_path(cr, font, size, text, margin + 30, base, tracking);
    warp_path(cr, warp);
  };
  // The slash: a long tapered blade under the lower half of the letters.
  auto slash = [&](cairo_t* cr) {
    cairo_new_path(cr);
    std::vector<Pt> top, bottom;
    const double x0 = margin + 4, x1 = margin + 30 + tw + 26;
    for (int i = 0; i <= 40; ++i) {
      const double t = i / 40.0, x = x0 + (x1 - x0) * t;
      const double thick = 40.0 * std::sin(M_PI * std::pow(t, 0.8));
      top.push_back(warp({x, base - 4 - thick * 0.6}));
      bottom.push_back(warp({x, base + 8 + thick * 0.55}));
    }
    std::reverse(bottom.begin(), bottom.end());
    top.insert(top.end(), bottom.begin(), bottom.end());
    poly(cr, top);
  };

  Canvas c(W, H);
  cairo_t* cr = c.cr();
  // Soft drop shadow.
  {
    Canvas sh(W, H);
    cairo_t* s = sh.cr();
    cairo_translate(s, 4, 10);
    slash(s);
    set(s, INK, 0.7);
    cairo_fill(s);
    letters(s);
    cairo_set_line_width(s, 26);
    set(s, INK, 0.7);
    cairo_stroke_preserve(s);
    cairo_fill(s);
    sh.blur(6);
    c.paint(sh);
  }
  // Slash in the fighter's colour.
  slash(cr);
  use(cr, linear(0, base - 30, 0, base + 24, {{0, lighten(accent, 0.35)}, {0.5, accent}, {1, darken(accent, 0.45)}}));
  cairo_fill_preserve(cr);
  set(cr, INK, 0.95);
  cairo_set_line_width(cr, 7);
  cairo_stroke(cr);
  // A woven row of small triangles along the slash, fading towards its tips.
  for (double x = margin + 40; x < margin + 30 + tw; x += 22) {
    const double t = (x - margin) / (tw + 56);
    const double a = std::sin(M_PI * t);
    Pt l = warp({x, base + 22}), r = warp({x + 14, base + 22}), tip = warp({x + 7, base + 12});
    poly(cr, {l, tip, r});
    set(cr, lighten(accent, 0.6), 0.55 * a);
    cairo_fill(cr);
  }
  // Letters: dark outline, gold rim, thin dark line, metal face.
  const double top = base - size * 0.78, bottom = base + 4;
  letters(cr);
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_set_line_width(cr, 26);
  set(cr, INK);
  cairo_stroke(cr);
  cairo_append_path(cr, path);
  cairo_set_line_width(cr, 15);
  use(cr, linear(0, top, 0, bottom, {{0, p.gold_hi}, {0.5, p.gold}, {1, p.gold_deep}}));
  cairo_stroke(cr);
  cairo_append_path(cr, path);
  cairo_set_line_width(cr, 5);
  set(cr, mix(INK, p.bronze, 0.4));
  cairo_stroke(cr);
  cairo_append_path(cr, path);
  gold_fill(cr, p, top, bottom);
  cairo_new_path(cr);
  // Sheen on the upper part of the letters, and a bright edge along their tops.
  cairo_save(cr);
  cairo_append_path(cr, path);
  cairo_clip(cr);
  cairo_rectangle(cr, 0, top - 20, W, (bottom - top) * 0.42 + 20);
  use(cr, linear(0, top - 20, 0, top + (bottom - top) * 0.42, {{0, {1, 1, 1}, 0.55}, {1, {1, 1, 1}, 0.0}}));
  cairo_fill(cr);
  cairo_append_path(cr, path);
  cairo_translate(cr, 0, 4);
  cairo_set_line_width(cr, 3);
  set(cr, {1, 0.98, 0.88}, 0.5);
  cairo_stroke(cr);
  cairo_restore(cr);
  cairo_path_destroy(path);
  // Crop to the drawing with a small margin, keeping the shadow.
  c.flush();
  int x0 = W, y0 = H, x1 = -1, y1 = -1;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (c.alpha_at(x, y) > 0.02) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return "logo of " + key + " is empty";
  const int pad = 8;
  x0 = std::max(0, x0 - pad);
  y0 = std::max(0, y0 - pad);
  x1 = std::min(W - 1, x1 + pad);
  y1 = std::min(H - 1, y1 + pad);
  Canvas out(x1 - x0 + 1, y1 - y0 + 1);
  out.paint(c, -x0, -y0);
  return job.save(out, "assets/ui/names/" + key + ".png");
}

}  // namespace

std::string make_names(Job& job) {
  std::string err;
  auto cfg = read_json(job.content_dir + "/names.json", err);
  if (!err.empty()) return err;
  FontFace font(cfg.value("font", ""));
  if (!font.ok()) return font.error();
  if (!cfg.contains("logos") || !cfg["logos"].is_array()) return "names.json: no logos";
  for (const auto& e : cfg["logos"])
    if (err = logo(job, font, cfg, e); !err.empty()) return err;
  return "";
}

}  // namespace uiart
