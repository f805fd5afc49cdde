#pragma once
// Checks for relative paths that come from data or from outside (resource paths, pack ids
// turned into file names): they must stay under the folder they are joined to.
#include <string>
#include <string_view>

namespace eng::path {

// True for a non-empty relative path made of plain components separated by single "/":
// no leading "/", no "." or ".." component, no backslash, colon, control character or NUL.
// A single trailing "/" is tolerated (folders).
bool is_safe_relative(std::string_view rel);

// base + "/" + rel, without doubling the separator. rel is not checked here.
std::string join(std::string_view base, std::string_view rel);

// The last component ("a/b/c.png" -> "c.png") and everything before it ("a/b").
std::string file_name(std::string_view path);
std::string parent_dir(std::string_view path);

}  // namespace eng::path
