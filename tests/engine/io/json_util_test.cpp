/*
 * Pins down how the JSON helpers treat input that cannot be relied on: parsing reports failure
 * through an empty result or null, and the typed getters return the caller's fallback when a field
 * is absent or of the wrong kind. Writing is covered as well, including strings that are not valid
 * UTF-8. Callers can therefore read a document without checking each field first.
 */
#include "engine/io/json_util.h"

#include <gtest/gtest.h>

namespace {
namespace ju = eng::json_util;
using Json = ju::Json;

TEST(JsonUtil, BadTextGivesNothing) {
  // Balanced and otherwise valid JSON, so it is the nesting depth alone that must get it refused.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // "[1e999]" is correct in form but too large for a double. In the last entry the length of 7
  // keeps the zero byte in the middle.
  const std::string bad[] = {"", "   ", "{", "[1,]", "nul", "{\"a\":1} trailing", "{\"a\" 1}",
                             "\"\xFF\"", "\"unterminated", "{'a':1}", "[1e999]", deep,
                             std::string("{\"a\":\0}", 7)};
  for (const std::string& text : bad) {
    // The message is cut to 20 characters because the deep case is 200000 long.
    EXPECT_FALSE(ju::parse(text).has_value()) << text.substr(0, 20);
    EXPECT_TRUE(ju::parse_or_null(text).is_null()) << text.substr(0, 20);
  }
}

TEST(JsonUtil, DepthLimitCountsBracketsOutsideStringsOnly) {
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // The limit is inclusive: exactly MAX_DEPTH levels pass and one more fails.
  EXPECT_TRUE(ju::parse(nested(ju::MAX_DEPTH)).has_value());
  EXPECT_FALSE(ju::parse(nested(ju::MAX_DEPTH + 1)).has_value());
  // The escaped quote does not end the string, so the braces after it are still text. Decoded, the
  // value has 1000 brackets, one quote and three braces: 1004 characters.
  const std::string in_string = "{\"k\":\"" + std::string(1000, '[') + "\\\"{{{\"}";
  auto value = ju::parse(in_string);
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(ju::get_string(*value, "k").size(), 1004u);
}

TEST(JsonUtil, GettersFallBackOnWrongTypes) {
  const Json obj = ju::parse_or_null(R"({
    "int": 5, "neg": -3, "whole_real": 5.0, "frac": 5.5, "huge": 1e300, "max_u": 18446744073709551615,
    "str": "5", "bool": true, "null": null, "arr": [1, 2], "obj": {"a": 1}, "version": 4.0, "ver_s": "w12"
  })");
  ASSERT_TRUE(obj.is_object());

  struct IntCase { const char* key; int64_t want; };
  // A real is accepted if it is whole and fits, so 5.0 gives 5 but 5.5 and 1e300 give the fallback
  // -1. max_u is 2^64 - 1, above the int64_t range, and falls back instead of wrapping.
  for (const IntCase& c : {IntCase{"int", 5}, {"neg", -3}, {"whole_real", 5}, {"frac", -1}, {"huge", -1},
                           {"max_u", -1}, {"str", -1}, {"bool", -1}, {"null", -1}, {"arr", -1},
                           {"missing", -1}}) {
    EXPECT_EQ(ju::get_int(obj, c.key, -1), c.want) << c.key;
  }
  EXPECT_DOUBLE_EQ(ju::get_real(obj, "int", -1), 5.0);
  EXPECT_DOUBLE_EQ(ju::get_real(obj, "frac", -1), 5.5);
  EXPECT_DOUBLE_EQ(ju::get_real(obj, "str", -1), -1);
  EXPECT_TRUE(ju::get_bool(obj, "bool", false));
  EXPECT_TRUE(ju::get_bool(obj, "int", true));  // 5 is not a boolean: the fallback
  EXPECT_FALSE(ju::get_bool(obj, "str", false));
  EXPECT_EQ(ju::get_string(obj, "str", "d"), "5");
  EXPECT_EQ(ju::get_string(obj, "int", "d"), "d");
  // get_text also accepts numbers, unlike get_string, and writes a whole real without its
  // fraction: 4.0 becomes "4".
  EXPECT_EQ(ju::get_text(obj, "int"), "5");
  EXPECT_EQ(ju::get_text(obj, "version"), "4");
  EXPECT_EQ(ju::get_text(obj, "ver_s"), "w12");
  EXPECT_EQ(ju::get_text(obj, "arr", "d"), "d");
  EXPECT_EQ(ju::get_array(obj, "arr").size(), 2u);
  // A wrong type gives an empty array, not null, so callers can loop over the result directly.
  EXPECT_TRUE(ju::get_array(obj, "obj").is_array());
  EXPECT_TRUE(ju::get_array(obj, "obj").empty());
  EXPECT_EQ(ju::get_object(obj, "obj").size(), 1u);
  EXPECT_TRUE(ju::get_object(obj, "arr").is_object());
  EXPECT_TRUE(ju::get_object(obj, "arr").empty());

  // Lookups on something that is not an object.
  for (const Json& not_object : {Json(), Json::array({1}), Json("text"), Json(3)}) {
    EXPECT_EQ(ju::get_int(not_object, "int", 9), 9);
    EXPECT_EQ(ju::find(not_object, "int"), nullptr);
    EXPECT_TRUE(ju::get_array(not_object, "arr").empty());
  }
}

TEST(JsonUtil, StringifyNeverThrows) {
  // The lone 0xC3 is an incomplete UTF-8 sequence, which a strict JSON writer rejects with an
  // exception. The output must still parse, with the other fields intact.
  Json value = {{"name", std::string("Kor\xC3")}, {"n", 1}, {"r", 0.5}};
  std::string text;
  EXPECT_NO_THROW(text = ju::stringify(value));
  auto back = ju::parse(text);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(ju::get_int(*back, "n"), 1);
  EXPECT_EQ(ju::stringify(Json{{"a", 1}}), "{\"a\":1}");
  EXPECT_EQ(ju::stringify(Json{{"a", 1}}, 2), "{\n  \"a\": 1\n}");
}

}  // namespace
