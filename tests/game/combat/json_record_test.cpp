#include "game/combat/json_record.h"

#include <gtest/gtest.h>

#include "combat_test_util.h"
#include "game/combat/content_loader.h"

namespace {

TEST(ClipUtf8, NeverCutsACharacterInTwo) {
  struct Case {
    std::string text;
    std::size_t max;
    std::string clipped;
  };
  const std::vector<Case> cases = {
      {"abc", 10, "abc"},
      {"abcdef", 3, "abc"},
      {"aé", 2, "a"},             // é is two bytes: dropped whole
      {"aé", 3, "aé"},
      {"a€b", 3, "a"},            // € is three bytes
      {"a€b", 4, "a€"},
      {"\xf0\x9f\x97\xa1x", 2, ""},  // a four-byte character at the start
      {"", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(game::clip_utf8(c.text, c.max), c.clipped) << c.text << " " << c.max;
}

// Notes quote names taken from the file; a long accented one must still give valid UTF-8 (the
// validator's report and any JSON dump of the notes would otherwise break).
TEST(JsonRecordNotes, LongAccentedNamesStayValidText) {
  combat_test::LogCapture log;
  const std::string long_name = std::string(79, 'a') + "é" + std::string(20, 'b');
  nlohmann::json doc = {{long_name, 1},
                        {"start_sound", long_name},
                        {"anim", std::string(79, 'c') + "é/../x"}};
  auto source = std::make_shared<game::MemorySource>();
  source->put("assets/characters/t/m.json", doc.dump());
  game::ContentLoader loader(source);
  ASSERT_TRUE(loader.move("assets/characters/t/m"));
  ASSERT_EQ(loader.notes().all().size(), 3u);
  for (const game::LoadNote& n : loader.notes().all()) {
    nlohmann::json j = n.message;
    EXPECT_NO_THROW(j.dump()) << n.message;  // dump() refuses invalid UTF-8
  }
}

}  // namespace
