#pragma once
// The game's only client of the game server's online API: the device identity, the bearer
// token and the server profile (kept in online_account.cfg), sign-in with the device key,
// profile saves, Internet rooms, match reports, the Google link, and the WebSocket addresses of
// the quick-match queue and the room relay.
//
// One instance for the process (shared()). Every network operation runs as a task of the scene
// tree, so it completes even when the screen that asked has gone, and hands back a Completion
// the caller may await (co_await account.login(tree)) or drop. Failures are values: "" or a
// French message, {"error": message}, or a status.
//
// Secrets travel over https/wss only; plain http/ws is accepted for a loopback server alone
// (the stand-in). A reply is applied only when no operation sent after it has already stored
// its own, so a late reply never undoes a newer sign-in, Google link or profile save.
#include "game/core/json_reply.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/task.h"
#include "engine/net/http.h"
#include "protocol/protocol.h"

namespace eng {
class SceneTree;
}

namespace game {


// One request as the client sends it; the transport seam of the tests sees exactly this.
struct AccountRequest {
  std::string method;
  std::string url;
  bool has_body = false;
  nlohmann::json body;
  std::string token;  // "" for none
  double timeout_s = 12.0;
};

// The server address setting: config/server.cfg, section "server", key "base_url".
struct ServerConfig {
  static constexpr const char* PATH = "config/server.cfg";
  // The configured address, replaced by the last "--server=" argument, trailing "/" removed.
  static std::string base_url();
  // https anywhere, http only to a loopback host (127.x.x.x, localhost, [::1]).
  static bool secure_or_loopback(std::string_view url);
  static bool is_loopback_url(std::string_view url);
};

class OnlineAccount {
 public:
  using Json = nlohmann::json;
  // Sends one request; the default goes through the tree's HTTP service.
  using Transport = std::function<eng::Completion<eng::net::HttpResponse>(eng::SceneTree*, const AccountRequest&)>;

  static constexpr const char* FILE_NAME = "online_account.cfg";
  static constexpr const char* SECTION = "account";
  static constexpr double TIMEOUT_S = 12.0;
  // The symbols of a room code (no I, L, O, 0 or 1), and its length.
  static constexpr std::string_view ROOM_CHARS = protocol::ROOM_CHARS;
  static constexpr int ROOM_CODE_LEN = static_cast<int>(protocol::ROOM_CODE_LEN);
  static constexpr int NAME_MAX_CHARS = protocol::NAME_MAX_CHARS;

  static constexpr const char* NOT_CONFIGURED = "Serveur non configuré.";
  static constexpr const char* NO_NETWORK = "Pas de réseau. Vérifie ta connexion Internet.";
  static constexpr const char* OUTDATED = "Le serveur en ligne n'est pas encore mis à jour pour le VS Internet.";
  static constexpr const char* BAD_REPLY = "Le serveur ne répond pas correctement (%d).";
  static constexpr const char* REFUSED = "Valeur refusée (%s).";
  static constexpr const char* REFUSED_PLAIN = "Valeur refusée.";
  static constexpr const char* UNREACHABLE = "Impossible de joindre le serveur.";
  static constexpr const char* GOOGLE_OFF = "La connexion Google n'est pas encore activée sur le serveur.";

  // The process-wide instance, made (and its account file read) on first use.
  static OnlineAccount& shared();
  // Tests put their own instance in place (nullptr: the next shared() makes a fresh one).
  static void replace_shared(std::unique_ptr<OnlineAccount> account);

  // Reads the server setting and the account file; makes and saves a device key on first run.
  OnlineAccount();
  OnlineAccount(const OnlineAccount&) = delete;
  OnlineAccount& operator=(const OnlineAccount&) = delete;

  // --- state ----------------------------------------------------------------------------------
  std::string base_url;
  std::string token;
  Json profile = Json::object();  // "name", "country", "avatar", "fav_char", "matches", "wins"
  bool profile_done = false;
  bool login_seen = false;
  std::string google_email;
  std::string note;  // one-shot message for the main menu

  bool signed_in() const { return !token.empty(); }
  bool has_profile() const { return !profile.empty(); }
  // The pseudo ("" when none) and the avatar index (0..19) of the stored profile.
  std::string player_name() const;
  int player_avatar() const;
  const std::string& device_key() const { return device_key_; }

  // Writes the account file whole (atomically, owner-only). False when it could not.
  bool save_account();

  // --- operations -----------------------------------------------------------------------------
  // "" or a French message.
  eng::Completion<std::string> login(eng::SceneTree* tree);
  // fields: "name", "country", "avatar", "fav_char". "" or a French message.
  eng::Completion<std::string> update_profile(eng::SceneTree* tree, Json fields);
  // {"code": five ROOM_CHARS} or {"error": French message}.
  eng::Completion<Json> create_room(eng::SceneTree* tree);
  // The reply's "status", or "".
  eng::Completion<std::string> report_result(eng::SceneTree* tree, std::string code, int64_t seq, int winner_side);
  // {"url", "state"} or {"error": French message}.
  eng::Completion<Json> google_start(eng::SceneTree* tree);
  // The status object: "pending" (also when the network is down), "done" with "token",
  // "profile", "email", "how", or anything else for a refusal.
  eng::Completion<Json> google_poll(eng::SceneTree* tree, std::string state);
  // Takes over a "done" status.
  void google_apply(const Json& result);
  // Refreshes google_email; silent on failure.
  eng::Completion<bool> google_info(eng::SceneTree* tree);
  // The web build's return from the Google pages; nothing to do on the desktop.
  eng::Completion<bool> google_web_return(eng::SceneTree* tree);

  // Opens a Google page in the system browser: only https (http to a loopback host).
  static bool open_in_browser(const std::string& url);

  // WebSocket addresses ("" when no server is set, or for a code that is not a room code).
  std::string queue_url() const;
  std::string room_url(std::string_view code) const;
  // Five ROOM_CHARS after ASCII upper-casing.
  static bool valid_room_code(std::string_view code);

  // Tests: the request path and the time limit of each request.
  Transport transport;
  double timeout_s = TIMEOUT_S;

 private:
  struct Sent {
    uint64_t seq = 0;
  };
  using Tree = eng::SceneTree*;
  eng::Task<void> run_login(Tree tree, eng::Completion<std::string> out);
  eng::Task<void> run_update(Tree tree, Json fields, eng::Completion<std::string> out);
  eng::Task<void> run_room(Tree tree, eng::Completion<Json> out);
  eng::Task<void> run_report(Tree tree, Json body, eng::Completion<std::string> out);
  eng::Task<void> run_google_start(Tree tree, eng::Completion<Json> out);
  eng::Task<void> run_google_poll(Tree tree, std::string state, eng::Completion<Json> out);
  eng::Task<void> run_google_info(Tree tree, eng::Completion<bool> out);

  eng::Task<JsonReply> _request(Tree tree, std::string method, std::string path, const Json* body, bool with_token);
  eng::Task<JsonReply> _authed(Tree tree, std::string method, std::string path, Json body, bool has_body,
                               Sent* mark = nullptr);
  eng::Task<std::string> login_inner(Tree tree);

  // A reply sent at `seq` may store its result: nothing sent later has stored one.
  Sent send_mark() { return Sent{++sent_seq_}; }
  bool may_apply(Sent s) const { return s.seq > applied_seq_; }
  void applied(Sent s) { applied_seq_ = s.seq > applied_seq_ ? s.seq : applied_seq_; }

  void load();
  void new_device_key();
  std::string device_key_;
  uint64_t sent_seq_ = 0;
  uint64_t applied_seq_ = 0;
};

// A profile as it may come from the server or the file, made safe to read: an object with a
// text "name" (clipped to 16 characters), "country" and "fav_char", an "avatar" in 0..19 and
// "matches" and "wins" of 0 or more. Null when the value is not an object.
nlohmann::json sanitize_profile(const nlohmann::json& value);

// The one place replies are parsed: a bounded parse of the body, null when it is not JSON.
JsonReply parse_reply(const eng::net::HttpResponse& response);

}  // namespace game
