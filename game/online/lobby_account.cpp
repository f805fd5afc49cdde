/*
 * Runs the account client's sign-in and room creation as scene-tree tasks. Each call spawns a
 * coroutine that awaits the client's completion, then calls the callback if one was given. A room
 * reply is first turned from JSON into a Room, taking only fields that are strings.
 */
#include "game/online/lobby_account.h"

#include <utility>

#include "engine/core/scene_tree.h"
#include "engine/core/task.h"

namespace game::online {

namespace {
// The tasks hold the account client (process-wide) and the caller's callback, never this
// adapter, which goes with its screen.
eng::Task<void> await_login(eng::Completion<std::string> c, std::function<void(const std::string&)> done) {
  const std::string why = co_await c;
  if (done) done(why);
}

eng::Task<void> await_room(eng::Completion<nlohmann::json> c, std::function<void(const LobbyAccount::Room&)> done) {
  const nlohmann::json r = co_await c;
  LobbyAccount::Room room;
  if (const auto code = r.find("code"); r.is_object() && code != r.end() && code->is_string()) room.code = *code;
  if (const auto err = r.find("error"); r.is_object() && err != r.end() && err->is_string()) room.error = *err;
  // With neither field usable, the lobby gets the UNREACHABLE text instead of a Room that says
  // nothing.
  if (room.code.empty() && room.error.empty()) room.error = OnlineAccount::UNREACHABLE;
  if (done) done(room);
}
}  // namespace

void ClientLobbyAccount::login(std::function<void(const std::string&)> done) {
  tree_.spawn(await_login(account_.login(&tree_), std::move(done)));
}

void ClientLobbyAccount::create_room(std::function<void(const Room&)> done) {
  tree_.spawn(await_room(account_.create_room(&tree_), std::move(done)));
}

}  // namespace game::online
