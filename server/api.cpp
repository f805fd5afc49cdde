/*
 * Answers the game's HTTP requests through Api::handle, which picks a branch by path and returns a
 * Response. The online branch works on accounts, profiles, rooms, results and Google linking held
 * in the Store. The content branch lists the packs that the constructor loaded and signs download
 * links, whose signature serve_file checks again before it names a file. One Faults value ties the
 * branches together: test_control sets it and later requests read it, to fail or wait on demand.
 * The free functions check incoming text and read the socket frames.
 */
#include "server/api.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/io/json_util.h"
#include "engine/net/peer_codec.h"

namespace stand_in {

namespace fs = std::filesystem;
namespace route = protocol::api::path;
namespace wire = protocol::api::field;
namespace prof_key = protocol::api::profile;
namespace pack_key = protocol::api::pack;
namespace google = protocol::api::google;
using nlohmann::json;

namespace {

// In seconds. A linking state still works at exactly 600 and is refused after that; its age is
// tested each time it is read.
constexpr int64_t GOOGLE_TTL_S = 600;

// Wants exactly len digits, in either case. It also guards the conversion in url_decode, which
// would throw on other characters.
bool is_hex(const std::string& s, size_t len) {
  return s.size() == len && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

// The id becomes part of a file name and of a link, so no dot, slash or capital gets in.
// regex_match tests the whole text, not a piece of it.
bool valid_id(const std::string& s) {
  static const std::regex re("[a-z0-9_]{1,40}");
  return std::regex_match(s, re);
}
// Accepts a relative path with forward slashes, such as data/pack_1.bin. A leading slash, a colon,
// and the segments . and .. are refused, so the path cannot climb out of its folder.
bool valid_probe(const std::string& s) {
  if (s.empty() || s.size() > 256 || s.find(':') != std::string::npos || s.front() == '/') return false;
  size_t start = 0;
  // The <= lets one more round run when the text ends in a slash: for "a/" the last segment is
  // empty and the path is refused. After a normal last segment start is size + 1 and the loop
  // ends.
  while (start <= s.size()) {
    size_t end = std::min(s.find('/', start), s.size());
    std::string seg = s.substr(start, end - start);
    if (seg.empty() || seg == "." || seg == "..") return false;
    // isalnum is undefined for negative values, hence the cast: a byte of an accented letter may
    // be negative as a plain char.
    for (char c : seg)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
    start = end + 1;
  }
  return true;
}

// Dots and capitals are allowed here, unlike in ids, but still no slash, since the version ends up
// in the file name as well.
bool valid_version(const std::string& s) {
  static const std::regex re("[A-Za-z0-9.]{1,20}");
  return std::regex_match(s, re);
}

// Works through the input one character at a time, so the & of an entity it has just written is
// not escaped again.
std::string html_escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// A rough test of shape, with an @ somewhere in 3 to 100 characters, not proof that the address
// exists. Bytes above 127 fail the range test whether char is signed or not.
bool valid_email(const std::string& s) {
  if (s.size() < 3 || s.size() > 100 || s.find('@') == std::string::npos) return false;
  // Printable ASCII only: it goes back out in JSON and HTML.
  return std::all_of(s.begin(), s.end(), [](char c) { return c > 32 && c < 127 && c != '<' && c != '>' && c != '"'; });
}

// Returns lower-level results as hex text, or an empty text when the file cannot be opened. It
// reads in blocks of 1 MiB, so a large pack is never held whole in memory.
std::string sha256_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
  std::vector<char> buf(1 << 20);
  while (in) {
    in.read(buf.data(), std::streamsize(buf.size()));
    // The last block is usually short: read then marks the stream as failed, but gcount still
    // tells how many bytes came and they must be hashed too.
    if (in.gcount() > 0) EVP_DigestUpdate(ctx, buf.data(), size_t(in.gcount()));
  }
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  EVP_DigestFinal_ex(ctx, md, &n);
  EVP_MD_CTX_free(ctx);
  return to_hex(md, n);
}

json body_object(const Request& req) { return eng::json_util::parse_object(req.body, MESSAGE_LIMITS); }

// Reads "guest" and other typed fields without throwing on a wrong type.
template <class T>
std::optional<T> field(const json& j, const char* key) {
  // Absent and wrongly typed both give nothing, so callers that must tell them apart ask contains
  // themselves. A number written 1.0 is a float to the JSON library and does not pass as int64_t.
  if (!j.is_object() || !j.contains(key)) return std::nullopt;
  const json& v = j[key];
  if constexpr (std::is_same_v<T, std::string>) {
    if (v.is_string()) return v.get<std::string>();
  } else if constexpr (std::is_same_v<T, int64_t>) {
    if (v.is_number_integer()) return v.get<int64_t>();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (v.is_boolean()) return v.get<bool>();
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> hello_token(std::string_view text) {
  json j = eng::json_util::parse_object(text, MESSAGE_LIMITS);
  if (eng::json_util::get_string(j, protocol::KIND) != protocol::msg::HELLO) return std::nullopt;
  // A hello without a token, or with an empty one, is refused like a bad one (an empty text
  // would read as a socket that ended, and leave the client neither answered nor closed).
  std::string token = eng::json_util::get_string(j, protocol::field::TOKEN);
  return token.empty() ? std::string(" ") : token;
}

// Picks the match number out of a start message in a relay frame. Anything else, and a negative
// number, gives nothing.
std::optional<int64_t> start_seq(std::string_view frame) {
  auto v = eng::net::decode_peer(frame);
  if (!v || !v->is_dict() || v->text_or(protocol::KIND, "") != protocol::msg::START) return std::nullopt;
  const eng::net::PeerValue* seq = v->get(protocol::field::SEQ);
  if (!seq || !seq->is_int() || seq->as_int() < 0) return std::nullopt;
  return seq->as_int();
}

// True for inputs, pings and pongs. A frame that does not decode, or carries another tag, such as
// a check, gives false.
bool unreliable_packet(std::string_view frame) {
  auto v = eng::net::decode_peer(frame);
  if (!v || !v->is_list() || v->list().empty() || !v->list()[0].is_text()) return false;
  const std::string& tag = v->list()[0].text();
  return tag == protocol::packet::INPUTS || tag == protocol::packet::PING || tag == protocol::packet::PONG;
}

// dump throws on a string that is not valid UTF-8, so texts put in the body have to be valid
// already.
Response json_response(int status, const json& body) {
  Response r;
  r.status = status;
  r.body = body.dump();
  return r;
}

// Turns + into a space and %XX into its byte: a%20b+c becomes "a b c". A % without two hex digits
// after it is kept as it stands, so 100% comes out unchanged.
std::string url_decode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && is_hex(s.substr(i + 1, 2), 2)) {
      out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      // Skips the two digits just used; the loop's own step passes the % sign.
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Splits first and decodes after, so an encoded & or = stays inside its value: a=1%262&b gives a
// the value 1&2 and b an empty one. It reads both query strings and posted forms.
std::map<std::string, std::string> parse_query(const std::string& q) {
  std::map<std::string, std::string> out;
  size_t pos = 0;
  while (pos <= q.size()) {
    size_t amp = q.find('&', pos);
    if (amp == std::string::npos) amp = q.size();
    std::string part = q.substr(pos, amp - pos);
    if (!part.empty()) {
      size_t eq = part.find('=');
      std::string k = url_decode(part.substr(0, eq));
      std::string v = eq == std::string::npos ? "" : url_decode(part.substr(eq + 1));
      // emplace does not overwrite: when a key is repeated the first value stays.
      out.emplace(std::move(k), std::move(v));
    }
    pos = amp + 1;
  }
  return out;
}

// Counts the bytes that start a character, skipping those of the form 10xxxxxx: é takes two bytes
// and counts as one.
size_t utf8_length(const std::string& s) {
  return size_t(std::count_if(s.begin(), s.end(), [](char c) { return (uint8_t(c) & 0xC0) != 0x80; }));
}

// Keeps, for each key, the times of the calls it let through in the last minute. With a limit of
// 3, calls at 0, 10 and 20 seconds pass, one at 30 is refused, and one just after 60 passes
// because the first has dropped out.
bool RateLimiter::allow(const std::string& key, int per_minute) {
  auto now = std::chrono::steady_clock::now();
  // Keys come from tokens and addresses: forget the ones a minute old, or the table grows with
  // every login for as long as the server runs.
  if (++calls_ % 1024 == 0) {
    // The newest time is at the back, so a key whose last entry is over a minute old has nothing
    // left that counts.
    std::erase_if(hits_, [&](const auto& entry) {
      return entry.second.empty() || now - entry.second.back() > std::chrono::minutes(1);
    });
  }
  auto& q = hits_[key];
  while (!q.empty() && now - q.front() > std::chrono::minutes(1)) q.pop_front();
  // Returns before the push: a refused call is not recorded and does not lengthen the wait. A
  // limit of zero refuses every call.
  if (int(q.size()) >= per_minute) return false;
  q.push_back(now);
  return true;
}

// The signing key is drawn anew for each Api, so download links made before a restart no longer
// verify.
Api::Api(Config& cfg, Store& store) : cfg_(cfg), store_(store), link_key_(random_hex(32)) { load_packs(); }

// Takes the list from catalog.json when it holds a packs array, else from the file names in the
// folder. Both lists pass the same checks below, and a pack that fails one is reported and left
// out while the others go on. Without a folder the catalogue stays empty.
void Api::load_packs() {
  if (cfg_.packs_dir.empty()) return;
  std::vector<Pack> list;
  fs::path dir(cfg_.packs_dir);
  std::ifstream in(dir / "catalog.json", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A missing catalogue reads as an empty text, which cannot give an object, so the branch for
  // file names takes over.
  json cat = eng::json_util::parse_or_null(text);
  if (cat.is_object() && cat.contains("packs") && cat["packs"].is_array()) {
    for (const auto& p : cat["packs"]) {
      Pack k;
      // A missing or mistyped id, version or probe becomes an empty text, which the checks further
      // down refuse. A missing required flag counts as true.
      k.id = field<std::string>(p, "id").value_or("");
      k.version = field<std::string>(p, "version").value_or("");
      k.probe = field<std::string>(p, "probe").value_or("");
      k.required = field<bool>(p, "required").value_or(true);
      list.push_back(k);
    }
  } else {
    std::error_code ec;
    static const std::regex name_re("([a-z0-9_]+)_v([A-Za-z0-9.]+)\\.pck");
    for (const auto& e : fs::directory_iterator(dir, ec)) {
      std::smatch m;
      std::string name = e.path().filename().string();
      if (std::regex_match(name, m, name_re)) list.push_back(Pack{m[1], m[2], "", "", "", 0, true});
    }
    std::sort(list.begin(), list.end(), [](const Pack& a, const Pack& b) { return a.id < b.id; });
  }
  for (auto& k : list) {
    if (!valid_id(k.id) || !valid_version(k.version)) {
      std::fprintf(stderr, "[server] paquet ignoré: identifiant ou version invalide\n");
      continue;
    }
    // A pack without a probe could never count as present on the device: it would be
    // downloaded again at every start. Probes come from the pack builder's catalogue.
    if (!valid_probe(k.probe)) {
      std::fprintf(stderr, "[server] paquet ignoré: sonde absente ou invalide (catalog.json du constructeur)\n");
      continue;
    }
    // The name is built from the checked id and version, not taken from the catalogue. content and
    // serve_file build the same name, so the three have to change together.
    k.file = (dir / (k.id + "_v" + k.version + ".pck")).string();
    std::error_code ec;
    // The error code keeps a missing file from throwing; the size is meaningful only when ec is
    // clear.
    k.size = int64_t(fs::file_size(k.file, ec));
    if (ec) {
      std::fprintf(stderr, "[server] paquet absent: %s\n", k.file.c_str());
      continue;
    }
    // Hash and size are taken once, at load. A file replaced while the server runs would still be
    // announced with the old ones.
    k.sha256 = sha256_file(k.file);
    packs_.push_back(k);
  }
}

// next_401 is a countdown: set to 2, it fails the next two checks even with good tokens, then the
// store decides again.
std::optional<int64_t> Api::online_account(const std::string& token) {
  if (faults_.next_401 > 0) {
    --faults_.next_401;
    return std::nullopt;
  }
  return store_.check_token("online", token);
}

// Expects "Bearer " with that exact case and one space, then looks the rest up as a token of the
// given kind.
std::optional<int64_t> Api::bearer(const Request& req, const std::string& kind) {
  static const std::string prefix = "Bearer ";
  if (req.authorization.rfind(prefix, 0) != 0) {
    // Each request uses up at most one forced 401. It is counted here when the header is missing,
    // in online_account for online tokens, and below for the other kinds.
    if (faults_.next_401 > 0) --faults_.next_401;
    return std::nullopt;
  }
  std::string token = req.authorization.substr(prefix.size());
  if (kind == "online") return online_account(token);
  if (faults_.next_401 > 0) {
    --faults_.next_401;
    return std::nullopt;
  }
  return store_.check_token(kind, token);
}

std::string Api::new_room_code() {
  for (;;) {
    // Two hex digits per byte, and one byte for each symbol of the code.
    std::string raw = random_hex(protocol::ROOM_CODE_LEN);
    std::string code;
    // 256 is not a multiple of the alphabet's size: draw again rather than favour the first symbols.
    const unsigned symbols = unsigned(ROOM_CHARS.size()), fair = 256 / symbols * symbols;
    for (size_t i = 0; i < protocol::ROOM_CODE_LEN; ++i) {
      unsigned v = unsigned(std::stoul(raw.substr(i * 2, 2), nullptr, 16));
      // With the 31 symbols of ROOM_CHARS, fair is 248: bytes 248 to 255 are thrown away, and byte
      // 40 gives index 9, the letter K. Leaving the loop here makes the code too short, so the
      // test below fails and a whole new code is drawn.
      if (v >= fair) break;
      code += ROOM_CHARS[v % symbols];
    }
    if (code.size() == protocol::ROOM_CODE_LEN && !store_.room_exists(code)) return code;
  }
}

// HMAC-SHA256 over the name and expiry, joined by a bar, as hex text. Since both are signed, a
// link changed to another file or a later time no longer matches.
std::string Api::sign(const std::string& name, int64_t exp) const {
  std::string msg = name + "|" + std::to_string(exp);
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  HMAC(EVP_sha256(), link_key_.data(), int(link_key_.size()), reinterpret_cast<const unsigned char*>(msg.data()),
       msg.size(), md, &n);
  return to_hex(md, n);
}

Response Api::handle(const Request& req) {
  const std::string& p = req.path;
  // rfind with position 0 tests only the start of the path, which makes it a prefix test.
  if (p.rfind("/api/online/", 0) == 0 || p.rfind("/api/auth/", 0) == 0) {
    if (faults_.online_404) return json_response(404, {{wire::ERROR, "not_found"}});
    Response r = online(req);
    // The delay is only noted in the response here, and applies to refusals as well as successes.
    // The simulated Google pages below do not get it.
    r.delay_ms = faults_.online_delay_ms;
    return r;
  }
  if (p == "/fake/google" || p == "/fake/google/choose") {
    if (faults_.online_404) return json_response(404, {{wire::ERROR, "not_found"}});
    if (p == "/fake/google") return google_page(req);
    if (req.method != "POST") return json_response(405, {{wire::ERROR, "method"}});
    auto form = parse_query(req.body);
    // A field missing from the form reads as an empty text: google_choose refuses an empty state
    // or choice and replaces an empty email.
    return google_choose(form["state"], form["choice"], form["email"]);
  }
  if (p == route::CONTENT_LOGIN || p == route::CATALOG || p == route::LINK) return content(req);
  if (p.rfind("/files/", 0) == 0) return serve_file(req);
  // Outside test mode these paths fall through to the same 404 as an unknown one.
  if (p.rfind("/test/", 0) == 0 && cfg_.test_mode) return test_control(req);
  return json_response(404, {{wire::ERROR, "not_found"}});
}

// Login and the Google status poll come first because they work without a token: one hands it out,
// the other is identified by its state. All routes after the bearer check need an account that
// still has a profile.
Response Api::online(const Request& req) {
  const std::string& p = req.path;
  json body = body_object(req);
  if (p == route::LOGIN && req.method == "POST") {
    if (auto f = login_fault()) return *f;
    // The forced fault is tested first, so a 429 made on demand does not use up one of the
    // caller's tries. The limit is per peer, since no account is known yet.
    if (faults_.login_429 || !limiter_.allow("login:" + req.peer, cfg_.rate_per_minute))
      return json_response(429, {{wire::ERROR, "rate_limited"}});
    auto key = field<std::string>(body, wire::DEVICE_KEY);
    // The client sends 64 lower-case hex digits; anything else is not one of ours.
    if (!key || !is_hex(*key, 64) || std::any_of(key->begin(), key->end(), [](char c) { return c >= 'A' && c <= 'F'; }))
      return json_response(400, {{wire::ERROR, "device_key"}});
    auto prof = store_.account_for_device(*key);
    if (!prof) return json_response(500, {{wire::ERROR, "store"}});
    std::string token = store_.issue_token("online", prof->id);
    return json_response(200, {{wire::TOKEN, token}, {wire::PROFILE, prof->to_json()}});
  }
  if (p == route::GOOGLE_STATUS && req.method == "GET") {
    auto it = req.query.find(protocol::api::query::STATE);
    std::string state = it == req.query.end() ? "" : it->second;
    // A state is 32 hex digits, from random_hex(16) below; other texts do not reach the store.
    auto g = is_hex(state, 32) ? store_.google(state) : std::nullopt;
    // An unknown state and an old one get the same answer. The outcome of a poll is in the status
    // field, with HTTP 200 throughout.
    if (!g || now_s() - g->created > GOOGLE_TTL_S) return json_response(200, {{wire::STATUS, "expired"}});
    if (g->status == google::PENDING) return json_response(200, {{wire::STATUS, google::PENDING}});
    // Passes other outcomes on under their stored name, such as refused.
    if (g->status != google::DONE) return json_response(200, {{wire::STATUS, g->status}});
    // result_account can differ from the account that asked: after a restore it is the older
    // player's.
    auto prof = store_.profile(g->result_account);
    if (!prof) return json_response(200, {{wire::STATUS, "expired"}});
    // A repeated poll gets a token of its own; earlier tokens stay valid.
    std::string token = store_.issue_token("online", prof->id);
    return json_response(200, {{wire::STATUS, google::DONE}, {wire::TOKEN, token}, {wire::PROFILE, prof->to_json()},
                               {wire::EMAIL, g->email}, {wire::HOW, g->how}});
  }
  auto account = bearer(req, "online");
  if (!account) return json_response(401, {{wire::ERROR, "unauthorized"}});
  auto prof = store_.profile(*account);
  if (!prof) return json_response(401, {{wire::ERROR, "unauthorized"}});
  if (p == route::ME && req.method == "POST") {
    // Changes go into a copy that is saved once at the end, so one bad field refuses the request
    // and leaves the stored profile untouched. Fields absent from the body keep their values.
    Profile np = *prof;
    auto name = field<std::string>(body, prof_key::NAME);
    // A name that is present but not text is an error, not a field to skip.
    if (body.contains(prof_key::NAME) && !name) return json_response(400, {{wire::ERROR, "name"}});
    if (name) {
      // The limits are in characters, not bytes: Zoé is 3 characters in 4 bytes and is long
      // enough.
      size_t n = utf8_length(*name);
      bool ctrl = std::any_of(name->begin(), name->end(), [](char c) { return uint8_t(c) < 32 || c == 127; });
      if (n < size_t(protocol::NAME_MIN_CHARS) || n > size_t(protocol::NAME_MAX_CHARS) || ctrl) return json_response(400, {{wire::ERROR, "name"}});
      np.name = *name;
    }
    if (body.contains(prof_key::COUNTRY)) {
      auto c = field<std::string>(body, prof_key::COUNTRY);
      // Two capitals, or an empty text that clears the country.
      static const std::regex re("([A-Z]{2})?");
      if (!c || !std::regex_match(*c, re)) return json_response(400, {{wire::ERROR, "country"}});
      np.country = *c;
    }
    if (body.contains(prof_key::AVATAR)) {
      auto a = field<int64_t>(body, prof_key::AVATAR);
      if (!a || *a < 0 || *a > 19) return json_response(400, {{wire::ERROR, "avatar"}});
      np.avatar = int(*a);
    }
    if (body.contains(prof_key::FAV_CHAR)) {
      auto f = field<std::string>(body, prof_key::FAV_CHAR);
      static const std::regex re("[a-z]{0,16}");
      if (!f || !std::regex_match(*f, re)) return json_response(400, {{wire::ERROR, "fav_char"}});
      np.fav_char = *f;
    }
    if (!store_.save_profile(np)) return json_response(500, {{wire::ERROR, "store"}});
    return json_response(200, {{wire::PROFILE, np.to_json()}});
  }
  if (p == route::ROOM && req.method == "POST") {
    // Counted per account here, not per peer as at login.
    if (!limiter_.allow("room:" + std::to_string(*account), cfg_.rate_per_minute))
      return json_response(429, {{wire::ERROR, "rate_limited"}});
    Room r;
    r.code = new_room_code();
    r.creator = *account;
    // The creator takes slot 0 at once; slot 1 is left as Room sets it.
    r.slot[0] = *account;
    r.created = now_s();
    if (!store_.insert_room(r)) return json_response(500, {{wire::ERROR, "store"}});
    return json_response(200, {{wire::CODE, r.code}});
  }
  if (p == route::RESULT && req.method == "POST") {
    auto code = field<std::string>(body, wire::CODE);
    auto seq = field<int64_t>(body, wire::SEQ);
    auto winner = field<int64_t>(body, wire::WINNER);
    // The winner is given as a slot number, 0 or 1, not as an account.
    if (!code || !seq || *seq < 0 || !winner || (*winner != 0 && *winner != 1))
      return json_response(400, {{wire::ERROR, "fields"}});
    auto room = store_.room(*code);
    // The room must have been used and the account must hold one of its two slots. An unknown room
    // gets the same answer, so the reply does not tell which it was.
    if (!room || !room->used || (room->slot[0] != *account && room->slot[1] != *account))
      return json_response(403, {{wire::ERROR, "not_member"}});
    // Only a match the relay saw the host start can be reported, once.
    if (*seq >= store_.started(*code)) return json_response(403, {{wire::ERROR, "not_started"}});
    // The order has to follow the values of the result that report returns, because it is used as
    // the index.
    static const char* names[] = {"recorded", "confirmed", "duplicate", "voided", "void"};
    auto r = store_.report(*room, *seq, *account, int(*winner));
    return json_response(200, {{wire::STATUS, names[int(r)]}});
  }
  if (p == route::GOOGLE_START && req.method == "POST") {
    if (faults_.google_503) return json_response(503, {{wire::ERROR, "google_disabled"}});
    auto mode = field<std::string>(body, wire::MODE);
    if (!mode || (*mode != google::MODE_APP && *mode != google::MODE_WEB)) return json_response(400, {{wire::ERROR, "mode"}});
    // 16 random bytes make the 32 digits that the poll, the page and the choice test for.
    std::string state = random_hex(16);
    GoogleState g;
    g.account = *account;
    g.created = now_s();
    g.mode = *mode;
    g.status = google::PENDING;
    if (!store_.insert_google(state, g)) return json_response(500, {{wire::ERROR, "store"}});
    return json_response(200, {{wire::URL, cfg_.base_url + "/fake/google?state=" + state}, {wire::STATE, state}});
  }
  if (p == route::AUTH_ME && req.method == "GET") {
    // There is no separate flag for linking: an account counts as linked when its profile holds an
    // email.
    return json_response(200, {{wire::GOOGLE, {{wire::LINKED, !prof->google_email.empty()}, {wire::EMAIL, prof->google_email}}}});
  }
  return json_response(404, {{wire::ERROR, "not_found"}});
}

// Shows the three choices only while the state is pending and young enough, the same conditions
// google_choose tests again when the form comes back.
Response Api::google_page(const Request& req) {
  auto it = req.query.find("state");
  std::string state = it == req.query.end() ? "" : it->second;
  Response r;
  r.content_type = "text/html; charset=utf-8";
  auto g = is_hex(state, 32) ? store_.google(state) : std::nullopt;
  if (!g || g->status != google::PENDING || now_s() - g->created > GOOGLE_TTL_S) {
    r.status = 404;
    r.body = "<!doctype html><meta charset=utf-8><p>Lien expiré.</p>";
    return r;
  }
  std::string s = html_escape(state);
  auto button = [&](const char* choice, const char* label) {
    // The attributes have no quotes, so a value with a space would be cut off. The state is 32 hex
    // digits by this point.
    return std::string("<form method=post action=/fake/google/choose><input type=hidden name=state value=") + s +
           "><input type=hidden name=choice value=" + choice +
           "><input name=email value=joueur@example.com><button>" + label + "</button></form>";
  };
  r.body = "<!doctype html><meta charset=utf-8><title>Google (simulé)</title><h1>Connexion Google simulée</h1>" +
           button("accept", "Accepter") + button("refuse", "Refuser") +
           button("restore", "Restaurer un compte existant");
  return r;
}

// Settles a pending link, for the page's form and for test_control alike. Once the status has left
// pending a second call gets 404, so a state is decided once.
Response Api::google_choose(const std::string& state, const std::string& choice, const std::string& email_in) {
  auto g = is_hex(state, 32) ? store_.google(state) : std::nullopt;
  if (!g || g->status != google::PENDING || now_s() - g->created > GOOGLE_TTL_S)
    return json_response(404, {{wire::ERROR, "state"}});
  std::string email = email_in.empty() ? "joueur@example.com" : email_in;
  if (choice == "refuse") {
    g->status = "refused";
  } else if (choice == "accept" || choice == "restore") {
    // Returning here leaves the stored state pending, since g reaches the store only through
    // update_google below: the player can try again with another address.
    if (!valid_email(email)) return json_response(400, {{wire::ERROR, "email"}});
    auto owner = store_.account_with_email(email);
    g->email = email;
    g->status = google::DONE;
    // Suppose account 7 asks. If the email belongs to account 3, the devices of 7 move to 3 and
    // the poll returns player 3 as restored. If it belongs to nobody, or to 7 itself, it is
    // written to the profile of 7 as linked. Accept and restore take the same path: the email's
    // owner decides, not the button.
    if (owner && *owner != g->account) {
      // This Google account already has a player: the device comes back to it.
      store_.move_devices(g->account, *owner);
      g->result_account = *owner;
      g->how = google::RESTORED;
    } else {
      auto prof = store_.profile(g->account);
      if (!prof) return json_response(404, {{wire::ERROR, "state"}});
      prof->google_email = email;
      store_.save_profile(*prof);
      g->result_account = g->account;
      g->how = google::LINKED;
    }
  } else {
    return json_response(400, {{wire::ERROR, "choice"}});
  }
  store_.update_google(state, *g);
  if (g->mode == google::MODE_WEB && !cfg_.game_page.empty()) {
    Response r;
    r.status = 302;
    r.content_type = "text/plain";
    // Joins with & when the game page's address already has a query, else starts one with a
    // question mark.
    std::string sep = cfg_.game_page.find('?') == std::string::npos ? "?" : "&";
    r.headers.emplace_back("Location", cfg_.game_page + sep + "glink=" + state);
    return r;
  }
  Response r;
  r.content_type = "text/html; charset=utf-8";
  r.body = "<!doctype html><meta charset=utf-8><p>C'est fait : revenez au jeu.</p>";
  return r;
}

// Guest login, catalogue and download link, in that order. Login is dealt with first and returns
// on every path, so the checks after it concern the other two.
Response Api::content(const Request& req) {
  const std::string& p = req.path;
  if (p == route::CONTENT_LOGIN) {
    if (req.method != "POST") return json_response(405, {{wire::ERROR, "method"}});
    if (auto f = login_fault()) return *f;
    if (faults_.login_429 || !limiter_.allow("content:" + req.peer, cfg_.rate_per_minute))
      return json_response(429, {{wire::ERROR, "rate_limited"}});
    // Comparing the optional with true refuses an absent field, a false one and one of another
    // type alike.
    if (field<bool>(body_object(req), wire::GUEST) != true) return json_response(400, {{wire::ERROR, "guest"}});
    if (faults_.login_no_token) return json_response(200, {{wire::STATUS, "ok"}});
    return json_response(200, {{wire::TOKEN, store_.issue_token("content", 0)}});
  }
  // Tells a parameter that is absent from one that is present but empty.
  auto q = [&](const char* k) {
    auto it = req.query.find(k);
    return it == req.query.end() ? std::optional<std::string>() : std::optional<std::string>(it->second);
  };
  auto variant = q(protocol::api::query::VARIANT);
  if (variant && *variant != protocol::api::variant::DESKTOP && *variant != protocol::api::variant::LITE) return json_response(400, {{wire::ERROR, "variant"}});
  if (p == route::CATALOG) {
    // A guest may look without a token; a token that is sent must be good.
    if (!req.authorization.empty() && !bearer(req, "content")) return json_response(401, {{wire::ERROR, "unauthorized"}});
    // Only for requests without a token: with one, bearer has already used up the forced 401.
    if (req.authorization.empty() && faults_.next_401 > 0) {
      --faults_.next_401;
      return json_response(401, {{wire::ERROR, "unauthorized"}});
    }
    int64_t base = 0;
    if (auto b = q(protocol::api::query::BASE)) {
      // stoll throws on an empty or non-numeric text and on a number that does not fit; each
      // becomes a 400.
      try {
        base = std::stoll(*b);
      } catch (...) {
        return json_response(400, {{wire::ERROR, "base"}});
      }
    }
    json list = json::array();
    for (const auto& k : packs_) {
      // A game patch no newer than the build is left out; versions are at most 20 symbols.
      bool digits = !k.version.empty() && k.version.size() <= 18 &&
                    std::all_of(k.version.begin(), k.version.end(), [](char c) { return c >= '0' && c <= '9'; });
      // With base 12, game versions 11 and 12 are left out and 13 is listed. A version with a dot,
      // such as 1.2, is not compared and stays in. The limit of 18 digits keeps stoll within 64
      // bits.
      if (k.id == "game" && digits && std::stoll(k.version) <= base) continue;
      list.push_back({{pack_key::ID, k.id}, {pack_key::VERSION, k.version}, {pack_key::SHA256, k.sha256},
                      {pack_key::SIZE, k.size}, {pack_key::PROBE, k.probe}, {pack_key::REQUIRED, k.required}});
    }
    Response r = json_response(200, {{wire::PACKS, list}});
    r.delay_ms = faults_.catalog_delay_ms;
    return r;
  }
  // /api/link
  if (!bearer(req, "content")) return json_response(401, {{wire::ERROR, "unauthorized"}});
  auto id = q(protocol::api::query::ID);
  // Without an id nothing matches, so the request ends as an unknown pack.
  auto it = std::find_if(packs_.begin(), packs_.end(), [&](const Pack& k) { return id && k.id == *id; });
  if (it == packs_.end()) return json_response(404, {{wire::ERROR, "no_pack"}});
  std::string name = it->id + "_v" + it->version + ".pck";
  // The lifetime can be set below zero through test_control, which gives a link that has already
  // expired.
  int64_t exp = now_s() + faults_.link_ttl_s;
  return json_response(200, {{wire::URL, cfg_.base_url + "/files/" + name + "?exp=" + std::to_string(exp) +
                                         "&sig=" + sign(name, exp)}});
}

// Shared by the online and guest logins, which ask it before the rate limit, so these failures do
// not count as tries.
std::optional<Response> Api::login_fault() const {
  if (faults_.login_500) return json_response(500, {{wire::ERROR, "server"}});
  if (faults_.login_not_json) {
    Response r;
    r.content_type = "text/html; charset=utf-8";
    r.body = "<!doctype html><p>Maintenance</p>";
    return r;
  }
  return std::nullopt;
}

// Needs no token: the signature in the link is the permission. The requested name is only compared
// with the loaded packs, and the path that is opened comes from the pack itself.
Response Api::serve_file(const Request& req) {
  std::string name = req.path.substr(std::string("/files/").size());
  auto it = std::find_if(packs_.begin(), packs_.end(),
                         [&](const Pack& k) { return k.id + "_v" + k.version + ".pck" == name; });
  if (it == packs_.end()) return json_response(404, {{wire::ERROR, "no_pack"}});
  auto e = req.query.find("exp");
  auto s = req.query.find("sig");
  if (e == req.query.end() || s == req.query.end()) return json_response(403, {{wire::ERROR, "link"}});
  int64_t exp = 0;
  try {
    exp = std::stoll(e->second);
  } catch (...) {
    return json_response(403, {{wire::ERROR, "link"}});
  }
  // Signs again with the expiry taken from the link, so altering exp in the link changes the
  // expected signature.
  std::string want = sign(name, exp);
  // The sizes are compared first because CRYPTO_memcmp reads want.size() bytes from both sides.
  // Its running time does not depend on where the texts differ.
  bool good = s->second.size() == want.size() && CRYPTO_memcmp(s->second.data(), want.data(), want.size()) == 0;
  // The link still works during the second exp itself.
  if (!good || now_s() > exp) return json_response(403, {{wire::ERROR, "expired"}});
  Response r;
  r.file = it->file;
  r.delay_ms = faults_.file_delay_ms;
  return r;
}

Response Api::test_control(const Request& req) {
  json body = body_object(req);
  if (req.path == "/test/google") {
    // Makes the choice a player would make on the page, through the same function and checks.
    return google_choose(field<std::string>(body, "state").value_or(""), field<std::string>(body, "choice").value_or(""),
                         field<std::string>(body, "email").value_or(""));
  }
  if (req.path == "/test/clock") {
    auto s = field<int64_t>(body, "advance_s");
    // At most a century at a time, so the clock cannot overflow.
    if (!s || *s < 0 || *s > int64_t(100) * 366 * 86400) return json_response(400, {{wire::ERROR, "advance_s"}});
    advance_clock(*s);
    return json_response(200, {{wire::STATUS, "ok"}});
  }
  if (req.path == "/test/fault") {
    // The reset comes before the fields, so one request can clear everything and set a few
    // switches. Without it, switches not named in the body keep their values.
    if (field<bool>(body, "reset") == true) faults_ = Faults{};
    auto b = [&](const char* k, bool& v) {
      if (auto x = field<bool>(body, k)) v = *x;
    };
    // Clamped, so that no switch can overflow the sums and timers it feeds.
    auto i = [&](const char* k, auto& v, int64_t lo, int64_t hi) {
      // Clamps in 64 bits before narrowing to the member's own type: a next_401 of -5 becomes 0.
      if (auto x = field<int64_t>(body, k)) v = std::remove_reference_t<decltype(v)>(std::clamp(*x, lo, hi));
    };
    // 600000 milliseconds is ten minutes and the byte limit is 1 TiB.
    constexpr int64_t MS = 600000, BYTES = int64_t(1) << 40;
    b("online_404", faults_.online_404);
    b("google_503", faults_.google_503);
    b("login_429", faults_.login_429);
    i("next_401", faults_.next_401, 0, 1000000);
    i("relay_delay_ms_0", faults_.relay_delay_ms[0], 0, MS);
    i("relay_delay_ms_1", faults_.relay_delay_ms[1], 0, MS);
    i("relay_jitter_ms_0", faults_.relay_jitter_ms[0], 0, MS);
    i("relay_jitter_ms_1", faults_.relay_jitter_ms[1], 0, MS);
    i("relay_loss_pct_0", faults_.relay_loss_pct[0], 0, 100);
    i("relay_loss_pct_1", faults_.relay_loss_pct[1], 0, 100);
    b("drop_socket", faults_.drop_socket);
    i("stall_after", faults_.stall_after, -1, BYTES);
    i("truncate_after", faults_.truncate_after, -1, BYTES);
    b("wrong_hash", faults_.wrong_hash);
    b("ignore_range", faults_.ignore_range);
    b("wrong_range", faults_.wrong_range);
    // This one is in seconds, so the same bound allows almost seven days either way.
    i("link_ttl_s", faults_.link_ttl_s, -MS, MS);
    b("login_500", faults_.login_500);
    b("login_not_json", faults_.login_not_json);
    i("catalog_delay_ms", faults_.catalog_delay_ms, 0, MS);
    i("online_delay_ms", faults_.online_delay_ms, 0, MS);
    b("chunked", faults_.chunked);
    i("overrun", faults_.overrun, 0, BYTES);
    b("login_no_token", faults_.login_no_token);
    i("file_delay_ms", faults_.file_delay_ms, 0, MS);
    return json_response(200, {{wire::STATUS, "ok"}});
  }
  return json_response(404, {{wire::ERROR, "not_found"}});
}

}  // namespace stand_in
