#pragma once
// Several content files in one fuzz input. The text before the first "\n== " line is
// assets/characters/sabreur/character.json; each "== <path>" line starts a file at that path
// under assets/characters/ (e.g. "== sabreur/idle.json", "== pelunari/walk.png").
#include <memory>
#include <string>
#include <string_view>

#include "game/combat/content_source.h"

namespace fuzz {

inline std::shared_ptr<game::MemorySource> content_files(std::string_view input) {
  constexpr std::string_view ROOT = "assets/characters/";
  constexpr std::string_view MARK = "\n== ";
  auto source = std::make_shared<game::MemorySource>();
  std::string name = "sabreur/character.json";
  for (;;) {
    const std::size_t next = input.find(MARK);
    source->put(std::string(ROOT) + name, std::string(input.substr(0, next)));
    if (next == std::string_view::npos) break;
    input.remove_prefix(next + MARK.size());
    const std::size_t eol = input.find('\n');
    name = std::string(input.substr(0, eol));
    input = eol == std::string_view::npos ? std::string_view() : input.substr(eol + 1);
  }
  return source;
}

}  // namespace fuzz
