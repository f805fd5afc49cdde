// Recorded fights read back from text: whatever the bytes, reading never fails badly, a replay it
// accepts writes back to text that reads the same, and it never holds more ticks than allowed.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/fight/sim/replay.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto r = game::fight::read_replay(text);
  if (!r) return 0;
  FUZZ_CHECK(static_cast<int>(r->inputs.size()) <= game::fight::Replay::MAX_TICKS);
  auto again = game::fight::read_replay(game::fight::write_replay(*r));
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(again->keys == r->keys && again->inputs == r->inputs && again->fingerprints == r->fingerprints);
  return 0;
}
