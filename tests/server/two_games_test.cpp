// Two copies of the game on 127.0.0.1, each with its own user folder, played by input scripts
// through the real event queue from the online lobby: they meet on the local network, by a
// room code and by quick match through the stand-in, choose together and fight with their
// fingerprints agreeing; a whole match and its rematch are reported to the server once each;
// and one of them leaves (quits, goes back or dies) in every screen while the other is told as
// the screen says and ends in the lobby.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "engine/io/config_file.h"
#include "engine/io/file_util.h"
#include "game_process.h"
#include "server_suite.h"

using namespace test_server;

namespace {

enum class Net { LAN, ROOM, QUICK };

// How the lobby is reached and a meeting made, for the host and for the guest. The local guest
// calls once the host says it is listening; the room's guest types the code the host logged.
const char* const LAN_HOST = "key Return\nlog hôte prêt\n";
const char* const LAN_GUEST = "wait-file HOSTING 30\nkey D\nkey Return\nkey Backspace 16\ntext 127.0.0.1\nkey Return\n";
const char* const ROOM_HOST = "key Return\n";
const char* const ROOM_GUEST = "key D\nkey Return\ntext-file CODE 30\nkey Return\n";
const char* const QUICK = "click 960 906\n";

// Both choose their fighter; the host chooses the stage; each skips its VS screen.
const char* const PICK = "scene scenes/character_select 30\nwait 0.3\nkey Return 3\n";
const char* const STAGE = "scene scenes/stage_select 20\nwait 0.3\nkey Return\n";
const char* const VS = "scene scenes/vs_screen 30\npress-until Return scenes/main 20\n";
// In the fight until both have compared their first fingerprints (the test's go-ahead).
const char* const FIGHT = "scene scenes/main 30\nwait-file CHECKED 60\n";
// The end every copy that stays online reaches: the lobby, then out.
const char* const LOBBY_THEN_OUT = "scene scenes/online_lobby 30\nwait 0.3\nquit 0\n";

const char* const FIRST_CHECK = "premières empreintes comparées";


std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

class TwoGames : public ServerSuite<TwoGames> {
 public:
  static std::vector<std::string> args() { return {"--test", "--rate=100000"}; }

 protected:
  void TearDown() override {
    // KEEP=1 keeps the copies' folders and logs of passing tests too.
    if (HasFailure() || std::getenv("KEEP")) pair.keep();
  }
  // Plays both to their end (killed after `seconds`). Go-aheads: HOSTING once the local host
  // listens, CHECKED once both fights have compared a fingerprint, GONE once the host's copy
  // has ended. `kill_when`: that copy
  // (0 host, 1 guest) is killed once its log holds the text.
  void play(const std::string& host, const std::string& guest, Net net, int kill = -1, const std::string& kill_when = {},
            double seconds = 90) {
    std::string h = host, g = guest;
    for (std::string* s : {&h, &g}) {
      for (const char* name : {"HOSTING", "CHECKED", "GONE"})
        for (auto at = s->find(name); at != std::string::npos; at = s->find(name, at + pair.file(name).size()))
          s->replace(at, std::string(name).size(), pair.file(name));
    }
    bool hosting = false, checked = false, gone = false;
    const bool ended = pair.play(h, g, net != Net::LAN, GamePair::args(server->base()), seconds, [&] {
      if (!hosting && games[0].logged("hôte prêt")) hosting = eng::fs::write_file_atomic(pair.file("HOSTING"), "");
      if (!checked && games[0].logged(FIRST_CHECK) && games[1].logged(FIRST_CHECK))
        checked = eng::fs::write_file_atomic(pair.file("CHECKED"), "");
      if (!gone && games[0].pid <= 0) gone = eng::fs::write_file_atomic(pair.file("GONE"), "");
      if (kill >= 0 && games[kill].pid > 0 && games[kill].logged(kill_when)) games[kill].kill_now();
    });
    if (!ended) ADD_FAILURE() << "still running after " << seconds << " s\nhost:\n" << games[0].text() << "\nguest:\n" << games[1].text();
  }
  // `n` fights in the log, each in step with at least one fingerprint compared.
  static void expect_fights_in_step(const GameProcess& g, const char* who, std::size_t n = 1) {
    const std::string t = g.text();
    const auto fights = fight_lines(t);
    for (const FightLine& f : fights) {
      EXPECT_TRUE(f.in_step) << who;
      EXPECT_GE(f.checks, 1) << who << ": at least one fingerprint compared";
    }
    EXPECT_EQ(fights.size(), n) << who << "\n" << t;
    EXPECT_EQ(t.find("empreintes différentes"), std::string::npos) << who;
  }
  void expect_ends(int host_code, int guest_code) {
    EXPECT_EQ(games[0].code, host_code) << "host:\n" << games[0].text();
    EXPECT_EQ(games[1].code, guest_code) << "guest:\n" << games[1].text();
  }
  // The profile the server keeps for the account of a copy's user folder.
  json profile_of(const GameProcess& g) {
    eng::ConfigFile cfg;
    cfg.load(g.dir + "/online_account.cfg");
    const auto key = cfg.get_value("account", "device_key");
    if (!key.is_string()) return json();
    json p;
    server->login(key.get<std::string>(), &p);
    return p;
  }

  // Two whole matches from the lobby's `host` and `guest` openings, the computer on both sides
  // and rounds of two seconds; the host then leaves character select and the guest is told.
  // Four times the clock's pace, the VS screens run to their end: both copies have loaded their
  // fight when they start it. A copy still gives up on a silent other only after the usual real
  // seconds, so a copy starved on a loaded machine is waited for.
  void play_two_whole_matches(const char* host, const char* guest, Net net) {
    pair.more[0] = pair.more[1] = {"--round-seconds=2", "--speed=4"};
    const std::string match_host = std::string(PICK) + STAGE + "scene scenes/main 30\nscene scenes/character_select 120\n";
    const std::string match_guest = std::string(PICK) + "scene scenes/main 30\nscene scenes/character_select 120\n";
    play(std::string(host) + match_host + match_host + "wait 0.5\nkey Escape\n" + LOBBY_THEN_OUT,
         std::string(guest) + match_guest + match_guest + LOBBY_THEN_OUT, net, -1, {}, 240);
    expect_ends(0, 0);
    expect_fights_in_step(games[0], "host", 2);
    expect_fights_in_step(games[1], "guest", 2);
    EXPECT_EQ(count(games[1].text(), "ADVERSAIRE DÉCONNECTÉ"), 1u) << games[1].text();
  }

  GamePair pair;
  GameProcess (&games)[2] = pair.games;
};

}  // namespace

// The host quits in the fight through its question; the guest sees the notice and leaves it on
// a key; both end in the lobby.
TEST_F(TwoGames, LanFightAndTheHostQuitsIt) {
  const std::string quit = std::string(FIGHT) + "key Escape\nwait 0.3\nclick 735 635\n" + LOBBY_THEN_OUT;
  const std::string told = "scene scenes/main 40\npress-until Return scenes/online_lobby 30\nwait 0.3\nquit 0\n";
  play(std::string(LAN_HOST) + PICK + STAGE + VS + quit, std::string(LAN_GUEST) + PICK + VS + told, Net::LAN);
  expect_ends(0, 0);
  expect_fights_in_step(games[0], "host");
  expect_fights_in_step(games[1], "guest");
  EXPECT_EQ(count(games[1].text(), "TON ADVERSAIRE A QUITTÉ LE COMBAT"), 1u) << games[1].text();
}

// A whole match and its rematch by a room code, the computer on both sides and rounds of two
// seconds: both fights end in step, both copies come back to character select after each, and
// the server counts each match once although both copies report it. The host then leaves
// character select and the guest is told.
TEST_F(TwoGames, AWholeMatchAndItsRematchAreReportedOnce) {
  play_two_whole_matches(ROOM_HOST, ROOM_GUEST, Net::ROOM);
  const json a = profile_of(games[0]), b = profile_of(games[1]);
  EXPECT_EQ(a.value("matches", -1), 2) << a.dump();
  EXPECT_EQ(b.value("matches", -1), 2) << b.dump();
  EXPECT_EQ(a.value("wins", -1) + b.value("wins", -1), 2) << a.dump() << b.dump();
}

// The same on the local network, where no server counts the results.
TEST_F(TwoGames, AWholeLanMatchAndItsRematchEndInStep) {
  play_two_whole_matches(LAN_HOST, LAN_GUEST, Net::LAN);
}

// One copy leaves in each screen; the other is told as that screen says (or not at all where it
// says nothing) and ends in the lobby, able to play again.
struct Leaving {
  const char* name;
  Net net;
  std::string host, guest;  // from the lobby's first frames
  int kill;                 // the copy killed (-1: none, it leaves by itself)
  const char* kill_when;    // once its log holds this
  int stays;                // the copy that must end in the lobby
  const char* notice;       // what it is told ("" for nothing)
  std::vector<std::string> more;  // for both command lines
  // Where two time-outs race on a loaded machine, the other notice that is right ("": none).
  const char* or_notice = "";
};

// Named in the test's output by its row.
void PrintTo(const Leaving& c, std::ostream* os) { *os << c.name; }

class TwoGamesLeaving : public TwoGames, public ::testing::WithParamInterface<Leaving> {};

TEST_P(TwoGamesLeaving, TheOtherIsToldAndBackInTheLobby) {
  const Leaving& c = GetParam();
  pair.more[0] = pair.more[1] = c.more;
  play(c.host, c.guest, c.net, c.kill, c.kill_when);
  const GameProcess& stays = games[c.stays];
  const GameProcess& left = games[1 - c.stays];
  EXPECT_EQ(stays.code, 0) << stays.text();
  EXPECT_EQ(left.code, c.kill >= 0 ? 128 + SIGKILL : 0) << left.text();
  const std::string t = stays.text();
  if (*c.notice) {
    EXPECT_EQ(count(t, c.notice) + (*c.or_notice ? count(t, c.or_notice) : 0), 1u) << t;
  }
  // Nothing else is said where the screen says nothing.
  for (const char* other : {"ADVERSAIRE DÉCONNECTÉ", "TON ADVERSAIRE A QUITTÉ LE COMBAT", "CONNEXION PERDUE AVEC L'ADVERSAIRE",
                            "Connexion perdue", "Pas de réponse", "injoignable"})
    if (std::string(c.notice).find(other) == std::string::npos && std::string(c.or_notice).find(other) == std::string::npos) {
      EXPECT_EQ(t.find(other), std::string::npos) << other << "\n" << t;
    }
}

namespace {
std::string S(const char* a) { return a; }
// The quick match's host is the queue's choice: both press on from their pick to the fight
// (the host confirms the stage, a guest's presses there change nothing, the VS screen skips).
const std::string ON_TO_FIGHT = S(PICK) + "press-until Return scenes/main 60\n";
const std::string TOLD_IN_FIGHT = "scene scenes/main 40\npress-until Return scenes/online_lobby 30\nwait 0.3\nquit 0\n";
const std::string LAN_CALL = "key D\nkey Return\nkey Backspace 16\ntext 127.0.0.1\nkey Return\n";
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    EveryScreen, TwoGamesLeaving,
    ::testing::Values(
        // The host's copy dies while it waits for a guest; the guest, connecting through the
        // relay to a room nobody hosts any more, gives up after its time limit (the game's
        // clock runs four times faster here).
        Leaving{"LobbyConnectingToAVanishedRoom", Net::ROOM, S(ROOM_HOST) + "wait 200\n",
                "key D\nkey Return\ntext-file CODE 200\nkey Return\nwait 16\nquit 0\n", 0, "salle créée", 1,
                "Pas de réponse : vérifie le code et ta connexion", {"--speed=4"}},
        // The local host has left the lobby before the guest calls: no answer either.
        Leaving{"LobbyConnectingToAGoneLocalHost", Net::LAN, S(LAN_HOST) + "quit 0\n",
                "wait-file GONE 200\n" + LAN_CALL + "wait 12\nquit 0\n", -1, "", 1,
                "Pas de réponse : vérifie le code et ta connexion", {"--speed=4"}},
        // The room's guest goes back from character select; the host is told.
        Leaving{"CharacterSelectGuestGoesBack", Net::ROOM, S(ROOM_HOST) + PICK + LOBBY_THEN_OUT,
                S(ROOM_GUEST) + "scene scenes/character_select 30\nwait 1\nkey Escape\n" + LOBBY_THEN_OUT, -1, "", 0,
                "ADVERSAIRE DÉCONNECTÉ", {}},
        // The local host's copy quits in character select; the guest is told.
        Leaving{"CharacterSelectLocalHostQuits", Net::LAN, S(LAN_HOST) + "scene scenes/character_select 30\nwait 1\nquit 0\n",
                S(LAN_GUEST) + PICK + LOBBY_THEN_OUT, -1, "", 1, "ADVERSAIRE DÉCONNECTÉ", {}},
        // The local host's copy dies there instead: it says nothing, and the guest is told once
        // the link's time-out has run out.
        Leaving{"CharacterSelectLocalHostDies", Net::LAN,
                S(LAN_HOST) + "scene scenes/character_select 30\nlog en sélection\nwait 200\n",
                S(LAN_GUEST) + PICK + LOBBY_THEN_OUT, 0, "en sélection", 1, "ADVERSAIRE DÉCONNECTÉ", {}},
        // The guest leaves stage select while the host chooses: the host goes back to the
        // lobby without a word, as its screen says.
        Leaving{"StageSelectGuestGoesBack", Net::ROOM, S(ROOM_HOST) + PICK + "scene scenes/stage_select 30\n" + LOBBY_THEN_OUT,
                S(ROOM_GUEST) + PICK + "scene scenes/stage_select 30\nwait 0.5\nkey Escape\n" + LOBBY_THEN_OUT, -1, "", 0, "",
                {}},
        // One copy dies in stage select; the other, waiting there, goes back too.
        Leaving{"StageSelectOneDies", Net::QUICK, S(QUICK) + PICK + "scene scenes/stage_select 30\nlog au choix du décor\nwait 200\n",
                S(QUICK) + PICK + "scene scenes/stage_select 30\n" + LOBBY_THEN_OUT, 0, "au choix du décor", 1, "", {}},
        // The guest's copy dies on the VS screen; the host's fight stops at once behind the
        // departure notice.
        Leaving{"VsScreenGuestDies", Net::ROOM, S(ROOM_HOST) + PICK + STAGE + TOLD_IN_FIGHT,
                S(ROOM_GUEST) + PICK + "scene scenes/vs_screen 30\nlog au VS\nwait 200\n", 1, "au VS", 0,
                "TON ADVERSAIRE A QUITTÉ LE COMBAT", {}},
        // One copy of a quick match dies in the fight.
        Leaving{"FightOneDies", Net::QUICK, S(QUICK) + ON_TO_FIGHT + TOLD_IN_FIGHT,
                S(QUICK) + ON_TO_FIGHT + "wait 200\n", 1, FIRST_CHECK, 0, "TON ADVERSAIRE A QUITTÉ LE COMBAT", {}},
        // The local guest's copy dies in the fight: the link's time-out tells the host that its
        // peer left, well before the fight would give up on the silent peer; on a loaded machine
        // (sanitizers, a busy runner) the link's resends stretch and the fight's own 8 s may
        // come first, which tells the host the connection was lost instead. One notice, either.
        Leaving{"LanFightGuestDies", Net::LAN, S(LAN_HOST) + PICK + STAGE + VS + TOLD_IN_FIGHT,
                S(LAN_GUEST) + PICK + VS + "wait 200\n", 1, FIRST_CHECK, 0, "TON ADVERSAIRE A QUITTÉ LE COMBAT", {},
                "CONNEXION PERDUE AVEC L'ADVERSAIRE"}),
    [](const ::testing::TestParamInfo<Leaving>& i) { return std::string(i.param.name); });

// Quick match through the queue (which of the two hosts is the queue's choice); one game dies
// once it has chosen its fighter, and the other, in character or stage select, is back in the
// lobby.
TEST_F(TwoGames, QuickMatchAndOneGameVanishesAfterChoosing) {
  const std::string stays = std::string(QUICK) + PICK + "scene scenes/online_lobby 40\nquit 0\n";
  const std::string dies = std::string(QUICK) + PICK + "log choisi\nwait 60\nquit 0\n";
  play(stays, dies, Net::QUICK, 1, "choisi");
  EXPECT_EQ(games[0].code, 0) << "the one left:\n" << games[0].text();
  EXPECT_EQ(games[1].code, 128 + SIGKILL);
}
