/*
 * Edits a single line held as UTF-32 code points, so positions, limits and deletions count code
 * points, while text enters and leaves as UTF-8. gui_input() turns pointer, text, composition and
 * key events into calls such as move_caret(), insert_text() and backspace(); edits made through
 * these finish in changed(), which restarts the blink, scrolls and emits text_changed. caret_
 * stays within 0 to length() because it indexes text_ directly, and sel_anchor_ is the selection's
 * other end, with -1 for none. Drawing the text and finding the position under a pointer both
 * start from text_origin_x().
 */
#include "engine/gui/line_edit.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/gui/gui.h"
#include "engine/gui/text_measure.h"
#include "engine/core/utf8.h"

namespace eng {

namespace {
// Length of one phase: the caret shows for this long, then hides for as long.
constexpr double BLINK_SECONDS = 0.55;
// Also kept free at the right edge when the text scrolls, so a caret after the last letter is not
// clipped.
constexpr float CARET_WIDTH = 3;

bool is_word_char(char32_t cp) { return utf8::is_letter(cp) || utf8::is_number(cp) || cp == U'_'; }
}  // namespace

LineEdit::LineEdit(std::string name) : Control(std::move(name)) {
  set_focus_mode(FocusMode::ALL);
  set_mouse_filter(MouseFilter::STOP);
}

// Dropped characters leave no space behind: "a", tab, "b" becomes "ab". Callers clean before they
// apply the length limit, so removed characters do not use up room.
std::u32string LineEdit::clean(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (char32_t cp : text)
    if (!utf8::is_control(cp)) out.push_back(cp);
  return out;
}

std::string LineEdit::text() const { return utf8::encode(text_); }

void LineEdit::set_text(std::string_view utf8_text) {
  text_ = clean(utf8::decode(utf8_text));
  if (max_length_ > 0 && length() > max_length_) text_.resize(static_cast<std::size_t>(max_length_));
  // A shorter text may end before the old caret: at 8 in a text now 3 long, it moves to 3.
  caret_ = std::min(caret_, length());
  sel_anchor_ = -1;
  keep_caret_visible();
}

void LineEdit::set_max_length(int code_points) {
  max_length_ = std::max(0, code_points);
  if (max_length_ > 0 && length() > max_length_) {
    text_.resize(static_cast<std::size_t>(max_length_));
    caret_ = std::min(caret_, length());
    // The anchor is an index too and must not pass the new end. With the anchor at 6, the caret at
    // 1 and a cut to 3, the selection becomes 1 to 3.
    if (sel_anchor_ > length()) sel_anchor_ = length();
  }
}

void LineEdit::set_caret(int pos) {
  caret_ = std::clamp(pos, 0, length());
  sel_anchor_ = -1;
  blink_start_ = tree() ? tree()->real_seconds() : 0;
  keep_caret_visible();
}

int LineEdit::selection_from() const { return has_selection() ? std::min(sel_anchor_, caret_) : caret_; }
int LineEdit::selection_to() const { return has_selection() ? std::max(sel_anchor_, caret_) : caret_; }

std::string LineEdit::selected_text() const {
  if (!has_selection()) return "";
  return utf8::encode(std::u32string_view(text_).substr(static_cast<std::size_t>(selection_from()),
                                                        static_cast<std::size_t>(selection_to() - selection_from())));
}

void LineEdit::select(int from, int to) {
  from = std::clamp(from, 0, length());
  to = std::clamp(to, 0, length());
  sel_anchor_ = from;
  caret_ = to;
  keep_caret_visible();
}

std::string LineEdit::ime_text() const { return utf8::encode(ime_); }

// Call it once text_ and caret_ have their final values: the scroll offset is measured from both,
// and the signal goes out last.
void LineEdit::changed() {
  blink_start_ = tree() ? tree()->real_seconds() : 0;
  keep_caret_visible();
  text_changed.emit(text());
}

// Emits nothing, so that a caller which deletes and then inserts can report one change. The caret
// ends at the start of the gap, and an empty or reversed range changes nothing.
void LineEdit::delete_range(int from, int to) {
  from = std::clamp(from, 0, length());
  to = std::clamp(to, 0, length());
  if (to <= from) return;
  text_.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  caret_ = from;
  sel_anchor_ = -1;
}

bool LineEdit::delete_selection() {
  if (!has_selection()) return false;
  delete_range(selection_from(), selection_to());
  return true;
}

bool LineEdit::insert_text(std::string_view utf8_text) {
  if (!editable_) return false;
  std::u32string add = clean(utf8::decode(utf8_text));
  // The selection goes before the room is counted, so its length is available to the new text. It
  // is gone even if nothing of the new text fits.
  bool removed = delete_selection();
  std::u32string rejected;
  if (max_length_ > 0) {
    // With a limit of 5, "abcd" in the field and "xyz" coming in, room is 1: "x" goes in, "yz" is
    // reported as rejected and the result is false.
    int room = std::max(0, max_length_ - length());
    if (static_cast<int>(add.size()) > room) {
      rejected = add.substr(static_cast<std::size_t>(room));
      add.resize(static_cast<std::size_t>(room));
    }
  }
  if (!add.empty()) {
    text_.insert(static_cast<std::size_t>(caret_), add);
    caret_ += static_cast<int>(add.size());
  }
  if (!add.empty() || removed) changed();
  if (!rejected.empty()) {
    text_change_rejected.emit(utf8::encode(rejected));
    return false;
  }
  return true;
}

// Skips separators first, then the word before them: in "foo bar" followed by two spaces, position
// 9 goes to 7 and then to 4, the start of "bar".
int LineEdit::word_left(int pos) const {
  while (pos > 0 && !is_word_char(text_[static_cast<std::size_t>(pos - 1)])) --pos;
  while (pos > 0 && is_word_char(text_[static_cast<std::size_t>(pos - 1)])) --pos;
  return pos;
}

// The mirror of word_left(): it stops after the next word, not before it. In "foo  bar" with two
// spaces, position 3 goes to 5 and then to 8.
int LineEdit::word_right(int pos) const {
  int n = length();
  while (pos < n && !is_word_char(text_[static_cast<std::size_t>(pos)])) ++pos;
  while (pos < n && is_word_char(text_[static_cast<std::size_t>(pos)])) ++pos;
  return pos;
}

void LineEdit::backspace(bool word) {
  if (!editable_) return;
  // A selection is removed on its own, whatever `word` says; the character or word next to it
  // stays.
  if (delete_selection()) {
    changed();
    return;
  }
  if (caret_ == 0) return;
  // One step is one code point, so an accent stored as a separate combining mark is removed before
  // its letter.
  delete_range(word ? word_left(caret_) : caret_ - 1, caret_);
  changed();
}

void LineEdit::delete_forward(bool word) {
  if (!editable_) return;
  if (delete_selection()) {
    changed();
    return;
  }
  if (caret_ >= length()) return;
  delete_range(caret_, word ? word_right(caret_) : caret_ + 1);
  changed();
}

void LineEdit::submit() { text_submitted.emit(text()); }

// Moves the caret for keys and pointer. Callers may pass positions such as -1 or length() + 1,
// which the clamp brings back to the ends.
void LineEdit::move_caret(int pos, bool extend) {
  pos = std::clamp(pos, 0, length());
  if (extend) {
    // Only the first extending move sets the anchor, at the old caret; later moves keep it, so the
    // selection grows and shrinks around that point.
    if (sel_anchor_ < 0) sel_anchor_ = caret_;
  } else {
    sel_anchor_ = -1;
  }
  caret_ = pos;
  blink_start_ = tree() ? tree()->real_seconds() : 0;
  keep_caret_visible();
}

std::string LineEdit::clipboard_text() const {
  if (Gui* g = gui(); g && g->clipboard_get) return g->clipboard_get();
  return "";
}

void LineEdit::set_clipboard(const std::string& s) const {
  if (Gui* g = gui(); g && g->clipboard_set) g->clipboard_set(s);
}

// Pointer events are taken before the focus check; text, composition and keys count only with the
// focus. What is not used keeps `handled` as it was.
void LineEdit::gui_input(InputEvent& e) {
  using T = InputEvent::Type;
  if (is_pointer_press(e)) {
    e.handled = true;
    int pos = position_at(e.x);
    bool extend = (e.mods & KMOD_SHIFT) != 0;
    move_caret(pos, extend);
    selecting_ = true;
    return;
  }
  if (is_pointer_motion(e)) {
    if (selecting_) {
      // The press without Shift cleared the anchor, so the first motion anchors the selection
      // where the press put the caret.
      move_caret(position_at(e.x), true);
      e.handled = true;
    }
    return;
  }
  if (is_pointer_release(e)) {
    selecting_ = false;
    e.handled = true;
    return;
  }
  if (!has_focus()) return;

  if (e.type == T::TEXT) {
    e.handled = true;
    // The committed text takes the place of the composition. Clearing it first keeps its width out
    // of the scroll offset that insert_text() updates.
    ime_.clear();
    ime_cursor_ = 0;
    insert_text(e.text);
    return;
  }
  if (e.type == T::TEXT_EDITING) {
    e.handled = true;
    ime_ = clean(utf8::decode(e.text));
    // Cleaning can shorten the composition, so the cursor is limited to what is left of it.
    ime_cursor_ = std::clamp(e.cursor, 0, static_cast<int>(ime_.size()));
    return;
  }
  if (e.type != T::KEY) return;
  if (!e.pressed) {
    return;
  }
  // While the IME composes, its keys are its own.
  if (!ime_.empty()) {
    e.handled = true;
    return;
  }
  // KMOD_GUI counts as Ctrl, so the Command key on macOS works for the same shortcuts.
  const bool ctrl = (e.mods & (KMOD_CTRL | KMOD_GUI)) != 0;
  const bool shift = (e.mods & KMOD_SHIFT) != 0;
  const bool alt = (e.mods & KMOD_ALT) != 0;
  bool used = true;
  switch (e.scancode) {
    case SDL_SCANCODE_BACKSPACE:
      backspace(ctrl);
      break;
    case SDL_SCANCODE_DELETE:
      if (shift && !ctrl && has_selection()) {
        // Copy first: the deletion that follows drops the selection. In a field that is not
        // editable delete_forward() returns at once, so only the copy happens.
        set_clipboard(selected_text());
        delete_forward();
      } else {
        delete_forward(ctrl);
      }
      break;
    case SDL_SCANCODE_LEFT:
      // Without Shift an arrow collapses the selection to its edge and goes no further: with 2 to
      // 5 selected, Left gives 2 and Right gives 5.
      if (has_selection() && !shift)
        move_caret(selection_from(), false);
      else
        move_caret(ctrl ? word_left(caret_) : caret_ - 1, shift);
      break;
    case SDL_SCANCODE_RIGHT:
      if (has_selection() && !shift)
        move_caret(selection_to(), false);
      else
        move_caret(ctrl ? word_right(caret_) : caret_ + 1, shift);
      break;
    case SDL_SCANCODE_HOME:
      move_caret(0, shift);
      break;
    case SDL_SCANCODE_END:
      move_caret(length(), shift);
      break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      // A held Enter submits once; its repeats are still marked as handled.
      if (!e.repeat) submit();
      break;
    case SDL_SCANCODE_INSERT:
      if (shift && !ctrl)
        paste(clipboard_text());
      else if (ctrl && !shift)
        set_clipboard(selected_text());
      else
        used = false;
      break;
    default:
      used = false;
      if (ctrl && !alt) {
        used = true;
        switch (e.keycode) {
          case SDLK_a:
            select_all();
            break;
          case SDLK_c:
            if (has_selection()) set_clipboard(selected_text());
            break;
          case SDLK_x:
            if (has_selection()) {
              set_clipboard(selected_text());
              backspace();
            }
            break;
          case SDLK_v:
            paste(clipboard_text());
            break;
          default:
            used = false;
        }
      } else if (!ctrl && !alt) {
        // Keys that type a character arrive again as text; keep them from acting elsewhere.
        int k = e.keycode;
        // SDL sets the mask bit in keycodes that stand for no character, such as F1, so those stay
        // unhandled. Tab and Escape lie below SDLK_SPACE and stay unhandled too.
        used = (k >= SDLK_SPACE && k < SDLK_DELETE) || (k >= 0xA0 && (k & SDLK_SCANCODE_MASK) == 0);
      }
      break;
  }
  if (used) e.handled = true;
}

void LineEdit::on_focus_changed(bool focused) {
  Gui* g = gui();
  if (!focused) {
    ime_.clear();
    ime_cursor_ = 0;
    selecting_ = false;
    sel_anchor_ = -1;
  } else {
    blink_start_ = tree() ? tree()->real_seconds() : 0;
  }
  // Comes after the composition is cleared, so the rectangle given to the hook no longer includes
  // it on losing the focus.
  if (g && g->text_input_hook) g->text_input_hook(focused, caret_rect());
}

Vec2 LineEdit::minimum_size() const {
  const TextMeasure& m = TextMeasure::current();
  // Room for two "M" and one line. The margins come from the normal style even with the focus, so
  // gaining it does not change the minimum size.
  return Vec2{m.width("M", font_size_) * 2, m.line_height(font_size_)} + style_.margin_size();
}

float LineEdit::text_origin_x() const {
  const TextMeasure& m = TextMeasure::current();
  Rect2 c = current_style().content_rect(global_rect());
  // The composition counts as part of the line, so aligned text shifts while the IME composes.
  float w = m.width(utf8::encode(text_) + utf8::encode(ime_), font_size_);
  if (w > c.w) return c.x - scroll_x_;  // too long for alignment: scrolls instead
  switch (align_) {
    case TextAlign::CENTER:
      return c.x + std::floor((c.w - w) / 2);
    case TextAlign::RIGHT:
      return c.x + c.w - w;
    default:
      return c.x;
  }
}

float LineEdit::x_of(int pos) const {
  const TextMeasure& m = TextMeasure::current();
  pos = std::clamp(pos, 0, length());
  std::u32string prefix = text_.substr(0, static_cast<std::size_t>(pos));
  return text_origin_x() + m.width(utf8::encode(prefix), font_size_);
}

int LineEdit::position_at(float global_x) const {
  // Caret positions grow to the right, so a search finds the closest one with a few
  // measurements; trying each in turn measured the text once per letter, and a long pasted
  // text froze every click and drag.
  const auto first_at_or_after = [this](float x) {
    // length() + 1 stands for "every position lies left of x". mid stays below hi, so that value
    // is never measured.
    int lo = 0, hi = length() + 1;
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (x_of(mid) >= x)
        hi = mid;
      else
        lo = mid + 1;
    }
    return lo;
  };
  const int after = first_at_or_after(global_x);
  if (after == 0) return 0;
  // The closest on the left, at the first position of its x (zero-width letters share it).
  const float left_x = x_of(after - 1);
  const int before = first_at_or_after(left_x);
  // Right of the whole text there is no neighbour to compare with, so the last x wins.
  if (after > length()) return before;
  // With positions at x 0, 10 and 20, a click at 14 has after = 2 and before = 1; 4 is less than
  // 6, so it gives 1. A tie at 15 goes left.
  return global_x - left_x <= x_of(after) - global_x ? before : after;
}

void LineEdit::keep_caret_visible() {
  const TextMeasure& m = TextMeasure::current();
  Rect2 c = current_style().content_rect(global_rect());
  float full = m.width(utf8::encode(text_) + utf8::encode(ime_), font_size_);
  // Text that fits needs no offset, and a field with no width yet has nothing to scroll within.
  if (full <= c.w || c.w <= 0) {
    scroll_x_ = 0;
    return;
  }
  float caret_x = m.width(utf8::encode(text_.substr(0, static_cast<std::size_t>(caret_))), font_size_) +
                  m.width(utf8::encode(ime_), font_size_);
  // With a width of 100 and the caret at 250, the offset becomes 153, which puts the caret at 97
  // to 100.
  if (caret_x - scroll_x_ > c.w - CARET_WIDTH) scroll_x_ = caret_x - c.w + CARET_WIDTH;
  if (caret_x - scroll_x_ < 0) scroll_x_ = caret_x;
  // Deleting at the end can leave the caret in view but a gap on the right. If the text shrinks
  // from 250 to 180 in a width of 100, the limit pulls the offset from 153 to 83.
  scroll_x_ = std::clamp(scroll_x_, 0.0f, std::max(0.0f, full - c.w + CARET_WIDTH));
}

Rect2 LineEdit::caret_rect() const {
  const TextMeasure& m = TextMeasure::current();
  Rect2 c = current_style().content_rect(global_rect());
  float lh = m.line_height(font_size_);
  // x_of() measures only text_, so the part of the composition before its own cursor is added
  // here.
  float x = x_of(caret_) + m.width(utf8::encode(ime_.substr(0, static_cast<std::size_t>(ime_cursor_))), font_size_);
  return {x, c.y + std::floor((c.h - lh) / 2), CARET_WIDTH, lh};
}

void LineEdit::paint(GuiPainter& painter) {
  const TextMeasure& m = TextMeasure::current();
  Rect2 r = global_rect();
  const StyleBox& st = current_style();
  painter.style_box(r, st);
  Rect2 c = st.content_rect(r);
  float lh = m.line_height(font_size_);
  float top = c.y + std::floor((c.h - lh) / 2);
  float baseline = top + m.ascent(font_size_);
  bool focused = has_focus();

  // Scrolled text starts left of the content area and may run past its right edge; the clip hides
  // both ends.
  painter.push_clip(c);
  if (text_.empty() && ime_.empty()) {
    if (!placeholder_.empty()) {
      float w = m.width(placeholder_, font_size_);
      float x = c.x;
      if (align_ == TextAlign::CENTER) x += std::floor((c.w - w) / 2);
      if (align_ == TextAlign::RIGHT) x += c.w - w;
      painter.text({x, baseline}, placeholder_, font_size_, placeholder_color_);
    }
  } else {
    if (focused && has_selection()) {
      // Drawn before the text so that the letters stay on top of the highlight.
      float x0 = x_of(selection_from()), x1 = x_of(selection_to());
      painter.rect({x0, top, x1 - x0, lh}, selection_color_);
    }
    std::string before = utf8::encode(text_.substr(0, static_cast<std::size_t>(caret_)));
    std::string after = utf8::encode(text_.substr(static_cast<std::size_t>(caret_)));
    float x = text_origin_x();
    if (ime_.empty()) {
      painter.text({x, baseline}, before + after, font_size_, font_color_);
    } else {
      // The composition sits at the caret, underlined, between the two halves of the text.
      std::string comp = utf8::encode(ime_);
      painter.text({x, baseline}, before, font_size_, font_color_);
      float cx = x + m.width(before, font_size_);
      float cw = m.width(comp, font_size_);
      painter.text({cx, baseline}, comp, font_size_, font_color_);
      painter.rect({cx, baseline + 4, cw, 2}, font_color_);
      painter.text({cx + cw, baseline}, after, font_size_, font_color_);
    }
  }
  if (focused && editable_) {
    double now = tree() ? tree()->real_seconds() : 0;
    // Even phases show the caret. As edits and moves reset blink_start_, it is visible right after
    // each: 0.3 s later is phase 0, on; 0.6 s later is phase 1, off.
    bool on = static_cast<long long>((now - blink_start_) / BLINK_SECONDS) % 2 == 0;
    if (on) painter.rect(caret_rect(), caret_color_);
  }
  painter.pop_clip();
}

}  // namespace eng
