#pragma once
// IPv4 text addresses: a strict parser and the machine's own addresses for the local game.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::net {

// Four decimal parts 0..255 separated by dots, no sign, space or leading zero; the address
// in host order.
std::optional<uint32_t> parse_ipv4(std::string_view text);
std::string format_ipv4(uint32_t host_order);

// The order the lobby shows: loopback, link-local and anything that is not IPv4 dropped;
// private ranges (192.168., 10., 172.) first, then the rest, each in the given order.
std::vector<std::string> order_local_addresses(const std::vector<std::string>& addresses);
// The machine's IPv4 interface addresses (from the OS layer) in that order.
std::vector<std::string> local_addresses();

}  // namespace eng::net
