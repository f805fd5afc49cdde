#include "engine/io/resources.h"

#include <physfs.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/io/path_util.h"
#include "engine/io/resource_cache.h"

namespace eng::res {
namespace {
std::atomic<bool> g_initialised{false};
std::string g_root;

// A single resource should never be this large; refusing avoids a huge allocation from a
// damaged archive header.
constexpr PHYSFS_sint64 MAX_RESOURCE_BYTES = PHYSFS_sint64(1) << 30;

const char* const EXTENSIONS[] = {".json", ".png", ".webp", ".wav", ".mp3", ".ttf",
                                  ".glsl", ".cfg", ".txt", ".scene"};

std::string physfs_error() {
  return PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
}

bool stat_type(const std::string& path, PHYSFS_FileType type) {
  PHYSFS_Stat st;
  if (!PHYSFS_stat(path.c_str(), &st)) return false;
  return st.filetype == type;
}

bool usable_path(const std::string& path) {
  return g_initialised.load() && path::is_safe_relative(path);
}
}  // namespace

bool init(const std::string& root_dir) {
  if (g_initialised.load()) shutdown();
  std::error_code ec;
  if (root_dir.empty() || !std::filesystem::is_directory(root_dir, ec)) {
    log_error("res", "dossier des ressources introuvable : " + root_dir);
    return false;
  }
  if (!PHYSFS_isInit() && !PHYSFS_init(nullptr)) {
    log_error("res", "PhysicsFS ne démarre pas : " + physfs_error());
    return false;
  }
  if (!PHYSFS_mount(root_dir.c_str(), "/", 1)) {
    log_error("res", "impossible de monter " + root_dir + " : " + physfs_error());
    PHYSFS_deinit();
    return false;
  }
  g_root = root_dir;
  g_initialised.store(true);
  clear_cache();
  return true;
}

void shutdown() {
  if (!g_initialised.exchange(false)) return;
  PHYSFS_deinit();
  g_root.clear();
  clear_cache();
}

bool is_initialised() { return g_initialised.load(); }

const std::string& root_dir() { return g_root; }

bool mount(const std::string& archive_path) {
  if (!g_initialised.load() || archive_path.empty()) return false;
  // Prepending puts the newest mount first in the search path, so it wins. PhysicsFS tries
  // every archiver when the extension is not one it knows, so ".pck" zips open as zips.
  if (!PHYSFS_mount(archive_path.c_str(), "/", 0)) {
    log_error("res", "impossible de monter " + archive_path + " : " + physfs_error());
    return false;
  }
  clear_cache();
  return true;
}

bool unmount(const std::string& archive_path) {
  if (!g_initialised.load() || archive_path.empty() || archive_path == g_root) return false;
  if (!PHYSFS_unmount(archive_path.c_str())) return false;
  clear_cache();
  return true;
}

bool is_mounted(const std::string& archive_path) {
  if (!g_initialised.load() || archive_path.empty()) return false;
  return PHYSFS_getMountPoint(archive_path.c_str()) != nullptr;
}

namespace {
constexpr const char* INSPECT_POINT = "/.inspect";

void collect_entries(const std::string& dir, std::vector<std::string>& out, int depth) {
  if (depth > 32 || out.size() > 100000) return;
  char** names = PHYSFS_enumerateFiles(dir.c_str());
  if (!names) return;
  for (char** n = names; *n; ++n) {
    const std::string full = dir + "/" + *n;
    PHYSFS_Stat st{};
    if (!PHYSFS_stat(full.c_str(), &st)) continue;
    if (st.filetype == PHYSFS_FILETYPE_DIRECTORY) {
      collect_entries(full, out, depth + 1);
    } else {
      out.push_back(full.substr(std::string(INSPECT_POINT).size() + 1));
    }
  }
  PHYSFS_freeList(names);
}
}  // namespace

std::optional<std::vector<std::string>> archive_entries(const std::string& archive_path) {
  if (!g_initialised.load() || archive_path.empty() || is_mounted(archive_path)) return std::nullopt;
  // Mounted for a moment under a point no resource path can name (resource paths never start
  // with a dot), then gone again.
  if (!PHYSFS_mount(archive_path.c_str(), INSPECT_POINT, 1)) return std::nullopt;
  std::vector<std::string> out;
  collect_entries(INSPECT_POINT, out, 0);
  PHYSFS_unmount(archive_path.c_str());
  return out;
}

std::string resolve(const std::string& path) {
  if (!usable_path(path) || path.back() == '/') return "";
  if (stat_type(path, PHYSFS_FILETYPE_REGULAR)) return path;
  for (const char* ext : EXTENSIONS) {
    std::string candidate = path + ext;
    if (stat_type(candidate, PHYSFS_FILETYPE_REGULAR)) return candidate;
  }
  return "";
}

bool exists(const std::string& path) { return !resolve(path).empty(); }

bool is_dir(const std::string& dir) {
  if (dir.empty()) return g_initialised.load();
  return usable_path(dir) && stat_type(dir, PHYSFS_FILETYPE_DIRECTORY);
}

std::optional<std::string> read_bytes(const std::string& path) {
  const std::string real = resolve(path);
  if (real.empty()) return std::nullopt;
  PHYSFS_File* file = PHYSFS_openRead(real.c_str());
  if (!file) return std::nullopt;
  // The length an archive declares is not trusted with an allocation: the text grows with what
  // is really read, so a few bytes claiming a huge entry cost no more than they hold.
  std::string data;
  bool ok = true;
  const PHYSFS_sint64 length = PHYSFS_fileLength(file);
  if (length > MAX_RESOURCE_BYTES) {
    ok = false;
  } else {
    if (length > 0) data.reserve(size_t(std::min<PHYSFS_sint64>(length, PHYSFS_sint64(16) << 20)));
    char chunk[65536];
    for (;;) {
      const PHYSFS_sint64 got = PHYSFS_readBytes(file, chunk, sizeof chunk);
      if (got < 0) { ok = false; break; }
      if (got == 0) break;
      data.append(chunk, size_t(got));
      if (PHYSFS_sint64(data.size()) > MAX_RESOURCE_BYTES) { ok = false; break; }
    }
    // A known length that was not all there is a damaged file.
    if (length >= 0 && PHYSFS_sint64(data.size()) != length) ok = false;
  }
  PHYSFS_close(file);
  if (!ok) {
    log_error("res", "lecture impossible : " + real);
    return std::nullopt;
  }
  return data;
}

std::vector<std::string> list(const std::string& dir) {
  std::vector<std::string> names;
  if (!g_initialised.load()) return names;
  std::string where = dir;
  if (!where.empty() && where.back() == '/') where.pop_back();
  if (!where.empty() && !path::is_safe_relative(where)) return names;
  if (!where.empty() && !stat_type(where, PHYSFS_FILETYPE_DIRECTORY)) return names;
  char** entries = PHYSFS_enumerateFiles(where.empty() ? "/" : where.c_str());
  if (!entries) return names;
  // A damaged archive can hold an entry with an empty name ("a//b"): no resource has one.
  for (char** it = entries; *it; ++it)
    if (**it) names.emplace_back(*it);
  PHYSFS_freeList(entries);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace eng::res
