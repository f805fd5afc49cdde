/*
 * Launches game processes with fork and execv, follows them through waitpid, and reads what they
 * did from the log their output is sent to. A pair run starts host and guest, then polls both
 * until they end or time runs out, copying the room code from the host's log into a file named in
 * the guest's script. A positive pid means a child not yet reaped; reaping resets it to -1, which
 * makes further kills harmless.
 */
#include "game_process.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <thread>

#include "engine/io/file_util.h"

namespace test_server {

void GameProcess::start(const std::string& folder, const std::string& script, bool internet,
                        const std::vector<std::string>& extra) {
  dir = folder;
  eng::fs::make_dirs(dir);
  eng::fs::write_file_atomic(dir + "/online.cfg", internet ? "[net]\ninternet=true\n" : "[net]\ninternet=false\n");
  eng::fs::write_file_atomic(dir + "/script.txt", script);
  log = dir + "/game.log";
  std::vector<std::string> args = {LEG_GAME_EXE, "--headless", "--scene=scenes/online_lobby", "--dev", "--cpu-vs-cpu",
                                   "--user-data=" + dir, "--input-script=" + dir + "/script.txt"};
  args.insert(args.end(), extra.begin(), extra.end());
  // Config and script are already on disk, so the child finds them at once. The child never
  // returns from this function: if execv fails it exits with 127, which running() then reports as
  // the code.
  pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // These pointers borrow the strings in args, which must stay unchanged until execv; the null
    // entry ends the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
}

bool GameProcess::running() {
  if (pid <= 0) return false;
  int status = 0;
  if (::waitpid(pid, &status, WNOHANG) == pid) {
    // A death by signal follows the shell's convention: SIGKILL, 9, gives 137.
    code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    pid = -1;
    return false;
  }
  return true;
}

void GameProcess::kill_now() {
  // Needed for more than speed: kill() with pid -1 would signal every process the user may reach.
  if (pid <= 0) return;
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  code = 128 + SIGKILL;
  pid = -1;
}

std::string GameProcess::text() const { return log.empty() ? std::string() : eng::fs::read_file(log).value_or(""); }

// Takes the log's text, not its path. A line ending "ping 45 ms, synchronisé" gives ping_ms 45 and
// in_step true; another last word leaves in_step false.
std::vector<FightLine> fight_lines(const std::string& log) {
  static const std::regex line(
      "combat fini, ([0-9]+) ticks, ([0-9]+) retenus, ([0-9]+) contrôles, ping ([0-9]+) ms, (\\S+)");
  std::vector<FightLine> out;
  for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) {
    FightLine f;
    f.ticks = std::stoll((*it)[1].str());
    f.held = std::stoll((*it)[2].str());
    f.checks = std::stoi((*it)[3].str());
    f.ping_ms = std::stoi((*it)[4].str());
    f.in_step = (*it)[5].str() == "synchronisé";
    out.push_back(f);
  }
  return out;
}

GamePair::GamePair() {
  char tmpl[] = "/tmp/leg-two-games-XXXXXX";
  if (::mkdtemp(tmpl)) root = tmpl;
}

GamePair::~GamePair() {
  // Both processes must be gone before the folder they write to is removed.
  for (GameProcess& g : games) g.kill_now();
  if (!keep_ && !root.empty()) eng::fs::remove_tree(root);
}

std::vector<std::string> GamePair::args(const std::string& server) {
  // Process 12345 gets port 47345; the range is 47000 to 47499.
  const int port = 47000 + static_cast<int>(::getpid() % 500);
  return {"--server=" + server, "--lan-port=" + std::to_string(port), "--lan-address=127.0.0.1"};
}

bool GamePair::play(const std::string& host, const std::string& guest, bool internet,
                    const std::vector<std::string>& extra, double seconds, const std::function<void()>& watch) {
  const std::string code_file = root + "/code.txt";
  std::string g = guest;
  // The search resumes after the inserted path, so a path that itself contains CODE is not
  // replaced again.
  for (auto at = g.find("CODE"); at != std::string::npos; at = g.find("CODE", at + code_file.size()))
    g.replace(at, 4, code_file);
  for (int k = 0; k < 2; ++k) {
    std::vector<std::string> a = extra;
    a.insert(a.end(), more[k].begin(), more[k].end());
    games[k].start(root + (k == 0 ? "/host" : "/guest"), "scene scenes/online_lobby\nwait 0.3\n" + (k == 0 ? host : g),
                   internet, a);
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  bool coded = false;
  static const std::regex made("salle créée : ([A-Z0-9]{5})");
  while (std::chrono::steady_clock::now() < until) {
    // Both are asked every time, without short-circuiting, so each ended process is reaped and its
    // code set.
    const bool a = games[0].running(), b = games[1].running();
    if (!a && !b) return true;
    // First, so that a watch may end the host before its code reaches the guest.
    if (watch) watch();
    if (!coded) {
      std::smatch m;
      // The match points into this string, so it needs a name that outlives the search.
      const std::string t = games[0].text();
      if (std::regex_search(t, m, made)) {
        eng::fs::write_file_atomic(code_file, m[1].str() + "\n");
        coded = true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  for (GameProcess& game : games) game.kill_now();
  return false;
}

}  // namespace test_server
