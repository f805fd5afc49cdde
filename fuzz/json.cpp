// JSON from the server, the peer and pack catalogues: json_util::parse on any text, then the
// lookups the game makes on what it got. Whatever parses must print and parse back equal.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/io/json_util.h"
#include "support/fuzz_support.h"

namespace ju = eng::json_util;

namespace {

// Tries every typed read on every value, whatever its real type, so mismatched reads are exercised
// as much as matching ones.
void read_fields(const ju::Json& value, int depth) {
  (void)ju::as_int(value, 7);
  (void)ju::as_real(value, 7.0);
  (void)ju::as_bool(value, true);
  (void)ju::as_string(value, "x");
  (void)ju::as_text(value, "x");
  // Bounds the walk: a value at depth 5 still gets the reads above, but its children are not
  // visited.
  if (depth > 4) return;
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      const std::string& key = it.key();
      FUZZ_CHECK(ju::find(value, key) != nullptr);
      (void)ju::get_int(value, key);
      (void)ju::get_real(value, key);
      (void)ju::get_bool(value, key);
      (void)ju::get_string(value, key);
      (void)ju::get_text(value, key);
      // The entry may hold any type, yet the result must be an array; the same goes for objects
      // below.
      const ju::Json& arr = ju::get_array(value, key);
      FUZZ_CHECK(arr.is_array());
      const ju::Json& obj = ju::get_object(value, key);
      FUZZ_CHECK(obj.is_object());
      read_fields(*it, depth + 1);
    }
  } else if (value.is_array()) {
    for (const ju::Json& item : value) read_fields(item, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto value = ju::parse(text);
  // Text that does not parse must give a null Json here.
  FUZZ_CHECK(ju::parse_or_null(text) == (value ? *value : ju::Json()));
  // Tests the optional, not the JSON: the text "null" parses to a null value and goes on through
  // the reads and the round trip.
  if (!value) return 0;
  read_fields(*value, 0);
  (void)ju::get_int(*value, "absent", 3);

  for (int indent : {-1, 2}) {
    const std::string printed = ju::stringify(*value, indent);
    const auto back = ju::parse(printed);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(*back == *value);
  }
  return 0;
}
