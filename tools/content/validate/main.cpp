// Checks character content against the rules the fighter relies on.
//   leg_validate [--root DIR] [KEY | assets/characters/FOLDER ...]
// Without names: the first fighter and every overlay character whose folder exists.
// Exit status: 0 when everything passes, 1 when issues were found, 2 on a usage error.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/combat/content_source.h"
#include "game/combat/content_validator.h"
#include "game/combat/roster.h"
#include "leg_res_dir.h"

int main(int argc, char** argv) {
  std::string root = LEG_DEFAULT_RES_DIR;
  std::vector<std::string> names;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--root" && i + 1 < argc) {
      root = argv[++i];
    } else if (arg == "--verbose") {
      verbose = true;
    } else if (arg == "--help" || arg == "-h" || (!arg.empty() && arg[0] == '-')) {
      std::fprintf(stderr, "usage : leg_validate [--root DOSSIER] [--verbose] [CLÉ | assets/characters/DOSSIER ...]\n");
      return 2;
    } else {
      names.push_back(arg);
    }
  }
  // The loaders log every correction; the report below says the same more briefly.
  if (!verbose) eng::set_log_sink([](const std::string&) {});

  auto source = std::make_shared<game::DirectorySource>(root);
  if (names.empty()) {
    names.push_back("korbelam");
    for (std::string_view key : game::Roster::KEYS) {
      if (source->exists("assets/characters/" + std::string(key) + "/idle")) names.emplace_back(key);
    }
  }

  game::ContentValidator validator(source);
  int failed = 0;
  for (const std::string& name : names) {
    bool is_folder = name.find('/') != std::string::npos;
    auto issues = is_folder ? validator.check_folder(name) : validator.check_key(name);
    if (issues.empty()) {
      std::printf("%s : conforme\n", name.c_str());
    } else {
      ++failed;
      std::printf("%s : %zu problème(s)\n%s", name.c_str(), issues.size(),
                  game::ContentValidator::report(issues).c_str());
    }
  }
  return failed == 0 ? 0 : 1;
}
