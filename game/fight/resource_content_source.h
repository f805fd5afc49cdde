#pragma once
// The game's character content as the resource file system holds it: built-in assets with the
// mounted packs over them.
#include <optional>
#include <string>

#include "game/combat/content_source.h"

namespace game {

// Before the resource file system is initialised it reads the build's resource folder directly.
class ResourceSource : public ContentSource {
 public:
  ResourceSource();
  std::optional<std::string> read(const std::string& path) const override;
  bool exists(const std::string& path) const override;

 private:
  DirectorySource built_in_;
};

}  // namespace game
