// Two copies of the game on 127.0.0.1, each with its own user folder, played by input scripts
// through the real event queue from the online lobby: they meet on the local network, by a
// room code and by quick match through the stand-in, choose together, fight with their
// fingerprints agreeing, and one of them leaves in the fight or in character select, or dies
// after choosing; the other sees it and is back in the lobby.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/file_util.h"
#include "server_suite.h"

using namespace test_server;

namespace {

// One game process: a user folder, a script, a log, an exit code.
struct Game {
  std::string dir, log;
  pid_t pid = -1;
  int code = -1;

  void start(const std::string& folder, const std::string& script, bool internet, const std::vector<std::string>& extra) {
    dir = folder;
    eng::fs::make_dirs(dir);
    eng::fs::write_file_atomic(dir + "/online.cfg", internet ? "[net]\ninternet=true\n" : "[net]\ninternet=false\n");
    eng::fs::write_file_atomic(dir + "/script.txt", script);
    log = dir + "/game.log";
    std::vector<std::string> args = {LEG_GAME_EXE, "--headless", "--scene=scenes/online_lobby", "--dev", "--cpu-vs-cpu",
                                     "--user-data=" + dir, "--input-script=" + dir + "/script.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    pid = ::fork();
    if (pid == 0) {
      const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) {
        ::dup2(fd, 1);
        ::dup2(fd, 2);
      }
      ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }
  bool running() {
    if (pid <= 0) return false;
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      pid = -1;
      return false;
    }
    return true;
  }
  void kill_now() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    code = 128 + SIGKILL;
    pid = -1;
  }
  std::string text() const { return eng::fs::read_file(log).value_or(""); }
};

// How the lobby is reached and a meeting made, for the host and for the guest.
const char* const LAN_HOST = "key Return\n";
const char* const LAN_GUEST =
    "wait 1\n"
    "key D\nkey Return\nkey Backspace 16\ntext 127.0.0.1\nkey Return\n";
const char* const ROOM_HOST = "key Return\n";
const char* const ROOM_GUEST = "key D\nkey Return\ntext-file CODE 30\nkey Return\n";
const char* const QUICK = "click 960 906\n";

// Both choose their fighter; the host chooses the stage.
const char* const PICK = "scene scenes/character_select 30\nwait 0.3\nkey Return 3\n";
const char* const STAGE = "scene scenes/stage_select 20\nwait 0.3\nkey Return\n";

class TwoGames : public ServerSuite<TwoGames> {
 public:
  static std::vector<std::string> args() { return {"--test", "--rate=100000"}; }

 protected:
  void SetUp() override {
    ServerSuite::SetUp();
    char tmpl[] = "/tmp/leg-two-games-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root = tmpl;
  }
  void TearDown() override {
    for (Game& g : games) g.kill_now();
    if (!HasFailure()) eng::fs::remove_tree(root);
  }
  std::vector<std::string> extra() const {
    const int port = 47000 + static_cast<int>(::getpid() % 500);
    return {"--server=" + server->base(), "--lan-port=" + std::to_string(port), "--lan-address=127.0.0.1"};
  }
  // Starts both, hands the host's room code to the guest when one is made, and waits for both
  // to end (killed after `seconds`). `kill_guest_when`: the guest is killed once its log holds it.
  void play(const std::string& host, const std::string& guest, bool internet, const std::string& kill_guest_when = {},
            double seconds = 90) {
    const std::string code_file = root + "/code.txt";
    std::string g = guest;
    for (auto at = g.find("CODE"); at != std::string::npos; at = g.find("CODE")) g.replace(at, 4, code_file);
    games[0].start(root + "/host", "scene scenes/online_lobby\nwait 0.3\n" + host, internet, extra());
    games[1].start(root + "/guest", "scene scenes/online_lobby\nwait 0.3\n" + g, internet, extra());
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool coded = false;
    while (std::chrono::steady_clock::now() < until) {
      const bool a = games[0].running(), b = games[1].running();
      if (!a && !b) return;
      if (!coded) {
        std::smatch m;
        const std::string t = games[0].text();
        if (std::regex_search(t, m, std::regex("salle créée : ([A-Z0-9]{5})"))) {
          eng::fs::write_file_atomic(code_file, m[1].str() + "\n");
          coded = true;
        }
      }
      if (!kill_guest_when.empty() && b && games[1].text().find(kill_guest_when) != std::string::npos) games[1].kill_now();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "still running after " << seconds << " s";
    for (Game& game : games) game.kill_now();
  }
  // The fight summary lines of a log: ticks and checks of each fight, none out of step.
  static void expect_fights_in_step(const Game& g, const char* who) {
    const std::string t = g.text();
    std::regex line("combat fini, ([0-9]+) ticks, ([0-9]+) retenus, ([0-9]+) contrôles, ping [0-9]+ ms, (\\S+)");
    int fights = 0;
    for (std::sregex_iterator it(t.begin(), t.end(), line), end; it != end; ++it) {
      ++fights;
      EXPECT_EQ((*it)[4].str(), "synchronisé") << who;
      EXPECT_GE(std::stoi((*it)[3].str()), 1) << who << ": at least one fingerprint compared";
    }
    EXPECT_EQ(fights, 1) << who << "\n" << t;
    EXPECT_EQ(t.find("empreintes différentes"), std::string::npos) << who;
  }
  void expect_ends(int host_code, int guest_code) {
    EXPECT_EQ(games[0].code, host_code) << "host:\n" << games[0].text();
    EXPECT_EQ(games[1].code, guest_code) << "guest:\n" << games[1].text();
  }

  std::string root;
  Game games[2];
};

}  // namespace

// The host quits in the fight through its question; the guest sees the notice and leaves it on
// a key. The fight lasts long enough for both to pass the first fingerprint even on a loaded
// machine (about 60 ticks a second unloaded, 15 at a load of 70 on 15 cores).
TEST_F(TwoGames, LanFightAndTheHostQuitsIt) {
  const std::string fight_then_quit =
      "scene scenes/main 30\nwait 7\nkey Escape\nwait 0.3\nclick 735 635\nscene scenes/online_lobby 10\nquit 0\n";
  const std::string notice_then_lobby = "scene scenes/main 40\npress-until Return scenes/online_lobby 30\nquit 0\n";
  play(std::string(LAN_HOST) + PICK + STAGE + fight_then_quit, std::string(LAN_GUEST) + PICK + notice_then_lobby, false);
  expect_ends(0, 0);
  expect_fights_in_step(games[0], "host");
  expect_fights_in_step(games[1], "guest");
}

// A room code typed by the guest; the guest goes back from character select, the host is told
// and returns to the lobby.
TEST_F(TwoGames, RoomByCodeAndTheGuestLeavesCharacterSelect) {
  const std::string host = std::string(ROOM_HOST) + "scene scenes/character_select 30\nscene scenes/online_lobby 20\nquit 0\n";
  const std::string guest = std::string(ROOM_GUEST) + "scene scenes/character_select 30\nwait 1\nkey Escape\n" +
                            "scene scenes/online_lobby 10\nquit 0\n";
  play(host, guest, true);
  expect_ends(0, 0);
}

// Quick match through the queue (which of the two hosts is the queue's choice); one game dies
// once it has chosen its fighter, and the other, in character or stage select, is back in the
// lobby.
TEST_F(TwoGames, QuickMatchAndOneGameVanishesAfterChoosing) {
  const std::string stays = std::string(QUICK) + PICK + "scene scenes/online_lobby 40\nquit 0\n";
  const std::string dies = std::string(QUICK) + PICK + "log choisi\nwait 60\nquit 0\n";
  play(stays, dies, true, "choisi");
  EXPECT_EQ(games[0].code, 0) << "the one left:\n" << games[0].text();
  EXPECT_EQ(games[1].code, 128 + SIGKILL);
}
