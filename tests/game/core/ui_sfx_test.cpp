/*
 * Drives UiSfx through a real scene tree and a null audio device, checking how interface sounds
 * restart and how menu music fades, loops and stops. Each test first calls with_files, which fills
 * a temporary folder, makes it the resource root and only then creates the service. After that,
 * run steps the tree and the audio together at 60 frames a second, so the tests measure time in
 * simulated frames and not by the clock.
 */
#include "game/core/ui_sfx.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/wav_writer.h"
#include "engine/core/scene_tree.h"
#include "engine/io/file_util.h"
#include "engine/io/resources.h"
#include "game/core/pref.h"
#include "leg_res_dir.h"

using game::UiSfx;

namespace {

// A mono 16-bit WAV of `seconds` of a quiet square wave.
std::string wav(double seconds) {
  const int rate = 22050;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 50) % 2 ? 2000 : -2000;
  return eng::wav16_bytes(samples, 1, rate);
}

struct UiSfxTest : ::testing::Test {
  std::string dir;
  std::unique_ptr<eng::Audio> audio;
  std::unique_ptr<eng::SceneTree> tree;
  UiSfx* sfx = nullptr;

  void SetUp() override {
    // mkdtemp overwrites the X's in place, so the template has to be a writable string and not a
    // literal.
    std::string tmpl = "/tmp/leg_uisfx_XXXXXX";
    dir = ::mkdtemp(tmpl.data());
    audio = std::make_unique<eng::Audio>(eng::Audio::Device::NULL_DEVICE);
    audio->add_bus("Music");
    audio->add_bus("SFX");
  }
  void TearDown() override {
    // The tree owns the UiSfx, so sfx dangles from here on; its players go before the audio they
    // play through. The resource root is global and is put back before the folder is deleted.
    tree.reset();
    audio.reset();
    eng::res::init(LEG_DEFAULT_RES_DIR);
    eng::fs::remove_tree(dir);
  }
  void with_files(bool music, bool sounds) {
    if (sounds)
      for (const auto& s : UiSfx::SOUNDS) {
        eng::fs::make_dirs(dir + "/assets/audio/ui");
        eng::fs::write_file_atomic(dir + "/" + s.path, wav(0.4));
      }
    if (music) {
      eng::fs::make_dirs(dir + "/assets/audio/music");
      eng::fs::write_file_atomic(dir + "/" + UiSfx::MUSIC_PATH, wav(0.5));
    }
    // The folder is the whole resource root, so built-in sounds never stand in for missing ones.
    eng::res::init(dir);
    tree = std::make_unique<eng::SceneTree>();
    sfx = static_cast<UiSfx*>(tree->add_service(std::make_unique<UiSfx>()));
  }
  void run(double seconds) {
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number loses none:
    // run(1.0 / 60) is one frame, run(1.3) is 78.
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) {
      tree->frame(1.0 / 60);
      audio->update(1.0 / 60);
    }
  }
  float music_db() const { return sfx->music_player()->volume_db(); }
};

}  // namespace

TEST_F(UiSfxTest, PlayRestartsAndIgnoresUnknownNames) {
  with_files(true, true);
  sfx->play("pick");
  run(0.2);
  const double pos = sfx->sound_player("pick")->playback_position();
  EXPECT_GT(pos, 0.1);
  sfx->play("pick");
  run(1.0 / 60);
  EXPECT_TRUE(sfx->sound_player("pick")->is_playing());
  // Without a restart the position would be one frame past pos; after one it is about 0.017 s.
  EXPECT_LT(sfx->sound_player("pick")->playback_position(), pos);
  const int voices = audio->active_voices();
  sfx->play("boom");
  sfx->play("");
  EXPECT_EQ(audio->active_voices(), voices);
  EXPECT_EQ(sfx->sound_player("move")->bus(), "SFX");
  EXPECT_FLOAT_EQ(sfx->sound_player("move")->volume_db(), -8.0f);
  EXPECT_FLOAT_EQ(sfx->sound_player("pick")->volume_db(), -2.0f);
}

TEST_F(UiSfxTest, MusicStartsOnceAndLoops) {
  with_files(true, true);
  sfx->menu_music(true);
  EXPECT_TRUE(sfx->music_playing());
  EXPECT_FLOAT_EQ(music_db(), -40.0f);
  run(0.3);
  const double pos = sfx->music_player()->playback_position();
  sfx->menu_music(true);  // already playing: no restart
  run(1.0 / 60);
  // A restart would put this near 0.017 s, far below the 0.3 s already played.
  EXPECT_GT(sfx->music_player()->playback_position(), pos);
  run(2.0);  // past the fade and past the end of the 0.5 s track
  EXPECT_TRUE(sfx->music_playing());
  EXPECT_NEAR(music_db(), UiSfx::MUSIC_DB, 1e-4);
  EXPECT_EQ(sfx->music_player()->bus(), "Music");
}

TEST_F(UiSfxTest, FadeOutStopsUnlessMusicIsSwitchedBackOn) {
  with_files(true, false);
  sfx->menu_music(true);
  run(2.0);
  sfx->menu_music(false);
  run(0.6);
  // 36 frames into the fade-out, the two bounds show a level partway down, neither untouched nor
  // finished.
  const float mid = music_db();
  EXPECT_LT(mid, -15.0f);
  EXPECT_GT(mid, -50.0f);
  sfx->menu_music(true);  // within the fade-out: the stop is cancelled with it
  run(0.1);
  EXPECT_GT(music_db(), mid);
  // Long enough for a stop left over from the cancelled fade-out to show up as silence.
  run(3.0);
  EXPECT_TRUE(sfx->music_playing());
  EXPECT_NEAR(music_db(), UiSfx::MUSIC_DB, 1e-4);

  sfx->menu_music(false);
  run(1.3);
  EXPECT_FALSE(sfx->music_playing());
  sfx->menu_music(false);  // silent: nothing happens
  EXPECT_FALSE(sfx->music_playing());
  sfx->menu_music(true);
  EXPECT_TRUE(sfx->music_playing());
  EXPECT_FLOAT_EQ(music_db(), -40.0f);
}

TEST_F(UiSfxTest, FadesRunWhilePaused) {
  with_files(true, false);
  tree->set_paused(true);
  sfx->menu_music(true);
  run(2.0);
  EXPECT_NEAR(music_db(), UiSfx::MUSIC_DB, 1e-4);
}

TEST_F(UiSfxTest, MissingFilesStaySilent) {
  with_files(false, false);
  sfx->play("move");
  sfx->menu_music(true);
  run(0.1);
  EXPECT_FALSE(sfx->music_playing());
  EXPECT_EQ(audio->active_voices(), 0);
}
