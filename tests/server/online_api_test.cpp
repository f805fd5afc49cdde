// The online HTTP API of the stand-in: accounts, profiles, rooms, Google link, fault switches.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>

#include "server_suite.h"

using namespace test_server;

namespace {
// Each test here logs in with device keys, carries the bearer token it gets into profile, room and
// Google calls, and checks the status and JSON of the replies. The fixture's tests use different
// device key numbers, so the account of one is not the account of another. A fault switch stays on
// until it is used up or reset, and the Google steps build on each other through the state string
// that start returns. The two tests at the end build a StandIn of their own, because they need
// other arguments or must stop the server.
class OnlineApi : public ServerSuite<OnlineApi> {
 public:
  // --test opens the /test/ controls, which answer 404 on the server started without it further
  // down. The high rate keeps the many logins of this suite clear of the 429 that --rate=3 gives
  // on the fourth login.
  static std::vector<std::string> args() {
    return {"--test", "--rate=100000", "--game-page=http://127.0.0.1:9/jeu?x=1"};
  }
};
}  // namespace

TEST_F(OnlineApi, LoginGivesTheSameAccountForTheSameDeviceKeyAndRefusesMalformedKeys) {
  json first, again;
  std::string t1 = server->login(device_key(1), &first);
  std::string t2 = server->login(device_key(1), &again);
  ASSERT_FALSE(t1.empty());
  // A token belongs to one login and a profile to the account, so the tokens must differ while the
  // profiles match.
  EXPECT_NE(t1, t2);
  EXPECT_EQ(first, again);
  EXPECT_TRUE(std::regex_match(first.value("name", ""), std::regex("Joueur[0-9]{4}")));
  // The name is copied from the reply because its digits are not known beforehand. Comparing the
  // whole object also makes the test fail when a field is added to or dropped from a new profile.
  EXPECT_EQ(first, (json{{"name", first["name"]}, {"country", ""}, {"avatar", 0}, {"fav_char", ""}, {"matches", 0}, {"wins", 0}}));
  json other;
  server->login(device_key(2), &other);
  EXPECT_NE(server->login(device_key(2)), "");
  // Both tokens stay valid: logins may overlap.
  EXPECT_EQ(server->get("/api/auth/me", t1).status, 200);
  EXPECT_EQ(server->get("/api/auth/me", t2).status, 200);

  struct Case {
    const char* what;
    std::string body;
  };
  // A good key is a string of 64 lower case hex digits; each of the first four bodies breaks one
  // part of that, and the last two carry no key or no JSON at all.
  Case bad[] = {
      {"upper case", json{{"device_key", std::string(64, 'A')}}.dump()},
      {"63 digits", json{{"device_key", std::string(63, 'a')}}.dump()},
      {"not hex", json{{"device_key", std::string(64, 'g')}}.dump()},
      {"a number", json{{"device_key", 12}}.dump()},
      {"missing", "{}"},
      {"not json", "device_key=1"},
  };
  for (const auto& c : bad) {
    // Built by hand because the body must go out as raw text: the last case is not JSON and could
    // not be expressed as a json value.
    eng::net::HttpRequest req;
    req.method = "POST";
    req.url = server->base() + "/api/online/login";
    req.headers = {"Content-Type: application/json", "Accept: application/json"};
    req.body = c.body;
    // The reply comes in while wait() is called, so the loop pumps the client until the handle is
    // ready; value() is read after that.
    auto done = server->http().request(req);
    while (!done.ready()) server->http().wait(20);
    EXPECT_EQ(done.value().status, 400) << c.what;
  }
}

TEST_F(OnlineApi, EveryCallWithABearerAnswers401WithoutAGoodToken) {
  struct Call {
    const char* method;
    const char* path;
    json body;
  };
  // A null json() marks a call sent without a body, which is not the same as json::object(), sent
  // as an empty object.
  Call calls[] = {
      {"POST", "/api/online/me", json{{"name", "Awa"}}},
      {"POST", "/api/online/room", json::object()},
      {"POST", "/api/online/result", json{{"code", "ABCDE"}, {"seq", 0}, {"winner", 0}}},
      {"POST", "/api/auth/google/start", json{{"mode", "app"}}},
      {"GET", "/api/auth/me", json()},
  };
  for (const auto& c : calls) {
    // No token, one that is too short, and one of 64 hex digits that no login gave: with five
    // calls that makes 15 refusals.
    for (const std::string& token : std::vector<std::string>{"", "0000", std::string(64, 'f')}) {
      auto r = server->call(c.method, c.path, c.body.is_null() ? nullptr : &c.body, token);
      EXPECT_EQ(r.status, 401) << c.path << " with '" << token << "'";
      EXPECT_TRUE(r.json.is_object());
    }
  }
  // The switch answers 401 to exactly the next call.
  std::string t = server->login(device_key(3));
  server->fault({{"next_401", 1}});
  EXPECT_EQ(server->get("/api/auth/me", t).status, 401);
  // The same token works again, so the switch refused one call and did not end the session.
  EXPECT_EQ(server->get("/api/auth/me", t).status, 200);
}

TEST_F(OnlineApi, ProfileUpdatesAreCheckedFieldByFieldAndKept) {
  std::string t = server->login(device_key(10));
  struct Case {
    json body;
    int status;
    const char* error;
  };
  // The cases run in order on one account. They pin the limits from both sides: avatar 19 passes
  // while 20 and -1 fail, and a name of 15 code points passes while 2 and 17 characters fail. The
  // last case sends two fields only, so the name and avatar of the case before it must survive.
  Case cases[] = {
      {{{"name", "ab"}}, 400, "name"},
      {{{"name", std::string(17, 'x')}}, 400, "name"},
      {{{"name", "Awa\nDiop"}}, 400, "name"},
      {{{"name", 42}}, 400, "name"},
      {{{"country", "fr"}}, 400, "country"},
      {{{"country", "FRA"}}, 400, "country"},
      {{{"avatar", 20}}, 400, "avatar"},
      {{{"avatar", -1}}, 400, "avatar"},
      {{{"avatar", "3"}}, 400, "avatar"},
      {{{"fav_char", "Kor Belam"}}, 400, "fav_char"},
      {{{"name", "Éléonore Diallo"}, {"country", "SN"}, {"avatar", 19}, {"fav_char", "korbelam"}}, 200, ""},
      {{{"country", ""}, {"fav_char", ""}}, 200, ""},
  };
  for (const auto& c : cases) {
    auto r = server->post("/api/online/me", c.body, t);
    EXPECT_EQ(r.status, c.status) << c.body.dump();
    if (c.status == 400) {
      // The error text is the name of the refused field, which lets a client point at the right
      // input.
      EXPECT_EQ(r.json.value("error", ""), c.error) << c.body.dump();
    }
  }
  // Logging in again reads back what the server kept, not what the update replied.
  json p;
  server->login(device_key(10), &p);
  EXPECT_EQ(p.value("name", ""), "Éléonore Diallo");  // 15 code points, more bytes
  EXPECT_EQ(p.value("avatar", -1), 19);
  // The fallback "x" differs from the expected empty string, so a missing field fails here instead
  // of passing for a cleared one.
  EXPECT_EQ(p.value("country", "x"), "");
  EXPECT_EQ(p.value("fav_char", "x"), "");
}

TEST_F(OnlineApi, RoomCodesAreFiveKeypadSymbolsAndNeverRepeat) {
  std::string t = server->login(device_key(20));
  std::set<std::string> seen;
  for (int i = 0; i < 40; ++i) {
    auto r = server->post("/api/online/room", json::object(), t);
    ASSERT_EQ(r.status, 200);
    std::string code = r.json.value("code", "");
    // The set leaves out I, L, O, 0 and 1, which are easily confused when read aloud or typed. The
    // 31 symbols left give 31^5 = 28,629,151 codes.
    EXPECT_TRUE(std::regex_match(code, std::regex("[ABCDEFGHJKMNPQRSTUVWXYZ23456789]{5}"))) << code;
    // insert().second is false for a code already in the set, so a repeat fails at once and prints
    // the code.
    EXPECT_TRUE(seen.insert(code).second) << code;
  }
}

TEST_F(OnlineApi, GoogleLinkRefusalAndRestore) {
  json pa, pb;
  std::string ta = server->login(device_key(30), &pa);
  std::string tb = server->login(device_key(31), &pb);
  // Opens a link attempt and returns its state, the handle that the page, the choice and the
  // status calls share. Its checks run for each attempt, whatever the mode.
  auto start = [&](const std::string& token, const char* mode) {
    auto r = server->post("/api/auth/google/start", json{{"mode", mode}}, token);
    EXPECT_EQ(r.status, 200);
    std::string state = r.json.value("state", "");
    EXPECT_TRUE(std::regex_match(state, std::regex("[0-9a-f]{32}")));  // 128 bits
    EXPECT_EQ(r.json.value("url", ""), server->base() + "/fake/google?state=" + state);
    return state;
  };
  // Sent without a token: the state alone says which attempt is meant.
  auto status = [&](const std::string& state) { return server->get("/api/auth/google/status?state=" + state).json; };
  EXPECT_EQ(server->post("/api/auth/google/start", json{{"mode", "desktop"}}, ta).status, 400);

  // A links a Google account.
  std::string sa = start(ta, "app");
  // The whole reply is compared, so a pending attempt must not yet carry an email, a profile or a
  // token.
  EXPECT_EQ(status(sa), (json{{"status", "pending"}}));
  auto page = server->get("/fake/google?state=" + sa);
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("Restaurer"), std::string::npos);
  // Makes the player's choice directly, in place of a click on the page.
  EXPECT_EQ(server->post("/test/google", json{{"state", sa}, {"choice", "accept"}, {"email", "awa@example.com"}}).status, 200);
  json done = status(sa);
  EXPECT_EQ(done.value("status", ""), "done");
  EXPECT_EQ(done.value("how", ""), "linked");
  EXPECT_EQ(done.value("email", ""), "awa@example.com");
  // Linking leaves A's profile as it was at login.
  EXPECT_EQ(done["profile"], pa);
  // The finished status carries a token of its own, and the next check proves that it opens the
  // account now linked.
  std::string fresh = done.value("token", "");
  EXPECT_EQ(server->get("/api/auth/me", fresh).json,
            (json{{"google", {{"linked", true}, {"email", "awa@example.com"}}}}));
  // A lost reply is asked again: still done.
  EXPECT_EQ(status(sa).value("status", ""), "done");
  // A used state cannot be chosen again.
  EXPECT_EQ(server->post("/test/google", json{{"state", sa}, {"choice", "refuse"}}).status, 404);
  // Only printable ASCII addresses are taken.
  std::string sx = start(ta, "app");
  for (const char* email : {"a b@example.com", "é@example.com", "<x>@example.com", "nobody"})
    EXPECT_EQ(server->post("/test/google", json{{"state", sx}, {"choice", "accept"}, {"email", email}}).status, 400);
  // A refused address must not use up the attempt: after four 400 answers the state can still be
  // chosen.
  EXPECT_EQ(status(sx).value("status", ""), "pending");

  // B refuses once, then restores A's account: B's device key now reaches A.
  std::string sb = start(tb, "app");
  server->post("/test/google", json{{"state", sb}, {"choice", "refuse"}});
  EXPECT_EQ(status(sb).value("status", ""), "refused");
  // The refusal ended the first attempt, so B needs a new state to choose again.
  std::string sb2 = start(tb, "app");
  // This works because A linked the same address above; the restore step depends on that order.
  server->post("/test/google", json{{"state", sb2}, {"choice", "restore"}, {"email", "awa@example.com"}});
  json restored = status(sb2);
  EXPECT_EQ(restored.value("how", ""), "restored");
  EXPECT_EQ(restored["profile"], pa);
  json now;
  server->login(device_key(31), &now);
  // Key 31 gave pb at the start of the test and gives pa now, so the key itself moved to A's
  // account, not just the current session.
  EXPECT_EQ(now, pa);

  // Unknown, malformed and web-mode states.
  EXPECT_NE(status(std::string(32, '0')).value("status", ""), "pending");
  EXPECT_NE(status("../../etc").value("status", ""), "pending");
  // A call with no state at all is answered like an attempt that ran out.
  EXPECT_EQ(server->get("/api/auth/google/status").json.value("status", ""), "expired");
  std::string sw = start(ta, "web");
  // The choice is sent as a browser would send the page's form, url-encoded, with %40 for the @ of
  // the address.
  eng::net::HttpRequest form;
  form.method = "POST";
  form.url = server->base() + "/fake/google/choose";
  form.headers = {"Content-Type: application/x-www-form-urlencoded"};
  form.body = "state=" + sw + "&choice=accept&email=awa%40example.com";
  auto sent = server->http().request(form);
  while (!sent.ready()) server->http().wait(20);
  // The client must hand back the 302 itself; following the redirect would hide it.
  EXPECT_EQ(sent.value().status, 302);  // back to the game's own page, never one from the request
  EXPECT_EQ(status(sw).value("status", ""), "done");
}

TEST_F(OnlineApi, GoogleStatesExpireAfterTenMinutes) {
  std::string t = server->login(device_key(35));
  std::string state = server->post("/api/auth/google/start", json{{"mode", "app"}}, t).json.value("state", "");
  // A second attempt is completed before the clock moves, to show that a finished one expires as
  // well as a pending one.
  std::string early = server->post("/api/auth/google/start", json{{"mode", "app"}}, t).json.value("state", "");
  server->post("/test/google", json{{"state", early}, {"choice", "accept"}, {"email", "b@example.com"}});
  // 599 s is one short of the ten minutes; the 2 s added below make 601 and pass the limit.
  server->post("/test/clock", json{{"advance_s", 599}});
  EXPECT_EQ(server->get("/api/auth/google/status?state=" + state).json.value("status", ""), "pending");
  server->post("/test/clock", json{{"advance_s", 2}});
  for (const auto& s : {state, early})
    EXPECT_EQ(server->get("/api/auth/google/status?state=" + s).json.value("status", ""), "expired");
  // The page and the choice must refuse an expired state too, otherwise it could still be
  // completed after the status call gave it up.
  EXPECT_EQ(server->get("/fake/google?state=" + state).status, 404);
  EXPECT_EQ(server->post("/test/google", json{{"state", state}, {"choice", "accept"}}).status, 404);
}

TEST_F(OnlineApi, FaultSwitchesForTheOnlineApi) {
  std::string t = server->login(device_key(40));
  server->fault({{"online_404", true}});
  EXPECT_EQ(server->post("/api/online/login", json{{"device_key", device_key(40)}}).status, 404);
  EXPECT_EQ(server->post("/api/online/room", json::object(), t).status, 404);
  // The token is good, so this 404 comes from the switch, which also covers the auth routes.
  EXPECT_EQ(server->get("/api/auth/me", t).status, 404);
  // Sent together, reset clears the switches first and the new one then applies, so each step runs
  // under a single fault.
  server->fault({{"reset", true}, {"google_503", true}});
  EXPECT_EQ(server->post("/api/auth/google/start", json{{"mode", "app"}}, t).status, 503);
  server->fault({{"reset", true}, {"login_429", true}});
  EXPECT_EQ(server->post("/api/online/login", json{{"device_key", device_key(40)}}).status, 429);
  // The switch covers the guest login as well as the device key login.
  EXPECT_EQ(server->post("/api/login", json{{"guest", true}}).status, 429);
  server->fault({{"reset", true}});
  EXPECT_EQ(server->post("/api/online/room", json::object(), t).status, 200);
}

TEST(OnlineApiServer, LoginsAreRateLimitedTestControlsNeedTheFlagAndStateSurvivesARestart) {
  // Three logins allowed and no --test: both limits are under test here.
  StandIn s({"--rate=3"});
  ASSERT_TRUE(s.running());
  json before;
  std::string token = s.login(device_key(7), &before);
  ASSERT_FALSE(token.empty());
  EXPECT_EQ(s.post("/test/fault", json{{"online_404", true}}).status, 404);
  EXPECT_EQ(s.post("/test/google", json{{"state", "x"}}).status, 404);
  s.login(device_key(8));
  s.login(device_key(9));
  // The fourth login is refused although its key already has an account: keys 7, 8 and 9 used up
  // the three.
  EXPECT_EQ(s.post("/api/online/login", json{{"device_key", device_key(7)}}).status, 429);
  s.stop();
  s.start();
  ASSERT_TRUE(s.running());
  EXPECT_EQ(s.get("/api/auth/me", token).status, 200);
  // An update with no fields changes nothing and returns the stored profile, which must equal the
  // one from before the restart.
  auto me = s.post("/api/online/me", json::object(), token);
  EXPECT_EQ(me.json.value("profile", json()), before);
}

TEST(OnlineApiServer, RefusesBadArgumentsAndNeverStoresTokensInTheClear) {
  StandIn s;
  ASSERT_TRUE(s.running());
  std::string token = s.login(device_key(5));
  // Stopped first, so that the files are read while no server writes to them.
  s.stop();
  std::string db;
  // Recent rows can sit in the write-ahead log instead of the main file, so both are searched; one
  // that does not exist is skipped.
  for (const char* f : {"/state.db", "/state.db-wal"}) {
    FILE* fp = std::fopen((s.dir() + f).c_str(), "rb");
    if (!fp) continue;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) db.append(buf, n);
    std::fclose(fp);
  }
  // Without this check, two unreadable files would make the searches below pass on an empty
  // string.
  ASSERT_FALSE(db.empty());
  EXPECT_EQ(db.find(token), std::string::npos);
  EXPECT_EQ(db.find(device_key(5)), std::string::npos);
  StandIn bad({"--port=x"});
  EXPECT_FALSE(bad.running());
}
