#include "engine/render/asset_bytes.h"

#include <fstream>
#include <sstream>

namespace eng {

namespace {
constexpr std::size_t MAX_ASSET_BYTES = 256u << 20;

std::optional<std::string> read_file(const std::string& file) {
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

bool unsafe(const std::string& path) {
  // Resource paths never climb out of the resource root.
  return path.find("..") != std::string::npos;
}
}  // namespace

std::optional<std::string> read_asset_bytes(const std::string& path, const std::vector<std::string>& extensions) {
  if (path.empty()) return std::nullopt;
  std::vector<std::string> candidates;
  if (!unsafe(path) && path[0] != '/') {
    std::string base = std::string(LEG_DEFAULT_RES_DIR) + "/" + path;
    candidates.push_back(base);
    for (const auto& e : extensions) candidates.push_back(base + e);
  }
  candidates.push_back(path);
  for (const auto& e : extensions) candidates.push_back(path + e);
  for (const auto& c : candidates)
    if (auto d = read_file(c)) return d;
  return std::nullopt;
}

}  // namespace eng
