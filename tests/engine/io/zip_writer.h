#pragma once
// Writes zip archives with stored (uncompressed) entries: enough to build content packs in
// tests without shipping binary fixtures.
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace test_io {

inline uint32_t crc32(const std::string& data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : data) {
    crc ^= byte;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

class ZipWriter {
 public:
  void add(std::string name, std::string data) { entries_.emplace_back(std::move(name), std::move(data)); }

  std::string bytes() const {
    std::string out, central;
    for (const auto& [name, data] : entries_) {
      const uint32_t offset = uint32_t(out.size());
      const uint32_t crc = crc32(data);
      u32(out, 0x04034b50); u16(out, 10); u16(out, 0); u16(out, 0);  // version, flags, stored
      u16(out, 0); u16(out, 0x21);                                   // time, date (1980-01-01)
      u32(out, crc); u32(out, uint32_t(data.size())); u32(out, uint32_t(data.size()));
      u16(out, uint16_t(name.size())); u16(out, 0);
      out += name;
      out += data;

      u32(central, 0x02014b50); u16(central, 20); u16(central, 10); u16(central, 0); u16(central, 0);
      u16(central, 0); u16(central, 0x21);
      u32(central, crc); u32(central, uint32_t(data.size())); u32(central, uint32_t(data.size()));
      u16(central, uint16_t(name.size())); u16(central, 0); u16(central, 0);  // extra, comment
      u16(central, 0); u16(central, 0); u32(central, 0);                    // disk, attributes
      u32(central, offset);
      central += name;
    }
    const uint32_t central_offset = uint32_t(out.size());
    out += central;
    u32(out, 0x06054b50); u16(out, 0); u16(out, 0);
    u16(out, uint16_t(entries_.size())); u16(out, uint16_t(entries_.size()));
    u32(out, uint32_t(central.size())); u32(out, central_offset); u16(out, 0);
    return out;
  }

  void save(const std::string& path) const { std::ofstream(path, std::ios::binary) << bytes(); }

 private:
  static void u16(std::string& s, uint16_t v) {
    s += char(v & 0xFF);
    s += char(v >> 8);
  }
  static void u32(std::string& s, uint32_t v) {
    u16(s, uint16_t(v & 0xFFFF));
    u16(s, uint16_t(v >> 16));
  }

  std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace test_io
