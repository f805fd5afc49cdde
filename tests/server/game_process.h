#pragma once
// Copies of the game run as real processes on 127.0.0.1, headless, each with its own user folder
// and an input script played through the event queue; their logs are what the tests read.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace test_server {

// One game process: a user folder, a script, a log, an exit code.
struct GameProcess {
  std::string dir, log;
  pid_t pid = -1;
  int code = -1;

  // Starts the game in the online lobby with the computer on its local side (--dev
  // --cpu-vs-cpu); `internet` is the lobby's network choice in its online.cfg.
  void start(const std::string& folder, const std::string& script, bool internet, const std::vector<std::string>& extra);
  // False once the process has ended (its code is then set).
  bool running();
  void kill_now();
  std::string text() const;
  bool logged(const std::string& s) const { return text().find(s) != std::string::npos; }
  ~GameProcess() { kill_now(); }
};

// The lockstep driver's line at the end of each fight of a log.
struct FightLine {
  long long ticks = 0, held = 0;
  int checks = 0, ping_ms = 0;
  bool in_step = false;
};
std::vector<FightLine> fight_lines(const std::string& log);

// Two copies meeting: the host (games[0]) and the guest (games[1]) in a scratch folder that is
// removed unless a test failed.
class GamePair {
 public:
  GamePair();
  ~GamePair();
  // The arguments that put both on the stand-in at `server` and on a local-network port of
  // their own (many suites may run at once).
  static std::vector<std::string> args(const std::string& server);

  // Starts both from the lobby, hands the host's room code (its log's "salle créée : CODE") to
  // the guest's script where it says CODE, and waits for both to end; `watch` runs every 50 ms
  // while they run (to kill one at a chosen moment). False when they still ran after
  // `seconds` (both are then killed).
  bool play(const std::string& host, const std::string& guest, bool internet, const std::vector<std::string>& extra,
            double seconds, const std::function<void()>& watch = {});
  void keep() { keep_ = true; }
  // Files of the scratch folder: a go-ahead for a script's wait-file, a line for its text-file.
  std::string file(const std::string& name) const { return root + "/" + name; }

  // More arguments for the host's and the guest's command line alone.
  std::vector<std::string> more[2];

  std::string root;
  GameProcess games[2];

 private:
  bool keep_ = false;
};

}  // namespace test_server
