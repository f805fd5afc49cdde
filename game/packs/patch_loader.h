#pragma once
// The scene-tree singleton "PatchLoader": at start-up, before the first screen, it mounts the
// game patch that an earlier run downloaded, verified and recorded, so its files take the
// place of the build's own. It carries the number of the patch built into the game. A patch
// holds data only (tables, screens, art): nothing in it is ever run as code.
#include <string>

#include "engine/core/node.h"
#include "game/packs/pack_manager.h"

namespace game {

class PatchLoader : public eng::Node, public PatchBase {
 public:
  static constexpr const char* NAME = "PatchLoader";
  static constexpr int BASE_PATCH = 4;

  // Mounts the recorded patch when everything checks out; every failure is silent.
  PatchLoader();
  int base_patch() const override { return BASE_PATCH; }
  // The version mounted by the constructor, "" when none.
  const std::string& mounted_version() const { return mounted_; }

 private:
  std::string mounted_;
};

}  // namespace game
