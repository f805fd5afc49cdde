/*
 * Wraps POSIX file calls and std::filesystem in functions that report failure through their return
 * value, several of them also logging the cause. Files are opened with O_CLOEXEC so that programs
 * started with exec do not inherit the descriptors. write_file_atomic() ties the helpers together:
 * it clears stale temporaries, writes and flushes a fresh one, renames it over the target, then
 * flushes the folder.
 */
#include "engine/io/file_util.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/io/path_util.h"

namespace eng::fs {
namespace {
namespace stdfs = std::filesystem;

// write() may take fewer bytes than asked, so the loop advances by what was taken: if 60 of 100
// bytes go through, the next call gets the other 40. On false, errno still holds the cause for
// errno_text().
bool write_all(int fd, std::string_view data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    const ssize_t done = ::write(fd, p, left);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += done;
    left -= size_t(done);
  }
  return true;
}

std::string errno_text() { return std::strerror(errno); }

// Makes the rename itself durable; failure here is not worth failing the save for.
void sync_dir(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

// stat() follows symbolic links, so a link whose target is missing counts as absent.
bool exists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool is_file(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_dir(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> list_dir(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  stdfs::directory_iterator it(dir, ec), end;
  // An error partway ends the loop, and the names read so far are returned. The iterator itself
  // leaves out "." and "..".
  for (; !ec && it != end; it.increment(ec)) names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool make_dirs(const std::string& dir) {
  if (dir.empty()) return false;
  std::error_code ec;
  stdfs::create_directories(dir, ec);
  // Asks the disk rather than ec: a folder that already existed is a success, a plain file at that
  // path is not.
  return is_dir(dir);
}

bool rename_file(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return false;
  if (::rename(from.c_str(), to.c_str()) != 0) {
    log_error("files", "renommage impossible de " + from + " vers " + to + " : " + errno_text());
    return false;
  }
  return true;
}

bool remove_file(const std::string& path) {
  if (path.empty()) return false;
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  log_error("files", "suppression impossible de " + path + " : " + errno_text());
  return false;
}

bool remove_tree(const std::string& dir) {
  if (dir.empty()) return false;
  // Normalising first exposes other spellings of the refused paths: "/tmp/.." becomes "/" and
  // "data/.." becomes ".".
  const stdfs::path normal = stdfs::path(dir).lexically_normal();
  if (normal.empty() || normal == normal.root_path() || normal == "." || normal == "./") return false;
  std::error_code ec;
  stdfs::remove_all(dir, ec);
  if (ec) log_error("files", "suppression impossible de " + dir + " : " + ec.message());
  struct stat st;
  // lstat() looks at a link itself, so a dangling link left at dir still counts as present. A
  // folder that never existed gives true.
  return ::lstat(dir.c_str(), &st) != 0;
}

int64_t free_space(const std::string& path) {
  struct statvfs vfs;
  if (path.empty() || ::statvfs(path.c_str(), &vfs) != 0) return -1;
  // f_bavail counts blocks of f_frsize bytes: 1000 blocks of 4096 bytes give 4096000.
  return int64_t(vfs.f_bavail) * int64_t(vfs.f_frsize);
}

int64_t file_size(const std::string& path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return int64_t(st.st_size);
}

bool append_bytes(const std::string& path, std::string_view data) {
  if (path.empty()) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    log_error("files", "ouverture impossible de " + path + " : " + errno_text());
    return false;
  }
  bool ok = write_all(fd, data);
  if (!ok) log_error("files", "écriture impossible dans " + path + " : " + errno_text());
  // Some file systems report a failed write only at close(), so its result counts too.
  if (::close(fd) != 0) ok = false;
  return ok;
}

bool resize_file(const std::string& path, int64_t size) {
  if (path.empty() || size < 0) return false;
  // There is no O_TRUNC because the bytes below size must survive: resizing a 100-byte file to 60
  // keeps its first 60 bytes.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = ::ftruncate(fd, off_t(size)) == 0;
  if (::close(fd) != 0) ok = false;
  return ok;
}

std::optional<std::string> read_file(const std::string& path, int64_t max_bytes) {
  if (path.empty()) return std::nullopt;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  // Checked on the open descriptor, so type and size belong to the very file being read even if
  // path is replaced meanwhile. Exactly max_bytes is still accepted.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > max_bytes) {
    ::close(fd);
    return std::nullopt;
  }
  std::string data;
  data.reserve(size_t(st.st_size));
  char buf[65536];
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(fd, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) { ok = false; break; }
    if (got == 0) break;
    data.append(buf, size_t(got));
    // The file may grow while it is read.
    if (int64_t(data.size()) > max_bytes) { ok = false; break; }
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return data;
}

namespace {
// Removes "<name>.tmp.<pid>.<n>" files beside path that a writer killed between write and
// rename left behind. A temporary of a process still running may be a write in progress, so it
// stays (this process's own included).
void remove_stale_temporaries(const std::string& path) {
  const std::string dir = path::parent_dir(path);
  const std::string prefix = path::file_name(path) + ".tmp.";
  for (const std::string& name : list_dir(dir.empty() ? "." : dir)) {
    if (name.rfind(prefix, 0) != 0) continue;
    // For "a.cfg.tmp.4321.7" rest is "4321.7", a process id and a write number. Names of any other
    // shape are left alone.
    const std::string rest = name.substr(prefix.size());
    const std::size_t dot = rest.find('.');
    auto digits = [](std::string_view s) {
      // A number of at most 18 digits fits a long long, so std::stoll() below cannot overflow.
      return !s.empty() && s.size() <= 18 && s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (dot == std::string::npos || !digits(std::string_view(rest).substr(0, dot)) ||
        !digits(std::string_view(rest).substr(dot + 1)))
      continue;
    const long long pid = std::stoll(rest.substr(0, dot));
    // To kill(), process id 0 means the caller's whole group, so it must not get that far.
    if (pid <= 0 || pid > INT32_MAX || pid == ::getpid()) continue;
    // Signal 0 sends nothing and just tests whether the process exists. ESRCH alone proves it is
    // gone; EPERM means it runs under another user, so its file stays.
    if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
    const std::string stale = dir.empty() ? name : dir + "/" + name;
    struct stat st {};
    // Only plain files: a link or folder of that name is not ours to remove.
    if (::lstat(stale.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(stale.c_str());
  }
}
}  // namespace

bool write_file_atomic(const std::string& path, std::string_view data, bool secret) {
  if (path.empty() || path.back() == '/') return false;
  remove_stale_temporaries(path);
  static std::atomic<unsigned> counter{0};
  // A name of its own per write: two writers never share a temporary file, and a stale one
  // left by a crash is never mistaken for the target.
  const std::string tmp = path + ".tmp." + std::to_string(::getpid()) + "." +
                          std::to_string(counter.fetch_add(1));
  // O_EXCL makes the open fail when the name already exists, so the data never lands in another
  // file.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        secret ? 0600 : 0666);
  if (fd < 0) {
    log_error("files", "écriture impossible de " + path + " : " + errno_text());
    return false;
  }
  std::string failure;
  // The first failing step skips the others and its message is kept. fsync() has to come before
  // the rename, or a crash could leave the target's name on data that never reached the disk.
  // fchmod() sets exactly 0600, whatever the umask removed at creation.
  if (secret && ::fchmod(fd, 0600) != 0) failure = errno_text();
  else if (!write_all(fd, data)) failure = errno_text();
  else if (::fsync(fd) != 0) failure = errno_text();
  if (::close(fd) != 0 && failure.empty()) failure = errno_text();
  if (failure.empty() && ::rename(tmp.c_str(), path.c_str()) != 0) failure = errno_text();
  if (!failure.empty()) {
    log_error("files", "écriture impossible de " + path + " : " + failure);
    ::unlink(tmp.c_str());
    return false;
  }
  std::string dir = path::parent_dir(path);
  sync_dir(dir.empty() ? "." : dir);
  return true;
}

}  // namespace eng::fs
