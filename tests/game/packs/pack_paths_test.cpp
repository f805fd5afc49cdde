// Pack ids, versions, hashes, sizes and probes from the catalogue, installed.json and the patch
// record can only ever name files directly in packs/: hostile values count as absent and
// nothing outside the folder changes, nothing is mounted on their behalf.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "engine/core/scene_tree.h"
#include "engine/io/digest.h"
#include "engine/io/file_util.h"
#include "engine/io/resources.h"
#include "engine/io/user_data.h"
#include "engine/os/os.h"
#include "game/core/pref.h"
#include "game/packs/pack_manager.h"
#include "game/packs/patch_loader.h"
#include "leg_res_dir.h"
#include "tests/engine/io/zip_writer.h"

using game::PackManager;
using game::PackRecord;
namespace fs = std::filesystem;

namespace {

// Everything under a folder except its packs/ (path -> content).
std::map<std::string, std::string> snapshot(const fs::path& root, const fs::path& skip) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    // `rfind` from position 0 tests whether the path starts with the skipped folder, which covers
    // the folder itself and everything below it.
    if (e.path().string().rfind(skip.string(), 0) == 0) continue;
    // Folders are recorded too, so a directory created by mistake shows up as a difference even
    // when it is empty.
    out[e.path().string()] = e.is_regular_file() ? eng::fs::read_file(e.path().string()).value_or("?") : "<dir>";
  }
  return out;
}

struct PackPathsTest : ::testing::Test {
  // Holds both the user folder and the resources, so one snapshot of it sees a write in either of
  // them or beside them.
  fs::path top;
  fs::path user;
  std::string res;
  eng::SceneTree tree;

  void SetUp() override {
    std::string tmpl = "/tmp/leg_packpaths_XXXXXX";
    top = ::mkdtemp(tmpl.data());
    user = top / "user";
    fs::create_directories(user / "packs");
    res = (top / "res").string();
    fs::create_directories(top / "res/assets/characters/sabreur");
    eng::fs::write_file_atomic(res + "/assets/characters/sabreur/idle.json", "{}");
    eng::res::init(res);
    // Points the user data at the temporary folder before a manager or loader is built, as these
    // look for `packs/` there.
    eng::user_data::set_dir(user.string());
    eng::os::set_args(std::vector<std::string>{});
    game::Pref::attach(&tree);
    // Files a crafted name would reach: beside packs/, above the user folder, in the resources.
    for (const char* f : {"user/x_v1.pck", "user/x.part", "x_v1.pck", "user/session.cfg", "user/evil.pck"})
      eng::fs::write_file_atomic((top / f).string(), "keep");
  }
  void TearDown() override {
    game::Pref::detach(&tree);
    // The user folder and the resources are pointed elsewhere before the directory behind them is
    // deleted.
    eng::user_data::reset();
    eng::res::init(LEG_DEFAULT_RES_DIR);
    fs::remove_all(top);
  }
  // Well formed only when `c` is a hex digit. It matches no real file, so it suits tests of form
  // and not of content.
  static std::string hash(char c) { return std::string(64, c); }
};

}  // namespace

TEST_F(PackPathsTest, HostileIdsAndVersionsTouchNothingOutsidePacks) {
  struct Case {
    const char* what;
    nlohmann::json entry;  // a catalogue entry
  };
  // Hash, size and probe are valid here, so a refusal can only come from the id or the version.
  auto entry = [](nlohmann::json id, nlohmann::json version) {
    return nlohmann::json{{"id", id}, {"version", version}, {"sha256", std::string(64, 'a')},
                          {"size", 4}, {"probe", "assets/characters/x/idle"}};
  };
  // 5.0 is refused although its value is whole, because it is a JSON float. The NUL case passes
  // the length 3 to the string, which would otherwise end after "1".
  const Case cases[] = {
      {"parent id", entry("../x", "1")},
      {"slash id", entry("a/b", "1")},
      {"backslash id", entry("a\\b", "1")},
      {"empty id", entry("", "1")},
      {"dot id", entry(".", "1")},
      {"capital id", entry("GAME", "1")},
      {"65-character id", entry(std::string(65, 'a'), "1")},
      {"number id", entry(7, "1")},
      {"traversing version", entry("x", "1/../../x")},
      {"version with _v", entry("x", "1_v2")},
      {"dot-dot version", entry("x", "..")},
      {"float version", entry("x", 5.0)},
      {"negative version", entry("x", -1)},
      {"NUL in version", entry("x", std::string("1\0x", 3))},
  };
  // Taken once, after the set-up has written its bait files and before the first case. `packs/` is
  // left out because the loop itself writes the catalogue and the records there.
  const auto before = snapshot(top, user / "packs");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(PackRecord::from_json(c.entry));
    eng::fs::write_file_atomic((user / "packs/catalog.json").string(),
                               nlohmann::json{{"packs", {c.entry}}}.dump());
    // The same names as records of installed packs, a patch record among them.
    nlohmann::json installed = nlohmann::json::object();
    // An id that is not a text cannot be a JSON key, and the empty one is left out, so those cases
    // are tested through the catalogue and the patch record only.
    if (c.entry["id"].is_string() && !c.entry["id"].get<std::string>().empty())
      installed[c.entry["id"].get<std::string>()] = {{"version", c.entry["version"]}, {"sha256", hash('a')}};
    // The patch record takes the version of the case. Where only the id is bad, that version is a
    // valid 1, but there is no patch file for it, so nothing is mounted either way.
    installed["game"] = {{"version", c.entry["version"]}, {"sha256", hash('a')}};
    eng::fs::write_file_atomic((user / "packs/installed.json").string(), installed.dump());
    PackManager pm;
    EXPECT_TRUE(pm.catalog.empty());
    pm.mount_installed();
    EXPECT_TRUE(pm.missing_packs().empty());
    game::PatchLoader patch;
    EXPECT_EQ(patch.mounted_version(), "");
    // Handed straight to the downloads, the record still names no file.
    PackRecord forged;
    // Fills the record by hand to get past `from_json`, so the functions that build names are
    // tested on their own. Values that are not text are turned into text first.
    forged.id = c.entry["id"].is_string() ? c.entry["id"].get<std::string>() : "7";
    forged.version = c.entry["version"].is_string() ? c.entry["version"].get<std::string>() : c.entry["version"].dump();
    forged.sha256 = hash('a');
    forged.size = 4;
    forged.probe = "assets/characters/x/idle";
    // A value refused only for its JSON type may be a valid name once it is text, and then there
    // is nothing left to refuse.
    if (PackManager::valid_id(forged.id) && PackManager::valid_version(forged.version)) continue;
    EXPECT_EQ(PackManager::pack_file(forged.id, forged.version), "");
    EXPECT_EQ(PackManager::part_file(forged.id, forged.version), "");
    EXPECT_FALSE(PackManager::mount_pack(forged));
  }
  // Compared once after all the cases, by path and content, so a file that was added, changed or
  // removed makes it fail.
  EXPECT_EQ(snapshot(top, user / "packs"), before);
}

TEST_F(PackPathsTest, FieldChecksOfEveryEntryPoint) {
  struct Case {
    const char* what;
    // One field at a time is replaced in an entry that is otherwise good, so a refusal points at
    // that field.
    nlohmann::json patch;  // merged over a good entry
    bool kept;
  };
  // The limit on size is tested one byte above `MAX_PACK_SIZE`. A whole number is a valid version
  // here, and hash digits may be upper case.
  const Case cases[] = {
      {"good", nlohmann::json::object(), true},
      {"version as a whole number", {{"version", 5}}, true},
      {"short hash", {{"sha256", "abc"}}, false},
      {"hash not hex", {{"sha256", std::string(64, 'g')}}, false},
      {"upper-case hash", {{"sha256", std::string(64, 'A')}}, true},
      {"negative size", {{"size", -1}}, false},
      {"size as text", {{"size", "4"}}, false},
      {"size over the cap", {{"size", PackManager::MAX_PACK_SIZE + 1}}, false},
      {"no size", {{"size", nullptr}}, false},
      {"probe with ..", {{"probe", "assets/../config/x"}}, false},
      {"absolute probe", {{"probe", "/etc/passwd"}}, false},
      {"probe with a scheme", {{"probe", "http://x/y"}}, false},
      {"empty probe segment", {{"probe", "assets//x"}}, false},
      {"no probe", {{"probe", ""}}, false},
  };
  for (const Case& c : cases) {
    nlohmann::json e = {{"id", "ana"}, {"version", "2"}, {"sha256", hash('b')}, {"size", 4},
                        {"probe", "assets/characters/ana/idle"}};
    // In a JSON merge patch a null removes the key, which is how "no size" becomes an entry
    // without the field. The empty object changes nothing.
    e.merge_patch(c.patch);
    EXPECT_EQ(PackRecord::from_json(e).has_value(), c.kept) << c.what;
  }
  // installed.json: a record must carry a valid version text and hash, or it is absent.
  const nlohmann::json installed = {{"a", {{"version", "1"}, {"sha256", hash('c')}}},
                                    {"b", {{"version", 1}, {"sha256", hash('c')}}},
                                    {"c", {{"version", "1"}, {"sha256", "short"}}},
                                    {"d", {{"version", "../1"}, {"sha256", hash('c')}}},
                                    {"e", "not an object"}};
  // Stricter than the catalogue: record "b" has the number 1 as its version and counts as absent,
  // where a catalogue entry with a whole number is accepted.
  EXPECT_NE(PackManager::installed_record(installed, "a"), nullptr);
  for (const char* id : {"b", "c", "d", "e", "../a"}) EXPECT_EQ(PackManager::installed_record(installed, id), nullptr) << id;
}

TEST_F(PackPathsTest, ACharacterPackMayOnlyAddFilesInItsOwnFolder) {
  struct Case {
    const char* what;
    std::vector<std::string> entries;
    bool mounts;
  };
  const Case cases[] = {
      {"own folder only", {"assets/characters/ana/idle.json", "assets/characters/ana/lp.json"}, true},
      {"another character's file", {"assets/characters/ana/idle.json", "assets/characters/sabreur/idle.json"}, false},
      {"interface art", {"assets/characters/ana/idle.json", "assets/ui/logo/brenquil.png"}, false},
      {"a folder named like it", {"assets/characters/ana_x/idle.json"}, false},
  };
  // Gives each case its own version, 1 to 4, and so its own file. `is_mounted` then cannot be
  // answered by a pack from an earlier case.
  int n = 0;
  for (const Case& c : cases) {
    PackRecord p;
    p.id = "ana";
    p.version = std::to_string(++n);
    // Hash and size are not filled in and the first case still mounts, so `mount_pack` judges the
    // names inside the archive and leaves the hash to others.
    p.probe = "assets/characters/ana/idle";
    test_io::ZipWriter zip;
    for (const std::string& e : c.entries) zip.add(e, "{}");
    zip.save((user / ("packs/ana_v" + p.version + ".pck")).string());
    // One foreign entry refuses the whole pack, including its valid files. "ana_x" begins with the
    // same letters as "ana", so the comparison has to take in the slash after the folder name.
    EXPECT_EQ(PackManager::mount_pack(p), c.mounts) << c.what;
    EXPECT_EQ(eng::res::is_mounted((user / ("packs/ana_v" + p.version + ".pck")).string()), c.mounts) << c.what;
  }
  // The game patch may replace any file.
  PackRecord g;
  // This id is what lifts the folder rule: a similar interface file made the "ana" pack fail
  // above.
  g.id = "game";
  g.version = "5";
  test_io::ZipWriter zip;
  zip.add("assets/ui/logo/brenquil.png", "x");
  zip.save((user / "packs/game_v5.pck").string());
  EXPECT_TRUE(PackManager::mount_pack(g));
}

TEST_F(PackPathsTest, PatchLoaderMountsOnlyAVerifiedNewerPatch) {
  test_io::ZipWriter zip;
  // The same archive is saved under three names, so a single hash fits them all, and a refusal of
  // version 4 or 5a cannot come from the hash.
  zip.add("config/patch_v5.json", "{\"patch\":5}");
  zip.save((user / "packs/game_v5.pck").string());
  zip.save((user / "packs/game_v05.pck").string());
  zip.save((user / "packs/game_v4.pck").string());
  const std::string good = eng::crypto::sha256_file((user / "packs/game_v5.pck").string());
  struct Case {
    const char* what;
    std::string installed;  // "" = no file
    std::string mounted;
  };
  auto rec = [](const std::string& v, const std::string& h) {
    return nlohmann::json{{"game", {{"version", v}, {"sha256", h}}}}.dump();
  };
  // The version is compared as a number but the file is named by its text. "05" counts as 5, newer
  // than the build, yet opens `game_v05.pck` and is reported as "05". Version 4 has a file and a
  // fitting hash and is still refused, because it is not newer; version 6 is newer but has no
  // file.
  const Case cases[] = {
      {"no installed.json", "", ""},
      {"not an object", "[1,2]", ""},
      {"no game entry", "{\"ana\":{}}", ""},
      {"version of the build", rec("4", good), ""},
      {"hash mismatch", rec("5", std::string(64, '0')), ""},
      {"missing file", rec("6", good), ""},
      {"not decimal", rec("5a", good), ""},
      {"leading zero names its own file", rec("05", good), "05"},
      {"newer and verified", rec("5", good), "5"},
  };
  for (const Case& c : cases) {
    // Drops the patch mounted by an earlier case, so the probe below speaks for this case alone.
    eng::res::init(res);
    // Removing a file that does not exist is no error, so the first case passes here as well.
    fs::remove(user / "packs/installed.json");
    if (!c.installed.empty()) eng::fs::write_file_atomic((user / "packs/installed.json").string(), c.installed);
    // The loader does its work on construction, so the records must be written before this line.
    game::PatchLoader loader;
    EXPECT_EQ(loader.mounted_version(), c.mounted) << c.what;
    // The probe lies inside the archive and not in the built-in resources, so it exists exactly
    // when a patch was mounted.
    EXPECT_EQ(eng::res::exists("config/patch_v5"), !c.mounted.empty()) << c.what;
  }
}
