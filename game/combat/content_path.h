#pragma once
// Rules for the paths that content files name. Content can arrive in downloaded packs, so a name
// read from a file is checked before it becomes a path: plain parts of letters, digits, '_', '-'
// and '.', joined by '/', never "." or "..", never absolute.
#include <string>
#include <string_view>

namespace game {

class ContentPath {
 public:
  static constexpr std::size_t MAX_LENGTH = 200;
  static constexpr std::string_view CHARACTERS_DIR = "assets/characters/";

  // A relative path made only of safe parts ("sabreur/idle.png", "idle").
  static bool is_safe(std::string_view path);
  // An interned name (sound, action, voice prefix): letters, digits and '_', 1..64 characters.
  static bool is_name(std::string_view name);
  // Folder part of a resource path, without the trailing '/': "assets/characters/sabreur".
  static std::string folder_of(std::string_view path);
  // The resource path that a reference written in a file of `folder` stands for: a full path
  // ("assets/...") as it is, anything else relative to the folder. "" when the reference is unsafe.
  static std::string resolve_ref(std::string_view folder, std::string_view ref);
  // Last part of a path, without its extension: "assets/characters/sabreur/lp.json" -> "lp".
  static std::string stem_of(std::string_view path);
};

}  // namespace game
