#pragma once
// JSON helpers for text that comes from files, the server or a peer: nothing here throws,
// whatever the input. Wrong types and missing keys give the caller's default.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng::json_util {

using Json = nlohmann::json;

// Deeper nesting than this is refused: it only ever comes from hostile input, and the
// library's copies, printer and comparisons recurse.
constexpr int MAX_DEPTH = 256;
// Larger texts are refused before a byte is parsed.
constexpr std::size_t MAX_BYTES = std::size_t(16) << 20;

// Every JSON text from outside goes through parse(): the size is checked first, then the bracket
// depth (outside strings), and only then is a value built, so no hostile text can exhaust the
// stack or memory.
struct Limits {
  std::size_t max_bytes = MAX_BYTES;
  int max_depth = MAX_DEPTH;
};
enum class ParseError { NONE, TOO_LARGE, TOO_DEEP, SYNTAX };

// nullopt on anything that is not one complete JSON text (trailing garbage included) or is
// beyond the limits; `why` (when given) says which.
std::optional<Json> parse(std::string_view text, const Limits& limits = {}, ParseError* why = nullptr);
// Same, with null for bad input.
Json parse_or_null(std::string_view text, const Limits& limits = {});
// An object, or an empty object for anything else (request bodies, control frames).
Json parse_object(std::string_view text, const Limits& limits = {});

// Compact text (indent < 0) or indented. Invalid UTF-8 in strings is replaced, never thrown.
std::string stringify(const Json& value, int indent = -1);

// Value conversions. as_int takes integers, and reals with a whole value within range.
int64_t as_int(const Json& value, int64_t fallback = 0);
double as_real(const Json& value, double fallback = 0.0);  // any number
bool as_bool(const Json& value, bool fallback = false);
std::string as_string(const Json& value, const std::string& fallback = "");
// Text of a string or of a number ("4" for 4 and for 4.0), for fields that may arrive as either.
std::string as_text(const Json& value, const std::string& fallback = "");

// Member lookups on an object; a non-object, a missing key or a wrong type gives the fallback.
const Json* find(const Json& object, std::string_view key);
int64_t get_int(const Json& object, std::string_view key, int64_t fallback = 0);
double get_real(const Json& object, std::string_view key, double fallback = 0.0);
bool get_bool(const Json& object, std::string_view key, bool fallback = false);
std::string get_string(const Json& object, std::string_view key, const std::string& fallback = "");
std::string get_text(const Json& object, std::string_view key, const std::string& fallback = "");
// The member when it is an array (object), else a shared empty array (object).
const Json& get_array(const Json& object, std::string_view key);
const Json& get_object(const Json& object, std::string_view key);

}  // namespace eng::json_util
