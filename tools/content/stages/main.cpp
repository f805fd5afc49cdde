// Stage and effect art: the parallax layers and previews of the three stages, and the hit and
// dust sheets.
//   stage_art fx <content/stages> <resource root> <stamp>
//   stage_art stage <content/stages> <resource root> <stamp> <name>
// The stamp lists the resource paths written; the pictures are the same on every run.
#include <fstream>
#include <iostream>

#include "stage_art.h"

namespace stageart {

std::string Job::save(const Canvas& c, const std::string& res_path, float quality) {
  const std::string path = res_dir + "/" + res_path;
  if (auto e = uiart::make_parent_dirs(path); !e.empty()) return e;
  const bool png = res_path.size() > 4 && res_path.substr(res_path.size() - 4) == ".png";
  std::string err = png ? c.save_png(path) : c.save_webp(path, quality, quality >= 100);
  if (err.empty()) written.push_back(res_path);
  return err;
}

}  // namespace stageart

int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: stage_art <fx|stage> <content/stages> <resource root> <stamp> [name]\n";
    return 2;
  }
  const std::string group = argv[1];
  stageart::Job job{argv[2], argv[3], {}};
  std::string err;
  if (group == "fx") err = stageart::make_fx(job);
  else if (group == "stage" && argc > 5) err = stageart::make_stage(job, argv[5]);
  else err = "unknown group " + group;
  if (!err.empty()) {
    std::cerr << "[stage_art] " << err << "\n";
    return 1;
  }
  const std::string stamp = argv[4];
  if (auto e = uiart::make_parent_dirs(stamp); !e.empty()) {
    std::cerr << "[stage_art] " << e << "\n";
    return 1;
  }
  std::ofstream s(stamp, std::ios::trunc);
  for (const auto& w : job.written) s << w << "\n";
  if (!s) {
    std::cerr << "[stage_art] cannot write " << stamp << "\n";
    return 1;
  }
  return 0;
}
