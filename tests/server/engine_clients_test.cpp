// The engine's network clients as the game uses them: requests awaited by coroutines on the
// tree (while paused), download progress, and a wss address that offers no TLS.
#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "engine/io/file_util.h"
#include "stand_in.h"

using namespace test_server;

namespace {
struct Seen {
  int status = 0;
  std::string name;
  bool done = false;
};

// The url is taken by value because the coroutine outlives the call: a reference to the caller's
// temporary string would dangle after the first suspension. The two pointers get no such copy, so
// client and result must outlive the task.
eng::Task<> login_task(eng::net::HttpClient* http, std::string url, Seen* seen) {
  // Kept in the coroutine's frame, so the pointer given to request_json stays valid across the
  // await.
  json body{{"device_key", device_key(900)}};
  eng::net::HttpResponse r = co_await http->request_json("POST", url, &body);
  seen->status = r.status;
  if (r.json.is_object()) seen->name = r.json["profile"].value("name", "");
  // Set last, so a loop that sees done also sees the status and name.
  seen->done = true;
}
}  // namespace

TEST(EngineClients, ARequestIsAwaitedFromACoroutineWhileTheTreeIsPaused) {
  StandIn server;
  ASSERT_TRUE(server.running());
  eng::SceneTree tree;
  auto* http = static_cast<eng::net::HttpService*>(tree.add_service(std::make_unique<eng::net::HttpService>()));
  auto* owner = tree.root()->add<eng::Node>("owner");
  // The pause would otherwise hold back this node, and with it the coroutine it runs.
  owner->set_process_mode(eng::Node::ProcessMode::ALWAYS);
  tree.set_paused(true);
  Seen seen;
  owner->start(login_task(&http->client(), server.base() + "/api/online/login", &seen));
  // Bounded, so a request that never completes fails the assertion below instead of hanging the
  // suite.
  for (int i = 0; i < 2000 && !seen.done; ++i) {
    tree.frame(1.0 / 60.0);
    http->client().wait(5);
  }
  ASSERT_TRUE(seen.done);
  EXPECT_EQ(seen.status, 200);
  EXPECT_EQ(seen.name.rfind("Joueur", 0), 0u);
}

TEST(EngineClients, DownloadProgressClimbsToTheSizeAndWssWithoutTlsFails) {
  StandIn server;
  ASSERT_TRUE(server.running());
  std::string bytes(700000, 'p');
  eng::fs::write_file_atomic(server.packs_dir() + "/game_v5.pck", bytes);
  eng::fs::write_file_atomic(server.packs_dir() + "/catalog.json",
                             R"({"packs":[{"id":"game","version":"5","probe":"config/patch_v5"}]})");
  server.stop();
  server.start();  // the catalogue is read at start
  std::string token = server.post("/api/login", json{{"guest", true}}).json.value("token", "");
  std::string url = server.get("/api/link?id=game", token).json.value("url", "");
  std::vector<int64_t> steps;
  eng::net::DownloadRequest req;
  req.url = url;
  req.path = server.dir() + "/game.part";
  req.max_size = int64_t(bytes.size());
  req.on_progress = [&](int64_t done, int64_t total) {
    EXPECT_EQ(total, int64_t(bytes.size()));
    // Each report must be strictly larger than the one before; a repeated size fails too. The
    // first has nothing to be compared with.
    if (!steps.empty()) {
      EXPECT_GT(done, steps.back());
    }
    steps.push_back(done);
  };
  auto done = server.http().download(req);
  while (!done.ready()) server.http().wait(20);
  EXPECT_EQ(done.value().status, 206);
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back(), int64_t(bytes.size()));

  WsProbe p;
  ASSERT_TRUE(p.ws.connect("wss" + server.base().substr(4) + "/api/online/queue", 5.0));
  ASSERT_TRUE(pump({&p.ws}, [&] { return p.ws.state() == eng::net::WsClient::State::CLOSED; }));
  EXPECT_FALSE(p.ws.error().empty());
  EXPECT_FALSE(p.ws.send_text("x"));
  // A wrong scheme, a user part and a missing host are refused by connect itself, with no pumping
  // needed.
  for (const char* refused : {"http://127.0.0.1:1/", "ws://user@127.0.0.1:1/", "ws://:80/"}) {
    eng::net::WsClient bad;
    EXPECT_FALSE(bad.connect(refused)) << refused;
    EXPECT_EQ(bad.state(), eng::net::WsClient::State::CLOSED);
  }
}
