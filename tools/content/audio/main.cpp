// ui_audio: renders the interface sounds and the menu loop to WAV; the build turns them into MP3.
//
//   ui_audio sound <ui_sounds.json> <name> <out.wav>
//   ui_audio music <menu_music.json> <out.wav>
#include <fstream>
#include <iostream>

#include "renders.h"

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
  } else {
    std::cerr << "usage: ui_audio sound <ui_sounds.json> <name> <out.wav> | music <menu_music.json> <out.wav>\n";
    return 2;
  }
  if (!err.empty()) {
    std::cerr << "[ui_audio] " << err << "\n";
    return 1;
  }
  return 0;
}
