#pragma once
// The online lobby's logic: where two players find each other before an online versus match,
// on the Internet (a room by code, or the quick-match queue, through the server's relay) or on
// the local Wi-Fi (one device hosts, the other types its address). All input arrives as ids
// handed to press(); the screen turns keys, pad and pointer into them and draws the state.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/trackable.h"
#include "game/core/scene_paths.h"
#include "game/online/net_link.h"
#include "protocol/protocol.h"

namespace game::online {

// What the lobby needs of the account: sign-in, rooms, the server's addresses and the token.
class LobbyAccount {
 public:
  struct Room {
    std::string code;
    std::string error;  // a French message; "" with a code
  };
  virtual ~LobbyAccount() = default;
  // "" on success or a French message.
  virtual void login(std::function<void(const std::string&)> done) = 0;
  virtual void create_room(std::function<void(const Room&)> done) = 0;
  virtual std::string queue_url() const = 0;
  virtual std::string room_url(const std::string& code) const = 0;
  virtual std::string token() const = 0;
  // A refused token is forgotten (not saved), so the next attempt signs in again.
  virtual void clear_token() = 0;
  virtual bool has_profile() const = 0;
  virtual std::string profile_name() const = 0;
  virtual long long profile_avatar() const { return 0; }
};

class Lobby : public eng::Trackable {
 public:
  enum class State { CHOICE, HOSTING, JOIN, CONNECTING, SEARCHING };

  static constexpr double CONNECT_TIMEOUT = 8.0;
  static constexpr double RELAY_TIMEOUT = 14.0;
  static constexpr std::size_t ROOM_CODE_LEN = protocol::ROOM_CODE_LEN;
  static constexpr std::size_t ADDRESS_LEN = 15;
  static constexpr std::string_view ROOM_CHARS = protocol::ROOM_CHARS;
  static constexpr double FLASH_SECONDS = 3.0;
  static constexpr std::size_t NAME_CHARS = 24;
  static constexpr std::size_t REASON_CHARS = 40;
  static constexpr const char* CONFIG = "online.cfg";

  static constexpr const char* MENU = scene_path::MAIN_MENU;
  static constexpr const char* PROFILE = scene_path::PROFILE;
  static constexpr const char* SELECT = scene_path::CHARACTER_SELECT;
  static constexpr const char* SELF = scene_path::ONLINE_LOBBY;

  // What the lobby reaches outside itself; each has a working default in the game.
  struct Env {
    LobbyAccount* account = nullptr;
    std::function<NetLink*()> open_link;
    std::function<NetLink*()> current_link;
    std::function<std::unique_ptr<RelaySocket>(const std::string& url)> open_queue;
    std::function<void(const char*)> sound;
    std::function<void(const std::string&)> go;
    // The profile screen comes back here (its return scene is set before going).
    std::function<void()> open_profile;
    std::function<std::vector<std::string>()> local_addresses;
    std::string config_path;  // "" keeps nothing
  };

  explicit Lobby(Env env);
  ~Lobby();

  // The screen opens: leftover link closed, online play off, network from online.cfg.
  void open();
  void update(double delta);
  void press(const std::string& id);

  State state() const { return state_; }
  bool internet() const { return internet_; }
  const std::string& address() const { return address_; }
  const std::string& room_code() const { return room_code_; }
  const std::string& login_error() const { return login_error_; }
  const std::string& opponent() const { return opponent_; }
  bool matched() const { return matched_; }
  const std::string& flash() const { return flash_; }
  double flash_left() const { return flash_left_; }
  double search_time() const { return q_time_; }
  double connect_time() const { return connect_time_; }
  NetLink* link() const { return link_; }
  LobbyAccount* account() const { return env_.account; }

  // Whether a text is a room code of the server's alphabet.
  static bool valid_room_code(std::string_view code);

 private:
  void back_to_choice();
  void drop_link();
  void show(const std::string& text);
  void listen();
  void host();
  void open_keypad();
  void start_join();
  void start_quick();
  void poll_queue();
  void queue_frame(const std::string& text);
  void on_failed(const std::string& reason);
  void on_connected();
  void warm_up();
  void save_config(const std::string& last = {});
  void stop_search();
  void relay_to(const std::string& code, bool matched_attempt);
  void sound(const char* s) {
    if (env_.sound) env_.sound(s);
  }

  Env env_;
  State state_ = State::CHOICE;
  bool internet_ = true;
  NetLink* link_ = nullptr;
  std::string address_;
  std::string room_code_;
  std::string login_error_;
  std::unique_ptr<RelaySocket> queue_;
  bool q_hello_ = false;
  double q_time_ = 0;
  bool matched_ = false;
  std::string opponent_;
  int req_ = 0;
  std::string flash_;
  double flash_left_ = 0;
  double connect_time_ = 0;
  // Lets callbacks that outlive the lobby know it is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game::online
