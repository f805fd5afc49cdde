/*
 * Types, pastes, selects and composes text in a focused LineEdit and checks its text, caret and
 * signals. Field wires the clipboard, the text input hook and the three signals into plain
 * members, so a test sends events through the tree and then compares what was recorded. Lengths
 * and caret positions are counted in code points, which is why so many samples carry accents.
 */
#include <gtest/gtest.h>

#include "engine/gui/line_edit.h"
#include "engine/core/utf8.h"
#include "gui_fixture.h"

using namespace eng;
using namespace gui_test;

namespace {

// A focused field with recorders around it. The callbacks capture this, so a Field must stay where
// it was built and not be copied or moved.
struct Field {
  // Declared before the tree: the field still reports while the tree takes it down.
  std::vector<std::string> changes, submits, rejected;
  std::string clipboard;
  std::vector<bool> text_input;
  GuiTree t;
  LineEdit* edit;
  Field() {
    t.gui->clipboard_get = [this] { return clipboard; };
    t.gui->clipboard_set = [this](const std::string& s) { clipboard = s; };
    // Keeps only the on or off part; the rectangle is ignored.
    t.gui->text_input_hook = [this](bool on, const Rect2&) { text_input.push_back(on); };
    edit = t.add<LineEdit>();
    edit->set_rect({100, 100, 760, 112});
    edit->text_changed.connect([this](const std::string& s) { changes.push_back(s); });
    edit->text_submitted.connect([this](const std::string& s) { submits.push_back(s); });
    edit->text_change_rejected.connect([this](const std::string& s) { rejected.push_back(s); });
    t.gui->layout();
    // Comes after the hook is set, so the first entry in text_input is the true caused by this
    // focus.
    edit->grab_focus();
  }
  // Sends one TEXT event per code point, as separate keystrokes would, so typing n accepted
  // letters records n changes.
  void type(const std::string& s) {
    for (char32_t cp : utf8::decode(s)) t.send(text(utf8::encode(std::u32string(1, cp))));
  }
};

}  // namespace

TEST(LineEdit, LimitCountsCodePointsNotBytes) {
  Field f;
  f.edit->set_max_length(16);
  const std::string accented = "ÉéèêëàâäîïôöûüçÀ";  // 16 letters, 32 bytes
  // Guards the sample itself: if the source file were saved in another encoding, the test would no
  // longer tell bytes from letters.
  ASSERT_EQ(accented.size(), 32u);
  f.type(accented);
  EXPECT_EQ(f.edit->text(), accented);
  EXPECT_EQ(f.edit->caret(), 16);
  EXPECT_TRUE(f.rejected.empty());
  f.type("ç");
  EXPECT_EQ(f.edit->text(), accented) << "the 17th is refused";
  EXPECT_EQ(f.rejected, (std::vector<std::string>{"ç"}));
  EXPECT_EQ(f.changes.size(), 16u) << "a refused character changes nothing";
  // A paste is cut to what fits; replacing a selection makes room first.
  f.edit->select(14, 16);
  // Positions 14 to 16 hold the last two letters. Removing them leaves 14, two of the three pasted
  // letters fit, and false reports that the third was refused.
  EXPECT_FALSE(f.edit->paste("ÀÉÎ"));
  EXPECT_EQ(f.edit->text(), "ÉéèêëàâäîïôöûüÀÉ");
  EXPECT_EQ(f.rejected.back(), "Î");
  // A program that sets a longer text gets it cut too, silently.
  std::size_t before = f.changes.size();
  // Twenty letters against a limit of 16: the last four are dropped, and the next lines check that
  // no change is signalled.
  f.edit->set_text("ÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀ");
  EXPECT_EQ(f.edit->length(), 16);
  EXPECT_EQ(f.changes.size(), before);
}

TEST(LineEdit, PasteDropsLineBreaksAndControlCharacters) {
  struct Case {
    const char* what;
    std::string pasted;
    std::string expect;
  };
  // The bell sample is written as two literals because a hex escape takes every hex digit after it
  // and would swallow the "c".
  const Case cases[] = {
      {"newline", "Kor\nBelam", "KorBelam"},
      {"Windows line end", "Kor\r\nBelam\r\n", "KorBelam"},
      {"tab and bell", "a\tb\x07" "c", "abc"},
      {"line separator", "a\u2028b", "ab"},
      {"accents kept", "Léoparde Oyá", "Léoparde Oyá"},
      {"only a newline", "\n", ""},
  };
  for (const Case& c : cases) {
    Field f;
    f.clipboard = c.pasted;
    f.t.press_key(SDL_SCANCODE_V, KMOD_LCTRL);
    EXPECT_EQ(f.edit->text(), c.expect) << c.what;
    // The caret ends after the filtered text, counted in letters: 12 for "Léoparde Oyá", although
    // it has more bytes.
    EXPECT_EQ(f.edit->caret(), static_cast<int>(utf8::length(c.expect))) << c.what;
    // A paste counts as one change however long it is, and as none when filtering leaves nothing
    // to insert.
    EXPECT_EQ(f.changes.size(), c.expect.empty() ? 0u : 1u) << c.what;
    EXPECT_TRUE(f.submits.empty()) << "a pasted newline never submits: " << c.what;
  }
}

TEST(LineEdit, CaretSelectionAndEditingKeys) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::uint16_t>> keys;
    std::string expect;
    int caret;
  };
  // Each starts from "Samilore Oyá" with the caret at the end.
  const Case cases[] = {
      {"backspace", {{SDL_SCANCODE_BACKSPACE, 0}}, "Samilore Oy", 11},
      {"ctrl+backspace takes the word", {{SDL_SCANCODE_BACKSPACE, KMOD_LCTRL}}, "Samilore ", 9},
      {"home then delete", {{SDL_SCANCODE_HOME, 0}, {SDL_SCANCODE_DELETE, 0}}, "amilore Oyá", 0},
      {"left twice then backspace", {{SDL_SCANCODE_LEFT, 0}, {SDL_SCANCODE_LEFT, 0}, {SDL_SCANCODE_BACKSPACE, 0}},
       "Samilore yá", 9},
      {"shift+home selects all, backspace clears", {{SDL_SCANCODE_HOME, KMOD_LSHIFT}, {SDL_SCANCODE_BACKSPACE, 0}},
       "", 0},
      {"ctrl+left jumps a word", {{SDL_SCANCODE_LEFT, KMOD_LCTRL}, {SDL_SCANCODE_BACKSPACE, 0}}, "SamiloreOyá", 8},
      {"ctrl+a then ctrl+x cuts all", {{SDL_SCANCODE_A, KMOD_LCTRL}, {SDL_SCANCODE_X, KMOD_LCTRL}}, "", 0},
      {"right at the end stays", {{SDL_SCANCODE_RIGHT, 0}}, "Samilore Oyá", 12},
      {"backspace at the start does nothing", {{SDL_SCANCODE_HOME, 0}, {SDL_SCANCODE_BACKSPACE, 0}},
       "Samilore Oyá", 0},
  };
  // The sample has 12 letters, with the space at index 8. Ctrl+Left goes from 12 to 9, the start
  // of the last word, so Backspace then removes the space and leaves the caret at 8. Two plain
  // Lefts go to 10, so Backspace removes the "O" at index 9.
  for (const Case& c : cases) {
    Field f;
    f.type("Samilore Oyá");
    for (auto [sc, mods] : c.keys) f.t.send(key(sc, true, mods));
    EXPECT_EQ(f.edit->text(), c.expect) << c.what;
    EXPECT_EQ(f.edit->caret(), c.caret) << c.what;
  }
  Field f;
  f.type("Kor Belam");
  f.t.send(key(SDL_SCANCODE_HOME, true, KMOD_LSHIFT));
  f.t.send(key(SDL_SCANCODE_C, true, KMOD_LCTRL));
  EXPECT_EQ(f.clipboard, "Kor Belam");
  // Copying, unlike the cut above, must leave the text in place.
  EXPECT_EQ(f.edit->text(), "Kor Belam");
}

TEST(LineEdit, EnterSubmitsAndTheFieldKeepsItsKeys) {
  Field f;
  f.type("Zamblé");
  EXPECT_TRUE(f.t.send(key(SDL_SCANCODE_RETURN)));
  EXPECT_EQ(f.submits, (std::vector<std::string>{"Zamblé"}));
  // Typing keys, arrows and space are the field's; up, down and Escape go on.
  EXPECT_TRUE(f.t.send(key(SDL_SCANCODE_SPACE)));
  // The key is claimed although its letter arrives separately as a TEXT event; otherwise a
  // shortcut on that key could also fire while someone types.
  EXPECT_TRUE(f.t.send(key(SDL_SCANCODE_Q)));
  EXPECT_TRUE(f.t.send(key(SDL_SCANCODE_LEFT)));
  EXPECT_FALSE(f.t.send(key(SDL_SCANCODE_ESCAPE)));
  EXPECT_FALSE(f.t.send(key(SDL_SCANCODE_F5)));
}

TEST(LineEdit, ImeCompositionShowsThenCommits) {
  Field f;
  f.type("Fa");
  InputEvent comp;
  comp.type = InputEvent::Type::TEXT_EDITING;
  comp.text = "di";
  comp.cursor = 2;
  // send takes its event by value, so comp keeps its handled flag unset and can be sent again
  // further down.
  EXPECT_TRUE(f.t.send(comp));
  EXPECT_EQ(f.edit->text(), "Fa") << "a composition is not text yet";
  EXPECT_EQ(f.edit->ime_text(), "di");
  EXPECT_TRUE(f.changes.size() == 2);
  // Keys belong to the IME while it composes.
  EXPECT_TRUE(f.t.send(key(SDL_SCANCODE_BACKSPACE)));
  // The Backspace was reported as used, yet it must not delete the "a" that is already committed.
  EXPECT_EQ(f.edit->text(), "Fa");
  f.t.send(text("dì"));
  // The committed text replaces the composition, so the result is "Fadì" and not "Fadidì".
  EXPECT_EQ(f.edit->text(), "Fadì");
  EXPECT_EQ(f.edit->ime_text(), "");
  // Losing the focus drops a composition and stops text input.
  f.t.send(comp);
  f.edit->release_focus();
  EXPECT_EQ(f.edit->ime_text(), "");
  // Exactly one start and one stop: neither composing nor committing may toggle text input in
  // between.
  EXPECT_EQ(f.text_input, (std::vector<bool>{true, false}));
}

TEST(LineEdit, ProgramSetsTextAndCaretWithoutSignals) {
  Field f;
  f.edit->set_text("Kor\nBelam");
  EXPECT_EQ(f.edit->text(), "KorBelam");
  f.edit->set_caret(3);
  f.type(" ");
  EXPECT_EQ(f.edit->text(), "Kor Belam");
  // The single entry comes from the typed space, which shows that set_text and set_caret signalled
  // nothing.
  EXPECT_EQ(f.changes, (std::vector<std::string>{"Kor Belam"}));
  f.edit->set_caret(-5);
  // Positions outside the text are clamped, here to 0 and below to the length of 9.
  EXPECT_EQ(f.edit->caret(), 0);
  f.edit->set_caret(99);
  EXPECT_EQ(f.edit->caret(), 9);
  // A click puts the caret between the letters nearest the pointer (fixed metrics: 19.2 a letter).
  f.edit->set_text("abcdef");
  Rect2 c = f.edit->current_style().content_rect(f.edit->global_rect());
  f.t.send(mouse_button(c.x + 19.2f * 2 + 4, c.center().y, true));
  f.t.send(mouse_button(c.x + 19.2f * 2 + 4, c.center().y, false));
  // The click is 4 px past position 2, less than half a letter of 19.2, so it rounds back to 2.
  EXPECT_EQ(f.edit->caret(), 2);
  // Not editable: typing and pasting change nothing.
  f.edit->set_editable(false);
  f.type("x");
  EXPECT_EQ(f.edit->text(), "abcdef");
}
