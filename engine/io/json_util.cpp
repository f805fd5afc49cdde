/*
 * Parses JSON text under size and depth limits, and reads values with a fallback where the type
 * does not fit. parse() does the checking, and the other parsing functions wrap it. The as_*
 * functions convert a value already in hand; the get_* functions look a key up with find() first,
 * so a missing key and a wrong type end in the same result.
 */
#include "engine/io/json_util.h"

#include <cmath>
#include <cstdio>

namespace eng::json_util {
namespace {
// Bracket depth outside strings, checked before parsing so deep input is never built.
bool depth_within(std::string_view text, int max_depth) {
  // Brackets inside strings do not count, hence the tracking of quotes and escapes. With max_depth
  // 1, [[1]] fails at its second bracket while ["[["] passes. Whether brackets match is left to
  // the parser.
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') in_string = true;
    else if (c == '[' || c == '{') {
      if (++depth > max_depth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

// Gives get_array() something lasting to refer to when the key has no array.
const Json& empty_array() {
  static const Json value = Json::array();
  return value;
}

const Json& empty_object() {
  static const Json value = Json::object();
  return value;
}
}  // namespace

std::optional<Json> parse(std::string_view text, const Limits& limits, ParseError* why) {
  auto fail = [why](ParseError e) {
    if (why) *why = e;
    return std::nullopt;
  };
  if (text.size() > limits.max_bytes) return fail(ParseError::TOO_LARGE);
  if (!depth_within(text, limits.max_depth)) return fail(ParseError::TOO_DEEP);
  std::optional<Json> value;
  try {
    // With exceptions off, a syntax error yields a discarded value, which is turned into a failure
    // below.
    value.emplace(Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false));
  } catch (...) {
    // Only allocation failure gets here.
    return fail(ParseError::SYNTAX);
  }
  if (value->is_discarded()) return fail(ParseError::SYNTAX);
  if (why) *why = ParseError::NONE;
  return value;
}

// A failure and the text "null" give the same result; parse() tells them apart.
Json parse_or_null(std::string_view text, const Limits& limits) {
  auto value = parse(text, limits);
  return value ? std::move(*value) : Json();
}

Json parse_object(std::string_view text, const Limits& limits) {
  auto value = parse(text, limits);
  if (!value || !value->is_object()) return Json::object();
  return std::move(*value);
}

std::string stringify(const Json& value, int indent) {
  try {
    // The replace handler writes U+FFFD for invalid UTF-8, where the default one would throw.
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
  } catch (...) {
    // Only reachable on allocation failure; an empty text reads back as bad JSON.
    return "";
  }
}

int64_t as_int(const Json& value, int64_t fallback) {
  // is_number_integer() is also true for unsigned values, so they are excluded here and
  // range-checked below.
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<int64_t>();
  if (value.is_number_unsigned()) {
    const uint64_t u = value.get<uint64_t>();
    return u <= uint64_t(INT64_MAX) ? int64_t(u) : fallback;
  }
  if (value.is_number_float()) {
    // Only whole reals convert: 3.0 gives 3, while 3.5 gives the fallback. The upper bound is
    // strict because INT64_MAX itself rounds up to 2^63 as a double.
    const double d = value.get<double>();
    // 2^63 is exact as a double; everything below it fits.
    if (std::isfinite(d) && d == std::trunc(d) && d >= -9223372036854775808.0 &&
        d < 9223372036854775808.0) {
      return int64_t(d);
    }
  }
  return fallback;
}

double as_real(const Json& value, double fallback) {
  return value.is_number() ? value.get<double>() : fallback;
}

bool as_bool(const Json& value, bool fallback) {
  return value.is_boolean() ? value.get<bool>() : fallback;
}

std::string as_string(const Json& value, const std::string& fallback) {
  return value.is_string() ? value.get<std::string>() : fallback;
}

std::string as_text(const Json& value, const std::string& fallback) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return stringify(value);
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // Whole reals lose their decimal part, so 12.0 gives "12" while 1.5 gives "1.5". Below 1e15
    // there are at most 15 digits and a sign, which fit in buf.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.0f", d);
      return buf;
    }
    return stringify(value);
  }
  return fallback;
}

// A value that is not an object gives nullptr, so callers need not check its type first. The
// pointer leads into object and must not outlive it.
const Json* find(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

int64_t get_int(const Json& object, std::string_view key, int64_t fallback) {
  const Json* v = find(object, key);
  return v ? as_int(*v, fallback) : fallback;
}

double get_real(const Json& object, std::string_view key, double fallback) {
  const Json* v = find(object, key);
  return v ? as_real(*v, fallback) : fallback;
}

bool get_bool(const Json& object, std::string_view key, bool fallback) {
  const Json* v = find(object, key);
  return v ? as_bool(*v, fallback) : fallback;
}

std::string get_string(const Json& object, std::string_view key, const std::string& fallback) {
  const Json* v = find(object, key);
  return v ? as_string(*v, fallback) : fallback;
}

std::string get_text(const Json& object, std::string_view key, const std::string& fallback) {
  const Json* v = find(object, key);
  return v ? as_text(*v, fallback) : fallback;
}

// The result may refer into object, so object must outlive its use; a temporary would leave it
// dangling.
const Json& get_array(const Json& object, std::string_view key) {
  const Json* v = find(object, key);
  return v && v->is_array() ? *v : empty_array();
}

const Json& get_object(const Json& object, std::string_view key) {
  const Json* v = find(object, key);
  return v && v->is_object() ? *v : empty_object();
}

}  // namespace eng::json_util
