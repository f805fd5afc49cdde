#include <benchmark/benchmark.h>

#include <random>

#include "engine/io/digest.h"
#include "engine/io/file_util.h"
#include "stand_in.h"

using namespace test_server;

// A 64 MiB pack fetched from the stand-in on loopback: the first attempt is cut halfway, the
// second resumes with a range, then the file's SHA-256 is checked against the catalogue.
static void BM_PackDownloadResumeAndVerify(benchmark::State& state) {
  constexpr int64_t SIZE = int64_t(64) << 20;
  char tmpl[] = "/tmp/leg-bench-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  eng::fs::make_dirs(dir + "/packs");
  {
    std::string bytes(size_t(SIZE), '\0');
    std::mt19937_64 g(3);
    for (size_t i = 0; i < bytes.size(); i += 8) {
      uint64_t v = g();
      std::memcpy(&bytes[i], &v, 8);
    }
    eng::fs::write_file_atomic(dir + "/packs/korbelam_v1.pck", bytes);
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
      eng::fs::remove_file(part);
      server.fault({{"truncate_after", SIZE / 2}});
      std::string url = server.get("/api/link?id=korbelam", token).json.value("url", "");
      auto first = server.download(url, part, SIZE);
      server.fault({{"reset", true}});
      auto second = server.download(url, part, SIZE);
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
