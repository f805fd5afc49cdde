// audio_gen: renders the game's sounds. The interface sounds and the music loops go to WAV and
// the build turns them into MP3; a fight family writes its finished files under the resource root.
//
//   audio_gen sound <ui_sounds.json> <name> <out.wav>
//   audio_gen music <music.json> <out.wav>
//   audio_gen fight <family> <res dir> <work dir>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "fight.h"
#include "renders.h"

namespace uiaudio {

std::string render_fight_family(const std::string& family, const std::string& res, const std::string& work) {
  std::error_code ec;
  for (const char* d : {"/assets/audio/sfx", "/assets/audio/voice", "/assets/audio/weather"}) std::filesystem::create_directories(res + d, ec);
  std::filesystem::create_directories(work, ec);
  if (family == "sfx") return render_base_effects(res);
  if (family == "marekoba") return render_marekoba_effects(res);
  if (family == "horse") return render_horse(res, work);
  if (family == "announcer") return render_announcer(res, work);
  if (family == "intros") return render_intros(res, work);
  if (family == "weather") return render_weather(res, work);
  if (family.rfind("voice_", 0) == 0) return render_fighter_voice(family.substr(6), res);
  return "unknown family " + family;
}

}  // namespace uiaudio

namespace {

nlohmann::json read(const std::string& path, std::string& err) {
  std::ifstream f(path);
  if (!f) {
    err = "cannot read " + path;
    return {};
  }
  auto j = nlohmann::json::parse(f, nullptr, false);
  if (j.is_discarded()) err = "bad JSON in " + path;
  return j;
}

}  // namespace

int main(int argc, char** argv) {
  std::string err;
  const std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "sound" && argc == 5) {
    auto cfg = read(argv[2], err);
    if (err.empty()) err = uiaudio::render_ui_sound(cfg, argv[3], argv[4]);
  } else if (cmd == "music" && argc == 4) {
    auto cfg = read(argv[2], err);
    if (err.empty()) err = uiaudio::render_menu_music(cfg, argv[3]);
  } else if (cmd == "fight" && argc == 5) {
    err = uiaudio::render_fight_family(argv[2], argv[3], argv[4]);
  } else {
    std::cerr << "usage: audio_gen sound <ui_sounds.json> <name> <out.wav> | music <music.json> <out.wav> | fight <family> <res> <work>\n";
    return 2;
  }
  if (!err.empty()) {
    std::cerr << "[audio_gen] " << err << "\n";
    return 1;
  }
  return 0;
}
