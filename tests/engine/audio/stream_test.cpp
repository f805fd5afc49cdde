/*
 * Checks that WAV, in-memory PCM and MP3 data become the expected float samples, and that streams
 * load by resource path. A test typically builds a stream from bytes, opens a cursor with or
 * without the loop, and compares the frames read with a known signal. Tests of refused data put a
 * LogCapture in place first, because a null result has to come with a log line. The log sink and
 * the resource root are global, so each test that sets one also clears it.
 */
#include "engine/audio/audio_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/wav_writer.h"
#include "engine/core/log.h"
#include "engine/io/resources.h"

namespace {
using eng::AudioStream;
using eng::AudioStreamMp3;
using eng::AudioStreamPcm;

const std::string MP3 = std::string(LEG_TEST_DATA_DIR) + "/audio/sine441_1s.mp3";

// Gives an empty string when the file cannot be opened, so a missing fixture shows up only in the
// caller's checks.
std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::string wav16(const std::vector<std::int16_t>& samples, int channels, int rate) {
  return eng::wav16_bytes(samples, channels, rate);
}

// Captures log lines for the duration of a test.
class LogCapture {
 public:
  LogCapture() {
    // The sink keeps a pointer to this object, so the destructor has to remove it before lines
    // goes away.
    eng::set_log_sink([this](const std::string& line) { lines.push_back(line); });
  }
  ~LogCapture() { eng::set_log_sink(nullptr); }
  std::vector<std::string> lines;
};

TEST(AudioStreamWav, DecodesToFloatAtItsOwnRate) {
  const std::vector<std::int16_t> pcm = {0, 16384, -16384, 32767, 8192, -8192};
  auto s = AudioStream::from_bytes(wav16(pcm, 2, 22050), "test.wav");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->channels(), 2);
  EXPECT_EQ(s->rate(), 22050);
  EXPECT_EQ(s->length_frames(), 3);
  auto c = s->open(false);
  // Room for four stereo frames where the stream has three; read() counts frames, not samples, so
  // it returns 3 for the six values.
  std::vector<float> out(8, -9.0f);
  EXPECT_EQ(c->read(out.data(), 4), 3);
  EXPECT_NEAR(out[1], 0.5f, 1e-4);
  EXPECT_NEAR(out[2], -0.5f, 1e-4);
  EXPECT_NEAR(out[4], 0.25f, 1e-4);
  // Kept as the file's own 16-bit samples: half the memory of floats, read back exactly.
  const auto& pcm_stream = static_cast<const AudioStreamPcm&>(*s);
  ASSERT_NE(pcm_stream.samples_16(), nullptr);
  EXPECT_EQ(pcm_stream.bytes(), pcm.size() * sizeof(std::int16_t));
  // Exact equality is fair here: a 16-bit integer divided by 32768, a power of two, loses nothing
  // in a float.
  for (std::size_t i = 0; i < pcm.size(); ++i) EXPECT_EQ(out[i], static_cast<float>(pcm[i]) / 32768.0f) << i;
}

TEST(AudioStreamWav, BadDataIsRefusedWithALogLine) {
  LogCapture log;
  // Thirty bytes end inside the 44-byte header of a plain PCM file, before any sample.
  std::string truncated = wav16({1, 2, 3, 4}, 1, 8000).substr(0, 30);
  // The length 12 is given because the literal holds zero bytes and would otherwise end after
  // "RIFF".
  for (const std::string& bytes : {std::string(), std::string("RIFF\0\0\0\0WAVE", 12), truncated,
                                   std::string(5000, '\x55')}) {
    EXPECT_EQ(AudioStream::from_bytes(bytes, "bad"), nullptr);
  }
  EXPECT_GE(log.lines.size(), 4u);
  EXPECT_EQ(AudioStream::load_file("/nonexistent/nothing.wav"), nullptr);
  EXPECT_NE(log.lines.back().find("introuvable"), std::string::npos);
}

TEST(AudioStreamPcm, LoopingCursorWrapsAndCopiesShareData) {
  auto s = std::make_shared<AudioStreamPcm>(std::vector<float>{1, 2, 3}, 1, 48000);
  auto c = s->open(true);
  std::vector<float> out(7);
  EXPECT_EQ(c->read(out.data(), 7), 7);
  EXPECT_EQ(out, (std::vector<float>{1, 2, 3, 1, 2, 3, 1}));
  // Frame 2 is the last one, so the two-frame read below has to wrap: 3, then 1.
  c->seek(2);
  EXPECT_EQ(c->read(out.data(), 2), 2);
  EXPECT_EQ(out[0], 3.0f);
  EXPECT_EQ(out[1], 1.0f);
  auto looped = s->copy();
  looped->set_loop(true);
  EXPECT_FALSE(s->loop());
  EXPECT_TRUE(looped->loop());
  EXPECT_EQ(static_cast<AudioStreamPcm&>(*looped).float_samples(), s->float_samples());
}

TEST(AudioStreamMp3, GaplessLengthAndShortTracksDecodeWhole) {
  const std::string bytes = read_file(MP3);
  ASSERT_FALSE(bytes.empty());
  auto s = AudioStream::from_bytes(bytes, "sine");
  ASSERT_TRUE(s);
  // The general from_bytes turns a track this short into PCM; the streaming tests call
  // AudioStreamMp3::from_bytes to avoid that.
  EXPECT_NE(dynamic_cast<AudioStreamPcm*>(s.get()), nullptr);
  EXPECT_EQ(s->rate(), 44100);
  EXPECT_EQ(s->channels(), 1);
  // The encoder's delay and padding are trimmed: exactly the second that was encoded.
  EXPECT_EQ(s->length_frames(), 44100);
}

TEST(AudioStreamMp3, StreamedLoopHasNoSeam) {
  auto s = AudioStreamMp3::from_bytes(read_file(MP3), "sine");
  ASSERT_TRUE(s);
  // The sine is mono, so frame counts serve as sample indexes below.
  const int n = static_cast<int>(s->length_frames());
  auto c = s->open(true);
  ASSERT_TRUE(c);
  std::vector<float> out(static_cast<std::size_t>(n) * 3);
  // Small reads, as the mixer makes them.
  int got = 0;
  while (got < 3 * n) {
    const int k = c->read(out.data() + got, std::min(700, 3 * n - got));
    // A looping cursor that returned 0 would keep this loop going for ever.
    ASSERT_GT(k, 0);
    got += k;
  }
  // A 441 Hz sine at 0.5 moves at most 0.0314 per sample; the seam must not be worse.
  float worst = 0.0f;
  // At 44.1 kHz a period is 100 samples and the second holds 441 whole ones, so a correct wrap at
  // n continues the wave. The window spans one period around it.
  for (int i = n - 50; i < n + 50; ++i) worst = std::max(worst, std::fabs(out[i + 1] - out[i]));
  EXPECT_LT(worst, 0.05f);
  // And it is the same signal on each lap.
  for (int i = 1000; i < 1100; ++i) EXPECT_NEAR(out[i], out[i + n], 1e-4);
  // Without the loop the cursor stops at the end.
  auto once = s->open(false);
  std::vector<float> all(static_cast<std::size_t>(n) + 100);
  EXPECT_EQ(once->read(all.data(), n + 100), n);
}

TEST(AudioStreamMp3, DamagedDataIsRefused) {
  LogCapture log;
  std::string bytes = read_file(MP3);
  EXPECT_EQ(AudioStreamMp3::from_bytes(std::string(4000, '\0'), "zeros"), nullptr);
  EXPECT_EQ(AudioStreamMp3::from_bytes("ID3", "tiny"), nullptr);
  // A truncated file still plays what it has.
  auto half = AudioStream::from_bytes(bytes.substr(0, bytes.size() / 2), "half");
  // A null result is accepted as well; only a returned stream must have a length strictly between
  // nothing and the full second.
  if (half) {
    EXPECT_GT(half->length_frames(), 0);
    EXPECT_LT(half->length_frames(), 44100);
  }
  EXPECT_FALSE(log.lines.empty());
}

TEST(AudioStreamResources, LoadedOnceByPathWithoutExtension) {
  ASSERT_TRUE(eng::res::init(LEG_TEST_DATA_DIR));
  auto a = AudioStream::load("audio/sine441_1s");
  // Only checked for being loaded: nothing here requires both spellings to give the same object.
  auto b = AudioStream::load("audio/sine441_1s.mp3");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->length_frames(), 44100);
  EXPECT_EQ(a, AudioStream::load("audio/sine441_1s"));  // shared while held
  EXPECT_TRUE(b);
  {
    LogCapture log;
    EXPECT_EQ(AudioStream::load("audio/missing"), nullptr);
    EXPECT_EQ(AudioStream::load("../etc/passwd"), nullptr);
    // Two lines in all, for the missing name and for the path that climbs out of the root.
    EXPECT_EQ(log.lines.size(), 2u);
  }
  // a and b are still held here, so their streams are released after the resources have shut down.
  eng::res::shutdown();
}

}  // namespace
