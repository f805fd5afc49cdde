// The network half of the pack manager: guest login, catalogue, download links and the
// resumable, verified pack downloads.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/io/digest.h"
#include "engine/io/file_util.h"
#include "engine/io/json_util.h"
#include "engine/io/resources.h"
#include "engine/platform/platform.h"
#include "game/packs/pack_manager.h"
#include "protocol/protocol.h"

namespace game {

namespace ju = eng::json_util;
namespace route = protocol::api::path;
namespace query = protocol::api::query;
namespace wire = protocol::api::field;

namespace {

constexpr const char* NO_NETWORK = "Pas de réseau. Vérifie ta connexion et réessaie.";

// Replaces the first "%s" only and does not interpret the inserted text, so a percent sign in it
// stays as it is.
std::string format(const char* pattern, const std::string& a) {
  std::string out = pattern;
  const auto at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, a);
  return out;
}

std::string format(const char* pattern, long long a) {
  char buf[256];
  std::snprintf(buf, sizeof buf, pattern, a);
  return buf;
}

// Enough for hex digests, the only text passed here. valid_sha256 accepts both cases, so install
// needs one spelling to compare "AB" with "ab".
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'F') c = char(c - 'A' + 'a');
  return s;
}

double now_s() { return eng::platform::now_seconds(); }

}  // namespace

// Waits for a request by polling the client itself once per frame, so the game keeps running
// meanwhile. Being a template defined in this file, it can only be instantiated from here.
template <class T>
eng::Task<T> PackManager::settle(eng::Completion<T> done) {
  while (!done.ready()) {
    http_.poll();
    // Checked again right after the poll, so a request that has just finished does not cost
    // another frame.
    if (done.ready()) break;
    co_await eng::next_frame();
  }
  co_return done.value();
}

// The parameters are references and a pointer, and a coroutine does not copy what they refer to.
// Await the task in the expression that creates it, as the callers here do, so that temporaries
// and the body outlive it.
eng::Task<JsonReply> PackManager::_request_json(const std::string& method, const std::string& path, const Json* body,
                                                double timeout_s) {
  eng::net::HttpRequest req;
  req.method = method;
  req.url = base_url + path;
  req.timeout_s = timeout_s;
  // Connecting may not take longer than the whole request: with a timeout of 5 s the usual 15 s
  // limit shrinks to 5.
  req.connect_timeout_s = std::min(limits.connect_s, timeout_s);
  req.ca_file = ca_file;
  req.headers.push_back("Accept: application/json");
  if (body) {
    req.headers.push_back("Content-Type: application/json");
    req.body = body->dump();
  }
  if (!token.empty()) req.headers.push_back("Authorization: Bearer " + token);
  const eng::net::HttpResponse r = co_await settle(http_.request(std::move(req)));
  JsonReply out;
  out.code = r.status;
  // Without a positive status the data keeps its default, so callers look at the code first and
  // test the data's type before searching it.
  if (r.status > 0) out.data = r.json;
  co_return out;
}

eng::Task<std::string> PackManager::login() {
  // Without a server address the request URL would be a bare path.
  if (base_url.empty()) co_return "Serveur non configuré.";
  const Json body = {{wire::GUEST, true}};
  const JsonReply r = co_await _request_json("POST", route::CONTENT_LOGIN, &body);
  if (r.code == -1) co_return NO_NETWORK;
  if (r.code == 429) co_return "Trop d'essais, réessaie dans une heure.";
  // A reply without a token is no login: the next request would go out without one.
  const Json* t = r.data.is_object() ? ju::find(r.data, wire::TOKEN) : nullptr;
  if (r.code != 200 || !t || !t->is_string() || t->get<std::string>().empty())
    co_return format("Le serveur ne répond pas correctement (%d).", r.code);
  // Reached only with a usable token, so a failed login leaves the previous one in memory and on
  // disk.
  token = t->get<std::string>();
  token_issued_here = true;
  save_session();
  co_return "";
}

eng::Task<std::string> PackManager::fetch_catalog(double timeout_s) {
  std::string path = std::string(route::CATALOG) + "?" + query::BASE + "=" + std::to_string(apk_base());
  // On the web the first call may query the page and its graphics support; later calls use the
  // cached answer.
  const std::string variant = web_variant();
  if (!variant.empty()) path += std::string("&") + query::VARIANT + "=" + variant;
  const JsonReply r = co_await _request_json("GET", path, nullptr, timeout_s);
  if (r.code == -1) co_return NO_NETWORK;
  // A fixed word, not a player message: the caller has to tell a refused token from other
  // failures.
  if (r.code == 401 || r.code == 403) co_return "auth";
  const Json* packs = r.data.is_object() ? ju::find(r.data, wire::PACKS) : nullptr;
  if (r.code != 200 || !packs || !packs->is_array()) co_return format("Le catalogue est illisible (%d).", r.code);
  // Emptied only after the reply has passed its checks, so a failed fetch keeps the catalogue
  // loaded before.
  catalog.clear();
  for (const Json& entry : *packs) {
    if (auto rec = PackRecord::from_json(entry)) {
      catalog.push_back(std::move(*rec));
    } else {
      eng::log_error("packs", "entrée du catalogue ignorée : champs invalides");
    }
  }
  // Saves the reply as received, refused entries included; load_state puts them through the same
  // checks at the next start.
  eng::fs::write_file_atomic(user_path(CATALOG_FILE), ju::stringify(r.data));
  co_return "";
}

// Any failure comes back as an empty link, whatever its cause; _download_pack counts it as a
// fruitless attempt and asks again.
eng::Task<std::string> PackManager::_fresh_link(const std::string& id) {
  std::string path = std::string(route::LINK) + "?" + query::ID + "=" + eng::net::url_encode(id);
  const std::string variant = web_variant();
  if (!variant.empty()) path += std::string("&") + query::VARIANT + "=" + variant;
  const JsonReply r = co_await _request_json("GET", path);
  if (r.code != 200 || !r.data.is_object()) co_return "";
  co_return ju::get_string(r.data, wire::URL);
}

// The list is taken by value: it then lives in this coroutine's frame, and the reference handed to
// _download_pack stays valid across frames. Packs finished before a failure remain installed.
eng::Task<std::string> PackManager::download_all(std::vector<PackRecord> packs) {
  total_bytes_ = 0;
  done_bytes_ = 0;
  for (const PackRecord& p : packs) total_bytes_ += p.size;
  const std::optional<std::int64_t> free = free_space ? free_space() : std::nullopt;
  if (free) {
    const long long free_mb = *free / 1048576;
    // Whole mebibytes, rounded down, plus the reserve: packs of 104857600 bytes need 100 + 50 =
    // 150.
    const long long need_mb = total_bytes_ / 1048576 + MIN_FREE_MB;
    if (free_mb < need_mb) {
      char buf[256];
      std::snprintf(buf, sizeof buf, "Pas assez de place : il faut %lld Mo libres (il en reste %lld Mo).", need_mb,
                    free_mb);
      co_return std::string(buf);
    }
  }
  for (const PackRecord& p : packs) {
    const std::string err = co_await _download_pack(p);
    if (!err.empty()) co_return err;
  }
  co_return "";
}

void PackManager::drop_other_partials(const PackRecord& pack) {
  // A partial of another version would be resumed against the wrong file.
  const std::string dir = user_path(PACK_DIR);
  const std::string mine = part_file(pack.id, pack.version);
  const std::string prefix = pack.id + "_v";
  for (const std::string& name : eng::fs::list_dir(dir)) {
    const std::string rel = std::string(PACK_DIR) + "/" + name;
    const bool old_style = name == pack.id + ".part";
    // The name must hold at least one character between the prefix and ".part"; the size test also
    // keeps the substr lengths from wrapping. For pack "a", "a_v12.part" yields "12" and is
    // removed, while "a_v2_v3.part" of pack "a_v2" yields "2_v3", which valid_version refuses
    // because of the underscore, so it is kept.
    const bool other_version = name.size() > prefix.size() + 5 && name.rfind(prefix, 0) == 0 &&
                               name.substr(name.size() - 5) == ".part" &&
                               valid_version(name.substr(prefix.size(), name.size() - prefix.size() - 5));
    if ((old_style || other_version) && rel != mine) eng::fs::remove_file(dir + "/" + name);
  }
}

// Each round gets a link if there is none, fetches the rest of the partial file and measures
// progress by the file's size on disk. The loop is left with `break` only when the file has its
// full size; every other way out returns a message and leaves the partial for a later resume.
eng::Task<std::string> PackManager::_download_pack(const PackRecord& pack) {
  const std::string part_rel = part_file(pack.id, pack.version);
  if (part_rel.empty() || pack_file(pack.id, pack.version).empty())
    co_return format("Impossible d'obtenir le lien de téléchargement de « %s ».", pack.id);
  const std::string part = user_path(part_rel);
  drop_other_partials(pack);
  // A partial longer than the pack cannot be the start of it.
  if (eng::fs::file_size(part) > pack.size) eng::fs::remove_file(part);

  const double started = now_s();
  const std::string interrupted =
      format("Téléchargement interrompu (« %s »). Vérifie ta connexion puis réessaie : il reprendra où il s'est arrêté.",
             pack.id);
  int attempts = 0;
  int refusals = 0;
  std::string url;
  for (;;) {
    // Tested between attempts only, so a transfer already running may go past this limit by up to
    // its own deadline.
    if (now_s() - started > limits.pack_s) co_return interrupted;
    if (url.empty()) {
      url = co_await _fresh_link(pack.id);
      if (url.empty()) {
        // Failed links and fruitless transfers share one counter. With the default limits the
        // waits are 1.5, 3, 4.5, 6 and 7.5 s, and the sixth failure in a row gives up.
        if (++attempts >= MAX_TRIES) co_return format("Impossible d'obtenir le lien de téléchargement de « %s ».", pack.id);
        co_await eng::wait_seconds(limits.retry_step_s * attempts, true);
        continue;
      }
    }
    const std::int64_t have = std::max<std::int64_t>(0, eng::fs::file_size(part));
    // Also covers a partial completed in an earlier run but not installed: it goes straight to the
    // hash check.
    if (have >= pack.size) break;
    const int status = co_await _fetch_range(url, part, have, pack);
    if (status == 401 || status == 403) {
      // Only a refusal drops the link, since it may have expired; after other failures the same
      // one is used again.
      url.clear();
      // A link refused right after it was given: bounded, or a broken server loops for ever.
      if (++refusals >= MAX_LINK_REFUSALS)
        co_return format("Impossible d'obtenir le lien de téléchargement de « %s ».", pack.id);
      continue;
    }
    const std::int64_t now = std::max<std::int64_t>(0, eng::fs::file_size(part));
    // The size decides, not the status: a transfer that reports an error after the last byte is
    // still complete.
    if (now >= pack.size) break;
    // Any new byte clears both counters. The increment below then makes attempts 1, so a broken
    // but advancing transfer waits one step, 1.5 s by default, before it resumes.
    if (now > have) {
      attempts = 0;
      refusals = 0;
    }
    if (++attempts >= MAX_TRIES) co_return interrupted;
    co_await eng::wait_seconds(limits.retry_step_s * attempts, true);
  }
  co_return install(pack, part);
}

// The order protects the old version: verify, rename, write the record, and only then delete the
// old file. Stopping at any step leaves the record on disk naming a file that was not deleted
// here.
std::string PackManager::install(const PackRecord& pack, const std::string& part) {
  if (lower(eng::crypto::sha256_file(part)) != lower(pack.sha256)) {
    // A wrong hash cannot be repaired by resuming, because the partial already has its full
    // length; the next try must start from zero.
    eng::fs::remove_file(part);
    return format("Le fichier « %s » est corrompu. Réessaie : il sera retéléchargé.", pack.id);
  }
  const std::string final_rel = pack_file(pack.id, pack.version);
  const std::string final_path = user_path(final_rel);
  // The new file goes in place first; the old version and its record stay usable until then.
  if (!eng::fs::rename_file(part, final_path)) {
    eng::log_error("packs", "impossible d'installer " + final_rel);
    return format("Impossible de charger le pack « %s ».", pack.id);
  }
  std::string old_file;
  if (const Json* old = installed_record(installed, pack.id)) {
    const std::string old_version = ju::get_string(*old, "version");
    // With an unchanged version the old path is the one just renamed into place, and deleting it
    // would remove the new file.
    if (old_version != pack.version) old_file = pack_file(pack.id, old_version);
  }
  installed[pack.id] = {{"version", pack.version}, {"sha256", pack.sha256}};
  // If the record cannot be written, installed.json still names the old version, so the old file
  // is kept for the next start.
  if (!eng::fs::write_file_atomic(user_path(STATE_FILE), ju::stringify(installed)))
    eng::log_error("packs", "installed.json n'a pas pu être écrit");
  else if (!old_file.empty())
    eng::fs::remove_file(user_path(old_file));
  // Added once the pack is in place, so the progress of the next pack continues from this total.
  done_bytes_ += pack.size;
  // The patch is not mounted into the running game, so the mount and the probe test below do not
  // apply to it.
  if (pack.id == "game") {
    restart_needed = true;
    return "";
  }
  if (!mount_pack(pack)) return format("Impossible de charger le pack « %s ».", pack.id);
  if (!eng::res::exists(pack.probe)) return format("Le pack « %s » est chargé mais il est incomplet.", pack.id);
  return "";
}

eng::Task<int> PackManager::_fetch_range(const std::string& url, const std::string& part, std::int64_t have,
                                         const PackRecord& pack) {
  // Only plain http(s) addresses with a host; the transfer follows no redirect.
  const bool https = url.rfind("https://", 0) == 0;
  // An address refused here gives -1 without any transfer, which the caller counts as a fruitless
  // attempt.
  if (!https && url.rfind("http://", 0) != 0) co_return -1;
  const std::string rest = url.substr(https ? 8 : 7);
  if (rest.empty() || rest[0] == '/' || rest[0] == ':') co_return -1;
  eng::net::DownloadRequest req;
  req.url = url;
  req.path = part;
  req.max_size = pack.size;
  req.connect_timeout_s = limits.connect_s;
  req.idle_timeout_s = limits.idle_s;
  req.deadline_s = limits.attempt_s;
  req.ca_file = ca_file;
  // Shared: the transfer may outlive this frame when the screen goes away mid-download.
  auto latest_box = std::make_shared<std::int64_t>(-1);
  req.on_progress = [latest_box](std::int64_t in_file, std::int64_t) { *latest_box = in_file; };
  const std::int64_t& latest = *latest_box;
  eng::Completion<eng::net::DownloadResult> done = http_.download(std::move(req));
  std::int64_t reported = -1;
  for (;;) {
    http_.poll();
    // Everything that arrived this frame is reported once.
    if (latest >= 0 && latest != reported) {
      reported = latest;
      // Bytes of the packs already finished plus those of this file, against the sum of all packs
      // in the call.
      if (on_progress) on_progress(done_bytes_ + latest, total_bytes_, pack.id);
    }
    // Tested after the report, so the bytes of the last poll still reach on_progress.
    if (done.ready()) break;
    co_await eng::next_frame();
  }
  const eng::net::DownloadResult r = done.value();
  // A 206 that does not start where the partial ends is caught by the hash at the end.
  (void)have;
  // Every result without an HTTP status becomes -1, which is neither 401 nor 403, so the caller
  // keeps the link and judges the attempt by the file's size.
  co_return r.status <= 0 ? -1 : r.status;
}

}  // namespace game
