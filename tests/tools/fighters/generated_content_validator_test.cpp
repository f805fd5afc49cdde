// The game's own content validator over the generated characters of the build's resources.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "game/combat/content_source.h"
#include "game/combat/content_validator.h"
#include "leg_res_dir.h"

TEST(GeneratedContent, EveryCharacterPassesTheValidator) {
  // Log lines are swallowed during the checks, so a failure shows the validator's report without
  // noise around it.
  eng::set_log_sink([](const std::string&) {});
  auto source = std::make_shared<game::DirectorySource>(LEG_DEFAULT_RES_DIR);
  game::ContentValidator validator(source);
  for (const char* key : {"korbelam", "pelunari", "dulvaran", "samilore", "marekoba"}) {
    auto issues = validator.check_key(key);
    // An expectation, not an assertion: one faulty character doesn't hide the issues of those
    // after it.
    EXPECT_TRUE(issues.empty()) << key << "\n" << game::ContentValidator::report(issues);
  }
  eng::set_log_sink(nullptr);
}
