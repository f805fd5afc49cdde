#pragma once
// Reads the bytes of an asset named by resource path ("assets/fx/hit_spark"), the extension
// optional. Goes through the resource file system once it is mounted; before that (tools,
// early tests) it looks in the build's resource folder, then takes the path as a file path.
#include <optional>
#include <string>
#include <vector>

namespace eng {

std::optional<std::string> read_asset_bytes(const std::string& path, const std::vector<std::string>& extensions);

}  // namespace eng
