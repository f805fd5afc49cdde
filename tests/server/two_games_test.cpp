// Two copies of the game on 127.0.0.1, each with its own user folder, played by input scripts
// through the real event queue from the online lobby: they meet on the local network, by a
// room code and by quick match through the stand-in, choose together, fight with their
// fingerprints agreeing, and one of them leaves in the fight or in character select, or dies
// after choosing; the other sees it and is back in the lobby.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "game_process.h"
#include "server_suite.h"

using namespace test_server;

namespace {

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
  void TearDown() override {
    if (HasFailure()) pair.keep();
  }
  // Plays both to their end (killed after `seconds`); `kill_guest_when`: the guest is killed
  // once its log holds it.
  void play(const std::string& host, const std::string& guest, bool internet, const std::string& kill_guest_when = {},
            double seconds = 90) {
    GameProcess& g = pair.games[1];
    const bool ended = pair.play(host, guest, internet, GamePair::args(server->base()), seconds, [&] {
      if (!kill_guest_when.empty() && g.pid > 0 && g.logged(kill_guest_when)) g.kill_now();
    });
    if (!ended) ADD_FAILURE() << "still running after " << seconds << " s";
  }
  // One fight in the log, in step, with at least one fingerprint compared.
  static void expect_fights_in_step(const GameProcess& g, const char* who) {
    const std::string t = g.text();
    const auto fights = fight_lines(t);
    for (const FightLine& f : fights) {
      EXPECT_TRUE(f.in_step) << who;
      EXPECT_GE(f.checks, 1) << who << ": at least one fingerprint compared";
    }
    EXPECT_EQ(fights.size(), 1u) << who << "\n" << t;
    EXPECT_EQ(t.find("empreintes différentes"), std::string::npos) << who;
  }
  void expect_ends(int host_code, int guest_code) {
    EXPECT_EQ(games[0].code, host_code) << "host:\n" << games[0].text();
    EXPECT_EQ(games[1].code, guest_code) << "guest:\n" << games[1].text();
  }

  GamePair pair;
  GameProcess (&games)[2] = pair.games;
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
