/*
 * Converts IPv4 addresses between text and a 32-bit number, and sorts the machine's addresses for
 * display, with the strict parser filtering out entries that are not IPv4.
 */
#include "engine/net/ipv4.h"

#include "engine/os/os.h"

namespace eng::net {

std::optional<uint32_t> parse_ipv4(std::string_view text) {
  uint32_t addr = 0;
  int parts = 0;
  size_t i = 0;
  while (parts < 4) {
    size_t start = i;
    uint32_t v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 3) v = v * 10 + uint32_t(text[i++] - '0');
    size_t len = i - start;
    if (len == 0 || v > 255 || (len > 1 && text[start] == '0')) return std::nullopt;
    addr = (addr << 8) | v;
    ++parts;
    if (parts < 4) {
      if (i >= text.size() || text[i] != '.') return std::nullopt;
      ++i;
    }
  }
  if (i != text.size()) return std::nullopt;
  return addr;
}

std::string format_ipv4(uint32_t a) {
  return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 255) + "." + std::to_string((a >> 8) & 255) +
         "." + std::to_string(a & 255);
}

std::vector<std::string> order_local_addresses(const std::vector<std::string>& addresses) {
  std::vector<std::string> first, rest;
  for (const auto& a : addresses) {
    if (!parse_ipv4(a)) continue;
    if (a.starts_with("127.") || a.starts_with("169.254.")) continue;
    bool priv = a.starts_with("192.168.") || a.starts_with("10.") || a.starts_with("172.");
    (priv ? first : rest).push_back(a);
  }
  // Both groups keep their input order, and duplicates stay.
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

std::vector<std::string> local_addresses() { return order_local_addresses(os::local_ipv4_addresses()); }

}  // namespace eng::net
