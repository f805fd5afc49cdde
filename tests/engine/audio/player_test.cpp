/*
 * Plays constant-level streams through AudioPlayer and AudioPlayer2D on a null device and checks
 * signals, positions, voice counts, fades, pans and mixed samples. Most tests build a World, add a
 * player under the tree's root, give it a stream and advance time with step_frames, which moves
 * the tree and the device together at 60 frames a second. Where loudness or pan matters, a block
 * is rendered straight from the mixer and one late frame of its interleaved stereo output is
 * compared.
 */
#include "engine/audio/audio_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "audio_fixtures.h"
#include "engine/audio/audio_player_2d.h"
#include "engine/core/scene_tree.h"

namespace {
using audio_test::dc;
using audio_test::render;
using eng::Audio;
using eng::AudioPlayer;
using eng::AudioPlayer2D;

// A tree whose frames also drive the null device, as the app's loop does.
struct World {
  // The tree is declared after audio, so it is destroyed first, and nodes that still hold a voice
  // go while the mixer exists.
  World() { audio.attach(tree); }
  Audio audio{Audio::Device::NULL_DEVICE};
  eng::SceneTree tree;
};

TEST(AudioPlayer, FinishedIsEmittedOnceAtTheEnd) {
  World w;
  auto* p = w.tree.root()->add<AudioPlayer>("Hit");
  p->set_stream(dc(0.2f, 0.25));
  int finished = 0;
  std::uint64_t at = 0;
  p->finished.connect([&] {
    ++finished;
    at = w.tree.frames_drawn();
  });
  p->play();
  EXPECT_TRUE(p->is_playing());
  w.tree.step_frames(8);
  EXPECT_NEAR(p->playback_position(), 8 / 60.0, 1.0 / 60.0);
  // These frames run to 38, well past the end at 15, so a second emission would show in the count.
  w.tree.step_frames(30);
  EXPECT_EQ(finished, 1);
  EXPECT_GE(at, 14u);  // 0.25 s = 15 frames, reported within a frame
  EXPECT_LE(at, 16u);
  EXPECT_FALSE(p->is_playing());
}

TEST(AudioPlayer, RestartAfterFinishedLoopsLikeTheMenuMusic) {
  World w;
  auto* p = w.tree.root()->add<AudioPlayer>("Music");
  p->set_stream(dc(0.2f, 0.1));
  int laps = 0;
  p->finished.connect([&] {
    ++laps;
    // Restarts from inside the signal's own emission, so the player must already accept play() at
    // that point.
    p->play();
  });
  p->play();
  w.tree.step_frames(60);
  // A lap of 0.1 s is 6 frames, which would give 10 in 60; 8 still allows a frame lost at each
  // restart (60 / 7).
  EXPECT_GE(laps, 8);
  EXPECT_TRUE(p->is_playing());
}

TEST(AudioPlayer, LoopStopAndRestart) {
  World w;
  auto* p = w.tree.root()->add<AudioPlayer>();
  auto stream = dc(0.2f, 0.1);
  auto looped = stream->copy();
  looped->set_loop(true);
  p->set_stream(looped);
  int finished = 0;
  p->finished.connect([&] { ++finished; });
  p->play();
  w.tree.step_frames(30);
  EXPECT_TRUE(p->is_playing());
  p->stop();
  EXPECT_FALSE(p->is_playing());
  w.tree.step_frames(5);
  // Half a second covers five lengths of the sound, yet neither a wrap nor stop() counts as
  // finishing.
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(w.audio.active_voices(), 0);
  // Playing while playing cuts the old sound: one voice at a time.
  p->set_stream(stream);
  // The stream itself does not loop, since only its copy was changed, so here the loop comes from
  // the player.
  p->set_loop(true);
  p->play();
  p->play(0.05);
  EXPECT_EQ(w.audio.active_voices(), 1);
  EXPECT_NEAR(p->playback_position(), 0.05, 1e-6);
}

TEST(AudioPlayer, LeavingTheTreeStopsAndAGoneMixerIsHarmless) {
  World w;
  auto* p = w.tree.root()->add<AudioPlayer>();
  p->set_stream(dc(0.2f, 2.0));
  p->play();
  p->queue_free();
  w.tree.step_frames(2);
  EXPECT_EQ(w.audio.active_voices(), 0);

  auto lone = std::make_unique<AudioPlayer>();
  {
    // This mixer dies at the end of the block while the player outlives it, still holding what
    // play() gave it.
    Audio short_lived(Audio::Device::NULL_DEVICE);
    lone->set_stream(dc(0.2f, 2.0));
    lone->play();
    EXPECT_TRUE(lone->is_playing());
  }
  EXPECT_FALSE(lone->is_playing());
  lone->set_volume_db(-3.0f);
  lone.reset();  // no mixer left to talk to
}

TEST(AudioPlayer, BusByNameWithMasterForUnknownOnes) {
  World w;
  const int music = w.audio.add_bus("Music");
  // -6.0206 dB is a gain of 0.5, so 0.8 comes out as 0.4 on this bus.
  w.audio.set_bus_volume_db(music, -6.0206f);
  AudioPlayer p;
  p.set_stream(dc(0.8f, 1.0));
  p.set_bus("Music");
  p.play();
  auto out = render(w.audio, 1024);
  EXPECT_NEAR(out[2 * 1000], 0.4f, 1e-3);
  p.set_bus("Nowhere");
  p.play();
  out = render(w.audio, 1024);
  EXPECT_NEAR(out[2 * 1000], 0.8f, 1e-3);
}

TEST(AudioPlayer, FadeIsLinearInDecibels) {
  World w;
  auto* p = w.tree.root()->add<AudioPlayer>();
  p->set_stream(dc(0.5f, 10.0));
  p->set_volume_db(0.0f);
  p->play();
  int done = 0;
  p->fade_finished.connect([&] { ++done; });
  p->fade_volume(-40.0f, 1.0);
  // 40 dB over 60 frames is 2/3 dB a frame, hence -10 at frame 15. A fade linear in amplitude
  // would stand near -2.5 dB there.
  const std::vector<std::pair<int, float>> checkpoints = {{15, -10.0f}, {30, -20.0f}, {45, -30.0f}, {60, -40.0f}};
  int frame = 0;
  for (const auto& [at, db] : checkpoints) {
    w.tree.step_frames(at - frame);
    frame = at;
    EXPECT_NEAR(p->volume_db(), db, 0.05f) << "frame " << at;
  }
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(p->is_fading());
  // The output follows: -40 dB of 0.5.
  auto out = render(w.audio, 1024);
  EXPECT_NEAR(out[2 * 1000], 0.5f * 0.01f, 1e-4);
  w.tree.step_frames(10);
  EXPECT_EQ(done, 1);
}

TEST(AudioPlayer, FadeOnRealOrScaledTimeAndCancel) {
  struct Case {
    bool real_time;
    int frames_to_end;  // at time scale 0.5
  };
  for (const Case& c : {Case{true, 30}, Case{false, 60}}) {
    World w;
    w.tree.set_time_scale(0.5);
    auto* p = w.tree.root()->add<AudioPlayer>();
    p->set_volume_db(-40.0f);
    p->fade_volume(-10.0f, 0.5, c.real_time);
    // Stopping one frame short pins the end to an exact frame. At scale 0.5 the 0.5 s fade takes
    // 30 frames of real time or 60 of scaled time.
    w.tree.step_frames(c.frames_to_end - 1);
    EXPECT_TRUE(p->is_fading()) << c.real_time;
    w.tree.step_frames(1);
    EXPECT_FALSE(p->is_fading()) << c.real_time;
    EXPECT_FLOAT_EQ(p->volume_db(), -10.0f);
  }
  World w;
  auto* p = w.tree.root()->add<AudioPlayer>();
  p->set_volume_db(-10.0f);
  p->fade_volume(-50.0f, 1.2);
  w.tree.step_frames(18);  // 0.3 s: a quarter of the way
  p->stop_fade();
  const float where = p->volume_db();
  EXPECT_NEAR(where, -20.0f, 0.1f);
  w.tree.step_frames(30);
  EXPECT_FLOAT_EQ(p->volume_db(), where);
  // A new fade starts from where the old one stood.
  p->fade_volume(-10.0f, 1.5);
  w.tree.step_frames(1);
  // The way back is about 10 dB over 1.5 s, or 90 frames, so one frame moves a ninth of a decibel.
  EXPECT_NEAR(p->volume_db(), where + 10.0f / 90.0f, 0.01f);
}

TEST(AudioPlayer2D, PansByWorldXAgainstTheViewCentre) {
  World w;
  w.audio.set_listener_2d(1300.0f, 960.0f);
  auto* p = w.tree.root()->add<AudioPlayer2D>();
  p->set_panning_strength(0.55f);
  struct Case {
    float x, pan;
  };
  // The pan is the offset from the centre over 960, held to -1..1, times the strength: 1780 gives
  // 480 / 960 * 0.55 = 0.275, and 9000 stops at 0.55.
  for (const Case& c : {Case{1300, 0}, Case{2260, 0.55f}, Case{340, -0.55f}, Case{1780, 0.275f}, Case{9000, 0.55f},
                        Case{-5000, -0.55f}}) {
    p->set_position(c.x, 500);
    EXPECT_NEAR(p->pan(), c.pan, 1e-5) << c.x;
  }
  // Left of the view: louder left than right, no quieter on the near side for the distance.
  p->set_stream(dc(0.5f, 2.0));
  p->set_position(-4000, 0);
  p->play();
  auto out = render(w.audio, 1024);
  float l, r;
  eng::pan_gains(-0.55f, l, r);
  EXPECT_NEAR(out[2 * 1000], 0.5f * l, 1e-4);
  EXPECT_NEAR(out[2 * 1000 + 1], 0.5f * r, 1e-4);
  // The view moves past the sound: the pan follows on the next frame.
  w.audio.set_listener_2d(-4000.0f - 960.0f, 960.0f);
  w.tree.step_frames(1);
  EXPECT_NEAR(p->pan(), 0.55f, 1e-5);
  out = render(w.audio, 1024);
  EXPECT_LT(out[2 * 1000], out[2 * 1000 + 1]);
}

}  // namespace
