/*
 * Checks that a config file object survives the trip to text and disk and back, and that damaged,
 * missing or half-written files lose as little as possible. Tests build a ConfigFile in memory,
 * save it into the fixture's own temporary folder, load it into a second object and compare the
 * two. The fixture also collects log lines in a string, so a test can require that a failure was
 * reported as well as returned. The save tests look at the folder itself too: what is left beside
 * the target, and with which permissions.
 */
#include "engine/io/config_file.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "temp_dir.h"

namespace {
using eng::ConfigFile;
using Json = ConfigFile::Json;

// Every kind of value, under keys and sections that need quoting.
ConfigFile sample() {
  ConfigFile cfg;
  cfg.set_value("settings", "master", 1.0);
  cfg.set_value("settings", "music", 0.8);
  cfg.set_value("settings", "fps_cap", 60);
  cfg.set_value("settings", "vsync", true);
  cfg.set_value("settings", "tiny", 1e-7);
  // 9007199254740993 is 2^53 + 1, which a double cannot hold: a path through floating point would
  // return 9007199254740992.
  cfg.set_value("settings", "big", int64_t(9007199254740993));
  cfg.set_value("settings", "neg", -42);
  cfg.set_value("account", "clé avec espaces", "Élodie « la rapide »\u00a0!");
  cfg.set_value("account", "a=b", "égal dans la clé");
  // The brackets would look like a section header and the line break would split the entry, so
  // both key and value depend on quoting and escaping.
  cfg.set_value("account", "[crochet]", "ligne 1\nligne 2\t\"guillemets\" \\ fin");
  cfg.set_value("account", "", "clé vide");
  cfg.set_value("account", "profile",
                Json{{"name", "Kor"}, {"avatar", 3}, {"stats", {{"wins", 2}, {"ratio", 0.5}}}});
  cfg.set_value("account", "list", Json::array({1, "deux", 3.5, false, Json::array(), Json::object()}));
  cfg.set_value("account", "nothing", nullptr);
  cfg.set_value("section à part", "clé", "valeur");
  cfg.set_value("empty_strings", "s", "");
  return cfg;
}

// Compares order as well as content, because the section and key lists are vectors. The ASSERT
// lines end only this helper when they fail; the calling test goes on.
void expect_same(const ConfigFile& a, const ConfigFile& b) {
  ASSERT_EQ(a.get_sections(), b.get_sections());
  for (const auto& section : a.get_sections()) {
    ASSERT_EQ(a.get_section_keys(section), b.get_section_keys(section)) << section;
    for (const auto& key : a.get_section_keys(section)) {
      const Json va = a.get_value(section, key);
      const Json vb = b.get_value(section, key);
      // JSON equality lets 1 equal 1.0, so this line alone would miss a real that came back as an
      // integer. The type check below covers the top-level value only, not the items of nested
      // arrays and objects.
      EXPECT_EQ(va, vb) << section << "/" << key;
      // 1.0 must come back as a real and 60 as an integer: settings check the stored type.
      EXPECT_EQ(va.type(), vb.type()) << section << "/" << key;
    }
  }
}

class ConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::set_log_sink([this](const std::string& line) { log_ += line + "\n"; });
  }
  // The sink captures this, so it has to be removed before the fixture object is destroyed.
  void TearDown() override { eng::set_log_sink(nullptr); }

  // Lists everything in the folder, so a temporary file left behind by a save shows up as an extra
  // name.
  std::vector<std::string> files_in_dir() const { return eng::fs::list_dir(tmp_.path()); }

  test_io::TempDir tmp_;
  std::string log_;
};

TEST_F(ConfigFileTest, RoundTripsEveryTypeThroughDiskAndText) {
  const ConfigFile original = sample();
  const std::string path = tmp_.file("settings.cfg");
  ASSERT_TRUE(original.save(path));
  ConfigFile loaded;
  ASSERT_TRUE(loaded.load(path));
  expect_same(original, loaded);

  ConfigFile reparsed;
  ASSERT_TRUE(reparsed.parse(loaded.to_text()));
  // Comparing whole texts also fixes the order of sections and keys and the spelling of numbers
  // after two passes through the parser.
  EXPECT_EQ(reparsed.to_text(), original.to_text());

  EXPECT_TRUE(loaded.get_value("settings", "master").is_number_float());
  EXPECT_TRUE(loaded.get_value("settings", "fps_cap").is_number_integer());
  EXPECT_EQ(loaded.get_value("settings", "big").get<int64_t>(), 9007199254740993);
  EXPECT_EQ(files_in_dir(), std::vector<std::string>{"settings.cfg"});
}

TEST_F(ConfigFileTest, KeepsInsertionOrderAndEditsInPlace) {
  ConfigFile cfg;
  for (const char* key : {"master", "music", "sfx", "voice"}) cfg.set_value("settings", key, 1.0);
  cfg.set_value("settings", "music", 0.5);  // an update keeps its place
  EXPECT_EQ(cfg.get_section_keys("settings"), (std::vector<std::string>{"master", "music", "sfx", "voice"}));
  // Reals are written with their ".0", which is what lets 1.0 be read back as a real and not as
  // the integer 1.
  EXPECT_EQ(cfg.to_text(), "[settings]\nmaster=1.0\nmusic=0.5\nsfx=1.0\nvoice=1.0\n");

  cfg.erase_section_key("settings", "sfx");
  EXPECT_FALSE(cfg.has_section_key("settings", "sfx"));
  EXPECT_TRUE(cfg.has_section_key("settings", "voice"));
  // An erased key behaves like one that was never set: the caller's default comes back, or null
  // when none is given.
  EXPECT_EQ(cfg.get_value("settings", "sfx", 7), 7);
  EXPECT_EQ(cfg.get_value("nowhere", "x", "défaut"), "défaut");
  EXPECT_TRUE(cfg.get_value("nowhere", "x").is_null());
  cfg.erase_section("settings");
  EXPECT_FALSE(cfg.has_section("settings"));
  cfg.erase_section_key("nowhere", "x");  // harmless
}

TEST_F(ConfigFileTest, ReadsHandWrittenText) {
  ConfigFile cfg;
  // One text combines a byte order mark, both comment signs, CRLF and LF line ends, spaces around
  // key and value, a quoted section name and a section opened twice.
  ASSERT_TRUE(cfg.parse("\xEF\xBB\xBF; comment\r\n# another\r\n\r\n[p1]\r\n  left = 80 \r\n"
                        "[\"p 2\"]\n\"saut haut\"=[1, 2]\n[p1]\nright=79\n"));
  EXPECT_EQ(cfg.get_value("p1", "left"), 80);
  EXPECT_EQ(cfg.get_value("p1", "right"), 79);
  EXPECT_EQ(cfg.get_value("p 2", "saut haut"), Json::array({1, 2}));
  // The second [p1] adds to the first one, so the section is listed once, at the place where it
  // first appeared.
  EXPECT_EQ(cfg.get_sections(), (std::vector<std::string>{"p1", "p 2"}));
}

TEST_F(ConfigFileTest, DamagedLinesAreSkippedAndReported) {
  // keys_of_s lists the keys that must survive in section "s", in order.
  struct Case { const char* text; std::vector<std::string> keys_of_s; };
  const Case cases[] = {
      {"[s]\na=1\nb=\nc=2", {"a", "c"}},            // empty value
      {"[s]\na=1\nb=tru\nc=2", {"a", "c"}},         // not JSON
      {"[s]\na=1\nb=1 2\nc=2", {"a", "c"}},         // trailing garbage
      {"[s]\na=1\nb 2\nc=2", {"a", "c"}},           // no "="
      {"[s]\na=1\n\"b=2\nc=2", {"a", "c"}},         // unterminated key
      {"[s]\na=\"\xFF\"\nc=2", {"c"}},              // invalid UTF-8
      {"x=1\n[s]\nc=2", {"c"}},                     // entry before any section
      {"[s]\na=1\n[bro\nb=2\n[s]\nc=2", {"a", "c"}}, // entries under a broken header belong nowhere
  };
  for (const Case& c : cases) {
    ConfigFile cfg;
    // False here means that something was skipped, not that nothing was read: the entries around
    // the damage are still available.
    EXPECT_FALSE(cfg.parse(c.text)) << c.text;
    EXPECT_EQ(cfg.get_section_keys("s"), c.keys_of_s) << c.text;
  }
}

// Cuts the text at every byte position, from the empty string to the full length, which includes
// cuts inside multi-byte characters, quoted strings and headers.
TEST_F(ConfigFileTest, TruncatedFileGivesValidPrefix) {
  const ConfigFile original = sample();
  const std::string text = original.to_text();
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    ConfigFile cfg;
    // The result is ignored on purpose: whether a cut leaves a damaged last line depends on where
    // it falls.
    cfg.parse(text.substr(0, cut));
    // Every line that ended before the cut is intact.
    size_t keep = 0;
    // With cut at 0, cut - 1 would wrap to the largest size_t and rfind would search the whole
    // text. Example: for "[s]\na=1\n" and cut 6, the search starts at index 5, finds the line
    // break at 3, and keep becomes 4, which is just "[s]\n".
    if (cut > 0) {
      const size_t newline = text.rfind('\n', cut - 1);
      keep = newline == std::string::npos ? 0 : newline + 1;
    }
    ConfigFile complete;
    complete.parse(text.substr(0, keep));
    for (const auto& section : complete.get_sections()) {
      for (const auto& key : complete.get_section_keys(section)) {
        ASSERT_EQ(cfg.get_value(section, key), complete.get_value(section, key)) << "cut " << cut;
      }
    }
    // Nothing appears that was never written.
    for (const auto& section : cfg.get_sections()) {
      ASSERT_TRUE(original.has_section(section)) << "cut " << cut;
      // Only names are compared, not values: a cut inside "fps_cap=60" can leave "fps_cap=6", a
      // well-formed entry with another value.
      for (const auto& key : cfg.get_section_keys(section)) {
        ASSERT_TRUE(original.has_section_key(section, key)) << "cut " << cut << " " << key;
      }
    }
  }
}

TEST_F(ConfigFileTest, GarbageAndMissingFilesLoadEmpty) {
  uint32_t seed = 12345;
  std::string noise;
  for (int i = 0; i < 20000; ++i) {
    // A fixed seed and wrapping 32-bit arithmetic give the same noise on each run, so a failure
    // can be reproduced. The top byte of each step is used.
    seed = seed * 1664525u + 1013904223u;
    noise += char(seed >> 24);
  }
  // 100000 open brackets would drive a recursive parser without a depth limit very deep into the
  // stack.
  const std::string deep = "[s]\nv=" + std::string(100000, '[') + "\n";
  // The explicit length keeps the embedded zero bytes; built from the bare literal, the string
  // would end at the first one and be empty.
  const std::string cases[] = {noise, std::string("\0\0\0[s]\0a=1", 11), deep,
                               std::string(2'000'000, 'a'), "[[[[[[", "]]]]=====\"\"\"\""};
  for (const std::string& text : cases) {
    const std::string path = tmp_.write("bad.cfg", text);
    ConfigFile cfg;
    cfg.set_value("old", "k", 1);
    EXPECT_FALSE(cfg.load(path));
    EXPECT_FALSE(cfg.has_section("old"));  // load starts afresh
  }
  EXPECT_NE(log_.find("[config]"), std::string::npos);

  // Cleared so that the search for "nope.cfg" can only match a message from the load that follows.
  log_.clear();
  ConfigFile missing;
  EXPECT_FALSE(missing.load(tmp_.file("nope.cfg")));
  EXPECT_TRUE(missing.get_sections().empty());
  EXPECT_NE(log_.find("nope.cfg"), std::string::npos);
  EXPECT_FALSE(missing.load(tmp_.path()));  // a folder
}

TEST_F(ConfigFileTest, InvalidUtf8FromCodeIsSavedReadably) {
  ConfigFile cfg;
  // 0xC3 opens a two-byte UTF-8 sequence whose second byte is absent, so the string cannot be
  // written as it stands.
  cfg.set_value("s", "name", std::string("Kor\xC3"));  // cut in the middle of "é"
  cfg.set_value("s", "ok", 1);
  const std::string path = tmp_.file("x.cfg");
  ASSERT_TRUE(cfg.save(path));
  ConfigFile back;
  // Load must report no skipped line, so the repaired name has to be valid text. Its exact content
  // is left open; the test only asks for a string.
  EXPECT_TRUE(back.load(path));
  EXPECT_EQ(back.get_value("s", "ok"), 1);
  EXPECT_TRUE(back.get_value("s", "name").is_string());
}

// The leftover must neither be read in place of the real file nor get in the way of the next save.
TEST_F(ConfigFileTest, StaleTemporaryFileFromACrashIsHarmless) {
  const std::string path = tmp_.file("settings.cfg");
  ConfigFile v1;
  v1.set_value("settings", "music", 0.25);
  ASSERT_TRUE(v1.save(path));
  // What a crash between write and rename leaves behind.
  tmp_.write("settings.cfg.tmp.1.0", "[settings]\nmusic=0.");

  ConfigFile loaded;
  ASSERT_TRUE(loaded.load(path));
  EXPECT_EQ(loaded.get_value("settings", "music"), 0.25);
  loaded.set_value("settings", "music", 0.5);
  ASSERT_TRUE(loaded.save(path));
  ConfigFile again;
  ASSERT_TRUE(again.load(path));
  EXPECT_EQ(again.get_value("settings", "music"), 0.5);
}

// Saves over an existing file while writes are limited to 4096 bytes. The old content must stay
// byte for byte, the partial temporary must be gone, and the log must name the file.
TEST_F(ConfigFileTest, FailedWriteLeavesThePreviousFileWhole) {
  const std::string path = tmp_.file("online_account.cfg");
  ConfigFile v1;
  v1.set_value("account", "token", "t1");
  ASSERT_TRUE(v1.save(path, true));
  const std::string before = test_io::slurp(path);

  ConfigFile big;
  big.set_value("account", "token", "t2");
  big.set_value("account", "padding", std::string(200000, 'x'));

  // The disk "fills up" in the middle of the write.
  struct rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // Going over the file size limit raises SIGXFSZ, which ends the process by default. Ignored, it
  // lets the write fail with an error that save can return.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
  // soft one again afterwards.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked later, because a failed assertion here would leave the test
  // with the limit and the signal handler still changed for the whole process.
  const bool saved = big.save(path, true);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(saved);
  EXPECT_EQ(test_io::slurp(path), before);
  EXPECT_EQ(files_in_dir(), std::vector<std::string>{"online_account.cfg"});
  EXPECT_NE(log_.find("online_account.cfg"), std::string::npos);

  // A folder that does not exist: nothing is written anywhere.
  EXPECT_FALSE(v1.save(tmp_.file("missing/dir/x.cfg")));
  // Save does not create parent folders, so not even "missing" may appear.
  EXPECT_FALSE(eng::fs::exists(tmp_.file("missing")));
}

TEST_F(ConfigFileTest, SecretFilesAreOwnerOnly) {
  const std::string path = tmp_.file("online_account.cfg");
  ConfigFile cfg;
  cfg.set_value("account", "token", "secret");
  // An older file readable by others is replaced by an owner-only one.
  tmp_.write("online_account.cfg", "[account]\n");
  // Sets the mode explicitly, so the starting point does not depend on the umask. The new file
  // must not inherit this 0644.
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  ASSERT_TRUE(cfg.save(path, true));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const std::string plain = tmp_.file("settings.cfg");
  // The umask decides the mode of an ordinary new file: 0666 without 022 gives 0644. Fixing it
  // makes the expected value independent of the shell that runs the tests.
  const mode_t old_mask = umask(022);
  ASSERT_TRUE(cfg.save(plain));
  umask(old_mask);
  ASSERT_EQ(stat(plain.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

}  // namespace
