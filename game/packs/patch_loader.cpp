/*
 * At construction, reads the installed-pack record for "game", checks it step by step against the
 * pack file on disk, and mounts that file if its number and digest both pass. Each failed check
 * returns early with nothing mounted.
 */
#include "game/packs/patch_loader.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/io/digest.h"
#include "engine/io/file_util.h"
#include "engine/io/json_util.h"
#include "engine/io/resources.h"

namespace game {

namespace ju = eng::json_util;

namespace {
std::string lower(std::string s) {
  // Only A to F change, which is enough to compare hex digests written in either case.
  for (char& c : s)
    if (c >= 'A' && c <= 'F') c = char(c - 'A' + 'a');
  return s;
}
}  // namespace

PatchLoader::PatchLoader() : eng::Node(NAME) {
  const std::string state = PackManager::user_path(PackManager::STATE_FILE);
  if (!eng::fs::is_file(state)) return;
  const PackManager::Json installed = PackManager::read_installed();
  const PackManager::Json* rec = PackManager::installed_record(installed, "game");
  if (!rec) return;
  const std::string version = ju::get_string(*rec, "version");
  // The patch number is plain decimal digits; anything else is no patch of ours.
  if (version.empty() || version.size() > 9 ||
      !std::all_of(version.begin(), version.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return;
  // At most nine digits reach this point, so std::stol cannot overflow; "4" stops here and "5"
  // goes on.
  if (std::stol(version) <= BASE_PATCH) return;
  const std::string file = PackManager::user_path(PackManager::pack_file("game", version));
  if (!eng::fs::is_file(file)) return;
  if (lower(eng::crypto::sha256_file(file)) != lower(ju::get_string(*rec, "sha256"))) return;
  if (!eng::res::mount(file)) return;
  mounted_ = version;
  eng::log_line("patch", "mise à jour du jeu montée : version " + version);
}

}  // namespace game
