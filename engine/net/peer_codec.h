#pragma once
// The values the two games exchange: integers, texts, booleans, lists, dictionaries and
// arrays of 32-bit integers, in a small self-describing binary form that starts with the
// protocol version. The decoder checks every bound and refuses anything malformed; it never
// allocates more than the packet could hold.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng::net {

class PeerValue {
 public:
  enum class Kind : uint8_t { INT = 1, TEXT = 2, LIST = 3, DICT = 4, INT32S = 5, BOOL = 6 };
  using Dict = std::vector<std::pair<std::string, PeerValue>>;

  PeerValue() = default;  // the integer 0
  PeerValue(int64_t v) : kind_(Kind::INT), int_(v) {}
  PeerValue(int v) : kind_(Kind::INT), int_(v) {}
  PeerValue(bool v) : kind_(Kind::BOOL), int_(v ? 1 : 0) {}
  PeerValue(std::string v) : kind_(Kind::TEXT), text_(std::move(v)) {}
  PeerValue(const char* v) : kind_(Kind::TEXT), text_(v) {}
  PeerValue(std::vector<PeerValue> v) : kind_(Kind::LIST), list_(std::move(v)) {}
  PeerValue(Dict v) : kind_(Kind::DICT), dict_(std::move(v)) {}
  PeerValue(std::vector<int32_t> v) : kind_(Kind::INT32S), ints_(std::move(v)) {}

  Kind kind() const { return kind_; }
  bool is_int() const { return kind_ == Kind::INT; }
  bool is_text() const { return kind_ == Kind::TEXT; }
  bool is_bool() const { return kind_ == Kind::BOOL; }
  bool is_list() const { return kind_ == Kind::LIST; }
  bool is_dict() const { return kind_ == Kind::DICT; }
  bool is_int32s() const { return kind_ == Kind::INT32S; }

  int64_t as_int() const { return kind_ == Kind::INT ? int_ : 0; }
  bool as_bool() const { return kind_ == Kind::BOOL && int_ != 0; }
  const std::string& text() const { return text_; }
  const std::vector<PeerValue>& list() const { return list_; }
  const Dict& dict() const { return dict_; }
  const std::vector<int32_t>& int32s() const { return ints_; }

  // Dictionary lookups; nullptr, or the fallback, when absent or of another kind.
  const PeerValue* get(std::string_view key) const;
  int64_t int_or(std::string_view key, int64_t fallback) const;
  std::string text_or(std::string_view key, std::string fallback) const;

  bool operator==(const PeerValue& o) const = default;

 private:
  Kind kind_ = Kind::INT;
  int64_t int_ = 0;
  std::string text_;
  std::vector<PeerValue> list_;
  Dict dict_;
  std::vector<int32_t> ints_;
};

namespace peer_codec {
constexpr uint8_t VERSION = 1;
constexpr size_t MAX_PACKET = 1024;
constexpr size_t MAX_TEXT = 256;
constexpr size_t MAX_KEY = 32;
constexpr size_t MAX_ITEMS = 16;
constexpr size_t MAX_INT32S = 64;
constexpr int MAX_DEPTH = 2;
}  // namespace peer_codec

// nullopt when the value breaks a limit the decoder would refuse.
std::optional<std::string> encode_peer(const PeerValue& v);
// nullopt for anything but one well-formed value of this version.
std::optional<PeerValue> decode_peer(std::string_view bytes);

}  // namespace eng::net
