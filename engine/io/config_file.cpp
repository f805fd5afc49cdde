/*
 * Holds settings in memory as a list of named sections, each with its list of keys and JSON
 * values, and converts them to and from line-based text. Loading clears the object, reads the text
 * and parses it line by line, storing entries through the same set_value() that callers use. Lists
 * rather than maps keep the file order, so to_text() writes entries back in the order they
 * arrived, and lookups are linear scans. Comment lines are dropped on reading, so a later save
 * does not bring them back.
 */
#include "engine/io/config_file.h"

#include <algorithm>
#include <string_view>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/json_util.h"
#include "engine/io/resources.h"

namespace eng {
namespace {
// Settings files are a few kilobytes; anything this large is not one of ours.
constexpr int64_t MAX_CONFIG_BYTES = int64_t(16) << 20;

// The writer and the reader share this test, so a name written bare is also read back bare.
bool is_bare_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.';
}

bool is_bare(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), is_bare_char);
}

// An empty name is not bare, so it is written as a pair of quotes that read_name() accepts.
// Quoting also escapes line breaks, which keeps any name on one line.
std::string name_token(const std::string& name) {
  return is_bare(name) ? name : json_util::stringify(ConfigFile::Json(name));
}

// The parser reads 60 as an unsigned number; code stores signed ones. Reading back the same
// kind keeps a saved file equal to what was set (depth is bounded by the parser's limit).
void normalise_integers(ConfigFile::Json& value) {
  if (value.is_number_unsigned()) {
    const uint64_t u = value.get<uint64_t>();
    // Values above INT64_MAX stay unsigned, since the cast would turn them negative.
    if (u <= uint64_t(INT64_MAX)) value = int64_t(u);
  } else if (value.is_structured()) {
    for (auto& item : value) normalise_integers(item);
  }
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Reads a section or key name at the start of s: a JSON string or a bare name. On success
// stores it and leaves s just after it.
bool read_name(std::string_view& s, std::string& out) {
  if (!s.empty() && s.front() == '"') {
    size_t j = 1;
    for (; j < s.size(); ++j) {
      // Skips the escaped character: in "a\"b" the quote at index 3 does not end the name, the one
      // at index 5 does. A backslash at the very end pushes j past the size, which counts as
      // unterminated below.
      if (s[j] == '\\') ++j;
      else if (s[j] == '"') break;
    }
    if (j >= s.size()) return false;
    // The quotes are part of the slice, so the JSON parser undoes the escapes that name_token()
    // wrote.
    auto value = json_util::parse(s.substr(0, j + 1));
    if (!value || !value->is_string()) return false;
    out = value->get<std::string>();
    s.remove_prefix(j + 1);
    return true;
  }
  size_t j = 0;
  while (j < s.size() && is_bare_char(s[j])) ++j;
  if (j == 0) return false;
  out = std::string(s.substr(0, j));
  s.remove_prefix(j);
  return true;
}
}  // namespace

bool ConfigFile::load(const std::string& path) {
  // Cleared before reading, so a missing file leaves an empty object rather than the previous
  // settings.
  clear();
  auto text = fs::read_file(path, MAX_CONFIG_BYTES);
  if (!text) {
    log_line("config", "fichier absent ou illisible : " + path);
    return false;
  }
  if (!parse(*text)) {
    log_error("config", "fichier abîmé, lu en partie : " + path);
    return false;
  }
  return true;
}

bool ConfigFile::load_resource(const std::string& res_path) {
  clear();
  auto text = res::read_text(res_path);
  if (!text) {
    log_line("config", "ressource absente : " + res_path);
    return false;
  }
  if (!parse(*text)) {
    log_error("config", "ressource abîmée, lue en partie : " + res_path);
    return false;
  }
  return true;
}

bool ConfigFile::parse(const std::string& text) {
  clear();
  std::string_view rest(text);
  // Skips a UTF-8 byte order mark, which would otherwise hide the '[' of a header on the first
  // line.
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
  bool ok = true;
  // Unset until the first valid header; entries before it count as errors. It holds a name, not a
  // pointer, because adding a section can move the elements of sections_.
  std::optional<std::string> current;
  while (!rest.empty()) {
    const size_t eol = rest.find('\n');
    // Without a final newline eol is npos and substr() takes all that remains. trim() also drops
    // the '\r' of CRLF line ends.
    std::string_view line = trim(rest.substr(0, eol));
    rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;

    if (line.front() == '[') {
      line.remove_prefix(1);
      std::string name;
      // Nothing may follow the closing bracket: "[a] ; note" leaves "] ; note" here and counts as
      // damaged.
      if (!read_name(line, name) || trim(line) != "]") {
        ok = false;
        current.reset();  // entries under a damaged header belong nowhere
        continue;
      }
      // Creates the section even if no entry follows, so an empty one survives a load and a save.
      // A repeated header continues the existing section.
      section_for(name);
      current = std::move(name);
      continue;
    }

    std::string key;
    if (!current || !read_name(line, key)) {
      ok = false;
      continue;
    }
    line = trim(line);
    if (line.empty() || line.front() != '=') {
      ok = false;
      continue;
    }
    // The rest of the line must be one complete JSON value, so an empty value or a trailing "#
    // note" is an error. For "volume = 60" the text parsed here is "60".
    auto value = json_util::parse(trim(line.substr(1)));
    if (!value) {
      ok = false;
      continue;
    }
    normalise_integers(*value);
    set_value(*current, key, *value);
  }
  return ok;
}

bool ConfigFile::save(const std::string& path, bool secret) const {
  if (!fs::write_file_atomic(path, to_text(), secret)) {
    log_error("config", "enregistrement impossible : " + path);
    return false;
  }
  return true;
}

std::string ConfigFile::to_text() const {
  std::string out;
  for (const Section& section : sections_) {
    if (!out.empty()) out += '\n';
    out += '[';
    out += name_token(section.name);
    out += "]\n";
    for (const auto& [key, value] : section.entries) {
      out += name_token(key);
      out += '=';
      out += json_util::stringify(value);
      out += '\n';
    }
  }
  return out;
}

// Returns a copy. The fallback stands in for a missing section or key alone; a stored null, or a
// value of another type than the fallback, is returned as it is.
ConfigFile::Json ConfigFile::get_value(const std::string& section, const std::string& key,
                                       const Json& fallback) const {
  const Section* s = find_section(section);
  if (!s) return fallback;
  for (const auto& [k, v] : s->entries) {
    if (k == key) return v;
  }
  return fallback;
}

void ConfigFile::set_value(const std::string& section, const std::string& key, const Json& value) {
  Section& s = section_for(section);
  // Replacing in place keeps the key's position and keeps keys unique within the section: a=1
  // followed by a=2 leaves one entry with value 2.
  for (auto& [k, v] : s.entries) {
    if (k == key) {
      v = value;
      return;
    }
  }
  s.entries.emplace_back(key, value);
}

bool ConfigFile::has_section(const std::string& section) const { return find_section(section) != nullptr; }

bool ConfigFile::has_section_key(const std::string& section, const std::string& key) const {
  const Section* s = find_section(section);
  return s && std::any_of(s->entries.begin(), s->entries.end(),
                          [&](const auto& entry) { return entry.first == key; });
}

void ConfigFile::erase_section(const std::string& section) {
  sections_.erase(std::remove_if(sections_.begin(), sections_.end(),
                                 [&](const Section& s) { return s.name == section; }),
                  sections_.end());
}

void ConfigFile::erase_section_key(const std::string& section, const std::string& key) {
  Section* s = find_section(section);
  if (!s) return;
  auto& entries = s->entries;
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [&](const auto& entry) { return entry.first == key; }),
                entries.end());
}

std::vector<std::string> ConfigFile::get_sections() const {
  std::vector<std::string> names;
  for (const Section& s : sections_) names.push_back(s.name);
  return names;
}

std::vector<std::string> ConfigFile::get_section_keys(const std::string& section) const {
  std::vector<std::string> keys;
  if (const Section* s = find_section(section)) {
    for (const auto& entry : s->entries) keys.push_back(entry.first);
  }
  return keys;
}

void ConfigFile::clear() { sections_.clear(); }

const ConfigFile::Section* ConfigFile::find_section(const std::string& name) const {
  for (const Section& s : sections_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

ConfigFile::Section* ConfigFile::find_section(const std::string& name) {
  for (Section& s : sections_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

// The reference points into sections_, so it holds only until a section is next added or erased;
// push_back() may move them all.
ConfigFile::Section& ConfigFile::section_for(const std::string& name) {
  if (Section* s = find_section(name)) return *s;
  sections_.push_back(Section{name, {}});
  return sections_.back();
}

}  // namespace eng
