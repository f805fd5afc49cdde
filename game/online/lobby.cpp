/*
 * Runs the lobby where two players find each other, as a state machine over CHOICE, HOSTING, JOIN,
 * CONNECTING and SEARCHING. press() turns a button id into a step allowed in the current state,
 * and update() handles time limits and polls the match queue. Hosting, joining and quick match
 * lead to a link in link_, whose signals listen() ties to on_connected() and on_failed(). Replies
 * from the account may come late: alive_ tells them whether the lobby still exists, and req_
 * whether their request is still the current one.
 */
#include "game/online/lobby.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/utf8.h"
#include "engine/io/config_file.h"
#include "engine/io/json_util.h"
#include "game/core/game_settings.h"

namespace game::online {

namespace {
// Cuts first and removes control characters afterwards, so those count towards n: with n = 3, "a",
// a line break and "bcd" give "ab". The limit is in code points, not bytes.
std::string clip_chars(std::string_view text, std::size_t n) {
  auto cps = eng::utf8::decode(text);
  if (cps.size() > n) cps.resize(n);
  std::u32string clean;
  for (char32_t c : cps)
    if (!eng::utf8::is_control(c)) clean.push_back(c);
  return eng::utf8::encode(clean);
}
std::string upper_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}
}  // namespace

Lobby::Lobby(Env env) : env_(std::move(env)) {}

// The flag is lowered before anything else, so an account callback that arrives later returns
// without touching the destroyed lobby.
Lobby::~Lobby() {
  *alive_ = false;
  if (queue_) queue_->close();
}

// Accepts capitals only, unlike the account's own check, so codes must be upper-cased before they
// get here.
bool Lobby::valid_room_code(std::string_view code) {
  if (code.size() != ROOM_CODE_LEN) return false;
  return std::all_of(code.begin(), code.end(), [](char c) { return ROOM_CHARS.find(c) != std::string_view::npos; });
}

void Lobby::open() {
  // A link left open by an earlier match is closed before a new one can be made.
  if (env_.current_link)
    if (NetLink* l = env_.current_link()) l->close();
  GameSettings::online = false;
  internet_ = true;
  if (!env_.config_path.empty()) {
    eng::ConfigFile cfg;
    if (cfg.load(env_.config_path)) {
      auto v = cfg.get_value("net", "internet", true);
      // Internet mode is the default: it applies without a file, without the key, or when the
      // value is not a boolean.
      internet_ = v.is_boolean() ? v.get<bool>() : true;
    }
  }
  if (internet_) warm_up();
}

// Signs in ahead of time so that token and profile are ready when the player needs them. The error
// is only kept, for the profile button to show; success stores "" and so clears an old one. There
// is no req_ test because the outcome matters in whichever state it arrives.
void Lobby::warm_up() {
  if (!env_.account) return;
  std::weak_ptr<bool> alive = alive_;
  env_.account->login([this, alive](const std::string& err) {
    if (alive.expired() || !*alive.lock()) return;
    login_error_ = err;
  });
}

void Lobby::save_config(const std::string& last) {
  if (env_.config_path.empty()) return;
  eng::ConfigFile cfg;
  // Loaded first so that other settings in the file survive the save. A file that cannot be loaded
  // does not stop the write.
  cfg.load(env_.config_path);
  cfg.set_value("net", "internet", internet_);
  // An empty last leaves the stored address alone, as when only the mode is switched.
  if (!last.empty()) cfg.set_value("net", "last", last);
  cfg.save(env_.config_path);
}

void Lobby::show(const std::string& text) {
  // What the player was told, for whoever reads the log of a session that went wrong.
  eng::log_line("lobby", text);
  flash_ = text;
  flash_left_ = FLASH_SECONDS;
}

void Lobby::back_to_choice() {
  // Raising req_ retires the account callbacks still under way. The link and the queue are left
  // alone, so callers that have one must drop it first.
  ++req_;
  sound("back");
  state_ = State::CHOICE;
  GameSettings::online = false;
}

void Lobby::stop_search() {
  if (queue_) queue_->close();
  queue_.reset();
}

// Ends whatever attempt is running: pending callbacks, search and link. Clearing link_ does not
// close the link, so close() has to come first. It can be called with nothing open.
void Lobby::drop_link() {
  ++req_;
  stop_search();
  if (link_) link_->close();
  link_ = nullptr;
}

// Called once host(), join() or connect_relay() has returned 0; a start that fails at once is
// handled by its caller through the return value.
void Lobby::listen() {
  if (!link_) return;
  link_->failed.connect(this, [this](const std::string& r) { on_failed(r); });
  link_->connected.connect(this, [this] { on_connected(); });
  link_->disconnected.connect(this, [this] {
    drop_link();
    back_to_choice();
    show("Connexion perdue");
  });
}

void Lobby::update(double delta) {
  flash_left_ = std::max(0.0, flash_left_ - delta);
  if (state_ == State::CONNECTING) {
    // The clock starts before any sign-in that start_join() needs, so a slow login counts towards
    // the limit too. drop_link() then makes its late answer void.
    connect_time_ += delta;
    if (connect_time_ > (internet_ ? RELAY_TIMEOUT : CONNECT_TIMEOUT)) {
      drop_link();
      // A matched player typed no code, so the keypad would be of no use; the others return to it
      // with their entry still in place.
      state_ = matched_ ? State::CHOICE : State::JOIN;
      show("Pas de réponse : vérifie le code et ta connexion");
    }
  } else if (state_ == State::SEARCHING) {
    q_time_ += delta;
    poll_queue();
  }
}

// Ids are looked up within the current state only, so a button that does not belong to it has no
// effect.
void Lobby::press(const std::string& id) {
  switch (state_) {
    case State::CHOICE:
      if (id == "host") host();
      else if (id == "join") open_keypad();
      else if (id == "quick") {
        if (internet_) start_quick();
      } else if (id == "profile") {
        // Without a profile, the press shows the last login error, or a waiting message, and tries
        // the sign-in again.
        if (!env_.account || !env_.account->has_profile()) {
          show(login_error_.empty() ? "Connexion au serveur… réessaie dans un instant" : login_error_);
          warm_up();
        } else {
          sound("confirm");
          if (env_.open_profile) env_.open_profile();
        }
      } else if (id == "mode") {
        internet_ = !internet_;
        save_config();
        sound("move");
        if (internet_) warm_up();
      } else if (id == "back") {
        sound("back");
        if (env_.go) env_.go(MENU);
      }
      return;
    case State::HOSTING:
      if (id == "back") {
        // Also raises req_, so a room that the server creates after this press is ignored.
        drop_link();
        back_to_choice();
      }
      return;
    case State::JOIN:
      // Keypad ids are "k" plus the symbol: "k7" adds '7'. Internet mode takes room symbols up to
      // the code length, local mode digits and dots up to ADDRESS_LEN; anything else is ignored.
      if (id.size() == 2 && id[0] == 'k') {
        const char c = id[1];
        const bool ok = internet_ ? ROOM_CHARS.find(c) != std::string_view::npos : (c == '.' || (c >= '0' && c <= '9'));
        if (!ok || address_.size() >= (internet_ ? ROOM_CODE_LEN : ADDRESS_LEN)) return;
        address_.push_back(c);
        sound("move");
      } else if (id == "del") {
        if (!address_.empty()) address_.pop_back();
        sound("move");
      } else if (id == "ok") {
        start_join();
      } else if (id == "back") {
        back_to_choice();
      }
      return;
    case State::CONNECTING:
      if (id == "back") {
        drop_link();
        state_ = matched_ ? State::CHOICE : State::JOIN;
      }
      return;
    case State::SEARCHING:
      if (id == "back") {
        stop_search();
        back_to_choice();
      }
      return;
  }
}

void Lobby::host() {
  if (!internet_) {
    link_ = env_.open_link ? env_.open_link() : nullptr;
    // Any result but 0 is a failure. The state has not changed yet, so the player is still at the
    // choice.
    if (!link_ || link_->host() != 0) {
      drop_link();
      show("Impossible d'héberger (réseau indisponible)");
      return;
    }
    matched_ = false;
    sound("confirm");
    listen();
    state_ = State::HOSTING;
    return;
  }
  sound("confirm");
  matched_ = false;
  // Cleared because the state changes before the server answers; until then there is no code.
  room_code_.clear();
  state_ = State::HOSTING;
  const int r = ++req_;
  if (!env_.account) return;
  std::weak_ptr<bool> alive = alive_;
  env_.account->create_room([this, alive, r](const LobbyAccount::Room& room) {
    // If the request went out with req_ at 7 and the player has since gone back, req_ is at least
    // 8 and this reply is dropped instead of opening a link nobody waits for.
    if (alive.expired() || !*alive.lock() || req_ != r) return;
    if (!room.error.empty() || !valid_room_code(room.code)) {
      back_to_choice();
      // A code outside the server's alphabet is the server's fault, never a path or a label.
      show(room.error.empty() ? "Serveur injoignable" : room.error);
      return;
    }
    room_code_ = room.code;
    eng::log_line("lobby", "salle créée : " + room.code);
    link_ = env_.open_link ? env_.open_link() : nullptr;
    if (!link_) return;
    link_->room_code = room.code;
    if (link_->connect_relay(env_.account->room_url(room.code), env_.account->token()) != 0) {
      drop_link();
      back_to_choice();
      show("Impossible de joindre le serveur");
      return;
    }
    listen();
  });
}

void Lobby::open_keypad() {
  sound("confirm");
  address_.clear();
  if (!internet_) {
    std::string last;
    if (!env_.config_path.empty()) {
      eng::ConfigFile cfg;
      if (cfg.load(env_.config_path)) {
        auto v = cfg.get_value("net", "last", "");
        if (v.is_string()) last = v.get<std::string>();
      }
    }
    // Only what the keypad could have typed.
    if (last.size() > ADDRESS_LEN ||
        !std::all_of(last.begin(), last.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); }))
      last.clear();
    // The last address that worked as input comes first. Otherwise the player gets the start of
    // this machine's own address: a.b.c.d gives "a.b.c.", leaving the last number to type.
    if (!last.empty()) {
      address_ = last;
    } else if (env_.local_addresses) {
      auto list = env_.local_addresses();
      if (!list.empty()) {
        const auto dot = list.front().rfind('.');
        if (dot != std::string::npos) address_ = list.front().substr(0, dot + 1);
      }
    }
  }
  state_ = State::JOIN;
}

// Shared by typed codes and quick matches; the caller has already set CONNECTING and reset the
// clock. matched_attempt only decides where a failure leads: back to the choice or back to the
// keypad.
void Lobby::relay_to(const std::string& code, bool matched_attempt) {
  link_ = env_.open_link ? env_.open_link() : nullptr;
  if (!link_) return;
  link_->room_code = code;
  const std::string token = env_.account ? env_.account->token() : std::string();
  const std::string url = env_.account ? env_.account->room_url(code) : std::string();
  if (link_->connect_relay(url, token) != 0) {
    drop_link();
    if (matched_attempt) back_to_choice();
    else state_ = State::JOIN;
    show("Impossible de joindre le serveur");
    return;
  }
  listen();
}

void Lobby::start_join() {
  if (internet_) {
    // Only the length needs checking, since the keypad lets no other symbols through.
    if (address_.size() != ROOM_CODE_LEN) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "Code incomplet : %d caractères", static_cast<int>(ROOM_CODE_LEN));
      show(buf);
      return;
    }
    sound("confirm");
    matched_ = false;
    connect_time_ = 0;
    state_ = State::CONNECTING;
    const int r = ++req_;
    const std::string code = upper_ascii(address_);
    // The relay needs a token, so without one the login runs first and relay_to() follows in its
    // callback. The code is captured by value, as address_ may change in the meantime.
    if (env_.account && env_.account->token().empty()) {
      std::weak_ptr<bool> alive = alive_;
      env_.account->login([this, alive, r, code](const std::string& err) {
        if (alive.expired() || !*alive.lock() || req_ != r) return;
        if (!err.empty()) {
          state_ = State::JOIN;
          show(err);
          return;
        }
        relay_to(code, false);
      });
      return;
    }
    relay_to(code, false);
    return;
  }
  // Three dots stand for four numbers. The rest of the address is left to join(), whose result is
  // tested below.
  if (std::count(address_.begin(), address_.end(), '.') != 3) {
    show("Code incomplet : 4 nombres séparés par des points");
    return;
  }
  matched_ = false;
  link_ = env_.open_link ? env_.open_link() : nullptr;
  if (!link_ || link_->join(address_) != 0) {
    drop_link();
    show("Code invalide");
    return;
  }
  sound("confirm");
  // Saved only after join() has accepted the address, so a refused entry is not offered next time.
  save_config(address_);
  listen();
  connect_time_ = 0;
  state_ = State::CONNECTING;
}

void Lobby::start_quick() {
  sound("confirm");
  state_ = State::SEARCHING;
  q_time_ = 0;
  q_hello_ = false;
  opponent_.clear();
  const int r = ++req_;
  // Used directly when a token is present and after the login otherwise. The callback holds its
  // own copy because it may run once start_quick() has returned.
  auto open_queue = [this] {
    queue_ = env_.open_queue && env_.account ? env_.open_queue(env_.account->queue_url()) : nullptr;
    if (!queue_) {
      back_to_choice();
      show("Impossible de joindre le serveur");
    }
  };
  if (env_.account && env_.account->token().empty()) {
    std::weak_ptr<bool> alive = alive_;
    env_.account->login([this, alive, r, open_queue](const std::string& err) {
      if (alive.expired() || !*alive.lock() || req_ != r) return;
      if (!err.empty()) {
        back_to_choice();
        show(err);
        return;
      }
      open_queue();
    });
    return;
  }
  open_queue();
}

void Lobby::poll_queue() {
  if (!queue_) return;
  queue_->poll();
  switch (queue_->state()) {
    case RelaySocket::State::OPEN: {
      // The greeting with the token goes out once per search, on the first poll that finds the
      // socket open; start_quick() resets the flag.
      if (!q_hello_) {
        q_hello_ = true;
        queue_->send_text(nlohmann::json{{protocol::KIND, protocol::msg::HELLO}, {protocol::field::TOKEN, env_.account ? env_.account->token() : ""}}.dump());
      }
      auto frames = queue_->take_frames();
      for (auto& f : frames) {
        // Handling a frame may end the search and destroy the queue, as a match does, so both are
        // tested again before the next frame and the remaining ones are dropped.
        if (!queue_ || state_ != State::SEARCHING) return;
        if (!f.binary) queue_frame(f.data);
      }
      return;
    }
    case RelaySocket::State::CLOSED: {
      // The server closes the queue right after its match: what came before the close counts.
      for (auto& f : queue_->take_frames()) {
        if (!queue_ || state_ != State::SEARCHING) return;
        if (!f.binary) queue_frame(f.data);
      }
      // When one of those last frames was a match, the lobby is already connecting and the close
      // must not send it back to the choice.
      if (!queue_ || state_ != State::SEARCHING) return;
      // Copied out before reset() destroys the socket that holds it.
      const std::string reason = queue_->close_reason();
      queue_.reset();
      back_to_choice();
      if (reason == protocol::reason::TIMEOUT) {
        show("Aucun adversaire pour l'instant, réessaie");
      } else if (reason == protocol::reason::UNAUTHORIZED) {
        // With the token gone, the next attempt takes the login path and gets a new one.
        if (env_.account) env_.account->clear_token();
        show("Connexion refusée, réessaie");
      } else {
        show("Serveur injoignable");
      }
      return;
    }
    default: return;
  }
}

void Lobby::queue_frame(const std::string& text) {
  // The relay passes on what the other side sent: the one bounded parse, like every outside text.
  const auto j = eng::json_util::parse_object(text);
  if (!j.is_object()) return;
  const auto t = j.find(protocol::KIND);
  if (t == j.end() || !t->is_string()) return;
  const std::string kind = t->get<std::string>();
  if (kind == protocol::msg::ERROR) {
    const auto e = j.find(protocol::field::REASON);
    // A reason that is not a string is shown as its JSON text, and a missing one as "". It comes
    // from outside, so it is clipped and stripped of control characters before display.
    const std::string reason = e == j.end() ? std::string() : (e->is_string() ? e->get<std::string>() : e->dump());
    // A refused token is forgotten whichever way the server says so.
    if (reason == protocol::reason::UNAUTHORIZED && env_.account) env_.account->clear_token();
    stop_search();
    back_to_choice();
    show("Recherche interrompue (" + clip_chars(reason, REASON_CHARS) + ")");
  } else if (kind == protocol::msg::MATCH) {
    std::string name, code;
    if (auto o = j.find(protocol::field::OPPONENT); o != j.end() && o->is_object())
      if (auto n = o->find(protocol::field::NAME); n != o->end() && n->is_string()) name = n->get<std::string>();
    if (auto c = j.find(protocol::field::CODE); c != j.end() && c->is_string()) code = c->get<std::string>();
    // The queue has done its job once a match arrives. Name and code were copied out above, so
    // nothing here depends on it any longer.
    stop_search();
    if (!valid_room_code(code)) {
      back_to_choice();
      show("Serveur injoignable");
      return;
    }
    opponent_ = clip_chars(name, NAME_CHARS);
    sound("pick");
    // Set before relay_to(), so that a later failure or timeout leads to the choice and not to the
    // keypad.
    matched_ = true;
    connect_time_ = 0;
    state_ = State::CONNECTING;
    relay_to(code, true);
  }
}

void Lobby::on_failed(const std::string& reason) {
  // Worked out before state_ is overwritten. A typed code or address returns to the keypad for
  // correction; a host or a matched player returns to the choice.
  const bool code_join = state_ == State::CONNECTING && !matched_;
  drop_link();
  if (reason == protocol::reason::UNAUTHORIZED && env_.account) env_.account->clear_token();
  state_ = code_join ? State::JOIN : State::CHOICE;
  GameSettings::online = false;
  if (reason == protocol::reason::NO_ROOM) show("Salon introuvable : vérifie le code");
  else if (reason == protocol::reason::FULL) show("Ce salon est déjà complet");
  else if (reason == protocol::reason::UNAUTHORIZED) show("Connexion refusée, réessaie");
  else show("Serveur injoignable");
}

void Lobby::on_connected() {
  if (!link_) return;
  sound("pick");
  GameSettings::mode = GameSettings::Mode::VERSUS;
  GameSettings::online = true;
  // The host plays side 0 and the other player side 1, so the two machines agree without a further
  // exchange.
  GameSettings::online_side = link_->is_host ? 0 : 1;
  GameSettings::p2_human = true;
  GameSettings::stage = -1;
  // The link stays open for the screens that follow.
  link_ = nullptr;
  // Comes last, so the next screen finds the settings in place and this lobby no longer holding
  // the link.
  if (env_.go) env_.go(SELECT);
}

}  // namespace game::online
