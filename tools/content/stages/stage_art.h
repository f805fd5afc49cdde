#pragma once
// The stage and effect art generator's groups: each draws its pictures with cairo (through the
// interface-art canvas of tools/content/ui) and writes them under the resource root.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "kit/canvas.h"

namespace stageart {

using uiart::Canvas;
using uiart::Pt;
using uiart::Rgb;
using uiart::Rng;

struct Job {
  std::string content_dir;  // content/stages
  std::string res_dir;      // resource root of the build
  std::vector<std::string> written;

  // ".png" lossless, ".webp" at the quality given. Returns "" or a message.
  std::string save(const Canvas& c, const std::string& res_path, float quality = 90);
};

std::string make_fx(Job& job);
// One stage: its layers (named by its scene file) and its preview, composed from those layers.
std::string make_stage(Job& job, const std::string& name);

}  // namespace stageart
