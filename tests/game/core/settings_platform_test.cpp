// The store's effects on the mixer: buses made at start-up, volumes, mutes and focus muting.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/scene_tree.h"
#include "engine/os/os.h"
#include "engine/platform/window.h"
#include "engine/render/fps_counter.h"
#include "engine/render/graphics.h"
#include "game/core/pref.h"
#include "game/core/settings.h"
#include "tests/game/core/settings_fixture.h"

using game::Pref;
using game::PrefValue;
using game::Settings;

namespace {
// Adds a mixer that opens no real sound device. It is built with the fixture, before any start(),
// and outlives the tree, which the base teardown destroys first. Restarting the settings therefore
// meets the same mixer again.
struct SettingsPlatformTest : test_util::SettingsFixture {
  std::unique_ptr<eng::Audio> audio = std::make_unique<eng::Audio>(eng::Audio::Device::NULL_DEVICE);
  int bus(const char* name) const { return audio->bus_index(name); }
};
}  // namespace

// Bus 0 is Master and is there already; start-up appends the three others in a fixed order.
TEST_F(SettingsPlatformTest, MakesTheBusesInOrderSendingToMaster) {
  start();
  ASSERT_EQ(audio->bus_count(), 4);
  EXPECT_EQ(audio->bus_name(1), "Music");
  EXPECT_EQ(audio->bus_name(2), "SFX");
  EXPECT_EQ(audio->bus_name(3), "Voice");
  for (int i = 1; i < 4; ++i) EXPECT_EQ(audio->bus_send(i), "Master");
  // Defaults applied: music at 0.8.
  EXPECT_NEAR(audio->bus_volume_db(bus("Music")), 20 * std::log10(0.8), 1e-4);
  // A second start-up finds them and adds none.
  start();
  // Only the tree was replaced, so this counts buses on the mixer that already had them.
  EXPECT_EQ(audio->bus_count(), 4);
}

// Volumes are stored as linear values and reach the mixer as decibels.
TEST_F(SettingsPlatformTest, VolumesAndMutes) {
  start();
  Pref::set_value("master", PrefValue(0.0));
  EXPECT_EQ(Pref::get_value("master"), PrefValue(0.0));
  // Zero has no finite decibel value, so it is held at -80. Master is not muted at zero, unlike
  // the music bus below.
  EXPECT_FLOAT_EQ(audio->bus_volume_db(bus("Master")), -80.0f);
  EXPECT_FALSE(audio->is_bus_mute(bus("Master")));
  Pref::set_value("music", PrefValue(0.0));
  EXPECT_TRUE(audio->is_bus_mute(bus("Music")));
  Pref::set_value("music", PrefValue(0.5));
  EXPECT_FALSE(audio->is_bus_mute(bus("Music")));
  // 20 * log10(0.5) is about -6.02 dB.
  EXPECT_NEAR(audio->bus_volume_db(bus("Music")), -6.02, 0.01);
  Pref::set_value("voice", PrefValue(0.001));
  // Muting starts a little above zero: 0.001, or -60 dB, already counts as silent.
  EXPECT_TRUE(audio->is_bus_mute(bus("Voice")));
  // A saved volume is applied at the next start-up.
  start();
  EXPECT_NEAR(audio->bus_volume_db(bus("Music")), -6.02, 0.01);
  EXPECT_TRUE(audio->is_bus_mute(bus("Voice")));
}

// Each volume key finds its bus by the bus's name, whatever order the mixer made them in, and a
// key that is no volume moves none.
TEST_F(SettingsPlatformTest, VolumeKeysFindTheirBusesByName) {
  // The buses are made beforehand in reverse order, so Music sits at index 3 instead of 1. Code
  // that relied on positions would change the wrong bus.
  for (const char* name : {"Voice", "SFX", "Music"}) audio->add_bus(name);
  start();
  ASSERT_EQ(audio->bus_count(), 4);
  struct Case {
    const char* key;
    const char* bus;
    double linear;
  };
  const Case cases[] = {{"master", "Master", 0.9}, {"music", "Music", 0.5}, {"sfx", "SFX", 0.25}, {"voice", "Voice", 0.1}};
  // All four are set before any is checked, so a key that also moved another's bus would be
  // noticed.
  for (const Case& c : cases) {
    EXPECT_EQ(Settings::bus_of(c.key), c.bus);
    Pref::set_value(c.key, PrefValue(c.linear));
  }
  for (const Case& c : cases)
    EXPECT_NEAR(audio->bus_volume_db(bus(c.bus)), 20 * std::log10(c.linear), 1e-4) << c.key;
  // These keys have no bus, and their name comes back empty. 0.9 is written to each, then all
  // volumes are compared again.
  for (const char* other : {"shake", "hud_scale", "touch_opacity", "nope"}) {
    EXPECT_EQ(Settings::bus_of(other), "") << other;
    Pref::set_value(other, PrefValue(0.9));
  }
  for (const Case& c : cases)
    EXPECT_NEAR(audio->bus_volume_db(bus(c.bus)), 20 * std::log10(c.linear), 1e-4) << c.key << " after other keys";
}

// Losing focus mutes Master by default, and regaining it lifts the mute.
TEST_F(SettingsPlatformTest, FocusMutesTheMasterBusOnDesktopOnly) {
  start();
  const int master = bus("Master");
  settings->focus_changed(false);
  EXPECT_TRUE(audio->is_bus_mute(master));
  settings->focus_changed(true);
  EXPECT_FALSE(audio->is_bus_mute(master));
  Pref::set_value("mute_unfocused", PrefValue(false));
  settings->focus_changed(false);
  EXPECT_FALSE(audio->is_bus_mute(master));
  // Turned on again so that the web feature alone explains why the last focus loss does not mute.
  Pref::set_value("mute_unfocused", PrefValue(true));
  eng::os::set_feature("web", true);
  settings->focus_changed(false);
  EXPECT_FALSE(audio->is_bus_mute(master));
}

TEST_F(SettingsPlatformTest, DisplayKeysReachTheWindow) {
  std::string error;
  auto graphics = eng::Graphics::open_headless(320, 180, error);
  if (!graphics) GTEST_SKIP() << error;
  eng::Window& w = graphics->window();
  // An unlikely value first, so the 60 checked below must have been set by attach_window().
  w.set_max_fps(5);
  start();
  settings->attach_window(&w);
  EXPECT_EQ(w.max_fps(), 60);
  // Fractions are cut off, not rounded: 120.7 gives 120. A negative cap becomes 0, which means no
  // cap.
  Pref::set_value("fps_cap", PrefValue(120.7));
  EXPECT_EQ(w.max_fps(), 120);
  Pref::set_value("fps_cap", PrefValue(std::int64_t{-30}));
  EXPECT_EQ(w.max_fps(), 0);
  Pref::set_value("vsync", PrefValue(false));
  EXPECT_FALSE(w.vsync());
  // Headless runs have no display: full screen is never asked for.
  Pref::set_value("fullscreen", PrefValue(true));
  EXPECT_FALSE(w.fullscreen());
  // The web build is never capped.
  eng::os::set_feature("web", true);
  Pref::set_value("fps_cap", PrefValue(std::int64_t{30}));
  EXPECT_EQ(w.max_fps(), 0);
  // The window belongs to the local graphics object, while the settings live until teardown.
  // Detaching keeps them from holding a pointer to a destroyed window.
  settings->attach_window(nullptr);
}

// The counter exists from start-up even while hidden; the setting only switches its visibility.
TEST_F(SettingsPlatformTest, FpsCounterFollowsTheSetting) {
  start();
  ASSERT_NE(settings->fps_counter(), nullptr);
  EXPECT_FALSE(settings->fps_counter()->visible());
  Pref::set_value("show_fps", PrefValue(true));
  EXPECT_TRUE(settings->fps_counter()->visible());
  start();  // saved: shown from the next start-up on
  EXPECT_TRUE(settings->fps_counter()->visible());
  EXPECT_EQ(settings->fps_counter()->position().x, 14);
  // The counter keeps measuring while the game is paused: 70 frames of 1/60 s are about 1.17 s,
  // enough for it to show a rate.
  tree->set_paused(true);
  for (int i = 0; i < 70; ++i) tree->frame(1.0 / 60);
  EXPECT_EQ(settings->fps_counter()->text(), "60 FPS");
}
