// Touch controls: the directional pad and its knob, and the four attack buttons (fist for the
// punches, foot for the kicks; one pip for light, two for medium), each with a pressed variant.
#include <cmath>

#include "art.h"

namespace uiart {
namespace {

const Rgb OUTLINE{0.03, 0.02, 0.06};

// A gold ring between radii r0 and r1, bevelled: lit on top, darker underneath.
void gold_ring(cairo_t* cr, const Palette& pal, double cx, double cy, double r0, double r1, bool bright) {
  cairo_save(cr);
  cairo_new_path(cr);
  circle(cr, cx, cy, r1);
  circle(cr, cx, cy, r0);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  const Rgb top = bright ? lighten(pal.gold_hi, 0.4) : pal.gold_hi;
  const Rgb mid = bright ? pal.gold_hi : pal.gold;
  use(cr, linear(cx, cy - r1, cx, cy + r1, {{0, top}, {0.45, mid}, {0.8, pal.gold_deep}, {1, mix(pal.gold_deep, pal.gold, 0.4)}}));
  cairo_fill(cr);
  cairo_set_line_width(cr, 3);
  set(cr, OUTLINE, 0.9);
  circle(cr, cx, cy, r1);
  cairo_stroke(cr);
  circle(cr, cx, cy, r0);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Small kente triangles around a circle, alternately pointing in and out.
void triangle_ring(cairo_t* cr, Rgb c, double alpha, double cx, double cy, double r, int n, double size) {
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    const double dir = (i % 2) ? -1 : 1;
    const double ca = std::cos(a), sa = std::sin(a), ta = -sa, tb = ca;
    const Pt base{cx + ca * (r - dir * size * 0.5), cy + sa * (r - dir * size * 0.5)};
    const Pt tip{cx + ca * (r + dir * size * 0.5), cy + sa * (r + dir * size * 0.5)};
    poly(cr, {{base.x + ta * size * 0.55, base.y + tb * size * 0.55}, tip, {base.x - ta * size * 0.55, base.y - tb * size * 0.55}});
  }
  set(cr, c, alpha);
  cairo_fill(cr);
}

// A clenched fist seen from the front (knuckles to the viewer), in a box of about 130 px.
void draw_fist(cairo_t* cr, const Palette& pal, Rgb fill, Rgb line, bool pressed) {
  cairo_save(cr);
  // Body: draw as separate outlined parts so the finger joints read.
  cairo_set_line_width(cr, 5);
  // Wrist with a gold cuff.
  rounded_rect(cr, -36, 36, 64, 32, 8);
  set(cr, pressed ? mix(fill, pal.ink, 0.25) : mix(fill, pal.gold_deep, 0.35));
  fill_outline(cr, line, 5);
  rounded_rect(cr, -40, 46, 72, 12, 4);
  set(cr, pressed ? pal.ink : pal.gold_hi);
  fill_outline(cr, line, 4);
  // Back of the hand.
  rounded_rect(cr, -50, -16, 94, 60, 18);
  use(cr, linear(0, -16, 0, 44, {{0, lighten(fill, 0.15)}, {1, mix(fill, pal.gold_deep, pressed ? 0.0 : 0.4)}}));
  fill_outline(cr, line, 5);
  const double tops[4] = {-44, -52, -50, -40};
  for (int i = 0; i < 4; ++i) {
    const double x = -52 + i * 25;
    rounded_rect(cr, x, tops[i], 25, 44 - tops[i] * 0.25, 12);
    use(cr, linear(0, tops[i], 0, tops[i] + 44, {{0, lighten(fill, 0.35)}, {0.5, fill}, {1, mix(fill, pal.gold_deep, pressed ? 0.1 : 0.5)}}));
    fill_outline(cr, line, 5);
    // Knuckle shine.
    ellipse(cr, x + 10, tops[i] + 9, 6, 3.5);
    set(cr, {1, 1, 1}, pressed ? 0.25 : 0.55);
    cairo_fill(cr);
  }
  // Thumb folded across the fingers.
  cairo_new_path(cr);
  smooth(cr, {{-50, 2}, {-20, -6}, {14, -4}, {26, 6}, {14, 18}, {-24, 20}, {-52, 18}}, true);
  use(cr, linear(0, -6, 0, 20, {{0, lighten(fill, 0.3)}, {1, mix(fill, pal.gold_deep, pressed ? 0.1 : 0.45)}}));
  fill_outline(cr, line, 5);
  // Thumbnail.
  cairo_new_path(cr);
  smooth(cr, {{8, -1}, {20, 3}, {18, 11}, {6, 10}}, true);
  set(cr, lighten(fill, 0.45), 0.9);
  cairo_fill(cr);
  cairo_restore(cr);
}

// A bare foot with its shin, kicking to the right, in a box of about 130 px.
void draw_foot(cairo_t* cr, const Palette& pal, Rgb fill, Rgb line, bool pressed) {
  cairo_save(cr);
  cairo_set_line_width(cr, 5);
  cairo_new_path(cr);
  smooth(cr,
         {{-46, -74}, {-42, -36}, {-46, -8}, {-58, 8}, {-52, 26}, {-30, 30}, {-8, 24}, {18, 28}, {44, 30},
          {62, 24}, {70, 12}, {62, 2}, {36, -6}, {10, -18}, {-10, -34}, {-12, -74}},
         true);
  use(cr, linear(-50, -60, 30, 30, {{0, lighten(fill, 0.3)}, {0.55, fill}, {1, mix(fill, pal.gold_deep, pressed ? 0.1 : 0.5)}}));
  fill_outline(cr, line, 5);
  // Toes and the ankle bone.
  cairo_set_line_width(cr, 3);
  set(cr, line, 0.8);
  for (int i = 0; i < 3; ++i) {
    cairo_new_path(cr);
    cairo_arc(cr, 58 - i * 11, 16, 7, -M_PI * 0.9, -M_PI * 0.1);
    cairo_stroke(cr);
  }
  circle(cr, -26, -12, 6);
  set(cr, {1, 1, 1}, pressed ? 0.15 : 0.35);
  cairo_fill(cr);
  // Shin and heel light.
  cairo_new_path(cr);
  smooth(cr, {{-38, -66}, {-34, -36}, {-38, -14}}, false);
  set(cr, {1, 1, 1}, pressed ? 0.2 : 0.45);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  cairo_new_path(cr);
  smooth(cr, {{-50, 12}, {-44, 22}, {-30, 24}}, false);
  cairo_stroke(cr);
  // Anklet of beads.
  for (int i = 0; i < 5; ++i) {
    const double t = i / 4.0;
    circle(cr, -46 + t * 36, -46 + t * 2, 5.5);
    set(cr, pressed ? pal.ink : pal.gold_hi);
    fill_outline(cr, line, 2.5);
  }
  cairo_restore(cr);
}

// Speed strokes behind an attack, to its left.
void speed_lines(cairo_t* cr, Rgb c, double alpha, int count) {
  cairo_save(cr);
  cairo_set_line_width(cr, 7);
  set(cr, c, alpha);
  for (int i = 0; i < count; ++i) {
    const double y = -28 + i * (56.0 / std::max(1, count - 1));
    const double len = (i == 0 || i == count - 1) ? 22 : 34;
    cairo_move_to(cr, -86 - len, y);
    cairo_line_to(cr, -78, y);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void pip(cairo_t* cr, double x, double y, double r, Rgb fill, Rgb line) {
  poly(cr, {{x, y - r}, {x + r, y}, {x, y + r}, {x - r, y}});
  set(cr, fill);
  fill_outline(cr, line, 3);
}

void button(Job& job, int size, const std::string& attack, int strength, bool down, const std::string& path,
            std::string& err) {
  const Palette& p = job.pal;
  Canvas c(size, size);
  cairo_t* cr = c.cr();
  const double s = size / 256.0;
  cairo_scale(cr, s, s);
  const double cx = 128, cy = 128, R = 124;

  // Face of the button: night indigo, or lit gold while pressed.
  circle(cr, cx, cy, R - 10);
  if (down) {
    use(cr, radial(cx, cy - 30, 10, R, {{0, lighten(p.gold_hi, 0.3)}, {0.55, p.gold}, {1, p.gold_deep}}));
  } else {
    const Rgb warm = strength > 1 ? mix(p.indigo, p.clay, 0.28) : p.indigo;
    use(cr, radial(cx, cy - 40, 8, R, {{0, mix(warm, p.indigo_hi, 0.6), 0.92}, {0.7, warm, 0.86}, {1, p.night, 0.9}}));
  }
  cairo_fill(cr);
  // Inner ring of kente triangles.
  triangle_ring(cr, down ? p.gold_deep : p.gold, down ? 0.55 : 0.35, cx, cy, R - 24, 28, 9);
  gold_ring(cr, p, cx, cy, R - 12, R - 1, down);

  // Attack icon.
  cairo_save(cr);
  const Rgb icon = down ? p.ink : p.gold;
  const Rgb line = down ? mix(p.ink, p.gold_deep, 0.2) : OUTLINE;
  cairo_translate(cr, cx + 4, cy - 8);
  if (attack == "punch") {
    cairo_rotate(cr, -0.12);
    cairo_scale(cr, 0.78, 0.78);
    speed_lines(cr, down ? p.ink : p.gold_hi, down ? 0.5 : 0.55, strength > 1 ? 4 : 2);
    draw_fist(cr, p, down ? mix(p.ink, p.bronze, 0.35) : icon, line, down);
  } else {
    cairo_translate(cr, 4, 8);
    cairo_rotate(cr, -0.3);
    cairo_scale(cr, 0.82, 0.82);
    speed_lines(cr, down ? p.ink : p.gold_hi, down ? 0.5 : 0.55, strength > 1 ? 4 : 2);
    draw_foot(cr, p, down ? mix(p.ink, p.bronze, 0.35) : icon, line, down);
  }
  cairo_restore(cr);

  // Strength: one pip for light, two for medium.
  const Rgb pf = down ? p.ink : p.gold_hi;
  if (strength <= 1) {
    pip(cr, cx, cy + 74, 9, pf, line);
  } else {
    pip(cr, cx - 14, cy + 74, 9, pf, line);
    pip(cr, cx + 14, cy + 74, 9, pf, line);
  }
  err = job.save(c, path);
}

void pad(Job& job, int size, bool down, std::string& err) {
  const Palette& p = job.pal;
  Canvas c(size, size);
  cairo_t* cr = c.cr();
  cairo_scale(cr, size / 512.0, size / 512.0);
  const double cx = 256, cy = 256, R = 250;
  // Translucent base so the fight stays visible through it.
  circle(cr, cx, cy, R - 12);
  use(cr, radial(cx, cy, 20, R, {{0, down ? p.indigo_hi : p.indigo, down ? 0.62 : 0.5}, {0.8, p.indigo, down ? 0.6 : 0.48}, {1, p.night, 0.7}}));
  cairo_fill(cr);
  // Travel circle of the knob and a soft inner ring.
  cairo_set_line_width(cr, 3);
  set(cr, p.gold, down ? 0.55 : 0.35);
  circle(cr, cx, cy, 0.55 * R);
  cairo_stroke(cr);
  triangle_ring(cr, p.gold, down ? 0.5 : 0.3, cx, cy, R - 34, 48, 11);
  // Direction chevrons at the four compass points, dots on the diagonals.
  for (int i = 0; i < 8; ++i) {
    const double a = i * M_PI / 4;
    const double ca = std::cos(a), sa = std::sin(a);
    if (i % 2 == 0) {
      const double r0 = R - 92, r1 = R - 62;
      poly(cr, {{cx + ca * r1, cy + sa * r1}, {cx + ca * r0 - sa * 26, cy + sa * r0 + ca * 26}, {cx + ca * (r0 + 8), cy + sa * (r0 + 8)},
                {cx + ca * r0 + sa * 26, cy + sa * r0 - ca * 26}});
      use(cr, linear(cx + ca * r0, cy + sa * r0, cx + ca * r1, cy + sa * r1, {{0, p.gold_deep}, {1, down ? p.gold_hi : p.gold}}));
      fill_outline(cr, OUTLINE, 3, 0.8);
    } else {
      circle(cr, cx + ca * (R - 74), cy + sa * (R - 74), 7);
      set(cr, p.gold, down ? 0.8 : 0.6);
      cairo_fill(cr);
    }
  }
  gold_ring(cr, p, cx, cy, R - 14, R - 2, down);
  if (down) {  // a glow inside the rim while a finger steers
    circle(cr, cx, cy, R - 14);
    use(cr, radial(cx, cy, R * 0.6, R - 14, {{0, p.gold_hi, 0}, {1, p.gold_hi, 0.35}}));
    cairo_fill(cr);
  }
  err = job.save(c, down ? "assets/ui/touch/pad_down.png" : "assets/ui/touch/pad.png");
}

void knob(Job& job, int size, bool down, std::string& err) {
  const Palette& p = job.pal;
  Canvas c(size, size);
  cairo_t* cr = c.cr();
  cairo_scale(cr, size / 256.0, size / 256.0);
  const double cx = 128, cy = 128, R = 124;
  // Drop shadow under the dome.
  circle(cr, cx, cy + 6, R - 4);
  set(cr, p.night, 0.45);
  cairo_fill(cr);
  // Dome.
  circle(cr, cx, cy, R - 8);
  if (down)
    use(cr, radial(cx - 20, cy - 34, 6, R, {{0, lighten(p.gold_hi, 0.5)}, {0.5, p.gold}, {1, p.gold_deep}}));
  else
    use(cr, radial(cx - 20, cy - 34, 6, R, {{0, p.indigo_hi}, {0.6, p.indigo}, {1, p.night}}));
  cairo_fill(cr);
  gold_ring(cr, p, cx, cy, R - 18, R - 6, down);
  // Grip: concentric ring and a four-point star.
  cairo_set_line_width(cr, 5);
  set(cr, down ? p.gold_deep : p.gold, down ? 0.8 : 0.7);
  circle(cr, cx, cy, 56);
  cairo_stroke(cr);
  std::vector<Pt> star;
  for (int i = 0; i < 8; ++i) {
    const double a = -M_PI / 2 + i * M_PI / 4;
    const double r = (i % 2) ? 14 : 40;
    star.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
  }
  poly(cr, star);
  if (down) set(cr, p.ink, 0.85);
  else gold_fill(cr, p, cy - 40, cy + 40);
  fill_outline(cr, OUTLINE, 3, 0.8);
  // Specular highlight.
  ellipse(cr, cx - 34, cy - 52, 30, 14);
  set(cr, {1, 1, 1}, down ? 0.35 : 0.18);
  cairo_fill(cr);
  err = job.save(c, down ? "assets/ui/touch/knob_down.png" : "assets/ui/touch/knob.png");
}

}  // namespace

std::string make_touch(Job& job) {
  std::string err;
  auto cfg = read_json(job.content_dir + "/touch.json", err);
  if (!err.empty()) return err;
  const int pad_size = cfg.value("pad_size", 512), knob_size = cfg.value("knob_size", 256);
  const int button_size = cfg.value("button_size", 256);
  for (bool down : {false, true}) {
    pad(job, pad_size, down, err);
    if (!err.empty()) return err;
    knob(job, knob_size, down, err);
    if (!err.empty()) return err;
  }
  if (!cfg.contains("buttons") || !cfg["buttons"].is_array()) return "touch.json: no buttons";
  for (const auto& b : cfg["buttons"]) {
    const std::string id = b.value("id", "");
    if (id.empty()) return "touch.json: button without id";
    for (bool down : {false, true}) {
      button(job, button_size, b.value("attack", "punch"), b.value("strength", 1), down,
             "assets/ui/touch/" + id + (down ? "_down" : "") + ".png", err);
      if (!err.empty()) return err;
    }
  }
  return "";
}

}  // namespace uiart
