// Content packs from outside: an archive mounted through the resource file system (a ".zip", or
// a ".pck", which mounts whatever archive it holds), walked, read and unmounted. Whatever the
// archive, the built-in resources stay readable and the pack leaves nothing mounted behind.
//
// Input: a flag byte (".pck" or ".zip"), then the archive's bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/resources.h"
#include "support/fuzz_support.h"

namespace {

constexpr const char* BASE = "assets/base.txt";
constexpr const char* BASE_TEXT = "intégré";
std::filesystem::path g_top;
int g_budget = 0;  // entries left to visit for this input

void walk(const std::string& dir, int depth) {
  for (const std::string& name : eng::res::list(dir)) {
    FUZZ_CHECK(!name.empty());
    if (--g_budget < 0 || depth > 8) return;
    const std::string path = dir.empty() ? name : dir + "/" + name;
    if (eng::res::is_dir(path)) {
      walk(path, depth + 1);
    } else if (auto bytes = eng::res::read_bytes(path)) {
      FUZZ_CHECK(!eng::res::resolve(path).empty());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  const char* tmp = std::getenv("TMPDIR");
  g_top = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / ("leg_fuzz_pack_" + std::to_string(getpid()));
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(g_top, ec);
  });
  std::filesystem::create_directories(g_top / "res/assets");
  std::ofstream(g_top / "res" / BASE, std::ios::binary) << BASE_TEXT;
  if (!eng::res::init((g_top / "res").string())) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reader in(data, size);
  const std::string archive = (g_top / (in.flag() ? "pack.pck" : "pack.zip")).string();
  {
    std::ofstream out(archive, std::ios::binary | std::ios::trunc);
    const std::string bytes = in.rest();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  if (eng::res::mount(archive)) {
    FUZZ_CHECK(eng::res::is_mounted(archive));
    g_budget = 256;
    walk("", 0);
    FUZZ_CHECK(eng::res::unmount(archive));
  }
  FUZZ_CHECK(!eng::res::is_mounted(archive));
  auto base = eng::res::read_bytes(BASE);
  FUZZ_CHECK(base && *base == BASE_TEXT);
  std::filesystem::remove(archive);
  return 0;
}
