#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/gui/box_container.h"
#include "engine/gui/button.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/modal_overlay.h"
#include "engine/gui/scroll_container.h"
#include "engine/gui/slider.h"
#include "engine/input/input.h"
#include "gui_fixture.h"

using namespace eng;
using namespace gui_test;

namespace {

struct Column {
  GuiTree t;
  VBoxContainer* box;
  std::vector<Button*> rows;
  explicit Column(int n) {
    box = t.add<VBoxContainer>();
    box->set_position({100, 100});
    box->set_size({400, 0});
    for (int i = 0; i < n; ++i) {
      auto* b = box->add<Button>("Ligne " + std::to_string(i));
      b->set_custom_minimum_size({0, 76});
      rows.push_back(b);
    }
    t.gui->layout();
  }
  int focused() const {
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i]->has_focus()) return static_cast<int>(i);
    return -1;
  }
};

}  // namespace

TEST(Focus, UpAndDownWalkAColumnSkippingHiddenAndDisabledRows) {
  Column c(6);
  c.rows[2]->hide();
  c.rows[3]->set_disabled(true);
  c.t.gui->layout();
  // No owner yet: the first press puts the focus on the first control.
  struct Step {
    int key;
    int expect;
  };
  const Step steps[] = {
      {SDL_SCANCODE_DOWN, 0}, {SDL_SCANCODE_DOWN, 1}, {SDL_SCANCODE_DOWN, 4}, {SDL_SCANCODE_DOWN, 5},
      {SDL_SCANCODE_DOWN, 5},  // the last row has nothing below: the focus stays
      {SDL_SCANCODE_UP, 4},   {SDL_SCANCODE_UP, 1},   {SDL_SCANCODE_UP, 0},   {SDL_SCANCODE_UP, 0},
  };
  for (const Step& s : steps) {
    EXPECT_TRUE(c.t.send(key(s.key))) << "the navigation press is used";
    EXPECT_EQ(c.focused(), s.expect);
  }
  // A row that hides while focused gives the focus up.
  c.rows[0]->hide();
  EXPECT_EQ(c.t.gui->focus_owner(), nullptr);
}

TEST(Focus, PadStickMovesOncePerPushAndTabCycles) {
  Column c(3);
  c.rows[0]->grab_focus();
  InputEvent stick;
  stick.type = InputEvent::Type::JOY_AXIS;
  stick.device = 0;
  stick.axis = 1;  // left stick, vertical
  for (float v : {0.3f, 0.8f, 0.9f, 1.0f}) {
    stick.axis_value = v;
    c.t.send(stick);
  }
  EXPECT_EQ(c.focused(), 1) << "held past the dead zone: one step only";
  stick.axis_value = 0;
  c.t.send(stick);
  stick.axis_value = 0.9f;
  c.t.send(stick);
  EXPECT_EQ(c.focused(), 2);
  c.t.press_key(SDL_SCANCODE_TAB);
  EXPECT_EQ(c.focused(), 0) << "Tab wraps around";
  c.t.press_key(SDL_SCANCODE_TAB, KMOD_LSHIFT);
  EXPECT_EQ(c.focused(), 2);
  // The pad is pulled out with its stick still pushed down; the next pad on that device id
  // starts from rest, so its first push down moves the focus.
  c.rows[0]->grab_focus();
  InputEvent plug;
  plug.type = InputEvent::Type::PAD_CONNECTION;
  plug.device = 0;
  plug.pressed = false;
  c.t.send(plug);
  plug.pressed = true;
  c.t.send(plug);
  stick.axis_value = 0.9f;
  c.t.send(stick);
  EXPECT_EQ(c.focused(), 1);
}

TEST(Focus, NavigationFollowsThePlayersActionMap) {
  Input input;
  input.add_ui_actions();
  input.set_bindings("ui_down", {InputBinding::key(SDL_SCANCODE_S), InputBinding::pad_axis(PadAxis::RIGHT_Y, 1)});
  Column c(3);
  c.rows[0]->grab_focus();
  EXPECT_FALSE(c.t.send(key(SDL_SCANCODE_DOWN))) << "no longer bound";
  EXPECT_EQ(c.focused(), 0);
  c.t.send(key(SDL_SCANCODE_S));
  EXPECT_EQ(c.focused(), 1);
  InputEvent stick;
  stick.type = InputEvent::Type::JOY_AXIS;
  stick.device = 3;
  stick.axis = static_cast<int>(PadAxis::RIGHT_Y);
  stick.axis_value = 0.7f;
  c.t.send(stick);
  EXPECT_EQ(c.focused(), 2);
  c.t.send(key(SDL_SCANCODE_UP));
  EXPECT_EQ(c.focused(), 1) << "ui_up kept its arrow";
}

TEST(Focus, GeometricSearchAcrossTwoColumnsAndExplicitNeighbours) {
  GuiTree t;
  // Left column of tabs, right column of rows with a slider each, as the options screen has.
  auto* tabs = t.add<VBoxContainer>();
  tabs->set_position({70, 50});
  tabs->set_size({520, 0});
  std::vector<Button*> tab;
  for (int i = 0; i < 4; ++i) {
    tab.push_back(tabs->add<Button>("TAB"));
    tab.back()->set_custom_minimum_size({0, 84});
  }
  auto* rows = t.add<VBoxContainer>();
  rows->set_position({700, 50});
  rows->set_size({1000, 0});
  std::vector<Slider*> sliders;
  for (int i = 0; i < 4; ++i) {
    sliders.push_back(rows->add<Slider>());
    sliders.back()->set_custom_minimum_size({520, 100});
  }
  t.gui->layout();
  sliders[2]->grab_focus();
  t.send(key(SDL_SCANCODE_DOWN));
  EXPECT_TRUE(sliders[3]->has_focus()) << "down stays in the column it is in";
  // Left and right move a focused slider instead of the focus.
  double before = sliders[3]->value();
  t.send(key(SDL_SCANCODE_RIGHT));
  EXPECT_TRUE(sliders[3]->has_focus());
  EXPECT_GT(sliders[3]->value(), before);
  tab[1]->grab_focus();
  t.send(key(SDL_SCANCODE_RIGHT));
  EXPECT_TRUE(sliders[1]->has_focus()) << "right from a tab goes to the row at its height";
  tab[0]->set_focus_neighbor(Control::Side::TOP, tab[3]);
  tab[0]->grab_focus();
  t.send(key(SDL_SCANCODE_UP));
  EXPECT_TRUE(tab[3]->has_focus()) << "an explicit neighbour wins";
}

TEST(Focus, MenuButtonsWithoutFocusModeNeverTakeIt) {
  Column c(3);
  for (Button* b : c.rows) b->set_focus_mode(Control::FocusMode::NONE);
  int presses = 0;
  c.rows[1]->pressed.connect([&] { ++presses; });
  Rect2 r = c.rows[1]->global_rect();
  c.t.click(r.center().x, r.center().y);
  EXPECT_EQ(presses, 1) << "the pointer still chooses";
  EXPECT_EQ(c.t.gui->focus_owner(), nullptr);
  EXPECT_FALSE(c.t.send(key(SDL_SCANCODE_DOWN))) << "the press goes on to the menu's own polling";
  EXPECT_EQ(c.t.gui->focus_owner(), nullptr);
  c.rows[0]->grab_focus();
  EXPECT_EQ(c.t.gui->focus_owner(), nullptr);
}

TEST(Focus, AcceptPressesTheFocusedButtonOnly) {
  Column c(2);
  int first = 0, second = 0;
  c.rows[0]->pressed.connect([&] { ++first; });
  c.rows[1]->pressed.connect([&] { ++second; });
  EXPECT_FALSE(c.t.send(key(SDL_SCANCODE_RETURN))) << "nothing focused: Enter is not the interface's";
  c.rows[1]->grab_focus();
  EXPECT_TRUE(c.t.send(key(SDL_SCANCODE_RETURN)));
  InputEvent held = key(SDL_SCANCODE_RETURN);
  held.repeat = true;
  c.t.send(held);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1) << "a key repeat does not press again";
}

TEST(Focus, ModalOverlayKeepsNavigationInsideIt) {
  Column c(3);
  c.rows[0]->grab_focus();
  auto* overlay = c.t.add<ModalOverlay>(Color{0, 0, 0, 0.72f});
  auto* panel = overlay->add<VBoxContainer>();
  panel->set_position({800, 400});
  panel->set_size({300, 0});
  auto* a = panel->add<Button>("A");
  auto* b = panel->add<Button>("B");
  c.t.gui->layout();
  EXPECT_EQ(c.t.gui->modal_scope(), overlay);
  auto reachable = c.t.gui->focusable_controls();
  EXPECT_EQ(reachable, (std::vector<Control*>{a, b}));
  // The owner behind the overlay is out of reach: the first press lands inside.
  c.t.send(key(SDL_SCANCODE_DOWN));
  EXPECT_TRUE(a->has_focus());
  c.t.send(key(SDL_SCANCODE_DOWN));
  EXPECT_TRUE(b->has_focus());
  EXPECT_FALSE(c.rows[1]->has_focus());
  overlay->queue_free();
  c.t.tree.step_frames(1);
  EXPECT_EQ(c.t.gui->modal_scope(), nullptr);
  EXPECT_EQ(c.t.gui->focus_owner(), nullptr) << "the freed overlay took its focus along";
}

TEST(Scroll, WheelAndSetScrollClampToTheContent) {
  GuiTree t;
  auto* scroll = t.add<ScrollContainer>();
  scroll->set_position({0, 0});
  scroll->set_size({600, 500});
  auto* page = scroll->add<VBoxContainer>();
  page->set_separation(12);
  for (int i = 0; i < 10; ++i) page->add<Button>("Ligne")->set_custom_minimum_size({0, 88});
  t.gui->layout();
  const float content = 10 * 88 + 9 * 12;
  EXPECT_EQ(scroll->max_scroll(), content - 500);
  scroll->set_scroll(-50);
  EXPECT_EQ(scroll->scroll(), 0);
  scroll->set_scroll(1e6f);
  EXPECT_EQ(scroll->scroll(), content - 500);
  EXPECT_EQ(page->position().y, -(content - 500));
  // The wheel over a button still scrolls the area behind it, and stops at the ends.
  scroll->set_scroll(0);
  EXPECT_TRUE(t.send(wheel(300, 50, -1)));
  EXPECT_EQ(scroll->scroll(), 90);
  for (int i = 0; i < 20; ++i) t.send(wheel(300, 50, -1));
  EXPECT_EQ(scroll->scroll(), scroll->max_scroll());
  for (int i = 0; i < 20; ++i) t.send(wheel(300, 50, 1));
  EXPECT_EQ(scroll->scroll(), 0);
  // Content shorter than the area does not scroll at all.
  for (int i = 0; i < 8; ++i) page->child(static_cast<std::size_t>(i))->queue_free();
  t.tree.step_frames(1);
  t.gui->layout();
  EXPECT_EQ(scroll->max_scroll(), 0);
  scroll->set_scroll(300);
  EXPECT_EQ(scroll->scroll(), 0);
}

// Focus signals may move the focus again or free the control that was to get it: the Gui ends
// with the real owner, announced last, and a control hears "exited" only after "entered".
TEST(Focus, FocusMovedOrFreedFromAFocusSignalEndsConsistent) {
  int b_in = 0, b_out = 0;
  std::vector<Control*> announced;  // outlives the tree, which still announces as it goes
  Column c(4);
  Button *a = c.rows[0], *b = c.rows[1], *d = c.rows[2];
  a->grab_focus();
  b->focus_entered.connect([&] { ++b_in; });
  b->focus_exited.connect([&] { ++b_out; });
  c.t.gui->focus_changed.connect([&](Control* x) { announced.push_back(x); });
  // Leaving `a` sends the focus on to `d` (a menu that skips a row).
  Connection skip = a->focus_exited.connect([&] { d->grab_focus(); });
  b->grab_focus();
  EXPECT_EQ(c.t.gui->focus_owner(), d);
  ASSERT_FALSE(announced.empty());
  EXPECT_EQ(announced.back(), d) << "the last announcement names the real owner";
  EXPECT_EQ(b_in, 0) << "passed over before it was told anything";
  EXPECT_EQ(b_out, 0);
  EXPECT_FALSE(b->has_focus());
  a->focus_exited.disconnect(skip);
  // Leaving `d` frees the control about to take the focus.
  Connection free_b = d->focus_exited.connect([&] { b->queue_free(); });
  b->grab_focus();
  d->focus_exited.disconnect(free_b);
  EXPECT_EQ(c.t.gui->focus_owner(), nullptr);
  EXPECT_EQ(announced.back(), nullptr);
  EXPECT_EQ(b_in, 0) << "a control being freed is not told it has the focus";
  c.t.tree.step_frames(1);
  EXPECT_EQ(b_out, 0);
  EXPECT_TRUE(c.t.send(key(SDL_SCANCODE_DOWN))) << "navigation starts again from nothing";
  EXPECT_NE(c.t.gui->focus_owner(), nullptr);
}

// An area without size or content, and values that are no numbers, leave the offset finite and
// the area usable.
TEST(Scroll, ZeroSizesAndNonFiniteValuesKeepTheOffsetSane) {
  GuiTree t;
  auto* scroll = t.add<ScrollContainer>();
  scroll->set_size({0, 0});
  t.gui->layout();
  EXPECT_EQ(scroll->max_scroll(), 0);
  scroll->set_scroll(50);
  t.send(wheel(0, 0, -1));
  t.click(0, 0);
  EXPECT_EQ(scroll->scroll(), 0);
  auto* page = scroll->add<VBoxContainer>();  // content of no size either
  t.gui->layout();
  EXPECT_EQ(scroll->max_scroll(), 0);
  scroll->set_size({300, 200});
  page->add<Button>("Ligne")->set_custom_minimum_size({0, 500});
  t.gui->layout();
  ASSERT_EQ(scroll->max_scroll(), 300);
  scroll->set_scroll(120);
  for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity()}) {
    scroll->set_scroll(bad);
    EXPECT_TRUE(std::isfinite(scroll->scroll())) << bad;
    t.gui->layout();
    EXPECT_TRUE(std::isfinite(page->position().y)) << bad;
  }
  scroll->set_wheel_step(std::nanf(""));
  t.send(wheel(150, 100, -1));
  EXPECT_TRUE(std::isfinite(scroll->scroll()));
  EXPECT_GE(scroll->scroll(), 0);
  EXPECT_LE(scroll->scroll(), 300);
}

TEST(Scroll, KeepsTheFocusedControlVisible) {
  GuiTree t;
  auto* scroll = t.add<ScrollContainer>();
  scroll->set_position({100, 100});
  scroll->set_size({600, 400});
  auto* page = scroll->add<VBoxContainer>();
  page->set_separation(12);
  std::vector<Button*> rows;
  for (int i = 0; i < 12; ++i) {
    rows.push_back(page->add<Button>("Ligne"));
    rows.back()->set_custom_minimum_size({0, 88});
  }
  t.gui->layout();
  rows[0]->grab_focus();
  auto visible = [&](Control* c) {
    Rect2 v = scroll->global_rect(), r = c->global_rect();
    return r.y >= v.y && r.bottom() <= v.bottom();
  };
  for (int i = 1; i < 12; ++i) {
    t.send(key(SDL_SCANCODE_DOWN));
    ASSERT_TRUE(rows[static_cast<std::size_t>(i)]->has_focus());
    EXPECT_TRUE(visible(rows[static_cast<std::size_t>(i)])) << "row " << i;
  }
  EXPECT_EQ(scroll->scroll(), scroll->max_scroll());
  for (int i = 10; i >= 0; --i) {
    t.send(key(SDL_SCANCODE_UP));
    EXPECT_TRUE(visible(rows[static_cast<std::size_t>(i)])) << "row " << i;
  }
  EXPECT_EQ(scroll->scroll(), 0);
  // Focus given by the program to a row far down, before any layout of the new scroll offset.
  rows[9]->grab_focus();
  t.gui->layout();
  EXPECT_TRUE(visible(rows[9]));
}

TEST(Scroll, AFingerDragOnAButtonScrollsInsteadOfPressing) {
  GuiTree t;
  auto* scroll = t.add<ScrollContainer>();
  scroll->set_size({600, 400});
  auto* page = scroll->add<VBoxContainer>();
  std::vector<Button*> rows;
  int presses = 0;
  for (int i = 0; i < 10; ++i) {
    rows.push_back(page->add<Button>("Ligne"));
    rows.back()->set_custom_minimum_size({0, 100});
    rows.back()->pressed.connect([&] { ++presses; });
  }
  t.gui->layout();
  t.send(touch(300, 350, true));
  t.send(touch_drag(300, 345));  // under the threshold: still a press
  EXPECT_EQ(scroll->scroll(), 0);
  t.send(touch_drag(300, 250));
  t.send(touch_drag(300, 150));
  t.send(touch(300, 150, false));
  EXPECT_EQ(presses, 0) << "the drag took the press away";
  EXPECT_EQ(scroll->scroll(), 200);
  // A tap without travel presses.
  t.send(touch(300, 350, true));
  t.send(touch(300, 350, false));
  EXPECT_EQ(presses, 1);
}
