/*
 * Checks the rectangles that containers and anchor presets give to their children, with numbers
 * small enough to work out by hand. The box, margin, grid and anchor tests use a bare SceneTree:
 * they set minimum sizes and flags, call update_layout on the outer control and compare exact
 * rectangles. The label test goes through a Gui instead, because its height depends on measured
 * text.
 */
#include <gtest/gtest.h>

#include "engine/gui/box_container.h"
#include "engine/gui/container.h"
#include "engine/gui/grid_container.h"
#include "engine/gui/label.h"
#include "engine/gui/panel.h"
#include "gui_fixture.h"

using namespace eng;
using namespace gui_test;

namespace {

// One child of a test box: its minimum length along the box's axis, its size flags on that axis,
// and its stretch ratio, which matters only against other expanding children.
struct Child {
  float min;
  int flags;
  float ratio = 1;
};

// A box of `length` along its axis (cross size 100) holding the children; returns their spans.
std::vector<std::pair<float, float>> layout_box(bool vertical, float length, float sep,
                                                BoxContainer::Alignment align, const std::vector<Child>& kids) {
  // The tree lives only for this call, so the spans are copied out as plain numbers and no control
  // pointer leaves the function.
  SceneTree tree;
  auto* box = tree.root()->add<BoxContainer>(vertical);
  box->set_separation(sep);
  box->set_alignment(align);
  box->set_size(vertical ? Vec2{100, length} : Vec2{length, 100});
  std::vector<Control*> made;
  for (const Child& k : kids) {
    auto* c = box->add<Control>();
    // The cross minimum of 10 is well under the box's 100, so it can't influence the spans along
    // the axis.
    c->set_custom_minimum_size(vertical ? Vec2{10, k.min} : Vec2{k.min, 10});
    if (vertical)
      c->set_v_size_flags(k.flags);
    else
      c->set_h_size_flags(k.flags);
    c->set_stretch_ratio(k.ratio);
    made.push_back(c);
  }
  // Runs after the last child is configured, since the free space depends on the minimums, flags
  // and ratios of them all.
  box->update_layout();
  std::vector<std::pair<float, float>> spans;
  for (Control* c : made)
    spans.emplace_back(vertical ? c->position().y : c->position().x, vertical ? c->size().y : c->size().x);
  return spans;
}

}  // namespace

TEST(BoxLayout, MinimumSizesExpandFlagsAndAlignment) {
  using A = BoxContainer::Alignment;
  constexpr int F = Control::SIZE_FILL, E = Control::SIZE_EXPAND_FILL;
  struct Case {
    const char* what;
    float length, sep;
    A align;
    std::vector<Child> kids;
    std::vector<std::pair<float, float>> expect;
  };
  // The expected pairs are {start, length}. Without an expander, 300 - (50 + 10 + 70) leaves 170
  // free: END starts at 170 and CENTER at 85. Ratios 1 and 2 split 310 - 10 = 300 into 100 and
  // 200. With 210 - 10 = 200 to share, equal halves of 100 would break the minimum of 150, so that
  // child keeps 150 and the other gets 50. When 80 + 10 + 60 exceeds the length of 100, the last
  // child ends at 150, past the box.
  const Case cases[] = {
      {"no expander: packed at the start", 300, 10, A::BEGIN, {{50, F}, {70, F}}, {{0, 50}, {60, 70}}},
      {"no expander: packed at the end", 300, 10, A::END, {{50, F}, {70, F}}, {{170, 50}, {230, 70}}},
      {"no expander: centred", 300, 10, A::CENTER, {{50, F}, {70, F}}, {{85, 50}, {145, 70}}},
      {"one expander takes the free space", 300, 10, A::BEGIN, {{50, F}, {70, E}, {30, F}},
       {{0, 50}, {60, 200}, {270, 30}}},
      {"two expanders share by ratio", 310, 10, A::BEGIN, {{0, E, 1}, {0, E, 2}}, {{0, 100}, {110, 200}}},
      {"an expander below its minimum keeps it and the other shares the rest", 210, 10, A::BEGIN,
       {{150, E}, {20, E}}, {{0, 150}, {160, 50}}},
      {"too small: everyone at its minimum, overflowing", 100, 10, A::BEGIN, {{80, E}, {60, F}},
       {{0, 80}, {90, 60}}},
      {"alignment ignored once someone expands", 300, 0, A::END, {{50, F}, {50, E}}, {{0, 50}, {50, 250}}},
  };
  for (const Case& c : cases) {
    // The same numbers must come out on both axes, which catches a width and height mixed up in
    // one direction only.
    for (bool vertical : {true, false}) {
      auto got = layout_box(vertical, c.length, c.sep, c.align, c.kids);
      EXPECT_EQ(got, c.expect) << c.what << (vertical ? " (vertical)" : " (horizontal)");
    }
  }
}

TEST(BoxLayout, MinimumSizeSumsChildrenAndSkipsHiddenOnes) {
  SceneTree tree;
  auto* box = tree.root()->add<VBoxContainer>();
  box->set_separation(12);
  auto* a = box->add<Control>();
  a->set_custom_minimum_size({300, 76});
  auto* b = box->add<Control>();
  b->set_custom_minimum_size({520, 64});
  auto* hidden = box->add<Control>();
  hidden->set_custom_minimum_size({900, 500});
  hidden->hide();
  // Width is the widest visible child, 520; height is 76 + 12 + 64 = 152. The hidden child adds
  // neither its size nor a second separation.
  EXPECT_EQ(box->combined_minimum_size(), (Vec2{520, 152}));
  // The cross axis: fill stretches, shrink flags keep the minimum at the start, centre or end.
  box->set_size({800, 400});
  a->set_h_size_flags(Control::SIZE_SHRINK_END);
  b->set_h_size_flags(Control::SIZE_SHRINK_CENTER);
  box->update_layout();
  // Shrinking to the end puts a at 800 - 300 = 500, and centring puts b at (800 - 520) / 2 = 140.
  // b starts at 76 + 12 = 88, and the spare height of the 400 box stays unused below it.
  EXPECT_EQ(a->rect(), (Rect2{500, 0, 300, 76}));
  EXPECT_EQ(b->rect(), (Rect2{140, 88, 520, 64}));
}

TEST(BoxLayout, NestedRowsGrowToTheirContent) {
  // A settings row: a panel with margins around an HBox of [expanding title | control area].
  SceneTree tree;
  auto* column = tree.root()->add<VBoxContainer>();
  // The height of 0 is deliberate input: the row must get its height from its content, not from
  // the column.
  column->set_size({1000, 0});
  auto* row = column->add<PanelContainer>();
  row->set_style(StyleBox::flat({0, 0, 0, 0.7f}, {1, 1, 1, 0.08f}, 1, 12, 14));
  auto* h = row->add<HBoxContainer>();
  h->set_separation(24);
  auto* title = h->add<Control>();
  title->set_custom_minimum_size({200, 40});
  title->set_h_size_flags(Control::SIZE_EXPAND_FILL);
  auto* area = h->add<Control>();
  area->set_custom_minimum_size({520, 64});
  column->update_layout();
  // The height is the taller child, 64, plus the panel's inset of 14 above and below.
  EXPECT_EQ(row->rect(), (Rect2{0, 0, 1000, 92}));
  // The title takes the width left over, 428, and is stretched from its minimum height of 40 to
  // the row's 64.
  EXPECT_EQ(title->global_rect(), (Rect2{14, 14, 1000 - 28 - 24 - 520, 64}));
  EXPECT_EQ(area->global_rect(), (Rect2{1000 - 14 - 520, 14, 520, 64}));
}

TEST(ContainerLayout, MarginCentreAndGrid) {
  SceneTree tree;
  auto* margin = tree.root()->add<MarginContainer>();
  margin->set_margins(70, 50, 70, 50);
  margin->set_anchors_preset(Control::Preset::FULL_RECT);
  auto* inner = margin->add<Control>();
  margin->update_layout();
  EXPECT_EQ(margin->rect(), (Rect2{0, 0, 1920, 1080}));
  // The margins come off both sides: 1920 - 140 = 1780 and 1080 - 100 = 980.
  EXPECT_EQ(inner->rect(), (Rect2{70, 50, 1780, 980}));

  auto* centre = tree.root()->add<CenterContainer>();
  centre->set_size({1000, 500});
  auto* boxed = centre->add<Control>();
  boxed->set_custom_minimum_size({300, 101});
  centre->update_layout();
  // The odd height gives (500 - 101) / 2 = 199.5, and the expected 199 pins the rounding down to a
  // whole pixel.
  EXPECT_EQ(boxed->rect(), (Rect2{350, 199, 300, 101}));

  // Two columns of 500 × 78 with 14 between them, as the country picker lays its entries.
  auto* grid = tree.root()->add<GridContainer>(2);
  grid->set_separation(14, 12);
  std::vector<Control*> cells;
  for (int i = 0; i < 5; ++i) {
    auto* c = grid->add<Control>();
    c->set_custom_minimum_size({500, 78});
    cells.push_back(c);
  }
  // Five cells in two columns need three rows, hence three heights of 78 and two gaps of 12.
  EXPECT_EQ(grid->combined_minimum_size(), (Vec2{1014, 78 * 3 + 24}));
  grid->update_layout();
  EXPECT_EQ(cells[1]->rect(), (Rect2{514, 0, 500, 78}));
  // The fifth cell opens the third row, at 2 * (78 + 12) = 180.
  EXPECT_EQ(cells[4]->rect(), (Rect2{0, 180, 500, 78}));
}

TEST(ContainerLayout, AnchorPresetsFollowTheParent) {
  SceneTree tree;
  auto* parent = tree.root()->add<Control>();
  parent->set_size({800, 600});
  auto* full = parent->add<Control>();
  full->set_anchors_preset(Control::Preset::FULL_RECT, 10);
  auto* centred = parent->add<Control>();
  centred->set_size({200, 100});
  centred->set_anchors_preset(Control::Preset::CENTER);
  auto* grows = parent->add<Control>();
  grows->set_anchors_preset(Control::Preset::CENTER);
  grows->set_custom_minimum_size({100, 50});  // no size of its own: the minimum, still centred
  parent->update_layout();
  EXPECT_EQ(full->rect(), (Rect2{10, 10, 780, 580}));
  EXPECT_EQ(centred->rect(), (Rect2{300, 250, 200, 100}));
  EXPECT_EQ(grows->rect(), (Rect2{350, 275, 100, 50}));
  // Only the parent changes here, so the second round proves that the anchors are worked out
  // again: the centred child moves to (400 - 200) / 2 = 100 while its size stays.
  parent->set_size({400, 300});
  parent->update_layout();
  EXPECT_EQ(full->rect(), (Rect2{10, 10, 380, 280}));
  EXPECT_EQ(centred->rect(), (Rect2{100, 100, 200, 100}));
}

TEST(ContainerLayout, WrappedLabelHeightFollowsTheWidthItGets) {
  GuiTree t;
  auto* column = t.add<VBoxContainer>();
  column->set_size({300, 0});
  // 20 px text is 12 px a letter with the fixed metrics: 25 letters a line of 300.
  auto* label = column->add<Label>("aaaa bbbb cccc dddd eeee ffff gggg hhhh", 20);
  label->set_autowrap(true);
  auto* below = column->add<Control>();
  below->set_custom_minimum_size({10, 10});
  t.gui->layout();
  // Five words with their spaces make 24 letters and fit; a sixth would make 29, so the last three
  // words wrap.
  ASSERT_EQ(label->lines().size(), 2u);
  // Two lines of 24 px. The column has to place the next child by this wrapped height, not by that
  // of a single line.
  EXPECT_EQ(label->size().y, 48);
  EXPECT_EQ(below->position().y, 48 + column->separation());
}
