#pragma once
// Helpers shared by the combat content tests: the fixture character in memory, JSON edits on it,
// and a capture of the log.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/combat/content_source.h"

namespace combat_test {

inline const std::string FIXTURE_ROOT = std::string(LEG_TEST_DATA_DIR) + "/combat";
inline const std::string FIXTURE_FOLDER = "assets/characters/sabreur";

// Collects log lines while alive, so that tests stay quiet and can look at what was reported.
class LogCapture {
 public:
  LogCapture() {
    eng::set_log_sink([this](const std::string& line) { lines_.push_back(line); });
  }
  ~LogCapture() { eng::set_log_sink(nullptr); }
  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(const std::string& text) const {
    for (const auto& l : lines_)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  std::vector<std::string> lines_;
};

// Every file of the fixture root, by resource path.
inline std::shared_ptr<game::MemorySource> fixture_in_memory() {
  auto source = std::make_shared<game::MemorySource>();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(FIXTURE_ROOT + "/assets")) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    source->put(std::filesystem::relative(entry.path(), FIXTURE_ROOT).generic_string(), bytes.str());
  }
  return source;
}

// Edits one JSON file of a memory source in place: "lp" stands for the fixture's lp.json, a name
// with a '/' for that resource path.
inline void edit_json(game::MemorySource& source, const std::string& name,
                      const std::function<void(nlohmann::json&)>& change) {
  std::string path = (name.find('/') == std::string::npos ? FIXTURE_FOLDER + "/" + name : name) + ".json";
  std::optional<std::string> text = source.read(path);
  ASSERT_TRUE(text) << path;
  nlohmann::json doc = nlohmann::json::parse(*text);
  change(doc);
  source.put(path, doc.dump());
}

// The bytes of a PNG header of the given size (enough for every size check).
inline std::string png_header(unsigned width, unsigned height) {
  std::string b = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0dIHDR", 8);
  for (unsigned v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<char>((v >> shift) & 0xff));
  b += std::string("\x08\x06\0\0\0", 5);
  return b;
}

}  // namespace combat_test
