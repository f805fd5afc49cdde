// Where a click or a drag puts the caret of a text field, short texts and very long ones.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/gui/line_edit.h"
#include "engine/gui/text_measure.h"
#include "engine/core/utf8.h"
#include "gui_fixture.h"

using namespace eng;
using namespace gui_test;

namespace {

// Fixed-pitch widths where U+200B takes no room, counting every measurement made.
class CountingMeasure : public TextMeasure {
 public:
  float width(std::string_view utf8, int size) const override {
    ++calls;
    float n = 0;
    for (char32_t cp : utf8::decode(utf8)) n += cp == U'\u200B' ? 0.0f : 1.0f;
    return 0.6f * static_cast<float>(size) * n;
  }
  float line_height(int size) const override { return 1.2f * static_cast<float>(size); }
  float ascent(int size) const override { return 0.95f * static_cast<float>(size); }
  // Mutable because the measuring methods are const; a test resets it just before the part it
  // wants to count.
  mutable long calls = 0;
};

// Puts a measure in place for one scope and passes null on the way out, even when an assertion
// returns early. Declare it after the measure it points to, so that it is destroyed first and no
// dangling pointer stays installed.
struct Installed {
  explicit Installed(const TextMeasure* m) { TextMeasure::install(m); }
  ~Installed() { TextMeasure::install(nullptr); }
};

}  // namespace

TEST(LineEditPointer, CaretGoesToTheClosestPosition) {
  CountingMeasure metrics;
  Installed installed(&metrics);
  struct Case {
    const char* what;
    std::string text;
    TextAlign align;
  };
  const Case cases[] = {
      {"letters", "abcdef", TextAlign::LEFT},
      {"accents, centred", "Léoparde Oyá", TextAlign::CENTER},
      {"zero-width letters", "a\u200Bb\u200B\u200Bc\u200B", TextAlign::LEFT},
      {"right aligned", "xy\u200Bz", TextAlign::RIGHT},
      {"empty", "", TextAlign::CENTER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GuiTree t;
    LineEdit* edit = t.add<LineEdit>();
    edit->set_rect({100, 100, 760, 112});
    edit->set_align(c.align);
    edit->set_text(c.text);
    t.gui->layout();
    // Where the caret is drawn at each position; the closest wins, the first one on a tie.
    std::vector<float> xs;
    // The expectation comes from the field's own caret rectangles, so alignment and padding
    // needn't be computed again here.
    for (int i = 0; i <= edit->length(); ++i) {
      edit->set_caret(i);
      xs.push_back(edit->caret_rect().x);
    }
    // Starts and ends 40 px beyond the text, where the pointer must clamp to the first or last
    // position.
    for (float x = xs.front() - 40; x <= xs.back() + 40; x += 2.4f) {
      int want = 0;
      for (int i = 1; i <= edit->length(); ++i)
        if (std::abs(x - xs[static_cast<std::size_t>(i)]) < std::abs(x - xs[static_cast<std::size_t>(want)])) want = i;
      ASSERT_EQ(edit->position_at(x), want) << "x = " << x;
    }
  }
}

TEST(LineEditPointer, LongPastedTextIsNotMeasuredOncePerLetter) {
  CountingMeasure metrics;
  Installed installed(&metrics);
  GuiTree t;
  LineEdit* edit = t.add<LineEdit>();
  edit->set_rect({100, 100, 760, 112});
  t.gui->layout();
  t.gui->clipboard_get = [] { return std::string(20000, 'w'); };
  edit->grab_focus();
  t.press_key(SDL_SCANCODE_V, KMOD_LCTRL);
  ASSERT_EQ(edit->length(), 20000);
  // Pasting leaves the caret after the last letter; going back to 0 brings the start of the text
  // into view, so that the x read below belongs to position 0.
  edit->set_caret(0);
  const float letter = 0.6f * static_cast<float>(edit->font_size());
  const float left = edit->caret_rect().x;

  // Reset here so that the cost of the paste and its layout stays out of the count.
  metrics.calls = 0;
  // One pixel right of position 7, and later one pixel left of position 30: both must round to the
  // nearest position, not simply down.
  t.send(mouse_button(left + letter * 7 + 1, 150, true));
  EXPECT_EQ(edit->caret(), 7);
  t.send(mouse_motion(left + letter * 30 - 1, 150));
  t.send(mouse_button(left + letter * 30 - 1, 150, false));
  EXPECT_EQ(edit->selection_from(), 7);
  EXPECT_EQ(edit->selection_to(), 30);
  // Searching takes about a hundred measurements here; trying every position took 80 000.
  EXPECT_LT(metrics.calls, 600);
}
