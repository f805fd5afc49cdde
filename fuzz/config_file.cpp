// Settings, controls and online files: ConfigFile::parse and load on any text. What the game
// writes back must read back the same, and a file on disk must read as its text does.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/io/config_file.h"
#include "engine/io/json_util.h"
#include "support/fuzz_support.h"

namespace {
std::string g_file;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  const char* tmp = std::getenv("TMPDIR");
  g_file = std::string(tmp && *tmp ? tmp : "/tmp") + "/leg_fuzz_config_" + std::to_string(getpid()) + ".cfg";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  eng::ConfigFile cfg;
  const bool clean = cfg.parse(text);

  const std::string saved = cfg.to_text();
  eng::ConfigFile again;
  FUZZ_CHECK(again.parse(saved));
  FUZZ_CHECK(again.to_text() == saved);
  FUZZ_CHECK(again.get_sections() == cfg.get_sections());

  // The typed reads the settings make of every entry.
  for (const std::string& section : cfg.get_sections()) {
    FUZZ_CHECK(cfg.has_section(section));
    for (const std::string& key : cfg.get_section_keys(section)) {
      FUZZ_CHECK(cfg.has_section_key(section, key));
      const eng::ConfigFile::Json value = cfg.get_value(section, key);
      FUZZ_CHECK(value == again.get_value(section, key));
      (void)eng::json_util::as_int(value, -1);
      (void)eng::json_util::as_real(value, -1.0);
      (void)eng::json_util::as_bool(value);
      (void)eng::json_util::as_text(value);
      (void)eng::json_util::get_array(value, key).size();
    }
  }
  if (!cfg.get_sections().empty()) {
    const std::string first = cfg.get_sections().front();
    cfg.set_value(first, "clé ajoutée", eng::ConfigFile::Json::array({1, "deux", 3.5}));
    cfg.erase_section_key(first, "clé ajoutée");
    cfg.erase_section(first);
    FUZZ_CHECK(!cfg.has_section(first));
  }

  // The same text as a file on disk.
  {
    std::ofstream out(g_file, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  eng::ConfigFile loaded;
  FUZZ_CHECK(loaded.load(g_file) == clean);
  FUZZ_CHECK(loaded.to_text() == saved);
  // Removed rather than truncated next time: ext4 flushes a file truncated and rewritten.
  std::remove(g_file.c_str());
  return 0;
}
