#pragma once
// Builds one character's assets from its sources: sheets and animation records, move
// records, the character record, face, cut-in, portrait, lore art, and the contact sheet.
#include <string>
#include <vector>

#include "rig.h"

namespace figen {

struct BuildPaths {
  std::string content_dir;  // the repository's content/ folder
  std::string res_dir;      // the build's resource root
  std::string contact_dir;  // where contact sheets go ("" = none)
  std::vector<std::string> look_anims;  // animations drawn large beside the lineup (developer look)
};

// Returns "" on success, else a message naming what is wrong in the sources.
std::string build_character(const BuildPaths& paths, const std::string& folder);
// With a contact folder: the fighters side by side at one scale, for comparing them.
std::string write_lineup(const BuildPaths& paths, const std::vector<std::string>& folders);

}  // namespace figen
