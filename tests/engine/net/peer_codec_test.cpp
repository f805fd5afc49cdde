/*
 * Checks the binary peer codec in both directions: values must survive encoding and decoding
 * unchanged, and both sides must refuse what breaks the limits. The encoder is given values and
 * the decoder hand-written packets, so malformed input the encoder would not produce is covered
 * too. Tables carry a label for each packet, which a failed check prints.
 */
#include <gtest/gtest.h>

#include "engine/net/peer_codec.h"

using eng::net::decode_peer;
using eng::net::encode_peer;
using eng::net::PeerValue;

namespace {
std::string bytes(std::initializer_list<int> b) {
  std::string s;
  // The cast keeps the low eight bits, so 0xFF becomes the byte FF even where char is signed.
  for (int x : b) s += char(x);
  return s;
}
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
}  // namespace

TEST(PeerCodec, LinkPacketsAndMessagesRoundTripAtTheirSizes) {
  struct Case {
    const char* what;
    PeerValue v;
    size_t size;
  };
  std::vector<int32_t> bits(12, 0x3FF);
  // The ping's 17 bytes are 1 for the version, 3 for the list's tag and count, 4 for a one-letter
  // text and 9 for an integer. The input packet adds 3 + 12 * 4 = 51 bytes of int32 values to the
  // same 17, which gives 68.
  Case cases[] = {
      {"ping", PeerValue(std::vector<PeerValue>{"p", int64_t(123456789)}), 17},
      {"input", PeerValue(std::vector<PeerValue>{"i", 600, PeerValue(bits)}), 68},
      {"check", PeerValue(std::vector<PeerValue>{"c", 60, int64_t(-1)}), 26},
      {"sel", PeerValue(PeerValue::Dict{{"t", "sel"}, {"cursor", 26}, {"step", 2}, {"palette", 4}}), 0},
      {"flags", PeerValue(PeerValue::Dict{{"t", "x"}, {"on", true}, {"off", false}, {"txt", "Léoparde"}}), 0},
      {"negative", PeerValue(std::vector<PeerValue>{INT64_MIN, INT64_MAX, PeerValue(std::vector<int32_t>{INT32_MIN})}), 0},
  };
  for (const auto& c : cases) {
    auto enc = encode_peer(c.v);
    ASSERT_TRUE(enc) << c.what;
    // A size of 0 means that only the round trip is checked.
    if (c.size) {
      EXPECT_EQ(enc->size(), c.size) << c.what;
    }
    EXPECT_EQ(uint8_t((*enc)[0]), eng::net::peer_codec::VERSION);
    auto dec = decode_peer(*enc);
    ASSERT_TRUE(dec) << c.what;
    EXPECT_EQ(*dec, c.v) << c.what;
  }
  // Index 3 is the "sel" entry, so the table's order matters here.
  auto sel = decode_peer(*encode_peer(cases[3].v));
  EXPECT_EQ(sel->text_or("t", ""), "sel");
  EXPECT_EQ(sel->int_or("cursor", -1), 26);
  // A missing key gives the caller's fallback, as does a value of the wrong kind.
  EXPECT_EQ(sel->int_or("missing", 7), 7);
  EXPECT_EQ(sel->int_or("t", 7), 7);  // a text is not an integer
}

TEST(PeerCodec, EncoderRefusesWhatTheDecoderWould) {
  std::vector<PeerValue> many(17, PeerValue(1));
  // Three lists inside one another, one level more than the decoder accepts.
  PeerValue deep(std::vector<PeerValue>{PeerValue(std::vector<PeerValue>{PeerValue(std::vector<PeerValue>{})})});
  PeerValue cases[] = {
      PeerValue(std::string(257, 'a')),
      PeerValue(many),
      PeerValue(std::vector<int32_t>(65, 1)),
      PeerValue(PeerValue::Dict{{std::string(33, 'k'), 1}}),
      PeerValue(PeerValue::Dict{{"a", 1}, {"a", 2}}),
      PeerValue(std::string("\xff\xfe")),
      deep,
  };
  for (const auto& v : cases) EXPECT_FALSE(encode_peer(v));
  // Within every limit but over the packet size.
  std::vector<PeerValue> texts(5, PeerValue(std::string(250, 'x')));
  // Five texts of 250 bytes hold 1250 bytes of characters alone.
  EXPECT_FALSE(encode_peer(PeerValue(texts)));
}

TEST(PeerCodec, DecoderRefusesMalformedPackets) {
  struct Case {
    const char* what;
    std::string in;
  };
  // Lengths and counts take two bytes, the low one first: 1, 1 announces 1 + 256 = 257 letters.
  // Where an entry tests a text, key, list or int32 limit, the announced content really follows,
  // so a shortage of bytes cannot be the cause of the refusal.
  Case cases[] = {
      {"empty", ""},
      {"version only", bytes({1})},
      {"other version", bytes({2, 6, 1})},
      {"unknown tag", bytes({1, 9})},
      {"short int", bytes({1, 1, 1, 2, 3})},
      {"trailing byte", bytes({1, 6, 1, 0})},
      {"bool not 0 or 1", bytes({1, 6, 2})},
      {"text longer than packet", bytes({1, 2, 10, 0, 'a'})},
      {"text over limit", std::string(bytes({1, 2, 1, 1})) + std::string(257, 'a')},
      {"bad utf-8", bytes({1, 2, 2, 0, 0xC3, 0x28})},
      {"overlong utf-8", bytes({1, 2, 2, 0, 0xC0, 0xAF})},
      {"list count beyond bytes", bytes({1, 3, 0xFF, 0xFF})},
      {"list over limit", std::string(bytes({1, 3, 17, 0})) + repeat(bytes({6, 0}), 17)},
      {"int32s beyond bytes", bytes({1, 5, 64, 0, 1, 2, 3, 4})},
      {"int32s over limit", std::string(bytes({1, 5, 65, 0})) + std::string(65 * 4, '\0')},
      {"depth 3", bytes({1, 3, 1, 0, 3, 1, 0, 3, 0, 0})},
      {"duplicate key", bytes({1, 4, 2, 0, 1, 0, 'a', 6, 1, 1, 0, 'a', 6, 0})},
      {"key over limit", std::string(bytes({1, 4, 1, 0, 33, 0})) + std::string(33, 'k') + bytes({6, 1})},
      {"too big", std::string(bytes({1, 2, 0, 4})) + std::string(1024, 'a')},
  };
  for (const auto& c : cases) EXPECT_FALSE(decode_peer(c.in)) << c.what;
  // Nesting of depth 2 is fine.
  EXPECT_TRUE(decode_peer(bytes({1, 3, 1, 0, 3, 0, 0})));
}
