#pragma once
// Parts for the lore portraits: a front-facing figure on a 768 x 1152 canvas whose face sits in
// the circle the avatar drawer cuts out (centre (384, 276), diameter 422). Parts are flat,
// outlined and lit from the upper left, with a rim of the figure's colour on the right.
#include <functional>
#include <vector>

#include "art.h"

namespace uiart::fig {

constexpr double W = 768, H = 1152, CX = 384;
constexpr double HEAD_Y = 292;   // centre of the face
constexpr double CHIN_Y = 404;
constexpr double BROW_Y = 262;
constexpr double EYE_Y = 294;
constexpr double SHOULDER_Y = 482;
const Rgb INK{0.06, 0.035, 0.06};
constexpr double LINE = 5;

using PathFn = std::function<void(cairo_t*)>;

struct Face {
  Rgb skin{0.36, 0.22, 0.14};
  double jaw = 0.5;          // 0 narrow .. 1 broad
  double brow_tilt = 0.0;    // + stern (inner ends down), - surprised
  double brow_weight = 1.0;
  bool female = false;
  int beard = 0;             // 0 none, 1 short, 2 full
  int marks = 0;             // 0 none, 1 three cheek lines, 2 white dots, 3 forehead line, 4 clay stripes
  int mouth = 0;             // 0 calm, 1 smile, 2 grin with teeth, 3 stern, 4 fierce open
  double age = 0;            // 0 .. 1: lines under the eyes and at the mouth
  Rgb iris{0.22, 0.12, 0.06};
  Rgb lips{0.42, 0.18, 0.14};
  bool glow_eyes = false;
  bool ears = true;
};

class Painter {
 public:
  Painter(Canvas& c, const Palette& palette, Rgb accent_colour)
      : c_(c), cr(c.cr()), pal(palette), accent(accent_colour) {}

  // Fills a path with side lighting and a rim of the accent colour, then outlines it.
  void part(const PathFn& path, Rgb base, double rim = 0.55, double line = LINE);
  // Same for gold: polished metal.
  void gold(const PathFn& path, double y0, double y1, double line = LINE);
  // A flat fill with an outline.
  void flat(const PathFn& path, Rgb fill, double alpha = 1.0, double line = LINE);
  // A patterned fill (a repeating tile), shaded, outlined.
  void patterned(const PathFn& path, cairo_pattern_t* tile, double rim = 0.4, double line = LINE);

  // A limb through points (stroked with round joints), outlined, with a light stripe.
  void limb(const std::vector<Pt>& pts, double width, Rgb colour);
  // A closed fist at p, knuckles pointing at angle (radians; 0 = right).
  void fist(Pt p, double angle, Rgb skin, double size = 1.0);
  void open_hand(Pt p, double angle, Rgb skin, double size = 1.0);

  // The background of every portrait: a glow of the accent colour, a gold ring with dots
  // around the head, and faint rays.
  void aura();
  // Draws into a layer of its own that fades out towards the picture's edges, then lays it on.
  void backdrop(const std::function<void(cairo_t*)>& draw);
  void neck(Rgb skin, double half_w = 34);
  // The bare upper body (shoulders, chest, waist) of a given shoulder half-width.
  void torso(Rgb skin, double shoulder_w, double waist_w, bool female);
  void head(const Face& f);
  // Short hair cap over the skull.
  void hair_short(Rgb colour, double height = 1.0);
  void beads(const std::vector<Pt>& path_pts, double r, const std::vector<Rgb>& colours);
  void necklace(double y, double spread, double droop, double r, const std::vector<Rgb>& colours);
  void earrings(Rgb c, double r = 9);
  void armband(Pt a, Pt b, double width, bool gold_band = true);

  // Props.
  void staff(Pt bottom, Pt top, double width, Rgb wood);
  void spear(Pt butt, Pt tip, double width, Rgb shaft, double blade_len = 90, double blade_w = 26);

  // A wrapper or kilt from y_top down past the bottom, filled by the callback (part, patterned...).
  void skirt(double y_top, double top_w, double bottom_w, const std::function<void(const PathFn&)>& fill);
  void belt(double y, double half_w, double h, bool gold_belt);

  // A fly whisk: a carved handle from grip to tip and a spray of hair beyond the tip.
  void fly_whisk(Pt grip, Pt tip, double spread, double length, Rgb hair, Rgb handle);
  // A jagged lightning bolt with a glow, from a to b.
  void lightning(Pt a, Pt b, Rgb core, Rgb glow, double width, uint64_t seed);

  // Soft shadow under the head on the neck and chest.
  void shadow_under_head();
  // Finishing: fades the bottom of the figure out.
  void finish();

  Canvas& canvas() { return c_; }
  // Set to draw the figure alone, without the glow, ring and scenery behind it (select figures).
  bool bare = false;

 private:
  Canvas& c_;

 public:
  cairo_t* cr;
  const Palette& pal;
  Rgb accent;
};

// The point of segment a-b at height y (a and b at different heights).
Pt on_line(Pt a, Pt b, double y);

// Repeating tiles for cloth; the caller's reference to the pattern is released by `patterned`.
cairo_pattern_t* kente_tile(Rgb a, Rgb b, Rgb c, Rgb ground, double scale = 1.0);
cairo_pattern_t* leopard_tile(Rgb ground, Rgb spot, double scale = 1.0);
cairo_pattern_t* mudcloth_tile(Rgb ground, Rgb ink, double scale = 1.0);
cairo_pattern_t* stripes_tile(const std::vector<Rgb>& colours, double band, double angle);
cairo_pattern_t* scales_tile(Rgb a, Rgb b, double size);
cairo_pattern_t* embroidery_tile(Rgb ground, const std::vector<Rgb>& threads, double scale = 1.0);

}  // namespace uiart::fig
