// Fighter art generator: renders each character's rig into sprite sheets with their animation
// and move records. Usage:
//   fighters_gen --content <content dir> --res <resource root> [--contact <dir> [--lineup-only]] [--stamp <file>] <folder>...
// --lineup-only draws only the side-by-side comparison into the contact folder; --look a,b adds
// the cells of those animations drawn large.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "builder.h"

int main(int argc, char** argv) {
  figen::BuildPaths paths;
  std::string stamp;
  std::vector<std::string> folders;
  bool lineup_only = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--content") paths.content_dir = next();
    else if (a == "--res") paths.res_dir = next();
    else if (a == "--contact") paths.contact_dir = next();
    else if (a == "--stamp") stamp = next();
    else if (a == "--lineup-only") lineup_only = true;
    else if (a == "--look") {  // comma-separated animation names
      std::string list = next();
      for (size_t at = 0; at <= list.size();) {
        size_t comma = std::min(list.find(',', at), list.size());
        if (comma > at) paths.look_anims.push_back(list.substr(at, comma - at));
        at = comma + 1;
      }
    }
    else folders.push_back(a);
  }
  if (paths.content_dir.empty() || paths.res_dir.empty() || folders.empty()) {
    std::fprintf(stderr, "usage: fighters_gen --content DIR --res DIR [--contact DIR] [--stamp FILE] FOLDER...\n");
    return 2;
  }
  for (const std::string& f : lineup_only ? std::vector<std::string>() : folders) {
    auto t0 = std::chrono::steady_clock::now();
    std::string err = figen::build_character(paths, f);
    if (!err.empty()) {
      std::fprintf(stderr, "[fighters] erreur : %s\n", err.c_str());
      return 1;
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("[fighters] %s généré en %.1f s\n", f.c_str(), s);
  }
  if (std::string err = figen::write_lineup(paths, folders); !err.empty()) {
    std::fprintf(stderr, "[fighters] erreur : %s\n", err.c_str());
    return 1;
  }
  if (!stamp.empty()) std::ofstream(stamp) << "ok\n";
  return 0;
}
