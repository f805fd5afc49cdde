/*
 * Checks that ResourceSource reads through the resource file system: with it initialised on the
 * fixtures, korbelam validates without issues and a plain path is found, while the same path
 * spelled with ".." does not exist.
 */
#include "game/fight/resource_content_source.h"

#include <gtest/gtest.h>

#include "engine/io/resources.h"
#include "game/combat/combat_test_util.h"
#include "game/combat/content_validator.h"

using game::ContentValidator;

namespace {

TEST(ResourceSource, ReadsThroughTheResourceFileSystem) {
  combat_test::LogCapture log;
  ASSERT_TRUE(eng::res::init(combat_test::FIXTURE_ROOT));
  auto issues = ContentValidator(std::make_shared<game::ResourceSource>()).check_key("korbelam");
  EXPECT_TRUE(issues.empty()) << ContentValidator::report(issues);
  game::ResourceSource res;
  EXPECT_TRUE(res.exists("assets/characters/sabreur/idle"));
  EXPECT_FALSE(res.exists("assets/characters/../characters/sabreur/idle"));
  eng::res::shutdown();
}

}  // namespace
