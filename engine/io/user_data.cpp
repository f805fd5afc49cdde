/*
 * Picks the data folder on first need and keeps it behind a mutex until it is set or reset. The
 * choice goes from the command line option to XDG_DATA_HOME, then the home folder, then the
 * current folder.
 */
#include "engine/io/user_data.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>

#include "engine/core/log.h"
#include "engine/io/path_util.h"
#include "engine/os/os.h"

namespace eng::user_data {
namespace {
std::mutex g_mutex;
std::optional<std::string> g_dir;

std::string home_dir() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const struct passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "";
}

std::string default_dir() {
  if (auto chosen = os::arg_value("--user-data="); chosen && !chosen->empty()) {
    std::error_code ec;
    // Made absolute so that a later change of working directory does not move the folder.
    std::filesystem::path abs = std::filesystem::absolute(*chosen, ec);
    return ec ? *chosen : abs.lexically_normal().string();
  }
  // The XDG rules ignore a relative XDG_DATA_HOME.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (xdg && xdg[0] == '/') base = xdg;
  else if (std::string home = home_dir(); !home.empty()) base = path::join(home, ".local/share");
  else base = ".";
  return path::join(base, "legendes");
}

// A failure is only logged, so the folder stays chosen and dir() still returns it.
void make(const std::string& dir) {
  if (!fs::make_dirs(dir)) log_error("files", "impossible de créer le dossier des données : " + dir);
}
}  // namespace

const std::string& dir() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_dir) {
    g_dir = default_dir();
    make(*g_dir);
  }
  return *g_dir;
}

void set_dir(const std::string& dir) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_dir = dir;
  make(dir);
}

void reset() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_dir.reset();
}

std::string path(std::string_view rel) {
  // Checked before dir() is called, so a refused path neither chooses nor creates the folder.
  if (!eng::path::is_safe_relative(rel)) return "";
  return eng::path::join(dir(), rel);
}

}  // namespace eng::user_data
