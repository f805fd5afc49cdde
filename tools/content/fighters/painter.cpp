#include "painter.h"

#include <functional>
#include <string>

namespace figen {

namespace {

constexpr double OUTLINE_W = 3.4;
const Rgb OUTLINE{0.09, 0.09, 0.1};
const V2 SHADOW_SIDE{-3.5, -4.5};  // light comes from the top front

using PathFn = std::function<void()>;

struct Ctx {
  cairo_t* cr;
  const Rig& rig;
  Layer layer;
  double dim = 1.0;  // far-side darkening
  bool mask() const { return layer != Layer::ALL; }
};

Rgb times(const Paint& p, double m) { return {p.c.r * m, p.c.g * m, p.c.b * m}; }
Rgb shadow_of(const Paint& p, double m) {
  return p.has_shadow ? Rgb{p.shadow.r * m, p.shadow.g * m, p.shadow.b * m} : times(p, m * 0.72);
}

void set_rgb(cairo_t* cr, Rgb c, double a = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// Fills a shape with a cel-shaded paint: the back-bottom rim gets the shadow shade (a pure
// scale of the colour, so key colours stay keys), then the dark outline.
void shape(Ctx& c, const PathFn& path, const Paint& p, bool outline = true, double mult = 1.0) {
  cairo_t* cr = c.cr;
  if (c.mask()) {
    cairo_new_path(cr);
    path();
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
    return;
  }
  double m = mult * c.dim;
  cairo_save(cr);
  cairo_new_path(cr);
  path();
  set_rgb(cr, shadow_of(p, m));
  cairo_fill_preserve(cr);
  cairo_clip(cr);
  cairo_translate(cr, -SHADOW_SIDE.x, -SHADOW_SIDE.y);
  cairo_new_path(cr);
  path();
  set_rgb(cr, times(p, m));
  cairo_fill(cr);
  cairo_restore(cr);
  if (outline) {
    cairo_new_path(cr);
    path();
    set_rgb(cr, OUTLINE);
    cairo_set_line_width(cr, OUTLINE_W);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
}

// Ornaments (horns, fins, hanging hair and cloth) are drawn in the picture only: the body
// outline that gives the hurtbox is the body itself.
void ornament(Ctx& c, const PathFn& path, const Paint& p, bool outline = true, double mult = 1.0) {
  if (c.layer == Layer::ALL) shape(c, path, p, outline, mult);
}

void line(Ctx& c, V2 a, V2 b, double w, Rgb col, double alpha = 1.0) {
  if (c.mask()) return;
  cairo_new_path(c.cr);
  cairo_move_to(c.cr, a.x, a.y);
  cairo_line_to(c.cr, b.x, b.y);
  set_rgb(c.cr, col, alpha);
  cairo_set_line_width(c.cr, w);
  cairo_set_line_cap(c.cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(c.cr);
}

void capsule_path(cairo_t* cr, V2 a, V2 b, double ra, double rb) {
  V2 d = b - a;
  double L = len(d);
  if (L < 1e-3) {
    cairo_arc(cr, a.x, a.y, std::max(ra, rb), 0, 2 * PI);
    return;
  }
  double ang = std::atan2(d.y, d.x);
  double phi = std::asin(std::clamp((ra - rb) / L, -0.95, 0.95));
  cairo_new_sub_path(cr);
  cairo_arc(cr, a.x, a.y, ra, ang + PI / 2 + phi, ang + 3 * PI / 2 - phi);
  cairo_arc(cr, b.x, b.y, rb, ang - PI / 2 - phi, ang + PI / 2 + phi);
  cairo_close_path(cr);
}

void poly_path(cairo_t* cr, std::initializer_list<V2> pts) {
  bool first = true;
  for (V2 p : pts) {
    if (first) cairo_move_to(cr, p.x, p.y);
    else cairo_line_to(cr, p.x, p.y);
    first = false;
  }
  cairo_close_path(cr);
}

void circle_path(cairo_t* cr, V2 c, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, c.x, c.y, r, 0, 2 * PI);
}

const Paint* opt_paint(const Rig& rig, const json& cos, const char* field) {
  if (!cos.contains(field) || !cos[field].is_string()) return nullptr;
  return &rig.paint(cos[field].get<std::string>());
}

std::string str(const json& j, const char* k, const std::string& d = "") {
  return j.contains(k) && j[k].is_string() ? j[k].get<std::string>() : d;
}

// ---------------------------------------------------------------- effects

Paint fx_paint(const Rig& rig) {
  auto it = rig.paints.find("fx");
  if (it != rig.paints.end()) return it->second;
  Paint p;
  p.key = "fx";
  p.c = {0.30, 0.85, 1.00};
  return p;
}

void fx_fill(cairo_t* cr, const Paint& fx, double shade, double alpha) {
  set_rgb(cr, times(fx, shade), alpha);
  cairo_fill(cr);
}

void glow_disc(cairo_t* cr, const Paint& fx, V2 c, double r, double alpha) {
  cairo_pattern_t* pat = cairo_pattern_create_radial(c.x, c.y, 0, c.x, c.y, r);
  cairo_pattern_add_color_stop_rgba(pat, 0, fx.c.r, fx.c.g, fx.c.b, alpha);
  cairo_pattern_add_color_stop_rgba(pat, 0.6, fx.c.r, fx.c.g, fx.c.b, alpha * 0.55);
  cairo_pattern_add_color_stop_rgba(pat, 1, fx.c.r, fx.c.g, fx.c.b, 0);
  cairo_new_path(cr);
  circle_path(cr, c, r);
  cairo_set_source(cr, pat);
  cairo_fill(cr);
  cairo_pattern_destroy(pat);
}

V2 jv(const json& j, const char* k, V2 d = {}) {
  if (!j.contains(k)) return d;
  return {j[k][0].get<double>(), j[k][1].get<double>()};
}

void crescent(cairo_t* cr, V2 c, double r, double a0, double a1, double w) {
  // a thick arc whose thickness swells in the middle: outer arc out, inner arc back
  double s0 = a0 * PI / 180, s1 = a1 * PI / 180;
  int n = 24;
  cairo_new_path(cr);
  for (int i = 0; i <= n; ++i) {
    double t = double(i) / n, a = s0 + (s1 - s0) * t;
    double rr = r + w * 0.5 * std::sin(PI * t);
    V2 p = c + V2{std::cos(a), std::sin(a)} * rr;
    if (i == 0) cairo_move_to(cr, p.x, p.y);
    else cairo_line_to(cr, p.x, p.y);
  }
  for (int i = n; i >= 0; --i) {
    double t = double(i) / n, a = s0 + (s1 - s0) * t;
    double rr = r - w * 0.5 * std::sin(PI * t);
    V2 p = c + V2{std::cos(a), std::sin(a)} * rr;
    cairo_line_to(cr, p.x, p.y);
  }
  cairo_close_path(cr);
}

void draw_shark(cairo_t* cr, const Paint& fx, V2 c, double s, double open, double alpha) {
  cairo_save(cr);
  cairo_translate(cr, c.x, c.y);
  cairo_scale(cr, s, s);
  // body, facing +x
  cairo_new_path(cr);
  cairo_move_to(cr, 120, 8);
  cairo_curve_to(cr, 80, 40, -40, 42, -110, 12);
  cairo_line_to(cr, -160, 50);  // tail top
  cairo_line_to(cr, -145, 0);
  cairo_line_to(cr, -165, -45);
  cairo_line_to(cr, -110, -10);
  cairo_curve_to(cr, -40, -38, 60, -34, 110, -8 - 30 * open);
  cairo_line_to(cr, 40, -4);  // open jaw
  cairo_close_path(cr);
  set_rgb(cr, times(fx, 0.85), alpha);
  cairo_fill(cr);
  // dorsal fin
  cairo_new_path(cr);
  poly_path(cr, {{-10, 36}, {-40, 90}, {-55, 34}});
  set_rgb(cr, times(fx, 0.7), alpha);
  cairo_fill(cr);
  // teeth
  for (int i = 0; i < 5; ++i) {
    double x = 100 - i * 13;
    cairo_new_path(cr);
    poly_path(cr, {{x, 4}, {x - 5, -6}, {x - 10, 4}});
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
  }
  // eye
  cairo_new_path(cr);
  circle_path(cr, {70, 16}, 5);
  cairo_set_source_rgba(cr, 0.05, 0.05, 0.08, alpha);
  cairo_fill(cr);
  cairo_restore(cr);
}

void draw_lion(cairo_t* cr, const Paint& fx, V2 c, double s, double alpha) {
  cairo_save(cr);
  cairo_translate(cr, c.x, c.y);
  cairo_scale(cr, s, s);
  for (int i = 0; i < 14; ++i) {  // mane rays
    double a = i * 2 * PI / 14;
    cairo_new_path(cr);
    poly_path(cr, {{std::cos(a - 0.25) * 40, std::sin(a - 0.25) * 40}, {std::cos(a) * 95, std::sin(a) * 95},
                   {std::cos(a + 0.25) * 40, std::sin(a + 0.25) * 40}});
    set_rgb(cr, times(fx, 0.7), alpha * 0.8);
    cairo_fill(cr);
  }
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 55, 0, 2 * PI);
  set_rgb(cr, times(fx, 0.95), alpha);
  cairo_fill(cr);
  cairo_new_path(cr);  // open roaring mouth
  cairo_arc(cr, 18, -22, 22, 0, 2 * PI);
  cairo_set_source_rgba(cr, 0.05, 0.05, 0.1, alpha);
  cairo_fill(cr);
  for (double ex : {-14.0, 26.0}) {
    cairo_new_path(cr);
    cairo_arc(cr, ex, 18, 6, 0, 2 * PI);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void draw_wave(cairo_t* cr, const Paint& fx, V2 c, double s, double phase, double alpha) {
  cairo_save(cr);
  cairo_translate(cr, c.x, c.y);
  cairo_scale(cr, s, s);
  cairo_new_path(cr);
  cairo_move_to(cr, -120, -60);
  cairo_curve_to(cr, -60, -50, -10, 40, 40, 70 + 8 * std::sin(phase * 2 * PI));
  cairo_curve_to(cr, 90, 90, 130, 40, 100, 10);
  cairo_curve_to(cr, 80, 40, 60, 30, 70, 0);
  cairo_curve_to(cr, 90, -40, 60, -60, 20, -62);
  cairo_close_path(cr);
  set_rgb(cr, times(fx, 0.8), alpha);
  cairo_fill(cr);
  for (int i = 0; i < 6; ++i) {  // foam
    double a = phase * 2 * PI + i;
    cairo_new_path(cr);
    circle_path(cr, {70 + 30 * std::cos(a), 60 + 18 * std::sin(a)}, 7 + 3 * std::sin(a * 1.7));
    set_rgb(cr, times(fx, 1.0), alpha);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

}  // namespace

void draw_fx_list(cairo_t* cr, const Rig& rig, const json& list) {
  if (!list.is_array()) return;
  Paint fx = fx_paint(rig);
  for (const json& f : list) {
    std::string t = str(f, "type");
    double a = f.value("alpha", 0.9);
    V2 c = jv(f, "c");
    if (t == "slash") {
      double r = f.value("r", 120.0), w = f.value("w", 26.0);
      double a0 = f.value("a0", 120.0), a1 = f.value("a1", -30.0);
      crescent(cr, c, r, a0, a1, w * 1.9);
      fx_fill(cr, fx, 0.75, a * 0.35);
      crescent(cr, c, r, a0, a1, w);
      fx_fill(cr, fx, 1.0, a);
      crescent(cr, c, r + w * 0.12, a0 + (a1 - a0) * 0.15, a1 - (a1 - a0) * 0.1, w * 0.3);
      cairo_set_source_rgba(cr, 1, 1, 1, a * 0.8);
      cairo_fill(cr);
    } else if (t == "orb") {
      double r = f.value("r", 40.0);
      glow_disc(cr, fx, c, r * 1.8, a * 0.6);
      cairo_new_path(cr);
      circle_path(cr, c, r);
      fx_fill(cr, fx, 1.0, a);
      cairo_new_path(cr);
      circle_path(cr, c + V2{r * 0.15, r * 0.1}, r * 0.5);
      cairo_set_source_rgba(cr, 1, 1, 1, a * 0.85);
      cairo_fill(cr);
    } else if (t == "ring") {
      double r = f.value("r", 60.0), w = f.value("w", 10.0);
      cairo_new_path(cr);
      cairo_save(cr);
      cairo_translate(cr, c.x, c.y);
      cairo_scale(cr, 1.0, f.value("squash", 1.0));
      cairo_arc(cr, 0, 0, r, 0, 2 * PI);
      cairo_restore(cr);
      set_rgb(cr, times(fx, 1.0), a);
      cairo_set_line_width(cr, w);
      cairo_stroke(cr);
    } else if (t == "streak") {
      V2 p = jv(f, "a"), q = jv(f, "b");
      cairo_new_path(cr);
      cairo_move_to(cr, p.x, p.y);
      cairo_line_to(cr, q.x, q.y);
      set_rgb(cr, times(fx, 1.0), a);
      cairo_set_line_width(cr, f.value("w", 8.0));
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
    } else if (t == "shark") {
      glow_disc(cr, fx, c, 150 * f.value("s", 1.0), a * 0.3);
      draw_shark(cr, fx, c, f.value("s", 1.0), f.value("open", 0.5), a);
    } else if (t == "lion") {
      glow_disc(cr, fx, c, 120 * f.value("s", 1.0), a * 0.35);
      draw_lion(cr, fx, c, f.value("s", 1.0), a);
    } else if (t == "wave") {
      draw_wave(cr, fx, c, f.value("s", 1.0), f.value("phase", 0.0), a);
    } else if (t == "glow") {
      glow_disc(cr, fx, c, f.value("r", 80.0), a);
    } else if (t == "flame") {
      double s = f.value("s", 1.0), ph = f.value("phase", 0.0);
      for (int i = 0; i < 7; ++i) {
        double x = c.x + (i - 3) * 22 * s, h = (60 + 40 * std::sin(ph * 6.28 + i * 1.3)) * s;
        cairo_new_path(cr);
        cairo_move_to(cr, x - 16 * s, c.y);
        cairo_curve_to(cr, x - 14 * s, c.y + h * 0.6, x + 6 * s, c.y + h * 0.8, x + 2 * s, c.y + h);
        cairo_curve_to(cr, x + 16 * s, c.y + h * 0.5, x + 14 * s, c.y + h * 0.2, x + 16 * s, c.y);
        cairo_close_path(cr);
        set_rgb(cr, times(fx, 0.8 + 0.2 * (i % 2)), a * 0.75);
        cairo_fill(cr);
      }
    } else if (t == "quake") {
      double x0 = f.value("x0", -100.0), x1 = f.value("x1", 300.0), h = f.value("h", 40.0);
      int n = f.value("n", 7);
      for (int i = 0; i < n; ++i) {
        double x = x0 + (x1 - x0) * (i + 0.5) / n, hh = h * (0.6 + 0.4 * std::sin(i * 2.1 + h));
        cairo_new_path(cr);
        poly_path(cr, {{x - 18, 0}, {x - 6, hh}, {x + 4, hh * 0.8}, {x + 16, 0}});
        set_rgb(cr, {0.33, 0.27, 0.22});
        cairo_fill_preserve(cr);
        set_rgb(cr, OUTLINE);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
      }
      glow_disc(cr, fx, {(x0 + x1) / 2, 6}, (x1 - x0) * 0.55, a * 0.45);
      cairo_new_path(cr);
      cairo_move_to(cr, x0, 2);
      for (int i = 1; i <= 10; ++i) cairo_line_to(cr, x0 + (x1 - x0) * i / 10, 2 + ((i % 2) ? 9 : -5));
      set_rgb(cr, times(fx, 1.0), a);
      cairo_set_line_width(cr, 6);
      cairo_stroke(cr);
    }
  }
}

namespace {

// ---------------------------------------------------------------- props

void draw_horse(Ctx& c, V2 o, double phase, bool far_part) {
  const Rig& rig = c.rig;
  const Paint& coat = rig.paint("horse");
  const Paint& mane = rig.paint("horse_mane");
  const Paint& hoof = rig.paint("hoof");
  cairo_t* cr = c.cr;
  auto leg = [&](V2 hip, double off, bool front, double dim) {
    double ph = (phase + off) * 2 * PI;
    double swing = std::sin(ph) * (front ? 34 : 30);
    double lift = std::max(0.0, std::cos(ph)) * 38;
    V2 foot = {hip.x + swing, o.y + 4 + lift};
    V2 knee = {hip.x + swing * 0.35 + (front ? 10 : -12), (hip.y + foot.y) / 2 + (front ? 0 : 6)};
    double save = c.dim;
    c.dim = dim;
    shape(c, [&] { capsule_path(cr, hip, knee, 22, 12); }, coat);
    shape(c, [&] { capsule_path(cr, knee, foot, 11, 9); }, coat);
    shape(c, [&] { capsule_path(cr, foot, foot + V2{8, -4}, 10, 10); }, hoof);
    c.dim = save;
  };
  V2 fh = o + V2{84, 200}, hh = o + V2{-86, 200};
  if (far_part) {
    leg(fh + V2{-8, 0}, 0.5, true, 0.78);
    leg(hh + V2{-8, 0}, 0.0, false, 0.78);
    return;
  }
  double bob = std::sin(phase * 4 * PI) * 5;
  V2 b = o + V2{0, bob};
  // tail
  shape(c, [&] {
    cairo_move_to(cr, b.x - 120, b.y + 235);
    cairo_curve_to(cr, b.x - 175, b.y + 230, b.x - 205, b.y + 180 + 20 * std::sin(phase * 6.28),
                   b.x - 215, b.y + 120);
    cairo_curve_to(cr, b.x - 180, b.y + 170, b.x - 150, b.y + 200, b.x - 118, b.y + 212);
    cairo_close_path(cr);
  }, mane);
  // barrel and neck
  shape(c, [&] {
    cairo_save(cr);
    cairo_translate(cr, b.x, b.y + 218);
    cairo_scale(cr, 128, 52);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_restore(cr);
  }, coat);
  shape(c, [&] {
    poly_path(cr, {b + V2{70, 250}, b + V2{150, 330}, b + V2{184, 318}, b + V2{128, 215}});
  }, coat);
  // head
  shape(c, [&] {
    cairo_move_to(cr, b.x + 150, b.y + 345);
    cairo_curve_to(cr, b.x + 175, b.y + 350, b.x + 235, b.y + 300, b.x + 238, b.y + 282);
    cairo_curve_to(cr, b.x + 236, b.y + 268, b.x + 214, b.y + 268, b.x + 200, b.y + 276);
    cairo_curve_to(cr, b.x + 185, b.y + 290, b.x + 160, b.y + 300, b.x + 140, b.y + 316);
    cairo_close_path(cr);
  }, coat);
  shape(c, [&] { poly_path(cr, {b + V2{152, 345}, b + V2{160, 372}, b + V2{170, 342}}); }, coat);  // ear
  // mane along the neck
  shape(c, [&] {
    cairo_move_to(cr, b.x + 150, b.y + 342);
    cairo_curve_to(cr, b.x + 120, b.y + 330, b.x + 85, b.y + 290, b.x + 62, b.y + 258);
    cairo_line_to(cr, b.x + 80, b.y + 252);
    cairo_curve_to(cr, b.x + 100, b.y + 285, b.x + 125, b.y + 305, b.x + 146, b.y + 322);
    cairo_close_path(cr);
  }, mane);
  if (!c.mask()) {  // eye and bridle
    cairo_new_path(cr);
    circle_path(cr, b + V2{196, 300}, 4);
    set_rgb(cr, OUTLINE);
    cairo_fill(cr);
    line(c, b + V2{226, 278}, b + V2{170, 312}, 3, OUTLINE);
  }
  // saddle cloth in the rider's colours
  const Paint& cloth = rig.paint(str(rig.costume, "saddle", "tunic"));
  const Paint& cloth2 = rig.paint(str(rig.costume, "saddle_trim", "tunic_trim"));
  shape(c, [&] { poly_path(cr, {b + V2{-70, 262}, b + V2{40, 262}, b + V2{48, 186}, b + V2{-62, 180}}); }, cloth);
  shape(c, [&] { poly_path(cr, {b + V2{-62, 196}, b + V2{48, 200}, b + V2{48, 186}, b + V2{-62, 180}}); }, cloth2);
  leg(fh, 0.0, true, 1.0);
  leg(hh, 0.5, false, 1.0);
}

void draw_tree(Ctx& c, const json& t) {
  cairo_t* cr = c.cr;
  const Paint& bark = c.rig.paint("bark");
  const Paint& leaf = c.rig.paint("leaf");
  double g = t.value("grow", 1.0), sway = t.value("sway", 0.0);
  if (g <= 0.01) return;
  V2 base{t.value("x", -120.0), 0};
  double H = 560 * g, W = 170 * g;
  shape(c, [&] {
    cairo_move_to(cr, base.x - W * 0.6, 0);
    cairo_curve_to(cr, base.x - W * 0.9, H * 0.4, base.x - W * 0.45, H * 0.8, base.x - W * 0.35, H);
    cairo_line_to(cr, base.x + W * 0.35, H);
    cairo_curve_to(cr, base.x + W * 0.45, H * 0.8, base.x + W * 0.9, H * 0.4, base.x + W * 0.6, 0);
    cairo_close_path(cr);
  }, bark);
  V2 top = base + V2{0, H};
  for (int i = 0; i < 5; ++i) {
    double a = 150 - i * 30 + sway * (i - 2) * 4;
    double L = (120 + 30 * (i % 2)) * g;
    V2 e = top + dir_deg(a) * L;
    shape(c, [&] { capsule_path(cr, top, e, 22 * g, 9 * g); }, bark);
    shape(c, [&] { circle_path(cr, e + V2{0, 14 * g}, 36 * g); }, leaf);
  }
  double strike = t.value("strike", 0.0);  // a great branch swinging down on the foe
  if (strike > 0) {
    V2 e = top + dir_deg(70 - 110 * strike) * (330 * g);
    shape(c, [&] { capsule_path(cr, top + V2{W * 0.2, -20}, e, 30 * g, 14 * g); }, bark);
    shape(c, [&] { circle_path(cr, e, 44 * g); }, leaf);
  }
  double roots = t.value("roots", 0.0);  // roots running toward the foe
  if (roots > 0) {
    for (int i = 0; i < 3; ++i) {
      V2 a = base + V2{W * 0.5, 6.0 + i * 8};
      V2 e = a + V2{roots * (260 + 60 * i), 10.0 + 50.0 * i * roots};
      shape(c, [&] { capsule_path(cr, a, e, 16 * g, 6 * g); }, bark);
    }
  }
}

// ---------------------------------------------------------------- figure parts

void draw_weapon(Ctx& c, const Joints& J) {
  const json& w = c.rig.weapon;
  std::string type = str(w, "type");
  if (type.empty() || J.weapon_hand == '0' || type == "claws") return;
  cairo_t* cr = c.cr;
  V2 hand = J.weapon_hand == 'f' ? J.hand_f : J.hand_n;
  double deg = J.weapon_deg;
  if (J.weapon_hand == 'b') {  // slung across the back
    hand = J.chest - perp(rot({0, 1}, -J.lean)) * 22 + rot({0, 1}, -J.lean) * -40;
    deg = 90 - J.lean + 35;
  }
  V2 d = dir_deg(deg), n = perp(d);
  double L = w.value("length", 150.0);
  if (type == "sabre") {
    const Paint& blade = c.rig.paint("blade");
    const Paint& hilt = c.rig.paint("hilt");
    V2 tip = hand + d * L, mid = hand + d * (L * 0.55) + n * (-L * 0.09);
    shape(c, [&] {
      V2 b0 = hand + d * 10 + n * 4, b1 = hand + d * 10 - n * 5;
      cairo_move_to(cr, b0.x, b0.y);
      V2 m0 = mid + n * 4.5;
      cairo_curve_to(cr, m0.x, m0.y, m0.x, m0.y, tip.x, tip.y);
      V2 m1 = mid - n * 7.5;
      cairo_curve_to(cr, m1.x, m1.y, m1.x, m1.y, b1.x, b1.y);
      cairo_close_path(cr);
    }, blade);
    shape(c, [&] { capsule_path(cr, hand - d * 16, hand + d * 4, 5, 4.5); }, hilt);
    shape(c, [&] { capsule_path(cr, hand + d * 8 + n * 11, hand + d * 8 - n * 9, 4, 3); }, hilt);
  } else if (type == "hammer") {
    const Paint& wood = c.rig.paint("wood");
    const Paint& metal = c.rig.paint("metal");
    V2 head = hand + d * L;
    shape(c, [&] { capsule_path(cr, hand - d * 26, head, 6.5, 6); }, wood);
    double hw = w.value("head_w", 70.0), ht = w.value("head_t", 44.0);
    shape(c, [&] {
      V2 a = head + n * (hw * 0.5), b = head - n * (hw * 0.5);
      poly_path(cr, {a - d * (ht * 0.5), a + d * (ht * 0.5), b + d * (ht * 0.45), b - d * (ht * 0.45)});
    }, metal);
    if (!c.mask()) {
      V2 a = head + n * (hw * 0.25), b = head - n * (hw * 0.25);
      line(c, a - d * (ht * 0.5), a + d * (ht * 0.5), 3, OUTLINE);
      line(c, b - d * (ht * 0.5), b + d * (ht * 0.5), 3, OUTLINE);
    }
  } else if (type == "recade") {
    const Paint& wood = c.rig.paint("wood");
    const Paint& metal = c.rig.paint("metal");
    V2 head = hand + d * L;
    shape(c, [&] { capsule_path(cr, hand - d * 14, head, 6, 7); }, wood);
    shape(c, [&] {
      V2 a = head + n * 8 - d * 6;
      cairo_move_to(cr, a.x, a.y);
      V2 q1 = head + n * 46 + d * 10, q2 = head + n * 40 + d * 34, e = head + d * 10 - n * 4;
      cairo_curve_to(cr, q1.x, q1.y, q2.x, q2.y, e.x, e.y);
      cairo_close_path(cr);
    }, metal);
  } else if (type == "spear") {
    const Paint& wood = c.rig.paint("wood");
    const Paint& metal = c.rig.paint("metal");
    double back = w.value("back", 110.0);
    V2 tip = hand + d * L;
    shape(c, [&] { capsule_path(cr, hand - d * back, tip - d * 30, 5, 4.5); }, wood);
    shape(c, [&] {
      V2 b = tip - d * 42;
      poly_path(cr, {b, b + d * 14 + n * 11, tip, b + d * 14 - n * 11});
    }, metal);
    const Paint* tassel = c.rig.paints.count("tassel") ? &c.rig.paint("tassel") : nullptr;
    if (tassel) {
      V2 t0 = tip - d * 44;
      shape(c, [&] { poly_path(cr, {t0 + n * 5, t0 - n * 5, t0 - d * 14 - n * 14 - V2{0, 18}, t0 - d * 22 - V2{0, 24}}); }, *tassel);
    }
  }
}

void draw_claws(Ctx& c, V2 elbow, V2 hand) {
  if (str(c.rig.weapon, "type") != "claws") return;
  const Paint& metal = c.rig.paint("metal");
  V2 d = norm(hand - elbow), n = perp(d);
  for (int i = -1; i <= 1; ++i) {
    V2 a = hand + n * (i * 7.0) + d * 6;
    V2 e = a + rot(d, -12.0 * i) * 34 + n * -10;
    shape(c, [&] {
      cairo_move_to(c.cr, a.x + n.x * 3, a.y + n.y * 3);
      V2 m = lerp(a, e, 0.6) + n * 6;
      cairo_curve_to(c.cr, m.x, m.y, m.x, m.y, e.x, e.y);
      cairo_line_to(c.cr, a.x - n.x * 3, a.y - n.y * 3);
      cairo_close_path(c.cr);
    }, metal);
  }
}

void draw_arm(Ctx& c, const Joints& J, bool near) {
  const Rig& rig = c.rig;
  const json& cos = rig.costume;
  cairo_t* cr = c.cr;
  V2 sh = near ? J.shoulder_n : J.shoulder_f, el = near ? J.elbow_n : J.elbow_f,
     ha = near ? J.hand_n : J.hand_f;
  const Paint& skin = rig.paint("skin");
  const Paint* sleeve = opt_paint(rig, cos, "sleeve");
  const Paint* fore = opt_paint(rig, cos, "forearm");
  const Paint* band = opt_paint(rig, cos, "bracelet");
  const Proportions& p = rig.p;
  shape(c, [&] { capsule_path(cr, sh, el, p.arm_w, p.forearm_w); }, sleeve ? *sleeve : skin);
  shape(c, [&] { capsule_path(cr, el, ha, p.forearm_w, p.forearm_w * 0.8); }, fore ? *fore : skin);
  if (band) {
    V2 d = norm(ha - el);
    shape(c, [&] { capsule_path(cr, ha - d * 16, ha - d * 6, p.forearm_w * 0.95, p.forearm_w * 0.9); }, *band);
  }
  if (str(rig.weapon, "type") == "claws" && c.layer == Layer::ALL) draw_claws(c, el, ha);
  shape(c, [&] { circle_path(cr, ha, p.hand); }, skin);
}

void draw_leg(Ctx& c, const Joints& J, bool near) {
  const Rig& rig = c.rig;
  const json& cos = rig.costume;
  cairo_t* cr = c.cr;
  V2 hip = near ? J.hip_n : J.hip_f, kn = near ? J.knee_n : J.knee_f, an = near ? J.ankle_n : J.ankle_f,
     toe = near ? J.toe_n : J.toe_f;
  const Paint& skin = rig.paint("skin");
  const Paint* pants = opt_paint(rig, cos, "pants");
  const Paint* shinp = opt_paint(rig, cos, "shin");
  const Paint* boots = opt_paint(rig, cos, "boots");
  const Proportions& p = rig.p;
  shape(c, [&] { capsule_path(cr, hip, kn, p.thigh_w, p.shin_w * 1.08); }, pants ? *pants : skin);
  shape(c, [&] { capsule_path(cr, kn, an, p.shin_w, p.shin_w * 0.72); }, shinp ? *shinp : (pants ? *pants : skin));
  shape(c, [&] {
    V2 d = norm(toe - an), n = perp(d);
    // n points toward the sole for a foot pointing forward
    poly_path(cr, {an - d * 9 - n * 9, an - d * 10 + n * 10, toe + n * 6, toe - n * 4 + d * 4, an - n * 10});
  }, boots ? *boots : skin);
}

void draw_torso(Ctx& c, const Joints& J) {
  const Rig& rig = c.rig;
  const json& cos = rig.costume;
  cairo_t* cr = c.cr;
  const Proportions& p = rig.p;
  V2 up = norm(J.chest - J.root), f = perp(up);
  const Paint& body = cos.contains("torso") ? rig.paint(cos["torso"].get<std::string>()) : rig.paint("skin");
  auto P = [&](double a, double b) { return J.root + f * a + up * b; };
  double L = len(J.chest - J.root);
  shape(c, [&] {
    V2 a = P(-p.hip_w * 0.5, -14), b = P(-p.waist_w * 0.5, L * 0.35), s0 = P(-p.chest_w * 0.5, L * 0.95),
       s1 = P(p.chest_w * 0.45, L * 1.0), ch = P(p.chest_w * 0.55, L * 0.7), w = P(p.waist_w * 0.5, L * 0.3),
       h = P(p.hip_w * 0.5, -14);
    cairo_move_to(cr, a.x, a.y);
    cairo_curve_to(cr, b.x, b.y, b.x, b.y, s0.x, s0.y);
    V2 top = P(0, L * 1.12);
    cairo_curve_to(cr, top.x, top.y, top.x, top.y, s1.x, s1.y);
    cairo_curve_to(cr, ch.x, ch.y, w.x, w.y, h.x, h.y);
    cairo_close_path(cr);
  }, body);
  if (c.layer != Layer::ALL) return;
  // decoration: a bib, a sash across the chest, or an apron
  if (const Paint* bib = opt_paint(rig, cos, "bib")) {
    shape(c, [&] {
      poly_path(cr, {P(-p.chest_w * 0.1, L * 1.02), P(p.chest_w * 0.45, L * 0.98), P(p.chest_w * 0.38, L * 0.45),
                     P(p.chest_w * 0.05, L * 0.55)});
    }, *bib);
  }
  if (const Paint* strap = opt_paint(rig, cos, "strap")) {
    shape(c, [&] {
      // a toga's fold over the far shoulder, widening across the chest to the near hip
      poly_path(cr, {P(-p.chest_w * 0.5, L * 0.96), P(-p.chest_w * 0.05, L * 1.07), P(p.chest_w * 0.3, L * 0.86),
                     P(p.waist_w * 0.58, L * 0.28), P(p.waist_w * 0.2, L * 0.08), P(-p.waist_w * 0.2, L * 0.4)});
    }, *strap);
  }
  if (const Paint* sash = opt_paint(rig, cos, "sash")) {
    shape(c, [&] {
      poly_path(cr, {P(-p.waist_w * 0.55, L * 0.1), P(p.waist_w * 0.55, L * 0.1), P(p.waist_w * 0.55, L * 0.22),
                     P(-p.waist_w * 0.55, L * 0.24)});
    }, *sash);
    shape(c, [&] {
      poly_path(cr, {P(-p.waist_w * 0.5, L * 0.14), P(-p.waist_w * 0.45, L * 0.2), P(-p.waist_w * 1.0, -40),
                     P(-p.waist_w * 0.85, -46)});
    }, *sash);
  }
  if (const Paint* neck = opt_paint(rig, cos, "necklace")) {
    shape(c, [&] {
      cairo_new_sub_path(cr);
      V2 m = P(p.chest_w * 0.15, L * 0.92);
      cairo_save(cr);
      cairo_translate(cr, m.x, m.y);
      cairo_scale(cr, p.chest_w * 0.32, 10);
      cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
      cairo_restore(cr);
    }, *neck);
  }
}

void draw_robe(Ctx& c, const Joints& J) {
  const Rig& rig = c.rig;
  const json& cos = rig.costume;
  if (!cos.contains("robe")) return;
  const json& robe = cos["robe"];
  cairo_t* cr = c.cr;
  const Paint& pt = rig.paint(robe.at("paint").get<std::string>());
  double lf = robe.value("len", 0.8), flare = robe.value("flare", 16.0);
  V2 up = norm(J.chest - J.root), f = perp(up);
  auto hem = [&](V2 hip, V2 kn, V2 an) {
    return hip + (kn - hip) * std::min(lf, 1.0) + (an - kn) * std::max(lf - 1.0, 0.0);
  };
  V2 hn = hem(J.hip_n, J.knee_n, J.ankle_n), hf = hem(J.hip_f, J.knee_f, J.ankle_f);
  V2 front = dot(hn - J.root, f) > dot(hf - J.root, f) ? hn : hf;
  V2 back = front.x == hn.x && front.y == hn.y ? hf : hn;
  double w = rig.p.waist_w * 0.56;
  V2 w0 = J.root + up * 14 - f * w, w1 = J.root + up * 14 + f * w;
  V2 drop{0, -robe.value("drop", 8.0)};
  V2 e0 = back - f * flare + drop, e1 = front + f * (flare * 0.7) + drop;
  auto outline = [&] {
    cairo_move_to(cr, w0.x, w0.y);
    cairo_line_to(cr, w1.x, w1.y);
    V2 m1 = lerp(w1, e1, 0.5) + f * 8;
    cairo_curve_to(cr, m1.x, m1.y, m1.x, m1.y, e1.x, e1.y);
    V2 mid = lerp(e0, e1, 0.5) + V2{0, -6};
    cairo_curve_to(cr, mid.x, mid.y, mid.x, mid.y, e0.x, e0.y);
    V2 m0 = lerp(w0, e0, 0.5) - f * 10;
    cairo_curve_to(cr, m0.x, m0.y, m0.x, m0.y, w0.x, w0.y);
    cairo_close_path(cr);
  };
  shape(c, outline, pt);
  if (c.layer != Layer::ALL) return;
  double tw = robe.value("trim_w", 0.12);
  if (const Paint* pat = opt_paint(rig, robe, "pattern")) {
    // mud-cloth rows across the skirt: zigzags and dots, clipped to the cloth
    cairo_save(cr);
    cairo_new_path(cr);
    outline();
    cairo_clip(cr);
    set_rgb(cr, times(*pat, c.dim));
    cairo_set_line_width(cr, 3.0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    for (int k = 0; k < 4; ++k) {
      double t = 0.2 + 0.19 * k;
      if (t > 1.0 - tw - 0.04) break;
      V2 a = lerp(w0, e0, t) - f * 10, b = lerp(w1, e1, t) + f * 10;
      V2 d = b - a;
      int n = std::max(2, int(len(d) / 13));
      cairo_new_path(cr);
      for (int i = 0; i <= n; ++i) {
        V2 q = a + d * (double(i) / n);
        if (k % 2 == 0) {
          q = q + up * ((i % 2) ? 5.0 : -5.0);
          if (i == 0) cairo_move_to(cr, q.x, q.y);
          else cairo_line_to(cr, q.x, q.y);
        } else {
          circle_path(cr, q, 2.8);
        }
      }
      if (k % 2 == 0) cairo_stroke(cr);
      else cairo_fill(cr);
    }
    cairo_restore(cr);
  }
  if (robe.contains("trim")) {
    const Paint& tr = rig.paint(robe["trim"].get<std::string>());
    V2 a = e0 + (w0 - e0) * tw, b = e1 + (w1 - e1) * tw;
    shape(c, [&] { poly_path(cr, {e0, e1, b, a}); }, tr);
  }
}

// A smith's leather apron hanging from the belt in front of the legs.
void draw_apron(Ctx& c, const Joints& J) {
  const Rig& rig = c.rig;
  const json& cos = rig.costume;
  if (!cos.contains("apron")) return;
  const json& ap = cos["apron"];
  cairo_t* cr = c.cr;
  const Paint& pt = rig.paint(ap.at("paint").get<std::string>());
  double lf = ap.value("len", 0.9), w = rig.p.waist_w * ap.value("w", 0.75);
  V2 up = norm(J.chest - J.root), f = perp(up);
  auto hem = [&](V2 hip, V2 kn, V2 an) {
    return hip + (kn - hip) * std::min(lf, 1.0) + (an - kn) * std::max(lf - 1.0, 0.0);
  };
  V2 hn = hem(J.hip_n, J.knee_n, J.ankle_n), hf = hem(J.hip_f, J.knee_f, J.ankle_f);
  V2 front = dot(hn - J.root, f) > dot(hf - J.root, f) ? hn : hf;
  V2 t0 = J.root + up * 30 + f * (rig.p.waist_w * 0.05), t1 = J.root + up * 30 + f * (rig.p.waist_w * 0.5 + rig.p.belly);
  // the bottom hangs under the front knee, straight down from the belt when the legs close
  V2 b1 = V2{std::max(front.x, t1.x) + 4, std::min(front.y, t1.y - 40)};
  V2 b0 = b1 - V2{w, -4};
  shape(c, [&] {
    cairo_move_to(cr, t0.x, t0.y);
    cairo_line_to(cr, t1.x, t1.y);
    V2 m1 = lerp(t1, b1, 0.5) + f * 6;
    cairo_curve_to(cr, m1.x, m1.y, m1.x, m1.y, b1.x, b1.y);
    V2 mb = lerp(b0, b1, 0.5) + V2{0, -4};
    cairo_curve_to(cr, mb.x, mb.y, mb.x, mb.y, b0.x, b0.y);
    cairo_close_path(cr);
  }, pt);
  if (c.layer == Layer::ALL && ap.contains("trim")) {
    const Paint& tr = rig.paint(ap["trim"].get<std::string>());
    shape(c, [&] { poly_path(cr, {b0, b1, b1 + V2{0, 12}, b0 + V2{0, 12}}); }, tr);
  }
}

void draw_cape(Ctx& c, const Joints& J, const Pose& pose) {
  const json& cos = c.rig.costume;
  if (!cos.contains("cape")) return;
  const json& cp = cos["cape"];
  cairo_t* cr = c.cr;
  const Paint& pt = c.rig.paint(cp.at("paint").get<std::string>());
  double L = cp.value("len", 220.0), flow = pose.j.value("cape", 0.3);
  V2 up = norm(J.chest - J.root), f = perp(up);
  V2 s0 = J.chest - f * 20 + up * 4, s1 = J.chest + f * 6 + up * 6;
  V2 e0 = J.chest - up * L - f * (30 + 70 * flow) + V2{-40 * flow, 40 * flow};
  V2 e1 = J.chest - up * (L * 0.92) - f * (5 + 40 * flow) + V2{-20 * flow, 20 * flow};
  shape(c, [&] {
    cairo_move_to(cr, s1.x, s1.y);
    cairo_line_to(cr, s0.x, s0.y);
    V2 m = lerp(s0, e0, 0.5) - f * 16;
    cairo_curve_to(cr, m.x, m.y, m.x, m.y, e0.x, e0.y);
    cairo_line_to(cr, e1.x, e1.y);
    V2 m2 = lerp(s1, e1, 0.5);
    cairo_curve_to(cr, m2.x, m2.y, m2.x, m2.y, s1.x, s1.y);
    cairo_close_path(cr);
  }, pt, true, 0.85);
}

void draw_head(Ctx& c, const Joints& J, const Pose& pose) {
  const Rig& rig = c.rig;
  const json& cos = rig.costume;
  cairo_t* cr = c.cr;
  const Proportions& p = rig.p;
  double r = p.head_r;
  V2 up = rot(norm(J.chest - J.root), -J.head_tilt), f = perp(up);
  V2 h = J.head;
  const Paint& skin = rig.paint("skin");
  auto P = [&](double a, double b) { return h + f * (a * r) + up * (b * r); };
  shape(c, [&] { capsule_path(cr, J.chest, h - up * (r * 0.6), p.arm_w * 0.95, p.arm_w * 0.85); }, skin);
  json hw = cos.value("headwear", json::object());
  std::string hwt = str(hw, "type");
  // back hair or mane behind the head
  if (hwt == "mane") {
    const Paint& m = rig.paint(str(hw, "paint", "mane"));
    ornament(c, [&] {
      int n = 11;
      for (int i = 0; i <= n; ++i) {
        double a = PI * 0.35 + (PI * 1.45) * i / n;
        double rr = r * (i % 2 ? 1.95 : 1.55);
        V2 q = h + f * (-0.25 * r) + (f * std::cos(a) + up * std::sin(a)) * rr;
        if (i == 0) cairo_move_to(cr, q.x, q.y);
        else cairo_line_to(cr, q.x, q.y);
      }
      cairo_close_path(cr);
    }, m);
  }
  if (hwt == "braids") {
    const Paint& m = rig.paint(str(hw, "paint", "hair"));
    for (int i = 0; i < 3; ++i) {
      V2 a = P(-0.6 - 0.1 * i, 0.2), e = P(-1.1 - 0.25 * i, -1.6 - 0.2 * i);
      ornament(c, [&] { capsule_path(cr, a, e, 6, 4); }, m);
    }
  }
  // head shape
  shape(c, [&] {
    cairo_move_to(cr, P(-0.95, 0.1).x, P(-0.95, 0.1).y);
    V2 t0 = P(-0.9, 1.15), t1 = P(0.8, 1.2), fr = P(1.02, 0.35);
    cairo_curve_to(cr, t0.x, t0.y, t1.x, t1.y, fr.x, fr.y);
    V2 nose = P(1.18, -0.05), chin = P(0.75, -0.95), jaw = P(-0.2, -0.95);
    cairo_line_to(cr, nose.x, nose.y);
    cairo_curve_to(cr, P(1.0, -0.6).x, P(1.0, -0.6).y, chin.x, chin.y, chin.x, chin.y);
    cairo_curve_to(cr, jaw.x, jaw.y, P(-0.8, -0.7).x, P(-0.8, -0.7).y, P(-0.95, 0.1).x, P(-0.95, 0.1).y);
    cairo_close_path(cr);
  }, skin);
  if (c.layer == Layer::ALL) {
    // beard
    if (const Paint* beard = opt_paint(rig, cos, "beard")) {
      shape(c, [&] {
        poly_path(cr, {P(0.95, -0.45), P(0.7, -1.45), P(0.1, -1.25), P(-0.35, -0.55), P(0.1, -0.7), P(0.6, -0.6)});
      }, *beard);
    }
    // face: eye, brow, mouth
    bool hurt = pose.face == "hurt", shout = pose.face == "shout";
    V2 eye = P(0.52, 0.22);
    if (hurt) {
      line(c, eye + f * -6 + up * 3, eye + f * 6 - up * 2, 3, OUTLINE);
    } else {
      cairo_new_path(cr);
      circle_path(cr, eye, 5.2);
      cairo_set_source_rgb(cr, 0.96, 0.96, 0.97);
      cairo_fill(cr);
      cairo_new_path(cr);
      circle_path(cr, eye + f * 1.8, 2.8);
      set_rgb(cr, OUTLINE);
      cairo_fill(cr);
    }
    line(c, P(0.3, 0.5), P(0.85, 0.42 - (hurt ? 0.1 : 0.0)), 3.6, OUTLINE);
    if (shout || hurt) {
      cairo_new_path(cr);  // an open mouth at the front of the face
      cairo_save(cr);
      V2 m = P(0.9, -0.5);
      cairo_translate(cr, m.x, m.y);
      cairo_rotate(cr, std::atan2(up.y, up.x) - PI / 2);
      cairo_scale(cr, 4.0, 6.5);
      cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
      cairo_restore(cr);
      cairo_set_source_rgb(cr, 0.16, 0.04, 0.04);
      cairo_fill(cr);
    } else {
      line(c, P(0.62, -0.45), P(0.92, -0.42), 2.6, OUTLINE);
    }
    if (const Paint* ear = opt_paint(rig, cos, "earring")) {
      shape(c, [&] { circle_path(cr, P(-0.15, -0.45), 4.5); }, *ear);
    }
  }
  // headwear over the head
  if (hwt == "turban") {
    const Paint& m = rig.paint(str(hw, "paint", "head_main"));
    const Paint& t = rig.paint(str(hw, "trim", "head_trim"));
    shape(c, [&] {
      V2 a = P(-1.05, 0.35), b = P(-1.0, 1.45), cc = P(0.5, 1.75), d = P(1.05, 0.7);
      cairo_move_to(cr, a.x, a.y);
      cairo_curve_to(cr, b.x, b.y, P(-0.3, 1.9).x, P(-0.3, 1.9).y, cc.x, cc.y);
      cairo_curve_to(cr, P(1.0, 1.55).x, P(1.0, 1.55).y, d.x, d.y, d.x, d.y);
      cairo_curve_to(cr, P(0.3, 0.6).x, P(0.3, 0.6).y, P(-0.5, 0.5).x, P(-0.5, 0.5).y, a.x, a.y);
      cairo_close_path(cr);
    }, m);
    shape(c, [&] { poly_path(cr, {P(-1.02, 0.55), P(1.02, 0.82), P(1.0, 1.0), P(-1.0, 0.8)}); }, t);
    double flow = pose.j.value("cape", 0.3);
    ornament(c, [&] {
      poly_path(cr, {P(-0.9, 0.9), P(-1.0, 0.5), P(-2.2 - flow, -1.2 + flow * 0.6), P(-1.7 - flow, -1.5 + flow * 0.6)});
    }, m);
  } else if (hwt == "crown_horns") {
    const Paint& m = rig.paint(str(hw, "paint", "metal"));
    const Paint& t = rig.paint(str(hw, "trim", "head_trim"));
    shape(c, [&] {
      cairo_move_to(cr, P(-1.05, 0.3).x, P(-1.05, 0.3).y);
      cairo_curve_to(cr, P(-1.0, 1.5).x, P(-1.0, 1.5).y, P(0.9, 1.5).x, P(0.9, 1.5).y, P(1.05, 0.45).x,
                     P(1.05, 0.45).y);
      cairo_close_path(cr);
    }, m);
    for (double s : {-1.0, 1.0}) {
      ornament(c, [&] {
        V2 a = P(0.45 * s - 0.1, 1.05), e = P(1.4 * s - 0.2, 2.3), b = P(0.1 * s - 0.05, 1.2);
        cairo_move_to(cr, a.x, a.y);
        cairo_curve_to(cr, P(1.3 * s, 1.3).x, P(1.3 * s, 1.3).y, e.x, e.y, e.x, e.y);
        cairo_curve_to(cr, P(0.9 * s, 1.6).x, P(0.9 * s, 1.6).y, b.x, b.y, b.x, b.y);
        cairo_close_path(cr);
      }, t);
    }
    shape(c, [&] { poly_path(cr, {P(-1.05, 0.35), P(1.06, 0.5), P(1.04, 0.75), P(-1.03, 0.62)}); }, t);
  } else if (hwt == "shark") {
    const Paint& m = rig.paint(str(hw, "paint", "shark"));
    const Paint& t = rig.paint(str(hw, "trim", "head_trim"));
    shape(c, [&] {  // the upper jaw of a shark worn as a helmet
      cairo_move_to(cr, P(-1.4, 0.2).x, P(-1.4, 0.2).y);
      cairo_curve_to(cr, P(-1.3, 1.6).x, P(-1.3, 1.6).y, P(0.8, 1.7).x, P(0.8, 1.7).y, P(1.9, 0.7).x,
                     P(1.9, 0.7).y);
      cairo_line_to(cr, P(0.9, 0.55).x, P(0.9, 0.55).y);
      cairo_line_to(cr, P(-0.8, 0.55).x, P(-0.8, 0.55).y);
      cairo_close_path(cr);
    }, m);
    ornament(c, [&] { poly_path(cr, {P(-0.4, 1.45), P(-1.0, 2.55), P(-0.95, 1.3)}); }, m);  // fin
    if (c.layer == Layer::ALL)
      for (int i = 0; i < 5; ++i) {
        V2 a = P(1.7 - i * 0.25, 0.66), b = P(1.58 - i * 0.25, 0.38), e = P(1.46 - i * 0.25, 0.62);
        cairo_new_path(cr);
        poly_path(cr, {a, b, e});
        cairo_set_source_rgb(cr, 0.97, 0.97, 0.98);
        cairo_fill(cr);
      }
    shape(c, [&] { poly_path(cr, {P(-1.3, 0.35), P(0.95, 0.58), P(0.9, 0.75), P(-1.3, 0.55)}); }, t);
  } else if (hwt == "braids") {
    const Paint& m = rig.paint(str(hw, "paint", "hair"));
    const Paint& t = rig.paint(str(hw, "trim", "head_trim"));
    shape(c, [&] {  // crested hair
      cairo_move_to(cr, P(-1.02, 0.2).x, P(-1.02, 0.2).y);
      cairo_curve_to(cr, P(-1.2, 1.5).x, P(-1.2, 1.5).y, P(0.2, 2.0).x, P(0.2, 2.0).y, P(0.9, 0.9).x,
                     P(0.9, 0.9).y);
      cairo_curve_to(cr, P(0.4, 0.95).x, P(0.4, 0.95).y, P(-0.5, 0.7).x, P(-0.5, 0.7).y, P(-0.7, 0.1).x,
                     P(-0.7, 0.1).y);
      cairo_close_path(cr);
    }, m);
    shape(c, [&] { poly_path(cr, {P(-1.02, 0.55), P(0.95, 0.85), P(0.93, 1.02), P(-1.0, 0.75)}); }, t);
    if (const Paint* cw = opt_paint(rig, hw, "cowrie"))
      for (int i = 0; i < 3; ++i) shape(c, [&] { circle_path(cr, P(-0.6 + i * 0.45, 0.72 + i * 0.08), 4.5); }, *cw);
  } else if (hwt == "mane") {
    const Paint& m = rig.paint(str(hw, "paint", "mane"));
    const Paint& t = rig.paint(str(hw, "trim", "head_trim"));
    shape(c, [&] {  // the lion's brow over the forehead, with ears
      cairo_move_to(cr, P(-1.1, 0.5).x, P(-1.1, 0.5).y);
      cairo_curve_to(cr, P(-1.0, 1.7).x, P(-1.0, 1.7).y, P(0.8, 1.8).x, P(0.8, 1.8).y, P(1.35, 0.75).x,
                     P(1.35, 0.75).y);
      cairo_curve_to(cr, P(0.5, 0.85).x, P(0.5, 0.85).y, P(-0.4, 0.75).x, P(-0.4, 0.75).y, P(-1.1, 0.5).x,
                     P(-1.1, 0.5).y);
      cairo_close_path(cr);
    }, m);
    ornament(c, [&] { poly_path(cr, {P(-0.5, 1.45), P(-0.2, 2.0), P(0.1, 1.55)}); }, m);
    shape(c, [&] { poly_path(cr, {P(-0.9, 0.6), P(1.2, 0.8), P(1.15, 0.95), P(-0.95, 0.78)}); }, t);
  }
}

}  // namespace

void draw_pose(cairo_t* cr, const Rig& rig, const Pose& pose, Layer layer) {
  Joints J = rig.solve(pose);
  Ctx c{cr, rig, layer};
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  const json& pj = pose.j;
  bool horse = pj.contains("horse");
  double hphase = horse ? pj["horse"].value("phase", 0.0) : 0.0;
  V2 horse_o = horse ? jv(pj["horse"], "at") : V2{};
  bool with_props = layer == Layer::ALL;
  if (with_props && pj.contains("tree")) draw_tree(c, pj["tree"]);
  if (with_props && pj.contains("fx_back")) draw_fx_list(cr, rig, pj["fx_back"]);
  if (with_props && horse) draw_horse(c, horse_o, hphase, true);
  if (layer != Layer::CORE) {
    if (layer == Layer::ALL) draw_cape(c, J, pose);
    c.dim = 0.8;
    if (J.weapon_hand == 'f' && layer == Layer::ALL) draw_weapon(c, J);
    draw_arm(c, J, false);
    draw_leg(c, J, false);
    c.dim = 1.0;
    if (J.weapon_hand == 'b' && layer == Layer::ALL) draw_weapon(c, J);
  } else {
    draw_leg(c, J, false);
  }
  if (with_props && horse) draw_horse(c, horse_o, hphase, false);
  draw_torso(c, J);
  draw_leg(c, J, true);
  draw_robe(c, J);
  draw_apron(c, J);
  draw_head(c, J, pose);
  if (layer != Layer::CORE) {
    if (J.weapon_hand == 'n' && layer == Layer::ALL) draw_weapon(c, J);
    draw_arm(c, J, true);
  }
  if (with_props && pj.contains("fx")) draw_fx_list(cr, rig, pj["fx"]);
}

PartBoxes part_boxes(const Rig& rig, const Pose& pose) {
  Joints J = rig.solve(pose);
  PartBoxes b;
  const Proportions& p = rig.p;
  b.hand_n.add(J.hand_n, p.hand + 6);
  b.hand_n.add(lerp(J.elbow_n, J.hand_n, 0.6), p.forearm_w + 4);
  b.hand_f.add(J.hand_f, p.hand + 6);
  b.foot_n.add(J.ankle_n, 14);
  b.foot_n.add(J.toe_n, 10);
  b.foot_n.add(lerp(J.knee_n, J.ankle_n, 0.5), p.shin_w + 2);
  b.foot_f.add(J.ankle_f, 14);
  b.foot_f.add(J.toe_f, 10);
  b.arm_n.add(J.shoulder_n, p.arm_w);
  b.arm_n.add(J.elbow_n, p.arm_w);
  b.arm_n.add(J.hand_n, p.hand);
  b.leg_n.add(J.hip_n, p.thigh_w);
  b.leg_n.add(J.knee_n, p.thigh_w);
  b.leg_n.add(J.ankle_n, p.shin_w);
  b.head.add(J.head, p.head_r * 1.2);
  b.body.add(J.head, p.head_r);
  b.body.add(J.root, p.hip_w * 0.5);
  b.body.add(J.chest, p.chest_w * 0.5);
  std::string type = str(rig.weapon, "type");
  double L = rig.weapon.value("length", 150.0);
  V2 hand = J.weapon_hand == 'f' ? J.hand_f : J.hand_n;
  V2 d = dir_deg(J.weapon_deg);
  if (type == "claws") {
    V2 dd = norm(J.hand_n - J.elbow_n);
    b.weapon.add(J.hand_n, 14);
    b.weapon.add(J.hand_n + dd * 40, 12);
  } else if (!type.empty() && J.weapon_hand != '0' && J.weapon_hand != 'b') {
    // the outer part of the weapon strikes: from a third of its length to its tip
    double w = type == "hammer" ? rig.weapon.value("head_w", 70.0) * 0.5 : (type == "recade" ? 30.0 : 10.0);
    for (int i = 4; i <= 12; ++i) b.weapon.add(hand + d * (L * i / 12.0), w);
  }
  return b;
}

}  // namespace figen
