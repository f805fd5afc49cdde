/*
 * Works on path text alone, without touching the disk. One check vets a path; the others join or
 * split without checking, so an outside path has to pass the check before it is joined.
 */
#include "engine/io/path_util.h"

namespace eng::path {

bool is_safe_relative(std::string_view rel) {
  if (rel.empty() || rel.front() == '/') return false;
  if (rel.back() == '/') rel.remove_suffix(1);
  if (rel.empty()) return false;
  size_t start = 0;
  // The bound is <= so that the empty part after a last slash is seen too: "a//" loses one slash
  // above, becomes "a/", and is refused at start 2.
  while (start <= rel.size()) {
    size_t end = rel.find('/', start);
    if (end == std::string_view::npos) end = rel.size();
    std::string_view part = rel.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (unsigned char c : part) {
      if (c < 0x20 || c == 0x7f || c == '\\' || c == ':') return false;
    }
    start = end + 1;
  }
  return true;
}

std::string join(std::string_view base, std::string_view rel) {
  std::string out(base);
  if (rel.empty()) return out;
  if (out.empty()) return std::string(rel);
  if (out.back() != '/') out += '/';
  while (!rel.empty() && rel.front() == '/') rel.remove_prefix(1);
  out += rel;
  return out;
}

std::string file_name(std::string_view path) {
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string parent_dir(std::string_view path) {
  // A trailing slash counts as the split, so "a/b/" gives "a/b".
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return "";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

}  // namespace eng::path
