/*
 * Exercises the file helpers and the digest functions against real files in a temporary folder
 * that each test creates for itself. Contents are mostly read back with slurp, a plain stream
 * read, so an error in the helpers cannot hide itself. The tests pin down the results for missing
 * files, folders in place of files and repeated calls, which callers have to tell apart.
 */
#include "engine/io/file_util.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/io/digest.h"
#include "temp_dir.h"

namespace {
namespace fs = eng::fs;
using test_io::TempDir;

TEST(FileUtil, AppendResizeAndSizeForResumableDownloads) {
  TempDir tmp;
  const std::string part = tmp.file("sabreur.part");
  EXPECT_EQ(fs::file_size(part), -1);
  ASSERT_TRUE(fs::append_bytes(part, "abc"));
  // The explicit length keeps the leading zero byte, so 3 + 3 = 6 bytes must be in the file.
  ASSERT_TRUE(fs::append_bytes(part, std::string("\0de", 3)));
  EXPECT_EQ(fs::file_size(part), 6);
  EXPECT_EQ(test_io::slurp(part), std::string("abc\0de", 6));

  ASSERT_TRUE(fs::resize_file(part, 2));
  EXPECT_EQ(test_io::slurp(part), "ab");
  // Growing pads with zero bytes: "ab" resized to 4 becomes "ab" and two zeros. The bytes cut off
  // before do not come back.
  ASSERT_TRUE(fs::resize_file(part, 4));
  EXPECT_EQ(test_io::slurp(part), std::string("ab\0\0", 4));
  ASSERT_TRUE(fs::resize_file(part, 0));
  EXPECT_EQ(fs::file_size(part), 0);
  EXPECT_FALSE(fs::resize_file(part, -1));

  const std::string fresh = tmp.file("new.part");
  ASSERT_TRUE(fs::resize_file(fresh, 0));  // made when missing
  EXPECT_TRUE(fs::is_file(fresh));
  EXPECT_FALSE(fs::append_bytes(tmp.file("no/dir/x"), "x"));
}

// Temporaries are named after their target, then ".tmp.", a process id and a counter. Writing
// save.cfg must remove those whose process has ended and leave everything else alone.
TEST(FileUtil, AnAtomicWriteRemovesTheStaleTemporariesOfItsFile) {
  TempDir tmp;
  // A process that has ended: its child's pid, once reaped.
  const pid_t child = fork();
  // _exit ends the child at once, without running exit handlers or flushing output buffers copied
  // from the parent.
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  // Until it is reaped, an ended child keeps its pid as a zombie and could still look alive.
  waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child), alive = std::to_string(getppid()),
                    self = std::to_string(getpid());
  struct Case {
    std::string name;
    bool kept;
  };
  // A file goes only if all parts match: the right target name, a numeric pid of an ended process
  // and a counter. The name without a counter and the one with "x" for a pid therefore stay.
  const Case cases[] = {
      {"save.cfg.tmp." + dead + ".0", false},
      {"save.cfg.tmp." + dead + ".17", false},
      {"save.cfg.tmp." + alive + ".3", true},  // a writer that may still be at work
      {"save.cfg.tmp." + self + ".99", true},
      {"other.cfg.tmp." + dead + ".0", true},  // another file's
      {"save.cfg.tmp.x.0", true},
      {"save.cfg.tmp." + dead, true},
      {"save.cfg.bak", true},
  };
  for (const auto& c : cases) ASSERT_TRUE(fs::append_bytes(tmp.file(c.name), "old"));
  // This write triggers the cleanup; the files above were made with append_bytes so that they
  // exist beforehand.
  ASSERT_TRUE(fs::write_file_atomic(tmp.file("save.cfg"), "new"));
  for (const auto& c : cases) EXPECT_EQ(fs::exists(tmp.file(c.name)), c.kept) << c.name;
  EXPECT_EQ(test_io::slurp(tmp.file("save.cfg")), "new");
}

TEST(FileUtil, RenameReplacesAndRemoveIsIdempotent) {
  TempDir tmp;
  const std::string part = tmp.write("p.part", "new");
  const std::string final_name = tmp.write("p_v2.pck", "old");
  ASSERT_TRUE(fs::rename_file(part, final_name));
  EXPECT_EQ(test_io::slurp(final_name), "new");
  EXPECT_FALSE(fs::exists(part));
  // The source is gone after the first rename, so a repeat has to fail, while removing a missing
  // file counts as success.
  EXPECT_FALSE(fs::rename_file(part, final_name));

  EXPECT_TRUE(fs::remove_file(final_name));
  EXPECT_FALSE(fs::exists(final_name));
  EXPECT_TRUE(fs::remove_file(final_name));  // already gone
}

// The link inside "packs" points at "keep". Removing the tree must delete the link itself and
// leave its target's contents in place.
TEST(FileUtil, ListsAndRemovesTreesWithoutFollowingLinks) {
  TempDir tmp;
  tmp.write("keep/precious.txt", "keep me");
  tmp.write("packs/b.pck", "b");
  tmp.write("packs/a.pck", "a");
  tmp.write("packs/sub/deep.part", "d");
  ASSERT_EQ(symlink(tmp.file("keep").c_str(), tmp.file("packs/link").c_str()), 0);
  // Names come back sorted, although b.pck was written first, and without descending into "sub".
  // The link is listed like other entries.
  EXPECT_EQ(fs::list_dir(tmp.file("packs")), (std::vector<std::string>{"a.pck", "b.pck", "link", "sub"}));
  EXPECT_TRUE(fs::list_dir(tmp.file("none")).empty());

  ASSERT_TRUE(fs::remove_tree(tmp.file("packs")));
  EXPECT_FALSE(fs::exists(tmp.file("packs")));
  EXPECT_EQ(test_io::slurp(tmp.file("keep/precious.txt")), "keep me");
  EXPECT_TRUE(fs::remove_tree(tmp.file("packs")));  // already gone

  // An empty path or one that names the root is refused, since carrying it out would delete far
  // more than a folder of the game.
  for (const char* refused : {"", "/", "//", "/."}) EXPECT_FALSE(fs::remove_tree(refused)) << refused;

  ASSERT_TRUE(fs::make_dirs(tmp.file("a/b/c")));
  EXPECT_TRUE(fs::is_dir(tmp.file("a/b/c")));
  // A regular file stands where a parent folder would be needed.
  EXPECT_FALSE(fs::make_dirs(tmp.file("keep/precious.txt/x")));
}

TEST(FileUtil, FreeSpaceAndReadLimits) {
  TempDir tmp;
  EXPECT_GT(fs::free_space(tmp.path()), 0);
  EXPECT_EQ(fs::free_space(tmp.file("missing/dir")), -1);

  const std::string file = tmp.write("f.json", "0123456789");
  EXPECT_EQ(fs::read_file(file).value_or(""), "0123456789");
  // The file has 10 bytes and the limit is 9: the read gives nothing at all, not the first 9
  // bytes.
  EXPECT_FALSE(fs::read_file(file, 9).has_value());
  EXPECT_FALSE(fs::read_file(tmp.path()).has_value());
  EXPECT_FALSE(fs::read_file(tmp.file("missing")).has_value());

  ASSERT_TRUE(fs::write_file_atomic(file, "replaced"));
  EXPECT_EQ(test_io::slurp(file), "replaced");
  EXPECT_EQ(fs::list_dir(tmp.path()), std::vector<std::string>{"f.json"});
  EXPECT_FALSE(fs::write_file_atomic(tmp.path(), "over a folder"));
  // The refused write must leave the contents of the folder as they were.
  EXPECT_EQ(fs::list_dir(tmp.path()), std::vector<std::string>{"f.json"});
}

TEST(Digest, Sha256OfKnownTextsAndFiles) {
  struct Case { std::string text; const char* hex; };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  TempDir tmp;
  for (const Case& c : cases) {
    EXPECT_EQ(eng::crypto::sha256_hex(c.text), c.hex);
    EXPECT_EQ(eng::crypto::sha256_file(tmp.write("f.bin", c.text)), c.hex);
  }
  // Larger than the read buffer, so several chunks feed one digest.
  std::string big;
  // i * 7 alone repeats every 256 bytes, which would make equal-sized chunks identical. Adding i
  // >> 11 shifts the pattern every 2048 bytes, so swapped or repeated chunks tend to change the
  // digest.
  for (int i = 0; i < 3'000'000; ++i) big += char(i * 7 + (i >> 11));
  EXPECT_EQ(eng::crypto::sha256_file(tmp.write("big.bin", big)), eng::crypto::sha256_hex(big));
  // An empty result means the file could not be read. It cannot be mistaken for an empty file,
  // whose digest is 64 digits long.
  EXPECT_EQ(eng::crypto::sha256_file(tmp.file("missing.pck")), "");
  EXPECT_EQ(eng::crypto::sha256_file(tmp.path()), "");
}

TEST(Digest, RandomBytesAndHex) {
  auto a = eng::crypto::random_bytes(32);
  auto b = eng::crypto::random_bytes(32);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->size(), 32u);
  EXPECT_NE(*a, *b);
  const std::string key = eng::crypto::to_hex(*a);
  EXPECT_EQ(key.size(), 64u);
  EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
  // Checks that a zero byte gives two digits, and that 0xff, negative where char is signed, is not
  // widened to "ffffffff".
  EXPECT_EQ(eng::crypto::to_hex(std::string("\x00\xff\x10", 3)), "00ff10");
}

}  // namespace
