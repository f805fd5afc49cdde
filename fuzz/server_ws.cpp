// What the stand-in server reads from a WebSocket client, without a socket: a text frame as a
// "hello" (queue and relay) and a binary frame as a relayed peer packet that may be the host's
// "start" message. Input: the first byte picks the reading, the rest is the frame.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/net/peer_codec.h"
#include "server/api.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > stand_in::FRAME_CAP + 1) return 0;  // the transport refuses longer frames
  std::string_view frame(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    if (auto token = stand_in::hello_token(frame)) FUZZ_CHECK(!token->empty());
  } else if (auto seq = stand_in::start_seq(frame)) {
    FUZZ_CHECK(*seq >= 0);
    auto v = eng::net::decode_peer(frame);
    FUZZ_CHECK(v && v->text_or("t", "") == "start");
  }
  return 0;
}
