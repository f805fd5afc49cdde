#pragma once
// The interface-art generator's groups. Each group reads its sources under content/ui/ and
// writes its images under the resource root; each returns "" or a message.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "kit/canvas.h"

namespace uiart {

// The interface colours of content/ui/colours.json.
struct Palette {
  Rgb gold, gold_hi, gold_deep, bronze, navy, night, indigo, indigo_hi, ink, cream, clay, kente_red, kente_green;
};

struct Job {
  std::string content_dir;  // content/ui
  std::string res_dir;      // resource root of the build
  Palette pal;
  std::vector<std::string> written;  // resource paths written, for the stamp

  std::string out(const std::string& res_path) const { return res_dir + "/" + res_path; }
  // Saves a canvas under a resource path (".png" lossless, ".webp" at the quality given,
  // lossless when quality is 100) and records it.
  std::string save(const Canvas& c, const std::string& res_path, float quality = 90);
};

// Reads a JSON file; on failure leaves an error message in err.
nlohmann::json read_json(const std::string& path, std::string& err);
Rgb rgb_of(const nlohmann::json& v, Rgb fallback = {});

std::string make_touch(Job& job);
std::string make_deco(Job& job);
std::string make_names(Job& job);
std::string make_lore(Job& job, const std::string& stem);
// The figure of a lore portrait alone, as character select shows it: its hologram and its
// standing preview (an idle sheet and record in the figure's character folder).
std::string make_select_figure(Job& job, const std::string& stem);

// Draws a metallic gold fill over the current path (kept), lit from the top.
void gold_fill(cairo_t* cr, const Palette& pal, double y_top, double y_bottom, double bright = 1.0);

}  // namespace uiart
