#pragma once
// The resource file system: built-in assets (the build's resource root) with content packs
// mounted over them. Paths are resource paths such as "assets/characters/sabreur/lp"; the
// extension may be left out and the loader finds the file.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng::res {

// Mounts the resource root (a directory). Called once at start-up; tests call it with the
// build's resource folder. Returns false with a log line when the folder cannot be used.
bool init(const std::string& root_dir);
void shutdown();
bool is_initialised();
const std::string& root_dir();

// Mounts an archive (zip) or folder over the built-in resources; later mounts win.
bool mount(const std::string& archive_path);
bool unmount(const std::string& archive_path);
bool is_mounted(const std::string& archive_path);
// The file paths an archive holds, without mounting it over the resources; nullopt when it
// cannot be opened (or is already mounted).
std::optional<std::vector<std::string>> archive_entries(const std::string& archive_path);

// Finds the real file of a resource path: the path itself, else the path plus one of the known
// extensions (".json", ".png", ".webp", ".wav", ".mp3", ".ttf", ".glsl", ".cfg", ".txt", ".scene").
// Returns "" when nothing matches. Never throws.
// Paths must be relative resource paths (see eng::path::is_safe_relative); anything else,
// an absolute path or one with "..", is refused and never reaches the disk.
std::string resolve(const std::string& path);
bool exists(const std::string& path);
// A folder of the resources (built in or from a mounted pack).
bool is_dir(const std::string& dir);

// Reads a whole resource (after resolve). nullopt when missing or unreadable.
std::optional<std::string> read_bytes(const std::string& path);
inline std::optional<std::string> read_text(const std::string& path) { return read_bytes(path); }

// Names of the entries of a resource folder, sorted, each once even when several mounts hold
// it. "" lists the top folder.
std::vector<std::string> list(const std::string& dir);

}  // namespace eng::res
