/*
 * Checks and combines path text without touching any file system. resolve_ref builds on is_safe,
 * while folder_of and stem_of only cut strings and accept whatever they are given.
 */
#include "game/combat/content_path.h"

namespace game {

bool ContentPath::is_safe(std::string_view path) {
  if (path.empty() || path.size() > MAX_LENGTH) return false;
  std::size_t start = 0;
  // The "<=" gives a trailing slash one more pass: for "a/" start becomes 2, equal to the size,
  // and the empty last part is refused. A leading or doubled slash fails on an empty part as well.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part) {
      bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                c == '-' || c == '.';
      if (!ok) return false;
    }
    start = end + 1;
  }
  return true;
}

bool ContentPath::is_name(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string ContentPath::folder_of(std::string_view path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return "";
  return std::string(path.substr(0, slash));
}

std::string ContentPath::resolve_ref(std::string_view folder, std::string_view ref) {
  if (!is_safe(ref)) return "";
  if (ref.starts_with("assets/")) return std::string(ref);
  std::string full = folder.empty() ? std::string(ref) : std::string(folder) + "/" + std::string(ref);
  // The joined path is checked again because the folder has not been checked here, and two
  // acceptable halves can together exceed MAX_LENGTH.
  if (!is_safe(full)) return "";
  return full;
}

std::string ContentPath::stem_of(std::string_view path) {
  std::size_t slash = path.rfind('/');
  std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = last.rfind('.');
  // The dot > 0 test keeps a name such as ".json" whole instead of returning an empty stem;
  // "a.b.json" loses just its last extension.
  if (dot != std::string_view::npos && dot > 0) last = last.substr(0, dot);
  return std::string(last);
}

}  // namespace game
