/*
 * Decides, from two records on disk and the resources now present, which packs to mount, fetch or
 * delete. Construction settles the server address, reads the records, drops packs of another web
 * variant and restores the token. From then on `installed` says what was put on disk and `catalog`
 * what the server last offered. missing_packs compares the two with the loaded resources, mounts
 * what it can and returns the rest for download. The web variant is worked out once and shared by
 * all instances, since it sits in a function-level static.
 */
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
#include "protocol/protocol.h"

namespace game {

namespace ju = eng::json_util;
namespace pack_key = protocol::api::pack;

namespace {

// Plain ASCII ranges instead of <cctype>: the answer does not depend on the locale, and a byte of
// a UTF-8 sequence, negative where char is signed, simply falls outside and is refused.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_lower_alnum(char c) { return is_digit(c) || (c >= 'a' && c <= 'z'); }
bool is_alnum(char c) { return is_lower_alnum(c) || (c >= 'A' && c <= 'Z'); }

bool ends_with(std::string_view s, std::string_view suffix) {
  // The size test must come first: the subtraction is unsigned and would wrap for a string shorter
  // than the suffix.
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool is_web() { return eng::os::has_feature("web"); }

// The flag is separate from the value because an empty variant is a valid answer that must be
// remembered too.
struct VariantCache {
  bool known = false;
  std::string value;
};
VariantCache& variant_cache() {
  static VariantCache c;
  return c;
}

}  // namespace

// The letter a variant's pack versions start with: "w12" belongs to desktop, "l12" to lite, and
// "12" to neither. purge_foreign_variant relies on this.
const std::map<std::string, std::string> PackManager::VARIANT_PREFIX = {{protocol::api::variant::DESKTOP, "w"},
                                                                         {protocol::api::variant::LITE, "l"}};

std::optional<PackRecord> PackRecord::from_json(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  PackRecord r;
  r.id = ju::get_string(j, pack_key::ID);
  // A version is text or a whole number; any other number could not be its own file name.
  const nlohmann::json* v = ju::find(j, pack_key::VERSION);
  if (!v || !(v->is_string() || v->is_number_integer())) return std::nullopt;
  r.version = ju::as_text(*v);
  r.sha256 = ju::get_string(j, pack_key::SHA256);
  const nlohmann::json* size = ju::find(j, pack_key::SIZE);
  if (!size || !size->is_number_integer()) return std::nullopt;
  // An unsigned value above the signed 64-bit range would turn negative or wrap in
  // get<std::int64_t>(), so anything over the limit becomes -1 here and valid_size refuses it
  // below.
  r.size = size->is_number_unsigned() && size->get<std::uint64_t>() > std::uint64_t(PackManager::MAX_PACK_SIZE)
               ? -1
               : size->get<std::int64_t>();
  r.probe = ju::get_string(j, pack_key::PROBE);
  r.required = ju::get_bool(j, pack_key::REQUIRED, true);
  if (!PackManager::valid_id(r.id) || !PackManager::valid_version(r.version) || !PackManager::valid_sha256(r.sha256) ||
      !PackManager::valid_size(r.size) || !PackManager::valid_probe(r.probe))
    return std::nullopt;
  return r;
}

// load_state has to run before the purge, which works on `installed` and may empty the catalogue
// that was just read.
PackManager::PackManager() {
  resolve_server();
  force_download = eng::os::has_arg("--force-packs");
  eng::fs::make_dirs(user_path(PACK_DIR));
  load_state();
  if (is_web()) purge_foreign_variant();
  load_session();
}

// Later sources win: the config file, then --server=, then on the web the page's own parameter or
// origin. Trailing slashes are cut because _request_json appends the path directly to this text.
void PackManager::resolve_server() {
  eng::ConfigFile cfg;
  if (eng::res::exists(CONFIG_FILE) && cfg.load_resource(CONFIG_FILE))
    base_url = ju::as_string(cfg.get_value("server", "base_url"));
  if (auto s = eng::os::arg_value("--server=")) base_url = *s;
  if (is_web()) {
    std::string page = WebBridge::eval(
        "(function(){var q=new URLSearchParams(location.search).get('server');"
        "return q?q:location.origin;})()");
    // A prefix test: an empty result, or the origin "null" that browsers give for local file
    // pages, leaves the earlier address in place.
    if (page.rfind("http", 0) == 0) base_url = page;
  }
  while (!base_url.empty() && base_url.back() == '/') base_url.pop_back();
}

void PackManager::load_state() {
  installed = read_installed();
  // Cleared before the file is read, so the early returns below leave an empty catalogue and not a
  // stale one.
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

// Forgets packs whose version letter does not match the page's variant. With variant lite, "l7"
// stays while "w7" and "7" go; with no variant only versions starting with a digit stay. The game
// patch is kept whatever its version looks like.
void PackManager::purge_foreign_variant() {
  const std::string variant = web_variant();
  const auto it = VARIANT_PREFIX.find(variant);
  const std::string wanted = it == VARIANT_PREFIX.end() ? "" : it->second;
  bool removed = false;
  for (auto e = installed.begin(); e != installed.end();) {
    // id and version are copies, because erase destroys the record they are read from.
    const std::string id = e.key();
    const Json* rec = installed_record(installed, id);
    const std::string version = rec ? ju::get_string(*rec, "version") : "";
    const std::string prefix = !version.empty() && !is_digit(version[0]) ? version.substr(0, 1) : "";
    if (id == "game" || prefix == wanted) {
      ++e;
      continue;
    }
    // Only a file this record could name is deleted; a bad record is just forgotten.
    const std::string file = pack_file(id, version);
    if (!file.empty()) eng::fs::remove_file(user_path(file));
    // erase returns the next iterator; the old one is invalid afterwards, hence no increment in
    // the loop head.
    e = installed.erase(e);
    removed = true;
  }
  if (!removed) return;
  // The saved catalogue may describe the other variant as well, so it goes too. Until a new one is
  // fetched, all_required_ready answers false.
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
  // Written whole and readable by the owner only; the token itself never reaches a log.
  cfg.save(path, true);
}

// With --force-packs nothing counts as available, so content built into the game is treated as if
// it had to come from a pack.
bool PackManager::is_available(const PackRecord& pack) const {
  return !force_download && eng::res::exists(pack.probe);
}

// Compares the recorded hash with the catalogue's and checks that the file exists; the file is not
// hashed again here, as install did that before writing the record.
bool PackManager::is_installed(const PackRecord& pack) const {
  const Json* r = installed_record(installed, pack.id);
  if (!r) return false;
  if (ju::get_string(*r, "version") != pack.version || ju::get_string(*r, "sha256") != pack.sha256) return false;
  const std::string file = pack_file(pack.id, pack.version);
  return !file.empty() && eng::fs::is_file(user_path(file));
}

bool PackManager::is_outdated(const PackRecord& pack) const {
  const Json* r = installed_record(installed, pack.id);
  // No record means not outdated: content that ships with the game has none, and is then judged by
  // its probe alone.
  if (!r) return false;
  return ju::get_string(*r, "version") != pack.version || ju::get_string(*r, "sha256") != pack.sha256;
}

bool PackManager::in_build(const PackRecord& pack) {
  const auto v = ju::parse(pack.version);
  // Patch versions are compared as numbers: "12" is built in when apk_base() is 12 or more. Text
  // that does not parse counts as 0, so it is at most the base as long as that is not negative.
  const std::int64_t n = v ? ju::as_int(*v, 0) : 0;
  return n <= apk_base();
}

void PackManager::mount_installed() {
  for (const PackRecord& pack : catalog) {
    if (pack.id == "game") continue;
    // An existing probe means the content is already reachable, from the game itself or from an
    // earlier mount, so nothing is mounted over it.
    if (is_installed(pack) && !eng::res::exists(pack.probe)) mount_pack(pack);
  }
}

bool PackManager::mount_pack(const PackRecord& pack) {
  const std::string rel = pack_file(pack.id, pack.version);
  if (rel.empty()) return false;
  const std::string file = user_path(rel);
  // Makes repeated calls harmless; the archive is listed and checked only before its first mount.
  if (eng::res::is_mounted(file)) return true;
  if (pack.id != "game") {
    const auto entries = eng::res::archive_entries(file);
    if (!entries) return false;
    // The closing slash matters: without it the pack "zam" could also bring files for "zamble".
    const std::string own = "assets/characters/" + pack.id + "/";
    for (const std::string& e : *entries) {
      if (e.rfind(own, 0) != 0) {
        eng::log_error("packs", "pack refusé : « " + pack.id + " » contient des fichiers hors de son dossier");
        return false;
      }
    }
  }
  return eng::res::mount(file);
}

bool PackManager::has_full_game() {
  return std::all_of(std::begin(FULL_GAME_PROBES), std::end(FULL_GAME_PROBES),
                     [](const char* p) { return eng::res::exists(p); });
}

bool PackManager::all_required_ready() const {
  // With no catalogue nothing is known about what is required; the loop alone would answer true.
  if (catalog.empty()) return false;
  for (const PackRecord& pack : catalog) {
    if (pack.id != "game" && pack.required && !eng::res::exists(pack.probe)) return false;
  }
  return true;
}

// Follows catalogue order. A pack is left out when it is optional, already present and current, or
// installed and mountable now; whatever remains is meant for download_all.
std::vector<PackRecord> PackManager::missing_packs() {
  std::vector<PackRecord> out;
  for (const PackRecord& pack : catalog) {
    if (!pack.required) continue;
    if (pack.id == "game" && (is_web() || in_build(pack))) continue;
    if (is_available(pack) && !is_outdated(pack)) continue;
    if (is_installed(pack)) {
      if (pack.id == "game") continue;  // the patch loader mounts it at the next start
      // The result is ignored on purpose of the next line: the probe decides, so an installed file
      // that fails to mount or lacks its content is listed for download again.
      mount_pack(pack);
      if (eng::res::exists(pack.probe)) continue;
    }
    out.push_back(pack);
  }
  return out;
}

int PackManager::apk_base() {
  const auto* patch = dynamic_cast<const PatchBase*>(Pref::node("PatchLoader"));
  // dynamic_cast gives null both for a null node and for one that is not a PatchBase; the base is
  // then 0.
  return patch ? patch->base_patch() : 0;
}

// The page parameter wins when it names a known variant, and "none" forces the empty one.
// Otherwise WebGL 2 decides: S3TC or BPTC support gives desktop; without either, a texture limit
// below 16384 gives lite, so 8192 is lite and 16384 is empty.
std::string PackManager::web_variant() {
  if (!is_web()) return "";
  VariantCache& c = variant_cache();
  if (c.known) return c.value;
  std::string v = WebBridge::eval("new URLSearchParams(location.search).get('variant')||''");
  if (v == "none") {
    v.clear();
  } else if (v != protocol::api::variant::LITE && v != protocol::api::variant::DESKTOP) {
    v = WebBridge::eval(
        "(function(){var g=document.createElement('canvas').getContext('webgl2');if(!g)return '';"
        "if(g.getExtension('WEBGL_compressed_texture_s3tc')||g.getExtension('EXT_texture_compression_bptc'))"
        "return 'desktop';return g.getParameter(g.MAX_TEXTURE_SIZE)<16384?'lite':'';})()");
  }
  // Narrows the answer to the two known names or empty, which is why pack_net.cpp can append it to
  // a URL without escaping.
  if (v != protocol::api::variant::LITE && v != protocol::api::variant::DESKTOP) v.clear();
  c.known = true;
  c.value = v;
  return v;
}

void PackManager::forget_web_variant() { variant_cache() = {}; }

bool PackManager::valid_id(std::string_view id) {
  if (id.empty() || id.size() > 64 || !is_lower_alnum(id[0])) return false;
  return std::all_of(id.begin(), id.end(), [](char c) { return is_lower_alnum(c) || c == '_'; });
}

// Neither '_' nor a separator is allowed. An id may contain "_v", but a version cannot, so the
// last "_v" of a file name always marks the split: "a_v2_v3.pck" is version 3 of "a_v2".
bool PackManager::valid_version(std::string_view version) {
  if (version.empty() || version.size() > 32 || !is_alnum(version[0])) return false;
  return std::all_of(version.begin(), version.end(), [](char c) { return is_alnum(c) || c == '.' || c == '-'; });
}

bool PackManager::valid_sha256(std::string_view hex) {
  return hex.size() == 64 && std::all_of(hex.begin(), hex.end(), [](char c) {
           return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

bool PackManager::valid_size(std::int64_t size) { return size >= 0 && size <= MAX_PACK_SIZE; }

bool PackManager::valid_probe(std::string_view path) {
  if (path.empty() || path.size() > 256 || path.find(':') != std::string_view::npos) return false;
  std::size_t start = 0;
  // The `<=` lets a trailing slash be seen: for "a/" the second round starts at 2, the length, and
  // finds an empty segment, which is refused. For "a/b" start goes 0, 2, 4 and the loop ends.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view seg = path.substr(start, end - start);
    if (seg.empty() || seg == "." || seg == "..") return false;
    for (char c : seg)
      if (!(is_alnum(c) || c == '_' || c == '-' || c == '.')) return false;
    start = end + 1;
  }
  return true;
}

// The result points into the document passed in: copy what is needed before that entry is erased
// or replaced, and do not pass a temporary.
const PackManager::Json* PackManager::installed_record(const Json& installed, std::string_view id) {
  if (!valid_id(id)) return nullptr;
  const Json* r = ju::find(installed, id);
  if (!r || !r->is_object()) return nullptr;
  const Json* v = ju::find(*r, "version");
  const Json* h = ju::find(*r, "sha256");
  if (!v || !v->is_string() || !valid_version(v->get<std::string>())) return nullptr;
  if (!h || !h->is_string() || !valid_sha256(h->get<std::string>())) return nullptr;
  return r;
}

namespace {
// The one place a pack's file name is made: the name has no separator, so the file can only
// lie directly in the packs folder.
std::string packs_name(std::string_view id, std::string_view version, std::string_view ext) {
  if (!PackManager::valid_id(id) || !PackManager::valid_version(version)) return "";
  const std::string name = std::string(id) + "_v" + std::string(version) + std::string(ext);
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return "";
  return std::string(PackManager::PACK_DIR) + "/" + name;
}
}  // namespace

std::string PackManager::pack_file(std::string_view id, std::string_view version) {
  return packs_name(id, version, ".pck");
}

std::string PackManager::part_file(std::string_view id, std::string_view version) {
  return packs_name(id, version, ".part");
}

std::string PackManager::user_path(std::string_view rel) { return eng::user_data::path(rel); }

PackManager::Json PackManager::read_installed() {
  auto text = eng::fs::read_file(user_path(STATE_FILE));
  if (!text) return Json::object();
  Json doc = ju::parse_or_null(*text);
  // Always an object, since install indexes it by pack id and nlohmann throws when an array or a
  // number is indexed by a string key.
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
  // A negative answer means unknown; download_all then skips its space check.
  if (n < 0) return std::nullopt;
  return n;
}

// Takes partial downloads, installed.json and catalog.json along with the packs; session.cfg lies
// outside the folder and stays. Being static, it does not touch `catalog` and `installed` of a
// living PackManager, which keep their old content.
int PackManager::wipe_downloads() {
  const std::string dir = user_path(PACK_DIR);
  int failed = 0;
  for (const std::string& name : eng::fs::list_dir(dir)) {
    const std::string file = dir + "/" + name;
    if (!eng::fs::is_file(file)) continue;
    // A failed unmount is only logged; deletion is still tried, and only its failure counts in the
    // result.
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
