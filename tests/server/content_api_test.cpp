// The content API of the stand-in: guest login, catalogue, signed links and ranged pack files,
// fetched with the engine's download into a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <chrono>
#include <fstream>
#include <random>

#include "engine/io/digest.h"
#include "engine/io/file_util.h"
#include "stand_in.h"

using namespace test_server;

namespace {
constexpr int64_t PACK_SIZE = 1500000;

std::string make_bytes(size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = char(g());
  return s;
}

class ContentApi : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/leg-content-XXXXXX";
    dir = mkdtemp(tmpl);
    eng::fs::make_dirs(dir + "/packs");
    pack = make_bytes(PACK_SIZE, 7);
    eng::fs::write_file_atomic(dir + "/packs/korbelam_v3.pck", pack);
    eng::fs::write_file_atomic(dir + "/packs/game_v2.pck", make_bytes(1000, 8));
    eng::fs::write_file_atomic(
        dir + "/packs/catalog.json",
        R"({"packs": [{"id": "game", "version": "2", "probe": "config/patch"},
                      {"id": "korbelam", "version": "3", "probe": "assets/characters/korbelam/character", "required": false},
                      {"id": "../evil", "version": "1"}]})");
    server = new StandIn({"--test", "--rate=100000"}, dir);
  }
  static void TearDownTestSuite() {
    delete server;
    eng::fs::remove_tree(dir);
  }
  void SetUp() override {
    ASSERT_TRUE(server->running());
    server->fault({{"reset", true}});
    token = server->post("/api/login", json{{"guest", true}}).json.value("token", "");
    ASSERT_FALSE(token.empty());
    part = dir + "/korbelam.part";
    eng::fs::remove_file(part);
  }
  std::string link() { return server->get("/api/link?id=korbelam", token).json.value("url", ""); }
  std::string part_bytes() { return eng::fs::read_file(part).value_or(""); }
  // A GET of a pack link as it travels, to see the framing that the engine's client hides.
  static boost::beast::http::response<boost::beast::http::string_body> raw_get(const std::string& url) {
    namespace beast = boost::beast;
    namespace http = beast::http;
    boost::asio::io_context io;
    beast::tcp_stream s(io);
    std::string port = server->base().substr(server->base().rfind(':') + 1);
    s.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), uint16_t(std::stoi(port))));
    http::request<http::empty_body> req{http::verb::get, url.substr(server->base().size()), 11};
    req.set(http::field::host, "127.0.0.1");
    http::write(s, req);
    beast::flat_buffer buf;
    http::response_parser<http::string_body> res;
    res.body_limit(64 << 20);
    beast::error_code ec;
    http::read(s, buf, res, ec);
    EXPECT_FALSE(ec) << ec.message();
    return res.release();
  }

  static StandIn* server;
  static std::string dir, pack;
  std::string token, part;
};
StandIn* ContentApi::server = nullptr;
std::string ContentApi::dir, ContentApi::pack;
}  // namespace

TEST_F(ContentApi, GuestLoginCatalogueAndLinks) {
  struct Call {
    const char* method;
    std::string path;
    json body;
    bool with_token;
    int status;
  };
  Call calls[] = {
      {"POST", "/api/login", json{{"guest", false}}, false, 400},
      {"POST", "/api/login", json::object(), false, 400},
      {"GET", "/api/login", json(), false, 405},
      {"GET", "/api/catalog?base=1", json(), true, 200},
      {"GET", "/api/catalog?base=1&variant=desktop", json(), false, 200},
      {"GET", "/api/catalog?base=1&variant=tv", json(), true, 400},
      {"GET", "/api/catalog?base=abc", json(), true, 400},
      {"GET", "/api/link?id=korbelam", json(), false, 401},
      {"GET", "/api/link?id=nobody", json(), true, 404},
      {"GET", "/api/link?id=..%2Fevil", json(), true, 404},
      {"GET", "/api/link?id=korbelam&variant=lite", json(), true, 200},
  };
  for (const auto& c : calls) {
    auto r = server->call(c.method, c.path, c.body.is_null() ? nullptr : &c.body, c.with_token ? token : "");
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path;
    EXPECT_TRUE(r.json.is_object()) << c.path;
  }
  EXPECT_EQ(server->get("/api/catalog?base=1", "not-a-token").status, 401);

  auto cat = server->get("/api/catalog?base=1", token).json["packs"];
  ASSERT_EQ(cat.size(), 2u);  // the bad id is never offered
  EXPECT_EQ(cat[0].value("id", ""), "game");
  EXPECT_EQ(cat[1], (json{{"id", "korbelam"}, {"version", "3"}, {"sha256", eng::crypto::sha256_hex(pack)},
                          {"size", PACK_SIZE}, {"probe", "assets/characters/korbelam/character"}, {"required", false}}));
  auto newer = server->get("/api/catalog?base=2", token).json["packs"];
  ASSERT_EQ(newer.size(), 1u);  // a game patch no newer than the build is left out
  EXPECT_EQ(newer[0].value("id", ""), "korbelam");
  EXPECT_EQ(link().rfind(server->base() + "/files/korbelam_v3.pck?exp=", 0), 0u);
}

TEST_F(ContentApi, DownloadsResumeWithRangesAndTheHashMatches) {
  // From nothing: a range from 0.
  auto r = server->download(link(), part, PACK_SIZE);
  EXPECT_EQ(r.status, 206);
  EXPECT_EQ(r.file_size, PACK_SIZE);
  EXPECT_EQ(eng::crypto::sha256_file(part), eng::crypto::sha256_hex(pack));
  // A partial resumes from its size with 206.
  eng::fs::write_file_atomic(part, pack.substr(0, 400000));
  r = server->download(link(), part, PACK_SIZE);
  EXPECT_EQ(r.status, 206);
  EXPECT_EQ(r.received, PACK_SIZE - 400000);
  EXPECT_EQ(part_bytes(), pack);
  // A complete partial asks for a range past the end: 416, the file is untouched.
  r = server->download(link(), part, PACK_SIZE);
  EXPECT_EQ(r.status, 416);
  EXPECT_EQ(part_bytes(), pack);
  // A server that ignores Range sends it whole with 200: the partial starts again.
  eng::fs::write_file_atomic(part, std::string(1000, 'x'));
  server->fault({{"ignore_range", true}});
  r = server->download(link(), part, PACK_SIZE);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(part_bytes(), pack);
}

TEST_F(ContentApi, DownloadFaultsLeaveWhatArrivedAndTheNextAttemptFinishes) {
  // A body cut short: the bytes stay, the next attempt resumes after them.
  server->fault({{"truncate_after", 300000}});
  auto r = server->download(link(), part, PACK_SIZE);
  EXPECT_EQ(r.received, 300000);
  EXPECT_FALSE(r.error.empty());
  server->fault({{"reset", true}});
  r = server->download(link(), part, PACK_SIZE);
  EXPECT_EQ(r.status, 206);
  EXPECT_EQ(part_bytes(), pack);

  // A stalled body ends at the idle limit with its bytes kept.
  eng::fs::remove_file(part);
  server->fault({{"stall_after", 200000}});
  auto t0 = std::chrono::steady_clock::now();
  r = server->download(link(), part, PACK_SIZE, 1.0);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
  EXPECT_EQ(r.received, 200000);
  EXPECT_EQ(eng::fs::file_size(part), 200000);
  EXPECT_FALSE(r.error.empty());

  // A wrong byte: the size is right and the hash is not.
  eng::fs::remove_file(part);
  server->fault({{"reset", true}, {"wrong_hash", true}});
  r = server->download(link(), part, PACK_SIZE);
  EXPECT_EQ(r.file_size, PACK_SIZE);
  EXPECT_NE(eng::crypto::sha256_file(part), eng::crypto::sha256_hex(pack));

  // The file never grows past the size the catalogue gave.
  eng::fs::remove_file(part);
  server->fault({{"reset", true}});
  r = server->download(link(), part, 1000);
  EXPECT_EQ(eng::fs::file_size(part), 1000);
  EXPECT_EQ(part_bytes(), pack.substr(0, 1000));
}

TEST_F(ContentApi, LinksAreSignedAndExpire) {
  std::string url = link();
  std::string tampered = url;
  tampered.back() = tampered.back() == '0' ? '1' : '0';
  std::string other_file = url;
  other_file.replace(other_file.find("korbelam_v3"), 11, "game_v2");
  std::string unsigned_url = url.substr(0, url.find('?'));
  for (const auto& u : {tampered, other_file, unsigned_url}) {
    auto r = server->download(u, part, PACK_SIZE);
    EXPECT_EQ(r.status, 403) << u;
    EXPECT_FALSE(eng::fs::exists(part)) << u;  // an error page is never written
  }
  server->fault({{"link_ttl_s", -1}});
  EXPECT_EQ(server->download(link(), part, PACK_SIZE).status, 403);
}

TEST_F(ContentApi, LoginAndCatalogueFaultSwitches) {
  struct Case {
    json switches;
    const char* path;
    json body;
    int status;
    bool json_reply;
  };
  const Case cases[] = {
      {{{"login_500", true}}, "/api/login", {{"guest", true}}, 500, true},
      {{{"login_500", true}}, "/api/online/login", {{"device_key", device_key(31)}}, 500, true},
      {{{"login_not_json", true}}, "/api/login", {{"guest", true}}, 200, false},
      {{{"login_not_json", true}}, "/api/online/login", {{"device_key", device_key(31)}}, 200, false},
  };
  for (const auto& c : cases) {
    server->fault({{"reset", true}});
    server->fault(c.switches);
    auto r = server->post(c.path, c.body);
    EXPECT_EQ(r.status, c.status) << c.switches.dump() << " " << c.path;
    EXPECT_EQ(r.json.is_object(), c.json_reply) << c.path;
    EXPECT_FALSE(r.body.empty());
    EXPECT_EQ(r.body.find("token"), std::string::npos) << c.path;
  }
  server->fault({{"reset", true}});
  EXPECT_EQ(server->post("/api/login", json{{"guest", true}}).status, 200);

  // A slow catalogue: a client with a shorter limit gets nothing, a patient one the whole list.
  server->fault({{"catalog_delay_ms", 3000}});
  auto hasty = server->http().request_json("GET", server->base() + "/api/catalog?base=1", nullptr, token, 0.5);
  while (!hasty.ready()) server->http().wait(20);
  EXPECT_EQ(hasty.value().status, -1);
  auto patient = server->get("/api/catalog?base=1", token);
  EXPECT_EQ(patient.status, 200);
  EXPECT_EQ(patient.json["packs"].size(), 2u);
}

TEST_F(ContentApi, ChunkedBodiesAndBodiesLongerThanTheCatalogueSize) {
  // Chunked: no length announced, and the download still gets every byte.
  server->fault({{"chunked", true}});
  auto raw = raw_get(link());
  EXPECT_TRUE(raw.chunked());
  EXPECT_EQ(raw.count(boost::beast::http::field::content_length), 0u);
  EXPECT_EQ(raw.body().size(), pack.size());
  EXPECT_TRUE(raw.body() == pack);
  auto r = server->download(link(), part, PACK_SIZE);
  EXPECT_EQ(r.status, 206);
  EXPECT_EQ(part_bytes(), pack);

  // A body that runs past the catalogue's size: the file stops at that size.
  constexpr int64_t OVER = 70000;
  server->fault({{"reset", true}, {"overrun", OVER}});
  raw = raw_get(link());
  EXPECT_EQ(raw.result_int(), 200);
  EXPECT_EQ(raw[boost::beast::http::field::content_length], std::to_string(PACK_SIZE + OVER));
  EXPECT_TRUE(raw.body() == pack + std::string(size_t(OVER), '\0'));
  eng::fs::remove_file(part);
  r = server->download(link(), part, PACK_SIZE);
  EXPECT_EQ(r.file_size, PACK_SIZE);
  EXPECT_TRUE(part_bytes() == pack);
}

TEST_F(ContentApi, DownloadsKeepADeadlineRefuseAShiftedRangeAndNeverFollowALink) {
  // A body that stops coming ends at the overall deadline, long before the idle limit.
  server->fault({{"stall_after", 100000}});
  auto t0 = std::chrono::steady_clock::now();
  auto r = server->download(link(), part, PACK_SIZE, 60.0, 1.0);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(20));
  EXPECT_EQ(r.received, 100000);
  EXPECT_FALSE(r.error.empty());

  // A 206 that does not start where the file ends adds nothing.
  server->fault({{"reset", true}, {"wrong_range", true}});
  r = server->download(link(), part, PACK_SIZE);
  EXPECT_EQ(r.status, 206);
  EXPECT_EQ(r.received, 0);
  EXPECT_FALSE(r.error.empty());
  EXPECT_EQ(part_bytes(), pack.substr(0, 100000));
  server->fault({{"reset", true}});
  r = server->download(link(), part, PACK_SIZE);
  EXPECT_EQ(part_bytes(), pack);

  // A symbolic link at the target's path is not written through.
  eng::fs::remove_file(part);
  const std::string elsewhere = part + ".elsewhere";
  ASSERT_TRUE(eng::fs::write_file_atomic(elsewhere, "keep"));
  ASSERT_EQ(symlink(elsewhere.c_str(), part.c_str()), 0);
  r = server->download(link(), part, PACK_SIZE);
  EXPECT_FALSE(r.error.empty());
  EXPECT_EQ(eng::fs::read_file(elsewhere).value_or(""), "keep");
  unlink(part.c_str());
  eng::fs::remove_file(elsewhere);
}
