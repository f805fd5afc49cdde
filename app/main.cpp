// Entry point. The window, renderer, input and audio layers are wired in as they land.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

int main(int argc, char** argv) {
  int frames = 120;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--frames=", 9) == 0) frames = std::atoi(argv[i] + 9);
  }
  eng::SceneTree tree;
  eng::log_line("boot", "démarrage");
  for (int i = 0; i < frames && !tree.quit_requested(); ++i) tree.frame(1.0 / 60.0);
  eng::log_line("boot", "fin");
  return tree.exit_code();
}
