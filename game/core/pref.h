#pragma once
// The settings facade every part of the game reads: the table of the 22 keys with their
// defaults, reads and writes forwarded to the "Settings" singleton (defaults when it is
// absent), the mobile-device test and the lookup of a singleton by name.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {
class Node;
class SceneTree;
}  // namespace eng

namespace game {

// A setting's value: none (unknown key), a boolean, an integer or a real.
using PrefValue = std::variant<std::monostate, bool, std::int64_t, double>;

struct PrefDefault {
  const char* key;
  PrefValue value;
  // The range the typed readers clamp to (numbers only).
  double lo = 0, hi = 0;
};

class Pref {
 public:
  static constexpr std::size_t COUNT = 22;
  // Also the order of applying at start-up and of the keys in the file.
  static const std::array<PrefDefault, COUNT> DEFAULTS;

  // The index of a key in DEFAULTS, or -1.
  static int index_of(std::string_view key);
  static bool has_key(std::string_view key) { return index_of(key) >= 0; }
  // The table's default, or none for a key not in the table.
  static PrefValue default_of(std::string_view key);

  // The current value from Settings, the default when Settings is absent, none for an unknown key.
  static PrefValue get_value(std::string_view key);
  // False when Settings could not write the change to its file (see Settings::set_value).
  static bool set_value(std::string_view key, const PrefValue& value);
  static bool reset(const std::vector<std::string>& keys);
  // In force at once, written later (see Settings::edit); flush() writes what is pending.
  static void edit(std::string_view key, const PrefValue& value);
  static bool flush();
  static void reset_all();
  static void buzz(int ms = 30);

  // Typed readers: the value converted to the key's type and clamped to its range, so that a
  // hand-edited file cannot hand a reader a negative cap, a zero scale or quality 7.
  static double get_real(std::string_view key);
  static std::int64_t get_int(std::string_view key);
  static bool get_bool(std::string_view key);

  // Whether the device counts as a phone or tablet; computed once and cached.
  static bool mobile();
  static void forget_mobile();  // tests

  // The scene tree that node() looks in; the app sets it, Settings sets it on entering a tree.
  static void attach(eng::SceneTree* tree) { tree_ = tree; }
  static void detach(eng::SceneTree* tree) {
    if (tree_ == tree) tree_ = nullptr;
  }
  static eng::SceneTree* tree() { return tree_; }
  // The node of that name directly under the root, or nullptr without one or without a tree.
  static eng::Node* node(const std::string& name);

  // Conversions used by the store and the readers. Empty when the value cannot be taken
  // (none, or a non-finite real).
  static std::optional<PrefValue> convert_like(const PrefValue& value, const PrefValue& like);
  static std::optional<double> as_real(const PrefValue& v);
  static std::optional<std::int64_t> as_int(const PrefValue& v);
  static std::optional<bool> as_bool(const PrefValue& v);

 private:
  static inline eng::SceneTree* tree_ = nullptr;
  static inline int mobile_cache_ = -1;
};

}  // namespace game
