#pragma once
// Display names of keys for the player: printable keys show the character of the current
// keyboard layout (an AZERTY player sees "Z" where a QWERTY player sees "W"); other keys have
// French names ("Entrée", "Échap", "Pavé num. 4").
#include <functional>
#include <string>

namespace eng {

// From the physical key (scancode) through the layout; from the logical key when scancode is 0.
// "" when neither names a key.
std::string key_display_name(int scancode, int keycode = 0);

// Layout lookup scancode -> keycode. Defaults to SDL's keymap (US layout before the video
// subsystem is up); tests install a layout of their own. nullptr restores the default.
using KeymapFn = std::function<int(int scancode)>;
void set_keymap(KeymapFn keymap);

}  // namespace eng
