// The account client over a fake transport: every operation's outcomes by status and body, the
// hidden logins of authenticated calls, the account file's load rules and safety, stale replies,
// and the addresses it builds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/io/config_file.h"
#include "engine/os/os.h"
#include "game/online/account_client.h"
#include "tests/game/core/temp_dir.h"

using game::OnlineAccount;
using nlohmann::json;

namespace {

// One request as the client sent it, with the completion the client is waiting on. Setting `reply`
// later finishes that same wait, so a test can answer requests in whatever order it wants to
// check.
struct Sent {
  game::AccountRequest req;
  eng::Completion<eng::net::HttpResponse> reply;
};

eng::net::HttpResponse reply(int status, const std::string& body) {
  eng::net::HttpResponse r;
  r.status = status;
  // A negative status means the server gave no answer at all, so the body stays empty. The
  // no-network cases use -1.
  if (status >= 0) r.body = body;
  return r;
}
// A bare string literal would convert equally well to string or json and not compile, which is why
// the cases below wrap raw bodies in std::string.
eng::net::HttpResponse reply(int status, const json& body) { return reply(status, body.dump()); }

// As long as a generated device key, so the client accepts it from a file, and easy to tell from a
// fresh one.
const std::string KEY_A(64, 'a');

class AccountTest : public ::testing::Test {
 protected:
  // The trailing slash is deliberate: the addresses expected below have no double slash. A client
  // reads the address when it is made, so the arguments must be set before `make()`.
  void SetUp() override {
    eng::os::set_args(std::vector<std::string>{"--server=https://jeu.example.com/"});
    eng::os::clear_features();
  }
  void TearDown() override { eng::os::set_args(std::vector<std::string>{}); }

  // A client reading the temporary folder; requests are answered by `answer` (nullopt leaves
  // one pending in `sent` for the test to finish).
  OnlineAccount& make() {
    // Replacing the pointer destroys the previous client, so a reference from an earlier `make()`
    // is dead after this line. The temporary folder stays, and the new client loads whatever the
    // last one saved there.
    account = std::make_unique<OnlineAccount>();
    account->transport = [this](eng::SceneTree*, const game::AccountRequest& req) {
      // Recorded before it is answered, so the completion already has its place in `sent` when it
      // is set. The copy returned to the client shares its state with the one kept here.
      sent.push_back({req, {}});
      if (auto r = answer(req)) sent.back().reply.set(*r);
      return sent.back().reply;
    };
    return *account;
  }

  template <class T>
  T run(const eng::Completion<T>& c, int frames = 20) {
    // Steps one frame at a time and stops as soon as the result is there, so a completion that is
    // already ready costs no frame.
    for (int i = 0; i < frames && !c.ready(); ++i) tree->step_frames(1);
    EXPECT_TRUE(c.ready());
    // A default value replaces the result of a call that did not finish in time, so the test goes
    // on with a recorded failure and does not read an unset completion.
    return c.ready() ? c.value() : T{};
  }

  std::vector<std::string> paths() const {
    std::vector<std::string> out;
    // Cuts the scheme and host, leaving for example "POST /api/online/login". An address without
    // "/api" would make substr throw.
    for (const auto& s : sent) out.push_back(s.req.method + " " + s.req.url.substr(s.req.url.find("/api")));
    return out;
  }

  eng::ConfigFile saved() const {
    // Parsed again from the disk at each call, so the checks see what was really written and not
    // what the client holds in memory.
    eng::ConfigFile cfg;
    cfg.load(user.file(OnlineAccount::FILE_NAME));
    return cfg;
  }

  test_util::TempUserData user;
  // By default nothing is answered, which suits the tests that finish replies by hand in a chosen
  // order.
  std::function<std::optional<eng::net::HttpResponse>(const game::AccountRequest&)> answer =
      [](const game::AccountRequest&) { return std::optional<eng::net::HttpResponse>(); };
  std::deque<Sent> sent;
  // Members are destroyed in reverse order of declaration, so the tree below goes first. Swapping
  // the two would leave its tasks with a dead client.
  std::unique_ptr<OnlineAccount> account;  // outlives the tree, whose tasks use it
  std::unique_ptr<eng::SceneTree> tree = std::make_unique<eng::SceneTree>();
};

// Holds the six fields that `sanitize_profile` keeps, with values it leaves unchanged, so a reply
// carrying this profile can be compared as it is.
const json PROFILE = {{"name", "Awa"}, {"country", "SN"}, {"avatar", 4}, {"fav_char", "korbelam"},
                      {"matches", 3}, {"wins", 1}};

}  // namespace

TEST_F(AccountTest, LoginOutcomes) {
  struct Case {
    // `result` is the text the login returns, empty for success. `stored` tells whether the token
    // and the profile must reach both the client and its file.
    const char* what;
    eng::net::HttpResponse r;
    std::string result;
    bool stored;
  };
  // A 200 counts as success only with a non-empty string token in an object. The 300 nested arrays
  // are well-formed JSON and must still end as an ordinary bad reply. A 404 has its own message,
  // while the other error codes are quoted in the text.
  const Case cases[] = {
      {"good", reply(200, json{{"token", "T1"}, {"profile", PROFILE}}), "", true},
      {"no token", reply(200, json{{"profile", PROFILE}}), "Le serveur ne répond pas correctement (200).", false},
      {"empty token", reply(200, json{{"token", ""}}), "Le serveur ne répond pas correctement (200).", false},
      {"number token", reply(200, json{{"token", 12}}), "Le serveur ne répond pas correctement (200).", false},
      {"not an object", reply(200, json::array({1})), "Le serveur ne répond pas correctement (200).", false},
      {"not json", reply(200, std::string("<html>")), "Le serveur ne répond pas correctement (200).", false},
      {"too deep", reply(200, std::string(300, '[') + std::string(300, ']')),
       "Le serveur ne répond pas correctement (200).", false},
      {"no network", reply(-1, std::string()), "Pas de réseau. Vérifie ta connexion Internet.", false},
      {"no online api", reply(404, json::object()), OnlineAccount::OUTDATED, false},
      {"refused", reply(401, json::object()), "Le serveur ne répond pas correctement (401).", false},
      {"too many", reply(429, json::object()), "Le serveur ne répond pas correctement (429).", false},
      {"broken", reply(500, std::string("x")), "Le serveur ne répond pas correctement (500).", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sent.clear();
    // Each case starts as a first run. Otherwise the case after "good" would find the saved T1 in
    // the file, and its check for an empty token would mean nothing.
    eng::fs::remove_file(user.file(OnlineAccount::FILE_NAME));
    // The lambda refers to this turn's case, so it must be replaced before a request is made in
    // the next turn.
    answer = [&](const game::AccountRequest&) { return std::optional(c.r); };
    OnlineAccount& a = make();
    // Read after `make()`, because a client that finds no file creates a key and saves it at once.
    // Read earlier, it would differ from the file even when the login changed nothing.
    const std::string before = user.read(OnlineAccount::FILE_NAME);
    EXPECT_EQ(run(a.login(tree.get())), c.result);
    // Exactly one request also shows that a failed login is not retried. The assertion stops the
    // test before `sent[0]` is read from an empty list.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].req.url, "https://jeu.example.com/api/online/login");
    EXPECT_EQ(sent[0].req.body, (json{{"device_key", a.device_key()}}));
    // A login identifies itself by the device key in its body, so it carries no token.
    EXPECT_EQ(sent[0].req.token, "");
    EXPECT_EQ(a.token, c.stored ? "T1" : "");
    EXPECT_EQ(a.player_name(), c.stored ? "Awa" : "");
    if (c.stored) {
      EXPECT_EQ(saved().get_value("account", "token"), "T1");
    } else {
      EXPECT_EQ(user.read(OnlineAccount::FILE_NAME), before) << "a failure leaves the file as it was";
    }
  }
}

TEST_F(AccountTest, UpdateProfileOutcomes) {
  struct Case {
    const char* what;
    eng::net::HttpResponse r;
    std::string result;
    std::string name_after;  // "" = unchanged profile (the one from login)
  };
  const json edited = {{"name", "Kofi"}, {"country", "GH"}, {"avatar", 7}, {"fav_char", ""}};
  // A 200 with an object is a success even without a usable profile, and the one from the login is
  // then kept. Unlike a login, other failures give one general message without the code. A 400
  // quotes the server's reason, "?" if the object has none, and nothing if the body is not JSON.
  const Case cases[] = {
      {"good", reply(200, json{{"profile", {{"name", "Kofi"}, {"avatar", 7}}}}), "", "Kofi"},
      {"good, no profile", reply(200, json::object()), "", ""},
      {"good, profile not an object", reply(200, json{{"profile", "Kofi"}}), "", ""},
      {"200 not an object", reply(200, std::string("[]")), OnlineAccount::UNREACHABLE, ""},
      {"refused with reason", reply(400, json{{"error", "name"}}), "Valeur refusée (name).", ""},
      {"refused without reason", reply(400, json::object()), "Valeur refusée (?).", ""},
      {"refused, not json", reply(400, std::string("bad")), "Valeur refusée.", ""},
      {"no online api", reply(404, json::object()), OnlineAccount::OUTDATED, ""},
      {"broken", reply(502, json::object()), OnlineAccount::UNREACHABLE, ""},
      {"no network", reply(-1, std::string()), OnlineAccount::UNREACHABLE, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sent.clear();
    // The login is answered well in every case, so the outcome depends on the second request
    // alone.
    answer = [&](const game::AccountRequest& req) {
      if (req.url.ends_with("/login")) return std::optional(reply(200, json{{"token", "T1"}, {"profile", PROFILE}}));
      return std::optional(c.r);
    };
    OnlineAccount& a = make();
    // The file is not removed between cases here, so the flag saved by an earlier success could
    // come back. Clearing it also checks that the login leaves it false, although it brings the
    // chosen name "Awa".
    a.profile_done = false;
    ASSERT_EQ(run(a.login(tree.get())), "");
    // Taken after the login, which itself writes the file, so the comparison below covers the
    // profile update alone.
    const std::string before = user.read(OnlineAccount::FILE_NAME);
    EXPECT_EQ(run(a.update_profile(tree.get(), edited)), c.result);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].req.url, "https://jeu.example.com/api/online/me");
    EXPECT_EQ(sent[1].req.body, edited);
    EXPECT_EQ(sent[1].req.token, "T1");
    EXPECT_EQ(a.player_name(), c.name_after.empty() ? "Awa" : c.name_after);
    // Any success marks the profile as done, even one whose reply holds no profile, and a failure
    // leaves the flag false.
    EXPECT_EQ(a.profile_done, c.result.empty());
    if (!c.result.empty()) {
      EXPECT_EQ(user.read(OnlineAccount::FILE_NAME), before);
    }
  }
}

TEST_F(AccountTest, AuthenticatedCallsLogInWhenNeededAndRetryOnceAfter401) {
  struct Case {
    const char* what;
    // The codes are used up in order through `at()`, so a request beyond those listed throws and
    // fails the test.
    std::vector<int> login_codes;  // one per login, in order
    std::vector<int> room_codes;   // one per room request
    bool had_token;
    std::vector<std::string> sent;
    std::string result;  // "code" or the error
  };
  // The longest path, traced: login gives T1, the room call gets 401, a second login gives T2, and
  // the resend gets 200. When the renewal fails, the caller sees the 401 of its own call and not
  // the login's error.
  const Case cases[] = {
      {"no token, login fails: nothing sent", {-1}, {}, false, {"POST /api/online/login"},
       OnlineAccount::NO_NETWORK},
      {"no token, login then the call", {200}, {200}, false,
       {"POST /api/online/login", "POST /api/online/room"}, "AB2CD"},
      {"401, login, resend", {200}, {401, 200}, true,
       {"POST /api/online/room", "POST /api/online/login", "POST /api/online/room"}, "AB2CD"},
      {"401 twice: the 401 comes back", {200}, {401, 401}, true,
       {"POST /api/online/room", "POST /api/online/login", "POST /api/online/room"},
       "Le serveur ne répond pas correctement (401)."},
      {"401, login fails: the 401 comes back", {500}, {401}, true,
       {"POST /api/online/room", "POST /api/online/login"}, "Le serveur ne répond pas correctement (401)."},
      {"no token, login, 401, login, resend: at most two of each", {200, 200}, {401, 200}, false,
       {"POST /api/online/login", "POST /api/online/room", "POST /api/online/login", "POST /api/online/room"},
       "AB2CD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sent.clear();
    std::size_t logins = 0, rooms = 0;
    answer = [&](const game::AccountRequest& req) {
      if (req.url.ends_with("/login")) {
        const int code = c.login_codes.at(logins++);
        // The counter has already moved on when the token is built, so the first login gives "T1"
        // and the second "T2". Failed logins carry a token too, so the client has to judge by the
        // status.
        return std::optional(reply(code, json{{"token", "T" + std::to_string(logins)}}));
      }
      const int code = c.room_codes.at(rooms++);
      // The room code is in the 401 replies as well, so a client that looked at the body before
      // the status would wrongly report success.
      return std::optional(reply(code, json{{"code", "AB2CD"}}));
    };
    OnlineAccount& a = make();
    // Set in both cases, because the file left by the previous case may hold a token.
    a.token = c.had_token ? "OLD" : "";
    const json r = run(a.create_room(tree.get()));
    EXPECT_EQ(paths(), c.sent);
    // Reads the code if there is one, otherwise the error, so one expected string covers both
    // outcomes.
    EXPECT_EQ(r.value("code", r.value("error", "")), c.result);
    // A token already held is tried first, without a login before it.
    if (c.sent[0].ends_with("room")) {
      EXPECT_EQ(sent[0].req.token, "OLD");
    }
  }
  // Without a token a failed hidden login reads as no network to every caller.
  answer = [](const game::AccountRequest&) { return std::optional(reply(-1, std::string())); };
  OnlineAccount& a = make();
  EXPECT_EQ(run(a.update_profile(tree.get(), json{{"name", "Awa"}})), OnlineAccount::UNREACHABLE);
  EXPECT_EQ(run(a.google_start(tree.get())), (json{{"error", OnlineAccount::NO_NETWORK}}));
}

TEST_F(AccountTest, RoomCodesMustBeFiveKeypadSymbols) {
  struct Case {
    json body;
    std::string result;
  };
  const std::string bad = "Le serveur ne répond pas correctement (200).";
  // Lower case is raised, so "ab2cd" gives "AB2CD", and the number 23456 is taken as text. "AB1CD"
  // has the right length but 1 is not an accepted symbol. "ÉBCDE" is five letters but six bytes in
  // UTF-8, and is refused.
  const Case cases[] = {
      {{{"code", "AB2CD"}}, "AB2CD"}, {{{"code", "ab2cd"}}, "AB2CD"}, {{{"code", "AB1CD"}}, bad},
      {{{"code", "ABCD"}}, bad},      {{{"code", "AB&CD"}}, bad},     {{{"code", "AB CD"}}, bad},
      {{{"code", 23456}}, "23456"},   {{{"code", ""}}, bad},          {json::object(), bad},
      {{{"code", "ABCDEF"}}, bad},    {{{"code", "ÉBCDE"}}, bad},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.dump());
    answer = [&](const game::AccountRequest&) { return std::optional(reply(200, c.body)); };
    OnlineAccount& a = make();
    // With a token the call goes straight out. Without one, the hidden login would receive this
    // same body, find no token in it and fail before the room request.
    a.token = "T";
    const json r = run(a.create_room(tree.get()));
    EXPECT_EQ(r.value("code", r.value("error", "")), c.result);
  }
  answer = [](const game::AccountRequest&) { return std::optional(reply(404, json::object())); };
  make().token = "T";
  EXPECT_EQ(run(account->create_room(tree.get())), (json{{"error", OnlineAccount::OUTDATED}}));
  answer = [](const game::AccountRequest&) { return std::optional(reply(-1, std::string())); };
  make().token = "T";
  EXPECT_EQ(run(account->create_room(tree.get())), (json{{"error", OnlineAccount::NO_NETWORK}}));
}

TEST_F(AccountTest, GoogleCallsAndReports) {
  struct Case {
    const char* what;
    // Starting and polling are wrapped in one signature so that a single table can drive both.
    std::function<eng::Completion<json>(OnlineAccount&)> call;
    eng::net::HttpResponse r;
    json result;
  };
  eng::SceneTree* t = tree.get();
  auto start = [t](OnlineAccount& a) { return a.google_start(t); };
  // The space and the ampersand are there to show that the state is escaped when it goes into the
  // address, checked after the loop.
  auto poll = [t](OnlineAccount& a) { return a.google_poll(t, "ab c&d"); };
  const json done = {{"status", "done"}, {"token", "G"}, {"profile", PROFILE}, {"email", "a@b.c"}};
  // A 404 on start means the Google link is off, not that the game is outdated as for other calls.
  // A poll that gets no answer stays pending, so a short network cut does not end the link, while
  // a bad answer from the server does end it with an error.
  const Case cases[] = {
      {"start", start, reply(200, json{{"url", "https://g/x"}, {"state", "S"}}), {{"url", "https://g/x"}, {"state", "S"}}},
      {"start, fields missing", start, reply(200, json::object()), {{"url", ""}, {"state", ""}}},
      {"start, off", start, reply(503, json::object()), {{"error", OnlineAccount::GOOGLE_OFF}}},
      {"start, no api", start, reply(404, json::object()), {{"error", OnlineAccount::GOOGLE_OFF}}},
      {"start, down", start, reply(-1, std::string()), {{"error", OnlineAccount::NO_NETWORK}}},
      {"start, broken", start, reply(500, json::object()), {{"error", "Le serveur ne répond pas correctement (500)."}}},
      {"start, not json", start, reply(200, std::string("ok")), {{"error", "Le serveur ne répond pas correctement (200)."}}},
      {"poll, pending", poll, reply(200, json{{"status", "pending"}}), {{"status", "pending"}}},
      {"poll, done", poll, reply(200, done), done},
      {"poll, down: still pending", poll, reply(-1, std::string()), {{"status", "pending"}}},
      {"poll, broken", poll, reply(500, json::object()), {{"status", "error"}}},
      {"poll, not json", poll, reply(200, std::string("x")), {{"status", "error"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sent.clear();
    answer = [&](const game::AccountRequest&) { return std::optional(c.r); };
    OnlineAccount& a = make();
    a.token = "T";
    EXPECT_EQ(run(c.call(a)), c.result);
  }
  // `sent` is emptied for each case and the last case is a poll, so this is its request. The space
  // became %20 and the ampersand %26; left as it was, the ampersand would have begun a second
  // parameter.
  EXPECT_EQ(sent.back().req.url, "https://jeu.example.com/api/auth/google/status?state=ab%20c%26d");
  // The client did hold the token "T" at that moment.
  EXPECT_EQ(sent.back().req.token, "") << "the poll carries no token";

  // google_info and report_result.
  struct Side {
    // One reply serves both calls: `google_info` reads its "google" part and `report_result` its
    // "status".
    eng::net::HttpResponse r;
    std::string email;
    std::string status;
  };
  // A good reply that reports no link clears the address, even when it contains one. A failed
  // reply says nothing about the link, so the address already known is kept.
  const Side sides[] = {
      {reply(200, json{{"google", {{"linked", true}, {"email", "a@b.c"}}}, {"status", "recorded"}}), "a@b.c", "recorded"},
      {reply(200, json{{"google", {{"linked", false}, {"email", "a@b.c"}}}}), "", ""},
      {reply(200, json{{"google", "yes"}}), "", ""},
      {reply(500, json::object()), "before", ""},
      {reply(-1, std::string()), "before", ""},
  };
  for (const auto& s : sides) {
    answer = [&](const game::AccountRequest&) { return std::optional(s.r); };
    OnlineAccount& a = make();
    a.token = "T";
    // A known starting value tells an address that was kept from one that was cleared.
    a.google_email = "before";
    run(a.google_info(tree.get()));
    EXPECT_EQ(a.google_email, s.email);
    EXPECT_EQ(run(a.report_result(tree.get(), "AB2CD", 3, 1)), s.status);
  }
  // The report is the second call of each turn, so the last request is a report even after a
  // failed reply.
  EXPECT_EQ(sent.back().req.body, (json{{"code", "AB2CD"}, {"seq", 3}, {"winner", 1}}));
}

TEST_F(AccountTest, GoogleApplyTakesTheLinkAndSaves) {
  OnlineAccount& a = make();
  a.token = "OLD";
  a.profile = PROFILE;
  // The name has the default form, which the load rules alone would treat as not yet chosen.
  // Finishing a link marks the profile as done all the same.
  a.google_apply(json{{"status", "done"}, {"token", "NEW"}, {"profile", {{"name", "Joueur1234"}}}, {"email", "x@y.z"}});
  EXPECT_EQ(a.token, "NEW");
  EXPECT_EQ(a.player_name(), "Joueur1234");
  EXPECT_TRUE(a.profile_done) << "also for a default pseudo";
  EXPECT_EQ(a.google_email, "x@y.z");
  EXPECT_EQ(saved().get_value("account", "token"), "NEW");
  // Missing parts are not treated alike: the token and the profile stay as they were, but the
  // email is cleared.
  a.google_apply(json{{"status", "done"}, {"profile", 5}});
  EXPECT_EQ(a.token, "NEW") << "kept when absent";
  EXPECT_EQ(a.player_name(), "Joueur1234") << "a profile that is not an object is not taken";
  EXPECT_EQ(a.google_email, "");
}

TEST_F(AccountTest, AStaleReplyNeverUndoesANewerOne) {
  OnlineAccount& a = make();
  // The menu's background login is still out when the player finishes a Google link.
  auto late = a.login(tree.get());
  // The login must have reached the transport before the link is applied, since the test depends
  // on the request being the older of the two.
  tree->step_frames(2);
  ASSERT_EQ(sent.size(), 1u);
  a.google_apply(json{{"status", "done"}, {"token", "GOOGLE"}, {"profile", {{"name", "Linked"}}}});
  // Both the token and the name differ from those of the link, so taking either one would show
  // below.
  sent[0].reply.set(reply(200, json{{"token", "DEVICE"}, {"profile", {{"name", "Joueur0001"}}}}));
  EXPECT_EQ(run(late), "") << "the login itself went well";
  EXPECT_EQ(a.token, "GOOGLE");
  EXPECT_EQ(a.player_name(), "Linked");
  EXPECT_EQ(saved().get_value("account", "token"), "GOOGLE");

  // A login sent before a save that completes after it does not bring the old name back; one
  // that completes first is taken, and the save's reply still lands.
  for (const bool login_last : {true, false}) {
    SCOPED_TRACE(login_last ? "login answers last" : "login answers first");
    sent.clear();
    // Both are set again for each order, because the previous turn changed them. With a token in
    // hand, the save goes out without a hidden login that would add a third request.
    a.token = "T";
    a.profile = {{"name", "Old"}};
    // The order of these two calls fixes the order in `sent`: the login is first and the save
    // second.
    auto login = a.login(tree.get());
    auto save = a.update_profile(tree.get(), json{{"name", "New"}});
    tree->step_frames(2);
    ASSERT_EQ(sent.size(), 2u);
    Sent& l = sent[0];
    Sent& s = sent[1];
    if (login_last) {
      s.reply.set(reply(200, json{{"profile", {{"name", "New"}}}}));
      run(save);
      l.reply.set(reply(200, json{{"token", "T2"}, {"profile", {{"name", "Old"}}}}));
      run(login);
      // The whole late reply is dropped, its token as well as its old name, so T2 is not taken.
      EXPECT_EQ(a.token, "T");
    } else {
      l.reply.set(reply(200, json{{"token", "T2"}, {"profile", {{"name", "Old"}}}}));
      run(login);
      s.reply.set(reply(200, json{{"profile", {{"name", "New"}}}}));
      run(save);
      // Nothing newer had completed when the login answered, so its token is taken. The save then
      // replaces the old name.
      EXPECT_EQ(a.token, "T2");
    }
    EXPECT_EQ(a.player_name(), "New");
  }
}

TEST_F(AccountTest, LoadRulesOfTheAccountFile) {
  struct Case {
    const char* what;
    std::string file;  // "" = no file
    bool profile_done, login_seen;
    bool same_key;
  };
  const std::string key = "device_key=\"" + KEY_A + "\"\n";
  // A missing `profile_done` is worked out from the name: "Joueur" followed by digits is a
  // default, "Awa" is chosen. A missing `login_seen` follows the same test, so the older file with
  // "Joueur1" gives false for both. Flags that are written win, as with the empty profile marked
  // done.
  const Case cases[] = {
      {"first run", "", false, false, false},
      {"default pseudo", "[account]\n" + key + "profile={\"name\":\"Joueur1234\"}\nlogin_seen=false\n", false, false, true},
      {"chosen pseudo", "[account]\n" + key + "profile={\"name\":\"Awa\"}\nlogin_seen=false\n", true, false, true},
      {"older file, chosen pseudo", "[account]\n" + key + "profile={\"name\":\"Awa\"}\n", true, true, true},
      {"older file, default pseudo", "[account]\n" + key + "profile={\"name\":\"Joueur1\"}\n", false, false, true},
      {"flags kept", "[account]\n" + key + "profile={}\nprofile_done=true\nlogin_seen=true\n", true, true, true},
      {"empty key", "[account]\ndevice_key=\"\"\ntoken=\"T\"\n", false, false, false},
      {"profile not an object", "[account]\n" + key + "profile=\"Awa\"\nlogin_seen=false\n", false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    eng::fs::remove_file(user.file(OnlineAccount::FILE_NAME));
    if (!c.file.empty()) user.write(OnlineAccount::FILE_NAME, c.file);
    OnlineAccount& a = make();
    EXPECT_EQ(a.profile_done, c.profile_done);
    EXPECT_EQ(a.login_seen, c.login_seen);
    EXPECT_EQ(a.device_key().size(), 64u);
    EXPECT_EQ(a.device_key() == KEY_A, c.same_key);
    // Holds even for the file whose profile is the string "Awa", so other code can look up fields
    // without checking the type first.
    EXPECT_TRUE(a.profile.is_object());
    if (!c.same_key) {
      // A new key is saved at once, with all five keys.
      const eng::ConfigFile f = saved();
      // The comparison covers the order of the keys as well as their presence.
      EXPECT_EQ(f.get_section_keys("account"),
                (std::vector<std::string>{"device_key", "token", "profile", "profile_done", "login_seen"}));
      EXPECT_EQ(f.get_value("account", "device_key"), a.device_key());
      EXPECT_EQ(f.get_value("account", "profile"), json::object());
    }
  }
  // Making a client reads and writes the file but sends no request, whatever the file holds.
  EXPECT_TRUE(sent.empty());
}

TEST_F(AccountTest, TheAccountFileIsPrivateAndADamagedOneIsKeptAside) {
  // The folder is empty at this point, so this first client creates the file whose permissions are
  // checked next.
  OnlineAccount& a = make();
  struct stat st {};
  ASSERT_EQ(::stat(user.file(OnlineAccount::FILE_NAME).c_str(), &st), 0);
  // The mask drops the file type bits, leaving read and write for the owner and nothing for the
  // group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string first_key = a.device_key();

  // Two kinds of damage: the first text lacks the closing quote and has a line that is no setting,
  // the second reads well but its key is not a usable one.
  for (const std::string& damaged : {std::string("[account]\ndevice_key=\"") + KEY_A + "\nnot a line\n",
                                    std::string("[account]\ndevice_key=\"XYZ\"\n")}) {
    SCOPED_TRACE(damaged);
    user.write(OnlineAccount::FILE_NAME, damaged);
    OnlineAccount& b = make();
    EXPECT_NE(b.device_key(), first_key);
    EXPECT_EQ(b.device_key().size(), 64u);
    // The replacement key must be on the disk too, otherwise the next start would create yet
    // another one and lose the account.
    EXPECT_EQ(saved().get_value("account", "device_key"), b.device_key());
  }
  // Both damaged files are still there, side by side, as they were.
  EXPECT_EQ(user.read(std::string(OnlineAccount::FILE_NAME) + ".bad"),
            std::string("[account]\ndevice_key=\"") + KEY_A + "\nnot a line\n");
  // The name ".bad" was already taken by the first damaged file, so the second gets a number and
  // overwrites nothing.
  EXPECT_EQ(user.read(std::string(OnlineAccount::FILE_NAME) + ".bad2"), "[account]\ndevice_key=\"XYZ\"\n");
}

TEST_F(AccountTest, ServerAddressesAndWebSocketUrls) {
  struct Case {
    std::vector<std::string> args;
    std::string base, queue, room;
  };
  // The last `--server` wins, ending slashes go, and a path such as "/jeu" is kept. https becomes
  // wss and http becomes ws. Plain http needs a host that is this machine, compared whole:
  // "127.0.0.1.evil.example" merely begins like one and is refused.
  const Case cases[] = {
      {{"--server=https://a.example/"}, "https://a.example", "wss://a.example/api/online/queue",
       "wss://a.example/api/online/ws?code=AB2CD"},
      {{"--server=https://x.example", "--server=https://b.example/jeu//"}, "https://b.example/jeu",
       "wss://b.example/jeu/api/online/queue", "wss://b.example/jeu/api/online/ws?code=AB2CD"},
      {{"--server=http://127.0.0.1:8787/"}, "http://127.0.0.1:8787", "ws://127.0.0.1:8787/api/online/queue",
       "ws://127.0.0.1:8787/api/online/ws?code=AB2CD"},
      {{"--server=http://localhost:1"}, "http://localhost:1", "ws://localhost:1/api/online/queue",
       "ws://localhost:1/api/online/ws?code=AB2CD"},
      // Plain text to another machine would carry the device key and the token in the clear.
      {{"--server=http://jeu.example.com"}, "", "", ""},
      {{"--server=http://127.0.0.1.evil.example"}, "", "", ""},
      {{"--server=http://user@127.0.0.1@evil.example"}, "", "", ""},
      {{"--server=ftp://127.0.0.1"}, "", "", ""},
      {{"--server="}, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    // Replaces the address from `SetUp`, and must come before `make()` to have any effect.
    eng::os::set_args(c.args);
    OnlineAccount& a = make();
    EXPECT_EQ(a.base_url, c.base);
    EXPECT_EQ(a.queue_url(), c.queue);
    // Given in lower case on purpose: the address must hold the code in upper case.
    EXPECT_EQ(a.room_url("ab2cd"), c.room);
    if (c.base.empty()) {
      EXPECT_EQ(run(a.login(tree.get())), OnlineAccount::NOT_CONFIGURED);
      // `sent` is not cleared in this test, so this also shows that no earlier case sent anything.
      EXPECT_TRUE(sent.empty());
    }
  }
  eng::os::set_args(std::vector<std::string>{"--server=https://a.example"});
  OnlineAccount& a = make();
  // A code is checked before it enters the address. "AB2CD&x=1" would otherwise add a parameter.
  // "AB/CD", "AB%CD" and the one with a line break are five characters long, so they are refused
  // for their symbols and not their length.
  for (const char* code : {"AB2C", "AB2CD&x=1", "AB/CD", "AB%CD", "AB1CD", "AB\nCD", ""})
    EXPECT_EQ(a.room_url(code), "") << code;
}

TEST_F(AccountTest, GooglePagesOpenOnlyOverHttpsOrOnThisMachine) {
  std::vector<std::string> opened;
  // Stands in for the real browser and keeps each address it receives, so the test can also prove
  // that refused ones did not get this far.
  eng::os::set_url_opener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"https://accounts.example.com/o?state=1", true}, {"http://127.0.0.1:8787/fake/google?state=1", true},
      {"http://accounts.example.com/o", false},         {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},                    {"https://a.example/x y", false},
      {"", false},                                      {"https://a.example/$(reboot)`x`", true},
  };
  for (const auto& c : cases) EXPECT_EQ(OnlineAccount::open_in_browser(c.url), c.opens) << c.url;
  // The opener refers to the local `opened`, so it must be removed before the test returns, or a
  // later call would write to a dead vector.
  eng::os::set_url_opener(nullptr);
  // The odd but harmless last one reaches the opener as one argument, never a shell.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://accounts.example.com/o?state=1",
                                              "http://127.0.0.1:8787/fake/google?state=1",
                                              "https://a.example/$(reboot)`x`"}));
}

TEST(AccountProfile, RepliesAreMadeSafeToRead) {
  // Null tells the caller that there is no profile to take, unlike an empty object, which comes
  // back empty without any defaults.
  EXPECT_TRUE(game::sanitize_profile(json("Awa")).is_null());
  EXPECT_EQ(game::sanitize_profile(json::object()), json::object());
  // Once an object has fields, all six known ones are filled in and the extra one is dropped. The
  // name is cut between letters, not bytes, as each of these takes two bytes in UTF-8. The number
  // 7 becomes the text "7", while the fraction, the negative count and the text count become 0.
  const json p = game::sanitize_profile(json{{"name", "Ééééééééééééééééééééé"}, {"avatar", 41.5}, {"matches", -3},
                                             {"wins", "x"}, {"country", 7}, {"extra", 1}});
  EXPECT_EQ(p, (json{{"name", "Éééééééééééééééé"}, {"country", "7"}, {"avatar", 0}, {"fav_char", ""},
                     {"matches", 0}, {"wins", 0}}));
  // A whole number that is too large is brought back into range, 23 giving 3, and is not replaced
  // by 0 as the fraction above was.
  EXPECT_EQ(game::sanitize_profile(json{{"avatar", 23}})["avatar"], 3);
}
