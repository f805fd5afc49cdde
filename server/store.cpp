/*
 * Keeps accounts, devices, tokens, rooms, match results and Google sign-in states in one SQLite
 * file, beside the hashing, random and clock helpers used for them. Device keys, tokens and
 * sign-in states arrive raw and are stored and looked up by their SHA-256 hash. A match passes
 * through note_start, which counts the starts on a room code, and report, which credits the first
 * result and takes it back if another account contradicts it. If the file cannot be opened or a
 * table cannot be created, the handle stays null, and the caller must test for that before using
 * the store.
 */
#include "server/store.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "protocol/protocol.h"

namespace stand_in {

// Two lowercase digits a byte, high half first: 0x5A becomes "5a".
std::string to_hex(const unsigned char* bytes, size_t n) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += hex[bytes[i] >> 4];
    out += hex[bytes[i] & 15];
  }
  return out;
}

std::string sha256_hex(const std::string& s) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(s.data(), s.size(), md, &n, EVP_sha256(), nullptr);
  return to_hex(md, n);
}

// The text is twice as long as the byte count: 32 bytes give 64 characters. It throws if the
// generator fails, so a caller never receives the zero-filled buffer as if it were random.
std::string random_hex(size_t bytes) {
  std::string raw(bytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), int(bytes)) != 1)
    throw std::runtime_error("RAND_bytes");
  return to_hex(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

namespace {
// Seconds added to the system clock for the whole process, so that new timestamps and the ages
// computed from them move together. It starts at 0 on each run.
int64_t g_clock_offset = 0;
}

// Wall-clock time rather than a steady clock, because the values are stored and compared again
// after a restart.
int64_t now_s() {
  auto t = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  return t.count() + g_clock_offset;
}

void advance_clock(int64_t seconds) { g_clock_offset += seconds; }

nlohmann::json Profile::to_json() const {
  namespace key = protocol::api::profile;
  return {{key::NAME, name},         {key::COUNTRY, country}, {key::AVATAR, avatar},
          {key::FAV_CHAR, fav_char}, {key::MATCHES, matches}, {key::WINS, wins}};
}

namespace {

// One prepared statement, finalized on scope exit.
class Stmt {
 public:
  // If the SQL cannot be prepared, s_ stays null, and step_row and run then return false.
  Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
  ~Stmt() { sqlite3_finalize(s_); }
  // Parameters are numbered from 1, while the columns read by i and t start at 0. SQLITE_TRANSIENT
  // makes SQLite copy the text, so a temporary such as a fresh hash may be passed.
  Stmt& bind(int i, const std::string& v) {
    sqlite3_bind_text(s_, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& bind(int i, int64_t v) {
    sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  // False means either no row or an error; callers treat both as not found.
  bool step_row() { return s_ && sqlite3_step(s_) == SQLITE_ROW; }
  // For statements that return no rows. It is true even when an UPDATE matched nothing.
  bool run() { return s_ && sqlite3_step(s_) == SQLITE_DONE; }
  int64_t i(int c) { return sqlite3_column_int64(s_, c); }
  // A NULL column gives a null pointer, from which a std::string may not be built, so it is read
  // as empty text.
  std::string t(int c) {
    auto* p = sqlite3_column_text(s_, c);
    return p ? reinterpret_cast<const char*>(p) : "";
  }

 private:
  sqlite3_stmt* s_ = nullptr;
};

// read_profile reads these columns by position, so the order here and there must change together.
constexpr const char* PROFILE_COLUMNS = "id, name, country, avatar, fav_char, matches, wins, google_email";

Profile read_profile(Stmt& s) {
  Profile p;
  p.id = s.i(0);
  p.name = s.t(1);
  p.country = s.t(2);
  p.avatar = int(s.i(3));
  p.fav_char = s.t(4);
  p.matches = int(s.i(5));
  p.wins = int(s.i(6));
  p.google_email = s.t(7);
  return p;
}

}  // namespace

Store::Store(const std::string& path) {
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
    // SQLite normally returns a handle even when opening fails. It carries the error message and
    // has to be closed all the same.
    std::fprintf(stderr, "[server] base %s illisible: %s\n", path.c_str(), sqlite3_errmsg(db_));
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  sqlite3_busy_timeout(db_, 2000);
  // The chain stops at the first statement that fails. IF NOT EXISTS leaves an existing table as
  // it is, so a column added to this text does not reach a database made earlier.
  bool ok = exec("PRAGMA journal_mode=WAL") &&
            exec("CREATE TABLE IF NOT EXISTS accounts(id INTEGER PRIMARY KEY, name TEXT, country TEXT, avatar INTEGER,"
                 " fav_char TEXT, matches INTEGER, wins INTEGER, google_email TEXT)") &&
            exec("CREATE TABLE IF NOT EXISTS devices(hash TEXT PRIMARY KEY, account INTEGER)") &&
            exec("CREATE TABLE IF NOT EXISTS tokens(hash TEXT PRIMARY KEY, kind TEXT, account INTEGER, created INTEGER)") &&
            exec("CREATE TABLE IF NOT EXISTS rooms(code TEXT PRIMARY KEY, creator INTEGER, slot0 INTEGER, slot1 INTEGER,"
                 " created INTEGER, used INTEGER)") &&
            exec("CREATE TABLE IF NOT EXISTS reports(code TEXT, seq INTEGER, account INTEGER, winner INTEGER,"
                 " PRIMARY KEY(code, seq, account))") &&
            exec("CREATE TABLE IF NOT EXISTS results(code TEXT, seq INTEGER, winner INTEGER, void INTEGER,"
                 " PRIMARY KEY(code, seq))") &&
            exec("CREATE TABLE IF NOT EXISTS starts(code TEXT PRIMARY KEY, count INTEGER)") &&
            exec("CREATE TABLE IF NOT EXISTS google(hash TEXT PRIMARY KEY, account INTEGER, created INTEGER, mode TEXT,"
                 " status TEXT, email TEXT, how TEXT, result_account INTEGER)");
  if (!ok) {
    sqlite3_close(db_);
    db_ = nullptr;
  }
}

Store::~Store() {
  if (db_) sqlite3_close(db_);
}

bool Store::exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    // SQLite allocates the message, so it must be released with sqlite3_free after printing.
    std::fprintf(stderr, "[server] SQL: %s\n", err ? err : "?");
    sqlite3_free(err);
    return false;
  }
  return true;
}

// Returns the account linked to this device, or creates an account with a generated name and links
// it on first sight.
std::optional<Profile> Store::account_for_device(const std::string& device_key) {
  std::string h = sha256_hex(device_key);
  {
    Stmt s(db_, "SELECT account FROM devices WHERE hash = ?");
    s.bind(1, h);
    // A known device whose account row is missing gives an empty result, not a new account.
    if (s.step_row()) return profile(s.i(0));
  }
  // Four digits from the secure generator: the pseudo says nothing of the key.
  unsigned digits = unsigned(std::stoul(random_hex(2), nullptr, 16)) % 10000;
  // For example, "ffff" is 65535, which modulo 10000 leaves 5535 and the name "Joueur5535". Two
  // accounts may get the same name; the id tells them apart.
  char name[16];
  std::snprintf(name, sizeof name, "Joueur%04u", digits);
  Stmt ins(db_, "INSERT INTO accounts(name, country, avatar, fav_char, matches, wins, google_email)"
                " VALUES(?, '', 0, '', 0, 0, '')");
  ins.bind(1, std::string(name));
  if (!ins.run()) return std::nullopt;
  // Must be read before the next insert, which would change it.
  int64_t id = sqlite3_last_insert_rowid(db_);
  Stmt dev(db_, "INSERT INTO devices(hash, account) VALUES(?, ?)");
  dev.bind(1, h).bind(2, id);
  if (!dev.run()) return std::nullopt;
  return profile(id);
}

std::optional<Profile> Store::profile(int64_t id) {
  std::string sql = std::string("SELECT ") + PROFILE_COLUMNS + " FROM accounts WHERE id = ?";
  Stmt s(db_, sql.c_str());
  s.bind(1, id);
  if (!s.step_row()) return std::nullopt;
  return read_profile(s);
}

// Writes all the columns, matches and wins included, so p has to be freshly read or it would undo
// credits made since. An id that matches no row still returns true.
bool Store::save_profile(const Profile& p) {
  Stmt s(db_, "UPDATE accounts SET name=?, country=?, avatar=?, fav_char=?, matches=?, wins=?, google_email=?"
              " WHERE id=?");
  s.bind(1, p.name).bind(2, p.country).bind(3, int64_t(p.avatar)).bind(4, p.fav_char).bind(5, int64_t(p.matches));
  s.bind(6, int64_t(p.wins)).bind(7, p.google_email).bind(8, p.id);
  return s.run();
}

// Accounts without a linked address store an empty string, so the second condition keeps an empty
// email from matching one of them.
std::optional<int64_t> Store::account_with_email(const std::string& email) {
  Stmt s(db_, "SELECT id FROM accounts WHERE google_email = ? AND google_email != ''");
  s.bind(1, email);
  if (!s.step_row()) return std::nullopt;
  return s.i(0);
}

// Moves all the devices of one account at once. The account they leave keeps its row.
bool Store::move_devices(int64_t from, int64_t to) {
  Stmt s(db_, "UPDATE devices SET account = ? WHERE account = ?");
  s.bind(1, to).bind(2, from);
  return s.run();
}

// The token itself exists only in the return value, since the table holds its hash. An empty
// string means the insert failed, and check_token refuses an empty token.
std::string Store::issue_token(const std::string& kind, int64_t account) {
  std::string token = random_hex(32);
  Stmt s(db_, "INSERT INTO tokens(hash, kind, account, created) VALUES(?, ?, ?, ?)");
  s.bind(1, sha256_hex(token)).bind(2, kind).bind(3, account).bind(4, now_s());
  return s.run() ? token : std::string();
}

// The kind must match too, so a token issued for one use is not accepted for another.
std::optional<int64_t> Store::check_token(const std::string& kind, const std::string& token) {
  if (token.empty()) return std::nullopt;
  Stmt s(db_, "SELECT account FROM tokens WHERE hash = ? AND kind = ?");
  s.bind(1, sha256_hex(token)).bind(2, kind);
  if (!s.step_row()) return std::nullopt;
  return s.i(0);
}

// The code is the primary key, so inserting one that already exists fails and returns false.
bool Store::insert_room(const Room& r) {
  Stmt s(db_, "INSERT INTO rooms(code, creator, slot0, slot1, created, used) VALUES(?, ?, ?, ?, ?, ?)");
  s.bind(1, r.code).bind(2, r.creator).bind(3, r.slot[0]).bind(4, r.slot[1]).bind(5, r.created);
  s.bind(6, int64_t(r.used));
  return s.run();
}

std::optional<Room> Store::room(const std::string& code) {
  Stmt s(db_, "SELECT code, creator, slot0, slot1, created, used FROM rooms WHERE code = ?");
  s.bind(1, code);
  if (!s.step_row()) return std::nullopt;
  Room r;
  r.code = s.t(0);
  r.creator = s.i(1);
  r.slot[0] = s.i(2);
  r.slot[1] = s.i(3);
  r.created = s.i(4);
  r.used = s.i(5) != 0;
  return r;
}

bool Store::room_exists(const std::string& code) { return room(code).has_value(); }

// Only the seats and the used flag change; creator and creation time stay as inserted.
bool Store::update_room(const Room& r) {
  Stmt s(db_, "UPDATE rooms SET slot0=?, slot1=?, used=? WHERE code=?");
  s.bind(1, r.slot[0]).bind(2, r.slot[1]).bind(3, int64_t(r.used)).bind(4, r.code);
  return s.run();
}

// sign is +1 to count a match and -1 to take the same match back. winner is a slot, so it must be
// 0 or 1. An empty slot is skipped, and an account in both slots gets one match, not two.
void Store::credit(const Room& room, int winner, int sign) {
  for (int k = 0; k < 2; ++k) {
    if (!room.slot[k] || (k == 1 && room.slot[1] == room.slot[0])) continue;
    Stmt s(db_, "UPDATE accounts SET matches = matches + ? WHERE id = ?");
    s.bind(1, int64_t(sign)).bind(2, room.slot[k]);
    s.run();
  }
  if (room.slot[winner]) {
    Stmt s(db_, "UPDATE accounts SET wins = wins + ? WHERE id = ?");
    s.bind(1, int64_t(sign)).bind(2, room.slot[winner]);
    s.run();
  }
}

int64_t Store::started(const std::string& code) {
  Stmt s(db_, "SELECT count FROM starts WHERE code = ?");
  s.bind(1, code);
  return s.step_row() ? s.i(0) : 0;
}

bool Store::note_start(const std::string& code, int64_t seq) {
  // Matches are numbered from 0 on a link: only the next number counts, so a replayed or
  // invented start message adds nothing.
  if (seq != started(code)) return false;
  // count is the number of matches started and so also the next seq accepted: seq 0 stores 1, seq
  // 1 raises it to 2, and a repeated 0 is then refused.
  Stmt s(db_, "INSERT INTO starts(code, count) VALUES(?, 1) ON CONFLICT(code) DO UPDATE SET count = count + 1");
  s.bind(1, code);
  return s.run();
}

// Takes one report for each account and match. If the first says slot 0 won, that win is credited
// at once; a second account saying 0 confirms it, while one saying 1 removes the credit and voids
// the match.
Store::Report Store::report(const Room& room, int64_t seq, int64_t account, int winner) {
  {
    Stmt ins(db_, "INSERT OR IGNORE INTO reports(code, seq, account, winner) VALUES(?, ?, ?, ?)");
    ins.bind(1, room.code).bind(2, seq).bind(3, account).bind(4, int64_t(winner));
    // INSERT OR IGNORE succeeds on a repeated key without adding a row, so only the change count
    // reveals a second report from the same account.
    if (!ins.run() || sqlite3_changes(db_) == 0) return Report::DUPLICATE;
  }
  Stmt res(db_, "SELECT winner, void FROM results WHERE code = ? AND seq = ?");
  res.bind(1, room.code).bind(2, seq);
  if (!res.step_row()) {
    Stmt ins(db_, "INSERT INTO results(code, seq, winner, void) VALUES(?, ?, ?, 0)");
    ins.bind(1, room.code).bind(2, seq).bind(3, int64_t(winner));
    ins.run();
    credit(room, winner, +1);
    return Report::RECORDED;
  }
  int credited = int(res.i(0));
  // Tested before the winners are compared, because a void row keeps its first winner and a
  // matching report would otherwise seem to confirm it.
  if (res.i(1)) return Report::ALREADY_VOID;
  if (credited == winner) return Report::CONFIRMED;
  // The two sides disagree: the match counts for nobody.
  credit(room, credited, -1);
  // The row is marked and not deleted, or the next report would count as the first and credit the
  // match again.
  Stmt upd(db_, "UPDATE results SET void = 1 WHERE code = ? AND seq = ?");
  upd.bind(1, room.code).bind(2, seq);
  upd.run();
  return Report::VOIDED;
}

bool Store::insert_google(const std::string& state, const GoogleState& g) {
  Stmt s(db_, "INSERT INTO google(hash, account, created, mode, status, email, how, result_account)"
              " VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
  s.bind(1, sha256_hex(state)).bind(2, g.account).bind(3, g.created).bind(4, g.mode).bind(5, g.status);
  s.bind(6, g.email).bind(7, g.how).bind(8, g.result_account);
  return s.run();
}

std::optional<GoogleState> Store::google(const std::string& state) {
  Stmt s(db_, "SELECT account, created, mode, status, email, how, result_account FROM google WHERE hash = ?");
  s.bind(1, sha256_hex(state));
  if (!s.step_row()) return std::nullopt;
  GoogleState g;
  g.account = s.i(0);
  g.created = s.i(1);
  g.mode = s.t(2);
  g.status = s.t(3);
  g.email = s.t(4);
  g.how = s.t(5);
  g.result_account = s.i(6);
  return g;
}

// Updates only the outcome of the sign-in. The account that began it, its creation time and its
// mode stay as insert_google wrote them.
bool Store::update_google(const std::string& state, const GoogleState& g) {
  Stmt s(db_, "UPDATE google SET status=?, email=?, how=?, result_account=? WHERE hash=?");
  s.bind(1, g.status).bind(2, g.email).bind(3, g.how).bind(4, g.result_account).bind(5, sha256_hex(state));
  return s.run();
}

}  // namespace stand_in
