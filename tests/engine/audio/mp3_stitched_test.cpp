// MP3 data from packs made of tracks stitched together, whose format changes on the way.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/io/file_util.h"
#include "engine/audio/audio_stream.h"

namespace {

std::string slurp(const std::string& name) {
  return eng::fs::read_file(std::string(LEG_TEST_DATA_DIR) + "/audio/" + name).value_or("");
}

std::int64_t played(const eng::AudioStream& s) {
  auto cursor = s.open(false);
  std::vector<float> buf(1024 * 2);
  std::int64_t total = 0;
  for (int got = 1024; got == 1024;) {
    got = cursor->read(buf.data(), 1024);
    total += got;
  }
  return total;
}

}  // namespace

TEST(Mp3FromPacks, StitchedTracksAreReadUpToTheFirstChange) {
  // One second at 44.1 kHz, then a track at 16 kHz: the decoder's seeks and its count of the
  // length go wrong past such a change, so the stream ends there.
  const std::string bytes = slurp("sine441_1s.mp3") + slurp("mono_16k.mp3");
  auto mp3 = eng::AudioStreamMp3::from_bytes(bytes, "cousu.mp3");
  ASSERT_TRUE(mp3);
  EXPECT_EQ(mp3->rate(), 44100);
  EXPECT_EQ(mp3->length_frames(), 44100);
  EXPECT_EQ(played(*mp3), mp3->length_frames()) << "the length is what plays";
  auto pcm = mp3->decode();
  ASSERT_TRUE(pcm);
  EXPECT_EQ(pcm->length_frames(), 44100);
}
