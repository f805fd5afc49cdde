#pragma once
// What the fight's screenshot tests share: where a picture goes (kept with LEG_KEEP_SHOT=1 so a
// person can look at it), reading it back, and coarse measures of a rectangle of it.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/math2d.h"
#include "engine/io/file_util.h"
#include "engine/render/image.h"

namespace shot {

inline std::string path(const std::string& prefix, const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("leg_" + prefix + "_" + name + "_" + std::to_string(::getpid()) + ".png"))
      .string();
}

inline eng::Image read(const std::string& path) {
  eng::Image img = eng::Image::decode(eng::fs::read_file(path).value_or(""));
  if (!std::getenv("LEG_KEEP_SHOT")) std::filesystem::remove(path);
  return img;
}

// Share of the pixels sampled every `step` in a rectangle that are close to a colour.
inline double share_near(const eng::Image& img, eng::Rect2 r, int cr, int cg, int cb, int tol, int step = 2) {
  int n = 0, hit = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); y += step)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); x += step) {
      const auto* p = img.at(x, y);
      ++n;
      if (std::abs(p[0] - cr) < tol && std::abs(p[1] - cg) < tol && std::abs(p[2] - cb) < tol) ++hit;
    }
  return n ? static_cast<double>(hit) / n : 0;
}

// Mean brightness (0..255) of the pixels sampled every second one in a rectangle.
inline double brightness(const eng::Image& img, eng::Rect2 r) {
  double sum = 0;
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); y += 2)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); x += 2) {
      const auto* p = img.at(x, y);
      sum += (p[0] + p[1] + p[2]) / 3.0;
      ++n;
    }
  return n ? sum / n : 0;
}

}  // namespace shot
