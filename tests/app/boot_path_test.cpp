// The boot screen's buttons as a player presses them, through the game's start-up wiring and
// real SDL events, against a content server on 127.0.0.1 that answers from a script: the
// download step's RÉESSAYER taken by the mouse, and the refused session's RÉESSAYER, which holds
// the focus, taken by Return.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "engine/gui/button.h"
#include "engine/gui/gui.h"
#include "engine/io/config_file.h"
#include "engine/io/user_data.h"
#include "game/frontend/boot_flow.h"
#include "game/online/login_screen.h"
#include "game/packs/pack_manager.h"
#include "tests/app/app_driver.h"

namespace {

using game::BootFlow;
using game::PackManager;

// One request per connection: the head, a body of Content-Length bytes, then the scripted
// answer and the connection closed.
class ScriptedServer {
 public:
  using Answer = std::function<std::pair<int, std::string>(const std::string& method, const std::string& target)>;

  // Binding with port zero lets the kernel choose a free port, which getsockname reads back for
  // base(). The thread starts last, once the socket and port it depends on are set. If bind or
  // listen fails, no thread exists and the port stays 0.
  explicit ScriptedServer(Answer answer) : answer_(std::move(answer)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0) return;
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { loop(); });
  }
  // The thread is joined before the socket closes, so loop() never polls a closed descriptor. An
  // idle loop sees the flag within one 20 ms poll; a connection being served is finished first.
  ~ScriptedServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Matches only at the start of "METHOD target", so an empty prefix counts every request
  // received.
  int count(const std::string& prefix) {
    std::lock_guard<std::mutex> l(mu_);
    int n = 0;
    for (const auto& t : seen_) n += t.rfind(prefix, 0) == 0;
    return n;
  }
  // serve() calls the script under the same mutex, so a swap waits for a running answer and
  // applies from the next request on.
  void answer(Answer a) {
    std::lock_guard<std::mutex> l(mu_);
    answer_ = std::move(a);
  }

 private:
  // Connections are served one at a time on this thread; the short poll timeout is what lets it
  // notice stop_ while nobody connects.
  void loop() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c >= 0) serve(c);
    }
  }
  void serve(int c) {
    std::string in;
    char buf[4096];
    std::size_t head_end = std::string::npos;
    std::size_t want = 0;
    for (;;) {
      pollfd p{c, POLLIN, 0};
      // Two seconds of silence end the reading, and the answer is then made from whatever has
      // arrived.
      if (::poll(&p, 1, 2000) <= 0) break;
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      in.append(buf, static_cast<std::size_t>(n));
      // The search covers all the bytes gathered so far, so a blank line split across two reads is
      // still found.
      if (head_end == std::string::npos && (head_end = in.find("\r\n\r\n")) != std::string::npos) {
        std::string lower = in.substr(0, head_end);
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // Header names are case-insensitive, hence the lowered copy. The 15 skips
        // "content-length:" and strtoul skips the space after it; without the header no body is
        // awaited.
        const auto at = lower.find("content-length:");
        want = at == std::string::npos ? 0 : std::strtoul(lower.c_str() + at + 15, nullptr, 10);
      }
      // The 4 is the blank line's own length: with the head ending at 100 and a body of 42,
      // reading stops at 146 bytes.
      if (head_end != std::string::npos && in.size() >= head_end + 4 + want) break;
    }
    const std::string line = in.substr(0, in.find("\r\n"));
    const std::string method = line.substr(0, line.find(' '));
    // For "GET /api/catalog HTTP/1.1" t0 is 4 and the next space is at 16, giving the 12
    // characters of the path. With no space at all, npos + 1 wraps to 0.
    const std::size_t t0 = line.find(' ') + 1;
    const std::string target = line.substr(t0, line.find(' ', t0) - t0);
    std::pair<int, std::string> r;
    {
      std::lock_guard<std::mutex> l(mu_);
      // Recorded before the answer is sent, so a client that has its reply is already counted.
      seen_.push_back(method + " " + target);
      r = answer_(method, target);
    }
    const std::string out = "HTTP/1.1 " + std::to_string(r.first) + " X\r\nContent-Type: application/json\r\n" +
                            "Content-Length: " + std::to_string(r.second.size()) + "\r\nConnection: close\r\n\r\n" +
                            r.second;
    ::send(c, out.data(), out.size(), MSG_NOSIGNAL);
    ::shutdown(c, SHUT_WR);
    ::close(c);
  }

  Answer answer_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  // Guards answer_ and seen_, which the test's thread and the server's thread both use.
  std::mutex mu_;
  std::vector<std::string> seen_;
};

// Adds the two process-wide PackManager flags to the base's resets, before and after each test, so
// neither leaks into another one.
struct BootPath : app_test::AppDriver {
  void SetUp() override {
    AppDriver::SetUp();
    PackManager::check_requested = false;
    PackManager::token_issued_here = false;
  }
  void TearDown() override {
    AppDriver::TearDown();
    PackManager::check_requested = false;
    PackManager::token_issued_here = false;
  }
  // Null once another scene is current, so waiting predicates test it before using it.
  BootFlow* boot() { return dynamic_cast<BootFlow*>(app->tree().current_scene()); }
  std::string session_token() const {
    eng::ConfigFile f;
    f.load(eng::user_data::path(PackManager::SESSION_FILE));
    const auto v = f.get_value("session", "token");
    return v.is_string() ? v.get<std::string>() : "";
  }
};

}  // namespace

TEST_F(BootPath, TheDownloadStepsRetryTakesAFingerAndTheMouse) {
  ScriptedServer server([](const std::string&, const std::string&) { return std::pair{500, std::string("{}")}; });
  data.write("session.cfg", "[session]\ntoken=\"t0k\"\n");  // no catalogue cached: the download step
  start("", {"--server=" + server.base()});
  ASSERT_TRUE(frames_until([&] { return boot() && boot()->retry_button() && boot()->retry_button()->is_visible(); },
                           400, 0.05));
  EXPECT_EQ(boot()->step(), BootFlow::Step::DOWNLOAD);
  EXPECT_EQ(server.count("GET /api/catalog"), 1);
  EXPECT_FALSE(boot()->status_text().empty());

  // A finger on it tries again, and fails again.
  tap(boot()->retry_button());
  // The count rises before the game has read the reply, so the button's visibility is awaited as
  // well.
  ASSERT_TRUE(frames_until([&] { return server.count("GET /api/catalog") == 2 && boot()->retry_button()->is_visible(); },
                           400));
  // The server is back, with nothing to download: the retry leads on to the account's screen.
  server.answer([](const std::string&, const std::string&) { return std::pair{200, std::string(R"({"packs":[]})")}; });
  click(boot()->retry_button());
  ASSERT_TRUE(frames_until([&] { return scene() != BootFlow::PATH; }, 400));
  // One request from the boot itself, one from the finger and one from the mouse.
  EXPECT_EQ(server.count("GET /api/catalog"), 3);
  EXPECT_EQ(scene(), game::LoginScreen::PATH) << "a fresh user folder goes on to the sign-in";
}

TEST_F(BootPath, ARefusedSessionWaitsForReturnOnItsFocusedButtonThenStartsOver) {
  // Signing in succeeds, but every other request gets 401, even one carrying the token just
  // issued.
  ScriptedServer server([](const std::string& method, const std::string& target) {
    if (method == "POST" && target == "/api/login") return std::pair{200, std::string(R"({"token":"neuf"})")};
    return std::pair{401, std::string("{}")};
  });
  PackManager::check_requested = true;  // "VÉRIFIER": the check goes to the server on a full build
  start("", {"--server=" + server.base()});
  ASSERT_TRUE(frames_until([&] { return boot() && boot()->step() == BootFlow::Step::REFUSED; }, 400, 0.05));
  frames(2);
  eng::Button* again = boot()->refused_button();
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(again->has_focus());
  EXPECT_EQ(session_token(), "") << "the refused token is gone from the session file";
  key(SDL_SCANCODE_RETURN);
  frames(2);
  // The scene is looked up afresh, as starting over may have replaced the one that owned the
  // button.
  ASSERT_NE(boot(), nullptr);
  EXPECT_EQ(boot()->step(), BootFlow::Step::SPLASH) << "the boot starts over from the splash";
  // With no token on a full build the second run asks the server nothing.
  const int asked = server.count("");
  EXPECT_EQ(after_boot(), game::LoginScreen::PATH);
  EXPECT_EQ(server.count(""), asked);
}
