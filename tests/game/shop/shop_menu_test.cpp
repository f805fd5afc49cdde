// The showcase's logic through the real scene tree: pages, focus, activation, dialogs and the
// pointer, with keys, pads, mouse and touch fed as devices send them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/input/input_binding.h"
#include "game/core/avatar_art.h"
#include "tests/game/shop/shop_fixture.h"

using game::ShopMenu;
using Kind = game::ShopSlot::Kind;

namespace {

struct ShopMenuTest : test_util::ShopFixture {
  // Opens a tab and a filter the way a player does, by activating their slots.
  ShopMenu* at(int tab, int filter = 0) {
    ShopMenu* s = shop();
    s->_set_tab(tab);
    if (filter) s->_activate(slot(s, Kind::FILTER, filter));
    return s;
  }
  static int cards(const ShopMenu* s) { return count(s, Kind::ITEM); }
};

TEST_F(ShopMenuTest, EntryOpensTheFeaturedTabOnItsLargeCard) {
  ShopMenu* s = shop();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->tab(), 0);
  EXPECT_EQ(s->focus(), slot(s, Kind::ITEM));
  const auto& hero = s->slots()[static_cast<std::size_t>(s->focus())];
  EXPECT_TRUE(hero.hero);
  EXPECT_EQ(hero.item.id, "marekoba");
  EXPECT_EQ(cards(s), 5);
  tree->step_frames(1);
  EXPECT_EQ(s->last_item(), s->focus());
}

TEST_F(ShopMenuTest, PagesOfEveryFilter) {
  struct Case {
    int tab, filter, items, pages, last_page_cards;
  } cases[] = {
      {1, 0, 19, 4, 1}, {1, 1, 15, 3, 3},                                  // characters
      {2, 0, 20, 5, 4}, {2, 1, 6, 2, 2}, {2, 2, 9, 3, 1}, {2, 3, 5, 2, 1},  // icons
  };
  for (const Case& c : cases) {
    ShopMenu* s = at(c.tab, c.filter);
    SCOPED_TRACE(testing::Message() << "tab " << c.tab << " filter " << c.filter);
    EXPECT_EQ(s->pages(), c.pages);
    const int n = c.tab == 1 ? static_cast<int>(ShopMenu::characters(c.filter).size())
                             : static_cast<int>(ShopMenu::icons(c.filter).size());
    EXPECT_EQ(n, c.items);
    // The previous page from the first is the last.
    s->_turn_page(-1);
    EXPECT_EQ(s->page(), c.pages - 1);
    int on_page = 0;
    for (const auto& sl : s->slots()) on_page += sl.kind == Kind::ITEM;
    EXPECT_EQ(on_page, c.last_page_cards);
    s->_turn_page(1);
    EXPECT_EQ(s->page(), 0) << "and the next from the last is the first";
  }
  // Without the released characters none of them is listed.
  for (const auto& it : ShopMenu::characters(1)) EXPECT_EQ(game::ShopData::status_of(it), game::ShopData::Status::SOON);
}

TEST_F(ShopMenuTest, SinglePageTabsIgnoreTurnsAndTheWheel) {
  for (int tab : {0, 3}) {
    ShopMenu* s = at(tab);
    const int before = s->sound_count();
    s->_turn_page(1);
    wheel(-1);
    EXPECT_EQ(s->page(), 0);
    EXPECT_EQ(s->sound_count(), before) << "silently, tab " << tab;
  }
  ShopMenu* s = at(1);
  wheel(-1);
  EXPECT_EQ(s->page(), 1) << "wheel down turns forward";
  wheel(1);
  EXPECT_EQ(s->page(), 0);
}

TEST_F(ShopMenuTest, FocusMovesByTheScore) {
  struct Case {
    int tab;
    Kind from;
    int from_n, dx, dy;
    Kind to;
    int to_n;  // -1: the focus stays
  } cases[] = {
      // 584.5 + 2.2 × 179 beats the first tab's 104 + 2.2 × 405.
      {0, Kind::ITEM, 0, 1, 0, Kind::ITEM, 1},
      {1, Kind::BACK, 0, -1, 0, Kind::ITEM, 0},
      {3, Kind::ITEM, 2, 1, 0, Kind::ITEM, -1},
      {3, Kind::ITEM, 0, 0, 1, Kind::PEEK, 0},
      {3, Kind::ITEM, 1, 0, 1, Kind::PEEK, 0},
      {3, Kind::ITEM, 2, 0, 1, Kind::PEEK, 0},
      {0, Kind::ITEM, 0, 0, -1, Kind::TAB, 0},
      {1, Kind::ITEM, 0, 0, 1, Kind::ITEM, 3},
  };
  for (const Case& c : cases) {
    ShopMenu* s = at(c.tab);
    const int from = slot(s, c.from, c.from_n);
    ASSERT_GE(from, 0);
    s->set_focus(from);
    ASSERT_EQ(s->focus(), from) << "tab " << c.tab;
    const int before = s->sound_count();
    s->_move(c.dx, c.dy);
    const int want = c.to_n < 0 ? from : slot(s, c.to, c.to_n);
    EXPECT_EQ(s->focus(), want) << "tab " << c.tab << " from " << from << " by " << c.dx << "," << c.dy;
    EXPECT_EQ(s->sound_count() - before, c.to_n < 0 ? 0 : 1);
  }
}

TEST_F(ShopMenuTest, ConfirmOnItemsGivesTheNoticeOrTheDialog) {
  ShopMenu* s = shop();
  s->_activate(slot(s, Kind::ITEM, 0));  // a released character
  EXPECT_EQ(s->notice(), ShopMenu::OWNED_NOTICE);
  EXPECT_FALSE(s->dialog());
  tree->step_frames(120);
  EXPECT_GT(ShopMenu::notice_alpha(s->notice_time()), 0.4f) << "still there after 2 s";
  tree->step_frames(13);
  EXPECT_EQ(ShopMenu::notice_alpha(s->notice_time()), 0) << "gone after 2.2 s";
  EXPECT_EQ(backend->find_text(ShopMenu::OWNED_NOTICE), nullptr);

  for (int tab : {0, 2, 3}) {  // a coming-soon character, icon and pack
    s->_set_tab(tab);
    const int k = slot(s, tab == 0 ? Kind::ITEM : tab == 2 ? Kind::BIGICON : Kind::ITEM, tab == 0 ? 1 : 0);
    s->_activate(k);
    ASSERT_TRUE(s->dialog()) << tab;
    EXPECT_EQ(s->dialog()->kind, game::ShopDialog::Kind::SOON);
    EXPECT_EQ(s->dialog()->item.id, s->slots()[static_cast<std::size_t>(k)].item.id);
    EXPECT_TRUE(s->dialog()->highlight);
    tree->step_frames(1);
    EXPECT_NE(backend->find_text("BIENTÔT DISPONIBLE"), nullptr);
    tap_key(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(s->dialog()) << "confirm closes it";
  }
}

TEST_F(ShopMenuTest, PreviewShowsTheLastFocusedCard) {
  ShopMenu* s = at(1);
  s->_move(1, 0);  // the second character
  tree->step_frames(1);
  s->_activate(slot(s, Kind::PEEK));
  ASSERT_TRUE(s->dialog());
  EXPECT_EQ(s->dialog()->kind, game::ShopDialog::Kind::PREVIEW);
  EXPECT_EQ(s->dialog()->item.id, "korbelam");
  tree->step_frames(1);
  EXPECT_NE(backend->find_text("Le cavalier du Cayor · Sénégal"), nullptr);
}

TEST_F(ShopMenuTest, DialogFreezesTheScreenAndBackTwiceLeaves) {
  ShopMenu* s = shop();
  s->_activate(slot(s, Kind::ITEM, 1));
  ASSERT_TRUE(s->dialog());
  const int focus = s->focus();
  tap_key(SDL_SCANCODE_E);
  tap_action("p1_down");
  wheel(-1);
  EXPECT_EQ(s->tab(), 0);
  EXPECT_EQ(s->focus(), focus);
  tap_action("p1_right");
  EXPECT_FALSE(s->dialog()->highlight) << "a horizontal step toggles the button";
  tap_key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(s->dialog());
  EXPECT_FALSE(s->leaving());
  EXPECT_EQ(s->last_sound(), "back");
  // Leaving frees the screen: only the request is left to check.
  tap_key(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(requested(), game::MainMenu::PATH);
}

TEST_F(ShopMenuTest, KeysAndPadButtons) {
  struct Case {
    const char* what;
    int scancode;
    const char* action;
    int pad_button;
    int tab;      // tab afterwards
    bool dialog;  // a dialog opened
    bool leaves;
  };
  // Either player's directions move the focus.
  for (const char* dir : {"p1_right", "p2_right"}) {
    ShopMenu* s = shop();
    tap_action(dir);
    EXPECT_EQ(s->focus(), slot(s, Kind::ITEM, 1)) << dir;
  }
  // Pads last: a pad that connects is claimed by a player, whose keys then give way to it.
  const Case cases[] = {
      {"E", SDL_SCANCODE_E, nullptr, -1, 1, false, false},
      {"Q", SDL_SCANCODE_Q, nullptr, -1, 3, false, false},
      {"Escape", SDL_SCANCODE_ESCAPE, nullptr, -1, 0, false, true},
      {"p1_mp", 0, "p1_mp", -1, 0, false, true},
      // On the first small featured card, which is coming soon.
      {"Enter", SDL_SCANCODE_RETURN, nullptr, -1, 0, true, false},
      {"p1_lp", 0, "p1_lp", -1, 0, true, false},
      {"RB", 0, nullptr, static_cast<int>(eng::PadButton::RIGHT_SHOULDER), 1, false, false},
      {"LB", 0, nullptr, static_cast<int>(eng::PadButton::LEFT_SHOULDER), 3, false, false},
      {"B", 0, nullptr, static_cast<int>(eng::PadButton::B), 0, false, true},
      {"A", 0, nullptr, static_cast<int>(eng::PadButton::A), 0, true, false},
  };
  for (const Case& c : cases) {
    ShopMenu* s = shop();
    if (c.pad_button >= 0) connect_pad(2);
    if (c.dialog) s->_move(1, 0);
    if (c.scancode)
      tap_key(c.scancode);
    else if (c.action)
      tap_action(c.action);
    else
      pad_tap(2, static_cast<eng::PadButton>(c.pad_button));
    if (c.leaves) {
      // The screen that left is freed: its request is what remains.
      EXPECT_EQ(requested(), game::MainMenu::PATH) << c.what;
      continue;
    }
    EXPECT_EQ(s->tab(), c.tab) << c.what;
    EXPECT_EQ(bool(s->dialog()), c.dialog) << c.what;
    EXPECT_EQ(s->leaving(), c.leaves) << c.what;
  }
}

TEST_F(ShopMenuTest, IconPanelFollowsTheFocusAndResetsOnAPageTurn) {
  ShopMenu* s = at(2);
  const int big = slot(s, Kind::BIGICON);
  EXPECT_EQ(s->focus(), big) << "the tab's first card is the large panel";
  EXPECT_EQ(s->slots()[static_cast<std::size_t>(big)].item.id, "icone_sabreur");
  s->_move(1, 0);
  for (int step = 0; step < 3; ++step) {
    const auto& f = s->slots()[static_cast<std::size_t>(s->focus())];
    ASSERT_EQ(f.kind, Kind::ITEM);
    EXPECT_EQ(s->icon_sel(), f.icon_index);
    EXPECT_EQ(s->slots()[static_cast<std::size_t>(big)].item.id, f.item.id) << "the panel shows the focused icon";
    s->_move(step == 0 ? 1 : step == 1 ? -1 : 1, step == 1 ? 1 : 0);
  }
  s->_turn_page(1);
  EXPECT_EQ(s->icon_sel(), 0);
  EXPECT_EQ(s->slots()[static_cast<std::size_t>(slot(s, Kind::BIGICON))].item.id, "icone_sabreur");
  EXPECT_EQ(s->slots()[static_cast<std::size_t>(slot(s, Kind::ITEM))].icon_index, 4);
  // An icon's item is made from the avatar list.
  const game::ShopItem& icon = s->slots()[static_cast<std::size_t>(slot(s, Kind::ITEM))].item;
  EXPECT_EQ(icon.kind, "icon");
  EXPECT_EQ(icon.title, "Icône de profil");
  EXPECT_EQ(icon.file, game::AvatarArt::LIST[4].stem);
}

TEST_F(ShopMenuTest, FiltersSurviveTabSwitchesButThePageDoesNot) {
  ShopMenu* s = at(1, 1);
  s->_turn_page(1);
  s->_set_tab(2);
  s->_activate(slot(s, Kind::FILTER, 3));
  s->_set_tab(1);
  EXPECT_EQ(s->char_filter(), 1);
  EXPECT_EQ(s->page(), 0);
  s->_set_tab(2);
  EXPECT_EQ(s->icon_filter(), 3);
  tree->step_frames(1);
  EXPECT_NE(backend->find_text("1 / 2"), nullptr) << "the counter of the five divinities";
  EXPECT_EQ(s->cached_pictures() > 0, true);
  s->_set_tab(0);
  EXPECT_EQ(s->cached_pictures(), 0u) << "the cache holds the current page only";
  tree->step_frames(1);
  EXPECT_EQ(backend->find_text("1 / 2"), nullptr) << "no counter in the featured tab";
}

TEST_F(ShopMenuTest, MouseHoverFocusesAndOneClickActs) {
  ShopMenu* s = shop();
  const int card = slot(s, Kind::ITEM, 2);
  hover(point(s, card));
  EXPECT_EQ(s->focus(), card);
  EXPECT_EQ(s->sound_count(), 0) << "hovering is silent";
  click(point(s, card).x, point(s, card).y);
  ASSERT_TRUE(s->dialog());
  // A press outside the dialog closes it; inside, away from the button, nothing.
  click(1500, 1000);
  EXPECT_FALSE(s->dialog());
  s->_activate(card);
  click(700, 400);
  EXPECT_TRUE(s->dialog());
  const auto b = game::shop_layout::dialog_button();
  click((b.x0 + b.x1) / 2 * ShopMenu::S, (b.y0 + b.y1) / 2 * ShopMenu::S);
  EXPECT_FALSE(s->dialog());
  // The current tab's title does nothing and makes no sound; another one switches.
  const int before = s->sound_count();
  click(point(s, slot(s, Kind::TAB, 0)).x, point(s, slot(s, Kind::TAB, 0)).y);
  EXPECT_EQ(s->sound_count(), before);
  click(point(s, slot(s, Kind::TAB, 3)).x, point(s, slot(s, Kind::TAB, 3)).y);
  EXPECT_EQ(s->tab(), 3);
  // Where two tab titles overlap, the first in the list takes the press.
  EXPECT_EQ(s->slot_at({900, 90}), slot(s, Kind::TAB, 1));
  click(point(s, slot(s, Kind::BACK)).x, point(s, slot(s, Kind::BACK)).y);
  EXPECT_EQ(requested(), game::MainMenu::PATH);
}

TEST_F(ShopMenuTest, TouchNeedsTwoTapsOnACardAndOneOnControls) {
  ShopMenu* s = shop();
  const int card = slot(s, Kind::ITEM, 3);
  touch(point(s, card));
  EXPECT_EQ(s->focus(), card);
  EXPECT_FALSE(s->dialog()) << "the first tap focuses";
  EXPECT_EQ(s->last_sound(), "move");
  touch(point(s, card));
  EXPECT_TRUE(s->dialog()) << "the second acts";
  touch({10, 10});
  EXPECT_FALSE(s->dialog());
  touch(point(s, slot(s, Kind::TAB, 1)));
  EXPECT_EQ(s->tab(), 1) << "a tab acts at the first tap";
  touch(point(s, slot(s, Kind::PAGE, 1)));
  EXPECT_EQ(s->page(), 1);
  touch(point(s, slot(s, Kind::FILTER, 1)));
  EXPECT_EQ(s->char_filter(), 1);
  EXPECT_EQ(s->page(), 0);
  // In the icons tab a tapped card also picks the large panel's icon.
  s->_set_tab(2);
  const int icon = slot(s, Kind::ITEM, 2);
  touch(point(s, icon));
  EXPECT_EQ(s->icon_sel(), s->slots()[static_cast<std::size_t>(icon)].icon_index);
}

TEST_F(ShopMenuTest, DrawingHelpers) {
  struct Cover {
    float W, H, w, h, f;
    eng::Rect2 want;
  } covers[] = {
      {800, 1200, 400, 300, 0, {0, 0, 800, 600}},       // wide target: the top of a tall picture
      {800, 1200, 400, 300, 1, {0, 600, 800, 600}},     // the bottom
      {800, 1200, 400, 300, 0.5f, {0, 300, 800, 600}},  // the middle
      {868, 400, 100, 100, 0.2f, {234, 0, 400, 400}},   // a square cut from the middle of a wide card
      {0, 400, 100, 100, 0.2f, {}},                      // an empty picture
  };
  for (const Cover& c : covers) {
    const eng::Rect2 r = ShopMenu::cover_source(c.W, c.H, c.w, c.h, c.f);
    EXPECT_NEAR(r.x, c.want.x, 0.01) << c.W << "x" << c.H << " f " << c.f;
    EXPECT_NEAR(r.y, c.want.y, 0.01);
    EXPECT_NEAR(r.w, c.want.w, 0.01);
    EXPECT_NEAR(r.h, c.want.h, 0.01);
  }
  // The notice fades over its last 0.4 s: set 2.0 s ago it is at half.
  EXPECT_NEAR(ShopMenu::notice_alpha(2.2 - 2.0), 0.5, 1e-6);
  EXPECT_EQ(ShopMenu::notice_alpha(0), 0);
  EXPECT_EQ(ShopMenu::notice_alpha(1.5), 1);
  // The glow's inner outline swings between 0.67 and 0.95.
  float lo = 1, hi = 0;
  for (int i = 0; i < 200; ++i) {
    const float a = 0.55f + 0.4f * ShopMenu::pulse(i * 0.01);
    lo = std::min(lo, a);
    hi = std::max(hi, a);
  }
  EXPECT_NEAR(lo, 0.67f, 0.005f);
  EXPECT_NEAR(hi, 0.95f, 0.005f);
}

}  // namespace
