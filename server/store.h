#pragma once
// The stand-in's lasting state in SQLite: accounts and the device keys that reach them,
// tokens (kept as SHA-256 digests, never in the clear), rooms, reported results and Google
// link states. Every statement is prepared; outside text is only ever a bound value.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct sqlite3;

namespace stand_in {

struct Profile {
  int64_t id = 0;
  std::string name, country, fav_char, google_email;
  int avatar = 0, matches = 0, wins = 0;
  nlohmann::json to_json() const;
};

struct Room {
  std::string code;
  int64_t creator = 0;  // 0 for a queue room
  int64_t slot[2] = {0, 0};
  int64_t created = 0;
  bool used = false;  // a relay session ran in it; it never takes new clients
};

struct GoogleState {
  int64_t account = 0;
  int64_t created = 0;
  std::string mode, status, email, how;
  int64_t result_account = 0;
};

class Store {
 public:
  explicit Store(const std::string& path);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  bool ok() const { return db_ != nullptr; }

  // The account of a device key, made on first use with a "Joueur" pseudo.
  std::optional<Profile> account_for_device(const std::string& device_key);
  std::optional<Profile> profile(int64_t id);
  bool save_profile(const Profile& p);
  std::optional<int64_t> account_with_email(const std::string& email);
  // Every device key of one account now logs into another.
  bool move_devices(int64_t from, int64_t to);

  // A new random token for kind "online" (with its account) or "content".
  std::string issue_token(const std::string& kind, int64_t account);
  // The account behind a token (0 for a content token); nullopt when unknown.
  std::optional<int64_t> check_token(const std::string& kind, const std::string& token);

  bool insert_room(const Room& r);
  std::optional<Room> room(const std::string& code);
  bool update_room(const Room& r);
  bool room_exists(const std::string& code);

  // The host's start messages the relay saw in a room, counted in match order.
  int64_t started(const std::string& code);
  // Counts a start message whose match number is the next one; false for any other.
  bool note_start(const std::string& code, int64_t seq);

  enum class Report { RECORDED, CONFIRMED, DUPLICATE, VOIDED, ALREADY_VOID };
  // One report of one member for (code, seq) of a started match; credits the first, voids on
  // disagreement.
  Report report(const Room& room, int64_t seq, int64_t account, int winner);

  bool insert_google(const std::string& state, const GoogleState& g);
  std::optional<GoogleState> google(const std::string& state);
  bool update_google(const std::string& state, const GoogleState& g);

 private:
  bool exec(const char* sql);
  void credit(const Room& room, int winner, int sign);
  sqlite3* db_ = nullptr;
};

std::string to_hex(const unsigned char* bytes, size_t n);
std::string sha256_hex(const std::string& s);
std::string random_hex(size_t bytes);
// Wall-clock seconds; the tests move it forward to reach the expiries.
int64_t now_s();
void advance_clock(int64_t seconds);

}  // namespace stand_in
