/*
 * Exercises the stored preferences through the Pref calls and checks the outcome from three sides:
 * the value read back, the changed signal, and settings.cfg parsed again from disk. Without
 * start() there is no service, so reads fall back to the default table and writes go nowhere. A
 * second start() plays a restart, so a file that is to be loaded has to be written before it.
 * Tests that switch the phone feature drop the remembered answer afterwards with
 * Pref::forget_mobile().
 */
#include "game/core/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/scene_tree.h"
#include "engine/io/config_file.h"
#include "engine/os/os.h"
#include "game/core/pref.h"
#include "tests/game/core/settings_fixture.h"

using game::Pref;
using game::PrefValue;
using game::Settings;

namespace {

struct SettingsTest : test_util::SettingsFixture {
  // Parses the file anew at each call, so the result shows what is on disk at that moment and not
  // what Settings holds in memory.
  eng::ConfigFile saved() const {
    eng::ConfigFile cf;
    cf.load(data.file("settings.cfg"));
    return cf;
  }
};

// These fix the held type as well as the number. PrefValue compares as a variant, so R(1.0) and
// I(1) are unequal and a value stored with the wrong type fails the check.
PrefValue R(double v) { return PrefValue(v); }
PrefValue I(std::int64_t v) { return PrefValue(v); }
PrefValue B(bool v) { return PrefValue(v); }

}  // namespace

TEST_F(SettingsTest, WithoutTheSingletonReadsDefaultsAndWritesNothing) {
  EXPECT_EQ(Pref::get_value("music"), R(0.8));
  EXPECT_EQ(Pref::get_value("fps_cap"), I(60));
  EXPECT_EQ(Pref::get_value("vsync"), B(true));
  // An unknown key yields the empty alternative, which cannot be mistaken for a stored 0 or false.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(Pref::get_value("nope")));
  Pref::set_value("music", R(0.1));
  Pref::reset({"music"});
  EXPECT_EQ(Pref::get_value("music"), R(0.8));
  EXPECT_FALSE(data.has("settings.cfg"));
}

TEST_F(SettingsTest, TableHasTheTwentyTwoKeysInOrder) {
  const char* keys[] = {"master", "music", "sfx", "voice", "mute_unfocused", "fullscreen", "vsync", "fps_cap",
                        "hud_scale", "show_fps", "quality", "shake", "hit_flash", "damage_numbers", "input_display",
                        "vibration", "touch_opacity", "touch_scale", "touch_left", "touch_haptic", "announcer",
                        "combo_counter"};
  // Has to be an ASSERT: the loop below indexes the table up to 21 and would run past the end of a
  // shorter one.
  ASSERT_EQ(Pref::DEFAULTS.size(), 22u);
  for (std::size_t i = 0; i < 22; ++i) EXPECT_STREQ(Pref::DEFAULTS[i].key, keys[i]);
  start();
  // One changed key is enough to write all 22, in table order, because the file is rewritten as a
  // whole.
  Pref::set_value("shake", R(0.5));
  EXPECT_EQ(saved().get_section_keys("settings"), std::vector<std::string>(std::begin(keys), std::end(keys)));
}

TEST_F(SettingsTest, SetConvertsToTheKeysTypeAndWritesOnlyOnChange) {
  start();
  struct Case {
    const char* key;
    PrefValue in;
    PrefValue stored;
  };
  // The cases run in order on the same service, so fps_cap goes from 60 to 120 and then to -3.
  // Reals lose their fraction toward zero: 120.7 gives 120, and -3.9 gives -3, where rounding down
  // would give -4.
  const Case cases[] = {
      {"master", I(0), R(0.0)},
      {"fps_cap", R(120.7), I(120)},
      {"fps_cap", R(-3.9), I(-3)},
      {"vsync", I(0), B(false)},
      {"show_fps", R(2.0), B(true)},
      {"hud_scale", B(true), R(1.0)},
  };
  for (const auto& c : cases) {
    Pref::set_value(c.key, c.in);
    EXPECT_EQ(Pref::get_value(c.key), c.stored) << c.key;
  }
  // Values that cannot be taken change nothing.
  Pref::set_value("music", R(NAN));
  // Infinity has no integer value, so the cap keeps what the last fps_cap case left, -3. Reading
  // it with get_value shows the raw number; limits apply only in the typed readers such as
  // get_int.
  Pref::set_value("fps_cap", R(INFINITY));
  Pref::set_value("quality", PrefValue{});
  EXPECT_EQ(Pref::get_value("music"), R(0.8));
  EXPECT_EQ(Pref::get_value("fps_cap"), I(-3));
  EXPECT_EQ(Pref::get_value("quality"), I(2));
}

TEST_F(SettingsTest, UnchangedAndUnknownKeysWriteNothing) {
  start();
  std::vector<std::string> changed;
  settings->changed.connect([&](const std::string& k) { changed.push_back(k); });
  Pref::set_value("music", R(0.8));  // the current value
  Pref::set_value("nope", R(1.0));
  EXPECT_FALSE(data.has("settings.cfg"));
  EXPECT_TRUE(changed.empty());
  Pref::set_value("music", R(0.5));
  EXPECT_TRUE(data.has("settings.cfg"));
  EXPECT_EQ(changed, std::vector<std::string>{"music"});
  // Reset announces the listed keys in list order, shake included, although shake was still at its
  // default.
  Pref::reset({"music", "shake"});
  EXPECT_EQ(changed, (std::vector<std::string>{"music", "music", "shake"}));
  // The default is written out as a value; the key is not dropped from the file.
  EXPECT_EQ(saved().get_value("settings", "music"), nlohmann::json(0.8));
}

TEST_F(SettingsTest, PersistsAcrossRestartWithTypes) {
  start();
  Pref::set_value("music", R(0.35));
  Pref::set_value("fps_cap", I(0));
  Pref::set_value("touch_left", B(true));
  Pref::set_value("show_fps", B(true));
  // From here the values can only come from the file written by the four calls above.
  start();
  EXPECT_EQ(Pref::get_value("music"), R(0.35));
  EXPECT_EQ(Pref::get_value("fps_cap"), I(0));
  EXPECT_EQ(Pref::get_value("touch_left"), B(true));
  EXPECT_EQ(Pref::get_value("show_fps"), B(true));
  const auto cf = saved();
  // master was never set and is 1.0, a whole number. It must still be written as a real, or the
  // next load would see an integer.
  EXPECT_TRUE(cf.get_value("settings", "master").is_number_float());
  EXPECT_TRUE(cf.get_value("settings", "fps_cap").is_number_integer());
  EXPECT_TRUE(cf.get_value("settings", "vsync").is_boolean());
  // Written whole through a temporary file: nothing else is left in the folder.
  EXPECT_EQ(eng::fs::list_dir(data.dir()), std::vector<std::string>{"settings.cfg"});
}

TEST_F(SettingsTest, LoadChecksTypesAndReadersClampCorruptValues) {
  data.write("settings.cfg",
             "[settings]\n"
             "master=1\n"               // an integer for a real: taken
             "quality=\"haute\"\n"      // wrong type: default kept
             "sfx=true\n"               // wrong type
             "vsync=0\n"                // an integer for a boolean: refused
             "fps_cap=-40\n"            // stored, read back as no cap
             "hud_scale=9.5\n"          // stored, read back at most 1.25
             "touch_scale=0.0\n"        // stored, read back at least 0.7
             "touch_opacity=1e999\n"    // not finite: refused
             "shake=-2.0\n"
             "extra_key=5\n"            // not ours: ignored
             "combo_counter=false\n");
  start();
  struct Case {
    const char* key;
    PrefValue raw;
  };
  const Case raws[] = {{"master", R(1.0)},        {"quality", I(2)},      {"sfx", R(1.0)},
                       {"vsync", B(true)},        {"fps_cap", I(-40)},    {"hud_scale", R(9.5)},
                       {"touch_scale", R(0.0)},   {"touch_opacity", R(0.75)}, {"combo_counter", B(false)}};
  // get_value hands out what was loaded, without limits, so -40 and 9.5 appear here unchanged.
  // Loading is stricter than set_value: vsync=0 is refused and stays true, while set_value turns
  // an integer 0 into false.
  for (const auto& c : raws) EXPECT_EQ(Pref::get_value(c.key), c.raw) << c.key;
  // The typed readers bring the same stored numbers into range: -40 becomes 0 and 9.5 becomes
  // 1.25, with the stored value left alone.
  EXPECT_EQ(Pref::get_int("fps_cap"), 0);
  EXPECT_DOUBLE_EQ(Pref::get_real("hud_scale"), 1.25);
  EXPECT_DOUBLE_EQ(Pref::get_real("touch_scale"), 0.7);
  EXPECT_DOUBLE_EQ(Pref::get_real("shake"), 0.0);
  EXPECT_FALSE(Pref::get_bool("combo_counter"));
  EXPECT_FALSE(data.has("settings.cfg.tmp"));

  data.write("settings.cfg", "[settings]\nquality=7\n");
  start();
  // 7 is an integer, so the type check takes it; the reader then lowers it to the top quality, 2.
  EXPECT_EQ(Pref::get_int("quality"), 2);
  // Loading never writes.
  EXPECT_EQ(data.read("settings.cfg"), "[settings]\nquality=7\n");
}

TEST_F(SettingsTest, GarbageOrTruncatedFilesGiveDefaults) {
  const char* files[] = {
      "\x01\x02\xff\xfe garbage \n[[[",
      "[settings]\nmaster=0.",
      "[settings\nmusic=0.2\n",
      "",
  };
  // The cut-off number must not be taken as 0, so master stays 1.0. With the section header
  // unclosed, music=0.2 does not count as a setting and 0.8 remains.
  for (const char* text : files) {
    data.write("settings.cfg", text);
    start();
    EXPECT_EQ(Pref::get_value("music"), R(0.8)) << text;
    EXPECT_EQ(Pref::get_value("master"), R(1.0)) << text;
  }
  // A damaged line does not cost the readable ones.
  data.write("settings.cfg", "[settings]\nmusic=0.2\nthis is not a line\nshake=0.4\n");
  start();
  EXPECT_EQ(Pref::get_value("music"), R(0.2));
  EXPECT_EQ(Pref::get_value("shake"), R(0.4));
}

TEST_F(SettingsTest, FirstRunOnAPhone) {
  eng::os::set_feature("phone", true);
  // Must come before start(), which picks the first-run quality by asking whether this is a phone.
  Pref::forget_mobile();
  start();
  EXPECT_EQ(Pref::get_value("quality"), I(1));
  EXPECT_FALSE(data.has("settings.cfg"));
  // Reset goes to the table's 2, not to the phone's starting value of 1, and this is the first
  // call here that creates the file.
  Pref::reset({"quality"});
  EXPECT_EQ(Pref::get_value("quality"), I(2));
  EXPECT_EQ(saved().get_value("settings", "quality"), nlohmann::json(2));
}

TEST_F(SettingsTest, BuzzOnlyOnPhonesWithVibrationOn) {
  std::vector<int> calls;
  Settings::vibrate_device = [&](int ms) { calls.push_back(ms); };
  start();
  Pref::buzz(45);
  EXPECT_TRUE(calls.empty()) << "desktop";
  eng::os::set_feature("phone", true);
  // The buzz above already asked for the device kind and got desktop; without this call that
  // answer could still be in use.
  Pref::forget_mobile();
  Pref::buzz(45);
  // With no argument the duration is 30 ms.
  Pref::buzz();
  EXPECT_EQ(calls, (std::vector<int>{45, 30}));
  Pref::set_value("vibration", B(false));
  Pref::buzz(45);
  EXPECT_EQ(calls.size(), 2u);
  // The hook is static and captures the local calls by reference, so it must not outlive this
  // test.
  Settings::vibrate_device = nullptr;
}

TEST(SettingsMath, VolumeInDecibels) {
  // The logarithm of 0 is minus infinity, so silence is pinned to -80 dB. For 0.5, 20 * log10(0.5)
  // gives about -6.02.
  EXPECT_DOUBLE_EQ(Settings::volume_db(0.0), -80.0);
  EXPECT_DOUBLE_EQ(Settings::volume_db(1.0), 0.0);
  EXPECT_NEAR(Settings::volume_db(0.5), -6.02, 0.01);
  EXPECT_FALSE(Settings::bus_muted_by_volume("Master", 0.0));
  EXPECT_TRUE(Settings::bus_muted_by_volume("Music", 0.0));
  // The limit itself counts as muted: 0.001 is muted and 0.0011 is not. Master is exempt even at
  // 0.
  EXPECT_TRUE(Settings::bus_muted_by_volume("Music", 0.001));
  EXPECT_FALSE(Settings::bus_muted_by_volume("Music", 0.0011));
}

TEST(SettingsLifetime, PrefForgetsATreeThatIsGone) {
  test_util::TempUserData data;
  {
    eng::SceneTree tree;
    Pref::attach(&tree);
    tree.add_service(std::make_unique<Settings>());
    Pref::set_value("music", PrefValue(0.3));
    EXPECT_EQ(Pref::get_value("music"), PrefValue(0.3));
  }
  // No detach was called; the end of the tree's scope alone has to clear the pointer, or the next
  // read would follow a dangling one.
  EXPECT_EQ(Pref::tree(), nullptr);
  EXPECT_EQ(Pref::get_value("music"), PrefValue(0.8));
}

TEST_F(SettingsTest, AWriteThatFailsIsReportedAndTheValueLastsTheSession) {
  // A folder where the file should be stands for a full or broken disk: the rename fails.
  ASSERT_TRUE(eng::fs::make_dirs(data.file("settings.cfg")));
  start();
  EXPECT_FALSE(Pref::set_value("music", R(0.5)));
  EXPECT_EQ(Pref::get_value("music"), R(0.5));
  EXPECT_FALSE(Pref::reset({"music"}));
  // Returns true only because the failed reset still put 0.8 in memory. With 0.5 still in force,
  // this call would have tried to write and failed too.
  EXPECT_TRUE(Pref::set_value("music", R(0.8)));  // unchanged: nothing to write
  // The only entry is the blocking folder, so the two failed writes left no temporary file behind.
  EXPECT_EQ(eng::fs::list_dir(data.dir()), std::vector<std::string>{"settings.cfg"});
  ASSERT_TRUE(eng::fs::remove_tree(data.file("settings.cfg")));
  EXPECT_TRUE(Pref::set_value("music", R(0.4)));
  EXPECT_EQ(saved().get_value("settings", "music"), nlohmann::json(0.4));
}
