#pragma once
// Operating-system services: the user's command-line arguments, feature queries, the quit
// request, opening a web page in the browser and the machine's local IPv4 addresses.
//
// Arguments of the game: "--server=<url>", "--force-packs", "--force-patch", "--login",
// "--walk-in-place", "touch", "mobile", "--user-data=<dir>"; for developers "--headless",
// "--frames=N", "--screenshot=<png>", "--scene=<path>".
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::os {

// Stores the arguments after the program name (a lone "--" separator is dropped).
void set_args(int argc, const char* const* argv);
void set_args(std::vector<std::string> args);
const std::vector<std::string>& args();

// An argument equal to name ("touch", "--force-packs").
bool has_arg(std::string_view name);
// The text after prefix of the last argument that begins with it ("--server=" gives the
// address); nullopt when none does. The last one wins so a later flag overrides a script's.
std::optional<std::string> arg_value(std::string_view prefix);

// "phone", "web", "editor": all false on the desktop build; tests set them.
bool has_feature(std::string_view name);
void set_feature(std::string_view name, bool on);
void clear_features();

// Makes the C allocator hand big blocks (decoded pictures and sounds) back to the system when
// they are freed and keeps few thread arenas, so memory freed after loading is not held as
// fragmented heap for the whole game. Call first in main, before any thread starts.
void tune_allocator();

// The main loop ends after the frame in which quit was requested.
void request_quit();
bool quit_requested();
void cancel_quit();

// Opens an http or https address in the browser (SDL_OpenURL, never a shell). Anything else
// (file:, javascript:, control characters, spaces) is refused and false returned.
bool open_url(const std::string& url);
bool is_web_url(std::string_view url);
// Tests replace the opener so no browser starts; nullptr restores SDL's.
using UrlOpener = std::function<bool(const std::string& url)>;
void set_url_opener(UrlOpener opener);

// IPv4 addresses of the machine's interfaces that are up, loopback excluded, as dotted text.
std::vector<std::string> local_ipv4_addresses();

// For the about page: the engine layer's name, its full version text (with the SDL it runs
// on), the operating system's name, and the device's model ("" where the machine reports only
// a generic one, as every desktop does).
std::string engine_name();
std::string engine_version();
std::string system_name();
std::string device_model();

}  // namespace eng::os
