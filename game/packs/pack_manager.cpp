#include "game/packs/pack_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/io/config_file.h"
#include "engine/io/file_util.h"
#include "engine/io/json_util.h"
#include "engine/io/resources.h"
#include "engine/io/user_data.h"
#include "engine/os/os.h"
#include "game/core/pref.h"
#include "game/core/web_bridge.h"

namespace game {

namespace ju = eng::json_util;

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_lower_alnum(char c) { return is_digit(c) || (c >= 'a' && c <= 'z'); }
bool is_alnum(char c) { return is_lower_alnum(c) || (c >= 'A' && c <= 'Z'); }

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// A record of installed.json that is an object, else nullptr.
const nlohmann::json* installed_record(const nlohmann::json& installed, const std::string& id) {
  const nlohmann::json* r = ju::find(installed, id);
  return r && r->is_object() ? r : nullptr;
}

bool is_web() { return eng::os::has_feature("web"); }

struct VariantCache {
  bool known = false;
  std::string value;
};
VariantCache& variant_cache() {
  static VariantCache c;
  return c;
}

}  // namespace

const std::map<std::string, std::string> PackManager::VARIANT_PREFIX = {{"desktop", "w"}, {"lite", "l"}};

std::optional<PackRecord> PackRecord::from_json(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  PackRecord r;
  r.id = ju::get_string(j, "id");
  r.version = ju::get_text(j, "version");
  if (!PackManager::valid_id(r.id) || !PackManager::valid_version(r.version)) return std::nullopt;
  r.sha256 = ju::get_string(j, "sha256");
  r.size = std::max<std::int64_t>(0, ju::get_int(j, "size"));
  r.probe = ju::get_string(j, "probe");
  r.required = ju::get_bool(j, "required", true);
  return r;
}

PackManager::PackManager() {
  resolve_server();
  force_download = eng::os::has_arg("--force-packs");
  eng::fs::make_dirs(user_path(PACK_DIR));
  load_state();
  if (is_web()) purge_foreign_variant();
  load_session();
}

void PackManager::resolve_server() {
  eng::ConfigFile cfg;
  if (eng::res::exists(CONFIG_FILE) && cfg.load_resource(CONFIG_FILE))
    base_url = ju::as_string(cfg.get_value("server", "base_url"));
  if (auto s = eng::os::arg_value("--server=")) base_url = *s;
  if (is_web()) {
    std::string page = WebBridge::eval(
        "(function(){var q=new URLSearchParams(location.search).get('server');"
        "return q?q:location.origin;})()");
    if (page.rfind("http", 0) == 0) base_url = page;
  }
  while (!base_url.empty() && base_url.back() == '/') base_url.pop_back();
}

void PackManager::load_state() {
  installed = read_installed();
  catalog.clear();
  auto text = eng::fs::read_file(user_path(CATALOG_FILE));
  if (!text) return;
  const Json doc = ju::parse_or_null(*text);
  if (!doc.is_object()) return;
  for (const Json& entry : ju::get_array(doc, "packs")) {
    // An entry that could not name its file counts as absent.
    if (auto r = PackRecord::from_json(entry)) catalog.push_back(std::move(*r));
  }
}

void PackManager::purge_foreign_variant() {
  const std::string variant = web_variant();
  const auto it = VARIANT_PREFIX.find(variant);
  const std::string wanted = it == VARIANT_PREFIX.end() ? "" : it->second;
  bool removed = false;
  for (auto e = installed.begin(); e != installed.end();) {
    const std::string id = e.key();
    const std::string version = e.value().is_object() ? ju::get_text(e.value(), "version") : "";
    const std::string prefix = !version.empty() && !is_digit(version[0]) ? version.substr(0, 1) : "";
    if (id == "game" || prefix == wanted) {
      ++e;
      continue;
    }
    // Only a file this record could name is deleted; a bad record is just forgotten.
    const std::string file = pack_file(id, version);
    if (!file.empty()) eng::fs::remove_file(user_path(file));
    e = installed.erase(e);
    removed = true;
  }
  if (!removed) return;
  catalog.clear();
  eng::fs::remove_file(user_path(CATALOG_FILE));
  eng::fs::write_file_atomic(user_path(STATE_FILE), ju::stringify(installed));
}

void PackManager::load_session() {
  token.clear();
  const std::string path = user_path(SESSION_FILE);
  if (!eng::fs::is_file(path)) return;
  eng::ConfigFile cfg;
  cfg.load(path);
  token = ju::as_string(cfg.get_value("session", "token"));
}

void PackManager::save_session() const {
  const std::string path = user_path(SESSION_FILE);
  eng::ConfigFile cfg;
  if (eng::fs::is_file(path)) cfg.load(path);
  cfg.set_value("session", "token", token);
  cfg.save(path, true);
}

bool PackManager::is_available(const PackRecord& pack) const {
  return !force_download && eng::res::exists(pack.probe);
}

bool PackManager::is_installed(const PackRecord& pack) const {
  const Json* r = installed_record(installed, pack.id);
  if (!r || !ju::find(*r, "version") || !ju::find(*r, "sha256")) return false;
  if (ju::get_text(*r, "version") != pack.version || ju::get_string(*r, "sha256") != pack.sha256) return false;
  const std::string file = pack_file(pack.id, pack.version);
  return !file.empty() && eng::fs::is_file(user_path(file));
}

bool PackManager::is_outdated(const PackRecord& pack) const {
  const Json* r = installed_record(installed, pack.id);
  if (!r) return false;
  return ju::get_text(*r, "version") != pack.version || ju::get_string(*r, "sha256") != pack.sha256;
}

bool PackManager::in_build(const PackRecord& pack) {
  const auto v = ju::parse(pack.version);
  const std::int64_t n = v ? ju::as_int(*v, 0) : 0;
  return n <= apk_base();
}

void PackManager::mount_installed() {
  for (const PackRecord& pack : catalog) {
    if (pack.id == "game") continue;
    if (is_installed(pack) && !eng::res::exists(pack.probe))
      eng::res::mount(user_path(pack_file(pack.id, pack.version)));
  }
}

bool PackManager::has_full_game() {
  return std::all_of(std::begin(FULL_GAME_PROBES), std::end(FULL_GAME_PROBES),
                     [](const char* p) { return eng::res::exists(p); });
}

bool PackManager::all_required_ready() const {
  if (catalog.empty()) return false;
  for (const PackRecord& pack : catalog) {
    if (pack.id != "game" && pack.required && !eng::res::exists(pack.probe)) return false;
  }
  return true;
}

std::vector<PackRecord> PackManager::missing_packs() {
  std::vector<PackRecord> out;
  for (const PackRecord& pack : catalog) {
    if (!pack.required) continue;
    if (pack.id == "game" && (is_web() || in_build(pack))) continue;
    if (is_available(pack) && !is_outdated(pack)) continue;
    if (is_installed(pack)) {
      if (pack.id == "game") continue;  // the patch loader mounts it at the next start
      eng::res::mount(user_path(pack_file(pack.id, pack.version)));
      if (eng::res::exists(pack.probe)) continue;
    }
    out.push_back(pack);
  }
  return out;
}

int PackManager::apk_base() {
  const auto* patch = dynamic_cast<const PatchBase*>(Pref::node("PatchLoader"));
  return patch ? patch->base_patch() : 0;
}

std::string PackManager::web_variant() {
  if (!is_web()) return "";
  VariantCache& c = variant_cache();
  if (c.known) return c.value;
  std::string v = WebBridge::eval("new URLSearchParams(location.search).get('variant')||''");
  if (v == "none") {
    v.clear();
  } else if (v != "lite" && v != "desktop") {
    v = WebBridge::eval(
        "(function(){var g=document.createElement('canvas').getContext('webgl2');if(!g)return '';"
        "if(g.getExtension('WEBGL_compressed_texture_s3tc')||g.getExtension('EXT_texture_compression_bptc'))"
        "return 'desktop';return g.getParameter(g.MAX_TEXTURE_SIZE)<16384?'lite':'';})()");
  }
  if (v != "lite" && v != "desktop") v.clear();
  c.known = true;
  c.value = v;
  return v;
}

void PackManager::forget_web_variant() { variant_cache() = {}; }

bool PackManager::valid_id(std::string_view id) {
  if (id.empty() || id.size() > 64 || !is_lower_alnum(id[0])) return false;
  return std::all_of(id.begin(), id.end(), [](char c) { return is_lower_alnum(c) || c == '_'; });
}

bool PackManager::valid_version(std::string_view version) {
  if (version.empty() || version.size() > 32 || !is_alnum(version[0])) return false;
  return std::all_of(version.begin(), version.end(), [](char c) { return is_alnum(c) || c == '.' || c == '-'; });
}

std::string PackManager::pack_file(std::string_view id, std::string_view version) {
  if (!valid_id(id) || !valid_version(version)) return "";
  return std::string(PACK_DIR) + "/" + std::string(id) + "_v" + std::string(version) + ".pck";
}

std::string PackManager::part_file(std::string_view id) {
  if (!valid_id(id)) return "";
  return std::string(PACK_DIR) + "/" + std::string(id) + ".part";
}

std::string PackManager::user_path(std::string_view rel) { return eng::user_data::path(rel); }

PackManager::Json PackManager::read_installed() {
  auto text = eng::fs::read_file(user_path(STATE_FILE));
  if (!text) return Json::object();
  Json doc = ju::parse_or_null(*text);
  return doc.is_object() ? doc : Json::object();
}

std::int64_t PackManager::downloaded_bytes() {
  const std::string dir = user_path(PACK_DIR);
  std::int64_t total = 0;
  for (const std::string& name : eng::fs::list_dir(dir)) {
    if (!ends_with(name, ".pck")) continue;
    const std::int64_t n = eng::fs::file_size(dir + "/" + name);
    if (n > 0) total += n;
  }
  return total;
}

std::optional<std::int64_t> PackManager::free_bytes() {
  const std::int64_t n = eng::fs::free_space(eng::user_data::dir());
  if (n < 0) return std::nullopt;
  return n;
}

int PackManager::wipe_downloads() {
  const std::string dir = user_path(PACK_DIR);
  int failed = 0;
  for (const std::string& name : eng::fs::list_dir(dir)) {
    const std::string file = dir + "/" + name;
    if (!eng::fs::is_file(file)) continue;
    if (eng::res::is_mounted(file) && !eng::res::unmount(file))
      eng::log_error("packs", "impossible de démonter " + name);
    if (!eng::fs::remove_file(file)) {
      eng::log_error("packs", "impossible de supprimer " + name);
      ++failed;
    }
  }
  eng::log_line("packs", "contenus téléchargés supprimés");
  return failed;
}

}  // namespace game
