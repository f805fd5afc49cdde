/*
 * Turns a PeerValue tree into a small packet and back. A packet is a version byte followed by one
 * value, and each value is a kind byte followed by its content, with counts and integers in
 * little-endian order. encode_peer() and decode_peer() handle the version and the packet size,
 * while enc() and dec() recurse through lists and dictionaries under the same limits. Any failure
 * discards the whole result, so callers never see a partial packet or value.
 */
#include "engine/net/peer_codec.h"

#include <cstring>

namespace eng::net {

using namespace peer_codec;

// A linear scan, short because decoded dictionaries hold at most 16 entries. A value of another
// kind has an empty dict_ and gives nullptr. The pointer refers into this value and lasts only
// while it is unchanged.
const PeerValue* PeerValue::get(std::string_view key) const {
  for (const auto& [k, v] : dict_)
    if (k == key) return &v;
  return nullptr;
}

int64_t PeerValue::int_or(std::string_view key, int64_t fallback) const {
  const PeerValue* v = get(key);
  return v && v->is_int() ? v->as_int() : fallback;
}

std::string PeerValue::text_or(std::string_view key, std::string fallback) const {
  const PeerValue* v = get(key);
  return v && v->is_text() ? v->text() : fallback;
}

namespace {

// n is the number of continuation bytes and cp the code point built from them: C3 A9 starts with 3
// and becomes (3 << 6) | 0x29 = 0xE9.
bool valid_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = uint8_t(s[i]);
    size_t n;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, cp = c & 0x07;
    } else {
      return false;
    }
    // The lead byte and n more must fit, so a sequence cut off at the end is refused before
    // anything past it is read.
    if (s.size() - i <= n) return false;
    for (size_t k = 1; k <= n; ++k) {
      auto d = uint8_t(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past U+10FFFF. C0 AF would decode to 0x2F,
    // which needs one byte, and fails as n == 1 with cp below 0x80.
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

// Low byte first: 256 is written as 00 01. Callers check their limits beforehand, so the size
// always fits in 16 bits.
void put16(std::string& out, size_t v) {
  out += char(v & 0xFF);
  out += char((v >> 8) & 0xFF);
}

// Appends as it goes and may leave a partial value in out when it returns false; encode_peer()
// then throws the buffer away.
bool enc(const PeerValue& v, std::string& out, int depth) {
  out += char(uint8_t(v.kind()));
  switch (v.kind()) {
    case PeerValue::Kind::INT: {
      auto u = uint64_t(v.as_int());
      for (int b = 0; b < 8; ++b) out += char((u >> (8 * b)) & 0xFF);
      return true;
    }
    case PeerValue::Kind::BOOL:
      out += char(v.as_bool() ? 1 : 0);
      return true;
    case PeerValue::Kind::TEXT:
      if (v.text().size() > MAX_TEXT || !valid_utf8(v.text())) return false;
      put16(out, v.text().size());
      out += v.text();
      return true;
    case PeerValue::Kind::INT32S: {
      if (v.int32s().size() > MAX_INT32S) return false;
      put16(out, v.int32s().size());
      for (int32_t x : v.int32s()) {
        auto u = uint32_t(x);
        for (int b = 0; b < 4; ++b) out += char((u >> (8 * b)) & 0xFF);
      }
      return true;
    }
    case PeerValue::Kind::LIST:
      // The root has depth 0, so with MAX_DEPTH 2 a list may hold lists, but those may hold only
      // plain values and integer arrays.
      if (depth >= MAX_DEPTH || v.list().size() > MAX_ITEMS) return false;
      put16(out, v.list().size());
      for (const auto& x : v.list())
        if (!enc(x, out, depth + 1)) return false;
      return true;
    case PeerValue::Kind::DICT:
      if (depth >= MAX_DEPTH || v.dict().size() > MAX_ITEMS) return false;
      put16(out, v.dict().size());
      for (size_t i = 0; i < v.dict().size(); ++i) {
        const auto& [k, x] = v.dict()[i];
        if (k.size() > MAX_KEY || !valid_utf8(k)) return false;
        // Each key is compared with those before it, because the decoder refuses a dictionary with
        // a repeated key.
        for (size_t j = 0; j < i; ++j)
          if (v.dict()[j].first == k) return false;
        put16(out, k.size());
        out += k;
        if (!enc(x, out, depth + 1)) return false;
      }
      return true;
  }
  return false;
}

// A cursor over the packet. pos never passes in.size(), which keeps left() from wrapping around,
// and a failed read leaves pos where it was.
struct Reader {
  std::string_view in;
  size_t pos = 0;
  size_t left() const { return in.size() - pos; }
  bool u8(uint8_t& v) {
    if (left() < 1) return false;
    v = uint8_t(in[pos++]);
    return true;
  }
  bool u16(size_t& v) {
    if (left() < 2) return false;
    v = size_t(uint8_t(in[pos])) | (size_t(uint8_t(in[pos + 1])) << 8);
    pos += 2;
    return true;
  }
  bool bytes(size_t n, std::string& out) {
    if (left() < n) return false;
    out.assign(in.substr(pos, n));
    pos += n;
    return true;
  }
};

bool dec(Reader& r, PeerValue& out, int depth) {
  uint8_t tag = 0;
  if (!r.u8(tag)) return false;
  switch (tag) {
    case uint8_t(PeerValue::Kind::INT): {
      if (r.left() < 8) return false;
      uint64_t u = 0;
      for (int b = 0; b < 8; ++b) u |= uint64_t(uint8_t(r.in[r.pos + size_t(b)])) << (8 * b);
      r.pos += 8;
      out = PeerValue(int64_t(u));
      return true;
    }
    case uint8_t(PeerValue::Kind::BOOL): {
      uint8_t b = 0;
      // Only 0 and 1 are accepted, so each boolean has a single encoding.
      if (!r.u8(b) || b > 1) return false;
      out = PeerValue(b == 1);
      return true;
    }
    case uint8_t(PeerValue::Kind::TEXT): {
      size_t n = 0;
      std::string s;
      if (!r.u16(n) || n > MAX_TEXT || !r.bytes(n, s) || !valid_utf8(s)) return false;
      out = PeerValue(std::move(s));
      return true;
    }
    case uint8_t(PeerValue::Kind::INT32S): {
      size_t n = 0;
      // The bytes must be present before the vector is allocated: a count of 64 needs 256 bytes
      // left.
      if (!r.u16(n) || n > MAX_INT32S || r.left() < n * 4) return false;
      std::vector<int32_t> v(n);
      for (size_t i = 0; i < n; ++i) {
        uint32_t u = 0;
        for (int b = 0; b < 4; ++b) u |= uint32_t(uint8_t(r.in[r.pos + size_t(b)])) << (8 * b);
        r.pos += 4;
        v[i] = int32_t(u);
      }
      out = PeerValue(std::move(v));
      return true;
    }
    case uint8_t(PeerValue::Kind::LIST): {
      size_t n = 0;
      // Every element takes at least two bytes, so n is checked against what is left.
      if (depth >= MAX_DEPTH || !r.u16(n) || n > MAX_ITEMS || r.left() < n * 2) return false;
      std::vector<PeerValue> v;
      v.reserve(n);
      for (size_t i = 0; i < n; ++i) {
        PeerValue x;
        if (!dec(r, x, depth + 1)) return false;
        v.push_back(std::move(x));
      }
      out = PeerValue(std::move(v));
      return true;
    }
    case uint8_t(PeerValue::Kind::DICT): {
      size_t n = 0;
      // The smallest entry takes four bytes: two for the key length, none for an empty key, and
      // two for a boolean with its kind byte.
      if (depth >= MAX_DEPTH || !r.u16(n) || n > MAX_ITEMS || r.left() < n * 4) return false;
      PeerValue::Dict d;
      d.reserve(n);
      for (size_t i = 0; i < n; ++i) {
        size_t kl = 0;
        std::string k;
        if (!r.u16(kl) || kl > MAX_KEY || !r.bytes(kl, k) || !valid_utf8(k)) return false;
        for (const auto& e : d)
          if (e.first == k) return false;  // one meaning per key
        PeerValue x;
        if (!dec(r, x, depth + 1)) return false;
        d.emplace_back(std::move(k), std::move(x));
      }
      out = PeerValue(std::move(d));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

std::optional<std::string> encode_peer(const PeerValue& v) {
  std::string out;
  out += char(VERSION);
  // The total is checked separately because parts within their own limits can add up to more: a
  // list of four 256-byte texts takes 1 + 1 + 2 + 4 * 259 = 1040 bytes.
  if (!enc(v, out, 0) || out.size() > MAX_PACKET) return std::nullopt;
  return out;
}

std::optional<PeerValue> decode_peer(std::string_view bytes) {
  if (bytes.size() < 2 || bytes.size() > MAX_PACKET || uint8_t(bytes[0]) != VERSION) return std::nullopt;
  Reader r{bytes, 1};
  PeerValue v;
  // Bytes left over after the value make the packet invalid.
  if (!dec(r, v, 0) || r.left() != 0) return std::nullopt;
  return v;
}

}  // namespace eng::net
