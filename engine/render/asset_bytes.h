#pragma once
// Reads the bytes of an asset named by resource path ("assets/fx/hit_spark"), the extension
// optional. Goes through the resource file system (packs over built-in assets) once it is
// initialised; before that (tools, early tests) it reads the build's resource folder. An
// absolute path is read as a plain file; a path with ".." is refused.
#include <optional>
#include <string>
#include <vector>

namespace eng {

std::optional<std::string> read_asset_bytes(const std::string& path, const std::vector<std::string>& extensions);

}  // namespace eng
