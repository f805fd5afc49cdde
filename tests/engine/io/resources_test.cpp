/*
 * Tests the resource layer, which looks up files by relative path in a built-in root folder and in
 * packs mounted over it. The fixture initialises the layer on a folder of test data before each
 * test and shuts it down afterwards; packs are written as zips into a temporary folder and mounted
 * from there. The tests cover path resolution, refusal of paths that leave the root, and the order
 * in which mounts hide each other. The last ones cover the object cache, which shares live objects
 * by path and type and has to be emptied whenever the set of mounts changes.
 */
#include "engine/io/resources.h"

#include <gtest/gtest.h>

#include "engine/io/config_file.h"
#include "engine/io/resource_cache.h"
#include "engine/support/new_probe.h"
#include "temp_dir.h"
#include "zip_writer.h"

namespace {
using namespace eng;

const std::string FIXTURE_ROOT = std::string(LEG_TEST_DATA_DIR) + "/io/res";

// Some tests end with packs still mounted and count on shutdown to drop them before the next test
// expects the built-in files. tmp_ is destroyed after TearDown, so the pack files still exist
// while shutdown runs.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(res::init(FIXTURE_ROOT)); }
  void TearDown() override { res::shutdown(); }

  // A pack that replaces the built-in light punch and adds a fighter of its own.
  std::string make_pack(const std::string& name, const std::string& lp_text) {
    test_io::ZipWriter zip;
    // Entries inside the zip use the same paths as the built-in resources; that is how one hides
    // the other. lp_text differs between packs, so a read shows which one answered.
    zip.add("assets/characters/sabreur/lp.json", lp_text);
    zip.add("assets/characters/zamble/idle.json", "{\"frames\":4}");
    const std::string file = tmp_.file(name);
    zip.save(file);
    return file;
  }

  test_io::TempDir tmp_;
};

TEST_F(ResourcesTest, ResolvesPathsWithoutExtension) {
  // An empty resolved string means that no such resource file exists.
  struct Case { const char* path; const char* resolved; };
  const Case cases[] = {
      {"assets/characters/sabreur/lp", "assets/characters/sabreur/lp.json"},
      {"assets/characters/sabreur/lp.json", "assets/characters/sabreur/lp.json"},
      {"assets/ui/logo", "assets/ui/logo.png"},
      {"assets/ui/both", "assets/ui/both.json"},  // the first known extension wins
      {"notes/readme", "notes/readme"},
      {"assets/ui/missing", ""},
      {"assets/ui", ""},  // a folder is not a resource file
      {"assets/ui/", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(res::resolve(c.path), c.resolved) << c.path;
    // exists must agree with resolve for each path: true exactly when the resolved name is not
    // empty.
    EXPECT_EQ(res::exists(c.path), *c.resolved != '\0') << c.path;
  }
  EXPECT_TRUE(res::is_dir("assets/ui"));
  EXPECT_FALSE(res::is_dir("assets/ui/logo.png"));
}

TEST_F(ResourcesTest, ReadsAndListsBuiltInFiles) {
  EXPECT_EQ(res::read_text("assets/characters/sabreur/lp").value_or(""), "{\"move\":\"lp\",\"damage\":40}\n");
  EXPECT_FALSE(res::read_bytes("assets/nothing").has_value());
  EXPECT_EQ(res::list("assets/ui"), (std::vector<std::string>{"both.json", "both.png", "logo.png"}));
  // The empty path stands for the root when listing, whereas it names no file when reading.
  EXPECT_EQ(res::list(""), (std::vector<std::string>{"assets", "config", "notes"}));
  EXPECT_TRUE(res::list("assets/none").empty());
  EXPECT_TRUE(res::list("assets/ui/logo.png").empty());

  ConfigFile server;
  ASSERT_TRUE(server.load_resource("config/server"));
  EXPECT_EQ(server.get_value("server", "base_url"), "http://127.0.0.1:8080");
}

TEST_F(ResourcesTest, PathsThatLeaveTheRootAreRefused) {
  // outside.txt lies next to the resource root: reachable only by escaping it.
  const char* hostile[] = {"../outside.txt", "../outside", "assets/../../outside.txt",
                           "/etc/passwd", "/assets/ui/logo.png", "assets/./ui/logo.png",
                           "assets//ui/logo.png", "assets\\ui\\logo.png", "C:/assets/ui/logo.png",
                           "assets/ui/logo.png\n", ""};
  for (const char* path : hostile) {
    EXPECT_EQ(res::resolve(path), "") << path;
    EXPECT_FALSE(res::exists(path)) << path;
    EXPECT_FALSE(res::read_bytes(path).has_value()) << path;
    // The empty path is exempt here, because it stands for the root folder.
    EXPECT_FALSE(res::is_dir(path) && *path) << path;
  }
  // Listing has to apply the same rules as reading, or names outside the root could still be seen.
  EXPECT_TRUE(res::list("..").empty());
  EXPECT_TRUE(res::list("/etc").empty());
}

TEST_F(ResourcesTest, MountedPackOverridesBuiltInsUntilUnmounted) {
  // ".pck" is not an extension PhysicsFS knows: the zip must still be recognised.
  const std::string pack = make_pack("sabreur_v2.pck", "{\"move\":\"lp\",\"damage\":55}");
  // Confirms that the fighter is absent beforehand, so that finding it later proves the pack
  // supplied it.
  EXPECT_FALSE(res::exists("assets/characters/zamble/idle"));

  ASSERT_TRUE(res::mount(pack));
  EXPECT_TRUE(res::is_mounted(pack));
  EXPECT_EQ(res::resolve("assets/characters/zamble/idle"), "assets/characters/zamble/idle.json");
  EXPECT_EQ(res::read_text("assets/characters/sabreur/lp").value_or(""), "{\"move\":\"lp\",\"damage\":55}");
  // The pack has no logo, so the lookup falls through to the built-in file.
  EXPECT_EQ(res::read_text("assets/ui/logo").value_or(""), "built-in logo\n");
  // Folders are merged across mounts: "sabreur" is in both places and is listed once, "zamble"
  // comes from the pack alone.
  EXPECT_EQ(res::list("assets/characters"), (std::vector<std::string>{"sabreur", "zamble"}));

  ASSERT_TRUE(res::unmount(pack));
  EXPECT_FALSE(res::is_mounted(pack));
  EXPECT_FALSE(res::exists("assets/characters/zamble/idle"));
  EXPECT_EQ(res::read_text("assets/characters/sabreur/lp").value_or(""), "{\"move\":\"lp\",\"damage\":40}\n");
}

TEST_F(ResourcesTest, AnEntryClaimingHugeSizeIsNotBelieved) {
  // 137 bytes whose headers declare a 512 MiB entry: the read fails without asking for it.
  const std::string pack = std::string(LEG_TEST_DATA_DIR) + "/io/hostile/huge_entry.zip";
  ASSERT_TRUE(res::mount(pack));
  {
    // The probe lives only in this block, which keeps mounting and unmounting out of what it
    // observes.
    test_support::NewProbe probe;
    EXPECT_FALSE(res::read_bytes("assets/big.txt"));
    // The bound is 32 << 20 = 33554432 bytes, a sixteenth of the declared 512 MiB, so a buffer
    // sized from the header would exceed it.
    EXPECT_LT(probe.largest(), std::size_t(32) << 20);
  }
  EXPECT_TRUE(res::unmount(pack));
}

TEST_F(ResourcesTest, EmptyEntryNamesOfADamagedPackAreNotListed) {
  // "assets//lore.txt" holds a folder without a name; listing must not hand out "".
  test_io::ZipWriter zip;
  zip.add("assets//lore.txt", "texte");
  zip.add("assets/characters/zamble/idle.json", "{}");
  const std::string pack = tmp_.file("damaged.zip");
  zip.save(pack);
  ASSERT_TRUE(res::mount(pack));
  for (const std::string& dir : {std::string(), std::string("assets"), std::string("assets/characters")})
    for (const std::string& name : res::list(dir)) EXPECT_FALSE(name.empty()) << dir;
  // The odd entry must not spoil the sound ones in the same pack.
  EXPECT_TRUE(res::exists("assets/characters/zamble/idle"));
  EXPECT_TRUE(res::unmount(pack));
}

TEST_F(ResourcesTest, LaterMountWinsAndFoldersMountToo) {
  const std::string first = make_pack("first.pck", "first");
  const std::string second = make_pack("second.zip", "second");
  ASSERT_TRUE(res::mount(first));
  ASSERT_TRUE(res::mount(second));
  EXPECT_EQ(res::read_text("assets/characters/sabreur/lp").value_or(""), "second");
  ASSERT_TRUE(res::unmount(second));
  // Unmounting the top pack uncovers the one below it, not the built-in file directly.
  EXPECT_EQ(res::read_text("assets/characters/sabreur/lp").value_or(""), "first");

  tmp_.write("folder/assets/ui/logo.png", "folder logo");
  ASSERT_TRUE(res::mount(tmp_.file("folder")));
  // The folder was mounted last, so its logo wins over the built-in one.
  EXPECT_EQ(res::read_text("assets/ui/logo").value_or(""), "folder logo");
}

TEST_F(ResourcesTest, BadMountsFailCleanly) {
  const std::string junk = tmp_.write("broken.pck", std::string(3000, 'x'));
  test_io::ZipWriter zip;
  zip.add("assets/ui/logo.png", "cut short");
  // A zip keeps its directory at the end, so the first 40 bytes have none. They do not even hold
  // the first entry's header, which needs 30 bytes plus an 18-character name.
  const std::string cut = tmp_.write("cut.pck", zip.bytes().substr(0, 40));
  for (const std::string& path : {junk, cut, tmp_.file("missing.pck"), std::string()}) {
    EXPECT_FALSE(res::mount(path)) << path;
    EXPECT_FALSE(res::is_mounted(path)) << path;
  }
  EXPECT_FALSE(res::unmount(tmp_.file("never_mounted.pck")));
  // The root was set by init, not by mount, so unmount has to refuse it.
  EXPECT_FALSE(res::unmount(FIXTURE_ROOT));  // the built-in files stay
  EXPECT_TRUE(res::exists("assets/ui/logo"));
}

TEST(ResourcesInit, MissingRootAndUseBeforeInit) {
  // This test does not use the fixture, so it first puts the layer into the uninitialised state,
  // whatever ran before.
  res::shutdown();
  EXPECT_FALSE(res::exists("assets/ui/logo"));
  EXPECT_FALSE(res::mount(FIXTURE_ROOT));
  EXPECT_TRUE(res::list("").empty());
  // A failed init must leave the layer uninitialised, and a later init with a good folder must
  // still work.
  EXPECT_FALSE(res::init(FIXTURE_ROOT + "/no_such_folder"));
  EXPECT_FALSE(res::is_initialised());
  ASSERT_TRUE(res::init(FIXTURE_ROOT));
  EXPECT_EQ(res::root_dir(), FIXTURE_ROOT);
  EXPECT_TRUE(res::exists("assets/ui/logo"));
  res::shutdown();
}

struct Loaded {
  std::string text;
};

// Counts its calls through the pointer, so a test can tell a cache hit from a fresh load. Returns
// null when the resource cannot be read, which the cache takes as a failure.
std::shared_ptr<Loaded> load_text(const std::string& path, int* calls) {
  ++*calls;
  auto text = res::read_text(path);
  return text ? std::make_shared<Loaded>(Loaded{*text}) : nullptr;
}

TEST_F(ResourcesTest, CacheSharesLiveObjectsByPath) {
  int calls = 0;
  auto loader = [&](const std::string& p) { return load_text(p, &calls); };
  auto a = res::cache<Loaded>("assets/ui/logo", loader);
  auto b = res::cache<Loaded>("assets/ui/logo", loader);
  ASSERT_TRUE(a);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(calls, 1);
  // Two lookups, one loader call, one entry: the second caller received the first one's object.
  EXPECT_EQ(res::cache_size(), 1u);

  // Another type under the same path is another entry.
  auto other = res::cache<std::string>("assets/ui/logo", [](const std::string&) {
    return std::make_shared<std::string>("x");
  });
  EXPECT_EQ(*other, "x");

  // Failures are not remembered: the loader runs again.
  EXPECT_FALSE(res::cache<Loaded>("assets/ui/missing", loader));
  // Both failed lookups ran the loader, which takes the count from 1 to 3.
  EXPECT_FALSE(res::cache<Loaded>("assets/ui/missing", loader));
  EXPECT_EQ(calls, 3);

  // Nobody holds it any more: loaded afresh.
  a.reset();
  // The cache does not keep objects alive by itself. Once both holders let go the object is gone,
  // and the next lookup raises the count from 3 to 4.
  b.reset();
  auto c = res::cache<Loaded>("assets/ui/logo", loader);
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(c->text, "built-in logo\n");
}

TEST_F(ResourcesTest, MountingEmptiesTheCacheSoPackFilesAreSeen) {
  int calls = 0;
  auto loader = [&](const std::string& p) { return load_text(p, &calls); };
  // Held for the whole test: a cache that kept its entry across the mount would hand this same
  // object back.
  auto before = res::cache<Loaded>("assets/characters/sabreur/lp", loader);
  const std::string pack = make_pack("sabreur_v3.pck", "from pack");
  ASSERT_TRUE(res::mount(pack));
  auto after = res::cache<Loaded>("assets/characters/sabreur/lp", loader);
  // Since the old object is still alive, its address cannot have been reused, so different
  // pointers do mean different objects.
  EXPECT_NE(before.get(), after.get());
  EXPECT_EQ(after->text, "from pack");
  EXPECT_EQ(before->text, "{\"move\":\"lp\",\"damage\":40}\n");  // holders keep their object

  ASSERT_TRUE(res::unmount(pack));
  // Unmounting has to empty the cache too. "after" is still held here, so a kept entry would
  // return the pack's text.
  EXPECT_EQ(res::cache<Loaded>("assets/characters/sabreur/lp", loader)->text,
            "{\"move\":\"lp\",\"damage\":40}\n");
}

}  // namespace
