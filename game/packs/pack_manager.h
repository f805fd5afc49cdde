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
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

// One entry of a catalogue.
struct PackRecord {
  std::string id;
  std::string version;  // a number in the file is taken as its text
  std::string sha256;
  std::int64_t size = 0;
  std::string probe;
  bool required = true;

  // Empty when the entry is not an object or its id or version could not be a file name.
  static std::optional<PackRecord> from_json(const nlohmann::json& j);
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
  static const std::map<std::string, std::string> VARIANT_PREFIX;
  // The two idle animations whose presence means every character is in the game.
  static constexpr const char* FULL_GAME_PROBES[2] = {"assets/characters/zamble/idle",
                                                      "assets/characters/sabreur/idle"};

  std::string base_url;
  std::string token;
  std::vector<PackRecord> catalog;
  Json installed = Json::object();
  bool force_download = false;

  PackManager();

  // Writes the token to session.cfg, keeping the file's other keys.
  void save_session() const;

  bool is_available(const PackRecord& pack) const;
  bool is_installed(const PackRecord& pack) const;
  bool is_outdated(const PackRecord& pack) const;
  // The game patch already built in: its version is at most apk_base().
  static bool in_build(const PackRecord& pack);
  void mount_installed();
  static bool has_full_game();
  bool all_required_ready() const;
  // Mounts installed packs whose content is missing on the way.
  std::vector<PackRecord> missing_packs();

  static int apk_base();
  static std::string web_variant();
  static void forget_web_variant();  // tests

  // --- the files ---
  static bool valid_id(std::string_view id);
  static bool valid_version(std::string_view version);
  // "packs/<id>_v<version>.pck" and "packs/<id>.part" (relative to the user data folder), or
  // "" when the id or version is refused.
  static std::string pack_file(std::string_view id, std::string_view version);
  static std::string part_file(std::string_view id);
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
};

}  // namespace game
