#pragma once
// Drawing helpers of the menu-art generator: a cairo canvas with the kit's PNG and WebP output, colours,
// a seeded random source, painted figures and scenery pieces. Deterministic: the same calls
// give the same pixels.
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/canvas.h"
#include "kit/colour.h"

namespace menuart {

using artkit::Rgb;
using artkit::mix;
Rgb hex(unsigned rgb);

// The kit's deterministic generator (splitmix64).
using Random = uiart::Rng;

class Canvas {
 public:
  Canvas(int w, int h);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  cairo_t* cr() const { return cr_; }
  int width() const { return w_; }
  int height() const { return h_; }
  // "" or a message. WebP is lossy at `quality`, PNG keeps the alpha.
  std::string save_png(const std::string& path) const;
  std::string save_webp(const std::string& path, float quality) const;
  // Blurs the image in place (three box passes).
  void blur(int radius);

 private:
  cairo_surface_t* surf_;
  cairo_t* cr_;
  int w_, h_;
};

void set(cairo_t* cr, Rgb c, double a = 1.0);
// Vertical gradient fill of a rectangle through colour stops (offset, colour).
void vgrad(cairo_t* cr, double x, double y, double w, double h, const std::vector<std::pair<double, Rgb>>& stops);
void radial_glow(cairo_t* cr, double x, double y, double r, Rgb c, double a);
// A closed smooth path through points (Catmull-Rom), not filled.
void smooth_path(cairo_t* cr, const std::vector<std::pair<double, double>>& pts);
// A ridge line across the width: its top follows noise around y with amplitude amp.
void ridge(cairo_t* cr, int w, int h, double y, double amp, Rgb c, Random& rnd, double step = 40);
void stars(cairo_t* cr, int w, double h, int n, Random& rnd, double alpha = 1.0);
void acacia(cairo_t* cr, double x, double ground, double size, Rgb c);
void baobab(cairo_t* cr, double x, double ground, double size, Rgb c);
// Soft light rays from a point, fanning downward.
void rays(cairo_t* cr, double x, double y, double len, Rgb c, double a, int n, Random& rnd);

// A painted fighter in a guard stance, seen from the side, feet on `ground` at x, facing +1
// (right) or -1. `h` is the standing height. Flat colours with a dark outline, lit from behind
// by `rim`.
struct Figure {
  Rgb skin{0.36, 0.22, 0.14};
  Rgb robe{0.16, 0.2, 0.5};
  Rgb cloak{0.7, 0.14, 0.12};
  Rgb head{0.95, 0.92, 0.85};  // turban, helmet or hood
  Rgb weapon{0.8, 0.82, 0.88};
  Rgb rim{1.0, 0.75, 0.35};
  enum class Weapon { SABRE, SPEAR, HAMMER, NONE } arms = Weapon::SABRE;
  enum class Hat { TURBAN, CREST, HORNS, LION } hat = Hat::TURBAN;
  double lunge = 0;  // 0 guard, 1 striking forward
};
void figure(cairo_t* cr, double x, double ground, double h, int facing, const Figure& f);
// A dark silhouette of a standing spectator or guard.
void silhouette(cairo_t* cr, double x, double ground, double h, Rgb c, Random& rnd, bool spear = false);

}  // namespace menuart
