/*
 * Turns a physical or logical key into the label shown to the player. A usable scancode is tried
 * first: French position names, then F1 to F12, then the character the layout gives, then SDL's
 * own scancode name. Otherwise the keycode decides, going back to the scancode path when it merely
 * wraps a key named by position. The layout lookup shares one process-wide override, g_keymap,
 * which has no lock, so installing a keymap must not race with naming a key.
 */
#include "engine/input/key_names.h"

#include <SDL.h>

#include <cstdint>
#include <utility>

#include "engine/core/utf8.h"

namespace eng {
namespace {
KeymapFn g_keymap;

// US positions, for when SDL has no keymap yet (no video subsystem).
int us_keycode(int sc) {
  // SDL numbers the digits 1 to 9 and puts 0 after them, so 0 needs a case of its own. For
  // letters, W is 26 and A is 4, giving 'a' + 22 = 'w'.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'a' + (sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
  if (sc == SDL_SCANCODE_0) return '0';
  // Other keys get a keycode that carries the scancode under SDLK_SCANCODE_MASK, which
  // from_keycode() unpacks again.
  return SDL_SCANCODE_TO_KEYCODE(sc);
}

int layout_keycode(int sc) {
  // An installed keymap has the last word: its SDLK_UNKNOWN is returned as is, without the US
  // fallback, and key_display_name() then asks SDL for the scancode's name.
  if (g_keymap) return g_keymap(sc);
  int kc = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc));
  return kc != SDLK_UNKNOWN ? kc : us_keycode(sc);
}

char32_t upper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  // Latin-1 lower-case letters (é, è, à, ç, ù...) sit 0x20 above their capitals; ÷ and ÿ do not.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  return c;
}

// nullptr means the name must come from elsewhere: the layout, the F-key rule or SDL. The results
// are string literals, so the pointer stays valid.
const char* french_name(int sc) {
  switch (sc) {
    case SDL_SCANCODE_RETURN: return "Entrée";
    case SDL_SCANCODE_ESCAPE: return "Échap";
    case SDL_SCANCODE_BACKSPACE: return "Retour arrière";
    case SDL_SCANCODE_TAB: return "Tab";
    case SDL_SCANCODE_SPACE: return "Espace";
    case SDL_SCANCODE_CAPSLOCK: return "Verr. Maj";
    case SDL_SCANCODE_PRINTSCREEN: return "Impr. écran";
    case SDL_SCANCODE_SCROLLLOCK: return "Arrêt défil.";
    case SDL_SCANCODE_PAUSE: return "Pause";
    case SDL_SCANCODE_INSERT: return "Inser";
    case SDL_SCANCODE_HOME: return "Début";
    case SDL_SCANCODE_PAGEUP: return "Page préc.";
    case SDL_SCANCODE_DELETE: return "Suppr";
    case SDL_SCANCODE_END: return "Fin";
    case SDL_SCANCODE_PAGEDOWN: return "Page suiv.";
    case SDL_SCANCODE_RIGHT: return "Droite";
    case SDL_SCANCODE_LEFT: return "Gauche";
    case SDL_SCANCODE_DOWN: return "Bas";
    case SDL_SCANCODE_UP: return "Haut";
    case SDL_SCANCODE_NUMLOCKCLEAR: return "Verr. num.";
    case SDL_SCANCODE_KP_DIVIDE: return "Pavé num. /";
    case SDL_SCANCODE_KP_MULTIPLY: return "Pavé num. *";
    case SDL_SCANCODE_KP_MINUS: return "Pavé num. -";
    case SDL_SCANCODE_KP_PLUS: return "Pavé num. +";
    case SDL_SCANCODE_KP_ENTER: return "Pavé num. Entrée";
    case SDL_SCANCODE_KP_1: return "Pavé num. 1";
    case SDL_SCANCODE_KP_2: return "Pavé num. 2";
    case SDL_SCANCODE_KP_3: return "Pavé num. 3";
    case SDL_SCANCODE_KP_4: return "Pavé num. 4";
    case SDL_SCANCODE_KP_5: return "Pavé num. 5";
    case SDL_SCANCODE_KP_6: return "Pavé num. 6";
    case SDL_SCANCODE_KP_7: return "Pavé num. 7";
    case SDL_SCANCODE_KP_8: return "Pavé num. 8";
    case SDL_SCANCODE_KP_9: return "Pavé num. 9";
    case SDL_SCANCODE_KP_0: return "Pavé num. 0";
    case SDL_SCANCODE_KP_PERIOD: return "Pavé num. .";
    case SDL_SCANCODE_APPLICATION: return "Menu";
    case SDL_SCANCODE_LCTRL: return "Ctrl gauche";
    case SDL_SCANCODE_LSHIFT: return "Maj gauche";
    case SDL_SCANCODE_LALT: return "Alt";
    case SDL_SCANCODE_LGUI: return "Windows gauche";
    case SDL_SCANCODE_RCTRL: return "Ctrl droite";
    case SDL_SCANCODE_RSHIFT: return "Maj droite";
    case SDL_SCANCODE_RALT: return "Alt Gr";
    case SDL_SCANCODE_RGUI: return "Windows droite";
    default: return nullptr;
  }
}

// Keys whose name does not depend on the layout.
bool named_by_position(int sc) {
  return french_name(sc) != nullptr || (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12);
}

std::string from_keycode(int kc) {
  // Printable characters. The bounds drop space, the control codes below it and values past
  // Unicode's last code point; Delete (127) lies above 32 and needs its own test. 'z' (122)
  // becomes "Z".
  if (kc > 32 && kc < 0x110000 && !(kc & SDLK_SCANCODE_MASK) && kc != SDLK_DELETE) {
    return utf8::encode(std::u32string(1, upper(static_cast<char32_t>(kc))));
  }
  if (kc & SDLK_SCANCODE_MASK) {
    const int sc = kc & ~SDLK_SCANCODE_MASK;
    if (const char* fr = french_name(sc)) return fr;
  }
  const char* name = SDL_GetKeyName(static_cast<SDL_Keycode>(kc));
  return name ? std::string(name) : std::string();
}
}  // namespace

void set_keymap(KeymapFn keymap) { g_keymap = std::move(keymap); }

std::string key_display_name(int scancode, int keycode) {
  if (scancode > 0 && scancode < SDL_NUM_SCANCODES) {
    if (const char* fr = french_name(scancode)) return fr;
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
      // F5 is scancode 62 and F1 is 58, so 62 - 58 + 1 gives "F5".
      return "F" + std::to_string(scancode - SDL_SCANCODE_F1 + 1);
    }
    const int kc = layout_keycode(scancode);
    std::string name = kc != SDLK_UNKNOWN ? from_keycode(kc) : std::string();
    if (name.empty()) {
      const char* sdl = SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
      name = sdl ? sdl : "";
    }
    return name;
  }
  if (keycode != 0) {
    if (keycode & SDLK_SCANCODE_MASK) {
      const int sc = keycode & ~SDLK_SCANCODE_MASK;
      // Recurses once at most: the scancode is in range here, so the call returns from the first
      // branch.
      if (sc > 0 && sc < SDL_NUM_SCANCODES && named_by_position(sc)) return key_display_name(sc, 0);
    }
    // These keycodes are plain control characters or space, without the scancode bit, so
    // french_name() is never reached for them and SDL would answer with its English names.
    switch (keycode) {
      case SDLK_RETURN: return "Entrée";
      case SDLK_ESCAPE: return "Échap";
      case SDLK_BACKSPACE: return "Retour arrière";
      case SDLK_TAB: return "Tab";
      case SDLK_SPACE: return "Espace";
      case SDLK_DELETE: return "Suppr";
      default: return from_keycode(keycode);
    }
  }
  return "";
}

}  // namespace eng
