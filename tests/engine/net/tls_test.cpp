// Both clients over TLS to a loopback server whose certificate comes from a CA made here:
// trusted only through the explicit CA option, and only for the name it was issued to.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/io/file_util.h"
#include "loopback_server.h"

using namespace eng::net;
using namespace net_test;

// Sends a request, a download and a WebSocket connection through each combination of server
// certificate and CA file. The three must agree: all succeed or all are refused.
TEST(Tls, ClientsTrustTheGivenCaOnlyForTheNameItsCertificateNames) {
  Pem ca = make_ca("CA de test");
  LoopbackServer right(make_server_cert(ca, "DNS:localhost,IP:127.0.0.1"));
  LoopbackServer other_name(make_server_cert(ca, "DNS:autre.example"));
  char tmpl[] = "/tmp/leg-tls-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::string trusted = dir + "/ca.pem", stranger = dir + "/autre-ca.pem";
  ASSERT_TRUE(eng::fs::write_file_atomic(trusted, ca.cert));
  // A second CA with the same name but a fresh key: a client that compared only issuer names would
  // wrongly accept it.
  ASSERT_TRUE(eng::fs::write_file_atomic(stranger, make_ca("CA de test").cert));

  struct Case {
    const char* what;
    LoopbackServer* server;
    std::string ca_file;
    bool accepted;
  };
  const Case cases[] = {
      {"the issuing CA, certificate for 127.0.0.1", &right, trusted, true},
      {"the system's CAs only", &right, "", false},
      {"another CA of the same name", &right, stranger, false},
      {"the issuing CA, certificate for another name", &other_name, trusted, false},
      {"a CA file that is not there", &right, dir + "/absent.pem", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string authority = "127.0.0.1:" + std::to_string(c.server->port());
    // New clients for each case, so no open connection or setting carries over from the one
    // before.
    HttpClient http;
    HttpRequest req;
    req.url = "https://" + authority + "/api/x";
    req.ca_file = c.ca_file;
    HttpResponse r = settle(http, http.request(req));
    DownloadRequest dl;
    dl.url = req.url;
    dl.path = dir + "/download";
    dl.ca_file = c.ca_file;
    DownloadResult d = settle(http, http.download(dl));
    // A refused download may leave no file; remove() then just returns false.
    std::filesystem::remove(dl.path);

    WsClient ws;
    WsClient::Options o;
    o.ca_file = c.ca_file;
    bool started = ws.connect("wss://" + authority + "/ws", o);
    // Ends on success as well as on failure, since both leave CONNECTING.
    pump(ws, [&] { return ws.state() != WsClient::State::CONNECTING; });
    if (c.accepted) {
      EXPECT_EQ(r.status, 200);
      EXPECT_EQ(r.json.value("ok", false), true);
      EXPECT_EQ(d.status, 200);
      // Both transfers fetch the same URL, so the file must be as long as the body of the first
      // reply.
      EXPECT_EQ(d.file_size, int64_t(r.body.size()));
      ASSERT_TRUE(started);
      ASSERT_EQ(ws.state(), WsClient::State::OPEN);
      ASSERT_TRUE(ws.send_text("bonjour"));
      // The length is given because the data begins with a zero byte, where a plain C string would
      // end.
      ASSERT_TRUE(ws.send_binary(std::string("\0\xff", 2)));
      std::deque<WsClient::Message> got;
      // The two echoes may arrive in different polls, so they are collected until both are there.
      pump(ws, [&] {
        for (auto& m : ws.take_messages()) got.push_back(std::move(m));
        return got.size() >= 2;
      });
      // Stops the test before the indexing below if an echo is missing.
      ASSERT_EQ(got.size(), 2u);
      EXPECT_FALSE(got[0].binary);
      EXPECT_EQ(got[0].data, "bonjour");
      EXPECT_TRUE(got[1].binary);
      EXPECT_EQ(got[1].data, std::string("\0\xff", 2));
      ws.close(1000, "fin");
      // close() only starts the closing, so the client is polled until it reports CLOSED.
      EXPECT_TRUE(pump(ws, [&] { return ws.state() == WsClient::State::CLOSED; }));
    } else {
      EXPECT_EQ(r.status, -1);
      EXPECT_FALSE(r.error.empty());
      EXPECT_EQ(d.status, -1);
      // The handshake fails before any HTTP data, so not one byte may be counted.
      EXPECT_EQ(d.received, 0);
      EXPECT_EQ(ws.state(), WsClient::State::CLOSED);
      EXPECT_FALSE(ws.error().empty());
      EXPECT_TRUE(ws.take_messages().empty());
    }
  }
  std::filesystem::remove_all(dir);
}
