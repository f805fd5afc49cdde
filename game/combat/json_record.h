#pragma once
// Reads the fields of one content record (a JSON object) with defaults, ranges and type checks.
// Every correction is written down as a note (and logged), so the game keeps running on a bad
// file and the validator can report exactly what was wrong.
#include <nlohmann/json.hpp>

#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/combat/content_types.h"

namespace game {

struct LoadNote {
  std::string path;     // resource path of the record
  std::string message;  // French, for the log and the validator
  std::string rule;     // the content rule it breaks ("format", "waves", ...); "" for a plain fallback
};

class LoadNotes {
 public:
  // Logs the note under [combat] and keeps it.
  void add(const std::string& path, const std::string& message, std::string rule = "format");
  const std::vector<LoadNote>& all() const { return notes_; }
  void clear() { notes_.clear(); }

 private:
  std::vector<LoadNote> notes_;
};

class JsonRecord {
 public:
  // Whole numbers without a range of their own stay within ±INT_LIMIT, so a sum of a few of them
  // fits an int. A product of two does not (100000² > 2³¹): multiply record values in
  // std::int64_t.
  static constexpr int INT_LIMIT = 100000;
  static constexpr std::size_t MAX_LIST = 1024;
  static constexpr std::size_t MAX_TEXT = 256;
  static constexpr std::size_t MAX_FILE_BYTES = 1u << 20;
  static constexpr int MAX_DEPTH = 16;

  // Parses a whole file. nullopt (with a note) when it is too large, too deeply nested, not JSON
  // or not an object. Never throws.
  static std::optional<nlohmann::json> parse_object(const std::string& text, const std::string& path,
                                                    LoadNotes& notes);

  // `folder` is where relative references of this record point.
  JsonRecord(const nlohmann::json& object, std::string path, std::string folder, LoadNotes& notes);

  const std::string& path() const { return path_; }
  const std::string& folder() const { return folder_; }
  bool has(std::string_view key) const;

  void get_int(std::string_view key, int& out, int lo = -INT_LIMIT, int hi = INT_LIMIT);
  void get_real(std::string_view key, double& out, double lo = -1e6, double hi = 1e6);
  void get_bool(std::string_view key, bool& out);
  void get_text(std::string_view key, std::string& out);
  // An interned name; "" is allowed and means none.
  void get_name(std::string_view key, std::string& out);
  void get_int_list(std::string_view key, std::vector<int>& out, int lo = -INT_LIMIT, int hi = INT_LIMIT,
                    std::size_t max_len = MAX_LIST);
  void get_real_list(std::string_view key, std::vector<double>& out, double lo = -1e6, double hi = 1e6);
  void get_box(std::string_view key, Box& out);
  void get_box_list(std::string_view key, std::vector<Box>& out);
  void get_point(std::string_view key, Point& out);
  void get_color(std::string_view key, Color& out);
  // An enumeration written as one of `names` (upper case); out is its index.
  void get_enum(std::string_view key, int& out, std::span<const std::string_view> names);
  // A reference to another record or file: out is its resource path, "" for none (null or "").
  // Returns false when the key is absent, so a caller can keep a default.
  bool get_ref(std::string_view key, std::string& out);
  bool get_ref_list(std::string_view key, std::vector<std::string>& out, std::size_t max_len);

  // Notes every key that no getter asked for.
  void finish();

  // A correction of a fault of the file, filed under a content rule.
  void note(const std::string& message, std::string rule = "format");
  // A documented fallback: logged, not a fault.
  void info(const std::string& message);

 private:
  const nlohmann::json* field(std::string_view key);
  void wrong_type(std::string_view key, std::string_view expected);
  // The string under `key`; nullptr when absent or (noted) not a string.
  const std::string* string_field(std::string_view key, std::string_view expected);
  std::optional<int> to_int(std::string_view key, const nlohmann::json& v, int lo, int hi);
  std::optional<double> to_real(std::string_view key, const nlohmann::json& v, double lo, double hi);
  std::optional<std::string> to_ref(std::string_view key, const nlohmann::json& v);
  std::optional<Box> to_box(std::string_view key, const nlohmann::json& v);
  template <class T, class Entry, class Keep>
  bool read_list(std::string_view key, std::vector<T>& out, std::string_view expected, std::size_t max_len,
                 bool skip_bad, Entry entry, Keep keep);

  const nlohmann::json& object_;
  std::string path_;
  std::string folder_;
  LoadNotes& notes_;
  std::set<std::string, std::less<>> used_;
};

// "« key »" with the non-breaking spaces of French quotes.
std::string in_quotes(std::string_view text);

// At most `max_bytes` of `text` for a message, never cutting a UTF-8 character in two.
std::string clip_utf8(std::string_view text, std::size_t max_bytes);

}  // namespace game
