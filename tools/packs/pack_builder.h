#pragma once
// Makes content packs and their catalogue for the content server from the game's own
// generated resources: character packs (one character folder each) and data-only game patches.
#include <string>
#include <vector>

namespace packtool {

struct PackPlan {
  std::string id;       // a character folder, or "game" for a patch
  std::string version;  // for "game" a whole number
  bool required = true;
};

struct Built {
  std::string id, version, file, probe;
  bool required = true;
};

// A character pack: every file under <res_root>/assets/characters/<id>/, stored at that path,
// probed by the character's idle animation.
std::string build_character(const std::string& res_root, const PackPlan& plan, const std::string& out_dir, Built& out);
// A game patch: data only, a record of its number under config/ (its probe).
std::string build_patch(const PackPlan& plan, const std::string& out_dir, Built& out);
// Writes <out_dir>/catalog.json listing the packs in order (the server adds hashes and sizes).
std::string write_catalog(const std::vector<Built>& packs, const std::string& out_dir);
// Character packs and one patch into out_dir; "" or a message.
std::string build_all(const std::string& res_root, const std::vector<PackPlan>& plans, const std::string& out_dir);

}  // namespace packtool
