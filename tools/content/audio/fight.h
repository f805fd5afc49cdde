#pragma once
// The fight's sounds, made a family at a time so the build can run the families side by side.
// Each render writes its files under the resource root `res`; `work` holds the in-between files.
#include <cstdint>
#include <string>
#include <vector>

#include "fx.h"

namespace uiaudio {

// One named effect: its number of variants, its length and its recipe.
struct Effect {
  const char* name;
  int variants;
  double seconds;
  Sig (*make)(Noise& n, double seconds);
};

// A seed of its own for each name and variant.
uint64_t seed_of(const std::string& name, int variant);
// Cuts or pads to the length, fades the edges against clicks, levels and writes a 48 kHz WAV.
std::string finish_and_write(Sig s, double seconds, const std::string& path);

std::string render_base_effects(const std::string& res);
std::string render_marekoba_effects(const std::string& res);
std::string render_horse(const std::string& res, const std::string& work);
std::string render_fighter_voice(const std::string& prefix, const std::string& res);
std::string render_announcer(const std::string& res, const std::string& work);
std::string render_intros(const std::string& res, const std::string& work);
std::string render_weather(const std::string& res, const std::string& work);

// Any family by its name (sfx, marekoba, horse, voice_<prefix>, announcer, intros, weather).
std::string render_fight_family(const std::string& family, const std::string& res, const std::string& work);

}  // namespace uiaudio
