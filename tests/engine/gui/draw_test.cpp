/*
 * Paints controls into a RecordingPainter and checks the recorded calls: which style, colour,
 * text, rectangle or clip came out, and in what order. Pointer events change a control's state
 * between paints. Image fitting is checked directly, without painting, and tooltips by stepping
 * frames until their delay has passed. The last test goes through the Renderer and a null backend
 * instead.
 */
#include <gtest/gtest.h>

#include "engine/gui/button.h"
#include "engine/gui/label.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/recording_painter.h"
#include "engine/gui/scroll_container.h"
#include "engine/gui/texture_rect.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/renderer.h"
#include "gui_fixture.h"

using namespace eng;
using namespace gui_test;
using Kind = RecordingPainter::Kind;

TEST(Draw, ButtonStyleAndInkFollowItsState) {
  GuiTree t;
  auto* b = t.add<Button>("JOUER");
  b->set_rect({100, 100, 300, 80});
  // The fills differ, so comparing a recorded style tells which state was painted.
  const StyleBox normal = StyleBox::flat({0, 0, 1}, {1, 1, 0}, 3, 10, 14);
  const StyleBox hover = StyleBox::flat({0, 1, 0}, {1, 1, 1}, 3, 10, 14);
  const StyleBox pressed = StyleBox::flat({1, 0, 0}, {1, 1, 1}, 3, 10, 14);
  const StyleBox focus = StyleBox::flat({1, 1, 1, 0.12f}, {1, 1, 1}, 5, 10, 14);
  b->set_style(Button::State::NORMAL, normal);
  b->set_style(Button::State::HOVER, hover);
  b->set_style(Button::State::PRESSED, pressed);
  b->set_focus_style(focus);
  b->set_font_color(Button::State::NORMAL, {1, 0.82f, 0.32f});
  b->set_font_color(Button::State::HOVER, {0.16f, 0.08f, 0.02f});
  // Each call returns a fresh recording, so box counts and indices refer to one paint only.
  auto draw = [&] {
    RecordingPainter p;
    t.gui->paint(p);
    return p;
  };
  RecordingPainter p = draw();
  // Guards the index below, and shows that no focus frame is drawn before the button has the
  // focus.
  ASSERT_EQ(p.of(Kind::STYLE_BOX).size(), 1u);
  EXPECT_EQ(p.of(Kind::STYLE_BOX)[0].style, normal);
  EXPECT_EQ(p.texts(), (std::vector<std::string>{"JOUER"}));
  EXPECT_EQ(p.of(Kind::TEXT)[0].color, (Color{1, 0.82f, 0.32f}));

  t.send(mouse_motion(150, 120));
  p = draw();
  EXPECT_EQ(p.of(Kind::STYLE_BOX)[0].style, hover);
  EXPECT_EQ(p.of(Kind::TEXT)[0].color, (Color{0.16f, 0.08f, 0.02f}));
  // There is no release, so the button stays pressed with the pointer over it for the paints that
  // follow.
  t.send(mouse_button(150, 120, true));
  p = draw();
  EXPECT_EQ(p.of(Kind::STYLE_BOX)[0].style, pressed) << "hover-pressed falls back to pressed";
  ASSERT_EQ(p.of(Kind::STYLE_BOX).size(), 2u) << "the press gave it the focus: the frame goes on top";
  EXPECT_EQ(p.calls.back().kind, Kind::STYLE_BOX);
  EXPECT_EQ(p.calls.back().style, focus);
  // A tinted parent tints everything under it.
  b->set_modulate({1, 1, 1, 0.5f});
  p = draw();
  EXPECT_FLOAT_EQ(p.of(Kind::TEXT)[0].color.a, 0.5f);
}

TEST(Draw, LabelAlignsWrapsAndOutlines) {
  GuiTree t;
  auto* l = t.add<Label>("Un deux trois", 20, Color{1, 0.95f, 0.7f});
  l->set_rect({0, 0, 300, 100});
  l->set_align(TextAlign::RIGHT);
  l->set_outline(8, Color{0, 0, 0, 0.9f});
  RecordingPainter p;
  t.gui->paint(p);
  auto texts = p.of(Kind::TEXT);
  ASSERT_EQ(texts.size(), 1u);
  // The recorder's glyphs are 12 wide at this size, so 13 of them take 156 and the text starts at
  // 144.
  EXPECT_FLOAT_EQ(texts[0].rect.x, 300 - 13 * 12) << "right-aligned: ends at the right edge";
  EXPECT_EQ(texts[0].outline, 8);
  l->set_autowrap(true);
  l->set_align(TextAlign::CENTER);
  l->set_size({120, 100});
  // The recorder keeps adding calls until it is cleared.
  p.clear();
  t.gui->paint(p);
  // A width of 120 holds ten glyphs: "Un deux" takes seven, and "trois" with its space would make
  // 13. The space at the break is dropped.
  EXPECT_EQ(p.texts(), (std::vector<std::string>{"Un deux", "trois"}));
  texts = p.of(Kind::TEXT);
  EXPECT_FLOAT_EQ(texts[1].rect.y - texts[0].rect.y, 24) << "one line height apart";
  // "trois" is 60 wide, which leaves 30 on either side.
  EXPECT_FLOAT_EQ(texts[1].rect.x, std::floor((120 - 5 * 12) / 2.0f));
}

TEST(Draw, ScrollClipsItsContentAndFieldShowsPlaceholder) {
  GuiTree t;
  auto* s = t.add<ScrollContainer>();
  s->set_rect({10, 20, 400, 300});
  auto* edit = s->add<LineEdit>();
  edit->set_placeholder("Ton pseudo");
  RecordingPainter p;
  t.gui->paint(p);
  ASSERT_FALSE(p.of(Kind::PUSH_CLIP).empty());
  // The first clip is the area's own rectangle, pushed before anything inside it could add
  // another.
  EXPECT_EQ(p.of(Kind::PUSH_CLIP)[0].rect, (Rect2{10, 20, 400, 300}));
  EXPECT_EQ(p.texts(), (std::vector<std::string>{"Ton pseudo"}));
  edit->set_text("Kasifo");
  p.clear();
  t.gui->paint(p);
  EXPECT_EQ(p.texts(), (std::vector<std::string>{"Kasifo"}));
}

TEST(Draw, CoverCropAndKeepAspect) {
  struct Case {
    TextureRect::Stretch stretch;
    Rect2 dest, src;
  };
  // A 200 × 100 image in a 100 × 100 area.
  const Case cases[] = {
      {TextureRect::Stretch::SCALE, {0, 0, 100, 100}, {0, 0, 200, 100}},
      {TextureRect::Stretch::KEEP_ASPECT_CENTERED, {0, 25, 100, 50}, {0, 0, 200, 100}},
      {TextureRect::Stretch::KEEP_ASPECT_COVERED, {0, 0, 100, 100}, {50, 0, 100, 100}},
      {TextureRect::Stretch::KEEP_CENTERED, {-50, 0, 200, 100}, {0, 0, 200, 100}},
  };
  // For the 200 × 100 image, fitting inside scales by 0.5 to 100 × 50, with 25 left above.
  // Covering needs a scale of 1 and cuts the source to its middle 100 columns, from x = 50.
  // Centring without scaling lets the image overhang by 50 on each side.
  for (const Case& c : cases) {
    Rect2 dest, src;
    TextureRect::fit({0, 0, 100, 100}, 200, 100, c.stretch, dest, src);
    EXPECT_EQ(dest, c.dest) << static_cast<int>(c.stretch);
    EXPECT_EQ(src, c.src) << static_cast<int>(c.stretch);
  }
  Rect2 dest, src;
  // A zero size leaves no ratio to scale by, so it needs an answer of its own.
  TextureRect::fit({0, 0, 100, 100}, 0, 0, TextureRect::Stretch::KEEP_ASPECT_COVERED, dest, src);
  EXPECT_TRUE(dest.empty()) << "an image without pixels draws nothing";
}

TEST(Draw, TooltipAfterHoveringAWhile) {
  GuiTree t;
  auto* b = t.add<Button>("✕");
  b->set_rect({1800, 1000, 76, 76});
  b->set_tooltip("Fermer la page");
  t.gui->tooltip_delay = 0.5;
  t.send(mouse_motion(1850, 1050));
  EXPECT_EQ(t.gui->current_tooltip(), "");
  // 40 frames last about 0.67 s, past the 0.5 s delay.
  t.tree.step_frames(40);
  Rect2 box;
  EXPECT_EQ(t.gui->current_tooltip(&box), "Fermer la page");
  EXPECT_LE(box.right(), 1910) << "kept inside the screen";
  EXPECT_LE(box.bottom(), 1070);
  // Leaving the button removes the tooltip at once, with no frame in between.
  t.send(mouse_motion(100, 100));
  EXPECT_EQ(t.gui->current_tooltip(), "");
}

TEST(Draw, TooltipIsDrawnOverTheGameByTheRenderer) {
  // The test keeps its own share of the backend to read back what the renderer drew.
  auto backend = std::make_shared<NullRenderBackend>();
  Renderer renderer(backend);
  GuiTree t;
  renderer.attach(t.tree);
  auto* b = t.add<Button>("✕");
  b->set_rect({1800, 1000, 76, 76});
  b->set_tooltip("Fermer la page");
  t.gui->tooltip_delay = 0.2;
  t.send(mouse_motion(1850, 1050));
  // Half a second passes the 0.2 s delay and also lets the attached renderer draw the frames.
  t.tree.step_frames(30);
  const DrawRecord* tip = backend->find_text("Fermer la page");
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->layer, 1000);
}
