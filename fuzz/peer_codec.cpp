// Peer packets from the other game or through the relay: decode_peer on any bytes. What
// decodes must encode back to exactly the same bytes (the form has one spelling per value).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/net/peer_codec.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  auto v = eng::net::decode_peer(in);
  if (!v) return 0;
  (void)v->int_or("t", 0);
  (void)v->text_or("t", "");
  auto again = eng::net::encode_peer(*v);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(*again == in);
  return 0;
}
