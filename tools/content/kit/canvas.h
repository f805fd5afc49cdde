#pragma once
// Drawing helpers shared by every interface-art generator: a cairo image surface with PNG and
// WebP output (through the generators' kit), smooth paths through points, gradients, a seeded noise source and a blur.
// Everything here is deterministic: the same calls give the same pixels.
#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "kit/colour.h"
#include "kit/image_out.h"

namespace uiart {

struct Pt {
  double x = 0, y = 0;
};

using artkit::Rgb;
using artkit::mix;
using artkit::scale;
using artkit::lighten;
using artkit::darken;
using artkit::hex;

// An ARGB32 image (premultiplied, as cairo keeps it) with its drawing context.
class Canvas {
 public:
  Canvas(int w, int h);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surf_; }
  int width() const { return w_; }
  int height() const { return h_; }

  // Blurs the whole image in place (three box passes, close to a gaussian of that radius).
  void blur(double radius);
  // Multiplies every pixel's alpha by f(y) = a linear ramp from 1 at y0 to 0 at y1.
  void fade_bottom(double y0, double y1);
  // Composites another canvas over this one at (x, y) with an alpha.
  void paint(const Canvas& other, double x = 0, double y = 0, double alpha = 1.0,
             cairo_operator_t op = CAIRO_OPERATOR_OVER);

  // Per-pixel access for textures (colour unpremultiplied, alpha 0..1). Call flush() before
  // reading or writing pixels after cairo drawing, and mark_dirty() before drawing again.
  void flush() { cairo_surface_flush(surf_); }
  void mark_dirty() { cairo_surface_mark_dirty(surf_); }
  void put(int x, int y, Rgb c, double a);
  double alpha_at(int x, int y) const;
  // Composites one colour over the pixel (source over), like a one-pixel fill.
  void over(int x, int y, Rgb c, double a);

  // Both return "" on success, else a message.
  std::string save_png(const std::string& path) const;
  std::string save_webp(const std::string& path, float quality, bool lossless) const;

 private:
  int w_, h_;
  cairo_surface_t* surf_;
  cairo_t* cr_;
};

// Deterministic generator for art jitter (splitmix64).
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed) {}
  uint64_t next();
  double uniform();                    // [0, 1)
  double range(double lo, double hi);  // [lo, hi)
  int below(int n);                    // 0 .. n-1

 private:
  uint64_t s_;
};

// Smooth value noise in about [-1, 1] and its fractal sum.
double noise2(double x, double y, uint32_t seed);
double fbm(double x, double y, uint32_t seed, int octaves = 4);

// Path building (the current path of cr).
void poly(cairo_t* cr, const std::vector<Pt>& pts, bool close = true);
void smooth(cairo_t* cr, const std::vector<Pt>& pts, bool close = true, double tension = 1.0);
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);
// A square standing on a corner, centred on (x, y), r from the centre to each corner (a path).
void diamond(cairo_t* cr, double x, double y, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void circle(cairo_t* cr, double cx, double cy, double r);
// The closed outline of a shape symmetric about x = cx, given its right half from top to bottom
// (the first and last points should lie on the axis or be joined straight across it).
std::vector<Pt> mirrored(const std::vector<Pt>& right_half, double cx);
std::vector<Pt> translate(std::vector<Pt> pts, double dx, double dy);
std::vector<Pt> flip_x(std::vector<Pt> pts, double cx);

// Colour sources.
void set(cairo_t* cr, Rgb c, double a = 1.0);
struct Stop {
  double t;
  Rgb c;
  double a = 1.0;
};
cairo_pattern_t* linear(double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops);
cairo_pattern_t* radial(double cx, double cy, double r0, double r1, std::initializer_list<Stop> stops);
// Sets a pattern as source and releases the caller's reference.
void use(cairo_t* cr, cairo_pattern_t* p);

// Fills the current path with the source, then strokes it with an outline; the path is consumed.
void fill_outline(cairo_t* cr, Rgb outline, double width, double alpha = 1.0);

using artkit::make_parent_dirs;

}  // namespace uiart
