// The overlay menu in the real scene tree: keys fed as a keyboard sends them, the pointer over
// the buttons as the draw pass placed them, every interface sound asked for recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/gui/modal_overlay.h"
#include "game/core/ui_kit.h"
#include "game/fight/overlay_menu.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace {

using game::fight::OverlayMenu;

// The scene owns the menu, so the raw pointer is good only while that scene is loaded. The signal
// handlers capture the fixture and just record, which lets a test compare exact lists of sounds
// and picks.
struct OverlayMenuTest : test_util::FrontendFixture {
  OverlayMenu* menu = nullptr;
  std::vector<std::string> sounds;
  std::vector<int> picks;
  int cancels = 0;

  void SetUp() override {
    FrontendFixture::SetUp();
    tree->change_scene_to(std::make_unique<eng::Node>("Scene"), "scenes/test");
    // One frame goes by after the scene change before current_scene() is used to add the menu.
    tree->step_frames(1);
    menu = tree->current_scene()->add<OverlayMenu>();
    menu->title = "FIN DU COMBAT";
    menu->subtitle = "KOR BELAM gagne le combat";
    // Three items are enough to tell wrapping from stopping at an end, and the second has no
    // explanation on purpose: the highlight test relies on that.
    menu->items = {{"REJOUER", "Même combat."}, {"CHOISIR LE DÉCOR", ""}, {"MENU PRINCIPAL", "Quitter le combat."}};
    menu->cards = {{"RÉSULTAT", "2  –  1"}};
    menu->chosen.connect([this](int i) { picks.push_back(i); });
    menu->cancelled.connect([this] { ++cancels; });
    services.ui_sfx->played.connect([this](std::string_view s) { sounds.emplace_back(s); });
  }
  // The frame after opening lets the draw pass place the buttons, which the pointer tests need.
  // Sounds are cleared last, so whatever opening plays is not counted; picks and cancels are left
  // alone.
  void open() {
    menu->open_menu();
    tree->step_frames(1);
    sounds.clear();
  }
  // Keys of these actions all go down in one frame, and up in the next.
  void press_together(const std::vector<std::string>& actions) {
    for (const auto& a : actions) key_event(key_of(a), true);
    tree->step_frames(1);
    // The release gets its own frame. Without it the key would still count as held, and a second
    // tap of the same action would do nothing.
    for (const auto& a : actions) key_event(key_of(a), false);
    tree->step_frames(1);
  }
};

TEST_F(OverlayMenuTest, OneActPerFrameInOrderDownUpOkBack) {
  struct Case {
    const char* what;
    bool allow_cancel;
    std::vector<std::string> before;  // tapped one by one first
    std::vector<std::string> together;
    int selection;
    std::vector<std::string> sounds;
    std::vector<int> picks;
    int cancels;
  };
  // Down wins over up, up over ok, and ok over back; a frame acts on the winner alone. Down with
  // ok therefore moves to item 1 and picks nothing. Each row lists its full effect, so an extra
  // sound or pick fails too.
  const std::vector<Case> cases = {
      {"several down actions move once", false, {}, {"p1_down", "p2_down", "ui_down"}, 1, {"move"}, {}, 0},
      {"up on the first wraps to the last", false, {}, {"p1_up"}, 2, {"move"}, {}, 0},
      {"down on the last wraps to the first", false, {"p2_up"}, {"p2_down"}, 0, {"move"}, {}, 0},
      {"down and ok: the move only", false, {}, {"p1_down", "p1_lp"}, 1, {"move"}, {}, 0},
      {"up beats ok", false, {}, {"p2_mk", "p2_up"}, 2, {"move"}, {}, 0},
      {"ok chooses the selection", false, {"p1_down"}, {"p2_lk"}, 1, {"confirm"}, {1}, 0},
      {"back without cancelling does nothing", false, {}, {"p1_hp", "p2_hp"}, 0, {}, {}, 0},
      {"back cancels silently", true, {}, {"p2_hp"}, 0, {}, {}, 1},
      {"ok beats back", true, {}, {"p1_hp", "p1_mp"}, 0, {"confirm"}, {0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    menu->allow_cancel = c.allow_cancel;
    // The menu is still open from the row before; opening it again puts the selection back on item
    // 0, so rows do not depend on each other.
    open();
    for (const auto& a : c.before) press_together({a});
    // The taps in before have made sounds of their own, which are dropped here so that only the
    // combined press is judged.
    sounds.clear();
    picks.clear();
    cancels = 0;
    press_together(c.together);
    EXPECT_EQ(menu->selection(), c.selection);
    EXPECT_EQ(sounds, c.sounds);
    EXPECT_EQ(picks, c.picks);
    EXPECT_EQ(cancels, c.cancels);
    EXPECT_TRUE(menu->is_open()) << "the owner decides what a choice does";
  }
}

TEST_F(OverlayMenuTest, HeldKeyActsOnceAndMissingActionsAreSkipped) {
  open();
  // Removed while the menu is open, so its polling meets a name that the input no longer knows and
  // has to carry on with the others.
  input->erase_action("p2_down");
  key_event(key_of("p1_down"), true);
  // The key is never released. One move gives selection 1; a move on each of the five frames would
  // wrap over three items and end on 2, with five sounds.
  tree->step_frames(5);
  EXPECT_EQ(menu->selection(), 1);
  EXPECT_EQ(sounds, std::vector<std::string>{"move"});
}

TEST_F(OverlayMenuTest, HighlightAndExplanationFollowTheSelection) {
  open();
  EXPECT_EQ(menu->explanation_heading(), "REJOUER");
  EXPECT_EQ(menu->explanation_text(), "Même combat.");
  press_together({"p1_down"});
  EXPECT_EQ(menu->explanation_heading(), "CHOISIR LE DÉCOR");
  EXPECT_EQ(menu->explanation_text(), "") << "an item without explanation";
  const eng::Color ink = menu->item_button(1)->font_color(eng::Button::State::NORMAL);
  EXPECT_LT(ink.r, 0.3f) << "dark text on the gold item";
  EXPECT_EQ(menu->item_button(0)->font_color(eng::Button::State::NORMAL).r, game::UiKit::GOLD.r);
  // The selected item also differs by its thicker border, not by colour alone.
  EXPECT_GT(menu->item_button(1)->style(eng::Button::State::NORMAL).border_width,
            menu->item_button(0)->style(eng::Button::State::NORMAL).border_width);

  // Takes effect on the next opening. The selection was 1 before it, so the 0 below shows that it
  // is reset.
  menu->show_explanation = false;
  open();
  EXPECT_EQ(menu->explanation_heading(), "");
  EXPECT_EQ(menu->selection(), 0) << "each opening starts on the first item";
}

TEST_F(OverlayMenuTest, PointerHoverSelectsAndPressChooses) {
  open();
  point_at(menu->item_button(0));
  EXPECT_TRUE(sounds.empty()) << "hovering the selected item is silent";
  // Hovering another item acts like a key move: it changes the selection and makes the same sound,
  // but picks nothing.
  point_at(menu->item_button(2));
  EXPECT_EQ(menu->selection(), 2);
  EXPECT_EQ(sounds, std::vector<std::string>{"move"});
  sounds.clear();
  const eng::Rect2 r = menu->item_button(2)->global_rect();
  // The click lands in the centre of the rectangle from the last draw, so it goes through the real
  // pointer path and not through a direct call.
  click(r.x + r.w / 2, r.y + r.h / 2);
  EXPECT_EQ(picks, std::vector<int>{2});
  EXPECT_EQ(sounds, std::vector<std::string>{"confirm"});
  EXPECT_EQ(menu->close_button(), nullptr) << "no close button without cancelling";
}

TEST_F(OverlayMenuTest, DimTakesThePointerAndCloseButtonCancels) {
  menu->allow_cancel = true;
  open();
  ASSERT_NE(menu->dim(), nullptr);
  // A point near the bottom left corner, far from the buttons: the dim layer must cover the whole
  // screen so that clicks do not reach what lies behind.
  EXPECT_TRUE(menu->dim()->has_point({5, 1075}));
  ASSERT_NE(menu->close_button(), nullptr);
  const eng::Rect2 r = menu->close_button()->global_rect();
  EXPECT_GT(r.x, 1700);
  EXPECT_LT(r.y, 200);
  click(r.x + r.w / 2, r.y + r.h / 2);
  EXPECT_EQ(cancels, 1);
  EXPECT_TRUE(picks.empty());
}

TEST_F(OverlayMenuTest, ChoosingWhileClosedIsRefused) {
  open();
  // Kept from before the closing. The button object must outlive close_menu(), since it is pressed
  // afterwards to imitate a late press.
  eng::Button* b = menu->item_button(1);
  menu->close_menu();
  EXPECT_FALSE(menu->visible());
  b->press();
  press_together({"p1_lp"});
  press_together({"p1_down"});
  EXPECT_TRUE(picks.empty());
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(menu->selection(), 0);
}

TEST_F(OverlayMenuTest, EmptyItemListStaysClosedAndSaysSo) {
  std::vector<std::string> log;
  eng::set_log_sink([&log](const std::string& line) { log.push_back(line); });
  menu->items.clear();
  menu->open_menu();
  // The sink refers to the local log by reference, so it is removed before anything can leave the
  // test early.
  eng::set_log_sink(nullptr);
  tree->step_frames(1);
  EXPECT_FALSE(menu->is_open());
  EXPECT_FALSE(menu->visible());
  EXPECT_EQ(menu->dim(), nullptr) << "nothing drawn";
  press_together({"p1_down"});
  press_together({"p1_lp"});
  EXPECT_TRUE(sounds.empty());
  EXPECT_TRUE(picks.empty());
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("OverlayMenu"), std::string::npos);
}

}  // namespace
