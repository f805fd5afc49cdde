// Character select and stage select played online over a real link whose other end is a
// scripted peer: what each screen sends, what it takes from the peer and how it checks it,
// the host's start message, and the peer's departure.
#include <gtest/gtest.h>

#include "game/frontend/character_select.h"
#include "game/frontend/stage_select.h"
#include "tests/game/frontend/frontend_fixture.h"
#include "tests/game/online/memory_pipe.h"

using eng::net::PeerValue;
using game::GameSettings;
using game::SelectModel;
using game::online::NetLink;
using namespace online_test;
using Step = game::SelectPlayer::Step;

namespace {

struct OnlineSelectTest : test_util::FrontendFixture {
  std::shared_ptr<Pipe> pipe = std::make_shared<Pipe>();
  std::unique_ptr<NetLink> peer;
  NetLink* mine = nullptr;
  std::vector<PeerValue> heard;
  eng::Node peer_screen;

  void SetUp() override {
    FrontendFixture::SetUp();
    use_real_screens();
  }
  void TearDown() override {
    if (NetLink* l = NetLink::current(*tree)) l->close();
    peer.reset();
    FrontendFixture::TearDown();
  }
  // This device's link in the tree (host or guest by the peer's slot), linked to the peer.
  void link_up(bool host) {
    mine = NetLink::open_link(*tree);
    mine->use_peer(std::make_unique<PipeEnd>(pipe, host ? 0 : 1), host);
    peer = std::make_unique<NetLink>();
    peer->use_peer(std::make_unique<PipeEnd>(pipe, host ? 1 : 0), !host);
    for (int i = 0; i < 3; ++i) {
      mine->poll();
      peer->poll();
    }
    ASSERT_TRUE(mine->linked && peer->linked);
    peer->on_message(&peer_screen, [this](const PeerValue& m) { heard.push_back(m); });
    GameSettings::online = true;
    GameSettings::online_side = host ? 0 : 1;
    GameSettings::mode = GameSettings::Mode::VERSUS;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      tree->step_frames(1);
      if (peer) peer->poll();
    }
  }
  void peer_says(PeerValue::Dict d) {
    peer->send(PeerValue(std::move(d)));
    frames(1);
  }
  const PeerValue* last(const std::string& t) const {
    for (auto it = heard.rbegin(); it != heard.rend(); ++it)
      if (it->text_or("t", "") == t) return &*it;
    return nullptr;
  }
};

}  // namespace

TEST(OnlineSelectModel, ThePeersStateIsCheckedBeforeItMovesAnything) {
  const int cell = SelectModel::_cell_of("samilore");
  int soon = -1, empty = -1;
  for (int c = 0; c < SelectModel::CELL_COUNT; ++c) {
    const int e = SelectModel::entry_at(c);
    if (e >= 0 && !SelectModel::selectable(e) && soon < 0) soon = c;
    if (e < 0 && empty < 0) empty = c;
  }
  ASSERT_GE(soon, 0);
  struct Case {
    const char* what;
    long long cursor, step, palette;
    bool taken;
    int cursor_after;
    Step step_after;
    int palette_after;
  };
  const Case cases[] = {
      {"a pick", cell, 0, 2, true, cell, Step::PICK, 2},
      {"a colour", cell, 1, 3, true, cell, Step::COLOR, 3},
      {"palette taken modulo 5", cell, 1, 12, true, cell, Step::COLOR, 2},
      {"a negative palette", cell, 1, -1, true, cell, Step::COLOR, 4},
      {"outside the grid", 27, 0, 0, false, SelectModel::DEFAULT_CELL, Step::PICK, 0},
      {"below the grid", -1, 0, 0, false, SelectModel::DEFAULT_CELL, Step::PICK, 0},
      {"an empty cell", empty, 0, 0, false, SelectModel::DEFAULT_CELL, Step::PICK, 0},
      {"a step beyond READY", cell, 3, 0, false, SelectModel::DEFAULT_CELL, Step::PICK, 0},
      {"READY on a coming-soon figure is a pick", soon, 2, 0, true, soon, Step::PICK, 0},
  };
  for (const auto& c : cases) {
    if (std::string(c.what) == "an empty cell" && empty < 0) continue;
    GameSettings::reset();
    SelectModel m({}, 1, 2);
    m.go_online(1);
    // Side 0 is the peer here.
    m.players[0].palette = 0;
    EXPECT_EQ(m.apply_peer(c.cursor, c.step, c.palette), c.taken) << c.what;
    EXPECT_EQ(m.players[0].cursor, c.cursor_after) << c.what;
    EXPECT_EQ(m.players[0].step, c.step_after) << c.what;
    EXPECT_EQ(m.players[0].palette, c.palette_after) << c.what;
  }
  // Both READY starts the launch; the peer stepping back cancels it.
  GameSettings::reset();
  SelectModel m({}, 1, 2);
  m.go_online(0);
  m.players[0].step = Step::READY;
  m.players[0].cursor = cell;
  ASSERT_TRUE(m.apply_peer(cell, 2, 0));
  EXPECT_EQ(m.go_time, 0);
  ASSERT_TRUE(m.apply_peer(cell, 1, 0));
  EXPECT_EQ(m.go_time, -1);
  // A mirror match with equal palettes: side 1 takes the next palette on both devices.
  ASSERT_TRUE(m.apply_peer(cell, 2, 0));
  m.update(1.3, {});
  EXPECT_EQ(GameSettings::p1_palette, 0);
  EXPECT_EQ(GameSettings::p2_palette, 1);
  EXPECT_TRUE(GameSettings::p2_human);
  GameSettings::reset();
}

TEST_F(OnlineSelectTest, CharacterSelectSendsItsSideAndFollowsThePeer) {
  link_up(false);  // this device is the guest, side 1
  auto* s = open<game::CharacterSelect>(game::CharacterSelect::PATH);
  ASSERT_NE(s, nullptr);
  frames(2);
  ASSERT_TRUE(s->model().online());
  EXPECT_EQ(s->model().local_side, 1);
  EXPECT_TRUE(s->model().players[0].joined && s->model().players[1].joined);
  const PeerValue* sel = last("sel");
  ASSERT_NE(sel, nullptr);
  EXPECT_EQ(sel->int_or("cursor", -1), SelectModel::DEFAULT_CELL);
  EXPECT_EQ(sel->int_or("palette", -1), 1);
  // Player 1's controls move side 1 here; the change goes out in that frame.
  tap_action("p1_right");
  peer->poll();
  EXPECT_EQ(last("sel")->int_or("cursor", -1), SelectModel::DEFAULT_CELL + 1);
  // The state repeats at least every half second.
  const std::size_t n = heard.size();
  frames(40);
  EXPECT_GE(heard.size(), n + 1);
  // The peer's moves show on side 0; a cursor outside the grid is ignored.
  const int cell = SelectModel::_cell_of("dulvaran");
  peer_says({{"t", "sel"}, {"cursor", cell}, {"step", 0}, {"palette", 0}});
  EXPECT_EQ(s->model().players[0].cursor, cell);
  peer_says({{"t", "sel"}, {"cursor", 99}, {"step", 0}});
  EXPECT_EQ(s->model().players[0].cursor, cell);
  // The host's start fixes the match and skips stage select.
  peer_says({{"t", "start"}, {"p1", "dulvaran"}, {"p2", "samilore"}, {"pal1", 3}, {"stage", 9}, {"delay", 4}, {"seq", 0}});
  EXPECT_EQ(tree->current_scene_path(), "scenes/vs_screen");
  EXPECT_EQ(GameSettings::p1_char, "dulvaran");
  EXPECT_EQ(GameSettings::stage, 0);
  EXPECT_EQ(NetLink::agreed_delay, 4);
  NetLink::agreed_delay = 3;
}

TEST_F(OnlineSelectTest, ThePeersDepartureReturnsToTheLobbyAfterItsNotice) {
  eng::SceneRegistry::add("scenes/online_lobby", [] { return std::make_unique<eng::Node>("Lobby"); });
  link_up(true);
  auto* s = open<game::CharacterSelect>(game::CharacterSelect::PATH);
  ASSERT_NE(s, nullptr);
  frames(2);
  peer->close();
  frames(2);
  EXPECT_EQ(s->model().flash_text, game::CharacterSelect::TXT_PEER_GONE);
  EXPECT_FALSE(GameSettings::online);
  EXPECT_EQ(NetLink::current(*tree), nullptr);
  EXPECT_EQ(tree->current_scene_path(), game::CharacterSelect::PATH);
  frames(80);
  EXPECT_EQ(tree->current_scene_path(), "scenes/online_lobby");
}

TEST_F(OnlineSelectTest, StageSelectHostSendsItsCursorAndTheStart) {
  link_up(true);
  auto* s = open<game::StageSelect>(game::StageSelect::PATH);
  ASSERT_NE(s, nullptr);
  frames(2);
  ASSERT_TRUE(s->is_host());
  ASSERT_NE(last("stage_cur"), nullptr);
  const auto seq = mine->next_seq();  // 0; the start takes the next one
  tap_key(SDL_SCANCODE_RETURN);
  peer->poll();
  const PeerValue* start = last("start");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->int_or("seq", -1), seq + 1);
  EXPECT_GE(start->int_or("delay", 0), 3);
  EXPECT_EQ(start->int_or("stage", -1), GameSettings::stage);
}

TEST_F(OnlineSelectTest, StageSelectGuestFollowsTheHost) {
  link_up(false);
  auto* s = open<game::StageSelect>(game::StageSelect::PATH);
  ASSERT_NE(s, nullptr);
  frames(1);
  ASSERT_TRUE(s->online());
  ASSERT_FALSE(s->is_host());
  peer_says({{"t", "stage_cur"}, {"i", 2}});
  EXPECT_EQ(s->cursor, 2);
  peer_says({{"t", "stage_cur"}, {"i", 7}});
  EXPECT_EQ(s->cursor, 2);
  peer_says({{"t", "start"}, {"p1", "korbelam"}, {"p2", "marekoba"}, {"stage", 1}});
  EXPECT_EQ(tree->current_scene_path(), "scenes/vs_screen");
  EXPECT_EQ(GameSettings::p2_char, "marekoba");
  EXPECT_EQ(GameSettings::stage, 1);
}

// The peer is lost in the frame between two online screens, when neither listens to the link
// (the lobby handing over to character select, character select to stage select): the next
// screen still hears of it and leaves online play, as it would have had the loss come a frame
// later, instead of playing on offline.
TEST_F(OnlineSelectTest, APeerLostBetweenTwoScreensIsHeardByTheNext) {
  eng::SceneRegistry::add("scenes/online_lobby", [] { return std::make_unique<eng::Node>("Lobby"); });
  struct Case {
    const char* screen;
    bool host;
  };
  for (const Case c : {Case{game::CharacterSelect::PATH, true}, Case{game::CharacterSelect::PATH, false},
                       Case{game::StageSelect::PATH, true}, Case{game::StageSelect::PATH, false}}) {
    SCOPED_TRACE(testing::Message() << c.screen << (c.host ? " (host)" : " (guest)"));
    pipe = std::make_shared<Pipe>();
    link_up(c.host);
    peer->close();
    peer.reset();
    mine->poll();  // the loss is told now, with no screen listening
    ASSERT_FALSE(mine->linked);
    ASSERT_TRUE(tree->change_scene(c.screen));
    frames(2);
    EXPECT_FALSE(GameSettings::online);
    EXPECT_EQ(NetLink::current(*tree), nullptr);
    if (auto* s = dynamic_cast<game::CharacterSelect*>(tree->current_scene())) {
      EXPECT_FALSE(s->model().online());
      EXPECT_EQ(s->model().flash_text, game::CharacterSelect::TXT_PEER_GONE);
      frames(80);
    }
    EXPECT_EQ(tree->current_scene_path(), "scenes/online_lobby");
  }
}
