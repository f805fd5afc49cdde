// menu_art <piece> <resource root> <font folder>: draws one piece of the front end's art
// (menu paintings, logos, the VS emblem, the select backdrop, the VS sting) into the resources.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "menu_art.h"

// Exits with 2 for a wrong argument count or an unknown piece, 1 when the maker reports an error,
// and 0 on success.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: menu_art <piece> <resource root> <font folder>\n");
    return 2;
  }
  const std::string piece = argv[1], res = argv[2], fonts = argv[3];
  // Only the lettered pieces open these files, so the other pieces can be drawn without them.
  const std::string serif = fonts + "/DejaVuSerif-Bold.ttf", sans = fonts + "/DejaVuSans-Bold.ttf";
  using Maker = std::function<std::string(const std::string&)>;
  // Each piece name maps to its output path below the resource root and the function that makes
  // it; a new piece needs one entry here. The lambdas hold serif and sans by reference, which
  // works because the table does not outlive main.
  const std::map<std::string, std::pair<std::string, Maker>> pieces = {
      {"arcade", {"assets/ui/menu/art_arcade.webp", menuart::paint_arcade}},
      {"versus", {"assets/ui/menu/art_versus.webp", menuart::paint_versus}},
      {"training", {"assets/ui/menu/art_training.webp", menuart::paint_training}},
      {"palace", {"assets/ui/menu/art_palace.webp", menuart::paint_palace}},
      {"night", {"assets/ui/menu/art_night.webp", menuart::paint_night}},
      {"logo", {"assets/ui/menu/logo.png", [&](const std::string& o) { return menuart::make_logo(o, serif); }}},
      {"brenquil",
       {"assets/ui/logo/brenquil.png", [&](const std::string& o) { return menuart::make_maker_logo(o, sans); }}},
      {"vs", {"assets/ui/hud/vs.png", [&](const std::string& o) { return menuart::make_vs(o, sans); }}},
      {"select_bg", {"assets/ui/select/select_bg.webp", menuart::make_select_bg}},
      {"vs_sting", {"assets/audio/sfx/vs_sting.wav", menuart::make_sting}},
  };
  const auto it = pieces.find(piece);
  if (it == pieces.end()) {
    std::fprintf(stderr, "menu_art: unknown piece %s\n", piece.c_str());
    return 2;
  }
  const std::filesystem::path out = std::filesystem::path(res) / it->second.first;
  std::error_code ec;
  // With ec passed, a failure does not throw and a folder that already exists is no error. The run
  // goes on to the maker, whose message is the one reported.
  std::filesystem::create_directories(out.parent_path(), ec);
  const std::string err = it->second.second(out.string());
  if (!err.empty()) {
    std::fprintf(stderr, "menu_art %s: %s\n", piece.c_str(), err.c_str());
    return 1;
  }
  return 0;
}
