// The STOCKAGE tab against a packs folder on disk, and the wipe of downloads with a pack
// mounted from it.
#include <gtest/gtest.h>

#include "engine/io/file_util.h"
#include "engine/io/resources.h"
#include "engine/io/user_data.h"
#include "engine/io/zip_writer.h"
#include "game/core/ui_kit.h"
#include "tests/game/frontend/options_fixture.h"

using game::OptionsMenu;

namespace {

struct OptionsStorageTest : test_util::OptionsFixture {
  // Mounts are kept behind free functions rather than in the fixture, so a pack mounted by one
  // test would stay visible to the next one in the same process. This runs before the base
  // teardown, and also after tests that mounted nothing.
  void TearDown() override {
    eng::res::unmount(data.file("packs/heros_v1.pck"));
    OptionsFixture::TearDown();
  }
  // The two .pck files add up to 921600 + 1572864 = 2494464 bytes, which is 2.38 when divided by
  // 1048576 and shows as 2 Mo. The sizes tell wrong sums apart: counting the .part file too would
  // give 5, and rounding each file down before adding would give 1.
  void write_pack_folder() {
    eng::fs::make_dirs(data.file("packs/sub"));
    data.write("packs/sabreur_v3.pck", std::string(900 * 1024, 'a'));
    data.write("packs/autre_v2.pck", std::string(1536 * 1024, 'b'));
    data.write("packs/nouveau_heros.part", std::string(3 * 1048576, 'c'));
    // A file one level down, so the wipe test can prove that subfolders are not entered.
    data.write("packs/sub/garde.txt", "reste");
    // Version and hash equal the catalogue entry for the same id below, while nouveau_heros has no
    // record here.
    data.write("packs/installed.json", R"({"sabreur":{"version":"3","sha256":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}})");
    data.write("packs/catalog.json", R"({"packs":[
      {"id":"sabreur","version":"3","sha256":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa","size":921600,"probe":"assets/characters/sabreur/idle"},
      {"id":"nouveau_heros","version":"w1","sha256":"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb","size":5242880,"probe":"assets/characters/nouveau_heros/idle"}
    ],"note":"gardé tel quel"})");
  }
};

}  // namespace

TEST_F(OptionsStorageTest, ListsSpaceAndCataloguePacks) {
  write_pack_folder();
  OptionsMenu* m = open_scene();
  ASSERT_NE(m, nullptr);
  m->_select_tab(4);
  EXPECT_EQ(row_text(m->page(), "Contenus téléchargés"), "2 Mo") << "only the .pck files, rounded down";
  EXPECT_NE(find_row(m->page(), "Espace libre"), nullptr);
  // The row carries the fighter's display name, not the pack id sabreur. Its 921600 bytes are
  // under one Mo, hence 0.
  EXPECT_EQ(row_hint(m->page(), "Kor Belam"), "version 3 · 0 Mo");
  auto* built_in = row_control<eng::Label>(m->page(), "Kor Belam");
  ASSERT_NE(built_in, nullptr);
  EXPECT_EQ(built_in->text(), "INSTALLÉ");
  EXPECT_EQ(built_in->color(), game::UiKit::OK_GREEN);
  auto* missing = row_control<eng::Label>(m->page(), "Nouveau Heros");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->text(), "À TÉLÉCHARGER");
  // An id without a known fighter is shown as its words with capitals, and 5242880 / 1048576 gives
  // exactly 5.
  EXPECT_EQ(row_hint(m->page(), "Nouveau Heros"), "version w1 · 5 Mo");
  // The Catalogue row stands in for the pack list only while no catalogue file exists, as the end
  // of this test shows.
  EXPECT_EQ(find_row(m->page(), "Catalogue"), nullptr);

  // With downloads forced the built-in pack still counts as there.
  eng::os::set_args(std::vector<std::string>{"--force-packs"});
  // Selecting the tab that is already shown refreshes its page, so the changed arguments are taken
  // into account. The label is then looked up again instead of reusing the earlier pointer.
  m->_select_tab(4);
  EXPECT_EQ(row_control<eng::Label>(m->page(), "Kor Belam")->text(), "INSTALLÉ");

  eng::fs::remove_file(data.file("packs/catalog.json"));
  m->_select_tab(4);
  EXPECT_EQ(row_text(m->page(), "Catalogue"), "pas encore chargé");
}

TEST_F(OptionsStorageTest, WipeWithoutTheBootScreenDeletesNothing) {
  // Nothing could download the packs again: the confirmed wipe leaves every file and the screen.
  eng::SceneRegistry::remove(OptionsMenu::BOOT_SCENE);
  write_pack_folder();
  OptionsMenu* m = open_scene();
  ASSERT_NE(m, nullptr);
  m->_select_tab(4);
  auto* wipe = row_control<eng::Button>(m->page(), "Supprimer les contenus téléchargés");
  ASSERT_NE(wipe, nullptr);
  wipe->press();
  wipe->press();
  // One frame lets a requested scene change take effect, so the check on the current scene below
  // would notice it.
  tree->step_frames(1);
  EXPECT_TRUE(data.has("packs/sabreur_v3.pck"));
  EXPECT_TRUE(data.has("packs/nouveau_heros.part"));
  EXPECT_EQ(tree->current_scene_path(), OptionsMenu::PATH);
  EXPECT_FALSE(game::PackManager::check_requested);
}

TEST_F(OptionsStorageTest, WipeUnmountsThenDeletesEveryDownload) {
  // The scene registry is shared by the tests, and the test above removes this entry. Adding it
  // only when absent makes this test independent of the order they run in.
  if (!eng::SceneRegistry::has(OptionsMenu::BOOT_SCENE))
    eng::SceneRegistry::add(OptionsMenu::BOOT_SCENE, [] { return std::make_unique<eng::Node>("Boot"); });
  write_pack_folder();
  // Sits beside the packs folder, not in it, and must come through the wipe byte for byte.
  data.write("session.cfg", "[session]\ntoken=\"t0k\"\n");
  test_io::ZipWriter zip;
  zip.add("assets/characters/heros/idle.json", "{}");
  zip.save(data.file("packs/heros_v1.pck"));
  ASSERT_TRUE(eng::res::mount(data.file("packs/heros_v1.pck")));
  // Resources are looked up without their extension: the entry was zipped as idle.json.
  ASSERT_TRUE(eng::res::exists("assets/characters/heros/idle"));

  OptionsMenu* m = open_scene();
  ASSERT_NE(m, nullptr);
  m->_select_tab(4);
  // Finds the button anew on each call, because a press or a tab change may rebuild the page and
  // leave an older pointer stale.
  auto wipe = [&] { return row_control<eng::Button>(m->page(), "Supprimer les contenus téléchargés"); };
  ASSERT_NE(wipe(), nullptr);
  EXPECT_EQ(wipe()->text(), "SUPPRIMER");
  wipe()->press();
  EXPECT_TRUE(m->confirm_wipe());
  EXPECT_EQ(wipe()->text(), "CONFIRMER ?");
  EXPECT_TRUE(data.has("packs/heros_v1.pck")) << "the first press deletes nothing";
  m->_select_tab(5);
  m->_select_tab(4);
  EXPECT_EQ(wipe()->text(), "SUPPRIMER") << "another tab disarms it";
  EXPECT_FALSE(m->confirm_wipe());

  wipe()->press();
  wipe()->press();
  EXPECT_FALSE(eng::res::is_mounted(data.file("packs/heros_v1.pck")));
  EXPECT_FALSE(eng::res::exists("assets/characters/heros/idle")) << "the game no longer sees the deleted pack";
  // The index, the catalogue and the unfinished .part file go along with the packs; the subfolder
  // is all that remains.
  EXPECT_EQ(eng::fs::list_dir(data.file("packs")), std::vector<std::string>{"sub"});
  EXPECT_TRUE(data.has("packs/sub/garde.txt")) << "folders are left";
  EXPECT_EQ(data.read("session.cfg"), "[session]\ntoken=\"t0k\"\n");
  // No frame has been stepped since the second press, so the change is still a request and the
  // current scene would not show it yet.
  EXPECT_EQ(tree->requested_scene_path(), OptionsMenu::BOOT_SCENE);
  EXPECT_TRUE(game::PackManager::check_requested);
}
