/*
 * Runs the pack manager on real files: a temporary user folder holds `packs/`, and a temporary
 * resource folder holds a single built-in fighter. A pack is followed from its catalogue entry,
 * through the rules that decide whether it must be downloaded, to the mount that makes its files
 * visible. The manager reads arguments, features and its saved files when it is constructed, so
 * each test prepares these first and builds a new manager to see a change. Mounts, arguments,
 * features and the web bridge are shared by the whole process, which is why the fixture resets
 * them around each test.
 */
#include "game/packs/pack_manager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "engine/core/scene_tree.h"
#include "engine/io/config_file.h"
#include "engine/io/file_util.h"
#include "engine/io/resources.h"
#include "engine/io/zip_writer.h"
#include "engine/os/os.h"
#include "game/core/pref.h"
#include "game/core/web_bridge.h"
#include "tests/game/core/temp_dir.h"
#include "leg_res_dir.h"

using game::PackManager;
using game::PackRecord;

namespace {

// The patch loader as the pack manager sees it: the patch built into the game is number 4.
struct FakePatchLoader : eng::Node, game::PatchBase {
  FakePatchLoader() : eng::Node("PatchLoader") {}
  // With 4 as the built-in patch, a catalogue entry for patch 4 needs no download and one for
  // patch 5 does.
  int base_patch() const override { return 4; }
};

struct PackManagerTest : ::testing::Test {
  // Declared before `tree`, so it is destroyed after it: the user folder outlives the services the
  // tree owns.
  test_util::TempUserData data;
  std::string root;
  eng::SceneTree tree;

  void SetUp() override {
    // `mkdtemp` writes the final name over the six X, so it needs a modifiable string and not a
    // literal.
    std::string tmpl = "/tmp/leg_packres_XXXXXX";
    root = ::mkdtemp(tmpl.data());
    // The game's own resources: the first fighter only.
    eng::fs::make_dirs(root + "/assets/characters/sabreur");
    // The content does not matter, as presence is asked by path without the extension:
    // "assets/characters/sabreur/idle" finds this `idle.json`.
    eng::fs::write_file_atomic(root + "/assets/characters/sabreur/idle.json", "{}");
    eng::res::init(root);
    eng::os::set_args(std::vector<std::string>{});
    eng::os::clear_features();
    game::Pref::attach(&tree);
    tree.add_service(std::make_unique<FakePatchLoader>());
    // The web variant is remembered in a static, so a value found by an earlier test would
    // otherwise be used here.
    PackManager::forget_web_variant();
  }
  void TearDown() override {
    game::Pref::detach(&tree);
    game::WebBridge::install(nullptr);
    PackManager::forget_web_variant();
    eng::os::set_args(std::vector<std::string>{});
    eng::os::clear_features();
    // The resources move back to the default folder before the temporary one is deleted, so later
    // tests do not look into a removed folder.
    eng::res::init(LEG_DEFAULT_RES_DIR);
    eng::fs::remove_tree(root);
  }
  // A pack file in packs/ holding the idle animation of `folder`.
  void write_pack(const std::string& file, const std::string& folder) {
    // The folder must exist before the zip is saved, because a test may call this before any
    // manager has made it.
    eng::fs::make_dirs(data.file("packs"));
    test_io::ZipWriter zip;
    zip.add("assets/characters/" + folder + "/idle.json", "{}");
    zip.save(data.file("packs/" + file));
  }
  static std::string entry(const std::string& id, const std::string& version, const std::string& probe,
                           bool required = true) {
    // The hash is 63 letters a followed by the version, so only a one-character version gives the
    // 64 characters a hash needs. The records in installed.json follow the same pattern: version 2
    // ends in 2, which makes entry and record match.
    return R"({"id":")" + id + R"(","version":")" + version + R"(","sha256":")" + std::string(63, 'a') + version + R"(","size":10,"probe":")" +
           probe + R"(","required":)" + (required ? "true" : "false") + "}";
  }
};

}  // namespace

TEST_F(PackManagerTest, ServerAddressFromConfigThenArguments) {
  eng::fs::make_dirs(root + "/config");
  // The three closing slashes are there to be cut, so that paths can be appended to the address.
  eng::fs::write_file_atomic(root + "/config/server.cfg", "[server]\nbase_url=\"http://config.example:8080///\"\n");
  struct Case {
    std::vector<std::string> args;
    const char* url;
  };
  // An argument beats the config file, and of several `--server` arguments the last one wins.
  // Closing slashes are cut from arguments too.
  const Case cases[] = {
      {{}, "http://config.example:8080"},
      {{"--server=http://a.example/"}, "http://a.example"},
      {{"--server=http://a.example", "--server=https://b.example//"}, "https://b.example"},
  };
  for (const Case& c : cases) {
    eng::os::set_args(c.args);
    EXPECT_EQ(PackManager().base_url, c.url);
  }
  eng::fs::remove_file(root + "/config/server.cfg");
  eng::os::set_args(std::vector<std::string>{});
  // With neither file nor argument the address is empty, not a built-in default.
  EXPECT_EQ(PackManager().base_url, "");
  eng::os::set_args(std::vector<std::string>{"--force-packs"});
  EXPECT_TRUE(PackManager().force_download);
  EXPECT_TRUE(data.has("packs/") || eng::fs::is_dir(data.file("packs"))) << "the folder is made";
}

TEST_F(PackManagerTest, MissingPacksFollowThePresenceRules) {
  struct Case {
    // More than a label: the loop mounts the pack file beforehand when this text contains
    // "mounted:" with the colon. Only the outdated case does, so rewording a case can change its
    // set-up.
    const char* what;
    std::string catalog_entry;
    std::string installed;  // installed.json
    std::string file;       // pack file written to packs/ (holding the idle of `folder`)
    std::string folder;
    bool force;
    // Whether `missing_packs` returns the entry, that is, whether it would be downloaded.
    bool listed;
    bool present_after;  // the probe exists after the call
  };
  const std::string sabreur = "assets/characters/sabreur/idle";
  // Three outcomes are easy to mix up. A forced download lists the built-in fighter although its
  // probe exists, but an installed pack is mounted even then and not listed. In the outdated case
  // the catalogue wants 3 and the record says 2, so the pack is listed while its probe still
  // resolves from the old mount.
  const Case cases[] = {
      {"built in, no record", entry("sabreur", "3", sabreur), "{}", "", "", false, false, true},
      {"built in, downloads forced", entry("sabreur", "3", sabreur), "{}", "", "", true, true, true},
      {"installed, forced: mounted instead of fetched", entry("ana", "2", "assets/characters/ana/idle"),
       R"({"ana":{"version":"2","sha256":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa2"}})", "ana_v2.pck", "ana", true, false, true},
      {"installed, not mounted yet", entry("ana", "2", "assets/characters/ana/idle"),
       R"({"ana":{"version":"2","sha256":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa2"}})", "ana_v2.pck", "ana", false, false, true},
      {"record but no file", entry("ana", "2", "assets/characters/ana/idle"),
       R"({"ana":{"version":"2","sha256":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa2"}})", "", "", false, true, false},
      {"missing", entry("ana", "2", "assets/characters/ana/idle"), "{}", "", "", false, true, false},
      {"missing, not required", entry("ana", "2", "assets/characters/ana/idle", false), "{}", "", "", false, false,
       false},
      {"older version mounted: outdated", entry("ana", "3", "assets/characters/ana/idle"),
       R"({"ana":{"version":"2","sha256":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa2"}})", "ana_v2.pck", "ana", false, true, true},
      {"game patch built in", entry("game", "4", "assets/game/patch4"), "{}", "", "", false, false, false},
      {"newer game patch", entry("game", "5", "assets/game/patch5"), "{}", "", "", false, true, false},
      {"newer game patch installed: never mounted here", entry("game", "5", "assets/game/patch5"),
       R"({"game":{"version":"5","sha256":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa5"}})", "game_v5.pck", "game", false, false, false},
  };
  for (const Case& c : cases) {
    // Starting the resources again drops the mounts of the previous case; without it the probe of
    // "ana" would still exist in the cases that expect it missing.
    eng::res::init(root);
    // Pack files of the previous case must go as well, or "record but no file" would find one.
    eng::fs::remove_tree(data.file("packs"));
    eng::fs::make_dirs(data.file("packs"));
    data.write("packs/catalog.json", "{\"packs\":[" + c.catalog_entry + "]}");
    data.write("packs/installed.json", c.installed);
    if (!c.file.empty()) write_pack(c.file, c.folder);
    // An older version already mounted, as after an earlier start.
    if (std::string(c.what).find("mounted:") != std::string::npos) eng::res::mount(data.file("packs/" + c.file));
    eng::os::set_args(c.force ? std::vector<std::string>{"--force-packs"} : std::vector<std::string>{});
    PackManager pm;
    ASSERT_EQ(pm.catalog.size(), 1u) << c.what;
    // Must run before the probe is checked: this call mounts packs that are installed but not yet
    // mounted, and `present_after` describes the state it leaves behind.
    EXPECT_EQ(pm.missing_packs().size(), c.listed ? 1u : 0u) << c.what;
    EXPECT_EQ(eng::res::exists(pm.catalog[0].probe), c.present_after) << c.what;
  }
  // Patch 9 is newer than the built-in 4 and would be listed elsewhere; the web feature alone
  // keeps it out.
  eng::os::set_feature("web", true);
  eng::res::init(root);
  data.write("packs/catalog.json", "{\"packs\":[" + entry("game", "9", "assets/game/patch9") + "]}");
  EXPECT_TRUE(PackManager().missing_packs().empty()) << "the web never takes the game patch";
}

TEST_F(PackManagerTest, ReadinessAndMountingOfInstalledPacks) {
  // An empty catalogue counts as not ready, rather than as nothing left to require.
  EXPECT_FALSE(PackManager().all_required_ready()) << "no catalogue yet";
  EXPECT_FALSE(PackManager::has_full_game());
  write_pack("zamble_v1.pck", "zamble");
  write_pack("game_v6.pck", "gamepatch");
  // Three kinds of entry: a required fighter with its file, a game patch with its file, and an
  // optional pack that has neither file nor record.
  data.write("packs/catalog.json", "{\"packs\":[" + entry("zamble", "1", "assets/characters/zamble/idle") + "," +
                                       entry("game", "6", "assets/characters/gamepatch/idle") + "," +
                                       entry("option", "1", "assets/characters/option/idle", false) + "]}");
  data.write("packs/installed.json", R"({"zamble":{"version":"1","sha256":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa1"},"game":{"version":"6","sha256":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa6"}})");
  PackManager pm;
  // The file and the record of "zamble" are in place, but readiness needs the probe to be visible,
  // and this check does not mount anything itself.
  EXPECT_FALSE(pm.all_required_ready());
  pm.mount_installed();
  EXPECT_TRUE(eng::res::exists("assets/characters/zamble/idle"));
  EXPECT_FALSE(eng::res::exists("assets/characters/gamepatch/idle")) << "the patch loader mounts the game patch";
  EXPECT_TRUE(pm.all_required_ready()) << "the optional pack and the patch do not count";
  EXPECT_TRUE(PackManager::has_full_game());
}

TEST_F(PackManagerTest, RecordsThatCannotNameAFileAreIgnored) {
  eng::fs::make_dirs(data.file("packs"));
  // A file beside packs/ that a crafted id would reach.
  data.write("x_v1.pck", "keep");
  // The last entry is the one to survive: its numeric version 5 becomes "5" and its size 0 is
  // allowed. The entries just before it each change one field, with a fractional version, a short
  // hash, a negative size, a probe with `..` and a probe with a scheme.
  data.write("packs/catalog.json", R"({"packs":[
    {"id":"../x","version":"1","probe":"assets/characters/sabreur/idle"},
    {"id":"a/b","version":"1"}, {"id":"a\\b","version":"1"}, {"id":"","version":"1"}, {"id":".","version":"1"},
    {"id":"GAME","version":"1"}, {"id":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa","version":"1"},
    {"id":"ok","version":"1/../../x"}, {"id":"ok","version":"1_v2"}, {"id":"ok","version":".."},
    "pas un objet",
    {"id":"ok","version":5.5,"sha256":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa5","size":4,"probe":"assets/characters/ok/idle"},
    {"id":"ok","version":5,"sha256":"s","size":4,"probe":"assets/characters/ok/idle"},
    {"id":"ok","version":5,"sha256":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa5","size":-4,"probe":"assets/characters/ok/idle"},
    {"id":"ok","version":5,"sha256":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa5","size":4,"probe":"../../etc/passwd"},
    {"id":"ok","version":5,"sha256":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa5","size":4,"probe":"http://x/y"},
    {"id":"ok","version":5,"sha256":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa5","size":0,"probe":"assets/characters/ok/idle"}
  ]})");
  // One record has an id that would leave `packs/`, the other has a valid id but a text where an
  // object belongs. Both must read as absent.
  data.write("packs/installed.json", R"({"../x":{"version":"1","sha256":""},"ok":"pas un objet"})");
  PackManager pm;
  ASSERT_EQ(pm.catalog.size(), 1u);
  EXPECT_EQ(pm.catalog[0].id, "ok");
  EXPECT_EQ(pm.catalog[0].version, "5") << "a number is taken as its text";
  EXPECT_EQ(pm.catalog[0].size, 0) << "only the entry whose hash, size and probe pass is kept";
  EXPECT_FALSE(pm.is_installed(pm.catalog[0]));
  EXPECT_FALSE(pm.is_outdated(pm.catalog[0])) << "a record that is not an object is absent";
  // An invalid id or version gives an empty name instead of a path, so callers have to treat the
  // empty string as a refusal.
  EXPECT_EQ(PackManager::pack_file("../x", "1"), "");
  EXPECT_EQ(PackManager::pack_file("ok", "1/../../x"), "");
  EXPECT_EQ(PackManager::part_file("a/b", "1"), "");
  // The file name is the id, `_v` and the version; the partial download differs only in its
  // ending.
  EXPECT_EQ(PackManager::pack_file("game", "5"), "packs/game_v5.pck");
  EXPECT_EQ(PackManager::part_file("nouveau_heros", "3"), "packs/nouveau_heros_v3.part");
  EXPECT_EQ(PackManager::part_file("ok", ".."), "");

  // The web purge never deletes for a record it cannot trust.
  eng::os::set_feature("web", true);
  // The fake page recognises a question by the quoted key in the script. It answers "lite" for the
  // variant and an empty text for the rest.
  game::WebBridge::install([](std::string_view script) {
    return std::string(script.find("'variant'") != std::string_view::npos ? "lite" : "");
  });
  // Constructing the manager is what runs the purge. "x_v1.pck" lies where the id "../x" with
  // version 1 would point, so its content shows whether the purge followed that record.
  PackManager web;
  EXPECT_EQ(data.read("x_v1.pck"), "keep");
  EXPECT_EQ(PackManager::read_installed(), nlohmann::json::object()) << "both foreign records were dropped";
}

TEST_F(PackManagerTest, WebPurgeDropsPacksOfTheOtherVariant) {
  eng::os::set_feature("web", true);
  game::WebBridge::install([](std::string_view script) -> std::string {
    if (script.find("'variant'") != std::string_view::npos) return "lite";
    if (script.find("'server'") != std::string_view::npos) return "https://page.example/";
    return "";
  });
  // The first letter of the version tells the variant: with "lite" active, w3 belongs to the other
  // one and goes, while l2 stays. The patch's version 7 has no letter and stays too.
  write_pack("sabreur_vw3.pck", "sabreur");
  write_pack("dulvaran_vl2.pck", "dulvaran");
  write_pack("game_v7.pck", "gamepatch");
  data.write("packs/catalog.json", R"({"packs":[]})");
  data.write("packs/installed.json",
             R"({"sabreur":{"version":"w3","sha256":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},"dulvaran":{"version":"l2","sha256":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab"},)"
             R"("game":{"version":"7","sha256":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaac"}})");
  PackManager pm;
  EXPECT_EQ(pm.base_url, "https://page.example");
  EXPECT_EQ(PackManager::web_variant(), "lite");
  EXPECT_FALSE(data.has("packs/sabreur_vw3.pck"));
  EXPECT_TRUE(data.has("packs/dulvaran_vl2.pck"));
  EXPECT_TRUE(data.has("packs/game_v7.pck"));
  EXPECT_FALSE(data.has("packs/catalog.json")) << "the cached catalogue is forgotten";
  const auto installed = PackManager::read_installed();
  EXPECT_FALSE(installed.contains("sabreur"));
  EXPECT_TRUE(installed.contains("dulvaran"));
  EXPECT_TRUE(installed.contains("game"));
  // The purge must update the records in memory as well as the file, or a dropped pack would still
  // look installed.
  EXPECT_EQ(pm.installed, installed);
}

TEST_F(PackManagerTest, SessionTokenKeepsTheFileOtherKeys) {
  // A key in the same section and a whole other section, both of which must survive the save.
  data.write("session.cfg", "[session]\nautre=\"x\"\n[prefs]\nn=1\n");
  PackManager pm;
  EXPECT_EQ(pm.token, "");
  pm.token = "jeton";
  pm.save_session();
  eng::ConfigFile cfg;
  ASSERT_TRUE(cfg.load(data.file("session.cfg")));
  EXPECT_EQ(cfg.get_value("session", "token"), "jeton");
  EXPECT_EQ(cfg.get_value("session", "autre"), "x");
  EXPECT_EQ(cfg.get_value("prefs", "n"), 1);
  // The mask keeps only the permission bits, and 0600 leaves reading and writing to the owner
  // alone.
  struct stat st {};
  ASSERT_EQ(::stat(data.file("session.cfg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the token is the player's secret";
  // A second manager proves that the token comes back from the file and not from memory.
  EXPECT_EQ(PackManager().token, "jeton");
}

TEST_F(PackManagerTest, LocalSizesCountOnlyPackFiles) {
  EXPECT_EQ(PackManager::downloaded_bytes(), 0) << "no folder yet";
  // A folder whose name ends like a pack: the count must look at the kind of entry and not just at
  // the name.
  eng::fs::make_dirs(data.file("packs/dossier.pck"));
  data.write("packs/a_v1.pck", std::string(1000, 'a'));
  data.write("packs/b_v1.pck", std::string(24, 'b'));
  data.write("packs/c.part", std::string(5000, 'c'));
  data.write("packs/installed.json", "{}");
  // 1000 + 24 = 1024. The 5000 bytes of the partial download, the records and the folder are left
  // out.
  EXPECT_EQ(PackManager::downloaded_bytes(), 1024);
  // ASSERT, because the next line dereferences the optional.
  ASSERT_TRUE(PackManager::free_bytes().has_value());
  EXPECT_GT(*PackManager::free_bytes(), 0);
}
