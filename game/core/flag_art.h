#pragma once
// The 21 country choices of a profile with their French names, and each country's flag drawn
// from simple shapes (no picture files). The codes are stored in profiles.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/art_shape.h"

namespace eng {
class Canvas;
}

namespace game {

struct CountryEntry {
  const char* code;  // ISO 3166 alpha-2, upper case; "" for none
  const char* name;
};

class FlagArt {
 public:
  static const std::array<CountryEntry, 21> LIST;

  static std::string country_name(std::string_view code);
  // Whether the code has a drawing of its own (the others get the grey "?" box).
  static bool has_flag(std::string_view code);

  // The flag of `code` filling `rect`, as shapes in drawing order, the frame last.
  static std::vector<ArtShape> shapes(const ArtRect& rect, std::string_view code);
  // Draws the flag filling the rectangle.
  static void draw(eng::Canvas& canvas, const ArtRect& rect, std::string_view code);
  // Draws any list of art shapes in order.
  static void draw_shapes(eng::Canvas& canvas, const std::vector<ArtShape>& shapes);

  // Building blocks, appended to `out`.
  static void vertical_bands(std::vector<ArtShape>& out, const ArtRect& r, const std::vector<unsigned>& colors);
  static void horizontal_bands(std::vector<ArtShape>& out, const ArtRect& r, const std::vector<unsigned>& colors);
  static std::vector<ArtPoint> star_points(ArtPoint c, double radius, int points = 5, double inner = 0.382);
  // A crescent: the disc of `radius` less the disc of 0.8 x radius centred 0.35 x radius to the
  // right, as one polygon, so that what lies behind the hollow stays visible.
  static std::vector<ArtPoint> crescent_points(ArtPoint c, double radius, int segments = 48);
  static std::vector<ArtPoint> diagonal_band(const ArtRect& r, double thickness);
};

}  // namespace game
