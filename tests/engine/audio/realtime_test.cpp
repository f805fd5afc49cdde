// The device thread only mixes: streamed sound is decoded ahead by the main thread, and what is
// over is released there too. A thread plays the device's part here, calling mix() as SDL's
// audio thread does; while it does, every allocation and every free on it is counted (by the
// test program's replacement of operator new, engine/support/new_probe).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "audio_fixtures.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_stream.h"
#include "engine/io/file_util.h"
#include "engine/support/new_probe.h"

namespace {
thread_local bool t_device = false;  // this thread is mixing for the device
}  // namespace

namespace {
using audio_test::dc;
using eng::Audio;

std::atomic<int> g_device_reads{0};     // decoder calls on the device thread
std::atomic<int> g_device_releases{0};  // cursors or streams freed on the device thread
std::atomic<int> g_watched_alive{0};

// A streamed sound (a sine made as it is read) that notes where it is read and freed.
class WatchedCursor : public eng::AudioCursor {
 public:
  WatchedCursor(std::int64_t length, bool loop) : length_(length), loop_(loop) {}
  ~WatchedCursor() override {
    if (t_device) ++g_device_releases;
  }
  int read(float* out, int frames) override {
    if (t_device) ++g_device_reads;
    int done = 0;
    while (done < frames) {
      if (pos_ >= length_) {
        if (!loop_) break;
        pos_ = 0;
      }
      out[done++] = 0.3f * static_cast<float>(std::sin(0.05 * static_cast<double>(pos_++)));
    }
    return done;
  }
  void seek(std::int64_t frame) override { pos_ = std::clamp<std::int64_t>(frame, 0, length_); }

 private:
  std::int64_t length_;
  bool loop_;
  std::int64_t pos_ = 0;
};

class WatchedStream : public eng::AudioStream {
 public:
  explicit WatchedStream(double seconds) {
    rate_ = 44100;
    channels_ = 1;
    length_ = static_cast<std::int64_t>(seconds * rate_);
    ++g_watched_alive;
  }
  ~WatchedStream() override {
    if (t_device) ++g_device_releases;
    --g_watched_alive;
  }
  std::unique_ptr<eng::AudioCursor> open(bool loop) const override {
    return std::make_unique<WatchedCursor>(length_, loop);
  }
  std::shared_ptr<eng::AudioStream> copy() const override {
    return std::make_shared<WatchedStream>(length_seconds());
  }
};

std::shared_ptr<const eng::AudioStream> streamed_sine() {
  auto bytes = eng::fs::read_file(std::string(LEG_TEST_DATA_DIR) + "/audio/sine441_1s.mp3");
  return bytes ? eng::AudioStreamMp3::from_bytes(*bytes, "sine") : nullptr;
}

Audio::VoiceParams voice(std::shared_ptr<const eng::AudioStream> s, bool loop, float pitch = 1.0f) {
  Audio::VoiceParams p = audio_test::params(std::move(s));
  p.loop = loop;
  p.pitch = pitch;
  return p;
}

// Many streamed voices started, moved and stopped while the device mixes; more than the mixer
// holds at once, so play() has to make room. Under the thread sanitizer this also checks the
// handover of every ring.
TEST(AudioRealtime, TheDeviceThreadOnlyMixesWhileVoicesComeAndGo) {
  auto mp3 = streamed_sine();
  ASSERT_TRUE(mp3);
  Audio audio(Audio::Device::NULL_DEVICE);  // an empty update() mixes nothing: the thread does
  const int sfx = audio.add_bus("SFX");
  int finished = 0;
  audio.voice_finished.connect([&](Audio::VoiceId) { ++finished; });

  std::atomic<bool> running{true};
  std::atomic<int> blocks{0};
  std::atomic<bool> heard{false};
  std::thread device([&] {
    std::vector<float> out(512 * 2);
    t_device = true;
    test_support::count_this_thread(true);
    while (running.load()) {
      audio.mix(out.data(), 512);
      if (std::any_of(out.begin(), out.end(), [](float x) { return x != 0.0f; })) heard = true;
      ++blocks;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));  // about five times real time
    }
    test_support::count_this_thread(false);
    t_device = false;
  });

  std::vector<Audio::VoiceId> ids;
  for (int i = 0; i < 240; ++i) {
    std::shared_ptr<const eng::AudioStream> s;
    if (i % 3 == 0) s = mp3;
    else if (i % 3 == 1) s = std::make_shared<WatchedStream>(0.02 + 0.01 * (i % 20));
    else s = dc(0.05f, 0.05);
    Audio::VoiceParams p = voice(s, i % 5 == 0, 0.5f + static_cast<float>(i % 4));
    p.bus = i % 2 ? sfx : 0;
    p.from_seconds = i % 7 == 0 ? 0.01 : 0.0;
    s.reset();  // the voice holds the last reference: it is released with the voice
    ids.push_back(audio.play(p));
    audio.set_pan(ids.back(), static_cast<float>(i % 3) - 1.0f);
    audio.set_volume_db(ids.back(), -static_cast<float>(i % 9));
    audio.set_bus_volume_db(sfx, -static_cast<float>(i % 12));
    if (i % 4 == 0 && ids.size() > 2) audio.stop(ids[ids.size() - 2]);
    if (i == 120) {
      // A crowd of loops past the mixer's room, all stopped, then another crowd: the stopped
      // ones give their place up from play().
      std::vector<Audio::VoiceId> crowd;
      for (int k = 0; k < Audio::MAX_VOICES + 8; ++k)
        crowd.push_back(audio.play(voice(std::make_shared<WatchedStream>(0.5), true)));
      const int refused = static_cast<int>(std::count(crowd.begin(), crowd.end(), 0u));
      EXPECT_GE(refused, 8) << "what does not fit is refused";
      for (Audio::VoiceId v : crowd) audio.stop(v);
      int placed = 0;
      for (int k = 0; k < Audio::MAX_VOICES / 2; ++k)
        placed += audio.play(audio_test::params(std::make_shared<WatchedStream>(0.05))) != 0;
      EXPECT_GE(placed, std::min(Audio::MAX_VOICES / 2, Audio::MAX_VOICES + 8 - refused));
    }
    (void)audio.position(ids.front());
    (void)audio.is_playing(ids.back());
    audio.update(0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (Audio::VoiceId v : ids) audio.stop(v);
  for (int i = 0; i < 400 && g_watched_alive.load() > 0; ++i) {
    audio.update(0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  running = false;
  device.join();

  EXPECT_GT(blocks.load(), 20);
  EXPECT_TRUE(heard.load());
  EXPECT_GT(finished, 20);
  EXPECT_EQ(g_watched_alive.load(), 0) << "every voice that is over is released by update()";
  EXPECT_EQ(g_device_reads.load(), 0) << "the device thread decoded";
  EXPECT_EQ(g_device_releases.load(), 0) << "the device thread freed a cursor or a stream";
  EXPECT_EQ(test_support::counted_allocs(), 0) << "the device thread allocated";
  EXPECT_EQ(test_support::counted_frees(), 0) << "the device thread freed";
}

// Streamed and in-memory copies of a track sound the same through the mixer, whatever the loop,
// pitch or start: the ring hands over every frame in order, across its own wrap and the loop's.
TEST(AudioRealtime, StreamedVoicesSoundLikeTheDecodedTrack) {
  auto mp3 = std::static_pointer_cast<const eng::AudioStreamMp3>(streamed_sine());
  ASSERT_TRUE(mp3);
  std::shared_ptr<const eng::AudioStream> pcm = mp3->decode();
  ASSERT_TRUE(pcm);
  struct Case {
    bool loop;
    float pitch;
    double from;
  };
  for (const Case& c : {Case{true, 1.0f, 0.0}, Case{true, 1.7f, 0.6}, Case{false, 0.7f, 0.0}, Case{false, 1.0f, 0.3}}) {
    Audio streamed(Audio::Device::NULL_DEVICE), in_memory(Audio::Device::NULL_DEVICE);
    auto p = voice(mp3, c.loop, c.pitch);
    p.from_seconds = c.from;
    const Audio::VoiceId a = streamed.play(p);
    p.stream = pcm;
    const Audio::VoiceId b = in_memory.play(p);
    float worst = 0.0f, loudest = 0.0f;
    int differ = -1;
    for (int block = 0; block < 3 * Audio::MIX_RATE / 512; ++block) {
      auto x = audio_test::render(streamed, 512);
      auto y = audio_test::render(in_memory, 512);
      for (std::size_t k = 0; k < x.size(); ++k) {
        worst = std::max(worst, std::fabs(x[k] - y[k]));
        loudest = std::max(loudest, std::fabs(x[k]));
      }
      if (differ < 0 && streamed.is_playing(a) != in_memory.is_playing(b)) differ = block;
      streamed.update(0.0);
      in_memory.update(0.0);
    }
    // The in-memory copy keeps 16-bit samples: at most half a step apart.
    EXPECT_LT(worst, 1.6e-5f) << "loop " << c.loop << " pitch " << c.pitch;
    EXPECT_GT(loudest, 0.3f);
    EXPECT_EQ(differ, -1) << "both end on the same block";
    EXPECT_EQ(streamed.is_playing(a), c.loop);
  }
}

// A main thread that stops updating (a long load) leaves a streamed voice more than a second of
// sound; past that it waits in silence and goes on from where it was, not from where it would be.
TEST(AudioRealtime, AStreamedVoiceWaitsForTheMainThreadWithoutLosingItsPlace) {
  Audio audio(Audio::Device::NULL_DEVICE);
  const Audio::VoiceId id = audio.play(voice(std::make_shared<WatchedStream>(10.0), true));
  audio.update(0.0);
  auto out = audio_test::render(audio, 2 * Audio::MIX_RATE);
  auto loud = [&](int from_frame, int to_frame) {
    float peak = 0.0f;
    for (int f = from_frame; f < to_frame; ++f) peak = std::max(peak, std::fabs(out[2 * f]));
    return peak;
  };
  EXPECT_GT(loud(Audio::MIX_RATE - 480, Audio::MIX_RATE), 0.2f) << "a second ahead";
  EXPECT_EQ(loud(2 * Audio::MIX_RATE - 4800, 2 * Audio::MIX_RATE), 0.0f);
  const double waited_at = audio.position(id);
  EXPECT_GT(waited_at, 1.0);
  EXPECT_LT(waited_at, 1.9);
  EXPECT_TRUE(audio.is_playing(id));
  audio.update(0.0);
  out = audio_test::render(audio, 4800);
  EXPECT_GT(loud(0, 4800), 0.2f);
  EXPECT_NEAR(audio.position(id), waited_at + 0.1, 1e-3);
}

}  // namespace
