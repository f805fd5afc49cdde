// Paths that come from data or from outside: the relative path checks, the resource file system
// that applies them, and the references of content records. Nothing outside the resource root
// may ever be reached, whatever the path.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/path_util.h"
#include "engine/io/resources.h"
#include "game/combat/content_path.h"
#include "support/fuzz_support.h"

namespace {

// A file beside the resource root: reading it through the resources is the fault looked for.
constexpr const char* OUTSIDE = "hors des ressources";
std::string g_root;
std::filesystem::path g_top;

void write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

bool under(const std::string& base, const std::string& joined) {
  const auto rel = std::filesystem::path(joined).lexically_normal().lexically_relative(
      std::filesystem::path(base).lexically_normal());
  return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  const char* tmp = std::getenv("TMPDIR");
  g_top = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / ("leg_fuzz_path_" + std::to_string(getpid()));
  const std::filesystem::path& top = g_top;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(g_top, ec);
  });
  g_root = (top / "res").string();
  write(top / "res/config/server.cfg", "[serveur]\n");
  write(top / "res/assets/ui/move.txt", "ok");
  write(top / "res/a b/c.json", "{}");
  write(top / "secret.txt", OUTSIDE);
  write(top / "res.txt", OUTSIDE);
  if (!eng::res::init(g_root)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reader in(data, size);
  const std::string folder = in.text(255);
  const std::string path = in.rest();

  const bool safe = eng::path::is_safe_relative(path);
  if (safe) FUZZ_CHECK(under(g_root, eng::path::join(g_root, path)));

  // The resources refuse what the check refuses, and never read outside their root.
  const std::string real = eng::res::resolve(path);
  if (!real.empty()) FUZZ_CHECK(safe);
  if (auto bytes = eng::res::read_bytes(path)) {
    FUZZ_CHECK(safe);
    FUZZ_CHECK(*bytes != OUTSIDE);
  }
  if (eng::res::is_dir(path)) FUZZ_CHECK(path.empty() || safe);
  for (const std::string& name : eng::res::list(path)) FUZZ_CHECK(!name.empty());

  // Content references: a kept reference is a safe resource path under its folder or assets/.
  if (game::ContentPath::is_safe(path)) FUZZ_CHECK(safe);
  const std::string ref = game::ContentPath::resolve_ref(folder, path);
  if (!ref.empty()) {
    FUZZ_CHECK(game::ContentPath::is_safe(ref));
    FUZZ_CHECK(eng::path::is_safe_relative(ref));
    FUZZ_CHECK(ref.starts_with("assets/") || folder.empty() || ref.starts_with(folder + "/"));
  }
  (void)game::ContentPath::folder_of(path);
  (void)game::ContentPath::stem_of(path);
  (void)eng::path::file_name(path);
  (void)eng::path::parent_dir(path);
  return 0;
}
