#pragma once
// The paths the screens are registered under (app/scenes.cpp) and open one another by. A screen
// names the one it goes to from here instead of including that screen's header.

namespace scene_path {

inline constexpr const char* BOOT_FLOW = "scenes/boot_flow";
inline constexpr const char* MAIN_MENU = "scenes/main_menu";
inline constexpr const char* OPTIONS = "scenes/options";
inline constexpr const char* PROFILE = "scenes/profile";
inline constexpr const char* LOGIN = "scenes/login";
inline constexpr const char* SHOP = "scenes/shop";
inline constexpr const char* LORE_ATLAS = "scenes/lore_atlas";
inline constexpr const char* LORE_MENU = "scenes/lore_menu";
inline constexpr const char* ONLINE_LOBBY = "scenes/online_lobby";
inline constexpr const char* CHARACTER_SELECT = "scenes/character_select";
inline constexpr const char* STAGE_SELECT = "scenes/stage_select";
inline constexpr const char* VS_SCREEN = "scenes/vs_screen";
// The fight itself.
inline constexpr const char* FIGHT = "scenes/main";

}  // namespace scene_path
