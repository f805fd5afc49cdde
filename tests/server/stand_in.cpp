/*
 * Runs the server executable as a child process and talks to it over HTTP on loopback. The
 * constructor prepares a folder and start() spawns the child, whose first output line gives the
 * port from which base_ is built. call() and send_text() put base_ before their path, so they need
 * a start() that succeeded, which running() tells. The client's requests complete later, and
 * settle() turns them into blocking calls by driving the client while it waits.
 */
#include "stand_in.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace test_server {

namespace {
// Completion advances through c.wait(), in turns of 20 so the time limit is looked at between
// them. When time runs out the caller gets a default-built T, not an exception.
template <class T>
T settle(eng::net::HttpClient& c, const eng::Completion<T>& done, int max_ms = 30000) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(max_ms);
  while (!done.ready() && std::chrono::steady_clock::now() < until) c.wait(20);
  return done.ready() ? done.value() : T{};
}
}  // namespace

StandIn::StandIn(std::vector<std::string> extra, std::string dir) : extra_(std::move(extra)), dir_(std::move(dir)) {
  // Only a folder made here is marked as owned and removed by the destructor; one passed in
  // outlives the object, database and log included.
  if (dir_.empty()) {
    char tmpl[] = "/tmp/leg-standin-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
    dir_ = tmpl;
    own_dir_ = true;
  }
  std::filesystem::create_directories(packs_dir());
  start();
}

void StandIn::start() {
  std::vector<std::string> args = {LEG_SERVER_EXE, "--port=0", "--db=" + dir_ + "/state.db",
                                   "--packs=" + packs_dir()};
  args.insert(args.end(), extra_.begin(), extra_.end());
  // argv points into the strings of args, so args must not change or go away before the spawn. The
  // list must end with a null pointer.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  std::string log = dir_ + "/server.log";
  posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  int rc = posix_spawn(&pid_, LEG_SERVER_EXE, &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // With the parent's copy of the write end closed, a child that dies early gives end of file
  // below, instead of holding the loop for its full 10 seconds.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    pid_ = -1;
    return;
  }
  std::string text;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The line may arrive in pieces, so text grows until it holds a newline.
  while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[64];
    ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, size_t(n));
  }
  close(out[0]);
  // "PORT=8123\n" gives 8123. With any other first line port_ stays 0 and running() is false.
  if (text.rfind("PORT=", 0) == 0) port_ = std::atoi(text.c_str() + 5);
  base_ = "http://127.0.0.1:" + std::to_string(port_);
}

void StandIn::stop() {
  if (pid_ > 0) {
    int status = 0;
    // WNOHANG returns 0 while the child still runs, and its pid if it has already exited.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // It died on its own: show why before the folder goes.
      std::fprintf(stderr, "stand-in ended early (status %d); its log:\n", status);
      if (FILE* f = std::fopen((dir_ + "/server.log").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) std::fwrite(buf, 1, n, stderr);
        std::fclose(f);
      }
    } else {
      kill(pid_, SIGTERM);
      // Waits for the real exit, so the child no longer uses the folder when the destructor
      // removes it.
      waitpid(pid_, &status, 0);
    }
  }
  // Makes a second stop() harmless, as when the destructor follows an explicit call.
  pid_ = -1;
  port_ = 0;
}

StandIn::~StandIn() {
  stop();
  if (own_dir_) {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

eng::net::HttpResponse StandIn::call(const std::string& method, const std::string& path, const json* body,
                                     const std::string& token) {
  return settle(http_, http_.request_json(method, base_ + path, body, token, 10.0));
}

eng::net::HttpResponse StandIn::send_text(const std::string& method, const std::string& path, const std::string& body,
                                          const std::string& token) {
  eng::net::HttpRequest req;
  req.method = method;
  req.url = base_ + path;
  req.body = body;
  req.timeout_s = 10.0;
  req.headers = {"Content-Type: application/json"};
  if (!token.empty()) req.headers.push_back("Authorization: Bearer " + token);
  return settle(http_, http_.request(std::move(req)));
}

eng::net::DownloadResult StandIn::download(const std::string& url, const std::string& file, int64_t max_size,
                                           double idle_s, double deadline_s) {
  eng::net::DownloadRequest req;
  req.url = url;
  req.path = file;
  req.max_size = max_size;
  req.idle_timeout_s = idle_s;
  req.deadline_s = deadline_s;
  return settle(http_, http_.download(req));
}

void StandIn::fault(const json& switches) {
  auto r = post("/test/fault", switches);
  if (r.status != 200) throw std::runtime_error("fault switch refused");
}

std::string StandIn::login(const std::string& key, json* profile) {
  auto r = post("/api/online/login", json{{"device_key", key}});
  if (profile) *profile = r.json.is_object() ? r.json.value("profile", json()) : json();
  return r.status == 200 ? r.json.value("token", "") : "";
}

// Pads with zeros on the left: 200 is c8 in hex, so its key is 62 zeros and then c8. The 65th byte
// holds the terminator.
std::string device_key(int n) {
  char buf[65];
  std::snprintf(buf, sizeof buf, "%064x", n);
  return buf;
}

bool pump(const std::vector<eng::net::WsClient*>& clients, const std::function<bool()>& pred, double seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
  while (std::chrono::steady_clock::now() < until) {
    for (auto* c : clients) c->poll_for(2);
    if (pred()) return true;
  }
  // A last look, which also decides the result when seconds is 0 and nothing was polled.
  return pred();
}

std::vector<json> WsProbe::texts() const {
  // Text that is not JSON becomes a discarded value rather than an exception; has_text() passes
  // over it because it is not an object.
  std::vector<json> out;
  for (const auto& m : got)
    if (!m.binary) out.push_back(json::parse(m.data, nullptr, false));
  return out;
}

bool WsProbe::has_text(const std::string& t) const {
  for (const auto& j : texts())
    if (j.is_object() && j.value("t", "") == t) return true;
  return false;
}

}  // namespace test_server
