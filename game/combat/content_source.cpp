/*
 * Finds content by resource path in a folder or in memory. Both sources try the exact path first
 * and then the same list of extensions, so a path without extension means the same in either, and
 * read and exists agree on the lookup because they share it.
 */
#include "game/combat/content_source.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "game/combat/content_path.h"

namespace game {
namespace {

// The same search order as the resource file system.
constexpr std::array<std::string_view, 10> EXTENSIONS = {".json", ".png", ".webp", ".wav", ".mp3",
                                                         ".ttf",  ".glsl", ".cfg", ".txt", ".scene"};

}  // namespace

DirectorySource::DirectorySource(std::string root) : root_(std::move(root)) {}

std::string DirectorySource::resolve(const std::string& path) const {
  if (!ContentPath::is_safe(path)) return "";
  std::error_code ec;
  std::filesystem::path base = std::filesystem::path(root_) / path;
  if (std::filesystem::is_regular_file(base, ec)) return base.string();
  // Order decides between namesakes: with both lp.json and lp.png present, "lp" gives the JSON
  // file.
  for (std::string_view ext : EXTENSIONS) {
    std::filesystem::path candidate = base;
    // Appends to the file name as text, so "idle.v2" becomes "idle.v2.json"; the "/" operator
    // would start a new path component.
    candidate += std::string(ext);
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
  }
  return "";
}

std::optional<std::string> DirectorySource::read(const std::string& path) const {
  std::string real = resolve(path);
  if (real.empty()) return std::nullopt;
  std::error_code ec;
  auto size = std::filesystem::file_size(real, ec);
  // The size is tested before the buffer is allocated, so an oversized file costs no memory.
  if (ec || size > MAX_FILE_BYTES) return std::nullopt;
  std::ifstream in(real, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A short read counts as a failure, so callers do not get a truncated file. An empty file
  // passes, 0 bytes of 0, and gives an empty string rather than nullopt.
  if (static_cast<std::size_t>(in.gcount()) != bytes.size()) return std::nullopt;
  return bytes;
}

bool DirectorySource::exists(const std::string& path) const { return !resolve(path).empty(); }

const std::string* MemorySource::find(const std::string& path) const {
  auto it = files_.find(path);
  if (it != files_.end()) return &it->second;
  for (std::string_view ext : EXTENSIONS) {
    it = files_.find(path + std::string(ext));
    if (it != files_.end()) return &it->second;
  }
  return nullptr;
}

std::optional<std::string> MemorySource::read(const std::string& path) const {
  const std::string* bytes = find(path);
  if (!bytes) return std::nullopt;
  return *bytes;
}

bool MemorySource::exists(const std::string& path) const { return find(path) != nullptr; }

}  // namespace game
