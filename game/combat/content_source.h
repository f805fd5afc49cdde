#pragma once
// Where the character content is read from. The game reads through the resource file system
// (ResourceSource, beside the fight scene: built-in assets with packs mounted over them); tests
// and the validator read a plain folder or memory. Paths are resource paths, with or without
// extension.
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace game {

class ContentSource {
 public:
  virtual ~ContentSource() = default;
  // The whole file, or nullopt when it is missing or unreadable. Never throws.
  virtual std::optional<std::string> read(const std::string& path) const = 0;
  virtual bool exists(const std::string& path) const = 0;
};

// Files under a folder on disk. A path without extension finds "<path>.json", "<path>.png" and
// the other resource extensions, as the resource file system does.
class DirectorySource : public ContentSource {
 public:
  static constexpr std::size_t MAX_FILE_BYTES = 64u << 20;
  explicit DirectorySource(std::string root);
  std::optional<std::string> read(const std::string& path) const override;
  bool exists(const std::string& path) const override;
  const std::string& root() const { return root_; }

 private:
  std::string resolve(const std::string& path) const;
  std::string root_;
};

// Files held in memory, by exact resource path with extension (tests, fuzzing).
class MemorySource : public ContentSource {
 public:
  void put(const std::string& path, std::string bytes) { files_[path] = std::move(bytes); }
  void erase(const std::string& path) { files_.erase(path); }
  std::optional<std::string> read(const std::string& path) const override;
  bool exists(const std::string& path) const override;
  const std::map<std::string, std::string>& files() const { return files_; }

 private:
  const std::string* find(const std::string& path) const;
  std::map<std::string, std::string> files_;
};

}  // namespace game
