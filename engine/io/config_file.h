#pragma once
// Sectioned key/value files (settings.cfg, controls.cfg, online_account.cfg...). Values are
// JSON values: booleans, integers, reals, UTF-8 strings, lists and dictionaries, and a value
// reads back with the type it was written with (1 and 1.0 stay apart).
//
// Text form, one entry a line:
//   [settings]
//   master=1.0
//   "clé avec espaces"="texte"
// A section or key that is not a bare name (letters, digits, "_", "-", ".") is written as a
// JSON string; the value is one line of JSON. Lines starting with ";" or "#" are comments.
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

class ConfigFile {
 public:
  using Json = nlohmann::json;

  // Reads a file of the real disk. False with a log line when it is missing or damaged; a
  // damaged file still leaves every entry that could be read (a valid, maybe partial, file).
  bool load(const std::string& path);
  // Reads a file of the game's resources (config/server.cfg), same rules.
  bool load_resource(const std::string& res_path);
  // Reads text; false when any line could not be understood (the rest is kept).
  bool parse(const std::string& text);

  // Writes the whole file atomically (see eng::fs::write_file_atomic); secret files get mode
  // 0600. False with a log line on failure; the previous file is then untouched.
  bool save(const std::string& path, bool secret = false) const;
  std::string to_text() const;

  Json get_value(const std::string& section, const std::string& key, const Json& fallback = Json()) const;
  // Adds the section and key when missing; new keys go after the existing ones.
  void set_value(const std::string& section, const std::string& key, const Json& value);

  bool has_section(const std::string& section) const;
  bool has_section_key(const std::string& section, const std::string& key) const;
  void erase_section(const std::string& section);
  void erase_section_key(const std::string& section, const std::string& key);
  // In file order.
  std::vector<std::string> get_sections() const;
  std::vector<std::string> get_section_keys(const std::string& section) const;
  void clear();

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, Json>> entries;
  };

  const Section* find_section(const std::string& name) const;
  Section* find_section(const std::string& name);
  Section& section_for(const std::string& name);

  std::vector<Section> sections_;
};

}  // namespace eng
