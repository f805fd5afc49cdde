#pragma once
// What the app's main loop needs of the window system, so that it never calls SDL itself.
#include <functional>
#include <string>

union SDL_Event;

namespace eng::platform {

// Starts the video, audio, game controller and event subsystems. "" or the reason it failed.
std::string init();
void quit();

// Seconds on a monotonic high-resolution clock.
double now_seconds();

// What a window-system event means for the loop; the event itself goes on to the engine
// layers that take it (Graphics::handle_event, SdlInput::handle).
enum class EventKind { OTHER, QUIT, RESIZED, FOCUS_LOST };
void poll_events(const std::function<void(const SDL_Event& event, EventKind kind)>& handle);

// Puts events in the queue poll_events() reads, as the devices would (developer input scripts).
// The key's physical code from its name ("Return", "A", "Left"); 0 for an unknown name.
int scancode_from_name(const std::string& name);
bool push_key(int scancode, bool down);
// The left mouse button at a window point (the pointer moves there first).
bool push_click(int x, int y, bool down);
// Text the keyboard's layout typed (at most 31 bytes).
bool push_text(const std::string& text);

}  // namespace eng::platform
