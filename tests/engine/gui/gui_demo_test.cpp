/*
 * Drives the demo page through a GuiTree and checks its row layout, its keyboard route and its
 * modal picker. Demo adds the page and steps two frames, then the tests send events and read the
 * result back through the page's accessors. The starting focus, the order of the rows and the
 * starting values are part of what is checked, so rearranging the page can break the keyboard
 * test.
 */
#include <gtest/gtest.h>

#include "engine/gui/recording_painter.h"
#include "game/dev/gui_demo.h"
#include "gui_fixture.h"

using namespace eng;
using namespace gui_test;

namespace {
struct Demo {
  GuiTree t;
  game::GuiDemo* demo;
  Demo() {
    demo = t.add<game::GuiDemo>();
    t.tree.step_frames(2);
  }
};
}  // namespace

TEST(GuiDemo, EveryRowIsLaidOutInsideItsPage) {
  Demo d;
  auto* page = d.demo->page();
  ASSERT_GT(page->child_count(), 6u);
  // Starts below zero because the comparison is strict and a first row at 0 must pass.
  float y = -1;
  for (std::size_t i = 0; i < page->child_count(); ++i) {
    auto* row = static_cast<Control*>(page->child(i));
    EXPECT_GT(row->position().y, y) << "rows stack downward";
    EXPECT_EQ(row->size().x, page->size().x) << "rows fill the page's width";
    y = row->position().y;
  }
  EXPECT_GT(d.demo->page_scroll()->max_scroll(), 0) << "the page is long enough to scroll";
  RecordingPainter p;
  d.t.gui->paint(p);
  auto texts = p.texts();
  for (const char* expect : {"CONTRÔLES", "Volume général", "80 %", "ACTIVÉ", "Moyenne", "RÉINITIALISER",
                             "Ton pseudo", "65 %", "◀  RETOUR"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), expect), texts.end()) << expect;
}

TEST(GuiDemo, KeyboardDrivesThePage) {
  Demo d;
  EXPECT_TRUE(d.demo->tabs()[0]->has_focus());
  // Right from the first tab reaches the slider in the first row; right again moves it.
  d.t.send(key(SDL_SCANCODE_RIGHT));
  ASSERT_TRUE(d.demo->volume()->has_focus());
  d.t.send(key(SDL_SCANCODE_RIGHT));
  // One press of Right adds a step of 0.05 to the starting 0.80, and the label follows as a whole
  // percentage.
  EXPECT_DOUBLE_EQ(d.demo->volume()->value(), 0.85);
  EXPECT_EQ(d.demo->volume_value()->text(), "85 %");
  d.t.send(key(SDL_SCANCODE_DOWN));
  ASSERT_TRUE(d.demo->toggle()->has_focus());
  d.t.send(key(SDL_SCANCODE_RETURN));
  EXPECT_EQ(d.demo->toggle()->text(), "DÉSACTIVÉ");
  // Down to the pseudo field, type into it, submit.
  for (int i = 0; i < 8 && !d.demo->pseudo()->has_focus(); ++i) d.t.send(key(SDL_SCANCODE_DOWN));
  // The search gives up after eight presses, so a field that cannot be reached fails here instead
  // of looping forever.
  ASSERT_TRUE(d.demo->pseudo()->has_focus());
  d.t.send(text("Léoparde"));
  d.t.send(key(SDL_SCANCODE_RETURN));
  EXPECT_EQ(d.demo->status(), "pseudo Léoparde");
}

TEST(GuiDemo, PickerIsModalAndClosesOnAPressOutside) {
  Demo d;
  d.demo->picker_button()->press();
  d.t.tree.step_frames(1);
  ASSERT_NE(d.demo->picker(), nullptr);
  EXPECT_EQ(d.t.gui->modal_scope(), d.demo->picker());
  // A tab under the overlay cannot be pressed; the press closes the picker instead.
  Rect2 tab = d.demo->tabs()[2]->global_rect();
  d.t.click(tab.center().x, tab.center().y);
  EXPECT_FALSE(d.demo->tabs()[2]->is_pressed());
  // The picker is gone for the page as soon as the press is handled; the modal scope is read one
  // frame later.
  EXPECT_EQ(d.demo->picker(), nullptr);
  d.t.tree.step_frames(1);
  EXPECT_EQ(d.t.gui->modal_scope(), nullptr);
  EXPECT_TRUE(d.demo->picker_button()->has_focus());
}
