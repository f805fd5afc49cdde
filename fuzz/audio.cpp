// Sounds from packs: AudioStream::from_bytes on any bytes (WAV through SDL, MP3 through mpg123),
// then a playback as the mixer does it: reads, a seek, a looping cursor and a copy.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_stream.h"
#include "support/fuzz_support.h"

namespace {

// Enough to pass the start of a long track and the end of a short one, without decoding hours.
constexpr int MAX_FRAMES = 48000 * 4;
constexpr int CHUNK = 1024;

int play(eng::AudioCursor& cursor, int channels, int limit) {
  std::vector<float> buf(static_cast<std::size_t>(CHUNK) * channels);
  int total = 0;
  while (total < limit) {
    const int got = cursor.read(buf.data(), CHUNK);
    FUZZ_CHECK(got >= 0 && got <= CHUNK);
    if (got == 0) break;
    total += got;
    if (got < CHUNK) break;
  }
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto stream = eng::AudioStream::from_bytes(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
  if (!stream) return 0;
  FUZZ_CHECK(stream->channels() == 1 || stream->channels() == 2);
  FUZZ_CHECK(stream->rate() > 0);
  FUZZ_CHECK(stream->length_frames() >= 0);
  (void)stream->length_seconds();

  const int channels = stream->channels();
  if (auto cursor = stream->open(false)) {
    const int played = play(*cursor, channels, MAX_FRAMES);
    if (stream->length_frames() <= MAX_FRAMES) FUZZ_CHECK(played <= stream->length_frames());
    cursor->seek(stream->length_frames() / 2);
    play(*cursor, channels, CHUNK * 4);
    cursor->seek(-5);
    play(*cursor, channels, CHUNK);
  }
  // A looping cursor goes on past the end (or stops on a stream that gives nothing).
  auto copy = stream->copy();
  copy->set_loop(true);
  if (auto looping = copy->open(true)) {
    looping->seek(std::max<std::int64_t>(0, stream->length_frames() - 100));
    play(*looping, channels, CHUNK * 3);
  }
  return 0;
}
