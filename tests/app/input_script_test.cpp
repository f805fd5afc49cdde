// The developer's input scripts: what a line may say, and a wait that never ends ending the
// game with the script's failure code.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "app/input_script.h"
#include "engine/core/scene_tree.h"
#include "engine/io/file_util.h"

using app::InputScript;

// Parses script text with InputScript::parse, which returns an optional and fills error when it
// refuses a line. The first test stops at the parsed lines. The other two play the script with
// step() on a bare SceneTree, handing over seconds frame by frame, and read the outcome from
// quit_requested() and exit_code().
TEST(InputScript, LinesAreReadOrRefusedWithTheirNumber) {
  struct Case {
    const char* text;
    bool ok;
    const char* op;     // of the last line read
    const char* arg;
    // The line's number; for quit, the exit code. When left out it reads 30 for scene and 1 for
    // key.
    double seconds;
  };
  const Case cases[] = {
      {"# only a comment\n\n", true, "", "", 0},
      {"wait 1.5", true, "wait", "1.5", 1.5},
      {"wait", false, "", "", 0},
      {"wait -2", false, "", "", 0},
      {"scene scenes/main", true, "scene", "scenes/main", 30},
      {"scene scenes/main 12", true, "scene", "scenes/main", 12},
      {"scene", false, "", "", 0},
      {"key Return", true, "key", "Return", 1},
      {"key Backspace 16", true, "key", "Backspace", 16},
      {"key Backspace 0", false, "", "", 0},
      {"key NoSuchKey", false, "", "", 0},
      {"press-until Return scenes/online_lobby 20", true, "press-until", "scenes/online_lobby", 20},
      {"press-until Return", false, "", "", 0},
      {"click 735 635", true, "click", "735 635", 0},
      {"click 735", false, "", "", 0},
      {"text 127.0.0.1", true, "text", "127.0.0.1", 0},
      {"text-file /tmp/code.txt 5", true, "text-file", "/tmp/code.txt", 5},
      {"wait-file /tmp/go 40", true, "wait-file", "/tmp/go", 40},
      {"wait-file", false, "", "", 0},
      {"quit 2", true, "quit", "2", 2},
      {"quit x", false, "", "", 0},
      {"jump 3", false, "", "", 0},
  };
  for (const Case& c : cases) {
    std::string error;
    auto s = InputScript::parse(std::string("# first\n") + c.text + "\n", error);
    EXPECT_EQ(s.has_value(), c.ok) << c.text << ": " << error;
    if (!s) {
      EXPECT_EQ(error.rfind("ligne 2 : ", 0), 0u) << error;
      continue;
    }
    // back() needs at least one line, and a script of comments has none.
    if (s->lines().empty()) {
      EXPECT_STREQ(c.op, "") << c.text;
      continue;
    }
    EXPECT_EQ(s->lines().back().op, c.op) << c.text;
    EXPECT_EQ(s->lines().back().arg, c.arg) << c.text;
    EXPECT_DOUBLE_EQ(s->lines().back().seconds, c.seconds) << c.text;
  }
}

TEST(InputScript, AWaitThatNeverEndsEndsTheGameWithTheFailureCode) {
  std::string error;
  auto s = InputScript::parse("wait 0.5\nscene scenes/nowhere 1\nquit 0\n", error);
  ASSERT_TRUE(s) << error;
  eng::SceneTree tree;
  s->step(tree, 0.6);  // the wait ends, the scene wait starts
  EXPECT_FALSE(tree.quit_requested());
  // The scene has now waited about 0.6 s of its 1 s limit; had the first step's whole 0.6 s
  // counted, this one would quit.
  s->step(tree, 0.6);
  EXPECT_FALSE(tree.quit_requested());
  s->step(tree, 0.6);
  EXPECT_TRUE(tree.quit_requested());
  EXPECT_EQ(tree.exit_code(), InputScript::FAILED);
  EXPECT_TRUE(s->finished());
}

// Another program's go-ahead: the script waits for the file however long its frames are, and
// goes on in the frame the file appears.
TEST(InputScript, AWaitForAFileLastsUntilItAppears) {
  // A writable array, as mkdtemp puts the chosen name over the X's.
  char dir[] = "/tmp/leg-script-XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  const std::string go = std::string(dir) + "/go";
  std::string error;
  auto s = InputScript::parse("wait-file " + go + " 5\nquit 4\n", error);
  ASSERT_TRUE(s) << error;
  eng::SceneTree tree;
  // Four seconds in all, under the 5 s limit.
  for (int i = 0; i < 4; ++i) s->step(tree, 1.0);
  EXPECT_FALSE(tree.quit_requested());
  ASSERT_TRUE(eng::fs::write_file_atomic(go, ""));
  // The fifth second reaches the limit, yet the file counts and quit 4 runs in this same step.
  s->step(tree, 1.0);
  EXPECT_TRUE(tree.quit_requested());
  EXPECT_EQ(tree.exit_code(), 4);
  eng::fs::remove_tree(dir);
}
