// Text fields fed with outside text (typed, pasted, composed by an IME) and the player's editing
// keys, in any order. The field must keep whole, clean code points within its limit, with the
// caret and the selection inside the text.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/scene_tree.h"
#include "engine/gui/gui.h"
#include "engine/gui/gui_painter.h"
#include "engine/gui/line_edit.h"
#include "engine/core/utf8.h"
#include "support/fuzz_support.h"

namespace {

constexpr int SCANCODES[] = {SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_DELETE, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT,
                             SDL_SCANCODE_HOME,      SDL_SCANCODE_END,    SDL_SCANCODE_RETURN, SDL_SCANCODE_INSERT,
                             SDL_SCANCODE_A,         SDL_SCANCODE_C,      SDL_SCANCODE_X,     SDL_SCANCODE_V,
                             SDL_SCANCODE_SPACE};
constexpr std::uint16_t MODS[] = {0, KMOD_LSHIFT, KMOD_LCTRL, KMOD_LCTRL | KMOD_LSHIFT, KMOD_LALT, KMOD_LGUI};

// SDL numbers the letter scancodes in a row, so SDL_SCANCODE_C, two past A, gives 'c'. Keys
// outside the letters and space get their scancode with SDL's mask bit set.
int keycode_of(int scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'a' + (scancode - SDL_SCANCODE_A);
  if (scancode == SDL_SCANCODE_SPACE) return SDLK_SPACE;
  return SDL_SCANCODE_TO_KEYCODE(scancode);
}

void check(const eng::LineEdit& e) {
  const int n = e.length();
  FUZZ_CHECK(e.caret() >= 0 && e.caret() <= n);
  // A limit of 0 means none.
  FUZZ_CHECK(e.max_length() == 0 || n <= e.max_length());
  // The order checked here keeps the subtraction in the selected_text() check from going negative
  // before its cast to an unsigned type.
  FUZZ_CHECK(e.selection_from() >= 0 && e.selection_from() <= e.selection_to() && e.selection_to() <= n);
  for (char32_t cp : e.code_points()) FUZZ_CHECK(!eng::utf8::is_control(cp));
  // The UTF-8 text and the code points are two views of one content and must agree after every
  // edit.
  FUZZ_CHECK(eng::utf8::decode(e.text()) == e.code_points());
  FUZZ_CHECK(eng::utf8::length(e.selected_text()) == static_cast<std::size_t>(e.selection_to() - e.selection_from()));
  const std::u32string ime = eng::utf8::decode(e.ime_text());
  FUZZ_CHECK(e.ime_cursor() >= 0 && static_cast<std::size_t>(e.ime_cursor()) <= ime.size());
  for (char32_t cp : ime) FUZZ_CHECK(!eng::utf8::is_control(cp));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reader in(data, size);
  // The clipboard callbacks hold this by reference. Declared before the tree, it is destroyed
  // after it; being local, it carries nothing from one input to the next.
  std::string clipboard;
  eng::SceneTree tree;
  eng::Gui* gui = eng::Gui::install(tree);
  gui->clipboard_get = [&] { return clipboard; };
  gui->clipboard_set = [&](const std::string& s) { clipboard = s; };
  gui->text_input_hook = [](bool, const eng::Rect2&) {};
  auto* edit = tree.root()->add<eng::LineEdit>();
  edit->set_rect({100, 100, 760, 112});
  gui->layout();
  edit->grab_focus();

  // Lays out before each event, since earlier steps may have changed the field the event is about
  // to reach.
  auto send = [&](eng::InputEvent e) {
    gui->layout();
    tree.dispatch_input(e);
  };
  // Past a few thousand letters a script only repeats the same work more slowly (a field
  // measures its text for every caret), so it stops there.
  for (int step = 0; step < 256 && !in.empty() && edit->length() <= 2048; ++step) {
    // The upper bound is the last case label: a new case needs it raised, or it is not picked.
    switch (in.number(0, 13)) {
      case 0:
        edit->set_text(in.text(96));
        break;
      case 1:
        edit->insert_text(in.text(96));
        break;
      case 2: {
        eng::InputEvent e;
        e.type = eng::InputEvent::Type::TEXT;
        e.text = in.text(32);
        send(e);
        break;
      }
      case 3: {
        eng::InputEvent e;
        e.type = eng::InputEvent::Type::TEXT_EDITING;
        // Deliberately reaches below zero and past short compositions; check() then requires
        // ime_cursor() to lie within the composed text.
        e.cursor = in.number(-4, 40);
        e.text = in.text(32);
        send(e);
        break;
      }
      case 4:
        edit->backspace(in.flag());
        break;
      case 5:
        edit->delete_forward(in.flag());
        break;
      case 6: {
        // Drawn in its own statement because C++ leaves the evaluation order of arguments open:
        // two draws inside the call could swap, and one input would then select differently from
        // build to build.
        const int from = in.number(-4, 200);
        edit->select(from, in.number(-4, 200));
        break;
      }
      case 7:
        edit->set_caret(in.number(-4, 200));
        break;
      case 8:
        // Covers negative limits, 0 and limits shorter than the text already there. max_length()
        // must not report a negative one, as no length could satisfy check().
        edit->set_max_length(in.number(-2, 64));
        break;
      case 9: {
        eng::InputEvent e;
        e.type = eng::InputEvent::Type::KEY;
        e.scancode = in.pick(SCANCODES);
        e.keycode = keycode_of(e.scancode);
        e.mods = in.pick(MODS);
        e.pressed = true;
        e.repeat = in.flag();
        send(e);
        // The release reuses the event, so its key, modifiers and repeat flag match the press.
        e.pressed = false;
        send(e);
        break;
      }
      case 10: {
        eng::InputEvent e;
        // One event per step: a press, a drag and a release come about only when several steps
        // line up. Only x varies, as `y` stays at 150.
        e.type = in.pick({eng::InputEvent::Type::MOUSE_BUTTON, eng::InputEvent::Type::MOUSE_MOTION});
        e.button = SDL_BUTTON_LEFT;
        e.pressed = in.flag();
        e.mods = in.pick(MODS);
        e.x = static_cast<float>(in.number(0, 1000));
        e.y = 150;
        send(e);
        break;
      }
      case 11:
        // Changes only the clipboard, unfiltered; the text can reach the field through a later
        // paste, after which check() still refuses control characters.
        clipboard = in.text(96);
        break;
      case 12:
        // Later steps go on against a field that may be read-only, and the same checks must hold.
        edit->set_editable(in.flag());
        break;
      case 13:
        (void)edit->caret_rect();
        (void)edit->position_at(static_cast<float>(in.number(0, 1000)));
        edit->set_align(in.pick({eng::TextAlign::LEFT, eng::TextAlign::CENTER, eng::TextAlign::RIGHT}));
        break;
    }
    // Checked after every step, so a failure points at the operation that broke the rule.
    check(*edit);
  }
  return 0;
}
