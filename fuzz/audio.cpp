// Sounds from packs: AudioStream::from_bytes on any bytes (WAV through SDL, MP3 through mpg123),
// then a playback as the mixer does it: reads, a seek, a looping cursor and a copy.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_stream.h"
#include "support/fuzz_support.h"

namespace {

// Enough to pass the start of a long track and the end of a short one, without decoding hours.
constexpr int MAX_FRAMES = 48000 * 4;
constexpr int CHUNK = 1024;

// The decoders are not instrumented, so a write past the frames asked for would go unseen:
// guard floats after the buffer catch it.
constexpr float GUARD = -1234.5f;
constexpr std::size_t GUARDS = 4096;

int play(eng::AudioCursor& cursor, int channels, int limit) {
  const std::size_t n = static_cast<std::size_t>(CHUNK) * channels;
  std::vector<float> buf(n + GUARDS, GUARD);
  int total = 0;
  while (total < limit) {
    const int got = cursor.read(buf.data(), CHUNK);
    for (std::size_t i = n; i < buf.size(); ++i) FUZZ_CHECK(buf[i] == GUARD);
    FUZZ_CHECK(got >= 0 && got <= CHUNK);
    if (got == 0) break;
    total += got;
    if (got < CHUNK) break;
  }
  return total;
}

void check_and_play(const std::shared_ptr<eng::AudioStream>& stream) {
  FUZZ_CHECK(stream->channels() == 1 || stream->channels() == 2);
  FUZZ_CHECK(stream->rate() > 0);
  FUZZ_CHECK(stream->length_frames() >= 0);
  (void)stream->length_seconds();

  const int channels = stream->channels();
  if (auto cursor = stream->open(false)) {
    const int played = play(*cursor, channels, MAX_FRAMES);
    // Decoded sound plays exactly its length. A streamed MP3 plays what its decoder reads, which
    // for damaged data may differ from what the scan counted.
    if (dynamic_cast<const eng::AudioStreamPcm*>(stream.get()) && stream->length_frames() <= MAX_FRAMES)
      FUZZ_CHECK(played == stream->length_frames());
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
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (auto stream = eng::AudioStream::from_bytes(bytes, "fuzz")) check_and_play(stream);
  // Short tracks are decoded whole above; the cursor that decodes while it plays gets every
  // MP3 too, not only the long ones.
  if (bytes.compare(0, 4, "RIFF") != 0)
    if (auto mp3 = eng::AudioStreamMp3::from_bytes(bytes, "fuzz.mp3")) check_and_play(mp3);
  return 0;
}
