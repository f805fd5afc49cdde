// pack_builder: the content server's packs and catalogue from the game's generated resources.
//
//   pack_builder <resource root> <out folder> <id>:<version>[:optional]...
//
// "game:<n>" makes a data-only game patch; any other id packs that character's folder. The
// folder then serves as the stand-in's --packs (it computes hashes and sizes itself).
#include <cstdio>
#include <string>
#include <vector>

#include "pack_builder.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: pack_builder <resource root> <out folder> <id>:<version>[:optional]...\n");
    return 2;
  }
  std::vector<packtool::PackPlan> plans;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    const auto c1 = a.find(':');
    if (c1 == std::string::npos) {
      std::fprintf(stderr, "pack_builder: expected <id>:<version>, got %s\n", a.c_str());
      return 2;
    }
    const auto c2 = a.find(':', c1 + 1);
    packtool::PackPlan s;
    s.id = a.substr(0, c1);
    s.version = a.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
    s.required = c2 == std::string::npos || a.substr(c2 + 1) != "optional";
    plans.push_back(s);
  }
  const std::string err = packtool::build_all(argv[1], plans, argv[2]);
  if (!err.empty()) {
    std::fprintf(stderr, "pack_builder: %s\n", err.c_str());
    return 1;
  }
  return 0;
}
