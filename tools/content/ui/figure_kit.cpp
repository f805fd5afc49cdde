/*
 * Draws a stylised human figure with Cairo, from backdrop to head, clothes, jewellery and held
 * objects, by layering filled and stroked shapes at positions measured from CX, HEAD_Y and the
 * canvas size. Shapes are often passed as callbacks that rebuild a path, because Cairo's fill,
 * stroke and clip consume the path and one shape is needed for several layers. Later calls paint
 * over earlier ones, so the caller's order decides what hides what, with finish at the end. The
 * free functions at the bottom build repeating pattern tiles, which patterned takes over and
 * releases. Random detail comes from seeded generators, so equal input gives equal strokes.
 */
#include "figure_kit.h"

#include <algorithm>
#include <cmath>

namespace uiart::fig {

namespace {
// Offsets are from the face centre with y growing downward, so rel(0, -114) is the top of the
// skull. Absolute heights such as EYE_Y need HEAD_Y subtracted first.
Pt rel(double x, double y) { return {CX + x, HEAD_Y + y}; }
}  // namespace

// Shades a shape by painting it whole in the rim colour, then filling a slightly shifted copy in
// the base colour. The path callback runs up to three times, so it must give the same outline on
// each call. With a positive line, the ink source and line width stay set on return, so callers
// set their own before drawing on.
void Painter::part(const PathFn& path, Rgb base, double rim, double line) {
  cairo_save(cr);
  cairo_new_path(cr);
  path(cr);
  double x0, y0, x1, y1;
  cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
  cairo_clip(cr);
  // The rim is 7% of the shape's width within fixed limits: 100 wide gives 7, 40 wide gives 3
  // rather than 2.8, and 200 wide gives 12 rather than 14.
  const double rw = std::clamp(0.07 * (x1 - x0), 3.0, 12.0);
  set(cr, mix(lighten(base, 0.15), accent, rim));
  cairo_paint(cr);
  // Moving the copy left and slightly down leaves the rim colour showing along the right side and
  // thinly along the top. The path is rebuilt after the shift because Cairo fixes path points with
  // the transform in force when they are added.
  cairo_translate(cr, -rw, rw * 0.3);
  cairo_new_path(cr);
  path(cr);
  use(cr, linear(x0, 0, x1, 0, {{0, lighten(base, 0.16)}, {0.45, base}, {1, darken(base, 0.3)}}));
  cairo_fill(cr);
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, x0 - 20, y0 - 20, x1 - x0 + 40, y1 - y0 + 40);
  use(cr, linear(0, y0, 0, y1, {{0, {1, 1, 1}, 0.06}, {0.5, {0, 0, 0}, 0.0}, {1, {0, 0, 0}, 0.18}}));
  cairo_fill(cr);
  cairo_restore(cr);
  // Stroked after the restore, outside the clip, so the outline keeps its full width across the
  // edge instead of losing its outer half.
  if (line > 0) {
    cairo_new_path(cr);
    path(cr);
    set(cr, INK);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
  }
}

// y0 and y1 are the heights handed to the gold fill, so callers pass the top and bottom of the
// shape itself.
void Painter::gold(const PathFn& path, double y0, double y1, double line) {
  cairo_new_path(cr);
  path(cr);
  gold_fill(cr, pal, y0, y1);
  // Clears whatever path the gold fill may have left, so the outline below is stroked from a
  // single copy.
  cairo_new_path(cr);
  if (line > 0) {
    path(cr);
    set(cr, INK);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
  }
}

// A line of 0 leaves out the outline; the closed lips and the moustache in head rely on that.
void Painter::flat(const PathFn& path, Rgb fill, double alpha, double line) {
  cairo_new_path(cr);
  path(cr);
  set(cr, fill, alpha);
  cairo_fill(cr);
  if (line > 0) {
    path(cr);
    set(cr, INK);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
  }
}

// Covers a shape with a repeating tile, then darkens it towards the right and the bottom to give
// the cloth volume. It takes over the caller's reference to tile, so a tile can go straight from
// one of the tile functions into this call and must not be used afterwards unless the caller holds
// another reference.
void Painter::patterned(const PathFn& path, cairo_pattern_t* tile, double rim, double line) {
  cairo_save(cr);
  cairo_new_path(cr);
  path(cr);
  double x0, y0, x1, y1;
  cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
  cairo_clip(cr);
  cairo_set_source(cr, tile);
  // The context took its own reference when the source was set, so dropping this one here doesn't
  // free the pattern before the paint.
  cairo_pattern_destroy(tile);
  cairo_paint(cr);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  use(cr, linear(x0, 0, x1, 0, {{0, {1, 1, 1}, 0.12}, {0.45, {0, 0, 0}, 0}, {1, {0, 0, 0}, 0.45}}));
  cairo_fill(cr);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  use(cr, linear(0, y0, 0, y1, {{0, {0, 0, 0}, 0}, {1, {0, 0, 0}, 0.25}}));
  cairo_fill(cr);
  if (rim > 0) {  // the accent light along the right edge
    cairo_new_path(cr);
    path(cr);
    cairo_translate(cr, 8, 0);
    cairo_set_line_width(cr, 14);
    set(cr, accent, rim * 0.6);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  if (line > 0) {
    cairo_new_path(cr);
    path(cr);
    set(cr, INK);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
  }
}

// Builds a rounded arm or leg from four strokes along one open curve, each narrower than the last:
// ink, rim colour, body colour and highlight. Because these are strokes and not fills, width is
// the full thickness and the ink adds LINE on each side.
void Painter::limb(const std::vector<Pt>& pts, double width, Rgb colour) {
  auto path = [&]() {
    cairo_new_path(cr);
    smooth(cr, pts, false, 0.8);
  };
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  path();
  set(cr, INK);
  cairo_set_line_width(cr, width + 2 * LINE);
  cairo_stroke(cr);
  path();
  set(cr, mix(colour, accent, 0.35));
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
  // On an upright limb of width 50 this moves the 40-wide body stroke 6 to the left, so it spans
  // -26 to 14 and leaves 11 of rim colour on the right.
  cairo_translate(cr, -width * 0.12, 0);
  path();
  set(cr, colour);
  cairo_set_line_width(cr, width * 0.8);
  cairo_stroke(cr);
  // The shifts add up, so the highlight is centred 0.24 of the width left of the middle.
  cairo_translate(cr, -width * 0.12, 0);
  path();
  set(cr, lighten(colour, 0.2), 0.55);
  cairo_set_line_width(cr, width * 0.22);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Drawn in local units around p, turned by angle and then scaled. size must not be 0, as line
// widths are divided by it and Cairo rejects a zero scale.
void Painter::fist(Pt p, double angle, Rgb skin, double size) {
  cairo_save(cr);
  cairo_translate(cr, p.x, p.y);
  cairo_rotate(cr, angle);
  cairo_scale(cr, size, size);
  // Cairo scales the pen along with the shape, so dividing by size keeps the outline at LINE on
  // the canvas whatever the hand's size.
  part([](cairo_t* c) { rounded_rect(c, -20, -22, 44, 44, 14); }, skin, 0.3, LINE / size);
  set(cr, INK, 0.8);
  cairo_set_line_width(cr, 3 / size);
  for (int i = 0; i < 3; ++i) {
    const double y = -11 + i * 11;
    cairo_move_to(cr, 10, y);
    cairo_line_to(cr, 24, y);
  }
  cairo_stroke(cr);
  // The thumb goes on last so that it lies across the top of the fingers.
  part([](cairo_t* c) { smooth(c, {{-14, -26}, {8, -30}, {14, -20}, {0, -14}, {-16, -14}}, true); }, lighten(skin, 0.05), 0.2,
       LINE * 0.7 / size);
  cairo_restore(cr);
}

// Uses the same local frame and the same nonzero size rule as fist. The single closed outline goes
// round the finger tips on the right and back to the wrist on the left.
void Painter::open_hand(Pt p, double angle, Rgb skin, double size) {
  cairo_save(cr);
  cairo_translate(cr, p.x, p.y);
  cairo_rotate(cr, angle);
  cairo_scale(cr, size, size);
  part(
      [](cairo_t* c) {
        smooth(c, {{-18, -16}, {4, -20}, {30, -22}, {46, -18}, {46, -10}, {30, -8}, {46, -4}, {48, 4}, {30, 6}, {44, 10},
                   {42, 18}, {26, 16}, {6, 20}, {-16, 18}, {-22, 0}},
               true);
      },
      skin, 0.3, LINE / size);
  cairo_restore(cr);
}

// Lets draw paint on a separate layer of the picture's size, fades that layer's borders and then
// composites it. The fade therefore touches only the backdrop and not what is already on the main
// canvas. In bare mode draw is never called.
void Painter::backdrop(const std::function<void(cairo_t*)>& draw) {
  if (bare) return;
  Canvas layer{int(W), int(H)};
  draw(layer.cr());
  // Nothing behind the figure reaches the picture's edges, so no frame shows wherever it is drawn.
  layer.flush();
  // Direct pixel access needs pending drawing flushed beforehand and mark_dirty afterwards,
  // otherwise Cairo may work from stale contents.
  uint8_t* d = cairo_image_surface_get_data(layer.surface());
  const int st = cairo_image_surface_get_stride(layer.surface());
  for (int y = 0; y < int(H); ++y)
    for (int x = 0; x < int(W); ++x) {
      // The distance to the nearest edge is measured in units of 110 pixels. The top distance
      // counts 1.5 times, so the fade there is done after about 73 pixels instead of 110.
      const double e = std::min({double(x), W - 1 - x, double(y) * 1.5, H - 1 - y}) / 110.0;
      if (e >= 1) continue;
      // This smoothstep curve starts and ends with zero slope, so the fade has no visible border.
      // At 55 pixels from the left edge e is 0.5 and k is 0.25 * 2 = 0.5.
      const double k = e <= 0 ? 0 : e * e * (3 - 2 * e);
      uint8_t* px = d + size_t(y) * st + size_t(x) * 4;
      // Cairo's ARGB pixels hold colour premultiplied by alpha, so colour and alpha must shrink by
      // the same factor.
      for (int i = 0; i < 4; ++i) px[i] = uint8_t(std::lround(px[i] * k));
    }
  layer.mark_dirty();
  c_.paint(layer);
}

// The glow and rays go through backdrop and get its edge fade, while the ring is drawn straight
// onto the main canvas. Bare mode leaves out both.
void Painter::aura() {
  if (bare) return;
  backdrop([&](cairo_t* bcr) {
    // Glow of the figure's colour.
    cairo_rectangle(bcr, 0, 0, W, H);
    use(bcr, radial(CX, HEAD_Y + 120, 0, 560, {{0, lighten(accent, 0.2), 0.62}, {0.45, accent, 0.3}, {1, accent, 0}}));
    cairo_fill(bcr);
    // Faint rays from behind the head.
    for (int i = 0; i < 28; ++i) {
      // Rays sit 2π/28, about 0.224 radians, apart and each is 0.09 wide, so the gaps are wider
      // than the rays.
      const double a = i * 2 * M_PI / 28, w = 0.045;
      poly(bcr, {{CX, HEAD_Y}, {CX + std::cos(a - w) * 700, HEAD_Y + std::sin(a - w) * 700}, {CX + std::cos(a + w) * 700, HEAD_Y + std::sin(a + w) * 700}});
    }
    // The gradient reaches zero at radius 520, well inside the 700 length of the wedges, so their
    // cut ends never show.
    use(bcr, radial(CX, HEAD_Y, 100, 520, {{0, lighten(accent, 0.5), 0.18}, {1, lighten(accent, 0.5), 0}}));
    cairo_fill(bcr);
  });
  // The gold ring around the head, with dots and small diamonds.
  cairo_set_line_width(cr, 5);
  set(cr, pal.gold, 0.75);
  circle(cr, CX, HEAD_Y, 262);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 2);
  set(cr, pal.gold, 0.5);
  circle(cr, CX, HEAD_Y, 278);
  cairo_stroke(cr);
  for (int i = 0; i < 36; ++i) {
    const double a = i * 2 * M_PI / 36;
    const double x = CX + std::cos(a) * 270, y = HEAD_Y + std::sin(a) * 270;
    // Marks come every 10 degrees on radius 270, midway between the two rings. Every third one is
    // a diamond, which gives 12 diamonds and 24 dots.
    if (i % 3 == 0) {
      poly(cr, {{x, y - 9}, {x + 7, y}, {x, y + 9}, {x - 7, y}});
      set(cr, pal.gold_hi, 0.8);
    } else {
      circle(cr, x, y, 2.6);
      set(cr, pal.gold, 0.7);
    }
    cairo_fill(cr);
  }
}

// hw is half the width at the top. The shape runs down to 470, below the torso's top edge at 446,
// so the two overlap instead of leaving a gap.
void Painter::neck(Rgb skin, double hw) {
  part([&](cairo_t* c) { poly(c, {{CX - hw, 360}, {CX + hw, 360}, {CX + hw + 8, 470}, {CX - hw - 8, 470}}); }, skin, 0.4);
}

void Painter::shadow_under_head() {
  cairo_save(cr);
  cairo_translate(cr, CX, 418);
  // Squashes both the circle and its gradient, so the shadow is an ellipse 80 wide and 36 high on
  // each side of its centre, still fading evenly to its rim.
  cairo_scale(cr, 1.0, 0.45);
  circle(cr, 0, 0, 80);
  use(cr, radial(0, 0, 0, 80, {{0, {0, 0, 0}, 0.45}, {1, {0, 0, 0}, 0}}));
  cairo_fill(cr);
  cairo_restore(cr);
}

// sw and ww are half widths of the shoulders and waist. With ww at 100 the outline is 100 from the
// centre at y 790 and widens to 114 at y 900.
void Painter::torso(Rgb skin, double sw, double ww, bool female) {
  // Only the right half is listed, from top to bottom. Both ends lie on CX so that the mirrored
  // half joins it on the centre line.
  const std::vector<Pt> half{{CX, 446},
                             {CX + 44, 450},
                             {CX + sw * 0.72, 468},
                             {CX + sw * 0.95, 494},
                             {CX + sw, 548},
                             {CX + sw * 0.9, 620},
                             {CX + ww + 14, 700},
                             {CX + ww, 790},
                             {CX + ww * 1.14, 900},
                             {CX + ww * 1.16, 1160},
                             {CX, 1160}};
  part([&](cairo_t* c) { smooth(c, mirrored(half, CX), true, 0.9); }, skin, 0.5);
  // Collarbones and the chest.
  cairo_set_line_width(cr, 3.5);
  set(cr, darken(skin, 0.5), 0.7);
  for (double s : {-1.0, 1.0}) {
    cairo_move_to(cr, CX + s * 20, 470);
    cairo_curve_to(cr, CX + s * 60, 476, CX + s * 100, 470, CX + s * sw * 0.62, 480);
  }
  cairo_stroke(cr);
  if (female) {
    for (double s : {-1.0, 1.0}) {
      cairo_move_to(cr, CX + s * 18, 620);
      cairo_curve_to(cr, CX + s * 50, 646, CX + s * 96, 640, CX + s * 112, 604);
    }
    cairo_stroke(cr);
  } else {
    for (double s : {-1.0, 1.0}) {
      cairo_move_to(cr, CX + s * 10, 600);
      cairo_curve_to(cr, CX + s * 50, 618, CX + s * 110, 610, CX + s * sw * 0.72, 570);
    }
    cairo_move_to(cr, CX, 520);
    cairo_line_to(cr, CX, 600);
    // Stroked before the width changes, because Cairo applies the line width in force at the
    // stroke and not the one set when the path was added.
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2.5);
    for (int k = 0; k < 3; ++k) {
      const double y = 650 + k * 40;
      for (double s : {-1.0, 1.0}) {
        cairo_move_to(cr, CX + s * 8, y);
        cairo_line_to(cr, CX + s * 44, y + 4);
      }
    }
    cairo_stroke(cr);
  }
}

// Paints from back to front: ears, face, cheeks, eyes, brows, nose, mouth, age lines, marks and
// beard. Hair and earrings are separate calls.
void Painter::head(const Face& f) {
  // jaw widens the lower face, more strongly near the chin: at 0.5 the two half widths are 76 and
  // 51, at 1 they are 82 and 60.
  const double jx1 = 70 + 12 * f.jaw, jx2 = 42 + 18 * f.jaw;
  const double sx = f.female ? 0.95 : 1.0;
  auto face_half = [&]() {
    return std::vector<Pt>{rel(0, -114), rel(52 * sx, -106), rel(82 * sx, -72), rel(90 * sx, -22), rel(88 * sx, 18),
                           rel(jx1 * sx, 64), rel(jx2 * sx, 98), rel(26 * sx, 112), rel(0, 115)};
  };
  // The ears come before the face so that the face covers their inner halves.
  if (f.ears)
    for (double s : {-1.0, 1.0})
      part([&](cairo_t* c) { ellipse(c, CX + s * 88 * sx, HEAD_Y + 8, 16, 28); }, darken(f.skin, 0.08), 0.4);
  part([&](cairo_t* c) { smooth(c, mirrored(face_half(), CX), true, 0.9); }, f.skin, 0.45);
  // Cheek shading.
  cairo_save(cr);
  cairo_new_path(cr);
  smooth(cr, mirrored(face_half(), CX), true, 0.9);
  // The cheek circles reach 62 + 34 = 96 from the centre while the face is at most 90 wide on a
  // side, so without this clip the shading would spill past it.
  cairo_clip(cr);
  for (double s : {-1.0, 1.0}) {
    cairo_save(cr);
    cairo_translate(cr, CX + s * 62, HEAD_Y + 40);
    cairo_scale(cr, 1, 1.4);
    circle(cr, 0, 0, 34);
    use(cr, radial(0, 0, 0, 34, {{0, f.female ? Rgb{0.7, 0.25, 0.2} : darken(f.skin, 0.4), 0.18}, {1, f.skin, 0}}));
    cairo_fill(cr);
    cairo_restore(cr);
  }
  cairo_restore(cr);

  // Eyes.
  for (double s : {-1.0, 1.0}) {
    auto eye = [&](cairo_t* c) {
      std::vector<Pt> e{{-21, 3}, {-9, -7}, {8, -8}, {21, -1}, {10, 6}, {-8, 6}};
      // Points are listed for one eye with positive x pointing outward. Multiplying by s after
      // adding 36 mirrors them: the corner at 21 lands at 57 on one side and -57 on the other.
      for (auto& p : e) p = rel(s * (36 + p.x * 1.0), EYE_Y - HEAD_Y + p.y);
      smooth(c, e, true, 0.9);
    };
    cairo_new_path(cr);
    eye(cr);
    set(cr, f.glow_eyes ? lighten(accent, 0.4) : Rgb{0.95, 0.91, 0.84});
    cairo_fill(cr);
    cairo_save(cr);
    cairo_new_path(cr);
    eye(cr);
    // The iris is 17 high but the eye opening is only about 14, so the clip lets the lids cut it
    // at top and bottom.
    cairo_clip(cr);
    const Pt ic = rel(s * 36 + s * 1.5, EYE_Y - HEAD_Y);
    circle(cr, ic.x, ic.y, 8.5);
    set(cr, f.glow_eyes ? accent : f.iris);
    cairo_fill(cr);
    circle(cr, ic.x, ic.y, 4.2);
    set(cr, f.glow_eyes ? lighten(accent, 0.8) : Rgb{0.03, 0.02, 0.02});
    cairo_fill(cr);
    cairo_restore(cr);
    // The -3 isn't multiplied by s, so both glints sit on the same side of their eyes, as if from
    // one light.
    circle(cr, CX + s * 36 - 3, EYE_Y - 3, 2.6);
    set(cr, {1, 1, 1}, 0.9);
    cairo_fill(cr);
    // Upper lid, thick; lashes flick for the women.
    cairo_set_line_width(cr, f.female ? 5 : 4.5);
    set(cr, INK);
    std::vector<Pt> lid{{-23, 3}, {-9, -8}, {9, -9}, {23, -1}};
    for (auto& p : lid) p = rel(s * (36 + p.x), EYE_Y - HEAD_Y + p.y);
    cairo_new_path(cr);
    smooth(cr, lid, false);
    // Extends the lid from its outer end at 59 to 64 and upward, which works only while the lid's
    // curve is still the open path.
    if (f.female) cairo_line_to(cr, CX + s * 64, EYE_Y - 8);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2);
    set(cr, INK, 0.6);
    cairo_new_path(cr);
    smooth(cr, {rel(s * 18, EYE_Y - HEAD_Y + 5), rel(s * 36, EYE_Y - HEAD_Y + 9), rel(s * 54, EYE_Y - HEAD_Y + 4)}, false);
    cairo_stroke(cr);
    // Brow.
    const double t = f.brow_tilt;
    // A positive brow_tilt lowers the inner end and raises the outer one: at 1 the inner top point
    // goes from 4 to 11 below BROW_Y and the outer one from 2 to 7 above it. brow_weight only
    // moves the lower edge down, so a weight of 0 still leaves a thin brow.
    std::vector<Pt> brow{rel(s * 14, BROW_Y - HEAD_Y + 4 + t * 7),
                         rel(s * 34, BROW_Y - HEAD_Y - 4 - t * 1),
                         rel(s * 60, BROW_Y - HEAD_Y - 2 - t * 5),
                         rel(s * 64, BROW_Y - HEAD_Y + 3 - t * 4),
                         rel(s * 36, BROW_Y - HEAD_Y + 4 + 6 * f.brow_weight - t * 1),
                         rel(s * 14, BROW_Y - HEAD_Y + 6 + 8 * f.brow_weight + t * 7)};
    cairo_new_path(cr);
    smooth(cr, brow, true, 0.6);
    set(cr, {0.05, 0.03, 0.03});
    cairo_fill(cr);
  }

  // Nose.
  const double nw = f.female ? 19 : 23;
  cairo_set_line_width(cr, 3);
  set(cr, darken(f.skin, 0.45), 0.5);
  cairo_move_to(cr, CX - 6, HEAD_Y - 10);
  cairo_curve_to(cr, CX - 10, HEAD_Y + 10, CX - 12, HEAD_Y + 24, CX - nw * 0.8, HEAD_Y + 40);
  cairo_stroke(cr);
  cairo_new_path(cr);
  smooth(cr, {rel(-nw, 40), rel(-nw * 0.7, 50), rel(0, 55), rel(nw * 0.7, 50), rel(nw, 40)}, false);
  set(cr, INK, 0.85);
  cairo_set_line_width(cr, 3.5);
  cairo_stroke(cr);
  for (double s : {-1.0, 1.0}) {
    ellipse(cr, CX + s * nw * 0.48, HEAD_Y + 47, 5, 3);
    set(cr, darken(f.skin, 0.7), 0.9);
    cairo_fill(cr);
  }
  circle(cr, CX - 4, HEAD_Y + 36, 6);
  set(cr, {1, 1, 1}, 0.18);
  cairo_fill(cr);

  // Mouth.
  const double my = HEAD_Y + 78;
  const Rgb lip_dark = darken(f.lips, 0.3), lip_light = lighten(f.lips, 0.12);
  // 2 and 4 are open mouths, with raised and lowered corners. Other values take the closed shape:
  // 1 lifts the corners by 8, 3 drops them by 5 and the rest keep them level.
  switch (f.mouth) {
    case 2:
    case 4: {  // open: teeth showing
      const double up = f.mouth == 2 ? -8 : 6;
      auto m = [&](cairo_t* c) {
        smooth(c, {{CX - 32, my + up}, {CX, my - 4}, {CX + 32, my + up}, {CX + 18, my + 16}, {CX, my + 20}, {CX - 18, my + 16}}, true);
      };
      flat(m, {0.18, 0.04, 0.05}, 1.0, 4);
      cairo_save(cr);
      cairo_new_path(cr);
      m(cr);
      cairo_clip(cr);
      cairo_rectangle(cr, CX - 34, my - 6, 68, 11);
      set(cr, {0.97, 0.95, 0.9});
      cairo_fill(cr);
      // The lower teeth reuse the colour set for the upper row and run past the lip, where the
      // clip trims them.
      if (f.mouth == 4) {
        cairo_rectangle(cr, CX - 34, my + 13, 68, 10);
        cairo_fill(cr);
      }
      cairo_restore(cr);
      // The teeth cover the inner half of the outline that flat drew, so it is stroked again on
      // top.
      cairo_new_path(cr);
      m(cr);
      set(cr, INK);
      cairo_set_line_width(cr, 4);
      cairo_stroke(cr);
      break;
    }
    default: {
      const double corner = f.mouth == 1 ? -8 : (f.mouth == 3 ? 5 : 0);
      flat([&](cairo_t* c) { smooth(c, {{CX - 27, my + corner}, {CX - 10, my - 6}, {CX, my - 3}, {CX + 10, my - 6}, {CX + 27, my + corner}, {CX, my + 2}}, true); },
           lip_dark, 1.0, 0);
      flat([&](cairo_t* c) { smooth(c, {{CX - 25, my + corner + 1}, {CX, my + 3}, {CX + 25, my + corner + 1}, {CX + 12, my + 15}, {CX - 12, my + 15}}, true); },
           lip_light, 1.0, 0);
      ellipse(cr, CX - 5, my + 9, 8, 3);
      set(cr, {1, 1, 1}, 0.2);
      cairo_fill(cr);
      cairo_new_path(cr);
      smooth(cr, {{CX - 28, my + corner}, {CX - 10, my + 1}, {CX + 10, my + 1}, {CX + 28, my + corner}}, false);
      set(cr, INK);
      cairo_set_line_width(cr, 3.5);
      cairo_stroke(cr);
    }
  }

  // Age lines.
  if (f.age > 0) {
    set(cr, darken(f.skin, 0.5), 0.5 * f.age + 0.2);
    cairo_set_line_width(cr, 2.5);
    for (double s : {-1.0, 1.0}) {
      cairo_move_to(cr, CX + s * 26, HEAD_Y + 44);
      cairo_curve_to(cr, CX + s * 34, HEAD_Y + 60, CX + s * 36, HEAD_Y + 74, CX + s * 34, HEAD_Y + 88);
      cairo_move_to(cr, CX + s * 22, EYE_Y + 16);
      cairo_curve_to(cr, CX + s * 34, EYE_Y + 22, CX + s * 46, EYE_Y + 21, CX + s * 54, EYE_Y + 14);
    }
    cairo_stroke(cr);
  }

  // Marks.
  switch (f.marks) {
    case 1:
      set(cr, darken(f.skin, 0.55), 0.9);
      cairo_set_line_width(cr, 3);
      for (double s : {-1.0, 1.0})
        for (int k = 0; k < 3; ++k) {
          cairo_move_to(cr, CX + s * 50, HEAD_Y + 26 + k * 9);
          cairo_line_to(cr, CX + s * 74, HEAD_Y + 22 + k * 9);
        }
      cairo_stroke(cr);
      break;
    case 2:
      set(cr, {0.97, 0.95, 0.9}, 0.95);
      for (double s : {-1.0, 1.0})
        for (Pt d : {Pt{56, 18}, Pt{68, 26}, Pt{54, 32}, Pt{66, 40}}) {
          circle(cr, CX + s * d.x, HEAD_Y + d.y, 3.6);
          cairo_fill(cr);
        }
      break;
    case 3:
      set(cr, {0.97, 0.95, 0.9}, 0.9);
      cairo_set_line_width(cr, 4);
      cairo_move_to(cr, CX, HEAD_Y - 80);
      cairo_line_to(cr, CX, HEAD_Y - 48);
      cairo_stroke(cr);
      for (double s : {-1.0, 1.0}) {
        circle(cr, CX + s * 14, HEAD_Y - 62, 3.4);
        cairo_fill(cr);
      }
      break;
    case 4:
      set(cr, {0.97, 0.95, 0.9}, 0.85);
      cairo_set_line_width(cr, 5);
      for (double s : {-1.0, 1.0}) {
        cairo_move_to(cr, CX + s * 30, EYE_Y + 16);
        cairo_line_to(cr, CX + s * 38, EYE_Y + 58);
        cairo_move_to(cr, CX + s * 48, EYE_Y + 14);
        cairo_line_to(cr, CX + s * 58, EYE_Y + 50);
      }
      cairo_stroke(cr);
      break;
    default:
      break;
  }

  // Beard.
  if (f.beard > 0) {
    // The chin ends at 115, so the beard hangs 45 below it for style 2 and 13 for other positive
    // values.
    const double len = f.beard == 2 ? 160 : 128;
    const Rgb hair{0.07, 0.05, 0.05};
    part(
        [&](cairo_t* c) {
          // The outline runs down the outside and back along the inside. The inner edge lies at
          // about 98 to 100 in the middle, just under an open mouth's lowest point at 78 + 20 =
          // 98, so the mouth stays visible.
          smooth(c,
                 {rel(-jx1 * sx - 2, 40), rel(-jx2 * sx - 4, 96), rel(-24, len - 10), rel(0, len), rel(24, len - 10), rel(jx2 * sx + 4, 96),
                  rel(jx1 * sx + 2, 40), rel(jx1 * sx - 8, 70), rel(30, 98), rel(0, 100), rel(-30, 98), rel(-jx1 * sx + 8, 70)},
                 true, 0.8);
        },
        hair, 0.25, 4);
    // Moustache.
    flat([&](cairo_t* c) { smooth(c, {rel(-34, 76), rel(-14, 62), rel(0, 66), rel(14, 62), rel(34, 76), rel(14, 70), rel(0, 72), rel(-14, 70)}, true); }, hair, 1, 0);
  }
}

// height scales only the three crown points, so the sides and the hairline stay fitted to the
// face. At 1 the crown is 136 above the face centre, clear of the skull's 114.
void Painter::hair_short(Rgb colour, double height) {
  const double h = height;
  auto path = [&](cairo_t* c) {
    smooth(c,
           {rel(-92, -10), rel(-94, -70), rel(-64, -118 * h), rel(0, -136 * h), rel(64, -118 * h), rel(94, -70), rel(92, -10), rel(82, -40),
            rel(66, -72), rel(30, -88), rel(0, -90), rel(-30, -88), rel(-66, -72), rel(-82, -40)},
           true, 0.9);
  };
  part(path, colour, 0.3);
  // Tight curls.
  cairo_save(cr);
  cairo_new_path(cr);
  path(cr);
  cairo_clip(cr);
  // A fixed seed keeps the curls the same on each drawing. Adding or reordering random draws in
  // the loop changes the curls that follow.
  Rng r(99);
  for (int i = 0; i < 260; ++i) {
    const double x = CX + r.range(-100, 100), y = HEAD_Y + r.range(-140, -10);
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r.range(3, 6), 0, M_PI * 1.4);
    set(cr, lighten(colour, 0.25), 0.35);
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

// Colours repeat in order along the points. colours must not be empty when there are points, since
// the index is taken modulo its size.
void Painter::beads(const std::vector<Pt>& pts, double r, const std::vector<Rgb>& colours) {
  for (size_t i = 0; i < pts.size(); ++i) {
    const Rgb c = colours[i % colours.size()];
    circle(cr, pts[i].x, pts[i].y, r);
    // The gradient's centre is moved up and left so that the bead looks lit from there.
    use(cr, radial(pts[i].x - r * 0.3, pts[i].y - r * 0.35, 0, r * 1.1, {{0, lighten(c, 0.45)}, {0.6, c}, {1, darken(c, 0.35)}}));
    cairo_fill_preserve(cr);
    set(cr, INK);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
}

// Hangs beads on a parabola whose ends are at height y and whose middle is droop lower.
void Painter::necklace(double y, double spread, double droop, double r, const std::vector<Rgb>& colours) {
  std::vector<Pt> pts;
  // Beads are spaced a little over one diameter apart horizontally. A spread of 100 with r 8 gives
  // 200 / 16.4, so n is 12, making 13 beads; the minimum of 3 gives 4 beads. r must be positive.
  const int n = std::max(3, int(2 * spread / (r * 2.05)));
  for (int i = 0; i <= n; ++i) {
    const double t = double(i) / n * 2 - 1;
    pts.push_back({CX + t * spread, y + droop * (1 - t * t)});
  }
  beads(pts, r, colours);
}

void Painter::earrings(Rgb c, double r) {
  for (double s : {-1.0, 1.0}) {
    cairo_new_path(cr);
    // Adding r to the centre fixes the hoop's top at 44 below the face centre, so larger hoops
    // only hang lower.
    circle(cr, CX + s * 90, HEAD_Y + 44 + r, r);
    set(cr, INK);
    cairo_set_line_width(cr, 7);
    // Keeps the path for the narrower coloured stroke, which leaves 1.75 of ink on either side.
    cairo_stroke_preserve(cr);
    set(cr, c);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
  }
}

// The band is one thick stroke from a to b, so width is measured across that line and the distance
// between the points sets the band's height.
void Painter::armband(Pt a, Pt b, double width, bool gold_band) {
  cairo_save(cr);
  // Flat caps end the band exactly at a and b, so the ink shows 3 wide along the two sides only.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);
  set(cr, INK);
  cairo_set_line_width(cr, width + 6);
  cairo_stroke(cr);
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);
  if (gold_band) use(cr, linear(0, std::min(a.y, b.y) - width, 0, std::max(a.y, b.y) + width, {{0, pal.gold_hi}, {0.5, pal.gold}, {1, pal.gold_deep}}));
  else set(cr, accent);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Stacks ink, wood and highlight strokes. The ink's round caps are wider than the wood's, so the
// outline also closes around both ends.
void Painter::staff(Pt bottom, Pt top, double width, Rgb wood) {
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, bottom.x, bottom.y);
  cairo_line_to(cr, top.x, top.y);
  set(cr, INK);
  cairo_set_line_width(cr, width + 2 * LINE);
  cairo_stroke(cr);
  cairo_move_to(cr, bottom.x, bottom.y);
  cairo_line_to(cr, top.x, top.y);
  set(cr, wood);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
  cairo_move_to(cr, bottom.x - width * 0.2, bottom.y);
  cairo_line_to(cr, top.x - width * 0.2, top.y);
  set(cr, lighten(wood, 0.3), 0.6);
  cairo_set_line_width(cr, width * 0.25);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// The shaft stops where the blade begins, blade_len short of tip. butt and tip must differ,
// because the direction is divided by their distance.
void Painter::spear(Pt butt, Pt tip, double width, Rgb shaft, double blade_len, double blade_w) {
  const double dx = tip.x - butt.x, dy = tip.y - butt.y, len = std::hypot(dx, dy);
  // u points along the spear and n is u turned by a quarter, so the blade can be laid out at any
  // angle.
  const double ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
  const Pt base{tip.x - ux * blade_len, tip.y - uy * blade_len};
  staff(butt, base, width, shaft);
  const Rgb steel{0.78, 0.8, 0.86};
  part(
      [&](cairo_t* c) {
        smooth(c,
               {{base.x + ux * 4, base.y + uy * 4},
                {base.x + ux * blade_len * 0.35 + nx * blade_w / 2, base.y + uy * blade_len * 0.35 + ny * blade_w / 2},
                tip,
                {base.x + ux * blade_len * 0.35 - nx * blade_w / 2, base.y + uy * blade_len * 0.35 - ny * blade_w / 2}},
               true, 0.7);
      },
      steel, 0.3, 4);
  cairo_move_to(cr, base.x + ux * 8, base.y + uy * 8);
  cairo_line_to(cr, tip.x - ux * 10, tip.y - uy * 10);
  set(cr, darken(steel, 0.4), 0.8);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // Binding where the blade meets the shaft.
  cairo_move_to(cr, base.x - ux * 4, base.y - uy * 4);
  cairo_line_to(cr, base.x + ux * 14, base.y + uy * 14);
  use(cr, linear(0, base.y - 10, 0, base.y + 10, {{0, pal.gold_hi}, {1, pal.gold_deep}}));
  cairo_set_line_width(cr, width + 6);
  cairo_stroke(cr);
}

// The caller's fill chooses how the shape is painted, for instance with part or patterned, and the
// folds are then drawn over it. The path it receives refers to the local half, so fill must use it
// before returning and not store it.
void Painter::skirt(double y_top, double top_w, double bottom_w, const std::function<void(const PathFn&)>& fill) {
  // The hem lies 10 below the canvas, so its outline is not seen.
  const std::vector<Pt> half{{CX, y_top}, {CX + top_w, y_top}, {CX + (top_w + bottom_w) / 2 + 6, (y_top + H) / 2}, {CX + bottom_w, H + 10}, {CX, H + 10}};
  fill([&](cairo_t* c) { smooth(c, mirrored(half, CX), true, 0.6); });
  // Folds.
  set(cr, INK, 0.35);
  cairo_set_line_width(cr, 3);
  // Each fold keeps about the same fraction of the width from waist to hem, so the folds fan out
  // as the skirt widens.
  for (double t : {-0.55, -0.2, 0.25, 0.6}) {
    cairo_move_to(cr, CX + t * top_w * 0.9, y_top + 30);
    cairo_curve_to(cr, CX + t * top_w, y_top + 120, CX + t * bottom_w * 0.9, H - 200, CX + t * bottom_w, H);
  }
  cairo_stroke(cr);
}

void Painter::belt(double y, double half_w, double h, bool gold_belt) {
  // The middle points are 8 lower than the ends, so the belt sags as if it went round the body.
  auto path = [&](cairo_t* c) { smooth(c, {{CX - half_w, y - h / 2}, {CX, y - h / 2 + 8}, {CX + half_w, y - h / 2}, {CX + half_w, y + h / 2}, {CX, y + h / 2 + 8}, {CX - half_w, y + h / 2}}, true, 0.5); };
  if (gold_belt) gold(path, y - h / 2, y + h / 2);
  else part(path, accent, 0.3);
}

// Strands fan out from tip by up to spread radians either side of the handle's direction. grip and
// tip must differ, since their distance is a divisor.
void Painter::fly_whisk(Pt grip, Pt tip, double spread, double length, Rgb hair, Rgb handle) {
  const double dx = tip.x - grip.x, dy = tip.y - grip.y, len = std::hypot(dx, dy);
  const double ux = dx / len, uy = dy / len;
  // The hair first, so the handle's cap sits over it.
  Rng r(uint64_t(std::lround(grip.x * 31 + grip.y * 17)));
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The ink strands are finished before a coloured one is drawn, so ink never covers colour. Both
  // passes share one generator, so the coloured strands get their own angles.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < 46; ++i) {
      const double a = std::atan2(uy, ux) + r.range(-spread, spread);
      const double l = length * r.range(0.7, 1.05);
      const double bend = r.range(-0.25, 0.25);
      const Pt e{tip.x + std::cos(a) * l, tip.y + std::sin(a) * l};
      const Pt m{tip.x + std::cos(a + bend) * l * 0.5, tip.y + std::sin(a + bend) * l * 0.5};
      cairo_move_to(cr, tip.x, tip.y);
      // Using one point for both controls gives a simple bend, up to 0.25 radians off the strand's
      // own direction.
      cairo_curve_to(cr, m.x, m.y, m.x, m.y, e.x, e.y);
      if (pass == 0) {
        set(cr, INK);
        cairo_set_line_width(cr, 9);
      } else {
        set(cr, mix(hair, lighten(hair, 0.35), r.uniform()));
        cairo_set_line_width(cr, 4);
      }
      cairo_stroke(cr);
    }
  cairo_restore(cr);
  staff(grip, tip, 14, handle);
  gold([&](cairo_t* c) { circle(c, tip.x, tip.y, 12); }, tip.y - 12, tip.y + 12, 4);
  gold([&](cairo_t* c) { circle(c, grip.x - ux * 40, grip.y - uy * 40, 9); }, grip.y - 50, grip.y - 30, 4);
}

void Painter::lightning(Pt a, Pt b, Rgb core, Rgb glow, double width, uint64_t seed) {
  Rng r(seed);
  std::vector<Pt> pts{a};
  const int n = 9;
  for (int i = 1; i < n; ++i) {
    const double t = double(i) / n;
    // The inner points jump alternately right and left by 10 to 26. The shift is purely
    // horizontal, so the zigzag shows best on steep bolts, and both ends stay exactly at a and b.
    pts.push_back({a.x + (b.x - a.x) * t + (i % 2 ? 1 : -1) * r.range(10, 26), a.y + (b.y - a.y) * t});
  }
  pts.push_back(b);
  // The glow has its own layer so that the blur can't soften what is already drawn; the sharp core
  // then goes over it.
  Canvas g{int(W), int(H)};
  poly(g.cr(), pts, false);
  set(g.cr(), glow);
  cairo_set_line_width(g.cr(), width * 4);
  cairo_stroke(g.cr());
  g.blur(10);
  c_.paint(g, 0, 0, 0.9);
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  poly(cr, pts, false);
  set(cr, core);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Finds the point at height y on the line through a and b, also beyond its ends. From (0, 0) to
// (10, 20), y = 5 gives t = 0.25 and x = 2.5. a.y and b.y must differ.
Pt on_line(Pt a, Pt b, double y) {
  const double t = (y - a.y) / (b.y - a.y);
  return {a.x + (b.x - a.x) * t, y};
}

// Fades the lowest 18% of the canvas, so it belongs after the drawing it is meant to fade.
void Painter::finish() { c_.fade_bottom(H * 0.82, H); }

// The tile has four quarters: upright stripes, two blocks of level stripes and a diamond. The
// caller owns the returned pattern and must destroy it or pass it to patterned.
cairo_pattern_t* kente_tile(Rgb a, Rgb b, Rgb c, Rgb ground, double scale) {
  const int s = int(96 * scale);
  Canvas t(s, s);
  cairo_t* cr = t.cr();
  set(cr, ground);
  cairo_paint(cr);
  const double q = s / 8.0;
  // Blocks alternate warp-faced stripes and weft blocks, as in strip weaving.
  for (int i = 0; i < 4; ++i) {
    cairo_rectangle(cr, i * q, 0, q * 0.5, s / 2.0);
    set(cr, (i % 2) ? a : c);
    cairo_fill(cr);
  }
  for (int k = 0; k < 4; ++k) {
    cairo_rectangle(cr, s / 2.0, k * q, s / 2.0, q * 0.55);
    set(cr, k % 2 ? b : a);
    cairo_fill(cr);
  }
  for (int k = 0; k < 4; ++k) {
    cairo_rectangle(cr, 0, s / 2.0 + k * q, s / 2.0, q * 0.55);
    set(cr, k % 2 ? c : b);
    cairo_fill(cr);
  }
  // The diamond reaches from 0.55 to 0.95 of the tile, so it stays within its quarter and off the
  // tile's edges.
  const double cx = s * 0.75, cy = s * 0.75, r = s * 0.2;
  poly(cr, {{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}});
  set(cr, a);
  cairo_fill(cr);
  poly(cr, {{cx, cy - r * 0.5}, {cx + r * 0.5, cy}, {cx, cy + r * 0.5}, {cx - r * 0.5, cy}});
  set(cr, c);
  cairo_fill(cr);
  // The pattern holds its own reference to the surface, which therefore outlives the local Canvas.
  cairo_pattern_t* p = cairo_pattern_create_for_surface(t.surface());
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  return p;
}

cairo_pattern_t* leopard_tile(Rgb ground, Rgb spot, double scale) {
  const int s = int(120 * scale);
  Canvas t(s, s);
  cairo_t* cr = t.cr();
  set(cr, ground);
  cairo_paint(cr);
  Rng r(4242);
  for (int i = 0; i < 9; ++i) {
    const double x = r.range(0, s), y = r.range(0, s), rad = r.range(7, 12) * scale;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {  // wrap so the tile repeats without seams
        const double px = x + dx * s, py = y + dy * s;
        cairo_new_path(cr);
        for (int k = 0; k < 3; ++k) {
          // Three arcs of 1.5 radians start about 2.1 apart, a third of a turn. The random offset
          // makes the gaps between them vary from 0.3 to 0.9.
          const double a0 = k * 2.1 + r.range(0, 0.3);
          cairo_arc(cr, px, py, rad, a0, a0 + 1.5);
          // Without a new subpath Cairo would join the end of one arc to the start of the next
          // with a straight line.
          cairo_new_sub_path(cr);
        }
        set(cr, spot);
        cairo_set_line_width(cr, 4 * scale);
        cairo_stroke(cr);
        circle(cr, px, py, rad * 0.45);
        set(cr, darken(ground, 0.2));
        cairo_fill(cr);
      }
  }
  cairo_pattern_t* p = cairo_pattern_create_for_surface(t.surface());
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  return p;
}

cairo_pattern_t* mudcloth_tile(Rgb ground, Rgb ink, double scale) {
  const int s = int(100 * scale);
  Canvas t(s, s);
  cairo_t* cr = t.cr();
  set(cr, ground);
  cairo_paint(cr);
  set(cr, ink);
  cairo_set_line_width(cr, 3 * scale);
  cairo_move_to(cr, 0, s * 0.25);
  // The heights alternate between 0.1 and 0.25, and the last point is at 0.25 on the right edge.
  // That matches the start on the left, so the zigzag runs on into the next tile.
  for (int i = 0; i < 4; ++i) cairo_line_to(cr, s * (i + 1) / 4.0, s * ((i % 2) ? 0.25 : 0.1));
  cairo_stroke(cr);
  for (int i = 0; i < 4; ++i) circle(cr, s * (0.125 + i * 0.25), s * 0.45, 3.2 * scale);
  cairo_fill(cr);
  const double cx = s * 0.5, cy = s * 0.75, r = s * 0.16;
  poly(cr, {{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}});
  cairo_stroke(cr);
  // At 0.98 the stroke covers about 0.965 to 0.995 of the height, so the tile's edge doesn't cut
  // it.
  cairo_move_to(cr, 0, s * 0.98);
  cairo_line_to(cr, s, s * 0.98);
  cairo_stroke(cr);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(t.surface());
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  return p;
}

// Makes a square tile with one band per colour, so three colours at band 20 give 60 by 60. colours
// must not be empty, or the tile has no size.
cairo_pattern_t* stripes_tile(const std::vector<Rgb>& colours, double band, double angle) {
  const int n = int(colours.size());
  const int s = int(band * n);
  Canvas t(s, s);
  cairo_t* cr = t.cr();
  for (int i = 0; i < n; ++i) {
    // The extra half pixel slips under the next band and avoids a faint seam between colours.
    cairo_rectangle(cr, 0, i * band, s, band + 0.5);
    set(cr, colours[size_t(i)]);
    cairo_fill(cr);
  }
  cairo_pattern_t* p = cairo_pattern_create_for_surface(t.surface());
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  cairo_matrix_t m;
  cairo_matrix_init_rotate(&m, angle);
  // A pattern matrix maps canvas to pattern coordinates, so on the canvas the stripes turn by the
  // opposite of angle.
  cairo_pattern_set_matrix(p, &m);
  return p;
}

cairo_pattern_t* scales_tile(Rgb a, Rgb b, double size) {
  const int s = int(size * 2);
  Canvas t(s, s);
  cairo_t* cr = t.cr();
  set(cr, darken(a, 0.3));
  cairo_paint(cr);
  for (int row = 0; row < 3; ++row)
    for (int col = -1; col < 3; ++col) {
      // Odd rows are shifted by half a scale. Rows lie at -0.5, 0.5 and 1.5 times size and hang
      // 0.55 down, so the last one passes the bottom edge by 0.05, and the first one paints that
      // same sliver at the top of the next repeat.
      const double x = col * size + ((row % 2) ? size / 2 : 0), y = row * size - size * 0.5;
      cairo_new_path(cr);
      // With y pointing down, angles 0 to π trace the lower half of the circle.
      cairo_arc(cr, x + size / 2, y, size * 0.55, 0, M_PI);
      cairo_close_path(cr);
      use(cr, linear(0, y, 0, y + size * 0.55, {{0, b}, {1, a}}));
      cairo_fill_preserve(cr);
      set(cr, darken(a, 0.5), 0.8);
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
    }
  cairo_pattern_t* p = cairo_pattern_create_for_surface(t.surface());
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  return p;
}

cairo_pattern_t* embroidery_tile(Rgb ground, const std::vector<Rgb>& threads, double scale) {
  const int s = int(80 * scale);
  Canvas t(s, s);
  cairo_t* cr = t.cr();
  set(cr, ground);
  cairo_paint(cr);
  cairo_set_line_width(cr, 3 * scale);
  // At most three threads become nested diamonds, with radii of 0.38, 0.27 and 0.16 of the tile;
  // further ones are ignored.
  for (size_t k = 0; k < threads.size() && k < 3; ++k) {
    set(cr, threads[k]);
    const double r = s * (0.38 - 0.11 * double(k));
    poly(cr, {{s / 2.0, s / 2.0 - r}, {s / 2.0 + r, s / 2.0}, {s / 2.0, s / 2.0 + r}, {s / 2.0 - r, s / 2.0}});
    cairo_stroke(cr);
  }
  set(cr, threads.empty() ? Rgb{1, 1, 1} : threads[0]);
  // Only a quarter of each corner dot falls inside the tile, and four repeats meeting at a corner
  // make it whole.
  for (double x : {0.0, double(s)})
    for (double y : {0.0, double(s)}) {
      circle(cr, x, y, 5 * scale);
      cairo_fill(cr);
    }
  cairo_pattern_t* p = cairo_pattern_create_for_surface(t.surface());
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  return p;
}

}  // namespace uiart::fig
