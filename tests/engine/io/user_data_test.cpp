/*
 * Checks how the user data folder is chosen and that relative paths cannot lead out of it. The
 * tests work under a temporary directory but change process-wide state, so the fixture saves the
 * two environment variables first and puts them back at the end. Once a folder has been chosen,
 * the tests call reset() after changing the environment, so that the next dir() chooses anew.
 */
#include "engine/io/user_data.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/os/os.h"
#include "temp_dir.h"

namespace {
namespace ud = eng::user_data;

// Puts the environment, the arguments and the chosen folder back as they were.
class UserDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    save("HOME", home_);
    save("XDG_DATA_HOME", xdg_);
    ud::reset();
  }
  void TearDown() override {
    restore("HOME", home_);
    restore("XDG_DATA_HOME", xdg_);
    eng::os::set_args({});
    ud::reset();
  }

  static void save(const char* name, std::optional<std::string>& slot) {
    // The value is copied because a later setenv may invalidate the pointer from getenv; a slot
    // left without a value records that the variable was not set.
    if (const char* v = std::getenv(name)) slot = v;
  }
  static void restore(const char* name, const std::optional<std::string>& slot) {
    if (slot) setenv(name, slot->c_str(), 1);
    else unsetenv(name);
  }

  std::optional<std::string> home_, xdg_;
  test_io::TempDir tmp_;
};

TEST_F(UserDataTest, FolderComesFromArgumentThenXdgThenHome) {
  setenv("HOME", tmp_.file("home").c_str(), 1);
  setenv("XDG_DATA_HOME", tmp_.file("xdg").c_str(), 1);
  // The last of two --user-data arguments wins, and it beats both variables.
  eng::os::set_args({"--user-data=" + tmp_.file("first"), "--user-data=" + tmp_.file("second")});
  EXPECT_EQ(ud::dir(), tmp_.file("second"));
  EXPECT_TRUE(eng::fs::is_dir(tmp_.file("second")));  // made on first use

  eng::os::set_args({});
  ud::reset();
  EXPECT_EQ(ud::dir(), tmp_.file("xdg/legendes"));

  // A relative XDG_DATA_HOME is passed over, so the choice falls to HOME.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  ud::reset();
  EXPECT_EQ(ud::dir(), tmp_.file("home/.local/share/legendes"));
  EXPECT_TRUE(eng::fs::is_dir(ud::dir()));

  ud::set_dir(tmp_.file("tests"));
  EXPECT_EQ(ud::dir(), tmp_.file("tests"));
  EXPECT_TRUE(eng::fs::is_dir(tmp_.file("tests")));
}

TEST_F(UserDataTest, PathsStayInsideTheFolder) {
  ud::set_dir(tmp_.path());
  EXPECT_EQ(ud::path("packs/installed.json"), tmp_.file("packs/installed.json"));
  EXPECT_EQ(ud::path("settings.cfg"), tmp_.file("settings.cfg"));
  // Pack ids and file names from the server end up here.
  for (const char* hostile : {"", "/etc/passwd", "../x", "packs/../../x", "packs/./x", "a//b",
                              "..", "a\\b", "c:x", "x\ny"}) {
    EXPECT_EQ(ud::path(hostile), "") << hostile;
  }
  // A path that climbs out must make the write fail, and nothing may appear beside the temporary
  // directory.
  EXPECT_FALSE(eng::fs::write_file_atomic(ud::path("../escape"), "x"));
  EXPECT_FALSE(eng::fs::exists(tmp_.path() + "/../escape"));
}

}  // namespace
