// The online lobby screen in a headless tree: keys (typed characters as the layout gives
// them), pad and pointer reach the lobby as its ids, the hit list matches the drawn shapes, and
// every state is drawn for real and read back (LEG_KEEP_SHOT=1 keeps the pictures).
#include <gtest/gtest.h>

#include "engine/render/graphics.h"
#include "engine/render/triangulate.h"
#include "game/core/avatar_art.h"
#include "game/online/online_lobby.h"
#include "game/online/profile_screen.h"
#include "tests/game/fight/shot_util.h"
#include "tests/game/frontend/frontend_fixture.h"
#include "tests/game/online/fake_relay.h"

using game::online::Lobby;
using game::online::LobbyAccount;
using game::online::NetLink;
using game::online::OnlineLobby;
using namespace online_test;
using S = Lobby::State;

namespace {

// Account double that answers without a network. login calls back before it returns, and
// has_profile holds as long as name is set. create_room just stores its callback, so hosting stays
// without a code until a test calls rooms.back() with a Room.
struct QuietAccount : LobbyAccount {
  std::vector<std::function<void(const Room&)>> rooms;
  std::string name = "Amina";
  void login(std::function<void(const std::string&)> done) override { done(""); }
  void create_room(std::function<void(const Room&)> done) override { rooms.push_back(std::move(done)); }
  std::string queue_url() const override { return "ws://127.0.0.1:1/q"; }
  std::string room_url(const std::string& c) const override { return "ws://127.0.0.1:1/ws?code=" + c; }
  std::string token() const override { return "t"; }
  void clear_token() override {}
  bool has_profile() const override { return !name.empty(); }
  std::string profile_name() const override { return name; }
  long long profile_avatar() const override { return 3; }
};

struct LobbyScreenTest : test_util::FrontendFixture {
  QuietAccount account;
  std::shared_ptr<RelayScript> queue;
  // The hooks are static and go in before lobby_screen opens the scene. Their lambdas capture this
  // fixture, so TearDown has to clear them before it is destroyed.
  void SetUp() override {
    FrontendFixture::SetUp();
    OnlineLobby::register_scene();
    OnlineLobby::account = [this] { return &account; };
    OnlineLobby::adjust_env = [this](Lobby::Env& env) {
      // The lobby takes ownership of the relay, so the fixture keeps its shared script in queue.
      // That lets a test change the socket state and feed messages afterwards. queue is null until
      // the lobby has opened a queue.
      env.open_queue = [this](const std::string&) -> std::unique_ptr<RelaySocket> {
        auto r = std::make_unique<FakeRelay>();
        queue = r->s;
        return r;
      };
      // Fixed addresses keep the local pages independent of the network cards of the machine
      // running the test.
      env.local_addresses = [] { return std::vector<std::string>{"192.168.1.23", "10.0.0.4"}; };
    };
    NetLink::relay_maker = [](const std::string&) -> std::unique_ptr<RelaySocket> { return std::make_unique<FakeRelay>(); };
  }
  // The link hangs on the tree, so it is closed while the tree still exists. EveryStateIsDrawn has
  // already reset the tree by then, hence the null test.
  void TearDown() override {
    if (tree)
      if (NetLink* l = NetLink::current(*tree)) l->close();
    OnlineLobby::account = {};
    OnlineLobby::adjust_env = {};
    NetLink::relay_maker = {};
    FrontendFixture::TearDown();
  }
  OnlineLobby* lobby_screen() { return open<OnlineLobby>(OnlineLobby::PATH); }
  void text_event(const std::string& s) {
    eng::InputEvent e;
    e.type = eng::InputEvent::Type::TEXT;
    e.text = s;
    input->feed(e);
    tree->step_frames(1);
  }
};

// SDL scancodes, which name key positions; characters go through text_event instead because they
// depend on the layout.
constexpr int K_ESCAPE = 41, K_RETURN = 40, K_BACKSPACE = 42, K_KP_ENTER = 88;

}  // namespace

TEST_F(LobbyScreenTest, KeysAndTypedCharactersGiveTheLobbysIds) {
  OnlineLobby* s = lobby_screen();
  ASSERT_NE(s, nullptr);
  struct Case {
    bool internet;
    const char* typed;
    const char* id;
  };
  // Internet codes take letters in either case and give an upper-case id, but refuse I, L, O, 0
  // and 1. Local addresses take digits and the dot. An empty id means the character is ignored.
  const Case cases[] = {
      {true, "a", "kA"}, {true, "Z", "kZ"}, {true, "7", "k7"}, {true, "I", ""}, {true, "l", ""}, {true, "O", ""},
      {true, "0", ""},   {true, "1", ""},   {true, ".", ""},   {true, "é", ""}, {false, "5", "k5"}, {false, ".", "k."},
      {false, "a", ""},  {false, "&", ""},  {false, "é", ""},  // an AZERTY top row unshifted types no digit
  };
  for (const auto& c : cases) {
    // "mode" is a toggle, so it is pressed just when the case needs the other network; an
    // unconditional press would flip the mode on each row.
    if (s->lobby().internet() != c.internet) s->lobby().press("mode");
    EXPECT_EQ(s->text_id(c.typed), c.id) << c.typed << " internet " << c.internet;
  }
  // The last cases leave the lobby on the local network, where the letters typed below would be
  // refused.
  if (!s->lobby().internet()) s->lobby().press("mode");
  EXPECT_EQ(s->key_id(K_ESCAPE), "back");
  EXPECT_EQ(s->key_id(K_BACKSPACE), "del");
  EXPECT_EQ(s->key_id(K_RETURN), "host");  // the selected card in the cards
  EXPECT_EQ(s->key_id(55), "");             // the period key types through its character

  // Through the tree: Enter hosts, Escape goes back, typed letters fill the code.
  tap_key(K_RETURN);
  EXPECT_EQ(s->lobby().state(), S::HOSTING);
  tap_key(K_ESCAPE);
  EXPECT_EQ(s->lobby().state(), S::CHOICE);
  // Right moves the selection from card 0 to card 1, and the punch button then activates it, which
  // opens the join page.
  tap_action("p1_right");
  EXPECT_EQ(s->selected(), 1);
  tap_action("p1_lp");
  ASSERT_EQ(s->lobby().state(), S::JOIN);
  // The pad does nothing outside the cards.
  tap_action("p1_left");
  EXPECT_EQ(s->selected(), 1);
  // Enter depends on the state: it gave the selected card's id in the cards, and gives "ok" on the
  // join page.
  EXPECT_EQ(s->key_id(K_KP_ENTER), "ok");
  for (const char* t : {"k", "m", "7", "p", "2"}) text_event(t);
  EXPECT_EQ(s->lobby().address(), "KM7P2");
  tap_key(K_BACKSPACE);
  EXPECT_EQ(s->lobby().address(), "KM7P");
  tap_key(K_ESCAPE);
  EXPECT_EQ(s->lobby().state(), S::CHOICE);
  tap_action("p1_mp");
  EXPECT_EQ(tree->requested_scene_path(), game::MainMenu::PATH);
}

TEST_F(LobbyScreenTest, PointerPressesFollowTheHitList) {
  OnlineLobby* s = lobby_screen();
  ASSERT_NE(s, nullptr);
  // The slanted edges of both cards, grown when selected.
  struct Edge {
    int card;
    bool selected;
    eng::Vec2 p;
    bool inside;
  };
  // Points a few units either side of a slanted edge. Card 0 selected starts at x 236 with a slant
  // of 56, so near its top 295 is inside and 238 is not. Card 1 ends at 990 + 680 = 1670 at the
  // top but 56 further left at the bottom: at y 828, 1611 is inside and 1617 outside.
  const Edge edges[] = {
      {0, true, {236 + 56 + 3, 220}, true},  {0, true, {236 + 2, 220}, false},  {0, false, {250 + 56 + 3, 232}, true},
      {0, false, {250 + 5, 232}, false},     {1, false, {990 + 680 - 3, 232}, true}, {1, false, {990 + 5, 240}, false},
      {1, false, {990 + 680 - 56 - 3, 828}, true}, {1, false, {990 + 680 - 56 + 3, 828}, false},
  };
  for (const auto& e : edges) {
    auto poly = OnlineLobby::card_polygon(e.card, e.selected);
    EXPECT_EQ(eng::point_in_polygon(e.p, poly), e.inside) << e.card << " " << e.p.x << "," << e.p.y;
  }
  // Hovering the other card selects it; moving elsewhere keeps it.
  eng::InputEvent m;
  m.type = eng::InputEvent::Type::MOUSE_MOTION;
  m.x = 1300;
  m.y = 500;
  input->feed(m);
  tree->step_frames(1);
  EXPECT_EQ(s->selected(), 1);
  m.x = 960;
  m.y = 1000;
  input->feed(m);
  tree->step_frames(1);
  EXPECT_EQ(s->selected(), 1);
  // The network switch, then the local keypad: the centre of each key types it.
  click(1680, 76);
  EXPECT_FALSE(s->lobby().internet());
  click(1300, 500);
  ASSERT_EQ(s->lobby().state(), S::JOIN);
  while (!s->lobby().address().empty()) s->lobby().press("del");
  // Keys in reading order, three to a row. Key 4 is column 1, row 1, so its centre is 690 + 185 +
  // 85 = 960 by 400 + 132 + 59 = 591, and it types 5. The address was emptied first, because the
  // check after the delete key compares the whole text.
  const char* keys = "123456789.0";
  for (int i = 0; i < 11; ++i) {
    click(690.0f + 185.0f * static_cast<float>(i % 3) + 85, 400.0f + 132.0f * static_cast<float>(i / 3) + 59);
    EXPECT_EQ(s->lobby().address().back(), keys[i]) << i;
  }
  // The twelfth cell, column 2 of row 3, deletes the last character, here the 0.
  click(690.0f + 185.0f * 2 + 85, 400.0f + 132.0f * 3 + 59);  // ⌫
  EXPECT_EQ(s->lobby().address(), "123456789.");
  click(5, 5);  // outside everything
  EXPECT_EQ(s->lobby().state(), S::JOIN);
  // "◀ RETOUR" in every state.
  click(160, 76);
  EXPECT_EQ(s->lobby().state(), S::CHOICE);
  click(1680, 76);  // back to the Internet
  click(960, 906);  // TROUVER UN ADVERSAIRE
  ASSERT_EQ(s->lobby().state(), S::SEARCHING);
  click(160, 76);
  EXPECT_EQ(s->lobby().state(), S::CHOICE);
  // The Internet keypad: key i of 32 types the i-th symbol.
  s->lobby().press("join");
  for (int i : {0, 9, 30}) {
    // Eight keys to a row: key 30 is column 6, row 3, so the click lands at 1280 by 780. The three
    // samples cover the first key, the second row and the last row.
    click(440.0f + 130.0f * static_cast<float>(i % 8) + 60, 400.0f + 110.0f * static_cast<float>(i / 8) + 50);
    EXPECT_EQ(s->lobby().address().back(), Lobby::ROOM_CHARS[static_cast<std::size_t>(i)]);
  }
}

TEST_F(LobbyScreenTest, EveryStateIsDrawn) {
  // The fixture's own renderer has to go before a real GL context draws the same tree. The avatar
  // cache is dropped with it, so art cached under one renderer is not used under the next.
  renderer->detach();
  renderer.reset();
  game::AvatarArt::forget_cache();
  std::string error;
  auto graphics = eng::Graphics::open_headless(1280, 720, error);
  if (!graphics) GTEST_SKIP() << "no GL context";
  struct Case {
    const char* name;
    // Takes a freshly opened lobby on the Internet cards to the state to be drawn.
    std::function<void(Lobby&)> to;
    eng::Rect2 gold;  // where gold text must show (design units)
  };
  const Case cases[] = {
      {"choice_internet", [](Lobby&) {}, {610, 856, 700, 100}},
      {"choice_local", [](Lobby& l) { l.press("mode"); }, {1480, 34, 400, 84}},
      {"hosting_internet",
       [this](Lobby& l) {
         l.press("host");
         // The callback exists because pressing "host" has just stored it; calling it supplies the
         // code that the gold rectangle looks for.
         account.rooms.back()({"KM7P2", ""});
       },
       {560, 420, 800, 140}},
      {"join_internet", [](Lobby& l) { l.press("join"); }, {1500, 400, 320, 430}},
      {"join_local",
       [](Lobby& l) {
         l.press("mode");
         l.press("join");
       },
       {1290, 532, 300, 250}},
      {"searching", [](Lobby& l) { l.press("quick"); }, {500, 360, 920, 80}},
      {"connecting_matched",
       [this](Lobby& l) {
         l.press("quick");
         // Pressing "quick" opened the queue and so set this pointer. The socket is opened and the
         // match message queued before the update, which is where the lobby reads them.
         queue->st = RelaySocket::State::OPEN;
         queue->in.push_back({false, R"({"t":"match","opponent":{"name":"Kofi"},"code":"ABCDE"})"});
         l.update(0.01);
       },
       {600, 340, 720, 80}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The scene is opened anew for each picture, and one frame lets the change take effect before
    // current_scene is cast.
    ASSERT_TRUE(tree->change_scene(OnlineLobby::PATH));
    tree->step_frames(1);
    auto* s = dynamic_cast<OnlineLobby*>(tree->current_scene());
    ASSERT_NE(s, nullptr);
    if (!s->lobby().internet()) s->lobby().press("mode");  // each picture starts on the Internet
    c.to(s->lobby());
    const std::string path = shot::path("lobby", c.name);
    ASSERT_EQ(eng::run_screenshot(*graphics, *tree, 3, path), 0);
    eng::Image img = shot::read(path);
    ASSERT_EQ(img.width, 1280);
    // Scales design units to the 1280-pixel picture: x 1500 becomes 1000 and a width of 320
    // becomes about 213.
    const float k = 1280.0f / 1920.0f;
    const eng::Rect2 r{c.gold.x * k, c.gold.y * k, c.gold.w * k, c.gold.h * k};
    // The second colour is the first darkened by a fifth (255 to 204, 209 to 167), so gold counts
    // in both shades. Together they must fill over 2% of the rectangle.
    EXPECT_GT(shot::share_near(img, r, 255, 209, 82, 60) + shot::share_near(img, r, 204, 167, 65, 50), 0.02);
    // The backdrop is dark but there.
    EXPECT_GT(shot::brightness(img, {0, 600, 60, 100}), 2.0);
    // A state may have opened a link on the tree; closing it keeps it out of the next picture.
    if (NetLink* l = NetLink::current(*tree)) l->close();
  }
  // The tree goes before the graphics that drew it, and the cache last, so no art from this
  // context reaches a later test.
  tree.reset();
  graphics.reset();
  game::AvatarArt::forget_cache();
}

TEST_F(LobbyScreenTest, TheProfileShortcutComesBackToTheLobby) {
  OnlineLobby* s = lobby_screen();
  ASSERT_NE(s, nullptr);
  // Both statics start with the values the press must change, so the checks cannot pass on
  // leftovers. return_scene is put back at the end because it outlives the test.
  game::ProfileScreen::return_scene = game::MainMenu::PATH;
  game::ProfileScreen::first_run = true;
  s->lobby().press("profile");
  EXPECT_EQ(tree->requested_scene_path(), game::ProfileScreen::PATH);
  EXPECT_EQ(game::ProfileScreen::return_scene, OnlineLobby::PATH);
  EXPECT_FALSE(game::ProfileScreen::first_run) << "a first-run profile would end on the main menu";
  game::ProfileScreen::return_scene = game::MainMenu::PATH;
}
