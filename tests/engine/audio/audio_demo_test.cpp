// The developer audio scene, headless on the null device.
#include "game/dev/audio_demo.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/scene_tree.h"

namespace {

// Plays the demo scene for three simulated seconds on a mixer attached to the tree, sampling the
// pan of the playing channels after each frame. The music must then still be playing, and the hits
// must have reached both sides.
TEST(AudioDemo, LoopsTheTrackAndPansHitsBothWays) {
  eng::Audio audio(eng::Audio::Device::NULL_DEVICE);
  eng::SceneTree tree;
  audio.attach(tree);
  auto* demo = tree.root()->add<game::AudioDemo>(std::string(LEG_TEST_DATA_DIR) + "/audio/sine441_1s.mp3");
  // Both start at the centre, so only real hits can move them to -0.55 and 0.55.
  float lowest = 0.0f, highest = 0.0f;
  for (int f = 0; f < 180; ++f) {  // 3 s: the 1 s track wraps twice
    tree.frame(1.0 / 60.0);
    for (auto* ch : demo->channels()) {
      if (!ch->is_playing()) continue;
      lowest = std::min(lowest, ch->pan());
      highest = std::max(highest, ch->pan());
    }
  }
  ASSERT_TRUE(demo->music());
  EXPECT_TRUE(demo->music()->is_playing());
  EXPECT_FLOAT_EQ(demo->music()->volume_db(), game::AudioDemo::MUSIC_DB);
  EXPECT_GE(demo->hits_played(), 7);
  EXPECT_NEAR(lowest, -0.55f, 1e-4);
  EXPECT_NEAR(highest, 0.55f, 1e-4);
}

}  // namespace
