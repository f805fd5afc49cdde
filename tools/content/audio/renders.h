#pragma once
// The interface sounds and the music loops, each rendered to a WAV file. Both return "" or a message.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "synth.h"

namespace uiaudio {

// One interface sound of ui_sounds.json by name.
std::string render_ui_sound(const nlohmann::json& cfg, const std::string& name, const std::string& wav_path);
// A music loop (the menu's or a stage's) from its JSON; its last sample joins its first.
std::string render_menu_music(const nlohmann::json& cfg, const std::string& wav_path);

// A voice described by a JSON record (voice, note, decay and the voice's colour).
std::vector<float> voice(const nlohmann::json& v, Noise& noise, std::string& err);

}  // namespace uiaudio
