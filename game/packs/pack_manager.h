#pragma once
// The content packs on this device: the packs folder in the user data folder with its two
// records (installed.json, catalog.json), the content token in session.cfg, which catalogue
// entries are present, installed, outdated or still missing, and mounting the installed ones
// over the game's resources. The requests to the content server (guest login, catalogue,
// downloads) build on this class.
//
// Pack ids and versions come from the server and from files; they become file names only
// after the checks of valid_id and valid_version, so no record can name a file outside the
// packs folder.
#include "game/core/json_reply.h"
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/task.h"
#include "engine/net/http.h"

namespace game {

// One entry of a catalogue.
struct PackRecord {
  std::string id;
  std::string version;  // a number in the file is taken as its text
  std::string sha256;
  std::int64_t size = 0;
  std::string probe;
  bool required = true;

  // Empty when the entry is not an object or any field fails the checks of PackManager
  // (id, version, hash, size, probe): such an entry counts as absent.
  static std::optional<PackRecord> from_json(const nlohmann::json& j);
};


// Time limits of the network half; tests shorten them.
struct PackLimits {
  double connect_s = 15.0;
  // Silence from the request on: no response head, or a body that stops, this long ends the
  // attempt.
  double idle_s = 20.0;
  // One ranged attempt, head and body.
  double attempt_s = 600.0;
  // Everything spent on one pack, waits included: a server that trickles a few bytes per
  // attempt resets the attempt count for ever otherwise.
  double pack_s = 4 * 3600.0;
  // The wait after the n-th fruitless attempt is n times this.
  double retry_step_s = 1.5;
};

// What the pack manager needs of the patch loader singleton ("PatchLoader"): the number of
// the game patch built into the game.
class PatchBase {
 public:
  virtual ~PatchBase() = default;
  virtual int base_patch() const = 0;
};

class PackManager {
 public:
  using Json = nlohmann::json;

  static constexpr const char* PACK_DIR = "packs";
  static constexpr const char* STATE_FILE = "packs/installed.json";
  static constexpr const char* CATALOG_FILE = "packs/catalog.json";
  static constexpr const char* SESSION_FILE = "session.cfg";
  static constexpr const char* CONFIG_FILE = "config/server.cfg";
  static constexpr int MAX_TRIES = 6;
  static constexpr int MIN_FREE_MB = 50;
  // A fresh download link refused this many times in a row ends the pack's download.
  static constexpr int MAX_LINK_REFUSALS = 3;
  static constexpr std::int64_t MAX_PACK_SIZE = std::int64_t(4) << 30;
  static constexpr const char* SESSION_REFUSED = "Le serveur refuse la session.";
  static const std::map<std::string, std::string> VARIANT_PREFIX;
  // The two idle animations whose presence means every character is in the game.
  static constexpr const char* FULL_GAME_PROBES[2] = {"assets/characters/zamble/idle",
                                                      "assets/characters/sabreur/idle"};

  std::string base_url;
  std::string token;
  std::vector<PackRecord> catalog;
  Json installed = Json::object();
  bool force_download = false;
  // Called as (done bytes, total bytes, pack id) after every batch of a download.
  std::function<void(std::int64_t, std::int64_t, const std::string&)> on_progress;
  // A game patch was installed by this manager: it is used from the next start.
  bool restart_needed = false;
  PackLimits limits;
  // Free bytes where the user data lives; tests replace it (an empty result: unknown).
  std::function<std::optional<std::int64_t>()> free_space = [] { return free_bytes(); };
  // A PEM file of CAs to trust instead of the system's (tests).
  std::string ca_file;

  PackManager();

  // Writes the token to session.cfg, keeping the file's other keys.
  void save_session() const;

  bool is_available(const PackRecord& pack) const;
  bool is_installed(const PackRecord& pack) const;
  bool is_outdated(const PackRecord& pack) const;
  // The game patch already built in: its version is at most apk_base().
  static bool in_build(const PackRecord& pack);
  void mount_installed();
  // Mounts the installed file of a pack. A character pack whose archive holds anything outside
  // its own character folder is refused, so it can never replace another's files.
  static bool mount_pack(const PackRecord& pack);
  static bool has_full_game();
  bool all_required_ready() const;
  // Mounts installed packs whose content is missing on the way.
  std::vector<PackRecord> missing_packs();

  // --- the content server (coroutines of the caller's node) ---
  // The guest login: "" on success (the token is saved), else a message for the player.
  eng::Task<std::string> login();
  // "" on success, "auth" when the server refuses the token, else a message for the player.
  eng::Task<std::string> fetch_catalog(double timeout_s = 15.0);
  // Downloads, verifies, installs and mounts the packs in order: "" or the first failure.
  eng::Task<std::string> download_all(std::vector<PackRecord> packs);
  eng::Task<JsonReply> _request_json(const std::string& method, const std::string& path, const Json* body = nullptr,
                                     double timeout_s = 15.0);
  eng::Task<std::string> _fresh_link(const std::string& id);
  eng::Task<std::string> _download_pack(const PackRecord& pack);
  eng::Task<int> _fetch_range(const std::string& url, const std::string& part, std::int64_t have,
                              const PackRecord& pack);
  // The token in use came from a guest login of this process (a refusal of it right away is
  // the server's fault, not a stale session).
  static inline bool token_issued_here = false;

  static int apk_base();
  static std::string web_variant();
  static void forget_web_variant();  // tests

  // --- the files ---
  static bool valid_id(std::string_view id);
  static bool valid_version(std::string_view version);
  static bool valid_sha256(std::string_view hex);
  static bool valid_size(std::int64_t size);
  // A relative resource path: no scheme, no "..", "." or empty segment, no backslash.
  static bool valid_probe(std::string_view path);
  // A record of installed.json that passes the checks (an object with a valid version and
  // hash), else nullptr: an invalid record counts as absent.
  static const Json* installed_record(const Json& installed, std::string_view id);
  // "packs/<id>_v<version>.pck" and "packs/<id>_v<version>.part" (relative to the user data
  // folder), or "" when the id or version is refused. The only names this class touches.
  static std::string pack_file(std::string_view id, std::string_view version);
  static std::string part_file(std::string_view id, std::string_view version);
  // The same in the user data folder.
  static std::string user_path(std::string_view rel);

  // installed.json as read from disk: an object, empty when missing or not an object.
  static Json read_installed();
  // Bytes of the ".pck" files directly in the packs folder; 0 when it cannot be listed.
  static std::int64_t downloaded_bytes();
  // Free bytes where the user data lives, when the system tells.
  static std::optional<std::int64_t> free_bytes();
  // Deletes every file directly in the packs folder (folders stay). Packs mounted from there
  // are unmounted first, so nothing reads a deleted file and the presence tests that follow
  // see only what the game itself holds. Returns the number of files that could not be
  // deleted.
  static int wipe_downloads();

  // The player asked for an update check: the boot sequence then checks the catalogue even
  // when every character is already in the game. It clears the flag when it reads it.
  static inline bool check_requested = false;

 private:
  void resolve_server();
  void load_state();
  void purge_foreign_variant();
  void load_session();
  template <class T>
  eng::Task<T> settle(eng::Completion<T> done);
  void drop_other_partials(const PackRecord& pack);
  std::string install(const PackRecord& pack, const std::string& part);

  eng::net::HttpClient http_;
  std::int64_t done_bytes_ = 0;
  std::int64_t total_bytes_ = 0;
};

}  // namespace game
