#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "audio_fixtures.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_stream.h"

namespace {
using audio_test::dc;
using audio_test::max_step;
using audio_test::params;
using audio_test::render;
using audio_test::sine;
using eng::Audio;

TEST(AudioDb, ConversionsBothWays) {
  struct Case {
    float db, gain;
  };
  for (const Case& c : {Case{0.0f, 1.0f}, Case{-6.0206f, 0.5f}, Case{-20.0f, 0.1f}, Case{-80.0f, 0.0001f},
                        Case{6.0206f, 2.0f}}) {
    EXPECT_NEAR(eng::gain_from_db(c.db), c.gain, c.gain * 1e-3) << c.db;
    EXPECT_NEAR(eng::db_from_gain(c.gain), c.db, 1e-2) << c.gain;
  }
  EXPECT_FLOAT_EQ(eng::db_from_gain(0.0f), -80.0f);
}

TEST(AudioBuses, VolumesMultiplyDownTheSendChainAndMuteSilences) {
  Audio audio(Audio::Device::NULL_DEVICE);
  ASSERT_EQ(audio.bus_count(), 1);
  EXPECT_EQ(audio.bus_name(0), "Master");
  const int music = audio.add_bus("Music");
  const int sfx = audio.add_bus("SFX");
  EXPECT_EQ(audio.add_bus("Music"), music);  // no second bus of that name
  EXPECT_EQ(audio.bus_index("SFX"), sfx);
  EXPECT_EQ(audio.bus_index("Voice"), -1);
  EXPECT_EQ(audio.bus_send(music), "Master");

  audio.set_bus_volume_db(music, -6.0206f);
  audio.set_bus_volume_db(0, -6.0206f);
  EXPECT_NEAR(audio.bus_gain(music), 0.25f, 1e-4);
  EXPECT_NEAR(audio.bus_gain(sfx), 0.5f, 1e-4);
  // SFX through Music: three halvings.
  audio.set_bus_volume_db(sfx, -6.0206f);
  ASSERT_TRUE(audio.set_bus_send(sfx, "Music"));
  EXPECT_NEAR(audio.bus_gain(sfx), 0.125f, 1e-4);
  // Loops and sends from Master are refused.
  EXPECT_FALSE(audio.set_bus_send(music, "SFX"));
  EXPECT_FALSE(audio.set_bus_send(0, "Music"));
  EXPECT_FALSE(audio.set_bus_send(music, "Nowhere"));
  EXPECT_EQ(audio.bus_send(music), "Master");

  audio.set_bus_mute(music, true);
  EXPECT_EQ(audio.bus_gain(sfx), 0.0f);  // muted on the way
  EXPECT_NEAR(audio.bus_gain(0), 0.5f, 1e-4);
  audio.set_bus_mute(music, false);
  audio.set_bus_volume_db(0, -80.0f);
  EXPECT_NEAR(audio.bus_gain(0), 0.0001f, 1e-6);
}

TEST(AudioBuses, TheOutputFollowsTheBusGain) {
  Audio audio(Audio::Device::NULL_DEVICE);
  const int music = audio.add_bus("Music");
  audio.set_bus_volume_db(music, -6.0206f);
  audio.play(params(dc(0.8f, 1.0), music, -6.0206f));
  auto out = render(audio, 2048);
  EXPECT_NEAR(out[2 * 2000], 0.2f, 1e-3);  // 0.8 x 0.5 x 0.5, centred at full level
  EXPECT_NEAR(out[2 * 2000 + 1], 0.2f, 1e-3);
  audio.set_bus_mute(music, true);
  out = render(audio, 2048);
  EXPECT_NEAR(out.back(), 0.0f, 1e-6);
  // The mute glides down over a block instead of cutting.
  EXPECT_LT(max_step(out, 0, 0.2f), 0.2f / Audio::BLOCK_FRAMES * 1.5f);
}

TEST(AudioPitch, ScalesDurationAndFrequency) {
  struct Case {
    float pitch;
    int rate;
    double seconds;  // expected playing time of a 0.5 s sound
  };
  for (const Case& c : {Case{1.0f, 48000, 0.5}, Case{2.0f, 48000, 0.25}, Case{0.5f, 48000, 1.0},
                        Case{1.0f, 24000, 0.5}, Case{1.5f, 22050, 1.0 / 3.0}}) {
    Audio audio(Audio::Device::NULL_DEVICE);
    auto p = params(dc(0.5f, 0.5, c.rate));
    p.pitch = c.pitch;
    const Audio::VoiceId id = audio.play(p);
    double finished_at = -1.0;
    audio.voice_finished.connect([&](Audio::VoiceId v) { EXPECT_EQ(v, id); });
    for (int f = 1; f <= 120 && finished_at < 0; ++f) {
      audio.update(1.0 / 60.0);
      if (!audio.is_playing(id)) finished_at = f / 60.0;
    }
    EXPECT_NEAR(finished_at, c.seconds, 1.0 / 60.0 + 1e-9) << "pitch " << c.pitch << " rate " << c.rate;
  }
  // Pitch 2 doubles the frequency: count rising zero crossings over one second of output.
  Audio audio(Audio::Device::NULL_DEVICE);
  auto p = params(sine(0.5f, 300.0, 4.0));
  p.pitch = 2.0f;
  audio.play(p);
  auto out = render(audio, Audio::MIX_RATE);
  int rising = 0;
  for (std::size_t i = 2 * 200; i + 2 < out.size(); i += 2) rising += (out[i] < 0 && out[i + 2] >= 0) ? 1 : 0;
  EXPECT_NEAR(rising, 600.0 * (Audio::MIX_RATE - 200) / Audio::MIX_RATE, 1.5);
}

TEST(AudioPan, LawKeepsTheNearSideFullAndTheCentreUnity) {
  struct Case {
    float pan, left, right;
  };
  for (const Case& c : {Case{0.0f, 1.0f, 1.0f}, Case{-1.0f, 1.0f, 0.0f}, Case{1.0f, 0.0f, 1.0f},
                        Case{0.5f, 0.5412f, 1.0f}, Case{-0.5f, 1.0f, 0.5412f}, Case{-0.55f, 1.0f, 0.4895f},
                        Case{3.0f, 0.0f, 1.0f}}) {
    float l, r;
    eng::pan_gains(c.pan, l, r);
    EXPECT_NEAR(l, c.left, 1e-3) << c.pan;
    EXPECT_NEAR(r, c.right, 1e-3) << c.pan;
  }
  Audio audio(Audio::Device::NULL_DEVICE);
  auto p = params(dc(0.5f, 1.0));
  p.pan = -0.5f;
  audio.play(p);
  auto out = render(audio, 1024);
  EXPECT_NEAR(out[2 * 1000], 0.5f, 1e-4);
  EXPECT_NEAR(out[2 * 1000 + 1], 0.5f * 0.5412f, 1e-3);
}

TEST(AudioVoices, StartAndStopRampInsteadOfClicking) {
  Audio audio(Audio::Device::NULL_DEVICE);
  const Audio::VoiceId id = audio.play(params(dc(0.8f, 2.0)));
  auto start = render(audio, 512);
  EXPECT_LE(max_step(start, 0), 0.8f / Audio::RAMP_FRAMES * 1.01f);
  EXPECT_NEAR(start[2 * 511], 0.8f, 1e-5);
  audio.stop(id);
  EXPECT_FALSE(audio.is_playing(id));
  auto end = render(audio, 512);
  EXPECT_LE(max_step(end, 0, 0.8f), 0.8f / Audio::RAMP_FRAMES * 1.01f);
  EXPECT_EQ(end[2 * Audio::RAMP_FRAMES], 0.0f);
  EXPECT_EQ(audio.active_voices(), 0);
  // A sound whose data ends on a loud sample still fades out at its end.
  audio.play(params(dc(0.8f, 0.01)));  // 480 frames
  auto whole = render(audio, 1024);
  EXPECT_LE(max_step(whole, 0), 0.8f / Audio::RAMP_FRAMES * 1.05f);
}

TEST(AudioVoices, ThirtyTwoVoicesStartAndStopWithoutJumps) {
  Audio audio(Audio::Device::NULL_DEVICE);
  constexpr int N = 40;
  constexpr float LEVEL = 0.024f;  // the sum stays under full scale: the limiter stays out of it
  std::vector<Audio::VoiceId> ids;
  std::vector<float> out;
  float previous = 0.0f;
  float worst = 0.0f;
  // Voices start 37 frames apart, all play together, then stop 53 frames apart.
  for (int i = 0; i < N; ++i) {
    ids.push_back(audio.play(params(dc(LEVEL, 5.0))));
    out = render(audio, 37);
    worst = std::max(worst, max_step(out, 0, previous));
    previous = out[out.size() - 2];
  }
  EXPECT_EQ(audio.active_voices(), N);
  out = render(audio, 4096);
  worst = std::max(worst, max_step(out, 0, previous));
  previous = out[out.size() - 2];
  EXPECT_NEAR(previous, N * LEVEL, 1e-4);
  for (Audio::VoiceId id : ids) {
    audio.stop(id);
    out = render(audio, 53);
    worst = std::max(worst, max_step(out, 0, previous));
    previous = out[out.size() - 2];
  }
  out = render(audio, 512);
  worst = std::max(worst, max_step(out, 0, previous));
  // At most three ramps overlap (starts 37 frames apart over a 96-frame ramp); an unramped start
  // or stop would jump by the whole LEVEL.
  EXPECT_LE(worst, 3 * LEVEL / Audio::RAMP_FRAMES * 1.01f);
  EXPECT_EQ(out.back(), 0.0f);
  EXPECT_EQ(audio.active_voices(), 0);
}

// An absurd volume (a damaged settings file, a runaway script) is loud at worst: the output stays
// finite and within [-1, 1], and once the volume is sane again the mix comes back.
TEST(AudioVoices, AbsurdVolumesNeitherBreakTheOutputNorSilenceItForGood) {
  Audio audio(Audio::Device::NULL_DEVICE);
  const int music = audio.add_bus("Music");
  const Audio::VoiceId v = audio.play(params(dc(0.5f, 3.0), music));
  audio.set_bus_volume_db(music, 1000.0f);
  audio.set_volume_db(v, 1e6f);
  auto out = render(audio, 4096);
  for (float x : out) {
    ASSERT_TRUE(std::isfinite(x));
    ASSERT_LE(std::fabs(x), 1.0f) << x;
  }
  audio.set_bus_volume_db(music, 0.0f);
  audio.set_volume_db(v, -6.0206f);
  out = render(audio, Audio::MIX_RATE);  // a second for the limiter to let go
  EXPECT_NEAR(out[out.size() - 2], 0.25f, 0.01f);
}

TEST(AudioVoices, LoudCrowdIsLimitedNotClipped) {
  Audio audio(Audio::Device::NULL_DEVICE);
  for (int i = 0; i < 48; ++i) audio.play(params(sine(0.7f, 110.0 + 37.0 * i, 2.0)));
  auto out = render(audio, Audio::MIX_RATE);
  float peak = 0.0f;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  EXPECT_LE(peak, 1.0f);
  EXPECT_GT(peak, 0.5f);
}

TEST(AudioVoices, FinishedOnTheNullDeviceOnTime) {
  Audio audio(Audio::Device::NULL_DEVICE);
  std::vector<std::pair<Audio::VoiceId, int>> finished;  // voice, frame
  int frame = 0;
  audio.voice_finished.connect([&](Audio::VoiceId v) { finished.emplace_back(v, frame); });
  const Audio::VoiceId half = audio.play(params(dc(0.1f, 0.5)));
  auto looped = params(dc(0.1f, 0.2));
  looped.loop = true;
  const Audio::VoiceId loop = audio.play(looped);
  const Audio::VoiceId stopped = audio.play(params(dc(0.1f, 0.3)));
  for (frame = 1; frame <= 90; ++frame) {
    audio.update(1.0 / 60.0);
    if (frame == 15) {
      EXPECT_NEAR(audio.position(half), 0.25, 1.0 / 60.0);
      EXPECT_NEAR(audio.position(loop), 0.05, 1.0 / 60.0);  // wrapped
      audio.stop(stopped);
    }
  }
  ASSERT_EQ(finished.size(), 1u);  // not the loop, not the stopped one
  EXPECT_EQ(finished[0].first, half);
  EXPECT_GE(finished[0].second, 30);
  EXPECT_LE(finished[0].second, 31);
  EXPECT_TRUE(audio.is_playing(loop));
  EXPECT_FALSE(audio.is_playing(half));
}

TEST(AudioVoices, PlayFromAPosition) {
  Audio audio(Audio::Device::NULL_DEVICE);
  auto p = params(dc(0.1f, 1.0));
  p.from_seconds = 0.75;
  const Audio::VoiceId id = audio.play(p);
  EXPECT_NEAR(audio.position(id), 0.75, 1e-6);
  int frames = 0;
  while (audio.is_playing(id) && frames < 100) {
    audio.update(1.0 / 60.0);
    ++frames;
  }
  EXPECT_NEAR(frames, 15, 1);
  // Past the end: nothing to play.
  p.from_seconds = 5.0;
  const Audio::VoiceId late = audio.play(p);
  audio.update(1.0 / 60.0);
  EXPECT_FALSE(audio.is_playing(late));
}

// A sound kept as 16-bit samples mixes exactly as the same samples given as floats: mono and
// stereo, resampled, looping, from a position and to its end.
TEST(AudioVoices, SixteenBitSoundsMixAsTheirFloats) {
  struct Case {
    int channels;
    int rate;
    float pitch;
    bool loop;
    double from;
  };
  for (const Case& c : {Case{1, Audio::MIX_RATE, 1.0f, false, 0.0}, Case{2, Audio::MIX_RATE, 1.0f, false, 0.0},
                        Case{1, 22050, 1.3f, false, 0.0}, Case{2, 44100, 0.7f, true, 0.01},
                        Case{1, Audio::MIX_RATE, 1.0f, true, 0.02}}) {
    std::vector<std::int16_t> s16(static_cast<std::size_t>(1500 * c.channels));
    std::vector<float> f32(s16.size());
    for (std::size_t i = 0; i < s16.size(); ++i) {
      s16[i] = static_cast<std::int16_t>((static_cast<int>(i) * 7919) % 60000 - 30000);
      f32[i] = static_cast<float>(s16[i]) / 32768.0f;
    }
    std::vector<std::vector<float>> outs;
    for (std::shared_ptr<const eng::AudioStream> stream :
         {std::shared_ptr<const eng::AudioStream>(std::make_shared<eng::AudioStreamPcm>(s16, c.channels, c.rate)),
          std::shared_ptr<const eng::AudioStream>(std::make_shared<eng::AudioStreamPcm>(f32, c.channels, c.rate))}) {
      Audio audio(Audio::Device::NULL_DEVICE);
      auto p = params(stream, 0, -12.0f);
      p.pitch = c.pitch;
      p.loop = c.loop;
      p.from_seconds = c.from;
      p.pan = 0.3f;
      ASSERT_NE(audio.play(p), 0u);
      outs.push_back(render(audio, 4000));
    }
    EXPECT_EQ(outs[0], outs[1]) << c.channels << " ch, " << c.rate << " Hz, pitch " << c.pitch;
    EXPECT_GT(*std::max_element(outs[0].begin(), outs[0].end()), 0.05f) << "the case plays something";
  }
}

TEST(AudioVoices, NothingPlaysWithoutAStream) {
  Audio audio(Audio::Device::NULL_DEVICE);
  EXPECT_EQ(audio.play(Audio::VoiceParams{}), 0u);
  EXPECT_EQ(audio.play(params(dc(0.1f, 0.0))), 0u);
  EXPECT_FALSE(audio.is_playing(0));
  audio.stop(12345);  // unknown voices are ignored
  audio.update(-1.0);
  audio.update(std::nan(""));
}

}  // namespace

namespace {
// Players find their mixer through Audio::current(); it never names one that is gone.
TEST(AudioCurrent, NeverAMixerThatIsGone) {
  auto a = std::make_unique<Audio>(Audio::Device::NULL_DEVICE);
  auto b = std::make_unique<Audio>(Audio::Device::NULL_DEVICE);
  a.reset();
  EXPECT_EQ(Audio::current(), b.get());
  b.reset();
  EXPECT_EQ(Audio::current(), nullptr);
  auto c = std::make_unique<Audio>(Audio::Device::NULL_DEVICE);
  auto d = std::make_unique<Audio>(Audio::Device::NULL_DEVICE);
  d.reset();
  EXPECT_EQ(Audio::current(), c.get());
}

// The SDL device (the dummy driver under test) mixes on its own thread; the end of a sound is
// still reported on the caller's thread by update().
TEST(AudioSdlDevice, MixesOnItsThreadAndReportsOnUpdate) {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);  // never a real sound card in tests
  Audio audio(Audio::Device::SDL);
  if (audio.is_null_device()) GTEST_SKIP() << "no SDL audio driver here";
  int finished = 0;
  audio.voice_finished.connect([&](Audio::VoiceId) { ++finished; });
  audio.play(params(dc(0.1f, 0.05)));
  for (int i = 0; i < 400 && finished == 0; ++i) {
    SDL_Delay(5);
    audio.update(0.005);
  }
  EXPECT_EQ(finished, 1);
}

// Everything the main thread does to the mixer while the device mixes on its own thread: voices
// started, moved, stopped and left playing when the mixer goes (streamed MP3s among them, decoded
// ahead by update()). Run under ThreadSanitizer this also checks that every shared field is guarded.
TEST(AudioSdlDevice, MainThreadControlsWhileTheDeviceMixes) {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::ifstream f(std::string(LEG_TEST_DATA_DIR) + "/audio/sine441_1s.mp3", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::shared_ptr<const eng::AudioStream> mp3 = eng::AudioStreamMp3::from_bytes(bytes, "sine");
  ASSERT_TRUE(mp3);
  auto audio = std::make_unique<Audio>(Audio::Device::SDL);
  if (audio->is_null_device()) GTEST_SKIP() << "no SDL audio driver here";
  const int sfx = audio->add_bus("SFX");
  int finished = 0;
  audio->voice_finished.connect([&](Audio::VoiceId) { ++finished; });
  std::vector<Audio::VoiceId> ids;
  for (int i = 0; i < 60; ++i) {
    Audio::VoiceParams p = params(i % 3 == 0 ? mp3 : dc(0.05f, 0.01), i % 2 ? sfx : 0);
    p.loop = i % 5 == 0;
    p.from_seconds = i % 7 == 0 ? 0.98 : 0.0;
    ids.push_back(audio->play(p));
    audio->set_pitch(ids.back(), 0.5f + static_cast<float>(i % 4));
    audio->set_pan(ids.back(), static_cast<float>(i % 3) - 1.0f);
    audio->set_bus_volume_db(sfx, -static_cast<float>(i % 12));
    if (i % 4 == 0 && ids.size() > 2) audio->stop(ids[ids.size() - 2]);
    (void)audio->position(ids.front());
    (void)audio->is_playing(ids.back());
    (void)audio->active_voices();
    SDL_Delay(2);
    audio->update(0.002);
  }
  for (int i = 0; i < 200 && finished == 0; ++i) {
    SDL_Delay(5);
    audio->update(0.005);
  }
  EXPECT_GT(finished, 0);
  EXPECT_GT(audio->active_voices(), 0) << "loops are still playing";
  audio.reset();  // with voices playing
}

}  // namespace
