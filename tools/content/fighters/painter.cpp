/*
 * Draws one posed character with cairo, either as a shaded picture or as a plain white silhouette,
 * and gathers the extents of its limbs, head and weapon. draw_pose solves the pose into joints,
 * then calls the part painters from back to front, so the order of those calls decides what covers
 * what. The painters share a Ctx holding the cairo context, the rig, the layer and the darkening
 * of the far side, and shape is where solids are either shaded or reduced to a mask. Costume
 * pieces are looked up by name, and a missing one is skipped or replaced by skin or another paint.
 * draw_fx_list paints effects from JSON and needs a rig but no pose. Coordinates have y pointing
 * up, and the figure faces +x.
 */
#include "painter.h"

#include <functional>
#include <string>

namespace figen {

namespace {

// The stroke is centred on the path, so 1.7 units fall outside the shape and 1.7 inside. Anything
// painted later within the same path hides the inner half, which is why the garment painters
// stroke their outline a second time.
constexpr double OUTLINE_W = 3.4;
const Rgb OUTLINE{0.09, 0.09, 0.1};
const V2 SHADOW_SIDE{-3.5, -4.5};  // light comes from the top front

using PathFn = std::function<void()>;

// One Ctx lives for a single draw_pose call. The rig is held by reference and must outlive it. dim
// is mutable state: whoever lowers it has to put it back, or the parts drawn next come out dark
// too.
struct Ctx {
  cairo_t* cr;
  const Rig& rig;
  Layer layer;
  double dim = 1.0;  // far-side darkening
  // Every layer other than ALL is a silhouette. Colour, dimming and outlines have no effect there,
  // only the filled area counts.
  bool mask() const { return layer != Layer::ALL; }
};

Rgb times(const Paint& p, double m) { return {p.c.r * m, p.c.g * m, p.c.b * m}; }
// A paint may carry its own shadow colour; otherwise the shade is 72% of the base. For a red of
// 0.5 on a far arm (m = 0.8), the derived shadow is 0.5 * 0.8 * 0.72 = 0.288.
Rgb shadow_of(const Paint& p, double m) {
  return p.has_shadow ? Rgb{p.shadow.r * m, p.shadow.g * m, p.shadow.b * m} : times(p, m * 0.72);
}

void set_rgb(cairo_t* cr, Rgb c, double a = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// Fills a shape with a cel-shaded paint: the back-bottom rim gets the shadow shade (a pure
// scale of the colour, so key colours stay keys), then the dark outline.
void shape(Ctx& c, const PathFn& path, const Paint& p, bool outline = true, double mult = 1.0) {
  // The path callback runs once for a mask and up to three times for a picture, so it must add the
  // same path each time and leave the transform as it found it. It is called before shape returns
  // and never kept, which is why callers can capture loop variables by reference.
  cairo_t* cr = c.cr;
  // The mask branch fills opaque white and ignores paint, outline and mult. Its edge is therefore
  // the bare path, 1.7 units inside the edge of the outlined picture.
  if (c.mask()) {
    cairo_new_path(cr);
    path();
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
    return;
  }
  double m = mult * c.dim;
  // The save and restore pair bounds both the clip and the shift below. Since cairo intersects
  // clips, a shape drawn while a garment's clip is active stays inside that garment, and the
  // restore brings the garment's clip back.
  cairo_save(cr);
  cairo_new_path(cr);
  path();
  set_rgb(cr, shadow_of(p, m));
  // The path is preserved because the clip on the next line uses it up.
  cairo_fill_preserve(cr);
  cairo_clip(cr);
  // The lit copy is the same path moved by (+3.5, +4.5), up and to the front. Clipped to the
  // original place, it leaves a thin rim uncovered at the back and bottom, and the shadow fill
  // shows through there.
  cairo_translate(cr, -SHADOW_SIDE.x, -SHADOW_SIDE.y);
  cairo_new_path(cr);
  path();
  set_rgb(cr, times(p, m));
  cairo_fill(cr);
  cairo_restore(cr);
  // Stroked after the restore: under the clip, the outer half of the line would be lost. The
  // outline colour is not dimmed, so far parts keep the same dark edge as near ones.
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
  // Use this in place of shape for a piece that must not widen the silhouette. In a mask layer it
  // does nothing at all, so the path callback isn't even run.
  if (c.layer == Layer::ALL) shape(c, path, p, outline, mult);
}

void line(Ctx& c, V2 a, V2 b, double w, Rgb col, double alpha = 1.0) {
  // Unlike deco, this stroke takes the colour as given and does not apply the context's dim.
  if (c.mask()) return;
  cairo_new_path(c.cr);
  cairo_move_to(c.cr, a.x, a.y);
  cairo_line_to(c.cr, b.x, b.y);
  set_rgb(c.cr, col, alpha);
  cairo_set_line_width(c.cr, w);
  cairo_set_line_cap(c.cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(c.cr);
}

// Adds a rounded limb from a to b, with radius ra at the first end and rb at the second. Only the
// path is built; the caller clears the old path and fills or strokes the new one.
void capsule_path(cairo_t* cr, V2 a, V2 b, double ra, double rb) {
  V2 d = b - a;
  double L = len(d);
  // With both ends on the same spot there is no direction to work from and the division below
  // would be by almost zero, so the limb becomes a circle of the larger radius.
  if (L < 1e-3) {
    cairo_arc(cr, a.x, a.y, std::max(ra, rb), 0, 2 * PI);
    return;
  }
  double ang = std::atan2(d.y, d.x);
  // phi shifts the ends of both arcs when the radii differ; with equal radii it is 0 and the caps
  // are two half circles. The clamp keeps asin within its domain on short limbs: radii 22 and 12
  // over a length of 5 give 2, which is cut to 0.95 rather than yielding NaN.
  double phi = std::asin(std::clamp((ra - rb) / L, -0.95, 0.95));
  cairo_new_sub_path(cr);
  cairo_arc(cr, a.x, a.y, ra, ang + PI / 2 + phi, ang + 3 * PI / 2 - phi);
  // cairo_arc first draws a straight line from the current point to where the arc starts, and that
  // line is one side of the limb. Closing the path draws the other side.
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

// Same polygon as poly_path, for point lists whose length is only known at run time, such as the
// fringe of the mane.
void poly_path_v(cairo_t* cr, const std::vector<V2>& pts) {
  for (size_t i = 0; i < pts.size(); ++i) {
    if (i == 0) cairo_move_to(cr, pts[i].x, pts[i].y);
    else cairo_line_to(cr, pts[i].x, pts[i].y);
  }
  cairo_close_path(cr);
}

void circle_path(cairo_t* cr, V2 c, double r) {
  // Starting a new sub-path stops cairo from joining the circle to the previous point with a line.
  // The rows of dots on the robe put many circles in one path and depend on this.
  cairo_new_sub_path(cr);
  cairo_arc(cr, c.x, c.y, r, 0, 2 * PI);
}

std::string str(const json& j, const char* k, const std::string& d = "") {
  // A missing key and a value that isn't a string both give the default, so an optional name in
  // the JSON can be left out or be of another type without an error.
  return j.contains(k) && j[k].is_string() ? j[k].get<std::string>() : d;
}

// ---------------------------------------------------------------- effects

Paint fx_paint(const Rig& rig) {
  // Effects take the rig's own "fx" paint when there is one, otherwise a light blue. The result is
  // a copy, so the caller may keep it without pointing into the rig.
  auto it = rig.paints.find("fx");
  if (it != rig.paints.end()) return it->second;
  Paint p;
  p.key = "fx";
  p.c = {0.30, 0.85, 1.00};
  return p;
}

// Fills whatever path is current and uses it up, so each crescent or circle has to be built again
// before the next fill.
void fx_fill(cairo_t* cr, const Paint& fx, double shade, double alpha) {
  set_rgb(cr, times(fx, shade), alpha);
  cairo_fill(cr);
}

void glow_disc(cairo_t* cr, const Paint& fx, V2 c, double r, double alpha) {
  // Only the opacity changes along the radius: full at the centre, 55% of it at 0.6 of the radius,
  // nothing at the rim. With alpha 0.5 that is 0.5, 0.275 and 0.
  cairo_pattern_t* pat = cairo_pattern_create_radial(c.x, c.y, 0, c.x, c.y, r);
  cairo_pattern_add_color_stop_rgba(pat, 0, fx.c.r, fx.c.g, fx.c.b, alpha);
  cairo_pattern_add_color_stop_rgba(pat, 0.6, fx.c.r, fx.c.g, fx.c.b, alpha * 0.55);
  cairo_pattern_add_color_stop_rgba(pat, 1, fx.c.r, fx.c.g, fx.c.b, 0);
  cairo_new_path(cr);
  circle_path(cr, c, r);
  cairo_set_source(cr, pat);
  cairo_fill(cr);
  // Releases the reference obtained on creation. The context holds its own reference while the
  // pattern is its source, so this can't pull it away too early.
  cairo_pattern_destroy(pat);
}

V2 jv(const json& j, const char* k, V2 d = {}) {
  // A missing key gives the default point. A key that is present must hold an array of at least
  // two numbers, x then y.
  if (!j.contains(k)) return d;
  return {j[k][0].get<double>(), j[k][1].get<double>()};
}

// Angles are in degrees and may run either way; a0 = 120 to a1 = -30 sweeps clockwise from above
// down to the front. The path is left unfilled so that callers can choose colour and opacity.
void crescent(cairo_t* cr, V2 c, double r, double a0, double a1, double w) {
  // a thick arc whose thickness swells in the middle: outer arc out, inner arc back
  double s0 = a0 * PI / 180, s1 = a1 * PI / 180;
  int n = 24;
  cairo_new_path(cr);
  for (int i = 0; i <= n; ++i) {
    double t = double(i) / n, a = s0 + (s1 - s0) * t;
    // The sine is 0 at both ends and 1 halfway, so the two edges meet in points. With r = 120 and
    // w = 26 the middle spans radii 107 to 133, and the full width w is reached only there.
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

// The beast is drawn in its own units, about 285 long at scale 1, and moved to c. The scale s must
// not be zero, because cairo puts the context in an error state when given a transform it can't
// invert.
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
  // open lowers only the tip of the lower jaw while the corner of the mouth stays at (40, -4). At
  // 0.5 the tip sits at y = -23, at 1 it sits at -38.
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
    // Painted after the body so the teeth lie over the upper jaw. They step back by 13 from x =
    // 100 to x = 48, each 10 wide and pointing down into the mouth.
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
    // The rays are wedges from radius 40 out to 95. The face painted next has radius 55 and covers
    // their bases, so it has to come after them.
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

// phase counts turns: it lifts and lowers the crest by 8 units and carries the foam round a
// flattened circle near the top.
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
    // The foam radius stays between 4 and 10 whatever the phase, so it never reaches zero or goes
    // negative. The offset of one radian per drop spreads the six around the crest.
    circle_path(cr, {70 + 30 * std::cos(a), 60 + 18 * std::sin(a)}, 7 + 3 * std::sin(a * 1.7));
    set_rgb(cr, times(fx, 1.0), alpha);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

}  // namespace

void draw_fx_list(cairo_t* cr, const Rig& rig, const json& list) {
  // Anything that isn't an array draws nothing. Inside the list, order is paint order, a missing
  // field takes the default of its branch, and an entry with an unknown type is passed over.
  if (!list.is_array()) return;
  Paint fx = fx_paint(rig);
  for (const json& f : list) {
    std::string t = str(f, "type");
    double a = f.value("alpha", 0.9);
    // Most effects are placed by this point. The thrust and the streak use their own ends a and b
    // instead, and the quake stands on y = 0 between x0 and x1.
    V2 c = jv(f, "c");
    if (t == "slash") {
      double r = f.value("r", 120.0), w = f.value("w", 26.0);
      double a0 = f.value("a0", 120.0), a1 = f.value("a1", -30.0);
      // The blade trail is built in three layers: a wide faint halo, the solid arc, then a thin
      // white glint. Each needs its own path because every fill uses the last one up.
      crescent(cr, c, r, a0, a1, w * 1.9);
      fx_fill(cr, fx, 0.75, a * 0.35);
      crescent(cr, c, r, a0, a1, w);
      fx_fill(cr, fx, 1.0, a);
      // The glint is pushed slightly outward and trimmed by 15% at the start and 10% at the end.
      // With the default angles 120 to -30 it runs from 97.5 to -15, which leaves the coloured
      // tips bare.
      crescent(cr, c, r + w * 0.12, a0 + (a1 - a0) * 0.15, a1 - (a1 - a0) * 0.1, w * 0.3);
      cairo_set_source_rgba(cr, 1, 1, 1, a * 0.8);
      cairo_fill(cr);
    } else if (t == "smash") {  // a hammer's heavy blow: a short thick arc, sparks where it lands
      double r = f.value("r", 120.0), w = f.value("w", 34.0);
      double a0 = f.value("a0", 100.0), a1 = f.value("a1", -20.0);
      crescent(cr, c, r, a0, a1, w * 1.7);
      fx_fill(cr, fx, 0.7, a * 0.35);
      crescent(cr, c, r, a0, a1, w);
      fx_fill(cr, fx, 1.0, a);
      crescent(cr, c, r + w * 0.1, a0 + (a1 - a0) * 0.25, a1, w * 0.35);
      cairo_set_source_rgba(cr, 1, 1, 1, a * 0.8);
      cairo_fill(cr);
      // The blow lands where the arc ends, at angle a1. away is the direction the head is moving
      // at that moment: for 100 to -20 the swing is clockwise, so it is -20 - 90 = -110 degrees.
      V2 hit = c + dir_deg(a1) * r;
      double away = a1 + (a1 < a0 ? -90.0 : 90.0);
      for (int i = 0; i < 6; ++i) {
        // Six sparks fan out from 75 degrees on one side of that direction to 75 on the other, 30
        // apart, with long and short ones alternating.
        V2 d = dir_deg(away - 75 + i * 30);
        cairo_new_path(cr);
        V2 p0 = hit + d * 10, p1 = hit + d * (i % 2 ? 30.0 : 44.0);
        cairo_move_to(cr, p0.x, p0.y);
        cairo_line_to(cr, p1.x, p1.y);
        set_rgb(cr, times(fx, 1.0), a);
        cairo_set_line_width(cr, 5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
      }
    } else if (t == "impact") {  // sparks flying from a short blow
      double k = f.value("s", 1.0);
      glow_disc(cr, fx, c, 42 * k, a * 0.5);
      for (int i = 0; i < 8; ++i) {
        // The eight sparks go right round the circle, unlike those of the smash, since a short
        // blow has no swing direction. The extra 20 degrees keep them off the axes.
        V2 d = dir_deg(i * 45.0 + 20);
        V2 p0 = c + d * (12 * k), p1 = c + d * ((i % 2 ? 30.0 : 44.0) * k);
        cairo_new_path(cr);
        cairo_move_to(cr, p0.x, p0.y);
        cairo_line_to(cr, p1.x, p1.y);
        set_rgb(cr, times(fx, 1.0), a);
        cairo_set_line_width(cr, 5 * k);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
      }
    } else if (t == "thrust") {  // a spear's thrust: a narrow wedge of light ending in a bright point
      V2 p = jv(f, "a"), q = jv(f, "b");
      double w = f.value("w", 18.0);
      // The wedge needs a direction, so a and b must be different points. When both keys are
      // missing they fall back to the same origin.
      V2 d = norm(q - p), n = perp(d);
      cairo_new_path(cr);
      // The wedge starts 3 units wide at a, widens to w at a distance w before the end, then
      // closes to a point at b. With w = 18 the shoulders lie 18 back from the tip, 9 to each
      // side.
      poly_path(cr, {p + n * 1.5, q - d * w + n * (w * 0.5), q, q - d * w - n * (w * 0.5), p - n * 1.5});
      fx_fill(cr, fx, 0.85, a * 0.75);
      for (double side : {1.0, -1.0}) {  // the rush of air either side
        cairo_new_path(cr);
        V2 p0 = lerp(p, q, 0.3) + n * (side * w * 0.95), p1 = lerp(p, q, 0.85) + n * (side * w * 0.95);
        cairo_move_to(cr, p0.x, p0.y);
        cairo_line_to(cr, p1.x, p1.y);
        set_rgb(cr, times(fx, 1.0), a * 0.6);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
      }
      cairo_new_path(cr);
      V2 c0 = lerp(p, q, 0.35);
      cairo_move_to(cr, c0.x, c0.y);
      cairo_line_to(cr, q.x, q.y);
      cairo_set_source_rgba(cr, 1, 1, 1, a * 0.8);
      // The white core narrows with the wedge but never below 2 units, so a very thin thrust still
      // shows its bright line.
      cairo_set_line_width(cr, std::max(2.0, w * 0.2));
      cairo_stroke(cr);
      glow_disc(cr, fx, q, w * 1.4, a * 0.8);
    } else if (t == "rake") {  // claw marks: three thin arcs side by side
      double r = f.value("r", 90.0), w = f.value("w", 8.0), gap = f.value("gap", 13.0);
      double a0 = f.value("a0", 80.0), a1 = f.value("a1", -30.0);
      for (int k = -1; k <= 1; ++k) {
        // The three marks have the same width but not the same radius or angles. With r = 90 and
        // gap = 13 they lie at 77, 90 and 103, each turned 4 degrees from its neighbour so their
        // ends don't line up.
        crescent(cr, c, r + k * gap, a0 + k * 4, a1 + k * 4, w);
        fx_fill(cr, fx, 1.0, a);
        crescent(cr, c, r + k * gap + w * 0.1, a0 + k * 4 + (a1 - a0) * 0.2, a1 + k * 4, w * 0.3);
        cairo_set_source_rgba(cr, 1, 1, 1, a * 0.75);
        cairo_fill(cr);
      }
    } else if (t == "splash") {  // the récade's sweep trails sea water
      double r = f.value("r", 120.0), w = f.value("w", 22.0);
      double a0 = f.value("a0", 80.0), a1 = f.value("a1", -20.0);
      crescent(cr, c, r, a0, a1, w * 1.6);
      fx_fill(cr, fx, 0.7, a * 0.3);
      crescent(cr, c, r, a0, a1, w);
      fx_fill(cr, fx, 0.9, a);
      crescent(cr, c, r + w * 0.12, a0 + (a1 - a0) * 0.15, a1, w * 0.3);
      cairo_set_source_rgba(cr, 1, 1, 1, a * 0.8);
      cairo_fill(cr);
      for (int i = 0; i < 7; ++i) {  // drops thrown off the outer edge
        // Taking (i + 0.5) / 7 puts the drops at the middle of seven equal parts of the arc, away
        // from its pointed ends. The scatter comes from a sine of the index, so every render gives
        // the same drops.
        double tt = (i + 0.5) / 7, ang = (a0 + (a1 - a0) * tt) * PI / 180;
        V2 q = c + V2{std::cos(ang), std::sin(ang)} * (r + w * 0.9 + 8 * std::sin(i * 2.3));
        cairo_new_path(cr);
        circle_path(cr, q, 3.5 + 2.5 * (i % 3));
        fx_fill(cr, fx, 1.0, a);
      }
    } else if (t == "orb") {
      double r = f.value("r", 40.0);
      glow_disc(cr, fx, c, r * 1.8, a * 0.6);
      cairo_new_path(cr);
      circle_path(cr, c, r);
      fx_fill(cr, fx, 1.0, a);
      cairo_new_path(cr);
      // The highlight sits up and to the front of the centre, on the side the light comes from in
      // the shading of solids.
      circle_path(cr, c + V2{r * 0.15, r * 0.1}, r * 0.5);
      cairo_set_source_rgba(cr, 1, 1, 1, a * 0.85);
      cairo_fill(cr);
    } else if (t == "ring") {
      double r = f.value("r", 60.0), w = f.value("w", 10.0);
      cairo_new_path(cr);
      cairo_save(cr);
      // The squash is applied only while the path is built and undone before the stroke, since
      // cairo keeps the path across a restore. The line keeps an even width that way. squash must
      // not be zero, for cairo rejects a flat transform.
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
        // The seven tongues stand 22 * s apart, centred on c, with c.y as their foot. Heights vary
        // from 20 to 100 times s, and the shift of 1.3 per tongue keeps neighbours from rising
        // together. phase counts turns.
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
        // The rocks sit at the middle of n equal parts of the span and reach between 20% and 100%
        // of h. Adding h inside the sine gives other rock heights when h changes. With n at 0 the
        // loop doesn't run, so nothing is divided by it.
        double x = x0 + (x1 - x0) * (i + 0.5) / n, hh = h * (0.6 + 0.4 * std::sin(i * 2.1 + h));
        cairo_new_path(cr);
        poly_path(cr, {{x - 18, 0}, {x - 6, hh}, {x + 4, hh * 0.8}, {x + 16, 0}});
        // Rock is solid ground, so it is painted opaque and ignores the alpha of the effect. Only
        // the glow and the crack below fade.
        set_rgb(cr, {0.33, 0.27, 0.22});
        cairo_fill_preserve(cr);
        set_rgb(cr, OUTLINE);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
      }
      glow_disc(cr, fx, {(x0 + x1) / 2, 6}, (x1 - x0) * 0.55, a * 0.45);
      cairo_new_path(cr);
      cairo_move_to(cr, x0, 2);
      // The crack goes in ten equal steps from x0 to x1, jumping between y = 11 and y = -3 around
      // the ground line.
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
  // draw_pose calls this twice: once for the far legs, before the rider's far limbs, and once for
  // the rest, before the rider's trunk and near leg. Both calls must get the same origin and phase
  // or the legs won't match the body. The origin is the ground under the horse.
  const Rig& rig = c.rig;
  const Paint& coat = rig.paint("horse");
  const Paint& mane = rig.paint("horse_mane");
  const Paint& hoof = rig.paint("hoof");
  cairo_t* cr = c.cr;
  auto leg = [&](V2 hip, double off, bool front, double dim) {
    // One unit of phase is one stride. The foot is lifted only while the cosine is positive, which
    // is just when it travels forward; on the way back it stays on the ground. At phase 0 it is
    // midway and 38 up, at 0.25 it is fully forward and down.
    double ph = (phase + off) * 2 * PI;
    double swing = std::sin(ph) * (front ? 34 : 30);
    double lift = std::max(0.0, std::cos(ph)) * 38;
    V2 foot = {hip.x + swing, o.y + 4 + lift};
    // The knee takes a third of the swing and is pushed forward on the front legs, backward on the
    // hind ones, which gives each its own bend.
    V2 knee = {hip.x + swing * 0.35 + (front ? 10 : -12), (hip.y + foot.y) / 2 + (front ? 0 : 6)};
    // dim is saved and put back around each leg, so the far legs' darker shade doesn't leak into
    // what follows.
    double save = c.dim;
    c.dim = dim;
    shape(c, [&] { capsule_path(cr, hip, knee, 22, 12); }, coat);
    shape(c, [&] { capsule_path(cr, knee, foot, 11, 9); }, coat);
    shape(c, [&] { capsule_path(cr, foot, foot + V2{8, -4}, 10, 10); }, hoof);
    c.dim = save;
  };
  V2 fh = o + V2{84, 200}, hh = o + V2{-86, 200};
  if (far_part) {
    // The far front leg shares its offset with the near hind leg, and the far hind with the near
    // front. Diagonal legs therefore move together, as in a trot.
    leg(fh + V2{-8, 0}, 0.5, true, 0.78);
    leg(hh + V2{-8, 0}, 0.0, false, 0.78);
    return;
  }
  // The body rises and falls by 5 units twice a stride. The legs hang from the unmoved origin, so
  // the hooves don't leave the ground with it.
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
    // The barrel is a unit circle stretched to 128 by 52 while the path is built. Restoring at
    // once means the outline is stroked in normal units, with the same width all round.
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
  // The costume gives the names of the saddle paints, and the rider's "tunic" and "tunic_trim"
  // stand in when it doesn't.
  const Paint& cloth2 = rig.paint(str(rig.costume, "saddle_trim", "tunic_trim"));
  shape(c, [&] { poly_path(cr, {b + V2{-70, 262}, b + V2{40, 262}, b + V2{48, 186}, b + V2{-62, 180}}); }, cloth);
  shape(c, [&] { poly_path(cr, {b + V2{-62, 196}, b + V2{48, 200}, b + V2{48, 186}, b + V2{-62, 180}}); }, cloth2);
  // The near legs come last because their tops have to cover the barrel and the lower edge of the
  // cloth.
  leg(fh, 0.0, true, 1.0);
  leg(hh, 0.5, false, 1.0);
}

void draw_tree(Ctx& c, const json& t) {
  cairo_t* cr = c.cr;
  const Paint& bark = c.rig.paint("bark");
  const Paint& leaf = c.rig.paint("leaf");
  double g = t.value("grow", 1.0), sway = t.value("sway", 0.0);
  // A tree that has barely sprouted isn't drawn. Every size below is multiplied by grow, so this
  // also avoids a pile of outlines around a single point.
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
    // Five branches fan from 150 to 30 degrees, with the middle one upright. Sway turns the outer
    // ones most: at 1 the first goes to 142 and the last to 38, so the crown closes rather than
    // leans.
    double a = 150 - i * 30 + sway * (i - 2) * 4;
    double L = (120 + 30 * (i % 2)) * g;
    V2 e = top + dir_deg(a) * L;
    shape(c, [&] { capsule_path(cr, top, e, 22 * g, 9 * g); }, bark);
    shape(c, [&] { circle_path(cr, e + V2{0, 14 * g}, 36 * g); }, leaf);
  }
  double strike = t.value("strike", 0.0);  // a great branch swinging down on the foe
  if (strike > 0) {
    // The branch swings from 70 degrees, raised to the front, down to -40 at full strike. At 0.5
    // it points at 15 degrees, close to level.
    V2 e = top + dir_deg(70 - 110 * strike) * (330 * g);
    shape(c, [&] { capsule_path(cr, top + V2{W * 0.2, -20}, e, 30 * g, 14 * g); }, bark);
    shape(c, [&] { circle_path(cr, e, 44 * g); }, leaf);
  }
  double roots = t.value("roots", 0.0);  // roots running toward the foe
  if (roots > 0) {
    for (int i = 0; i < 3; ++i) {
      V2 a = base + V2{W * 0.5, 6.0 + i * 8};
      // Each root is longer and climbs more than the one before. At roots = 1 the third ends 380
      // units ahead of its start and 110 above it.
      V2 e = a + V2{roots * (260 + 60 * i), 10.0 + 50.0 * i * roots};
      shape(c, [&] { capsule_path(cr, a, e, 16 * g, 6 * g); }, bark);
    }
  }
}

// ---------------------------------------------------------------- figure parts
//
// Costume fields of a rig (all optional). A field names one of the rig's paints, or is an
// object with its "paint" and options:
//   torso, sleeve, forearm, pants, shin, boots  the base colours of the body parts
//   bib {style: panel | apron, pattern}          chest panel (embroidered) or the apron's bib
//   front_band {w}                                band down the opening of the garment
//   strap                                         a toga's fold over the far shoulder
//   belt {buckle}, sash                           at the waist; the sash has a hanging end
//   amulets {trim, n}                             leather amulets sewn on the chest
//   necklace {style: ring | beads | teeth | amulets, bead}
//   drape {trim, len}                             wide sleeves hanging from the upper arms
//   armband, bracelet, bracer {trim}, gauntlet    bands on the arms
//   boot_style: shoe | high | sandal, boot_top (where a high boot starts down the shin), anklet
//   robe {len, flare, trim, trim_w, drop, pattern, front_band, folds}
//   apron {trim, len, w}                          hanging from the belt in front of the legs
//   cape {style: cloak | pelt, lining, len, w, tuft}
//   scabbard {trim}                               hangs behind the hip
//   beard {style: full | short | long | goatee, moustache}
//   face {jaw, brow, lashes, lips, neck}
//   earring
//   headwear {type: turban | sorcerer | shark | braids | mane, ...}

const Paint* part_paint(const Rig& rig, const json& cos, const char* field) {
  // Null means the costume doesn't have this piece, and callers then skip it or fall back to skin.
  // The pointer refers to a paint held by the rig, so callers don't own it.
  if (!cos.contains(field)) return nullptr;
  const json& v = cos[field];
  if (v.is_string()) return &rig.paint(v.get<std::string>());
  if (v.is_object() && v.contains("paint")) return &rig.paint(v["paint"].get<std::string>());
  return nullptr;
}

json part_opts(const json& cos, const char* field) {
  // A field given as a plain paint name has no options, so an empty object is returned. Callers
  // can then call value with a default on the result, which would throw on a string.
  return cos.contains(field) && cos[field].is_object() ? cos[field] : json::object();
}

const Paint* named_paint(const Rig& rig, const json& o, const char* field, const char* fallback = nullptr) {
  // Looks straight into the map of paints, so an unknown name gives null and simply switches off
  // that detail. The fallback is a paint name, used when the field itself is missing; it too may
  // not exist in the rig.
  std::string n = str(o, field, fallback ? fallback : "");
  if (n.empty()) return nullptr;
  auto it = rig.paints.find(n);
  return it == rig.paints.end() ? nullptr : &it->second;
}

// A smooth closed (or open) curve through the points (Catmull-Rom turned into Béziers).
void smooth_path(cairo_t* cr, const std::vector<V2>& p, bool closed = true) {
  long n = long(p.size());
  // One point has no curve, so nothing is added and the path stays as it was.
  if (n < 2) return;
  // A closed curve wraps its neighbours round, so index -1 of five points is point 4. An open
  // curve repeats its end points, which lets it start and stop without looking beyond the list.
  auto at = [&](long i) { return closed ? p[size_t(((i % n) + n) % n)] : p[size_t(std::clamp(i, 0L, n - 1))]; };
  cairo_move_to(cr, p[0].x, p[0].y);
  long segs = closed ? n : n - 1;
  for (long i = 0; i < segs; ++i) {
    V2 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    // Each control point lies a sixth of the distance between the two neighbouring points away
    // from its own point. Consecutive pieces share the same direction where they meet, so the
    // curve passes through each given point without a corner.
    V2 c1 = p1 + (p2 - p0) * (1.0 / 6), c2 = p2 - (p3 - p1) * (1.0 / 6);
    cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, p2.x, p2.y);
  }
  if (closed) cairo_close_path(cr);
}

// A band round a limb between a and b (bracelets, armbands, anklets): square across the limb.
void band_path(cairo_t* cr, V2 a, V2 b, double half) {
  // half is measured from the axis of the limb to one edge, so the band is twice that across. a
  // and b must differ, since the direction comes from their difference.
  V2 n = perp(norm(b - a)) * half;
  poly_path(cr, {a + n, b + n, b - n, a - n});
}

// A decorative stroke (seams, folds, embroidery) in a shade of a paint: picture only.
void deco(Ctx& c, const std::vector<V2>& pts, double w, Rgb col, bool smooth = true) {
  // Returns early in mask layers, so callers outside the picture-only blocks needn't check. Fewer
  // than two points draw nothing.
  if (c.layer != Layer::ALL || pts.size() < 2) return;
  cairo_t* cr = c.cr;
  cairo_new_path(cr);
  if (smooth) {
    smooth_path(cr, pts, false);
  } else {
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
  }
  // The dimming happens here, so callers pass undimmed colours such as shadow_of(paint, 1.0). A
  // colour that was already dimmed would be darkened twice: 0.8 * 0.8 = 0.64 on a far arm.
  set_rgb(cr, {col.r * c.dim, col.g * c.dim, col.b * c.dim});
  cairo_set_line_width(cr, w);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// The body's own frame at the pelvis: x forward across the trunk, y up the spine.
struct Trunk {
  V2 o, f, up;
  double L;
  // Turns trunk coordinates into world ones. Both arguments are plain units, so garments multiply
  // by the trunk's length or width themselves: P(0, L) is the chest, and the point moves with the
  // body when it leans.
  V2 operator()(double a, double b) const { return o + f * a + up * b; }
};
Trunk trunk_of(const Joints& J) {
  V2 up = norm(J.chest - J.root);
  return {J.root, perp(up), up, len(J.chest - J.root)};
}

// ------------------------------------------------ weapons

void draw_scabbard(Ctx& c, const Joints& J) {
  const json& cos = c.rig.costume;
  // Picture only: the scabbard is worn, so it adds nothing to the silhouette.
  if (!cos.contains("scabbard") || c.layer != Layer::ALL) return;
  json o = part_opts(cos, "scabbard");
  const Paint* leather = part_paint(c.rig, cos, "scabbard");
  const Paint* metal = named_paint(c.rig, o, "trim", "hilt");
  // Without a paint for the leather, or for the fittings once "trim" and then "hilt" have been
  // tried, the whole piece is left out rather than drawn half.
  if (!leather || !metal) return;
  Trunk T = trunk_of(J);
  V2 top = T(-8, 30);
  V2 d = norm(T.f * -0.6 + T.up * -0.8), n = perp(d);  // hangs back and down from the belt
  // The length follows the weapon: a blade of 150 gets a scabbard of 120. It keeps the same
  // default as draw_weapon, so change both together.
  double L = c.rig.weapon.value("length", 150.0) * 0.8;
  V2 tip = top + d * L - n * (L * 0.1), mid = top + d * (L * 0.5) - n * (L * 0.08);
  cairo_t* cr = c.cr;
  shape(c, [&] {
    V2 a = top + n * 6.5, b = top - n * 6.5;
    cairo_move_to(cr, a.x, a.y);
    V2 m0 = mid + n * 6;
    cairo_curve_to(cr, m0.x, m0.y, m0.x, m0.y, tip.x, tip.y);
    V2 m1 = mid - n * 5;
    cairo_curve_to(cr, m1.x, m1.y, m1.x, m1.y, b.x, b.y);
    cairo_close_path(cr);
  }, *leather);
  V2 dt = norm(tip - mid);
  shape(c, [&] { capsule_path(cr, tip - dt * 18, tip - dt * 2, 6.5, 4.5); }, *metal);
  shape(c, [&] { capsule_path(cr, top + n * 8 - d * 2, top - n * 8 - d * 2, 4, 4); }, *metal);
}

void draw_claws(Ctx& c, V2 elbow, V2 hand) {
  const Rig& rig = c.rig;
  const Paint& metal = rig.paint("metal");
  // The claws point along the forearm and ignore the pose's weapon angle, so they follow each arm
  // on their own.
  V2 d = norm(hand - elbow), n = perp(d);
  cairo_t* cr = c.cr;
  for (int i = -1; i <= 1; ++i) {
    V2 a = hand + n * (i * 6.5) + d * 6;
    // The middle claw goes straight, the outer two are turned by 9 to either side, and the tips of
    // the three are pulled the same way across to form the hook.
    V2 e = a + rot(d, -9.0 * i) * 36 - n * 12;  // hooked like a lion's claw
    shape(c, [&] {
      V2 a0 = a + n * 3.6, a1 = a - n * 3.6;
      cairo_move_to(cr, a0.x, a0.y);
      V2 m = lerp(a, e, 0.55) + n * 7;
      cairo_curve_to(cr, m.x, m.y, m.x, m.y, e.x, e.y);
      V2 m2 = lerp(a, e, 0.5) + n * 1.5;
      cairo_curve_to(cr, m2.x, m2.y, m2.x, m2.y, a1.x, a1.y);
      cairo_close_path(cr);
    }, metal);
  }
  // This plate lies across the roots of the claws, so it has to be drawn after them.
  if (const Paint* g = part_paint(rig, rig.costume, "gauntlet"))
    shape(c, [&] { capsule_path(cr, hand + n * 10 + d * 3, hand - n * 10 + d * 3, 5, 5); }, *g);
}

void draw_weapon(Ctx& c, const Joints& J) {
  const Rig& rig = c.rig;
  const json& w = rig.weapon;
  std::string type = str(w, "type");
  // Nothing is drawn for a rig without a weapon, or for hand '0', an empty-handed pose. Claws are
  // left to draw_forearm, because they belong to both arms and must go under each fist.
  if (type.empty() || J.weapon_hand == '0' || type == "claws") return;
  cairo_t* cr = c.cr;
  V2 hand = J.weapon_hand == 'f' ? J.hand_f : J.hand_n;
  double deg = J.weapon_deg;
  if (J.weapon_hand == 'b') {  // slung across the back
    // A slung weapon isn't held, so the grip is placed behind and below the chest, following the
    // lean of the body. Its angle is 125 degrees less the lean: with a lean of 10 the weapon
    // points at 115, up and to the back.
    hand = J.chest - perp(rot({0, 1}, -J.lean)) * 22 + rot({0, 1}, -J.lean) * -40;
    deg = 90 - J.lean + 35;
  }
  // The weapons below are built from the grip with d running toward the tip and n across it, so
  // one set of offsets works at any angle.
  V2 d = dir_deg(deg), n = perp(d);
  double L = w.value("length", 150.0);
  if (type == "sabre") {
    const Paint& blade = rig.paint("blade");
    const Paint& hilt = rig.paint("hilt");
    // mid is the point the curves bend toward, a little past half the length and set off to one
    // side. For a length of 150 it is 82.5 along and 13.5 aside, which gives the blade its curve.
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
    // the fuller along the back of the blade
    deco(c, {hand + d * 16 + n * 1.5, mid + n * 2.2, lerp(mid, tip, 0.6) + n * 1.2}, 2.0, shadow_of(blade, 1.0));
    const Paint* grip = named_paint(rig, w, "wrap");
    // The grip is painted after the blade and covers its root. Without a "wrap" paint it takes the
    // colour of the hilt.
    shape(c, [&] { capsule_path(cr, hand - d * 15, hand + d * 5, 4.5, 4.5); }, grip ? *grip : hilt);
    shape(c, [&] { circle_path(cr, hand - d * 17, 5.5); }, hilt);
    shape(c, [&] { capsule_path(cr, hand + d * 8 + n * 12, hand + d * 8 - n * 9, 4, 3); }, hilt);
  } else if (type == "hammer") {
    const Paint& wood = rig.paint("wood");
    const Paint& metal = rig.paint("metal");
    const Paint* hot = named_paint(rig, w, "glow");
    const Paint* grip = named_paint(rig, w, "wrap");
    // For the hammer, length runs from the hand to the centre of the head, so the head sticks out
    // half its thickness beyond it.
    V2 head = hand + d * L;
    shape(c, [&] { capsule_path(cr, hand - d * 30, head, 7.5, 6.5); }, wood);
    if (grip)
      for (double t : {-22.0, -10.0, 2.0}) shape(c, [&] { capsule_path(cr, hand + d * t + n * 8, hand + d * t - n * 8, 3.2, 3.2); }, *grip);
    double hw = w.value("head_w", 70.0), ht = w.value("head_t", 44.0);
    V2 a = head + n * (hw * 0.5), b = head - n * (hw * 0.5);
    shape(c, [&] {
      // The corners are cut: on each striking face the edge stops at 46% of the thickness, and
      // reaches the full 50% only seven units inward.
      poly_path(cr, {a - d * (ht * 0.46), a + d * (ht * 0.46), a + d * (ht * 0.5) - n * 7, b + d * (ht * 0.5) + n * 7,
                     b + d * (ht * 0.46), b - d * (ht * 0.46), b - d * (ht * 0.5) + n * 7, a - d * (ht * 0.5) - n * 7});
    }, metal);
    if (hot) {  // both faces still hot from the forge
      for (double s : {1.0, -1.0}) {
        V2 e = head + n * (s * hw * 0.5);
        // The hot faces are thin slabs set into each end and drawn without an outline, so the dark
        // edge of the head behind them remains.
        shape(c, [&] { poly_path(cr, {e - d * (ht * 0.4), e + d * (ht * 0.4), e + d * (ht * 0.36) - n * (s * 9), e - d * (ht * 0.36) - n * (s * 9)}); },
              *hot, false);
      }
      deco(c, {head - n * (hw * 0.2) + d * 8, head - n * (hw * 0.05) - d * 8, head + n * (hw * 0.1) + d * 8, head + n * (hw * 0.25) - d * 8},
           3.2, hot->c, false);  // a rune on the side
    }
    if (!c.mask())
      for (double s : {0.33, -0.33}) line(c, head + n * (hw * s) - d * (ht * 0.5), head + n * (hw * s) + d * (ht * 0.5), 3, OUTLINE);
  } else if (type == "recade") {
    const Paint& wood = rig.paint("wood");
    const Paint& metal = rig.paint("metal");
    const Paint* band = named_paint(rig, w, "band");
    V2 head = hand + d * L;
    shape(c, [&] { capsule_path(cr, hand - d * 16, head, 6, 5.5); }, wood);
    // the crook at the top bends forward and holds the blade
    V2 knob = head + n * 14 + d * 8;
    shape(c, [&] { capsule_path(cr, head - d * 2, knob, 7, 8); }, wood);
    shape(c, [&] {
      V2 e0 = knob + d * 4, e1 = knob - d * 10;
      cairo_move_to(cr, e0.x, e0.y);
      // The blade leaves the knob, swings out to a point 40 across and returns to a lower spot on
      // the knob. Both of its ends lie within the knob's radius of 8 or just beyond, so it looks
      // gripped by the crook.
      V2 q1 = knob + n * 22 + d * 22, t = knob + n * 40 + d * 12, q2 = knob + n * 34 - d * 18;
      cairo_curve_to(cr, q1.x, q1.y, t.x, t.y, t.x, t.y);
      cairo_curve_to(cr, q2.x, q2.y, q2.x, q2.y, e1.x, e1.y);
      cairo_close_path(cr);
    }, metal);
    if (band) {
      shape(c, [&] { capsule_path(cr, head - d * 8 + n * 7, head - d * 8 - n * 7, 3.5, 3.5); }, *band);
      shape(c, [&] { capsule_path(cr, hand + d * 14 + n * 7, hand + d * 14 - n * 7, 3, 3); }, *band);
    }
  } else if (type == "spear") {
    const Paint& wood = rig.paint("wood");
    const Paint& metal = rig.paint("metal");
    double back = w.value("back", 110.0);
    // Here length is the reach ahead of the hand, and "back" is the part of the shaft behind it. A
    // spear of 150 with the default 110 is thus 260 from tip to butt.
    V2 tip = hand + d * L, butt = hand - d * back;
    // The shaft ends 36 short of the tip, inside the blade, which starts 40 short of it. The blade
    // painted next hides the end of the wood.
    shape(c, [&] { capsule_path(cr, butt, tip - d * 36, 5, 4.5); }, wood);
    shape(c, [&] { poly_path(cr, {butt + n * 5 + d * 4, butt - d * 16, butt - n * 5 + d * 4}); }, metal);
    V2 b = tip - d * 40;
    shape(c, [&] {
      V2 s0 = b + n * 4.5, s1 = b - n * 4.5;
      cairo_move_to(cr, s0.x, s0.y);
      V2 q = b + d * 14 + n * 13;
      cairo_curve_to(cr, q.x, q.y, q.x, q.y, tip.x, tip.y);
      V2 q2 = b + d * 14 - n * 13;
      cairo_curve_to(cr, q2.x, q2.y, q2.x, q2.y, s1.x, s1.y);
      cairo_close_path(cr);
    }, metal);
    deco(c, {b + d * 4, tip - d * 6}, 2.0, shadow_of(metal, 1.0), false);
    shape(c, [&] { capsule_path(cr, b - d * 8, b + d * 2, 5.5, 5); }, metal);
    // "tassel" is both the field and the fallback, so a rig that owns a paint of that name gets a
    // tassel even when the weapon doesn't ask for one.
    if (const Paint* tassel = named_paint(rig, w, "tassel", "tassel")) {
      // hangs from the socket whatever the spear's angle
      V2 t0 = b - d * 12, g{0, -1};
      V2 back_dir = d * -1;
      shape(c, [&] {
        smooth_path(cr, {t0 + n * 5, t0 - n * 5, t0 + g * 22 + back_dir * 10 - n * 6, t0 + g * 34 + back_dir * 16,
                         t0 + g * 24 + back_dir * 4 + n * 6});
      }, *tassel);
    }
    if (const Paint* grip = named_paint(rig, w, "wrap"))
      for (double t : {-14.0, 14.0}) shape(c, [&] { capsule_path(cr, hand + d * t + n * 6, hand + d * t - n * 6, 2.6, 2.6); }, *grip);
  }
}

// ------------------------------------------------ limbs

void draw_upper_arm(Ctx& c, const Joints& J, bool near) {
  const Rig& rig = c.rig;
  const json& cos = rig.costume;
  cairo_t* cr = c.cr;
  const Proportions& p = rig.p;
  V2 sh = near ? J.shoulder_n : J.shoulder_f, el = near ? J.elbow_n : J.elbow_f;
  V2 d = norm(el - sh), n = perp(d);
  const Paint& skin = rig.paint("skin");
  const Paint* sleeve = part_paint(rig, cos, "sleeve");
  if (const Paint* drape = part_paint(rig, cos, "drape")) {
    // a wide sleeve hanging from the whole upper arm, past the elbow
    json o = part_opts(cos, "drape");
    // The cloth hangs straight down in world space, not along the arm, so it falls properly when
    // the arm is raised. Being drawn through shape, it is part of the silhouette as well.
    double hang = o.value("len", 60.0);
    V2 g{0, -1};
    V2 a = sh + V2{0, 8}, b = el + d * 10, cc = b + g * (hang * 0.55) + d * 6, e = lerp(sh, el, 0.4) + g * hang;
    auto path = [&] { smooth_path(cr, {a, lerp(a, b, 0.5) + V2{0, 6}, b, cc, e, lerp(e, a, 0.5) - d * 4}); };
    // The sleeve goes first and the arm is painted over it, so the arm appears in front of the
    // hanging cloth.
    shape(c, path, *drape);
    const Paint* tr = named_paint(rig, o, "trim");
    if (tr && c.layer == Layer::ALL) {  // a border along the hanging edge
      cairo_save(cr);
      cairo_new_path(cr);
      path();
      cairo_clip(cr);
      // The border is a rough polygon that spills past the sleeve; the clip cuts it to the cloth.
      // That also paints over the inner half of the outline, hence the second stroke after the
      // restore.
      shape(c, [&] { poly_path(cr, {cc, e, e + (a - e) * 0.2, cc + (b - cc) * 0.25}); }, *tr, false);
      cairo_restore(cr);
      cairo_new_path(cr);
      path();
      set_rgb(cr, OUTLINE);
      cairo_set_line_width(cr, OUTLINE_W);
      cairo_stroke(cr);
    }
  }
  // The upper arm narrows to the forearm's width at the elbow, where draw_forearm starts with the
  // same width, so the two meet without a step.
  shape(c, [&] { capsule_path(cr, sh, el, p.arm_w, p.forearm_w); }, sleeve ? *sleeve : skin);
  if (!sleeve && c.layer == Layer::ALL)  // the bare arm's muscle
    deco(c, {lerp(sh, el, 0.25) + n * (p.arm_w * 0.45), lerp(sh, el, 0.6) + n * (p.arm_w * 0.55)}, 2.2, shadow_of(skin, 1.0));
  if (const Paint* band = part_paint(rig, cos, "armband"))
    shape(c, [&] { band_path(cr, lerp(sh, el, 0.56), lerp(sh, el, 0.66), p.arm_w * 1.06); }, *band);
}

void draw_forearm(Ctx& c, const Joints& J, bool near) {
  const Rig& rig = c.rig;
  const json& cos = rig.costume;
  cairo_t* cr = c.cr;
  const Proportions& p = rig.p;
  V2 el = near ? J.elbow_n : J.elbow_f, ha = near ? J.hand_n : J.hand_f;
  V2 d = norm(ha - el), n = perp(d);
  const Paint& skin = rig.paint("skin");
  const Paint* fore = part_paint(rig, cos, "forearm");
  // Forearms have a costume field of their own: a costume with only a sleeve leaves this part
  // bare.
  shape(c, [&] { capsule_path(cr, el, ha, p.forearm_w, p.forearm_w * 0.8); }, fore ? *fore : skin);
  if (const Paint* br = part_paint(rig, cos, "bracer")) {
    json o = part_opts(cos, "bracer");
    // The bracer is slightly wider than the arm so that it covers the arm's outline. It stops 7
    // units before the hand's centre and the fist painted later hides its end.
    shape(c, [&] { capsule_path(cr, lerp(el, ha, 0.3), ha - d * 7, p.forearm_w * 1.06, p.forearm_w * 0.95); }, *br);
    if (const Paint* tr = named_paint(rig, o, "trim"))
      for (double t : {0.34, 0.62})
        shape(c, [&] { capsule_path(cr, lerp(el, ha, t) + n * p.forearm_w, lerp(el, ha, t) - n * p.forearm_w, 2.6, 2.6); }, *tr);
  }
  if (const Paint* band = part_paint(rig, cos, "bracelet"))
    shape(c, [&] { band_path(cr, ha - d * 17, ha - d * 8, p.forearm_w * 0.98); }, *band);
  // Drawn before the fist so the hand covers the roots of the claws, and once for each arm since
  // this method runs for both.
  if (str(rig.weapon, "type") == "claws" && c.layer == Layer::ALL) draw_claws(c, el, ha);
  shape(c, [&] { circle_path(cr, ha, p.hand); }, skin);
  if (c.layer == Layer::ALL)  // the fingers' crease across the fist
    deco(c, {ha + n * (p.hand * 0.7) + d * (p.hand * 0.25), ha + d * (p.hand * 0.45), ha - n * (p.hand * 0.6) + d * (p.hand * 0.2)}, 2.0,
         shadow_of(skin, 1.0));
}

void draw_leg(Ctx& c, const Joints& J, bool near) {
  const Rig& rig = c.rig;
  const json& cos = rig.costume;
  cairo_t* cr = c.cr;
  V2 hip = near ? J.hip_n : J.hip_f, kn = near ? J.knee_n : J.knee_f, an = near ? J.ankle_n : J.ankle_f,
     toe = near ? J.toe_n : J.toe_f;
  const Paint& skin = rig.paint("skin");
  const Paint* pants = part_paint(rig, cos, "pants");
  const Paint* shinp = part_paint(rig, cos, "shin");
  const Paint* boots = part_paint(rig, cos, "boots");
  std::string style = str(cos, "boot_style", "shoe");
  const Proportions& p = rig.p;
  // The thigh ends a little wider than the shin begins, which makes the knee. The shin painted
  // next overlaps the joint.
  shape(c, [&] { capsule_path(cr, hip, kn, p.thigh_w, p.shin_w * 1.08); }, pants ? *pants : skin);
  // The shin takes its own paint first, then that of the trousers, then skin. Trousers alone
  // therefore cover the whole leg.
  shape(c, [&] { capsule_path(cr, kn, an, p.shin_w, p.shin_w * 0.72); }, shinp ? *shinp : (pants ? *pants : skin));
  V2 d = norm(toe - an), n = perp(d);  // n points toward the sole for a foot pointing forward
  V2 ds = norm(an - kn);
  if (style == "high" && boots) {  // riding boots up to below the knee, with a folded top
    // boot_top is the fraction of the way from knee to ankle where the boot begins: 0 is at the
    // knee, and the default 0.2 just below it. The shaft is wider than the shin so nothing of the
    // leg shows beside it.
    V2 top = lerp(kn, an, cos.value("boot_top", 0.2));
    shape(c, [&] { capsule_path(cr, top, an, p.shin_w * 1.12, p.shin_w * 0.86); }, *boots);
    shape(c, [&] { capsule_path(cr, top + perp(ds) * (p.shin_w * 1.2), top - perp(ds) * (p.shin_w * 1.2), 4.5, 4.5); }, *boots);
  }
  if (style == "sandal") {  // bare foot on a sole, a strap over the instep
    shape(c, [&] { poly_path(cr, {an - d * 9 - n * 6, an - d * 8 + n * 9, toe + n * 4, toe - n * 3 + d * 3, an - n * 8}); }, skin);
    // Without a "boots" paint a sandal wearer is simply barefoot. Any other style also falls back
    // to a skin-coloured foot.
    if (boots) {
      shape(c, [&] { poly_path(cr, {an - d * 11 + n * 8, toe + d * 5 + n * 7, toe + d * 4 + n * 12, an - d * 11 + n * 13}); }, *boots);
      deco(c, {an + d * 8 - n * 7, an + d * 10 + n * 8}, 3.0, boots->c, false);
    }
  } else {
    shape(c, [&] { poly_path(cr, {an - d * 9 - n * 9, an - d * 10 + n * 10, toe + n * 6, toe - n * 4 + d * 4, an - n * 10}); },
          boots ? *boots : skin);
  }
  if (const Paint* ank = part_paint(rig, cos, "anklet"))
    shape(c, [&] { band_path(cr, an - ds * 18, an - ds * 11, p.shin_w * 0.8); }, *ank);
}

// ------------------------------------------------ garments

void draw_torso(Ctx& c, const Joints& J) {
  const Rig& rig = c.rig;
  const json& cos = rig.costume;
  cairo_t* cr = c.cr;
  const Proportions& p = rig.p;
  Trunk P = trunk_of(J);
  double L = P.L;
  const Paint& skin = rig.paint("skin");
  const Paint* tp = part_paint(rig, cos, "torso");
  // Bound to the very skin paint when the costume has no torso. The test further down compares
  // addresses, not colours, to know that the chest is bare.
  const Paint& body = tp ? *tp : skin;
  auto outline = [&] {
    // The outline is built from fractions of the trunk's length and starts 14 units below the
    // pelvis, to overlap the tops of the legs. The belly only pushes out the front at waist
    // height, so the back keeps its line.
    V2 a = P(-p.hip_w * 0.5, -14), b = P(-p.waist_w * 0.5, L * 0.35), s0 = P(-p.chest_w * 0.5, L * 0.95),
       s1 = P(p.chest_w * 0.45, L * 1.0), ch = P(p.chest_w * 0.55, L * 0.7), w = P(p.waist_w * 0.5 + p.belly, L * 0.3),
       h = P(p.hip_w * 0.5, -14);
    cairo_move_to(cr, a.x, a.y);
    cairo_curve_to(cr, b.x, b.y, b.x, b.y, s0.x, s0.y);
    V2 top = P(0, L * 1.12);
    cairo_curve_to(cr, top.x, top.y, top.x, top.y, s1.x, s1.y);
    cairo_curve_to(cr, ch.x, ch.y, w.x, w.y, h.x, h.y);
    cairo_close_path(cr);
  };
  shape(c, outline, body);
  // The silhouette needs only the outline, as most of what follows is clipped to it and the
  // hanging sash and the necklace are there for the picture alone.
  if (c.layer != Layer::ALL) return;
  cairo_save(cr);  // everything worn on the trunk stays inside its outline
  cairo_new_path(cr);
  outline();
  // From here until the matching restore, garments may be drawn as rough polygons wider than the
  // body. The clip trims them, so their points needn't follow the outline.
  cairo_clip(cr);
  const double cw = p.chest_w, ww = p.waist_w + p.belly;
  if (&body == &skin) {  // a bare chest: pectoral and belly lines
    Rgb sh = shadow_of(skin, 1.0);
    deco(c, {P(cw * 0.02, L * 0.8), P(cw * 0.3, L * 0.7), P(cw * 0.52, L * 0.74)}, 2.6, sh);
    deco(c, {P(ww * 0.3, L * 0.55), P(ww * 0.32, L * 0.35)}, 2.2, sh);
  }
  if (const Paint* bib = part_paint(rig, cos, "bib")) {
    json o = part_opts(cos, "bib");
    std::string style = str(o, "style", "panel");
    if (style == "apron") {
      shape(c, [&] { poly_path(cr, {P(cw * 0.0, L * 0.92), P(cw * 0.42, L * 0.9), P(ww * 0.56, L * 0.2), P(ww * 0.0, L * 0.1)}); }, *bib);
      deco(c, {P(cw * 0.02, L * 0.92), P(-cw * 0.1, L * 1.08)}, 4.0, shadow_of(*bib, 1.0), false);  // the neck strap
    } else {
      auto panel = [&] {
        poly_path(cr, {P(-cw * 0.1, L * 1.02), P(cw * 0.45, L * 0.98), P(cw * 0.38, L * 0.45), P(cw * 0.05, L * 0.55)});
      };
      shape(c, panel, *bib);
      if (const Paint* pat = named_paint(rig, o, "pattern")) {  // embroidery: a spiral and its threads
        V2 m = P(cw * 0.2, L * 0.76);
        std::vector<V2> sp;
        // Seventeen points turn by 0.75 radians each, 12 in all or almost two turns, while the
        // radius grows from 1.5 to about 11.4 units. The curve drawn through them smooths the
        // steps.
        for (int i = 0; i <= 16; ++i) {
          double a = i * 0.75, rr = 1.5 + i * 0.62;
          sp.push_back(m + P.f * (std::cos(a) * rr) + P.up * (std::sin(a) * rr));
        }
        deco(c, sp, 2.2, pat->c);
        deco(c, {P(cw * 0.0, L * 0.96), P(cw * 0.08, L * 0.6)}, 2.2, pat->c, false);
        deco(c, {P(cw * 0.4, L * 0.95), P(cw * 0.34, L * 0.52)}, 2.2, pat->c, false);
      }
    }
  }
  if (const Paint* strap = part_paint(rig, cos, "strap")) {
    // a toga's fold over the far shoulder, widening across the chest to the near hip
    shape(c, [&] {
      poly_path(cr, {P(-cw * 0.5, L * 0.96), P(-cw * 0.05, L * 1.07), P(cw * 0.3, L * 0.86), P(p.waist_w * 0.58, L * 0.28),
                     P(p.waist_w * 0.2, L * 0.08), P(-p.waist_w * 0.2, L * 0.4)});
    }, *strap);
    deco(c, {P(-cw * 0.2, L * 0.95), P(cw * 0.1, L * 0.7), P(p.waist_w * 0.35, L * 0.3)}, 2.2, shadow_of(*strap, 1.0));
  }
  if (const Paint* fb = part_paint(rig, cos, "front_band")) {
    double bw = part_opts(cos, "front_band").value("w", 12.0);
    shape(c, [&] { poly_path(cr, {P(cw * 0.2, L * 1.1), P(cw * 0.2 + bw, L * 1.08), P(ww * 0.5, L * 0.1), P(ww * 0.5 - bw, L * 0.1)}); }, *fb);
  }
  if (const Paint* am = part_paint(rig, cos, "amulets")) {
    json o = part_opts(cos, "amulets");
    const Paint* tr = named_paint(rig, o, "trim");
    int n = o.value("n", 4);
    static const double AT[][2] = {{0.28, 0.8}, {0.05, 0.66}, {0.32, 0.52}, {-0.2, 0.8}, {0.12, 0.38}, {-0.18, 0.5}};
    // The table holds six places, as fractions of chest width and trunk length, so n is capped at
    // six to stay within it. Zero or less draws none.
    for (int i = 0; i < std::min(n, 6); ++i) {
      V2 q = P(cw * AT[i][0], L * AT[i][1]);
      shape(c, [&] { poly_path(cr, {q + P.f * 6 + P.up * 7, q - P.f * 6 + P.up * 7, q - P.f * 6 - P.up * 7, q + P.f * 6 - P.up * 7}); }, *am);
      if (tr) deco(c, {q + P.up * 7, q + P.up * 13}, 2.2, tr->c, false);
    }
  }
  if (const Paint* belt = part_paint(rig, cos, "belt")) {
    shape(c, [&] { poly_path(cr, {P(-ww * 0.6, L * 0.12), P(ww * 0.6, L * 0.12), P(ww * 0.6, L * 0.2), P(-ww * 0.6, L * 0.22)}); }, *belt);
    if (const Paint* bk = named_paint(rig, part_opts(cos, "belt"), "buckle"))
      shape(c, [&] { circle_path(cr, P(ww * 0.36, L * 0.16), 6); }, *bk);
  }
  const Paint* sash = part_paint(rig, cos, "sash");
  if (sash) shape(c, [&] { poly_path(cr, {P(-ww * 0.6, L * 0.1), P(ww * 0.6, L * 0.1), P(ww * 0.6, L * 0.22), P(-ww * 0.6, L * 0.24)}); }, *sash);
  cairo_restore(cr);
  // Clothes painted inside the clip have covered the inner half of the outline, so it is stroked
  // again on top. The sash end and the necklace follow outside the clip because they may go past
  // the trunk.
  cairo_new_path(cr);
  outline();
  set_rgb(cr, OUTLINE);
  cairo_set_line_width(cr, OUTLINE_W);
  cairo_stroke(cr);
  if (sash)  // its knotted end hangs at the back
    shape(c, [&] {
      smooth_path(cr, {P(-p.waist_w * 0.45, L * 0.2), P(-p.waist_w * 0.5, L * 0.12), P(-p.waist_w * 0.85, -30), P(-p.waist_w * 1.05, -48),
                       P(-p.waist_w * 0.8, -44), P(-p.waist_w * 0.6, -10)});
    }, *sash);
  if (const Paint* neck = part_paint(rig, cos, "necklace")) {
    json o = part_opts(cos, "necklace");
    std::string style = str(o, "style", "ring");
    const Paint* bead = named_paint(rig, o, "bead");
    V2 m = P(cw * 0.15, L * 0.92);
    auto on_ring = [&](double t, double drop) {  // t from -1 (back) to 1 (front) along the lower half
      // t = 0 is the lowest point of the ring at 270 degrees; -1 and 1 come to about 194 and 346
      // degrees. The range stops short of a half circle, so the cord never rises above the centre.
      double a = PI * (1.5 + 0.42 * t);
      return m + P.f * (std::cos(a) * cw * 0.32) + P.up * (std::sin(a) * (10 + drop));
    };
    if (style == "ring") {
      shape(c, [&] {
        cairo_new_sub_path(cr);
        cairo_save(cr);
        cairo_translate(cr, m.x, m.y);
        cairo_scale(cr, cw * 0.32, 10);
        cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
        cairo_restore(cr);
      }, *neck);
    } else {
      std::vector<V2> cord;
      // The cord and the things hanging from it use the same on_ring with the same drop of 8.
      // Change one and the beads leave the cord.
      for (int i = 0; i <= 8; ++i) cord.push_back(on_ring(-1.0 + i * 0.25, 8));
      deco(c, cord, 2.4, OUTLINE);
      if (style == "beads") {
        // Every second bead takes the "bead" paint when the rig has it, otherwise the string is in
        // one colour.
        for (int i = 0; i <= 6; ++i) shape(c, [&] { circle_path(cr, on_ring(-0.9 + i * 0.3, 8), 4.2); }, i % 2 && bead ? *bead : *neck);
      } else if (style == "teeth") {  // shark teeth hanging from the cord
        const Paint& tooth = bead ? *bead : *neck;
        for (int i = 0; i <= 6; ++i) {
          // The direction is measured from a point 30 above the centre of the ring. The teeth
          // therefore point mostly down and fan out gently to the sides.
          V2 q = on_ring(-0.9 + i * 0.3, 8), dn = norm(q - (m + P.up * 30));
          shape(c, [&] { poly_path(cr, {q + perp(dn) * 5, q + dn * 15, q - perp(dn) * 5}); }, tooth, false);
        }
      } else if (style == "amulets") {
        for (int i = 0; i < 3; ++i) {
          V2 q = on_ring(-0.5 + i * 0.5, 8) - P.up * 6;
          shape(c, [&] { poly_path(cr, {q + P.f * 5 + P.up * 6, q - P.f * 5 + P.up * 6, q - P.f * 5 - P.up * 6, q + P.f * 5 - P.up * 6}); },
                i == 1 && bead ? *bead : *neck);
        }
      }
    }
  }
}

void draw_robe(Ctx& c, const Joints& J) {
  const Rig& rig = c.rig;
  const json& cos = rig.costume;
  if (!cos.contains("robe")) return;
  const json& robe = cos["robe"];
  cairo_t* cr = c.cr;
  // A robe must be an object with a "paint" name. at throws when the key is missing, unlike the
  // optional lookups elsewhere.
  const Paint& pt = rig.paint(robe.at("paint").get<std::string>());
  double lf = robe.value("len", 0.8), flare = robe.value("flare", 16.0);
  V2 up = norm(J.chest - J.root), f = perp(up);
  auto hem = [&](V2 hip, V2 kn, V2 an) {
    // len counts leg segments: up to 1 the hem goes down the thigh, beyond 1 down the shin. 0.8
    // stops at 80% of the thigh, 1.5 halfway between knee and ankle. The min and max keep one
    // segment still while the other is used.
    return hip + (kn - hip) * std::min(lf, 1.0) + (an - kn) * std::max(lf - 1.0, 0.0);
  };
  V2 hn = hem(J.hip_n, J.knee_n, J.ankle_n), hf = hem(J.hip_f, J.knee_f, J.ankle_f);
  // The leading leg is chosen by distance along the trunk's forward axis, not by near or far, so
  // the skirt spreads correctly in both halves of a stride.
  V2 front = dot(hn - J.root, f) > dot(hf - J.root, f) ? hn : hf;
  // front is an exact copy of one of the two points, so comparing coordinates for equality is
  // sound here. If both points coincide, either choice gives the same hem.
  V2 back = front.x == hn.x && front.y == hn.y ? hf : hn;
  double w = rig.p.waist_w * 0.56 + rig.p.belly * 0.5;
  V2 w0 = J.root + up * 14 - f * (rig.p.waist_w * 0.56), w1 = J.root + up * 14 + f * w;
  V2 drop{0, -robe.value("drop", 8.0)};
  // The hem is widened beyond the legs, more at the back than at the front: 16 and 11.2 units with
  // the default flare. drop then lowers both corners in world space.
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
  // The skirt's outline is part of the silhouette, but folds, patterns and trim lie on top of it
  // and are left to the picture.
  if (c.layer != Layer::ALL) return;
  double tw = robe.value("trim_w", 0.12);
  cairo_save(cr);
  cairo_new_path(cr);
  outline();
  cairo_clip(cr);
  if (robe.value("folds", true)) {  // the cloth falls in two folds from the belt
    Rgb fold = shadow_of(pt, 1.0);
    deco(c, {lerp(w0, w1, 0.35), lerp(lerp(w0, w1, 0.35), lerp(e0, e1, 0.3), 0.55) - f * 3, lerp(e0, e1, 0.3)}, 2.4, fold);
    deco(c, {lerp(w0, w1, 0.7), lerp(lerp(w0, w1, 0.7), lerp(e0, e1, 0.72), 0.5) + f * 3, lerp(e0, e1, 0.72)}, 2.4, fold);
  }
  if (const Paint* pat = named_paint(rig, robe, "pattern")) {
    // mud-cloth rows across the skirt: zigzags and dots
    set_rgb(cr, times(*pat, c.dim));
    cairo_set_line_width(cr, 3.0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    for (int k = 0; k < 4; ++k) {
      double t = 0.2 + 0.19 * k;
      // Rows stand at 0.2, 0.39, 0.58 and 0.77 of the way down. One that would touch the hem's
      // trim ends the loop: with trim_w = 0.12 the limit is 0.84 and all four fit, with 0.3 it is
      // 0.66 and three remain.
      if (t > 1.0 - tw - 0.04) break;
      V2 a = lerp(w0, e0, t) - f * 10, b = lerp(w1, e1, t) + f * 10;
      V2 d = b - a;
      // The number of steps follows the width, so the motif keeps its size when the skirt spreads:
      // a row 200 wide gets 15. The floor of two keeps a narrow row from vanishing or dividing by
      // zero.
      int n = std::max(2, int(len(d) / 13));
      cairo_new_path(cr);
      for (int i = 0; i <= n; ++i) {
        V2 q = a + d * (double(i) / n);
        // Even rows join their points into a zigzag 5 units above and below the row, odd rows set
        // a dot at each. Source colour and line width are set once before the loop, so nothing
        // inside it may change them.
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
  }
  if (const Paint* fb = named_paint(rig, robe, "front_band")) {  // the opening's border down to the hem
    double bw = robe.value("front_band_w", 12.0);
    shape(c, [&] { poly_path(cr, {w1 - f * bw, w1 + f * 4, e1 + f * 4, e1 - f * bw}); }, *fb, false);
    deco(c, {w1 - f * bw, e1 - f * bw}, 2.6, OUTLINE, false);
  }
  // The clip ends here because the trim below draws its own full outline along the hem, half of
  // which lies outside the skirt.
  cairo_restore(cr);
  if (robe.contains("trim")) {
    const Paint& tr = rig.paint(robe["trim"].get<std::string>());
    // The top edge of the trim is found by going back from each hem corner toward the waist by
    // trim_w, so the strip follows the slant of both sides.
    V2 a = e0 + (w0 - e0) * tw, b = e1 + (w1 - e1) * tw;
    shape(c, [&] { poly_path(cr, {e0, e1, b, a}); }, tr);
    if (const Paint* tp = named_paint(rig, robe, "trim_pattern")) {  // a zigzag woven into the hem
      V2 a2 = lerp(e0, a, 0.5), b2 = lerp(e1, b, 0.5), d = b2 - a2;
      int n = std::max(2, int(len(d) / 12));
      std::vector<V2> z;
      // Points alternate 28% of the strip's height above and below its middle line, which leaves a
      // margin of 22% at either edge.
      for (int i = 0; i <= n; ++i) z.push_back(a2 + d * (double(i) / n) + (a - e0) * ((i % 2) ? 0.28 : -0.28));
      deco(c, z, 2.6, tp->c, false);
    }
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
    // len has the same meaning as for the robe: up to 1 along the thigh, past 1 along the shin.
    return hip + (kn - hip) * std::min(lf, 1.0) + (an - kn) * std::max(lf - 1.0, 0.0);
  };
  V2 hn = hem(J.hip_n, J.knee_n, J.ankle_n), hf = hem(J.hip_f, J.knee_f, J.ankle_f);
  V2 front = dot(hn - J.root, f) > dot(hf - J.root, f) ? hn : hf;
  V2 t0 = J.root + up * 30 + f * (rig.p.waist_w * 0.05), t1 = J.root + up * 30 + f * (rig.p.waist_w * 0.5 + rig.p.belly);
  // the bottom hangs under the front knee, straight down from the belt when the legs close
  V2 b1 = V2{std::max(front.x, t1.x) + 4, std::min(front.y, t1.y - 40)};
  // The back corner is set by width alone, level but for 4 units, so the lower edge stays nearly
  // horizontal however the legs stand.
  V2 b0 = b1 - V2{w, -4};
  auto outline = [&] {
    cairo_move_to(cr, t0.x, t0.y);
    cairo_line_to(cr, t1.x, t1.y);
    V2 m1 = lerp(t1, b1, 0.5) + f * 6;
    cairo_curve_to(cr, m1.x, m1.y, m1.x, m1.y, b1.x, b1.y);
    V2 mb = lerp(b0, b1, 0.5) + V2{0, -4};
    cairo_curve_to(cr, mb.x, mb.y, mb.x, mb.y, b0.x, b0.y);
    cairo_close_path(cr);
  };
  shape(c, outline, pt);
  if (c.layer != Layer::ALL) return;
  // stitched seam and scorch marks of the forge
  deco(c, {lerp(t0, b0, 0.08) + f * 5, lerp(t0, b0, 0.92) + f * 5}, 2.0, shadow_of(pt, 1.0), false);
  if (const Paint* tr = named_paint(rig, ap, "trim")) shape(c, [&] { poly_path(cr, {b0, b1, b1 + V2{0, 12}, b0 + V2{0, 12}}); }, *tr);
  if (const Paint* mark = named_paint(rig, ap, "mark")) {
    V2 m = lerp(lerp(t0, t1, 0.5), lerp(b0, b1, 0.5), 0.45);
    shape(c, [&] { poly_path(cr, {m + up * 12, m + f * 9, m - up * 12, m - f * 9}); }, *mark);
  }
}

void draw_cape(Ctx& c, const Joints& J, const Pose& pose) {
  const json& cos = c.rig.costume;
  if (!cos.contains("cape")) return;
  const json& cp = cos["cape"];
  cairo_t* cr = c.cr;
  const Paint& pt = c.rig.paint(cp.at("paint").get<std::string>());
  std::string style = str(cp, "style", "cloak");
  // flow says how far the cape streams out behind: the pose sets it, and 0.3 is the default.
  // draw_headwear reads the same value, so cloth and hair move together.
  double L = cp.value("len", 220.0), flow = pose.j.value("cape", 0.3), wide = cp.value("w", 0.0);
  V2 up = norm(J.chest - J.root), f = perp(up);
  V2 s0 = J.chest - f * 20 + up * 4, s1 = J.chest + f * 6 + up * 6;
  // The lower back corner is carried backward and upward as flow grows. At 0 it hangs 30 behind
  // the chest's axis, at 0.3 it is 51 behind and shifted by (-12, +12), at 1 it is 100 behind and
  // shifted by (-40, +40).
  V2 e0 = J.chest - up * L - f * (30 + wide + 70 * flow) + V2{-40 * flow, 40 * flow};
  V2 e1 = J.chest - up * (L * 0.92) - f * (5 + 40 * flow) + V2{-20 * flow, 20 * flow};
  auto outline = [&] {
    cairo_move_to(cr, s1.x, s1.y);
    cairo_line_to(cr, s0.x, s0.y);
    V2 m = lerp(s0, e0, 0.5) - f * (16 + wide * 0.5);
    cairo_curve_to(cr, m.x, m.y, m.x, m.y, e0.x, e0.y);
    if (style == "pelt") {  // the hide's ragged edge: the hind legs and the tail's root
      V2 d = e1 - e0, dn = perp(norm(d)) * -1.0;
      // The edge alternates between points on the line from e0 to e1 and points 20 to 26 units off
      // it, which makes the ragged hide.
      cairo_line_to(cr, (e0 + d * 0.2 + dn * 26).x, (e0 + d * 0.2 + dn * 26).y);
      cairo_line_to(cr, (e0 + d * 0.38).x, (e0 + d * 0.38).y);
      cairo_line_to(cr, (e0 + d * 0.6 + dn * 20).x, (e0 + d * 0.6 + dn * 20).y);
      cairo_line_to(cr, (e0 + d * 0.78).x, (e0 + d * 0.78).y);
      cairo_line_to(cr, (e0 + d * 0.9 + dn * 22).x, (e0 + d * 0.9 + dn * 22).y);
    }
    cairo_line_to(cr, e1.x, e1.y);
    V2 m2 = lerp(s1, e1, 0.5);
    cairo_curve_to(cr, m2.x, m2.y, m2.x, m2.y, s1.x, s1.y);
    cairo_close_path(cr);
  };
  if (style == "pelt") {  // the tail swings behind
    if (const Paint* tuft = named_paint(c.rig, cp, "tuft")) {
      V2 root = lerp(e0, e1, 0.45), mid = root + V2{-18 - 30 * flow, -40 + 10 * flow}, tip = root + V2{-10 - 60 * flow, -80 + 40 * flow};
      if (c.layer == Layer::ALL) {
        // A line has no outline of its own, so the tail is stroked twice: first dark and 17.8
        // wide, then 11 wide in the hide's colour. The cape drawn afterwards hides its root.
        deco(c, {root, mid, tip}, 11 + OUTLINE_W * 2, OUTLINE);
        deco(c, {root, mid, tip}, 11, times(pt, 0.85));
      }
      ornament(c, [&] { smooth_path(cr, {tip + V2{8, 6}, tip + V2{-9, 4}, tip + V2{-12, -14}, tip + V2{2, -22}, tip + V2{10, -8}}); }, *tuft);
    }
  }
  // The whole cape is darkened to 85% because it lies behind the body. The fold lines use the same
  // factor so that they match its shadow shade.
  shape(c, outline, pt, true, 0.85);
  if (c.layer != Layer::ALL) return;
  cairo_save(cr);
  cairo_new_path(cr);
  outline();
  cairo_clip(cr);
  if (const Paint* lin = named_paint(c.rig, cp, "lining")) {  // the inner side shows along the front edge
    V2 d = norm(e1 - s1);
    shape(c, [&] { poly_path(cr, {s1 + f * 8, e1 + f * 8, e1 - f * 12 - d * 4, s1 - f * 8}); }, *lin, false);
  }
  Rgb fold = shadow_of(pt, 0.85);
  deco(c, {lerp(s0, s1, 0.4), lerp(lerp(s0, s1, 0.4), lerp(e0, e1, 0.35), 0.5) - f * 6, lerp(e0, e1, 0.35)}, 2.4, fold);
  if (style == "pelt") {  // tawny spots of the hide
    for (int i = 0; i < 4; ++i) {
      V2 q = lerp(lerp(s0, s1, 0.5), lerp(e0, e1, 0.5), 0.25 + 0.18 * i) - f * (8.0 * (i % 2));
      cairo_new_path(cr);
      circle_path(cr, q, 5);
      set_rgb(cr, shadow_of(pt, 0.85));
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
  // The lining and folds have covered the inner half of the edge, so the outline is drawn again
  // once the clip is gone.
  cairo_new_path(cr);
  outline();
  set_rgb(cr, OUTLINE);
  cairo_set_line_width(cr, OUTLINE_W);
  cairo_stroke(cr);
}

// ------------------------------------------------ head

struct HeadFrame {
  V2 h, f, up;
  double r;
  // Arguments are in head radii, not units: P(1, 0) is the front of the face and P(0, 1) the
  // crown. Headwear given this way scales with the head and turns with its tilt.
  V2 operator()(double a, double b) const { return h + f * (a * r) + up * (b * r); }
};

// Headwear and hair, in two passes: what hangs behind the head, then what covers it.
void draw_headwear(Ctx& c, const HeadFrame& P, const Pose& pose, bool back) {
  const Rig& rig = c.rig;
  // draw_head calls this twice with the same arguments but for back. Each type must return after
  // its back pass, or its front pieces would be painted too early and then covered by the skull.
  json hw = rig.costume.value("headwear", json::object());
  std::string type = str(hw, "type");
  cairo_t* cr = c.cr;
  double flow = pose.j.value("cape", 0.3);
  const Paint* m = named_paint(rig, hw, "paint");
  const Paint* t = named_paint(rig, hw, "trim");
  // Headwear without a main paint isn't drawn at all, and an unknown type falls through every
  // branch below.
  if (!m) return;
  if (type == "turban") {
    if (back) {  // the loose end falls behind the neck and lifts with the ride
      ornament(c, [&] {
        // The further a point lies along the loose end, the more flow moves it. The tip goes back
        // by 1.2 radii and up by 0.9 at full flow, while the knot stays on the turban.
        smooth_path(cr, {P(-0.75, 1.05), P(-1.1, 0.55), P(-1.6 - flow, -0.4 + flow * 0.5), P(-2.3 - flow * 1.2, -1.5 + flow * 0.9),
                         P(-1.95 - flow * 1.1, -1.7 + flow * 0.8), P(-1.3 - flow * 0.6, -0.7 + flow * 0.4), P(-0.9, 0.3)});
      }, *m);
      return;
    }
    auto dome = [&] {
      smooth_path(cr, {P(-1.1, 0.3), P(-1.22, 1.05), P(-0.9, 1.72), P(-0.1, 2.0), P(0.7, 1.8), P(1.12, 1.18), P(1.1, 0.52),
                       P(0.4, 0.5), P(-0.5, 0.42)});
    };
    shape(c, dome, *m);
    if (c.layer == Layer::ALL) {  // the wraps of the cloth
      Rgb wrap = shadow_of(*m, 1.0);
      deco(c, {P(-1.1, 1.05), P(-0.1, 1.18), P(1.02, 1.3)}, 2.2, wrap);
      deco(c, {P(-0.85, 1.55), P(0.05, 1.58), P(0.7, 1.62)}, 2.0, wrap);
    }
    if (t) {
      shape(c, [&] { smooth_path(cr, {P(-1.1, 0.44), P(0.0, 0.55), P(1.1, 0.6), P(1.1, 0.82), P(0.0, 0.78), P(-1.08, 0.68)}); }, *t);
      if (const Paint* jewel = named_paint(rig, hw, "jewel")) shape(c, [&] { circle_path(cr, P(0.98, 0.7), P.r * 0.16); }, *jewel);
    }
  } else if (type == "sorcerer") {
    const Paint* horn = named_paint(rig, hw, "horn");
    const Paint* stud = named_paint(rig, hw, "stud");
    const Paint* band = named_paint(rig, hw, "band");
    if (back) {  // amulets on cords at the back of the crown
      const Paint* am = named_paint(rig, hw, "amulet");
      if (am && c.layer == Layer::ALL)
        for (int i = 0; i < 3; ++i) {
          // The cords alternate between two lengths and swing back with flow. The offset is in
          // world units, so it is the same for a small head and a large one.
          V2 a = P(-0.9 + i * 0.12, 0.5), e = P(-1.15 - 0.15 * i, -0.45 - 0.25 * (i % 2)) + V2{-8 * flow, 6 * flow};
          deco(c, {a, e}, 2.0, OUTLINE, false);
          V2 d = norm(e - a), n = perp(d);
          shape(c, [&] { poly_path(cr, {e + n * 5, e + n * 5 + d * 12, e - n * 5 + d * 12, e - n * 5}); }, *am);
        }
      return;
    }
    // the tall cap of the sorcerer-king, its crown of iron and the horns
    ornament(c, [&] { smooth_path(cr, {P(-1.0, 0.5), P(-1.05, 1.35), P(-0.75, 2.1), P(-0.38, 2.62), P(0.2, 2.05), P(0.78, 1.3), P(1.0, 0.6)}); }, *m);
    if (c.layer == Layer::ALL) deco(c, {P(-0.36, 2.5), P(-0.3, 1.8), P(-0.1, 1.1)}, 2.4, shadow_of(*m, 1.0));
    if (horn)
      for (double s : {-1.0, 1.0}) {
        ornament(c, [&] {
          V2 a = P(0.5 * s - 0.05, 0.9), b = P(0.12 * s - 0.02, 1.05);
          // Both horns come from the same points, mirrored by s. The fixed terms -0.05, -0.02 and
          // -0.2 move the pair slightly back.
          V2 q1 = P(1.55 * s, 1.05), e = P(1.55 * s - 0.2, 2.55), q2 = P(1.0 * s, 1.5);
          cairo_move_to(cr, a.x, a.y);
          cairo_curve_to(cr, q1.x, q1.y, e.x, e.y, e.x, e.y);
          cairo_curve_to(cr, q2.x, q2.y, q2.x, q2.y, b.x, b.y);
          cairo_close_path(cr);
        }, *horn);
        if (c.layer == Layer::ALL)
          for (int k = 1; k <= 3; ++k) deco(c, {P((0.55 + 0.25 * k) * s, 1.0 + 0.28 * k), P((0.3 + 0.25 * k) * s, 1.1 + 0.3 * k)}, 2.2, shadow_of(*horn, 1.0), false);
      }
    if (band) {
      shape(c, [&] { smooth_path(cr, {P(-1.08, 0.38), P(0.0, 0.5), P(1.08, 0.52), P(1.06, 0.86), P(0.0, 0.84), P(-1.05, 0.74)}); }, *band);
      if (stud)
        for (int i = 0; i < 4; ++i) shape(c, [&] { circle_path(cr, P(-0.75 + i * 0.5, 0.62 + i * 0.03), P.r * 0.09); }, *stud, false);
    }
    if (t) shape(c, [&] { circle_path(cr, P(0.98, 0.7), P.r * 0.16); }, *t);
  } else if (type == "shark") {
    if (back) return;
    const Paint* belly = named_paint(rig, hw, "belly");
    const Paint* tooth = named_paint(rig, hw, "tooth");
    // the fin rises from the crown of the shark-head helmet
    ornament(c, [&] { smooth_path(cr, {P(-0.2, 1.55), P(-0.55, 2.15), P(-1.1, 2.75), P(-1.0, 2.15), P(-0.95, 1.5)}); }, *m);
    // the lower jaw of the shark runs round the cheek: the king's face sits inside its bite
    shape(c, [&] {
      smooth_path(cr, {P(-1.05, 0.45), P(-0.85, -0.5), P(-0.2, -1.05), P(0.28, -1.12), P(0.22, -0.92), P(-0.3, -0.8), P(-0.62, -0.35), P(-0.78, 0.4)});
    }, *m);
    if (tooth && c.layer == Layer::ALL)
      for (int i = 0; i < 4; ++i) {
        double tt = i / 3.0;
        // Each tooth points at a spot within the face, so the row turns with the curve of the jaw
        // and always bites inward.
        V2 q = lerp(P(-0.66, -0.3), P(0.15, -0.9), tt), dn = norm(P(0.2, 0.3) - q);
        shape(c, [&] { poly_path(cr, {q + perp(dn) * 4, q + dn * 10, q - perp(dn) * 4}); }, *tooth, false);
      }
    auto helmet = [&] {
      smooth_path(cr, {P(-1.38, 0.15), P(-1.38, 1.1), P(-0.8, 1.62), P(0.35, 1.72), P(1.35, 1.3), P(2.05, 0.78), P(1.6, 0.56),
                       P(0.95, 0.5), P(-0.2, 0.52), P(-0.95, 0.38)});
    };
    shape(c, helmet, *m);
    if (c.layer == Layer::ALL) {
      if (belly) shape(c, [&] { smooth_path(cr, {P(2.0, 0.76), P(1.5, 0.57), P(0.95, 0.52), P(1.05, 0.68), P(1.6, 0.72)}); }, *belly, false);
      cairo_new_path(cr);
      circle_path(cr, P(1.3, 1.0), P.r * 0.1);
      set_rgb(cr, OUTLINE);
      cairo_fill(cr);
      for (int i = 0; i < 3; ++i) deco(c, {P(-0.55 + 0.17 * i, 1.15), P(-0.68 + 0.17 * i, 0.75)}, 2.2, shadow_of(*m, 1.0));
      if (tooth)
        for (int i = 0; i < 6; ++i) {
          // The upper teeth step back from the snout by 0.16 radii each and hang below the
          // helmet's edge, so they have to be painted after it.
          V2 a = P(1.78 - i * 0.16, 0.6), b = P(1.7 - i * 0.16, 0.36), e = P(1.62 - i * 0.16, 0.58);
          shape(c, [&] { poly_path(cr, {a, b, e}); }, *tooth, false);
        }
    }
    if (t) shape(c, [&] { smooth_path(cr, {P(-1.36, 0.36), P(0.0, 0.56), P(0.95, 0.6), P(0.92, 0.76), P(0.0, 0.72), P(-1.36, 0.56)}); }, *t);
  } else if (type == "braids") {
    const Paint* cw = named_paint(rig, hw, "cowrie");
    const Paint* bead = named_paint(rig, hw, "bead");
    if (back) {  // long braids down the back, swinging with the cape
      for (int i = 0; i < 5; ++i) {
        V2 a = P(-0.5 - 0.12 * i, 0.75 - 0.22 * i);
        // The ends of the braids are staggered in length. Flow carries them back by one radius and
        // up by 1.1 at full strength.
        V2 e = P(-0.85 - 0.14 * i - flow * 1.0, -3.6 + 0.28 * i + flow * 1.1);
        V2 mid = lerp(a, e, 0.5) + (P.f * -1.0) * (P.r * 0.25);
        if (c.layer == Layer::ALL) {
          // The dark pass is 3.4 wider than the strand, which leaves 1.7 showing on each side, as
          // much as the outer half of an ordinary outline.
          deco(c, {a, mid, e}, P.r * 0.3 + 2 * OUTLINE_W * 0.5, OUTLINE);
          deco(c, {a, mid, e}, P.r * 0.3, m->c);
          for (int k = 1; k < 6; ++k) {  // the plait's crossings
            double tt = k / 6.0;
            // q is a point on a quadratic curve from a to e with mid as its control point, found
            // by repeated interpolation. dd is the curve's direction there, so each crossing lies
            // across the braid and not across the page.
            V2 q = lerp(lerp(a, mid, tt), lerp(mid, e, tt), tt), dd = norm(lerp(mid, e, tt) - lerp(a, mid, tt)), nn = perp(dd);
            deco(c, {q + nn * (P.r * 0.14) - dd * 2, q - nn * (P.r * 0.14) + dd * 2}, 1.8, {0.2, 0.17, 0.16}, false);
          }
          // Odd braids end in a bead, even ones in a cowrie. A rig missing one of the two paints
          // leaves those ends plain.
          if (bead && i % 2 == 1) shape(c, [&] { band_path(cr, e - norm(e - mid) * 3, e + norm(e - mid) * 5, 5); }, *bead);
          if (cw && i % 2 == 0) shape(c, [&] { circle_path(cr, e + norm(e - mid) * 4, 4.4); }, *cw);
        }
      }
      return;
    }
    // the braided crest from the brow to the crown
    ornament(c, [&] { smooth_path(cr, {P(-0.7, 1.2), P(-0.5, 1.85), P(0.05, 2.15), P(0.5, 1.95), P(0.65, 1.4), P(0.0, 1.45)}); }, *m);
    shape(c, [&] {
      smooth_path(cr, {P(-1.05, 0.15), P(-1.12, 1.0), P(-0.72, 1.55), P(0.1, 1.66), P(0.78, 1.32), P(1.0, 0.86), P(0.6, 0.92), P(-0.2, 0.88),
                       P(-0.72, 0.4)});
    }, *m);
    if (c.layer == Layer::ALL)
      for (int k = 0; k < 3; ++k) deco(c, {P(0.75 - 0.05 * k, 1.0 + 0.22 * k), P(0.0, 1.2 + 0.24 * k), P(-0.85 + 0.1 * k, 0.75 + 0.3 * k)}, 1.8, {0.22, 0.19, 0.18});
    if (t) {
      shape(c, [&] { smooth_path(cr, {P(-1.04, 0.58), P(0.0, 0.78), P(0.98, 0.88), P(0.96, 1.04), P(0.0, 0.95), P(-1.02, 0.76)}); }, *t);
      if (cw)
        for (int i = 0; i < 3; ++i) shape(c, [&] { circle_path(cr, P(-0.5 + i * 0.45, 0.78 + i * 0.07), 4.2); }, *cw);
    }
  } else if (type == "mane") {
    const Paint* dark = named_paint(rig, hw, "dark");
    if (back) {  // the lion's mane round the king's head: a dark outer ring of locks, then the golden one
      V2 o = P(-0.3, 0.05);
      auto dir = [&](double a) { return P.f * std::cos(a) + P.up * std::sin(a); };
      auto locks = [&](const Paint& pt, double r0, double r1, int n, double sweep) {
        ornament(c, [&] {
          // These angles are in radians from the front of the face, about 60 to 304 degrees. The
          // gap that remains is where the face looks out.
          const double a0 = 1.05, a1 = 5.3;  // from over the brow, round the back, to under the chin
          V2 v = o + dir(a0) * (r0 * P.r);
          cairo_move_to(cr, v.x, v.y);
          for (int i = 0; i < n; ++i) {
            double aa = a0 + (a1 - a0) * i / n, ab = a0 + (a1 - a0) * (i + 1) / n, at = (aa + ab) / 2 + sweep;
            // The tips cycle through three lengths, since (i * 7) % 3 runs 0, 1, 2. With r1 = 1.85
            // the locks reach 1.73, 1.85 and 1.97 radii in turn.
            double rr = (r1 + 0.12 * ((i * 7) % 3 - 1)) * P.r;
            V2 tip = o + dir(at) * rr, va = o + dir(aa) * (r0 * P.r), vb = o + dir(ab) * (r0 * P.r);
            V2 c1 = o + dir(aa + 0.05) * (rr * 0.85), c2 = o + dir(ab - 0.12) * (rr * 0.8);
            (void)va;
            cairo_curve_to(cr, c1.x, c1.y, tip.x, tip.y, tip.x, tip.y);
            cairo_curve_to(cr, c2.x, c2.y, vb.x, vb.y, vb.x, vb.y);
          }
          // Ending at the centre turns the ring into a filled fan. Its inner part is hidden when
          // the skull is painted over it.
          cairo_line_to(cr, o.x, o.y);
          cairo_close_path(cr);
        }, pt);
      };
      // The longer dark ring must come first so that the golden one covers its roots and leaves
      // only the tips in view.
      if (dark) locks(*dark, 1.45, 2.3, 10, 0.18);
      locks(*m, 1.2, 1.85, 9, 0.16);
      return;
    }
    // the lion's head worn over the brow: its ears, and a fringe of fur over the forehead
    for (double ex : {-0.7, 0.05})
      ornament(c, [&] { smooth_path(cr, {P(ex - 0.28, 1.35), P(ex - 0.24, 1.95), P(ex + 0.14, 2.05), P(ex + 0.3, 1.45)}); }, dark ? *dark : *m);
    shape(c, [&] {
      // Five points form the smooth top of the lion's head, then seven more come back along the
      // brow. The latter alternate 0.12 radii below and 0.22 above the line, which cuts the
      // fringe.
      std::vector<V2> pts = {P(-1.12, 0.4), P(-1.08, 1.3), P(-0.45, 1.78), P(0.5, 1.66), P(1.36, 0.9)};
      for (int i = 0; i <= 6; ++i) {  // the fringe's locks, from the muzzle back to the temple
        double tt = i / 6.0;
        V2 q = lerp(P(1.3, 0.82), P(-1.05, 0.45), tt);
        pts.push_back(q + P.up * ((i % 2) ? 0.22 * P.r : -0.12 * P.r));
      }
      poly_path_v(cr, pts);
    }, *m);
    if (c.layer == Layer::ALL && dark) {  // the lion's eye and nose on the brow
      deco(c, {P(0.42, 1.15), P(0.72, 1.08)}, 3.0, dark->c, false);
      shape(c, [&] { smooth_path(cr, {P(1.34, 0.95), P(1.18, 1.08), P(1.05, 0.92)}); }, *dark, false);
    }
    (void)t;
  }
}

void draw_head(Ctx& c, const Joints& J, const Pose& pose) {
  const Rig& rig = c.rig;
  const json& cos = rig.costume;
  cairo_t* cr = c.cr;
  const Proportions& p = rig.p;
  // The head's axes start from the trunk's and then take the pose's tilt, so a leaning body
  // carries the head with it.
  V2 up = rot(norm(J.chest - J.root), -J.head_tilt), f = perp(up);
  HeadFrame P{J.head, f, up, p.head_r};
  double r = p.head_r;
  const Paint& skin = rig.paint("skin");
  json face = part_opts(cos, "face");
  json hw = cos.value("headwear", json::object());
  std::string hwt = str(hw, "type");
  // jaw stretches only the lower half of the face, and the shorter beards use it too so that they
  // keep to the chin. The neck defaults to a little less than the width of the arm.
  double jaw = face.value("jaw", 1.0), neck_w = face.value("neck", p.arm_w * 0.95);
  // The neck goes from the chest well into the skull, so the head can tilt without opening a gap.
  // It is painted before the back hair, which may then fall over it.
  shape(c, [&] { capsule_path(cr, J.chest, J.head - up * (r * 0.6), neck_w, neck_w * 0.9); }, skin);
  draw_headwear(c, P, pose, true);
  shape(c, [&] {
    V2 back = P(-0.95, 0.1), t0 = P(-0.9, 1.15), t1 = P(0.8, 1.2), fr = P(1.02, 0.35);
    cairo_move_to(cr, back.x, back.y);
    cairo_curve_to(cr, t0.x, t0.y, t1.x, t1.y, fr.x, fr.y);
    V2 nose = P(1.18, -0.05), chin = P(0.75, -0.95 * jaw), jw = P(-0.2, -0.95 * jaw);
    cairo_line_to(cr, nose.x, nose.y);
    V2 q = P(1.0, -0.6 * jaw), q2 = P(-0.8, -0.7 * jaw);
    cairo_curve_to(cr, q.x, q.y, chin.x, chin.y, chin.x, chin.y);
    cairo_curve_to(cr, jw.x, jw.y, q2.x, q2.y, back.x, back.y);
    cairo_close_path(cr);
  }, skin);
  if (c.layer == Layer::ALL) {
    Rgb shade = shadow_of(skin, 1.0);
    if (hwt != "shark" && hwt != "mane") {  // the ear, where the headwear leaves it bare
      V2 e = P(-0.12, 0.05);
      cairo_new_path(cr);
      cairo_save(cr);
      cairo_translate(cr, e.x, e.y);
      // cairo rotates from the x axis, while the head is described by its upward axis, so a
      // quarter turn is taken off. An upright head gives a rotation of zero.
      cairo_rotate(cr, std::atan2(up.y, up.x) - PI / 2);
      cairo_scale(cr, r * 0.17, r * 0.25);
      cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
      cairo_restore(cr);
      set_rgb(cr, skin.c);
      cairo_fill_preserve(cr);
      set_rgb(cr, OUTLINE);
      cairo_set_line_width(cr, 2.0);
      cairo_stroke(cr);
      deco(c, {P(-0.07, 0.16), P(-0.15, 0.05), P(-0.08, -0.08)}, 1.8, shade);
    }
    // beard and moustache
    if (const Paint* beard = part_paint(rig, cos, "beard")) {
      json o = part_opts(cos, "beard");
      std::string style = str(o, "style", "full");
      // The points are in head radii. The long beard ignores jaw below the chin, while the other
      // styles stretch with it.
      std::vector<V2> pts;
      if (style == "short") pts = {P(0.97, -0.5), P(0.8, -1.1 * jaw), P(0.35, -1.15 * jaw), P(-0.25, -0.62), P(0.1, -0.74), P(0.62, -0.64)};
      else if (style == "long") pts = {P(0.98, -0.48), P(0.9, -1.5), P(0.6, -2.3), P(0.32, -1.75), P(-0.05, -1.25), P(-0.4, -0.55), P(0.1, -0.72), P(0.62, -0.62)};
      else if (style == "goatee") pts = {P(0.96, -0.62), P(0.88, -1.32 * jaw), P(0.5, -1.2 * jaw), P(0.56, -0.78)};
      else pts = {P(0.96, -0.46), P(0.72, -1.42 * jaw), P(0.1, -1.25 * jaw), P(-0.35, -0.55), P(0.1, -0.72), P(0.6, -0.62)};
      shape(c, [&] { smooth_path(cr, pts); }, *beard);
      // The moustache comes with every style but the goatee unless the costume says otherwise.
      if (o.value("moustache", style != "goatee"))
        shape(c, [&] { smooth_path(cr, {P(0.6, -0.36), P(0.9, -0.28), P(1.1, -0.32), P(1.04, -0.46), P(0.72, -0.5)}); }, *beard);
    }
    // eye, brow, nose and mouth
    bool hurt = pose.face == "hurt", shout = pose.face == "shout";
    V2 eye = P(0.52, 0.22);
    double ang = std::atan2(f.y, f.x);
    // A hurt face shuts the eye to one slanting line, and lashes are then left out.
    if (hurt) {
      deco(c, {eye - f * 6 + up * 3, eye + up * 0.5, eye + f * 6 - up * 2}, 3.0, OUTLINE);
    } else {
      cairo_new_path(cr);
      cairo_save(cr);
      cairo_translate(cr, eye.x, eye.y);
      cairo_rotate(cr, ang);
      cairo_scale(cr, r * 0.21, r * 0.15);
      cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
      cairo_restore(cr);
      cairo_set_source_rgb(cr, 0.96, 0.96, 0.97);
      cairo_fill(cr);
      cairo_new_path(cr);
      // The pupil is moved forward by 0.07 radii and has radius 0.11, so it ends at 0.18, still
      // within the white's 0.21.
      circle_path(cr, eye + f * (r * 0.07), r * 0.11);
      cairo_set_source_rgb(cr, 0.12, 0.07, 0.05);
      cairo_fill(cr);
      deco(c, {eye - f * (r * 0.22) + up * 0.5, eye + up * (r * 0.16), eye + f * (r * 0.22)}, 2.6, OUTLINE);  // the upper lid
      if (face.value("lashes", false)) deco(c, {eye + f * (r * 0.2), eye + f * (r * 0.32) + up * (r * 0.08)}, 2.2, OUTLINE, false);
    }
    double bw = face.value("brow", 3.6);
    double inner = shout ? -0.1 : 0.0;  // a fierce brow when he shouts
    // Lowering the front end of the brow makes the expression. It rests at 0.42, and both a shout
    // and a hurt face bring it to 0.32, but only the shout pulls the middle down as well.
    deco(c, {P(0.28, 0.5), P(0.55, 0.52 + inner * 0.3), P(0.86, 0.42 + inner - (hurt ? 0.1 : 0.0))}, bw, OUTLINE);
    deco(c, {P(1.04, -0.06), P(0.95, -0.16), P(0.86, -0.12)}, 2.0, shade);  // the nostril
    if (shout || hurt) {
      cairo_new_path(cr);  // an open mouth at the front of the face
      cairo_save(cr);
      V2 m = P(0.9, -0.5);
      cairo_translate(cr, m.x, m.y);
      cairo_rotate(cr, std::atan2(up.y, up.x) - PI / 2);
      // The open mouth has a fixed size in units, unlike the features around it, so it doesn't
      // grow with the head radius.
      cairo_scale(cr, 4.0, 6.5);
      cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
      cairo_restore(cr);
      cairo_set_source_rgb(cr, 0.16, 0.04, 0.04);
      cairo_fill(cr);
    } else {
      if (const Paint* lips = named_paint(rig, face, "lips"))
        shape(c, [&] { smooth_path(cr, {P(0.66, -0.42), P(0.84, -0.33), P(1.0, -0.4), P(0.95, -0.55), P(0.76, -0.54)}); }, *lips, false);
      deco(c, {P(0.64, -0.45), P(0.8, -0.43), P(0.96, -0.42)}, 2.6, OUTLINE);
    }
    if (const Paint* ear = part_paint(rig, cos, "earring")) {
      deco(c, {P(-0.13, -0.2), P(-0.13, -0.42)}, 1.8, ear->c, false);
      shape(c, [&] { circle_path(cr, P(-0.13, -0.55), 4.5); }, *ear);
    }
  }
  // The front pass comes after the face, so a turban covers the top of the brow and the shark's
  // jaw lies over the cheek.
  draw_headwear(c, P, pose, false);
}

}  // namespace

void draw_pose(cairo_t* cr, const Rig& rig, const Pose& pose, Layer layer) {
  // The picture and the masks are drawn by separate calls, each solving the same pose, so they
  // agree as long as rig and pose are the same.
  Joints J = rig.solve(pose);
  Ctx c{cr, rig, layer};
  // A few strokes in the effects don't choose a cap themselves and rely on the one set here.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  const json& pj = pose.j;
  bool horse = pj.contains("horse");
  double hphase = horse ? pj["horse"].value("phase", 0.0) : 0.0;
  V2 horse_o = horse ? jv(pj["horse"], "at") : V2{};
  // Tree, horse, effects, cape and weapon are for the picture only. None of them reaches a mask
  // layer.
  bool with_props = layer == Layer::ALL;
  // A far hand held out in front of the chest (a guard, a grab) is drawn across the body, as
  // it is seen from three quarters; its upper arm stays behind the trunk.
  Trunk T = trunk_of(J);
  // The far hand counts as in front when it is more than 30% of the chest's width ahead of the
  // chest and above the pelvis. With a chest of 60 that means over 18 units. Both tests use the
  // trunk's axes, so leaning doesn't upset them.
  bool far_front = dot(J.hand_f - J.chest, T.f) > rig.p.chest_w * 0.3 && dot(J.hand_f - J.root, T.up) > 0;
  if (with_props && pj.contains("tree")) draw_tree(c, pj["tree"]);
  if (with_props && pj.contains("fx_back")) draw_fx_list(cr, rig, pj["fx_back"]);
  if (with_props && horse) draw_horse(c, horse_o, hphase, true);
  // CORE leaves out both arms and keeps the legs, trunk, garments and head. The other layers
  // include the arms.
  if (layer != Layer::CORE) {
    if (layer == Layer::ALL) {
      draw_cape(c, J, pose);
      draw_scabbard(c, J);
    }
    // The far arm and leg get 80% of their brightness to set them behind the body. It must go back
    // to 1 before the trunk is drawn.
    c.dim = 0.8;
    // A held weapon is drawn before its forearm so that the fist closes over the grip.
    if (J.weapon_hand == 'f' && layer == Layer::ALL && !far_front) draw_weapon(c, J);
    draw_upper_arm(c, J, false);
    if (!far_front) draw_forearm(c, J, false);
    draw_leg(c, J, false);
    c.dim = 1.0;
    // A slung weapon goes behind the trunk but over the cape and the far limbs, at full
    // brightness.
    if (J.weapon_hand == 'b' && layer == Layer::ALL) draw_weapon(c, J);
  } else {
    draw_leg(c, J, false);
  }
  // The horse's body is painted over the rider's far leg and under the trunk and near leg, so the
  // rider seems to sit astride.
  if (with_props && horse) draw_horse(c, horse_o, hphase, false);
  draw_torso(c, J);
  draw_leg(c, J, true);
  // The skirt and apron follow the near leg because they hang in front of it; the head comes after
  // them so that a long beard lies over the clothes.
  draw_robe(c, J);
  draw_apron(c, J);
  draw_head(c, J, pose);
  if (layer != Layer::CORE) {
    // The far forearm that was held back is drawn now, over trunk and head but still under the
    // near arm. It keeps its darker shade, and its weapon again goes first.
    if (far_front) {
      c.dim = 0.8;
      if (J.weapon_hand == 'f' && layer == Layer::ALL) draw_weapon(c, J);
      draw_forearm(c, J, false);
      c.dim = 1.0;
    }
    // The near arm is the last part of the figure, so it can pass in front of the face and
    // garments.
    if (J.weapon_hand == 'n' && layer == Layer::ALL) draw_weapon(c, J);
    draw_upper_arm(c, J, true);
    draw_forearm(c, J, true);
  }
  if (with_props && pj.contains("fx")) draw_fx_list(cr, rig, pj["fx"]);
}

PartBoxes part_boxes(const Rig& rig, const Pose& pose) {
  // Works from joints and proportions alone and never looks at drawn pixels, so a change to a
  // limb's drawing doesn't change these extents. Each add gives a point and a radius around it.
  Joints J = rig.solve(pose);
  PartBoxes b;
  const Proportions& p = rig.p;
  b.hand_n.add(J.hand_n, p.hand + 6);
  // The near hand takes in the outer forearm as well, from 60% of the way down from the elbow. The
  // far hand is only the fist.
  b.hand_n.add(lerp(J.elbow_n, J.hand_n, 0.6), p.forearm_w + 4);
  b.hand_f.add(J.hand_f, p.hand + 6);
  b.foot_n.add(J.ankle_n, 14);
  b.foot_n.add(J.toe_n, 10);
  // The near foot also covers the middle of the shin, so a kick reaches higher than the foot
  // alone. The far foot has just ankle and toe.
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
  // The body is made from head, pelvis and chest, without the limbs.
  b.body.add(J.head, p.head_r);
  b.body.add(J.root, p.hip_w * 0.5);
  b.body.add(J.chest, p.chest_w * 0.5);
  std::string type = str(rig.weapon, "type");
  // The default of 150 must match the one in draw_weapon, or the extent would no longer fit the
  // weapon in the picture.
  double L = rig.weapon.value("length", 150.0);
  V2 hand = J.weapon_hand == 'f' ? J.hand_f : J.hand_n;
  V2 d = dir_deg(J.weapon_deg);
  if (type == "claws") {
    // Claws have no angle of their own, so the near forearm gives the direction. The extent
    // reaches 40 + 12 = 52 units past the centre of the hand.
    V2 dd = norm(J.hand_n - J.elbow_n);
    b.weapon.add(J.hand_n, 14);
    b.weapon.add(J.hand_n + dd * 40, 12);
  } else if (!type.empty() && J.weapon_hand != '0' && J.weapon_hand != 'b') {
    // the outer part of the weapon strikes: from a third of its length to its tip
    double w = type == "hammer" ? rig.weapon.value("head_w", 70.0) * 0.5 : (type == "recade" ? 30.0 : 10.0);
    // Nine points follow the weapon from 4/12 to 12/12 of its length: for 150 they run from 50 to
    // 150, 12.5 apart. The radius is half the head's width for a hammer, 35 by default, 30 for a
    // recade and 10 for the rest.
    for (int i = 4; i <= 12; ++i) b.weapon.add(hand + d * (L * i / 12.0), w);
  }
  return b;
}

}  // namespace figen
