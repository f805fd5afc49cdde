#include "engine/render/asset_bytes.h"

#include <filesystem>
#include <fstream>

#include "engine/io/resources.h"
#include "leg_res_dir.h"

namespace eng {

namespace {
constexpr std::size_t MAX_ASSET_BYTES = 256u << 20;

std::optional<std::string> read_file(const std::string& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  auto size = in.tellg();
  if (size < 0 || static_cast<std::size_t>(size) > MAX_ASSET_BYTES) return std::nullopt;
  in.seekg(0);
  std::string data(static_cast<std::size_t>(size), '\0');
  if (size > 0 && !in.read(data.data(), size)) return std::nullopt;
  return data;
}
}  // namespace

std::optional<std::string> read_asset_bytes(const std::string& path, const std::vector<std::string>& extensions) {
  // Resource paths never climb out of their root.
  if (path.empty() || path.find("..") != std::string::npos) return std::nullopt;
  if (path[0] == '/') {
    // A file named outright (tools, tests): no resource lookup.
    if (auto d = read_file(path)) return d;
    for (const auto& e : extensions)
      if (auto d = read_file(path + e)) return d;
    return std::nullopt;
  }
  if (res::is_initialised()) {
    // Packs mounted over the built-in assets win.
    if (auto d = res::read_bytes(path)) return d;
    for (const auto& e : extensions)
      if (auto d = res::read_bytes(path + e)) return d;
    return std::nullopt;
  }
  // Before the resource system is up: the build's resource folder.
  std::string base = std::string(LEG_DEFAULT_RES_DIR) + "/" + path;
  if (auto d = read_file(base)) return d;
  for (const auto& e : extensions)
    if (auto d = read_file(base + e)) return d;
  return std::nullopt;
}

}  // namespace eng
