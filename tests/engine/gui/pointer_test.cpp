/*
 * Sends mouse and key events into small gui trees and checks which control takes them, what it
 * signals and what is left for the unhandled stage. Scene supplies a button with a press counter
 * and a Catcher that counts what no control used, so a test can tell a blocked event from one that
 * passed through. The last test closes a page from inside its own controls' signals and keeps
 * sending events at it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/gui/box_container.h"
#include "engine/gui/button.h"
#include "engine/gui/label.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/modal_overlay.h"
#include "engine/gui/panel.h"
#include "engine/gui/slider.h"
#include "gui_fixture.h"

using namespace eng;
using namespace gui_test;

namespace {

// Records what reaches the unhandled stage.
struct Catcher : Node {
  // Counts events, not clicks: a full click that nobody takes adds two, one for the press and one
  // for the release.
  int unhandled = 0;
  void unhandled_input(InputEvent&) override { ++unhandled; }
};

// A 300 by 80 button at (100, 100), so (200, 140) hits it and (900, 900) misses. Its handler
// captures this, so a Scene must not be copied or moved.
struct Scene {
  GuiTree t;
  Catcher* catcher;
  Button* button;
  int presses = 0;
  Scene() {
    catcher = t.add<Catcher>();
    button = t.add<Button>("JOUER");
    button->set_rect({100, 100, 300, 80});
    button->pressed.connect([this] { ++presses; });
    t.gui->layout();
  }
};

}  // namespace

TEST(Pointer, AStopOverlayTakesThePressFromTheButtonUnderIt) {
  Scene s;
  s.t.click(200, 140);
  // A first click without the overlay proves that the point really hits the button; otherwise the
  // later checks could pass for the wrong reason.
  EXPECT_EQ(s.presses, 1);
  // Added after the button, so it lies on top of it.
  auto* overlay = s.t.add<ModalOverlay>(Color{0, 0, 0, 0.72f});
  int outside = 0;
  overlay->pressed_outside.connect([&] { ++outside; });
  s.t.gui->layout();
  EXPECT_TRUE(s.t.send(mouse_button(200, 140, true)));
  EXPECT_TRUE(s.t.send(mouse_button(200, 140, false)));
  EXPECT_EQ(s.presses, 1) << "the button under the overlay was not pressed";
  // The press and the release together count as one press outside, not two.
  EXPECT_EQ(outside, 1);
  EXPECT_EQ(s.catcher->unhandled, 0) << "nothing behind the overlay saw the pointer";
  EXPECT_FALSE(s.button->is_hovered());
  s.t.send(mouse_motion(200, 140));
  EXPECT_FALSE(s.button->is_hovered()) << "nor is it hovered";
  // A button on the overlay's panel still works, and a press on it is not "outside".
  auto* close = overlay->add<Button>("FERMER");
  close->set_rect({800, 800, 200, 76});
  int closes = 0;
  close->pressed.connect([&] { ++closes; });
  s.t.gui->layout();
  // The centre of the close button: 800 + 100 and 800 + 38.
  s.t.click(900, 838);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(outside, 1);
}

TEST(Pointer, FiltersDecideWhoSeesThePress) {
  struct Case {
    Control::MouseFilter cover;
    bool button_pressed;
    bool reaches_unhandled;
  };
  // A plain control over the button with each filter; with no control under the pointer at all
  // the press goes on to the unhandled stage.
  const Case cases[] = {
      {Control::MouseFilter::STOP, false, false},
      {Control::MouseFilter::PASS, false, true},  // passes to its parent (none): unused
      {Control::MouseFilter::IGNORE, true, false},
  };
  for (const Case& c : cases) {
    Scene s;
    auto* cover = s.t.add<Control>();
    // Covers the whole screen, so only the filter decides the outcome, not the position.
    cover->set_rect({0, 0, 1920, 1080});
    cover->set_mouse_filter(c.cover);
    s.t.gui->layout();
    s.t.click(200, 140);
    EXPECT_EQ(s.presses == 1, c.button_pressed) << static_cast<int>(c.cover);
    EXPECT_EQ(s.catcher->unhandled > 0, c.reaches_unhandled) << static_cast<int>(c.cover);
  }
  // A pass-through row hands the press to the panel behind it; a label never takes it.
  Scene s;
  auto* panel = s.t.add<Panel>();
  panel->set_rect({0, 0, 1000, 1000});
  auto* row = panel->add<Control>();
  row->set_rect({0, 0, 1000, 500});
  row->set_mouse_filter(Control::MouseFilter::PASS);
  auto* label = row->add<Label>("Volume général");
  label->set_rect({0, 0, 500, 50});
  s.t.gui->layout();
  // The label lies at this point too but is skipped, while a PASS control still counts as the one
  // under the pointer.
  EXPECT_EQ(s.t.gui->control_at({10, 10}), row);
  EXPECT_TRUE(s.t.send(mouse_button(10, 10, true))) << "the panel stops it";
  // The capture belongs to the control that accepted the press, not to the row where the search
  // began.
  EXPECT_EQ(s.t.gui->pointer_capture(), panel);
}

TEST(Pointer, ReleaseOutsideCancelsAndHiddenControlsAreNotHit) {
  Scene s;
  s.t.send(mouse_button(200, 140, true));
  EXPECT_EQ(s.button->draw_state(), Button::State::HOVER_PRESSED);
  // The button still holds the pointer here, so it hears of a motion far outside its rectangle and
  // can change its look.
  s.t.send(mouse_motion(900, 900));
  EXPECT_EQ(s.button->draw_state(), Button::State::NORMAL) << "dragged off: shown released";
  s.t.send(mouse_button(900, 900, false));
  EXPECT_EQ(s.presses, 0);
  s.button->hide();
  s.t.click(200, 140);
  EXPECT_EQ(s.presses, 0);
  // Both come from the click on the hidden button. The earlier drag and release added nothing,
  // because they still belonged to the button that had taken the press.
  EXPECT_EQ(s.catcher->unhandled, 2);
  // A disabled button takes the press (nothing behind it acts) but does nothing.
  s.button->show();
  s.button->set_disabled(true);
  s.t.click(200, 140);
  EXPECT_EQ(s.presses, 0);
  // Still the two from before: the disabled button swallowed the press and the release.
  EXPECT_EQ(s.catcher->unhandled, 2);
}

TEST(Pointer, ToggleGroupKeepsExactlyOnePressed) {
  GuiTree t;
  auto group = std::make_shared<ButtonGroup>();
  auto* col = t.add<VBoxContainer>();
  col->set_size({400, 0});
  std::vector<Button*> tabs;
  std::vector<int> toggles(3, 0);
  for (int i = 0; i < 3; ++i) {
    auto* b = col->add<Button>("TAB");
    b->set_custom_minimum_size({0, 84});
    b->set_button_group(group);
    b->toggled.connect([&toggles, i](bool) { ++toggles[static_cast<std::size_t>(i)]; });
    tabs.push_back(b);
  }
  t.gui->layout();
  // Gives the group its starting choice without running the toggled handlers, so the counts below
  // start at zero.
  tabs[0]->set_pressed_no_signal(true);
  EXPECT_EQ(group->pressed_button(), tabs[0]);
  EXPECT_EQ(toggles, (std::vector<int>{0, 0, 0})) << "setting the look runs nothing";
  Rect2 r = tabs[2]->global_rect();
  t.click(r.center().x, r.center().y);
  EXPECT_EQ(group->pressed_button(), tabs[2]);
  EXPECT_FALSE(tabs[0]->is_pressed());
  // One click changes two buttons: the old choice goes off and the new one goes on, while the
  // middle one hears nothing.
  EXPECT_EQ(toggles, (std::vector<int>{1, 0, 1}));
  int pressed = 0;
  // Connected after the first click, so it counts only the repeated press below.
  tabs[2]->pressed.connect([&] { ++pressed; });
  t.click(r.center().x, r.center().y);
  EXPECT_TRUE(tabs[2]->is_pressed()) << "pressing the pressed one keeps it";
  // Pressing the chosen tab again still signals a press even though its state stays the same.
  EXPECT_EQ(pressed, 1);
}

TEST(Pointer, SliderFollowsPressAndDragAndHoverSelects) {
  GuiTree t;
  auto* s = t.add<Slider>();
  s->set_range(0, 1, 0.05);
  s->set_rect({100, 100, 520, 64});
  // The three grabbers differ in size on purpose: the travel is based on the largest, 52, so it
  // stays the same whichever one is drawn.
  s->set_grabbers({44, {1, 0.95f, 0.7f}, {}}, {52, colors::WHITE, {}}, {44, {0.5f, 0.5f, 0.5f}, {}});
  std::vector<double> seen;
  s->value_changed.connect([&](double v) { seen.push_back(v); });
  t.gui->layout();
  // The grabber centre travels from x 126 to 594 (half the largest grabber in from each end).
  t.send(mouse_button(126 + 468 * 0.5f, 130, true));
  // A step of 0.05 is 23.4 px here, so the extra 3 px must snap back to 0.8. The y of 400 is far
  // below the slider: once pressed, it follows x alone.
  t.send(mouse_motion(126 + 468 * 0.8f + 3, 400));
  // Past the right end, so the value is clamped to 1.
  t.send(mouse_motion(2000, 400));
  t.send(mouse_button(2000, 400, false));
  // Three entries for four events: the release at the same place repeats no value.
  EXPECT_EQ(seen, (std::vector<double>{0.5, 0.8, 1.0}));
  EXPECT_TRUE(s->has_focus()) << "a pressed slider takes the focus";
  int entered = 0;
  auto* b = t.add<Button>("B");
  b->set_rect({100, 300, 200, 76});
  b->mouse_entered.connect([&] { ++entered; });
  t.gui->layout();
  t.send(mouse_motion(150, 320));
  t.send(mouse_motion(160, 330));
  // The second motion stays inside the button, so it must not count as entering again.
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(b->draw_state(), Button::State::HOVER);
}

// A control's own signal closes the page it is on (the usual "Retour"): the events that follow
// in the same frame and the frees at its end must not touch what is gone.
TEST(Pointer, ControlsMayFreeTheirPageFromTheirOwnSignals) {
  // One way of closing a page from a signal. run builds a control on the page, connects close to
  // it, triggers it and then sends further events while the page is only waiting to be freed.
  struct Case {
    const char* name;
    std::function<void(GuiTree&, Control* page, std::function<void()> close)> run;
  };
  const std::vector<Case> cases = {
      {"button on release",
       [](GuiTree& t, Control* page, std::function<void()> close) {
         auto* b = page->add<Button>("RETOUR");
         b->set_rect({0, 0, 200, 80});
         // The signal comes during the release, so the motion sent afterwards is the first event
         // to meet a page already marked for removal.
         b->pressed.connect(close);
         t.gui->layout();
         t.click(100, 40);
         t.send(mouse_motion(110, 40));
       }},
      {"button on press, focused",
       [](GuiTree& t, Control* page, std::function<void()> close) {
         auto* b = page->add<Button>("RETOUR");
         b->set_rect({0, 0, 200, 80});
         b->set_action_mode(Button::ActionMode::ON_PRESS);
         // Closes while the press is still being handled, so the motion, the release and the
         // Return key all arrive after the page was given up.
         b->button_down.connect(close);
         t.gui->layout();
         b->grab_focus();
         t.send(mouse_button(100, 40, true));
         t.send(mouse_motion(120, 40));
         t.send(mouse_button(120, 40, false));
         t.press_key(SDL_SCANCODE_RETURN);
       }},
      {"accept key",
       [](GuiTree& t, Control* page, std::function<void()> close) {
         auto* b = page->add<Button>("RETOUR");
         b->set_rect({0, 0, 200, 80});
         b->pressed.connect(close);
         t.gui->layout();
         b->grab_focus();
         // press_key also sends the release, which therefore reaches a focused button whose page
         // is already closing; Down then asks for a move of the focus from there.
         t.press_key(SDL_SCANCODE_RETURN);
         t.press_key(SDL_SCANCODE_DOWN);
       }},
      {"slider drag",
       [](GuiTree& t, Control* page, std::function<void()> close) {
         auto* s = page->add<Slider>();
         s->set_rect({0, 0, 400, 40});
         s->set_range(0, 100, 1);
         // Captures close by value, because the connection lasts as long as the slider and
         // outlives this function's parameter.
         s->value_changed.connect([close](double) { close(); });
         t.gui->layout();
         t.send(mouse_button(10, 20, true));
         t.send(mouse_motion(300, 20));
         t.send(mouse_button(300, 20, false));
       }},
      {"text field submit",
       [](GuiTree& t, Control* page, std::function<void()> close) {
         auto* f = page->add<LineEdit>();
         f->set_rect({0, 0, 400, 60});
         f->text_submitted.connect([close](const std::string&) { close(); });
         t.gui->layout();
         f->grab_focus();
         t.send(text("Sundjata"));
         t.press_key(SDL_SCANCODE_RETURN);
         // Text sent to a field that has just submitted and is waiting to be freed.
         t.send(text("encore"));
       }},
      {"toggle group",
       [](GuiTree& t, Control* page, std::function<void()> close) {
         auto group = std::make_shared<ButtonGroup>();
         auto* a = page->add<Button>("A");
         auto* b = page->add<Button>("B");
         a->set_rect({0, 0, 100, 60});
         b->set_rect({0, 100, 100, 60});
         a->set_button_group(group);
         b->set_button_group(group);
         b->toggled.connect([close](bool) { close(); });
         t.gui->layout();
         // Lands in b, which spans y from 100 to 160, and toggles it on; the next click lands in
         // a, in the same group, after the page was closed.
         t.click(50, 130);
         t.click(50, 30);
       }},
  };
  for (const Case& c : cases) {
    GuiTree t;
    // The name allows a lookup after the frees, when the pointer itself may no longer be used.
    auto* page = t.add<Control>("Page");
    page->set_rect({0, 0, 1920, 1080});
    int closes = 0;
    // Only queues the removal, since the caller is a control on this very page and must survive
    // until its signal returns.
    c.run(t, page, [page, &closes] {
      ++closes;
      page->queue_free();
    });
    // Carries out the queued frees; the page pointer is dangling from here on.
    t.tree.step_frames(2);
    // At least one, because a signal such as value_changed can fire again before the page is gone.
    EXPECT_GE(closes, 1) << c.name;
    EXPECT_EQ(t.tree.root()->find("Page"), nullptr) << c.name;
    // A focused control that is freed must give up the focus, or the Return key below would go to
    // a dead pointer.
    EXPECT_EQ(t.gui->focus_owner(), nullptr) << c.name;
    // Nothing is compared after this: the click and the key only have to get through a gui whose
    // former targets are gone.
    t.click(100, 40);
    t.press_key(SDL_SCANCODE_RETURN);
  }
}
