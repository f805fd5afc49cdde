/*
 * Checks the three ways AppQuit::quit ends the game, chosen by the platform features set
 * beforehand: a plain quit request, a script sent to the web page, or a quit request followed by a
 * delayed process kill. Features, the quit flag, the web bridge and the kill hook are global, so
 * the fixture resets them after each test.
 */
#include "game/core/app_quit.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/os/os.h"
#include "game/core/web_bridge.h"

using game::AppQuit;

namespace {
struct AppQuitTest : ::testing::Test {
  // The bridge and the kill hook hold lambdas that capture a test's locals by reference, so they
  // must be gone before another test can trigger them.
  void TearDown() override {
    eng::os::clear_features();
    eng::os::cancel_quit();
    game::WebBridge::install(nullptr);
    AppQuit::kill_process = nullptr;
  }
  static int timers(const eng::SceneTree& tree) {
    int n = 0;
    // Only direct children of the root are counted; a timer placed deeper would be missed.
    for (const auto& c : tree.root()->children()) n += dynamic_cast<eng::Timer*>(c.get()) != nullptr;
    return n;
  }
};
}  // namespace

TEST_F(AppQuitTest, DesktopQuitsWithoutTimer) {
  eng::SceneTree tree;
  AppQuit::quit(&tree);
  EXPECT_TRUE(tree.quit_requested());
  EXPECT_TRUE(eng::os::quit_requested());
  EXPECT_EQ(timers(tree), 0);
}

TEST_F(AppQuitTest, WebClosesThePageAndLeavesTheTreeRunning) {
  std::vector<std::string> scripts;
  game::WebBridge::install([&](std::string_view s) {
    scripts.emplace_back(s);
    return std::string();
  });
  eng::os::set_feature("web", true);
  eng::SceneTree tree;
  AppQuit::quit(&tree);
  EXPECT_FALSE(tree.quit_requested());
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_NE(scripts[0].find("window.close()"), std::string::npos);
  EXPECT_NE(scripts[0].find("300"), std::string::npos);
  EXPECT_NE(scripts[0].find(nlohmann::json(AppQuit::SITE_URL).dump()), std::string::npos);
}

TEST_F(AppQuitTest, AddressEntersTheScriptOnlyAsAStringLiteral) {
  // The address mixes quotes, a backslash, a newline, U+2028 and an accented letter, so each kind
  // of escape is exercised.
  const std::string hostile = "https://x.example/\"; alert(1); \"\\\n\u2028é</script>";
  const std::string script = AppQuit::web_quit_script(hostile);
  const std::string head = "window.location.href = ";
  const auto start = script.find(head);
  ASSERT_NE(start, std::string::npos);
  const auto lit_begin = start + head.size();
  const auto lit_end = script.find("; }, 300);", lit_begin);
  ASSERT_NE(lit_end, std::string::npos);
  const std::string literal = script.substr(lit_begin, lit_end - lit_begin);
  // The literal parses back to the very address, and holds no raw quote, newline or non-ASCII.
  EXPECT_EQ(nlohmann::json::parse(literal).get<std::string>(), hostile);
  // The bounds skip the literal's own outer quotes, which are rightly unescaped.
  for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
    // Where char is signed, a byte of 0x80 or more would be negative and pass the comparison below
    // without this cast.
    const unsigned char ch = static_cast<unsigned char>(literal[i]);
    EXPECT_LT(ch, 0x80) << i;
    EXPECT_NE(ch, '\n');
    if (ch == '"') {
      EXPECT_EQ(literal[i - 1], '\\') << i;
    }
  }
}

TEST_F(AppQuitTest, PhoneEndsTheProcessHalfASecondLaterEvenWhilePaused) {
  eng::os::set_feature("phone", true);
  int kills = 0;
  // Replaces the kill with a counter, so the test process survives.
  AppQuit::kill_process = [&] { ++kills; };
  eng::SceneTree tree;
  tree.set_paused(true);
  AppQuit::quit(&tree);
  EXPECT_TRUE(tree.quit_requested());
  EXPECT_EQ(timers(tree), 1);
  // 27 frames make 0.45 s, short of the half second; five more reach about 0.53 s. The gap on both
  // sides absorbs rounding, and the count of 1 shows the timer does not repeat.
  for (int i = 0; i < 27; ++i) tree.frame(1.0 / 60);
  EXPECT_EQ(kills, 0);
  for (int i = 0; i < 5; ++i) tree.frame(1.0 / 60);
  EXPECT_EQ(kills, 1);
}
