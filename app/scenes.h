#pragma once
// Registers every scene class of the game under its resource path.
namespace app {
void register_scenes();
// The scene the game opens first: --scene=<path> when given and known, else the boot scene,
// else an empty placeholder.
const char* first_scene();
}  // namespace app
