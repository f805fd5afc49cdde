// The online lobby's state machine with a fake account, scripted relay and queue sockets and
// real links: the dispatcher, the joins and their checks, the relay's and the queue's answers,
// cancelled attempts, time-outs and online.cfg.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/scene_tree.h"
#include "engine/io/config_file.h"
#include "game/core/game_settings.h"
#include "game/online/lobby.h"
#include "tests/game/online/fake_relay.h"

using game::GameSettings;
using game::online::Lobby;
using game::online::LobbyAccount;
using game::online::NetLink;
using namespace online_test;
using S = Lobby::State;

namespace {

// Nothing here answers by itself: sign-ins and room creations only store their callback, so a test
// chooses when each one ends and can end it after the lobby has moved on.
struct FakeAccount : LobbyAccount {
  std::vector<std::function<void(const std::string&)>> logins;
  std::vector<std::function<void(const Room&)>> rooms;
  std::string tok = "jeton";
  bool profile = true;
  int cleared = 0;
  void login(std::function<void(const std::string&)> done) override { logins.push_back(std::move(done)); }
  void create_room(std::function<void(const Room&)> done) override { rooms.push_back(std::move(done)); }
  std::string queue_url() const override { return "ws://127.0.0.1:1/api/online/queue"; }
  std::string room_url(const std::string& code) const override { return "ws://127.0.0.1:1/api/online/ws?code=" + code; }
  std::string token() const override { return tok; }
  // The count shows that a refusal clears the token once, where an empty token alone could not
  // tell one call from two.
  void clear_token() override {
    tok.clear();
    ++cleared;
  }
  bool has_profile() const override { return profile; }
  std::string profile_name() const override { return "Amina"; }
  // Ends the oldest waiting sign-in.
  void finish_login(const std::string& err = {}) {
    // The callback is copied and its entry erased before the call, because the callback may start
    // another sign-in, and that would change the vector while it is in use. At least one sign-in
    // must be waiting, since front() on an empty vector is undefined.
    auto f = logins.front();
    logins.erase(logins.begin());
    // A success without a token yields a new one before the callback runs, so the callback can
    // already read it. An existing token is kept, and a failure leaves the token as it was.
    if (err.empty() && tok.empty()) tok = "neuf";
    f(err);
  }
};

// One lobby with everything it talks to. The link hooks it sets are static and the directory is
// the same for every fixture of the process, so when several are alive the last one built owns
// them: finish opening relays on one fixture before building the next.
struct Fx {
  eng::SceneTree tree;
  FakeAccount acc;
  std::vector<std::string> sounds, went, relay_urls;
  // Runs parallel to relay_urls, newest last. The scripts are shared with the sockets, so they can
  // still be read after a link has dropped its socket.
  std::vector<std::shared_ptr<RelayScript>> relays;
  // The script of the latest queue socket, null until a search opens one.
  std::shared_ptr<RelayScript> queue;
  std::string dir;
  std::unique_ptr<Lobby> lobby;
  std::vector<std::string> addresses{"192.168.1.23"};

  // With open false the lobby is not built yet, so a test can change online.cfg or the addresses
  // before calling make().
  explicit Fx(bool internet = true, bool open = true) {
    // The process id keeps test processes running at the same time out of each other's online.cfg.
    // Within a process the path repeats, so it is emptied first and no settings carry over from an
    // earlier fixture.
    dir = (std::filesystem::temp_directory_path() / ("lobby_test_" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    if (!internet) write_cfg("[net]\ninternet=false\n");
    // The maker captures this, so it must not outlive the fixture; the destructor takes it away.
    // Each call records the address and keeps the script before handing the socket over.
    NetLink::relay_maker = [this](const std::string& url) -> std::unique_ptr<RelaySocket> {
      relay_urls.push_back(url);
      auto r = std::make_unique<FakeRelay>();
      relays.push_back(r->s);
      return r;
    };
    NetLink::listen_address = "127.0.0.1";
    // Spreads processes over ports 48900 to 49399 so that they rarely meet: process 12345 gives
    // 12345 % 500 = 345, hence port 49245.
    NetLink::listen_port = 48900 + static_cast<int>(::getpid() % 500);
    if (open) make();
  }
  // The lobby goes first, while the account and the lists its callbacks use still exist. The link
  // can outlive the lobby, so it is closed separately. The static hooks and game settings are then
  // put back for the next test.
  ~Fx() {
    lobby.reset();
    if (NetLink* l = NetLink::current(tree)) l->close();
    NetLink::relay_maker = nullptr;
    NetLink::listen_address.clear();
    NetLink::listen_port = NetLink::PORT;
    GameSettings::reset();
    std::filesystem::remove_all(dir);
  }
  // Also serves for a second visit to the lobby on the same tree and online.cfg. Reset the old
  // lobby first: the assignment alone would destroy it only after the new one has been built.
  void make() {
    Lobby::Env env;
    env.account = &acc;
    env.open_link = [this] { return NetLink::open_link(tree); };
    env.current_link = [this] { return NetLink::current(tree); };
    env.open_queue = [this](const std::string&) -> std::unique_ptr<RelaySocket> {
      auto r = std::make_unique<FakeRelay>();
      queue = r->s;
      return r;
    };
    env.sound = [this](const char* s) { sounds.push_back(s); };
    env.go = [this](const std::string& p) { went.push_back(p); };
    // Recorded in the same list as the other screen changes, so a single comparison covers both
    // ways of leaving the lobby.
    env.open_profile = [this] { went.push_back(Lobby::PROFILE); };
    env.local_addresses = [this] { return addresses; };
    env.config_path = cfg_path();
    lobby = std::make_unique<Lobby>(env);
    lobby->open();
  }
  std::string cfg_path() const { return dir + "/online.cfg"; }
  void write_cfg(const std::string& text) { std::ofstream(cfg_path()) << text; }
  void press(std::initializer_list<const char*> ids) {
    for (auto id : ids) lobby->press(id);
  }
  // Goes through the keypad's own buttons, one byte per key, so 'A' presses "kA". Only single-byte
  // characters can be typed this way.
  void type(const std::string& text) {
    for (char c : text) lobby->press(std::string("k") + c);
  }
  NetLink* link() { return NetLink::current(tree); }
  // The relay socket of the current link opens, says its frames (nullptr: it closes), and the
  // link reads them.
  void relay_says(std::initializer_list<const char*> frames, const std::string& reason = {}) {
    // A failed ASSERT in a helper leaves the helper only; the test that called it carries on.
    ASSERT_FALSE(relays.empty());
    auto r = relays.back();
    r->st = RelaySocket::State::OPEN;
    r->reason = reason;
    NetLink* l = link();
    ASSERT_NE(l, nullptr);
    // This poll comes before any frame, so the link sees the socket open as a step of its own.
    l->poll();
    for (const char* f : frames) {
      if (!f) r->st = RelaySocket::State::CLOSED;
      else r->in.push_back({false, f});
      // The link is looked up again for each frame because a frame can make the lobby drop it. The
      // frames after that are then simply not read.
      if (NetLink* now = link()) now->poll();
    }
  }
  // The counterpart of relay_says for the queue, which the lobby reads in its own update. Each
  // step also moves the lobby's clock by 0.01 s. An empty list just opens the socket, which is
  // enough to get the hello sent.
  void queue_says(std::initializer_list<const char*> frames, const std::string& reason = {}) {
    ASSERT_TRUE(queue);
    queue->st = RelaySocket::State::OPEN;
    queue->reason = reason;
    lobby->update(0.01);
    for (const char* f : frames) {
      if (!f) queue->st = RelaySocket::State::CLOSED;
      else queue->in.push_back({false, f});
      lobby->update(0.01);
    }
  }
  std::string last_sound() const { return sounds.empty() ? "" : sounds.back(); }
};

}  // namespace

TEST(Lobby, KeypadsTypeWithinTheirLimits) {
  struct Case {
    const char* what;
    bool internet;
    std::string typed;
    std::string address;
  };
  const Case cases[] = {
      {"a sixth code symbol does nothing", true, "ABCDEF", "ABCDE"},
      {"symbols outside the alphabet do nothing", true, "AI1L0O.B", "AB"},
      {"a sixteenth address character does nothing", false, "1234567890123456", "192.168.1.123456"},
      {"letters do nothing on the local keypad", false, "A2", "192.168.1.2"},
  };
  for (const auto& c : cases) {
    Fx f(c.internet);
    f.press({"join"});
    ASSERT_EQ(f.lobby->state(), S::JOIN) << c.what;
    f.type(c.typed);
    // The expected text is cut to the keypad's limit, 5 symbols for a code and 15 for an address.
    // The prefix "192.168.1." already takes 10 characters, so only 12345 of the sixteen digits
    // typed fit and the result is "192.168.1.12345".
    EXPECT_EQ(f.lobby->address(), c.address.substr(0, c.internet ? 5 : 15)) << c.what;
  }
  Fx f;
  f.press({"join", "del"});
  EXPECT_EQ(f.lobby->address(), "");
  EXPECT_EQ(f.last_sound(), "move");  // also on an empty keypad
}

TEST(Lobby, JoinsAreCheckedBeforeAnythingIsOpened) {
  struct Case {
    const char* what;
    bool internet;
    std::string typed;
    S state;
    std::string flash;
  };
  const Case cases[] = {
      {"a four-symbol code", true, "ABCD", S::JOIN, "Code incomplet : 5 caractères"},
      {"two dots", false, "", S::JOIN, "Code incomplet : 4 nombres séparés par des points"},
      {"a part above 255", false, "", S::JOIN, "Code invalide"},
      {"a full code", true, "ABCDE", S::CONNECTING, ""},
  };
  for (const auto& c : cases) {
    Fx f(c.internet);
    f.press({"join"});
    if (std::string(c.what) == "two dots") {
      while (!f.lobby->address().empty()) f.press({"del"});
      f.type("192.168.1");
    } else if (std::string(c.what) == "a part above 255") {
      while (!f.lobby->address().empty()) f.press({"del"});
      f.type("300.1.1.1");
    } else {
      f.type(c.typed);
    }
    f.press({"ok"});
    EXPECT_EQ(f.lobby->state(), c.state) << c.what;
    EXPECT_EQ(f.lobby->flash(), c.flash) << c.what;
    if (c.state == S::JOIN) {
      // A refused join must leave no link behind, not even one that is about to close.
      EXPECT_EQ(f.link(), nullptr) << c.what;
    }
  }
  // The code join goes to the room of the code typed.
  Fx f;
  f.press({"join"});
  f.type("KM7P2");
  f.press({"ok"});
  ASSERT_EQ(f.relay_urls.size(), 1u);
  EXPECT_EQ(f.relay_urls[0], "ws://127.0.0.1:1/api/online/ws?code=KM7P2");
  EXPECT_EQ(f.link()->room_code, "KM7P2");
}

// The message and the clearing of the token depend on the reason alone. The origin decides only
// the screen returned to: the keypad for a typed code, the cards for the other two.
TEST(Lobby, RelayRefusalsByOrigin) {
  struct Case {
    const char* reason;
    const char* flash;
    bool clears;
  };
  const Case reasons[] = {{"no_room", "Salon introuvable : vérifie le code", false},
                          {"full", "Ce salon est déjà complet", false},
                          {"unauthorized", "Connexion refusée, réessaie", true},
                          {"boom", "Serveur injoignable", false}};
  enum Origin { CODE_JOIN, HOSTING, QUICK };
  for (Origin o : {CODE_JOIN, HOSTING, QUICK})
    for (const auto& c : reasons) {
      SCOPED_TRACE(std::string(c.reason) + " origin " + std::to_string(o));
      Fx f;
      if (o == CODE_JOIN) {
        f.press({"join"});
        f.type("ABCDE");
        f.press({"ok"});
      } else if (o == HOSTING) {
        f.press({"host"});
        ASSERT_EQ(f.acc.rooms.size(), 1u);
        f.acc.rooms[0]({"QWERT", ""});
      } else {
        f.press({"quick"});
        // A quick match reaches the relay only through the queue, so the match has to come first.
        // Its code is what opens the relay socket that then refuses.
        f.queue_says({R"({"t":"match","opponent":{"name":"Kofi"},"code":"ZZZ22"})"});
        ASSERT_EQ(f.lobby->state(), S::CONNECTING);
      }
      const std::string err = std::string(R"({"t":"error","e":")") + c.reason + "\"}";
      // The relay closes right after its error. The message checked below must still be that of
      // the error, and the token must be cleared once, not a second time by the close.
      f.relay_says({err.c_str(), nullptr});
      EXPECT_EQ(f.lobby->state(), o == CODE_JOIN ? S::JOIN : S::CHOICE);
      EXPECT_EQ(f.lobby->flash(), c.flash);
      EXPECT_EQ(f.acc.cleared, c.clears ? 1 : 0);
      EXPECT_EQ(f.link(), nullptr);
      if (o == CODE_JOIN) {
        EXPECT_EQ(f.lobby->address(), "ABCDE");  // the code is kept
      }
    }
}

// A search can end through an error frame or through the reason given with a close. Either way
// "unauthorized" clears the token, while the other endings keep it.
TEST(Lobby, QuickMatchQueue) {
  struct Case {
    const char* what;
    std::vector<const char*> frames;
    std::string reason;
    S state;
    std::string flash;
    int cleared;
    bool closes_with_last;  // the socket is closed before the last frame is read
  };
  const Case cases[] = {
      {"no opponent", {nullptr}, "timeout", S::CHOICE, "Aucun adversaire pour l'instant, réessaie", 0, false},
      {"a refused token", {nullptr}, "unauthorized", S::CHOICE, "Connexion refusée, réessaie", 1, false},
      {"another close", {nullptr}, "", S::CHOICE, "Serveur injoignable", 0, false},
      {"an error frame", {R"({"t":"error","e":"busy"})"}, "", S::CHOICE, "Recherche interrompue (busy)", 0, false},
      {"an error frame refusing the token", {R"({"t":"error","e":"unauthorized"})"}, "", S::CHOICE,
       "Recherche interrompue (unauthorized)", 1, false},
      {"a code outside the alphabet", {R"({"t":"match","opponent":{"name":"X"},"code":"../a?"})"}, "", S::CHOICE,
       "Serveur injoignable", 0, false},
      {"not objects, then a match", {"[1]", "??", R"({"t":"match","opponent":{"name":"Kofi"},"code":"ABCDE"})"}, "",
       S::CONNECTING, "", 0, false},
      // The server closes the queue right after its match: both can arrive in one poll.
      {"a match and the close together", {R"({"t":"match","opponent":{"name":"Kofi"},"code":"ABCDE"})"}, "",
       S::CONNECTING, "", 0, true},
  };
  for (const auto& c : cases) {
    Fx f;
    f.press({"quick"});
    ASSERT_EQ(f.lobby->state(), S::SEARCHING) << c.what;
    std::vector<const char*> frames = c.frames;
    f.queue->st = RelaySocket::State::OPEN;
    f.queue->reason = c.reason;
    // This update lets the lobby see the open socket and send its hello, before the server has
    // said anything.
    f.lobby->update(0.01);
    ASSERT_EQ(f.queue->texts.size(), 1u) << c.what;
    EXPECT_EQ(f.queue->texts[0], R"({"t":"hello","token":"jeton"})") << c.what;
    // Spelled out instead of calling queue_says because the last frame and the close may have to
    // arrive in one update. With a single frame, i + 1 == 1 closes the socket while the match is
    // still unread, and the lobby must take the match before it acts on the close.
    for (std::size_t i = 0; i < frames.size(); ++i) {
      if (!frames[i]) f.queue->st = RelaySocket::State::CLOSED;
      else f.queue->in.push_back({false, frames[i]});
      if (c.closes_with_last && i + 1 == frames.size()) f.queue->st = RelaySocket::State::CLOSED;
      f.lobby->update(0.01);
    }
    EXPECT_EQ(f.lobby->state(), c.state) << c.what;
    EXPECT_EQ(f.lobby->flash(), c.flash) << c.what;
    EXPECT_EQ(f.acc.cleared, c.cleared) << c.what;
    if (c.state == S::CONNECTING) {
      EXPECT_TRUE(f.lobby->matched()) << c.what;
      EXPECT_EQ(f.lobby->opponent(), "Kofi") << c.what;
      EXPECT_EQ(f.relay_urls.back(), "ws://127.0.0.1:1/api/online/ws?code=ABCDE") << c.what;
    }
  }
  // A very long name is clipped; after a refused token the next search signs in first.
  Fx f;
  f.press({"quick"});
  f.queue_says({R"({"t":"match","opponent":{"name":"Abcdefghijklmnopqrstuvwxyz0123456789"},"code":"ABCDE"})"});
  // The name sent has 36 characters, all single-byte, so size() counts characters here.
  EXPECT_EQ(f.lobby->opponent().size(), Lobby::NAME_CHARS);
  f.press({"back"});
  EXPECT_EQ(f.lobby->state(), S::CHOICE);  // back from a quick match's connection: the cards
  f.press({"quick"});
  f.queue_says({nullptr}, "unauthorized");
  EXPECT_EQ(f.acc.tok, "");
  // Earlier sign-ins may still be waiting, so the count is compared with its value before the
  // press rather than with a fixed number.
  const std::size_t logins = f.acc.logins.size();
  // Dropping the old script makes a non-null queue proof that a new socket was opened.
  f.queue.reset();
  f.press({"quick"});
  EXPECT_EQ(f.acc.logins.size(), logins + 1);
  EXPECT_FALSE(f.queue);  // no queue before the sign-in ends
  while (!f.acc.logins.empty()) f.acc.finish_login();
  ASSERT_TRUE(f.queue);
  f.queue_says({});
  // The hello must carry the token from the new sign-in, not the refused one.
  EXPECT_EQ(f.queue->texts[0], R"({"t":"hello","token":"neuf"})");
}

TEST(Lobby, CancelledAttemptsChangeNothingLater) {
  // Back during a room creation, then HÉBERGER again: only the second room's code shows.
  Fx f;
  f.press({"host", "back", "host"});
  // Back does not withdraw the first request, so both callbacks are still held and can be answered
  // one after the other.
  ASSERT_EQ(f.acc.rooms.size(), 2u);
  f.acc.rooms[0]({"AAAAA", ""});
  EXPECT_EQ(f.lobby->room_code(), "");
  // The late answer must not open a relay either, or the player would sit in a room whose code is
  // not shown.
  EXPECT_TRUE(f.relays.empty());
  f.acc.rooms[1]({"BBBBB", ""});
  EXPECT_EQ(f.lobby->room_code(), "BBBBB");
  EXPECT_EQ(f.lobby->state(), S::HOSTING);
  // A server code outside the alphabet is never used.
  Fx g;
  g.press({"host"});
  g.acc.rooms[0]({"a/b c", ""});
  EXPECT_EQ(g.lobby->state(), S::CHOICE);
  EXPECT_EQ(g.lobby->flash(), "Serveur injoignable");
  EXPECT_TRUE(g.relays.empty());
  // A time-out during a code join's sign-in: the sign-in ending later changes nothing.
  Fx h;
  // Without a token the join has to wait for a sign-in, so the lobby is connecting while no relay
  // has been opened yet.
  h.acc.tok.clear();
  h.press({"join"});
  h.type("ABCDE");
  h.press({"ok"});
  ASSERT_EQ(h.lobby->state(), S::CONNECTING);
  // One long step takes the lobby past the limit of a code join, which is longer than the 8 s of a
  // local one.
  h.lobby->update(14.5);
  EXPECT_EQ(h.lobby->state(), S::JOIN);
  EXPECT_EQ(h.lobby->flash(), "Pas de réponse : vérifie le code et ta connexion");
  h.acc.finish_login();  // the warm-up
  h.acc.finish_login();  // the join's own
  EXPECT_EQ(h.lobby->state(), S::JOIN);
  // The sign-ins have now provided a token, yet the abandoned join must not use it to open a
  // relay.
  EXPECT_TRUE(h.relays.empty());
  // Back while connecting plays no sound and keeps the code.
  Fx k;
  k.press({"join"});
  k.type("ABCDE");
  k.press({"ok"});
  // Counted after the join's own sounds, so that the comparison below covers the back press alone.
  const auto sounds = k.sounds.size();
  k.press({"back"});
  EXPECT_EQ(k.lobby->state(), S::JOIN);
  EXPECT_EQ(k.sounds.size(), sounds);
  EXPECT_EQ(k.lobby->address(), "ABCDE");
}

TEST(Lobby, ConnectionHandsOverToCharacterSelect) {
  struct Case {
    const char* what;
    int slot;
    int side;
  };
  // Both cases enter by typing a code. The slot in the relay's ready message decides the side, not
  // the button that was pressed.
  for (const Case c : {Case{"host", 0, 0}, Case{"guest", 1, 1}}) {
    Fx f;
    f.press({"join"});
    f.type("ABCDE");
    f.press({"ok"});
    f.relay_says({c.slot == 0 ? R"({"t":"ready","slot":0})" : R"({"t":"ready","slot":1})"});
    EXPECT_EQ(f.went, (std::vector<std::string>{Lobby::SELECT})) << c.what;
    EXPECT_TRUE(GameSettings::online) << c.what;
    EXPECT_EQ(GameSettings::online_side, c.side) << c.what;
    EXPECT_TRUE(GameSettings::p2_human && GameSettings::mode == GameSettings::Mode::VERSUS) << c.what;
    EXPECT_EQ(GameSettings::stage, -1) << c.what;
    EXPECT_EQ(f.last_sound(), "pick") << c.what;
    // The link stays open for the screens that follow, also once the lobby is gone.
    f.lobby.reset();
    ASSERT_NE(f.link(), nullptr) << c.what;
    EXPECT_TRUE(f.link()->linked) << c.what;
  }
  // A host whose guest leaves before the pairing keeps waiting; a loss after it is told.
  Fx f;
  f.press({"host"});
  f.acc.rooms[0]({"QWERT", ""});
  f.relay_says({R"({"t":"peer_left"})"});
  EXPECT_EQ(f.lobby->state(), S::HOSTING);
  // Entering the lobby closes a leftover link and ends online play.
  GameSettings::online = true;
  NetLink* left = f.link();
  ASSERT_NE(left, nullptr);
  // The new lobby is built on the same tree, which is how it finds the link left by the first.
  f.lobby.reset();
  f.make();
  EXPECT_TRUE(left->closed());
  EXPECT_FALSE(GameSettings::online);
}

TEST(Lobby, LocalNetworkAndOnlineCfg) {
  // The network switch is written at once; the next visit opens on it.
  {
    Fx f;
    EXPECT_TRUE(f.lobby->internet());
    f.press({"mode"});
    EXPECT_FALSE(f.lobby->internet());
    // The same fixture is kept for the second visit, as a new one would empty the directory and
    // lose the setting.
    f.lobby.reset();
    f.make();
    EXPECT_FALSE(f.lobby->internet());
  }
  // The local keypad opens with the last address joined, else the network's prefix, else empty.
  struct Case {
    const char* what;
    std::string cfg;
    std::vector<std::string> addresses;
    std::string address;
  };
  const Case cases[] = {
      {"the last address", "[net]\ninternet=false\nlast=\"10.0.0.7\"\n", {"192.168.1.23"}, "10.0.0.7"},
      {"the prefix", "[net]\ninternet=false\n", {"192.168.1.23"}, "192.168.1."},
      {"no network", "[net]\ninternet=false\n", {}, ""},
      {"a stored address the keypad could not type", "[net]\ninternet=false\nlast=\"1.2.3.4/x\"\n", {}, ""},
  };
  for (const auto& c : cases) {
    // Built unopened because the lobby must find the case's file and addresses when it opens.
    // write_cfg replaces the text the constructor wrote.
    Fx f(false, false);
    f.write_cfg(c.cfg);
    f.addresses = c.addresses;
    f.make();
    f.press({"join"});
    EXPECT_EQ(f.lobby->address(), c.address) << c.what;
  }
  // A local join writes the address and times out after 8 s back to the keypad.
  Fx f(false);
  f.press({"join"});
  f.type("23");
  f.press({"ok"});
  EXPECT_EQ(f.lobby->state(), S::CONNECTING);
  eng::ConfigFile cfg;
  ASSERT_TRUE(cfg.load(f.cfg_path()));
  EXPECT_EQ(cfg.get_value("net", "last", ""), "192.168.1.23");
  f.lobby->update(7.9);
  EXPECT_EQ(f.lobby->state(), S::CONNECTING);
  // 7.9 s is still within the limit; another 0.2 s makes 8.1 s and passes it.
  f.lobby->update(0.2);
  EXPECT_EQ(f.lobby->state(), S::JOIN);
  EXPECT_EQ(f.link(), nullptr);
  // Hosting on the local network waits for the guest, whose arrival opens character select.
  Fx h(false);
  h.press({"host"});
  ASSERT_EQ(h.lobby->state(), S::HOSTING);
  // This link stands outside the tree, so h.link() still returns the host's.
  NetLink guest;
  ASSERT_EQ(guest.join("127.0.0.1"), 0);
  // These are real sockets on the local machine, so both ends are polled by hand and given real
  // time. The loop stops at the hand-over, or after 500 rounds of at least 2 ms, about a second,
  // if it does not come.
  for (int i = 0; i < 500 && h.went.empty(); ++i) {
    if (NetLink* l = h.link()) l->poll();
    guest.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(h.went, (std::vector<std::string>{Lobby::SELECT}));
  EXPECT_EQ(GameSettings::online_side, 0);
}

TEST(Lobby, ChoiceButtons) {
  Fx f;
  // Without a profile the button can only report on the sign-in: first that it is still running,
  // then, once it has failed, the error it ended with.
  f.acc.profile = false;
  f.press({"profile"});
  EXPECT_EQ(f.lobby->flash(), "Connexion au serveur… réessaie dans un instant");
  f.acc.finish_login("Pas de réseau. Vérifie ta connexion Internet.");
  f.press({"profile"});
  EXPECT_EQ(f.lobby->flash(), "Pas de réseau. Vérifie ta connexion Internet.");
  EXPECT_TRUE(f.went.empty());
  f.acc.profile = true;
  f.press({"profile"});
  EXPECT_EQ(f.went, (std::vector<std::string>{Lobby::PROFILE}));
  f.press({"back"});
  EXPECT_EQ(f.went.back(), Lobby::MENU);
  EXPECT_EQ(f.last_sound(), "back");
  f.lobby->update(2.0);
  // A message lasts 3 s and presses take no time, so 2 s of updates leave 1 s of the one set by
  // the second profile press.
  EXPECT_NEAR(f.lobby->flash_left(), 1.0, 1e-9);
}
