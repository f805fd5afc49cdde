/*
 * Times fetching a 64 MiB pack from a local test server, once through the server helper's plain
 * download call and once through the game's pack manager driven by a scene tree. Both benchmarks
 * fill a temporary folder with pseudo-random bytes from a fixed seed, serve it, and arm a fault
 * that cuts the transfer halfway, so that an iteration has to resume. The server lives in an inner
 * block and is gone before the folder is removed. The second benchmark also changes process-wide
 * settings and puts them back at its end.
 */
#include <benchmark/benchmark.h>

#include <random>

#include <chrono>
#include <thread>

#include "engine/core/scene_tree.h"
#include "engine/io/digest.h"
#include "engine/io/file_util.h"
#include "engine/io/resources.h"
#include "engine/io/user_data.h"
#include "engine/os/os.h"
#include "game/core/pref.h"
#include "game/packs/pack_manager.h"
#include "leg_res_dir.h"
#include "pack_builder.h"
#include "stand_in.h"

using namespace test_server;

// A 64 MiB pack fetched from the stand-in on loopback: the first attempt is cut halfway, the
// second resumes with a range, then the file's SHA-256 is checked against the catalogue.
static void BM_PackDownloadResumeAndVerify(benchmark::State& state) {
  constexpr int64_t SIZE = int64_t(64) << 20;
  // mkdtemp writes the chosen name over the X's, so this must be a writable array, not a pointer
  // to a literal.
  char tmpl[] = "/tmp/leg-bench-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  eng::fs::make_dirs(dir + "/packs");
  {
    std::string bytes(size_t(SIZE), '\0');
    std::mt19937_64 g(3);
    // SIZE is a multiple of 8, so the last 8-byte copy ends exactly at the end of the string.
    for (size_t i = 0; i < bytes.size(); i += 8) {
      uint64_t v = g();
      std::memcpy(&bytes[i], &v, 8);
    }
    eng::fs::write_file_atomic(dir + "/packs/korbelam_v1.pck", bytes);
    eng::fs::write_file_atomic(dir + "/packs/catalog.json",
                               R"({"packs":[{"id":"korbelam","version":"1","probe":"assets/characters/korbelam/idle"}]})");
  }
  {
    StandIn server({"--test", "--rate=1000000"}, dir);
    if (!server.running()) {
      state.SkipWithError("stand-in did not start");
      return;
    }
    std::string token = server.post("/api/login", json{{"guest", true}}).json.value("token", "");
    json pack = server.get("/api/catalog?base=0", token).json["packs"][0];
    std::string want = pack.value("sha256", "");
    std::string part = dir + "/korbelam.part";
    for (auto _ : state) {
      // Without this, the next iteration would find the finished file of the one before and have
      // nothing to resume.
      eng::fs::remove_file(part);
      server.fault({{"truncate_after", SIZE / 2}});
      std::string url = server.get("/api/link?id=korbelam", token).json.value("url", "");
      auto first = server.download(url, part, SIZE);
      server.fault({{"reset", true}});
      auto second = server.download(url, part, SIZE);
      // The first attempt must stop at exactly 33554432 bytes, and the second must answer 206
      // (partial content): a 200 would mean the whole file was sent again.
      if (first.received != SIZE / 2 || second.status != 206 || eng::crypto::sha256_file(part) != want) {
        state.SkipWithError("download or hash wrong");
        break;
      }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * SIZE);
    state.SetLabel("64 MiB, cut at half, resumed, SHA-256 checked");
  }
  eng::fs::remove_tree(dir);
}
BENCHMARK(BM_PackDownloadResumeAndVerify)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pack manager's whole path for one 64 MiB character pack made by the pack builder: link,
// ranged fetch written as it arrives (cut halfway, then resumed), SHA-256, install and mount.
// Frames run back to back, as when the game has nothing else to draw.
static void BM_PackManagerDownloadAll(benchmark::State& state) {
  constexpr int64_t SIZE = int64_t(64) << 20;
  char tmpl[] = "/tmp/leg-bench-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  eng::fs::make_dirs(dir + "/src/assets/characters/benchman");
  {
    std::string bytes(size_t(SIZE), '\0');
    std::mt19937_64 g(5);
    for (size_t i = 0; i < bytes.size(); i += 8) {
      uint64_t v = g();
      std::memcpy(&bytes[i], &v, 8);
    }
    eng::fs::write_file_atomic(dir + "/src/assets/characters/benchman/sheet.bin", bytes);
    eng::fs::write_file_atomic(dir + "/src/assets/characters/benchman/idle.json", "{}");
  }
  if (!packtool::build_all(dir + "/src", {{"benchman", "1", true}}, dir + "/server/packs").empty()) {
    state.SkipWithError("pack builder failed");
    return;
  }
  {
    StandIn server({"--test", "--rate=1000000"}, dir + "/server");
    if (!server.running()) {
      state.SkipWithError("stand-in did not start");
      return;
    }
    // The client's tree starts without benchman, so finding its idle resource later proves that
    // the pack was mounted.
    eng::fs::make_dirs(dir + "/client/assets");
    eng::user_data::set_dir(dir + "/user");
    eng::os::set_args(std::vector<std::string>{"--server=" + server.base()});
    eng::SceneTree tree;
    game::Pref::attach(&tree);
    struct Owner : eng::Node {};
    auto* owner = tree.add_service(std::make_unique<Owner>());
    auto run = [&](eng::Task<std::string> task) {
      std::optional<std::string> out;
      // The task and the result pointer are parameters, not captures: a coroutine keeps its
      // parameters in its own frame, while captures would die with this temporary lambda.
      owner->start([](eng::Task<std::string> t, std::optional<std::string>* o) -> eng::Task<void> {
        o->emplace(co_await t);
      }(std::move(task), &out));
      // Frames are what move the task on; after 60 seconds the text returned below is not empty,
      // so callers take it as an error.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!out && std::chrono::steady_clock::now() < until) tree.frame(1.0 / 60.0);
      return out.value_or("(did not end)");
    };
    int64_t bytes = 0;
    for (auto _ : state) {
      state.PauseTiming();
      eng::res::init(dir + "/client");
      // An empty user folder makes every iteration download and install afresh; this set-up, login
      // and catalogue are left out of the time.
      eng::fs::remove_tree(dir + "/user");
      eng::fs::make_dirs(dir + "/user");
      game::PackManager pm;
      std::string err = run(pm.login());
      if (err.empty()) err = run(pm.fetch_catalog());
      // Armed only after login and catalogue, so that the cut is there for the pack's download.
      server.fault({{"truncate_after", SIZE / 2}});
      state.ResumeTiming();
      if (err.empty()) err = run(pm.download_all(pm.missing_packs()));
      state.PauseTiming();
      server.fault({{"reset", true}});
      if (!err.empty() || !eng::res::exists("assets/characters/benchman/idle")) {
        state.SkipWithError(("download failed: " + err).c_str());
        break;
      }
      bytes += pm.catalog[0].size;
      state.ResumeTiming();
    }
    state.SetBytesProcessed(bytes);
    state.SetLabel("64 MiB pack, cut at half, resumed, verified, installed, mounted");
    // Detached while the tree still exists; arguments, user folder and resources then stop
    // pointing into the temporary folder before it is deleted.
    game::Pref::detach(&tree);
    eng::os::set_args(std::vector<std::string>{});
    eng::user_data::reset();
    eng::res::init(LEG_DEFAULT_RES_DIR);
  }
  eng::fs::remove_tree(dir);
}
BENCHMARK(BM_PackManagerDownloadAll)->Unit(benchmark::kMillisecond)->UseRealTime();
