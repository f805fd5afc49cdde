/*
 * Both calls refuse unsafe paths first, then ask each time whether the resource file system is up,
 * so one object serves before and after its start and read and exists use the same source.
 */
#include "game/fight/resource_content_source.h"

#include "engine/io/resources.h"
#include "game/combat/content_path.h"
#include "leg_res_dir.h"

namespace game {

ResourceSource::ResourceSource() : built_in_(LEG_DEFAULT_RES_DIR) {}

std::optional<std::string> ResourceSource::read(const std::string& path) const {
  if (!ContentPath::is_safe(path)) return std::nullopt;
  if (!eng::res::is_initialised()) return built_in_.read(path);
  return eng::res::read_bytes(path);
}

bool ResourceSource::exists(const std::string& path) const {
  if (!ContentPath::is_safe(path)) return false;
  if (!eng::res::is_initialised()) return built_in_.exists(path);
  return eng::res::exists(path);
}

}  // namespace game
