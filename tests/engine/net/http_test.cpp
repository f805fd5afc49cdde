/*
 * Checks the HTTP client where no usable answer comes back: refused connections, unsupported URL
 * schemes, a silent server and JSON nested too deeply. Small socket helpers supply a port without
 * a listener and one that never replies, while LoopbackServer gives real answers. Requests run
 * through settle(), which drives the client until the completion is ready.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/net/http.h"
#include "loopback_server.h"

using namespace eng::net;
using net_test::settle;

namespace {
// A loopback port that was free a moment ago and has no listener now.
int closed_port() {
  // The zeroed address asks for port 0, so bind picks a free port and getsockname reads it back.
  // Closing the socket leaves that port without a listener, so a connection to it is refused.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}
// A loopback listener that accepts connections into its backlog and never answers.
struct SilentListener {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  int port = 0;
  SilentListener() {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // The kernel completes connections in the backlog without an accept() call, so the client does
    // connect and it is the wait for an answer that must time out.
    listen(fd, 8);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~SilentListener() { close(fd); }
};
}  // namespace

TEST(Http, NothingTravelledIsStatusMinusOne) {
  HttpClient c;
  std::string base = "http://127.0.0.1:" + std::to_string(closed_port());
  const char* urls[] = {"/api/x", "file:///etc/passwd", "gopher://127.0.0.1/"};
  for (std::string u : urls) {
    // Only entries that start with a slash get the loopback base; the file and gopher URLs go in
    // unchanged and must fail because of their scheme.
    std::string url = u[0] == '/' ? base + u : u;
    HttpResponse r = settle(c, c.request_json("GET", url));
    EXPECT_EQ(r.status, -1) << url;
    EXPECT_TRUE(r.json.is_null());
    EXPECT_FALSE(r.error.empty());
  }
  DownloadResult d = settle(c, c.download({base + "/f", "/nonexistent/dir/f", 0, 1, 1, {}, {}, 0}));
  EXPECT_EQ(d.status, -1);
  // Failed transfers must not remain counted as active.
  EXPECT_EQ(c.active(), 0u);
  // The é becomes two escapes because it is two bytes in UTF-8, and the slash is escaped too,
  // while ~ stays as it is.
  EXPECT_EQ(url_encode("a b/é~"), "a%20b%2F%C3%A9~");
}

TEST(Http, AServerThatNeverAnswersEndsAtTheTimeOutsWithMinusOne) {
  SilentListener silent;
  HttpClient c;
  std::string url = "http://127.0.0.1:" + std::to_string(silent.port) + "/api/catalog";
  HttpResponse r = settle(c, c.request_json("GET", url, nullptr, {}, 0.5));
  EXPECT_EQ(r.status, -1);
  // A download waits for its response head no longer than the idle limit.
  char tmpl[] = "/tmp/leg-http-XXXXXX";
  // mkdtemp writes the final name into its argument, hence the writable array.
  std::string dir = mkdtemp(tmpl);
  DownloadResult d = settle(c, c.download({url, dir + "/f.part", 100, 2, 1, {}, {}, 0}));
  EXPECT_EQ(d.status, -1);
  EXPECT_EQ(d.received, 0);
  // The file goes first because rmdir removes only empty directories.
  unlink((dir + "/f.part").c_str());
  rmdir(dir.c_str());
}

TEST(Http, ADeeplyNestedReplyIsNoJsonAndNoCrash) {
  net_test::LoopbackServer server;
  HttpClient c;
  const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
  HttpResponse nested = settle(c, c.request_json("GET", base + "/nested"));
  EXPECT_EQ(nested.status, 200);
  // 70000 opening and 70000 closing brackets: the body arrives whole even though no JSON value is
  // made from it.
  EXPECT_EQ(nested.body.size(), 140000u);
  EXPECT_TRUE(nested.json.is_null());
  // The copy a coroutine receives is as harmless.
  HttpResponse copy = nested;
  EXPECT_TRUE(copy.json.is_null());
  // The same client must still parse an ordinary reply afterwards.
  HttpResponse ok = settle(c, c.request_json("GET", base + "/x"));
  EXPECT_EQ(ok.json, nlohmann::json({{"ok", true}}));
}
