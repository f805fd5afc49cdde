#pragma once
// RGBA8 pixels in memory, rows top first: decoded pictures, generated art, read-back frames.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/color.h"

namespace eng {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4

  Image() = default;
  Image(int w, int h, Color fill = colors::TRANSPARENT);
  bool empty() const { return width <= 0 || height <= 0; }
  Color get_pixel(int x, int y) const;
  void set_pixel(int x, int y, const Color& c);
  const std::uint8_t* at(int x, int y) const { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }

  // PNG, WebP or JPEG from memory; an empty image on failure, and for a picture that declares
  // a side over MAX_IMAGE_SIDE or more than MAX_IMAGE_PIXELS (refused before anything is
  // decoded or allocated for it). A lossless WebP may have half as many pixels: its decoder
  // needs a second full picture of its own.
  static Image decode(const std::string& bytes);
  // Writes a PNG file; false on failure.
  bool save_png(const std::string& file) const;
};

// A square picture of `size` pixels in `color`, its alpha shaped around the centre: each pixel's
// alpha is `color.a` times `alpha(dist, radius)`, where dist is the distance of the pixel's centre
// from the picture's centre and radius is half the size. Soft dots, glows and discs.
Image radial_image(int size, const std::function<float(float dist, float radius)>& alpha,
                   Color color = colors::WHITE);

// Largest picture we accept from outside: per side, and in all (256 MiB of RGBA).
constexpr int MAX_IMAGE_SIDE = 16384;
constexpr long long MAX_IMAGE_PIXELS = 64LL << 20;

}  // namespace eng
