#pragma once
// The user data folder: where settings, the account, the session and downloaded packs live.
// By default $XDG_DATA_HOME/legendes (or ~/.local/share/legendes); the option
// "--user-data=<dir>" picks another folder so that two copies of the game can run side by side.
#include <string>
#include <string_view>

#include "engine/io/file_util.h"

namespace eng::user_data {

// The folder, chosen and made on first use (from eng::os arguments, so call after os::set_args).
const std::string& dir();
// Uses dir from now on (made if missing). Tests point it at a temporary folder.
void set_dir(const std::string& dir);
// Forgets the choice; the next dir() chooses again.
void reset();

// dir() + "/" + rel for a safe relative path ("packs/installed.json"); "" for anything that
// could leave the folder (absolute, "..", backslash...), which every file helper refuses.
std::string path(std::string_view rel);

}  // namespace eng::user_data
