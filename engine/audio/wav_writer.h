/*
 * Writes a 44-byte header and then the samples, byte by byte in little-endian order, so the result
 * is the same on every machine.
 */
#pragma once
// Builds a 16-bit PCM WAV file in memory (generated sounds, test fixtures).
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

inline std::string wav16_bytes(const std::vector<std::int16_t>& interleaved, int channels, int rate) {
  std::string s;
  const auto put16 = [&s](std::uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
  };
  const auto put32 = [&put16](std::uint32_t v) {
    put16(static_cast<std::uint16_t>(v & 0xFFFF));
    put16(static_cast<std::uint16_t>(v >> 16));
  };
  const auto data = static_cast<std::uint32_t>(interleaved.size() * 2);
  s += "RIFF";
  // Counts what follows this field: 100 mono samples give 36 + 200 = 236.
  put32(36 + data);
  s += "WAVEfmt ";
  put32(16);
  put16(1);  // integer PCM
  put16(static_cast<std::uint16_t>(channels));
  put32(static_cast<std::uint32_t>(rate));
  put32(static_cast<std::uint32_t>(rate * channels * 2));
  // Bytes per frame: 4 for stereo.
  put16(static_cast<std::uint16_t>(channels * 2));
  put16(16);
  s += "data";
  put32(data);
  for (std::int16_t v : interleaved) put16(static_cast<std::uint16_t>(v));
  return s;
}

}  // namespace eng
