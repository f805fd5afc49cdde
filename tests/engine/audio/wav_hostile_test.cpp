// WAV files from packs that lie about their size or hold no sound.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/audio/audio_stream.h"
#include "engine/core/log.h"
#include "engine/support/sdl_alloc_probe.h"

namespace {

// A RIFF/WAVE file with a "fmt " chunk and a "data" chunk that claims `claimed` bytes and holds
// `payload` (the file simply ends when the claim is larger).
std::string wav(std::uint16_t format, std::uint16_t bits, std::uint16_t channels, const std::string& payload,
                std::uint32_t claimed) {
  std::string s;
  // RIFF numbers are little-endian, so the bytes are written low first whatever the host's order.
  const auto put16 = [&s](std::uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
  };
  const auto put32 = [&put16](std::uint32_t v) {
    put16(static_cast<std::uint16_t>(v & 0xFFFF));
    put16(static_cast<std::uint16_t>(v >> 16));
  };
  const std::uint32_t rate = 8000;
  const std::uint16_t block = static_cast<std::uint16_t>(channels * bits / 8);
  s += "RIFF";
  // 36 is "WAVE" (4), the fmt chunk (8 + 16) and the data chunk's header (8). The size follows the
  // real payload, so a false claim sits in the data chunk alone.
  put32(static_cast<std::uint32_t>(36 + payload.size()));
  s += "WAVEfmt ";
  put32(16);
  put16(format);
  put16(channels);
  put32(rate);
  put32(rate * block);
  put16(block);
  put16(bits);
  s += "data";
  put32(claimed);
  return s + payload;
}

constexpr std::uint16_t PCM = 1, FLOAT = 3;

}  // namespace

TEST(WavFromPacks, ChunkClaimingMoreThanTheFileHoldsPlaysWhatIsThere) {
  const std::string pcm(200, '\x40');  // 100 frames of 16-bit mono
  struct Case {
    const char* what;
    std::uint32_t claimed;
  };
  for (const Case& c : {Case{"exact", 200}, Case{"a little more", 260}, Case{"half a gigabyte", 0x200C823Bu},
                        Case{"4 GiB", 0xFFFFFFF0u}}) {
    SCOPED_TRACE(c.what);
    // Must exist before from_bytes() runs, so that the allocations made while loading are seen.
    test_support::SdlAllocProbe probe;
    auto s = eng::AudioStream::from_bytes(wav(PCM, 16, 1, pcm, c.claimed), "menteur.wav");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->length_frames(), 100);
    // One MiB is far above the 200 bytes present and far below the two huge claims. The claim of
    // 260 passes this check either way, so there the length is what tells.
    EXPECT_LT(probe.largest(), std::size_t(1) << 20) << "the claim reached the allocator";
  }
}

TEST(WavFromPacks, NoSoundAtAllIsRefusedWithALogLine) {
  // Declared before the sink that refers to it; the sink is removed at the end, before this vector
  // is destroyed.
  std::vector<std::string> lines;
  eng::set_log_sink([&](const std::string& line) { lines.push_back(line); });
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The last case does have data, but 2 bytes of a 4-byte sample make no whole frame.
  const Case cases[] = {
      {"8-bit, no data", wav(PCM, 8, 1, "", 0)},
      {"16-bit stereo, no data", wav(PCM, 16, 2, "", 0)},
      {"float, no data", wav(FLOAT, 32, 1, "", 0)},
      {"float, less than one sample", wav(FLOAT, 32, 1, std::string("\x01\x02", 2), 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lines.clear();
    EXPECT_EQ(eng::AudioStream::from_bytes(c.bytes, "vide.wav"), nullptr);
    // Stops the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("vide.wav"), std::string::npos) << lines.back();
  }
  eng::set_log_sink(nullptr);
}
