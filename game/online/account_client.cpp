/*
 * Holds the player's online identity on this device and carries its exchanges with the game
 * server. A network operation spawns a task on the tree and hands back a Completion; the task ends
 * in _request, by way of _authed when a token is needed, and the reply's code picks the result or
 * the message. Token, profile and account file are shared by these tasks, so a reply that stores
 * them first compares its send mark with the last applied one. The coroutines work on the instance
 * itself, so it has to outlive them.
 */
#include "game/online/account_client.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/utf8.h"
#include "engine/io/config_file.h"
#include "engine/io/digest.h"
#include "engine/io/file_util.h"
#include "engine/io/json_util.h"
#include "engine/io/user_data.h"
#include "engine/os/os.h"
#include "game/core/avatar_art.h"

namespace game {

namespace ju = eng::json_util;
namespace route = protocol::api::path;
namespace wire = protocol::api::field;
namespace prof_key = protocol::api::profile;
namespace google = protocol::api::google;
using Json = nlohmann::json;

namespace {

// The slot is built on first call, so it does not depend on the start-up order of other globals.
// It is returned by reference because shared() fills it and replace_shared() swaps it.
std::unique_ptr<OnlineAccount>& shared_slot() {
  static std::unique_ptr<OnlineAccount> slot;
  return slot;
}

// ASCII only and independent of the locale. The length does not change, so an offset found in the
// copy also fits the original text, which queue_url() relies on.
std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The host of an http(s) address, lower-cased, without port or brackets; "" when there is none.
std::string host_of(std::string_view url) {
  const std::string low = lower_ascii(url);
  std::string_view rest;
  if (starts_with(low, "https://")) rest = std::string_view(low).substr(8);
  else if (starts_with(low, "http://")) rest = std::string_view(low).substr(7);
  else return "";
  // The path, query and fragment go first: a '@' or ':' in them would otherwise be taken for the
  // end of the user part or the start of a port. With none of the three present, npos keeps the
  // whole rest.
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  if (!rest.empty() && rest.front() == '[') {
    const auto close = rest.find(']');
    return close == std::string_view::npos ? "" : std::string(rest.substr(1, close - 1));
  }
  return std::string(rest.substr(0, rest.find(':')));
}

bool is_loopback_host(const std::string& host) {
  if (host == "localhost" || host == "::1") return true;
  // 127.0.0.0/8 in dotted form: four numbers, the first 127.
  int parts = 0, value = -1;
  bool first_is_127 = false;
  // Runs one step past the end and reads a '.' there, so the last number is closed by the same
  // branch as the others. value is -1 until a digit arrives, which refuses empty parts such as
  // "127..0.1" and a trailing dot; "127.1" fails at the end with only 2 parts.
  for (std::size_t i = 0; i <= host.size(); ++i) {
    const char c = i < host.size() ? host[i] : '.';
    if (c == '.') {
      if (value < 0 || value > 255) return false;
      if (parts == 0) first_is_127 = value == 127;
      ++parts;
      value = -1;
    } else if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
      // Tested after each digit, so a long run of digits is refused long before value could
      // overflow.
      if (value > 255) return false;
    } else {
      return false;
    }
  }
  return parts == 4 && first_is_127;
}

// The pattern must hold exactly one int conversion, as BAD_REPLY does. A longer result is cut to
// 255 characters.
std::string format_int(const char* pattern, int value) {
  char buf[256];
  std::snprintf(buf, sizeof buf, pattern, value);
  return buf;
}

// Replaces the first "%s" by hand, so text from the server is only ever inserted and not read as a
// format, whatever its length. A pattern without "%s" comes back unchanged.
std::string format_text(const char* pattern, const std::string& value) {
  std::string out = pattern;
  const auto at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, value);
  return out;
}

// 64 characters are two hex digits for each of the 32 bytes drawn in new_device_key(). Upper-case
// digits are refused.
bool valid_device_key(const std::string& key) {
  return key.size() == 64 &&
         std::all_of(key.begin(), key.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A reply's member as text: strings as they are, whole numbers without a fraction.
std::string text_of(const Json& data, std::string_view key) { return ju::get_text(data, key, ""); }

}  // namespace

// --- server setting --------------------------------------------------------------------------

bool ServerConfig::is_loopback_url(std::string_view url) { return is_loopback_host(host_of(url)); }

bool ServerConfig::secure_or_loopback(std::string_view url) {
  // Only the first eight characters are needed to tell the schemes apart; substr from 0 accepts a
  // shorter address too.
  const std::string low = lower_ascii(url.substr(0, 8));
  if (starts_with(low, "https://")) return !host_of(url).empty();
  if (starts_with(low, "http://")) return is_loopback_url(url);
  return false;
}

std::string ServerConfig::base_url() {
  std::string url;
  eng::ConfigFile cfg;
  cfg.load_resource(PATH);  // a damaged file still gives what could be read
  // The file is read first and the argument second, so the argument wins even when the file holds
  // an address. Trailing slashes go last, whichever source gave them, because _request() joins
  // address and path by plain concatenation.
  url = ju::as_string(cfg.get_value("server", "base_url"), "");
  if (auto arg = eng::os::arg_value("--server=")) url = *arg;
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

// --- profile ----------------------------------------------------------------------------------

Json sanitize_profile(const Json& value) {
  if (!value.is_object()) return nullptr;
  // An empty object stays empty instead of being filled with defaults: has_profile() and load()
  // take "not empty" to mean that a profile exists.
  if (value.empty()) return Json::object();
  Json out = Json::object();
  std::string name = ju::get_text(value, prof_key::NAME, "");
  // The limit counts code points, not bytes, so the cut cannot fall inside an accented letter. A
  // name within the limit keeps its bytes as they came.
  const std::u32string cps = eng::utf8::decode(name);
  if (cps.size() > static_cast<std::size_t>(OnlineAccount::NAME_MAX_CHARS))
    name = eng::utf8::encode(std::u32string_view(cps).substr(0, OnlineAccount::NAME_MAX_CHARS));
  out[prof_key::NAME] = name;
  out[prof_key::COUNTRY] = eng::utf8::clip(ju::get_text(value, prof_key::COUNTRY, ""), 16);
  const Json* avatar = ju::find(value, prof_key::AVATAR);
  out[prof_key::AVATAR] = avatar ? AvatarArt::index_from(*avatar) : 0;
  out[prof_key::FAV_CHAR] = eng::utf8::clip(ju::get_text(value, prof_key::FAV_CHAR, ""), 32);
  // A missing count gives 0 and a negative one is raised to 0.
  out[prof_key::MATCHES] = std::max<int64_t>(0, ju::get_int(value, prof_key::MATCHES, 0));
  out[prof_key::WINS] = std::max<int64_t>(0, ju::get_int(value, prof_key::WINS, 0));
  return out;
}

JsonReply parse_reply(const eng::net::HttpResponse& response) {
  JsonReply r;
  r.code = response.status;
  // A negative status means that no HTTP reply came, so there is no body to parse. Callers test
  // for -1 before they look at the data.
  if (r.code >= 0) r.data = ju::parse_or_null(response.body);
  return r;
}

// --- instance ---------------------------------------------------------------------------------

OnlineAccount& OnlineAccount::shared() {
  auto& slot = shared_slot();
  // The slot is also empty after replace_shared(nullptr), in which case a new instance reads the
  // server setting and account file again.
  if (!slot) slot = std::make_unique<OnlineAccount>();
  return *slot;
}

// The previous instance is destroyed here, so references obtained earlier from shared() must not
// be used afterwards.
void OnlineAccount::replace_shared(std::unique_ptr<OnlineAccount> account) { shared_slot() = std::move(account); }

OnlineAccount::OnlineAccount() {
  base_url = ServerConfig::base_url();
  // A refused address is emptied, which the rest of the class treats as "not configured". The
  // account file is loaded all the same, so the device has its key even without a server.
  if (!base_url.empty() && !ServerConfig::secure_or_loopback(base_url)) {
    eng::log_error("online", "adresse du serveur refusée : https obligatoire hors de cette machine");
    base_url.clear();
  }
  load();
}

// Fills the account fields from the file, or falls back to a fresh identity. A file that does not
// load, or whose key has the wrong form, counts as unreadable; a missing file is simply a first
// run.
void OnlineAccount::load() {
  const std::string path = eng::user_data::path(FILE_NAME);
  eng::ConfigFile cfg;
  bool keep_aside = false;
  if (eng::fs::exists(path)) {
    if (cfg.load(path)) {
      device_key_ = ju::as_string(cfg.get_value(SECTION, "device_key"), "");
      // An empty key is not a sign of damage: a new one is made at the end and saved to the same
      // file.
      if (!device_key_.empty() && !valid_device_key(device_key_)) keep_aside = true;
      token = ju::as_string(cfg.get_value(SECTION, "token"), "");
      Json p = sanitize_profile(cfg.get_value(SECTION, "profile"));
      profile = p.is_object() ? p : Json::object();
      profile_done = ju::as_bool(cfg.get_value(SECTION, "profile_done"), false);
      login_seen = ju::as_bool(cfg.get_value(SECTION, "login_seen"), false);
      // A stored profile counts as done when its name does not begin with "Joueur", even if the
      // file says otherwise: "Joueur12" leaves the flag false.
      if (!profile_done && !profile.empty() && !starts_with(ju::get_text(profile, "name", ""), "Joueur"))
        profile_done = true;
      // Covers a file that lacks the login_seen key: a finished profile implies it. This has to
      // follow the step above, which may just have set profile_done.
      if (!cfg.has_section_key(SECTION, "login_seen") && profile_done) login_seen = true;
    } else {
      keep_aside = true;
    }
  }
  if (keep_aside) {
    // The device key is the only way back to the account: never write over a file we could
    // not read; move it aside for the player (or support) to recover.
    std::string aside;
    // Takes the first free name among ".bad", ".bad2" up to ".bad99", so a file set aside earlier
    // is not overwritten. If all are taken, aside stays empty and is handled like a failed rename.
    for (int i = 1; i < 100; ++i) {
      const std::string candidate = path + (i == 1 ? ".bad" : ".bad" + std::to_string(i));
      if (!eng::fs::exists(candidate)) {
        aside = candidate;
        break;
      }
    }
    // With a malformed key, the other fields have already been read from the file. They are reset
    // so that the token and profile of the old identity do not end up beside the new key.
    device_key_.clear();
    token.clear();
    profile = Json::object();
    profile_done = login_seen = false;
    if (aside.empty() || !eng::fs::rename_file(path, aside)) {
      eng::log_error("online", "fichier du compte illisible et impossible à mettre de côté : " + path);
      new_device_key();
      return;  // the unreadable file stays where it is; this run uses a key of its own
    }
    eng::log_error("online", "fichier du compte illisible, mis de côté : " + aside);
  }
  // Reached on a first run, with an empty stored key, or after a file was set aside. Saving at
  // once lets the next run find the same key.
  if (device_key_.empty()) {
    new_device_key();
    save_account();
  }
}

void OnlineAccount::new_device_key() {
  auto bytes = eng::crypto::random_bytes(32);
  // Without random bytes the key stays empty instead of being made from something weaker;
  // save_account() then writes nothing.
  device_key_ = bytes ? eng::crypto::to_hex(*bytes) : "";
  if (device_key_.empty()) eng::log_error("online", "pas de source aléatoire pour la clé de l'appareil");
}

bool OnlineAccount::save_account() {
  // A file without a key could not identify the device, so nothing is written until there is one.
  if (device_key_.empty()) return false;
  eng::ConfigFile cfg;
  // The file is built anew from the members, so a value to be kept must be listed here and read
  // back in load(). google_email and note last for the session only; google_info() fetches the
  // address again.
  cfg.set_value(SECTION, "device_key", device_key_);
  cfg.set_value(SECTION, "token", token);
  cfg.set_value(SECTION, "profile", profile);
  cfg.set_value(SECTION, "profile_done", profile_done);
  cfg.set_value(SECTION, "login_seen", login_seen);
  return cfg.save(eng::user_data::path(FILE_NAME), /*secret=*/true);
}

std::string OnlineAccount::player_name() const { return ju::get_text(profile, "name", ""); }

int OnlineAccount::player_avatar() const {
  // Converted again on reading because profile is a public member and may have been set without
  // sanitize_profile().
  const Json* a = ju::find(profile, prof_key::AVATAR);
  return a ? AvatarArt::index_from(*a) : 0;
}

// --- requests ---------------------------------------------------------------------------------

eng::Task<JsonReply> OnlineAccount::_request(Tree tree, std::string method, std::string path, const Json* body,
                                             bool with_token) {
  AccountRequest req;
  req.method = std::move(method);
  req.url = base_url + path;
  req.has_body = body != nullptr;
  // The body is copied into the request before the first suspension. A null body is sent as an
  // empty object, while no pointer at all means a request without a body.
  if (body) req.body = body->is_null() ? Json::object() : *body;
  if (with_token) req.token = token;
  req.timeout_s = timeout_s;
  // The device key and the token never leave in the clear, whatever set the address.
  if (base_url.empty() || !ServerConfig::secure_or_loopback(req.url)) co_return JsonReply{};
  eng::Completion<eng::net::HttpResponse> done;
  // A transport, when set, takes the place of the HTTP service and gets the same finished request.
  if (transport) {
    done = transport(tree, req);
  } else {
    auto* http = tree->service<eng::net::HttpService>("Http");
    // The service is created on first need and handed to the tree, which then owns it, so later
    // requests find it by name.
    if (!http) http = static_cast<eng::net::HttpService*>(tree->add_service(std::make_unique<eng::net::HttpService>()));
    done = http->client().request_json(req.method, req.url, req.has_body ? &req.body : nullptr, req.token,
                                       req.timeout_s);
  }
  const eng::net::HttpResponse response = co_await done;
  co_return parse_reply(response);
}

// Signs in first if there is no token, sends, and on a 401 signs in again and resends once. A
// second 401 goes back to the caller, so a server that keeps refusing cannot cause a loop. body is
// held by value because both sends may need it.
eng::Task<JsonReply> OnlineAccount::_authed(Tree tree, std::string method, std::string path, Json body,
                                            bool has_body, Sent* mark) {
  if (token.empty()) {
    const std::string why = co_await login_inner(tree);
    if (!why.empty()) co_return JsonReply{};
  }
  // Taken after the login, which uses up a mark of its own. If the login applied mark 1, the
  // request gets 2 and may store its reply; marked before the login it would hold 1 against an
  // applied 2 and be dropped.
  if (mark) *mark = send_mark();
  JsonReply r = co_await _request(tree, method, path, has_body ? &body : nullptr, true);
  if (r.code == 401) {
    const std::string why = co_await login_inner(tree);
    if (why.empty()) {
      if (mark) *mark = send_mark();
      r = co_await _request(tree, method, path, has_body ? &body : nullptr, true);
    }
  }
  co_return r;
}

eng::Task<std::string> OnlineAccount::login_inner(Tree tree) {
  if (base_url.empty()) co_return std::string(NOT_CONFIGURED);
  // The mark is taken before the request leaves, so it records the order of sending, not the order
  // in which replies arrive.
  const Sent mark = send_mark();
  const Json body = {{wire::DEVICE_KEY, device_key_}};
  const JsonReply r = co_await _request(tree, "POST", route::LOGIN, &body, false);
  if (r.code == -1) co_return std::string(NO_NETWORK);
  if (r.code == 404) co_return std::string(OUTDATED);
  const Json* tok = ju::find(r.data, wire::TOKEN);
  const bool good = r.code == 200 && r.data.is_object() && tok && tok->is_string() && !tok->get<std::string>().empty();
  if (!good) co_return format_int(BAD_REPLY, r.code);
  // If mark 2 was applied while the login with mark 1 was still under way, 1 is not above 2 and
  // the newer token and profile stay. The result is still "", because the server did accept the
  // sign-in.
  if (may_apply(mark)) {
    applied(mark);
    token = tok->get<std::string>();
    const Json p = sanitize_profile(ju::get_object(r.data, wire::PROFILE));
    profile = p.is_object() ? p : Json::object();
    save_account();
  }
  co_return std::string();
}

// --- operations -------------------------------------------------------------------------------

eng::Task<void> OnlineAccount::run_login(Tree tree, eng::Completion<std::string> out) {
  out.set(co_await login_inner(tree));
}

eng::Completion<std::string> OnlineAccount::login(eng::SceneTree* tree) {
  eng::Completion<std::string> out;
  // The tree runs the task, and the Completion passed to it carries the same result as the one
  // returned, so the caller may drop its copy.
  tree->spawn(run_login(tree, out));
  return out;
}

eng::Task<void> OnlineAccount::run_update(Tree tree, Json fields, eng::Completion<std::string> out) {
  // Anything but an object is replaced by an empty one, so the request still has a valid body.
  if (!fields.is_object()) fields = Json::object();
  // Marked when the request itself goes, after any hidden login.
  Sent mark;
  const JsonReply r = co_await _authed(tree, "POST", route::ME, fields, true, &mark);
  if (r.code == 200 && r.data.is_object()) {
    if (may_apply(mark)) {
      applied(mark);
      // A reply without a profile object leaves the current profile in place, but the save still
      // counts as done.
      if (const Json* p = ju::find(r.data, wire::PROFILE); p && p->is_object()) profile = sanitize_profile(*p);
      profile_done = true;
      save_account();
    }
    // Success is reported even when a newer operation kept the reply from being stored: the server
    // has taken the change.
    out.set(std::string());
    co_return;
  }
  if (r.code == 400) {
    if (!r.data.is_object()) out.set(REFUSED_PLAIN);
    else out.set(format_text(REFUSED, ju::get_text(r.data, wire::ERROR, "?")));
  } else if (r.code == 404) {
    out.set(OUTDATED);
  } else {
    out.set(UNREACHABLE);
  }
}

eng::Completion<std::string> OnlineAccount::update_profile(eng::SceneTree* tree, Json fields) {
  eng::Completion<std::string> out;
  tree->spawn(run_update(tree, std::move(fields), out));
  return out;
}

eng::Task<void> OnlineAccount::run_room(Tree tree, eng::Completion<Json> out) {
  const JsonReply r = co_await _authed(tree, "POST", route::ROOM, Json::object(), true);
  if (r.code == -1) {
    out.set(Json{{"error", NO_NETWORK}});
  } else if (r.code == 404) {
    out.set(Json{{"error", OUTDATED}});
  } else {
    std::string code = r.code == 200 && r.data.is_object() ? text_of(r.data, wire::CODE) : "";
    // Upper-cased before it is handed out, since valid_room_code() here accepts both cases while
    // Lobby::valid_room_code() accepts capitals only.
    for (char& c : code)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (r.code == 200 && valid_room_code(code)) out.set(Json{{"code", code}});
    else out.set(Json{{"error", format_int(BAD_REPLY, r.code)}});
  }
}

eng::Completion<Json> OnlineAccount::create_room(eng::SceneTree* tree) {
  eng::Completion<Json> out;
  tree->spawn(run_room(tree, out));
  return out;
}

eng::Task<void> OnlineAccount::run_report(Tree tree, Json body, eng::Completion<std::string> out) {
  const JsonReply r = co_await _authed(tree, "POST", route::RESULT, std::move(body), true);
  // A failed request and a reply without a status both give "", so the caller cannot tell them
  // apart.
  out.set(r.code == 200 && r.data.is_object() ? text_of(r.data, wire::STATUS) : std::string());
}

eng::Completion<std::string> OnlineAccount::report_result(eng::SceneTree* tree, std::string code, int64_t seq,
                                                          int winner_side) {
  eng::Completion<std::string> out;
  tree->spawn(run_report(tree, Json{{wire::CODE, std::move(code)}, {wire::SEQ, seq}, {wire::WINNER, winner_side}}, out));
  return out;
}

eng::Task<void> OnlineAccount::run_google_start(Tree tree, eng::Completion<Json> out) {
  const Json body = {{wire::MODE, eng::os::has_feature("web") ? google::MODE_WEB : google::MODE_APP}};
  const JsonReply r = co_await _authed(tree, "POST", route::GOOGLE_START, body, true);
  if (r.code == 200 && r.data.is_object()) {
    // A missing member becomes "". The address is checked later, in open_in_browser(), and the
    // state is what google_poll() needs.
    out.set(Json{{"url", text_of(r.data, wire::URL)}, {"state", text_of(r.data, wire::STATE)}});
  } else if (r.code == -1) {
    out.set(Json{{"error", NO_NETWORK}});
  } else if (r.code == 503 || r.code == 404) {
    out.set(Json{{"error", GOOGLE_OFF}});
  } else {
    out.set(Json{{"error", format_int(BAD_REPLY, r.code)}});
  }
}

eng::Completion<Json> OnlineAccount::google_start(eng::SceneTree* tree) {
  eng::Completion<Json> out;
  tree->spawn(run_google_start(tree, out));
  return out;
}

eng::Task<void> OnlineAccount::run_google_poll(Tree tree, std::string state, eng::Completion<Json> out) {
  std::string path = std::string(route::GOOGLE_STATUS) + "?" + protocol::api::query::STATE + "=";
  // Encoded because the state goes into the query as is. The request carries no token, so polling
  // does not trigger a sign-in.
  path += eng::net::url_encode(state);
  const JsonReply r = co_await _request(tree, "GET", std::move(path), nullptr, false);
  if (r.code == 200 && r.data.is_object()) out.set(r.data);
  else if (r.code == -1) out.set(Json{{wire::STATUS, google::PENDING}});
  else out.set(Json{{"status", "error"}});
}

eng::Completion<Json> OnlineAccount::google_poll(eng::SceneTree* tree, std::string state) {
  eng::Completion<Json> out;
  tree->spawn(run_google_poll(tree, std::move(state), out));
  return out;
}

void OnlineAccount::google_apply(const Json& result) {
  // The player's own choice: whatever was sent before it must not undo it.
  applied(send_mark());
  // The result should be a "done" status. The mark applied above is the highest so far: with 4 and
  // 5 still under way it takes 6, and neither may store its reply afterwards. An absent token or
  // profile leaves the current one alone.
  if (const Json* t = ju::find(result, wire::TOKEN); t && t->is_string() && !t->get<std::string>().empty())
    token = t->get<std::string>();
  if (const Json* p = ju::find(result, wire::PROFILE); p && p->is_object()) profile = sanitize_profile(*p);
  google_email = text_of(result, wire::EMAIL);
  profile_done = true;
  save_account();
}

eng::Task<void> OnlineAccount::run_google_info(Tree tree, eng::Completion<bool> out) {
  const JsonReply r = co_await _authed(tree, "GET", route::AUTH_ME, Json(), false);
  if (r.code == 200 && r.data.is_object()) {
    const Json& g = ju::get_object(r.data, wire::GOOGLE);
    // An account that is not linked clears the address, so true means that the state is known, not
    // that a link exists.
    google_email = ju::get_bool(g, wire::LINKED, false) ? text_of(g, wire::EMAIL) : "";
    out.set(true);
    co_return;
  }
  out.set(false);
}

eng::Completion<bool> OnlineAccount::google_info(eng::SceneTree* tree) {
  eng::Completion<bool> out;
  tree->spawn(run_google_info(tree, out));
  return out;
}

eng::Completion<bool> OnlineAccount::google_web_return(eng::SceneTree*) {
  eng::Completion<bool> out;
  // Completed before it is returned, so a caller that awaits it does not wait.
  out.set(false);
  return out;
}

bool OnlineAccount::open_in_browser(const std::string& url) {
  if (!ServerConfig::secure_or_loopback(url)) {
    eng::log_error("online", "adresse de connexion Google refusée");
    return false;
  }
  return eng::os::open_url(url);
}

// --- addresses --------------------------------------------------------------------------------

bool OnlineAccount::valid_room_code(std::string_view code) {
  if (code.size() != static_cast<std::size_t>(ROOM_CODE_LEN)) return false;
  for (char c : code) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (ROOM_CHARS.find(c) == std::string_view::npos) return false;
  }
  return true;
}

std::string OnlineAccount::queue_url() const {
  if (base_url.empty()) return "";
  // The scheme is compared in lower case but cut from the original by length, 8 or 7 characters.
  // https becomes wss and http becomes ws, so the socket is encrypted exactly when the API is.
  const std::string low = lower_ascii(base_url.substr(0, 8));
  if (starts_with(low, "https://")) return "wss://" + base_url.substr(8) + route::QUEUE;
  if (starts_with(low, "http://")) return "ws://" + base_url.substr(7) + route::QUEUE;
  return "";
}

std::string OnlineAccount::room_url(std::string_view code) const {
  if (!valid_room_code(code)) return "";
  std::string q = queue_url();
  if (q.empty()) return "";
  std::string upper(code);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // Takes off the queue path that queue_url() has just appended, leaving the socket address of the
  // server. A non-empty result ends with that path, so the size cannot go below zero.
  q.resize(q.size() - std::string_view(route::QUEUE).size());
  return q + route::RELAY + "?" + protocol::api::query::CODE + "=" + eng::net::url_encode(upper);
}

}  // namespace game
