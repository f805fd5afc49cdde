// The pack manager against the stand-in: guest login and catalogue replies, then downloads of
// packs made by the pack builder under every fault switch, with what must survive each one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/core/scene_tree.h"
#include "engine/io/digest.h"
#include "engine/io/file_util.h"
#include "engine/io/resources.h"
#include "engine/io/user_data.h"
#include "engine/os/os.h"
#include "game/core/pref.h"
#include "game/packs/pack_manager.h"
#include "game/packs/patch_loader.h"
#include "leg_res_dir.h"
#include "pack_builder.h"
#include "stand_in.h"

using game::PackManager;
using game::PackRecord;
using namespace test_server;
namespace fs = std::filesystem;

namespace {

// Packs are built once for the suite and served by one StandIn, and every test then starts from an
// emptied user directory. PackManager's coroutines run through run(), which steps a scene tree
// until they end; the tests compare the message that comes back, the files left on disk and the
// installed list. Calls go in the order login, catalogue, download, since the download takes its
// list from the catalogue and its links need the token. Faults are set on the server between those
// steps, so that they hit the intended one.
constexpr const char* NO_LINK = "Impossible d'obtenir le lien de téléchargement de « ana ».";
constexpr const char* INTERRUPTED =
    "Téléchargement interrompu (« ana »). Vérifie ta connexion puis réessaie : il reprendra où il s'est arrêté.";
// These texts are matched whole, pack name included, so rewording a message in the manager means
// changing it here.
constexpr const char* CORRUPT = "Le fichier « ana » est corrompu. Réessaie : il sera retéléchargé.";
// Size of the character's large file. The byte counts in the fault cases, 50000 to 1200000, must
// stay below it so that a cut falls inside the pack.
constexpr std::int64_t BIG = 2'000'000;

// Random bytes do not compress, so a pack holding them stays about as large as they are, and the
// fixed seed gives the same content on each run.
std::string random_bytes(std::size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = char(g());
  return s;
}

// Runs a pack manager coroutine on a tree whose frames pass at 60 per second of game time
// (waits between attempts take no real time), for at most max_s of real time.
template <class T>
std::optional<T> run(eng::SceneTree& tree, eng::Task<T> task, double max_s = 30) {
  struct Owner : eng::Node {};
  auto* owner = tree.add_service(std::make_unique<Owner>());
  // Stays empty on a timeout. Callers turn that into "?" or another text that is no real message,
  // so a hang fails the comparison.
  std::optional<T> out;
  // The task and the pointer are passed as parameters, not captured: parameters are kept in the
  // coroutine's frame, while captures would die with the temporary lambda at the end of this
  // statement.
  owner->start([](eng::Task<T> t, std::optional<T>* o) -> eng::Task<void> { o->emplace(co_await t); }(std::move(task), &out));
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(max_s);
  while (!out && std::chrono::steady_clock::now() < until) {
    // A wait of 1 s of game time takes 60 frames, and so little more than 60 ms of real time.
    tree.frame(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The coroutine holds a pointer to `out`, so its owner is freed, with one more frame of zero
  // length, before run() returns; after a timeout it could otherwise write to an object that is
  // gone.
  owner->queue_free();
  tree.frame(0);
  return out;
}

// The packs and the server are static and shared by the suite; the user directory, the resource
// root and the tree are set up for each test. Files under `top` outlive a test unless SetUp
// removes them.
class PackDownload : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/leg-packdl-XXXXXX";
    top = mkdtemp(tmpl);
    // The server side: the pack builder's packs of a character with a large file, and a patch.
    const std::string src = top + "/src";
    eng::fs::make_dirs(src + "/assets/characters/ana");
    eng::fs::write_file_atomic(src + "/assets/characters/ana/idle.json", "{\"frames\":[]}");
    eng::fs::write_file_atomic(src + "/assets/characters/ana/sheet.bin", random_bytes(BIG, 3));
    // An empty string means that the build went well, so a failure shows its own text in the
    // assertion.
    ASSERT_EQ(packtool::build_all(src, {{"ana", "2", true}, {"game", "5", true}}, top + "/server/packs"), "");
    // An older version for the upgrade case, kept aside.
    packtool::Built old;
    // Same source, version 1, written outside the served directory: the catalogue must not offer
    // it.
    ASSERT_EQ(packtool::build_character(src, {"ana", "1", true}, top + "/old", old), "");
    server = new StandIn({"--test", "--rate=100000"}, top + "/server");
  }
  static void TearDownTestSuite() {
    // The server goes before the directory it works in.
    delete server;
    fs::remove_all(top);
  }

  void SetUp() override {
    ASSERT_TRUE(server->running());
    // Clears what the last test left switched on, as the server is the same one.
    server->fault({{"reset", true}});
    user = top + "/user";
    // The path is the same for each test, so a session, catalogue or partial left by the last one
    // would be picked up here.
    fs::remove_all(user);
    eng::fs::make_dirs(user);
    eng::user_data::set_dir(user);
    client_res = top + "/client_res";
    eng::fs::make_dirs(client_res + "/assets");
    // The client's own resources hold no characters, so finding ana later proves that a pack was
    // mounted.
    eng::res::init(client_res);
    eng::os::set_args(std::vector<std::string>{"--server=" + server->base()});
    game::Pref::attach(&tree);
    tree.add_service(std::make_unique<game::PatchLoader>());
    // A static flag outlives the managers, so it has to be cleared by hand.
    PackManager::token_issued_here = false;
  }
  // The arguments, the user directory and the resource root are global to the process; they are
  // put back so that tests run afterwards do not see this suite's.
  void TearDown() override {
    game::Pref::detach(&tree);
    eng::os::set_args(std::vector<std::string>{});
    eng::user_data::reset();
    eng::res::init(LEG_DEFAULT_RES_DIR);
  }

  // Short limits let a stalled body or a missing connection end in a second or two of waiting. A
  // PackManager built directly does not get them.
  std::unique_ptr<PackManager> manager() {
    auto pm = std::make_unique<PackManager>();
    pm->limits.idle_s = 1;
    pm->limits.connect_s = 2;
    return pm;
  }
  std::string file(const std::string& rel) const { return user + "/" + rel; }
  // The pointer leads into pm.catalog, so it holds only while that list is left alone; null means
  // that the catalogue has no such id.
  const PackRecord* record(const PackManager& pm, const std::string& id) const {
    for (const PackRecord& p : pm.catalog)
      if (p.id == id) return &p;
    return nullptr;
  }

  static inline std::string top;
  static inline StandIn* server = nullptr;
  std::string user, client_res;
  eng::SceneTree tree;
};

}  // namespace

TEST_F(PackDownload, GuestLoginAndCatalogueReplies) {
  struct Case {
    const char* what;
    json faults;
    std::string server;  // "" = the stand-in
    std::string login;
  };
  const Case cases[] = {
      {"token given", json::object(), "", ""},
      {"rate limited", {{"login_429", true}}, "", "Trop d'essais, réessaie dans une heure."},
      {"server error", {{"login_500", true}}, "", "Le serveur ne répond pas correctement (500)."},
      {"not JSON", {{"login_not_json", true}}, "", "Le serveur ne répond pas correctement (200)."},
      {"no token in the reply", {{"login_no_token", true}}, "", "Le serveur ne répond pas correctement (200)."},
      {"nobody listening", json::object(), "http://127.0.0.1:1", "Pas de réseau. Vérifie ta connexion et réessaie."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A manager picks up a saved session, so the token of the previous case must go before the
    // next one is built.
    fs::remove(file("session.cfg"));
    json switches = c.faults;
    // One message both clears the previous case's switches and sets this one's.
    switches["reset"] = true;
    server->fault(switches);
    if (!c.server.empty()) eng::os::set_args(std::vector<std::string>{"--server=" + c.server});
    PackManager::token_issued_here = false;
    auto pm = manager();
    EXPECT_EQ(run(tree, pm->login()).value_or("?"), c.login);
    eng::os::set_args(std::vector<std::string>{"--server=" + server->base()});
    // A token is held exactly when login returned no message; a failed login must not leave one
    // behind.
    EXPECT_EQ(pm->token.empty(), !c.login.empty());
    EXPECT_EQ(PackManager::token_issued_here, c.login.empty());
    if (c.login.empty()) {
      // The token is kept where only the owner can read it.
      struct stat st {};
      ASSERT_EQ(::stat(file("session.cfg").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0600u);
      EXPECT_NE(eng::fs::read_file(file("session.cfg")).value_or("").find(pm->token), std::string::npos);
    }
  }
  server->fault({{"reset", true}});
  auto pm = manager();
  ASSERT_EQ(run(tree, pm->login()).value_or("?"), "");
  EXPECT_EQ(run(tree, pm->fetch_catalog()).value_or("?"), "");
  // ana and the game patch; the version 1 built aside is not among them.
  ASSERT_EQ(pm->catalog.size(), 2u);
  EXPECT_EQ(pm->catalog[0].probe, "assets/characters/ana/idle") << "the builder's probes reach the client";
  EXPECT_TRUE(eng::fs::is_file(file("packs/catalog.json")));
  // The reply takes 1.5 s and the call allows 0.5 s, so a slow server reads like a missing
  // network.
  server->fault({{"catalog_delay_ms", 1500}});
  EXPECT_EQ(run(tree, pm->fetch_catalog(0.5)).value_or("?"), "Pas de réseau. Vérifie ta connexion et réessaie.");
  server->fault({{"reset", true}, {"next_401", 1}});
  // A refused token returns the bare word "auth", not a sentence, so a caller can tell it apart
  // and log in again.
  EXPECT_EQ(run(tree, pm->fetch_catalog()).value_or("?"), "auth");
}

TEST_F(PackDownload, EveryFaultEndsWithTheRightMessageAndNothingCorrupted) {
  struct Case {
    const char* what;
    json faults;
    std::int64_t partial;  // bytes of the right file already in the partial
    // Empty stands for free space that cannot be read, which must not block a download.
    std::optional<std::int64_t> free_mb;
    std::string result;
    double attempt_s = 600;  // the deadline of one attempt
    double pack_s = 3600;    // of everything spent on the pack
  };
  // 700000 bytes per body means a pack of over 2,000,000 needs at least three, each resuming the
  // last. The stalled case allows 0.5 s per attempt, less than the 1 s idle limit, so the
  // attempt's deadline is what ends it. A link lifetime of -10 s has run out as the link is handed
  // over. Bodies of 50000 bytes would have to come at least 40 times, more than a 0.3 s pack
  // deadline leaves room for.
  const Case cases[] = {
      {"clean", json::object(), 0, std::nullopt, ""},
      {"bodies cut short resume", {{"truncate_after", 700000}}, 0, std::nullopt, ""},
      {"a stalled body ends the attempt and the next resumes", {{"stall_after", 1200000}}, 0, std::nullopt, "", 0.5},
      {"Range ignored: the partial restarts", {{"ignore_range", true}}, 900000, std::nullopt, ""},
      {"a partial already complete", json::object(), -1, std::nullopt, ""},
      {"a body longer than the pack is capped", {{"overrun", 500000}}, 0, std::nullopt, ""},
      {"chunked bodies", {{"chunked", true}}, 0, std::nullopt, ""},
      {"wrong hash", {{"wrong_hash", true}}, 0, std::nullopt, CORRUPT},
      {"links refused when used", {{"link_ttl_s", -10}}, 0, std::nullopt, NO_LINK},
      {"token refused for links", {{"next_401", 1000}}, 0, std::nullopt, NO_LINK},
      {"disk full", json::object(), 0, 10, "Pas assez de place : il faut 51 Mo libres (il en reste 10 Mo)."},
      {"free space unknown", json::object(), 0, std::nullopt, ""},
      {"no response head within the attempt's deadline", {{"file_delay_ms", 1500}}, 0, std::nullopt, INTERRUPTED, 0.2},
      {"a trickle past the pack's deadline", {{"truncate_after", 50000}}, 0, std::nullopt, INTERRUPTED, 600, 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(file("packs"));
    // Starts again from the bare resource root; otherwise a pack mounted by an earlier case would
    // satisfy the "mounted" check below.
    eng::res::init(client_res);
    // Login and catalogue run without faults. With next_401 left on, for instance, the catalogue
    // call would fail before any download began.
    server->fault({{"reset", true}});
    auto pm = manager();
    ASSERT_EQ(run(tree, pm->login()).value_or("?"), "");
    ASSERT_EQ(run(tree, pm->fetch_catalog()).value_or("?"), "");
    const PackRecord* ana = record(*pm, "ana");
    ASSERT_NE(ana, nullptr);
    const std::string served = eng::fs::read_file(top + "/server/packs/ana_v2.pck").value_or("");
    ASSERT_EQ(std::int64_t(served.size()), ana->size);
    // -1 stands for the whole pack, 900000 for its first 900000 bytes, and 0 leaves no partial at
    // all.
    const std::int64_t have = c.partial < 0 ? ana->size : c.partial;
    // The partial is a true prefix of the served file, so a resumed download can still match the
    // catalogue's hash.
    if (have > 0) eng::fs::write_file_atomic(file("packs/ana_v2.part"), served.substr(0, std::size_t(have)));
    // A partial of another version and one of the old naming: never resumed.
    eng::fs::write_file_atomic(file("packs/ana_v1.part"), "old");
    eng::fs::write_file_atomic(file("packs/ana.part"), "old");
    pm->limits.attempt_s = c.attempt_s;
    pm->limits.pack_s = c.pack_s;
    // Stands in for the real disk: 10 gives 10,485,760 bytes free.
    pm->free_space = [&c]() -> std::optional<std::int64_t> {
      if (c.free_mb) return *c.free_mb * 1048576;
      return std::nullopt;
    };
    json switches = c.faults;
    switches["reset"] = true;
    server->fault(switches);
    std::vector<std::int64_t> progress;
    pm->on_progress = [&](std::int64_t done, std::int64_t total, const std::string&) {
      // Holds in the overrun case too, where the server sends 500000 bytes too many: they must not
      // be counted.
      EXPECT_LE(done, total);
      progress.push_back(done);
    };
    const auto t0 = std::chrono::steady_clock::now();
    // A run that hangs gives up after 40 s with its own text; the check below asks for less than
    // 20 s.
    EXPECT_EQ(run(tree, pm->download_all(pm->missing_packs()), 40).value_or("(did not end)"), c.result);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(20));
    // The other version's partial must be gone in each case but the disk-full one, where this
    // check accepts either outcome.
    EXPECT_FALSE(eng::fs::is_file(file("packs/ana_v1.part")) && !c.free_mb);
    const nlohmann::json installed = PackManager::read_installed();
    if (c.result.empty()) {
      EXPECT_EQ(eng::crypto::sha256_file(file("packs/ana_v2.pck")), ana->sha256);
      // The whole entry is compared: the installed list holds the version and the hash, nothing
      // else.
      EXPECT_EQ(installed["ana"], (nlohmann::json{{"version", "2"}, {"sha256", ana->sha256}}));
      EXPECT_FALSE(eng::fs::is_file(file("packs/ana_v2.part")));
      EXPECT_TRUE(eng::res::exists("assets/characters/ana/idle")) << "mounted";
      EXPECT_TRUE(installed.contains("game"));
      // The game patch was downloaded along with ana, and it takes effect at a restart.
      EXPECT_TRUE(pm->restart_needed);
      EXPECT_FALSE(eng::res::exists("config/patch_v5")) << "the patch waits for the next start";
      EXPECT_FALSE(progress.empty());
    } else {
      EXPECT_FALSE(eng::fs::is_file(file("packs/ana_v2.pck")));
      EXPECT_FALSE(installed.contains("ana"));
      EXPECT_FALSE(pm->restart_needed);
      // After an interruption a partial may stay for the next try, but no longer than the pack
      // itself.
      EXPECT_LE(eng::fs::file_size(file("packs/ana_v2.part")), ana->size) << "writes stay within the pack's size";
      // A complete file with the wrong hash must be deleted: resuming from it would fail the same
      // way each time.
      if (c.result == CORRUPT) {
        EXPECT_FALSE(eng::fs::is_file(file("packs/ana_v2.part")));
      }
    }
  }
}

TEST_F(PackDownload, AnUpgradeDeletesTheOldVersionOnlyOnceTheNewIsInPlace) {
  auto pm = manager();
  ASSERT_EQ(run(tree, pm->login()).value_or("?"), "");
  ASSERT_EQ(run(tree, pm->fetch_catalog()).value_or("?"), "");
  eng::fs::make_dirs(file("packs"));
  // Version 1 is installed by hand in three places: the pack file, installed.json, and the copy
  // held by the manager, which was built before the file existed.
  fs::copy_file(top + "/old/ana_v1.pck", file("packs/ana_v1.pck"));
  const std::string old_hash = eng::crypto::sha256_file(file("packs/ana_v1.pck"));
  const nlohmann::json v1 = {{"ana", {{"version", "1"}, {"sha256", old_hash}}}};
  eng::fs::write_file_atomic(file("packs/installed.json"), v1.dump());
  pm->installed = v1;
  // A list of one copied record keeps the game patch out of this test.
  std::vector<PackRecord> list = {*record(*pm, "ana")};
  // The failure comes first, to show that the old pack outlives a bad download; the same manager
  // and list then succeed.
  server->fault({{"wrong_hash", true}});
  EXPECT_EQ(run(tree, pm->download_all(list)).value_or("?"), CORRUPT);
  EXPECT_EQ(eng::crypto::sha256_file(file("packs/ana_v1.pck")), old_hash) << "the working version stays";
  EXPECT_EQ(PackManager::read_installed(), v1);
  server->fault({{"reset", true}});
  EXPECT_EQ(run(tree, pm->download_all(list)).value_or("?"), "");
  EXPECT_FALSE(eng::fs::is_file(file("packs/ana_v1.pck")));
  EXPECT_EQ(PackManager::read_installed()["ana"]["version"], "2");
}

TEST_F(PackDownload, AKilledDownloadResumesOnTheNextStart) {
  {
    // This manager leaves the session and the catalogue on disk and goes; the child and the later
    // manager start from those files without logging in.
    auto pm = manager();
    ASSERT_EQ(run(tree, pm->login()).value_or("?"), "");
    ASSERT_EQ(run(tree, pm->fetch_catalog()).value_or("?"), "");
  }
  // The body stops at 800000 bytes, so the partial comes to rest at a size known in advance.
  server->fault({{"stall_after", 800000}});
  // The child inherits the user directory and the server address set by SetUp, and works with a
  // tree and a manager of its own.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A game that starts downloading and is then killed.
    eng::SceneTree t;
    game::Pref::attach(&t);
    PackManager pm;
    // With the 1 s of manager() the child would drop the stalled body and resume it; 60 s keeps it
    // waiting there until it is killed.
    pm.limits.idle_s = 60;
    run(t, pm.download_all(pm.missing_packs()), 60);
    // _exit skips destructors and exit handlers; returning instead would let the child run the
    // suite's teardown and delete the parent's files.
    _exit(0);
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The size on disk is the sign that the child has reached the stall; the 20 s bound stops the
  // wait if it never does.
  while (eng::fs::file_size(file("packs/ana_v2.part")) < 800000 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // Every byte received before the kill must already have been written, not held in the child's
  // memory.
  ASSERT_EQ(eng::fs::file_size(file("packs/ana_v2.part")), 800000);

  server->fault({{"reset", true}});
  auto pm = manager();
  EXPECT_FALSE(pm->token.empty()) << "the session survives";
  std::vector<std::int64_t> progress;
  pm->on_progress = [&](std::int64_t done, std::int64_t, const std::string&) { progress.push_back(done); };
  EXPECT_EQ(run(tree, pm->download_all(pm->missing_packs())).value_or("?"), "");
  ASSERT_FALSE(progress.empty());
  // Progress counts the bytes already on disk, so the first report lies above 800000; a restart
  // from zero would begin lower.
  EXPECT_GT(progress.front(), 800000) << "resumed from the partial, not from zero";
  EXPECT_EQ(eng::crypto::sha256_file(file("packs/ana_v2.pck")), record(*pm, "ana")->sha256);
}
